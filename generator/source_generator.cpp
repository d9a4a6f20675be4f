#include "generator/source_generator.h"

#include "generator/console_progress.h"
#include "generator/output_writer.h"

GenerateResult GenerateSource(const MeasuredInput& input, int output, const char* functionName, OutputMode mode,
                              const char* outputName) {
  ConsoleProgress bar;
  return WriteOutput(input, output, functionName, mode, outputName, bar);
}
