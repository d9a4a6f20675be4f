/*
 * Runs WriteSource with a console progress bar that lives for one call, and lets only the object
 * forms refuse a name.
 */
#include "generator/source_generator.h"

#include "generator/console_progress.h"
#include "generator/object_module.h"
#include "generator/source_writer.h"

GenerateResult GenerateSource(const MeasuredInput& input, int output, const char* functionName, OutputMode mode) {
  ConsoleProgress bar;
  return WriteSource(input, output, functionName, mode, bar);
}

bool FormTakesName(OutputMode mode, const char* functionName) {
  return !IsObjectForm(mode) || FitsObjectName(functionName);
}
