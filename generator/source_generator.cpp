#include "generator/source_generator.h"

#include "generator/console_progress.h"
#include "generator/source_writer.h"

GenerateResult GenerateSource(int input, int output, const char* functionName, OutputMode mode) {
  ConsoleProgress bar;
  return WriteSource(input, output, functionName, mode, bar);
}
