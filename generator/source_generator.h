#pragma once

#include "generator/generate_result.h"
#include "generator/measured_input.h"
#include "generator/output_mode.h"

// Writes the output for the input's first 65520 bytes in the given form,
// drawing the progress bar from the console cursor. output is a low-level
// file handle; the input goes on from its measured first chunk. outputName
// is OutputFile's name without its folder: an object form's module is
// named after it, as an assembler names a module after its source.
GenerateResult GenerateSource(const MeasuredInput& input, int output, const char* functionName, OutputMode mode,
                              const char* outputName);
