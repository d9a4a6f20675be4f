#pragma once

#include "generator/generation_limits.h"
#include "generator/measured_input.h"
#include "generator/output_mode.h"

// Writes the output for the input's first 65520 bytes in the given form,
// drawing the progress bar from the console cursor. output is a low-level
// file handle; the input goes on from its measured first chunk.
GenerateResult GenerateSource(const MeasuredInput& input, int output, const char* functionName, OutputMode mode);

// Whether the form can carry the name: every text form takes any name; an
// object file's names are 1 to 255 bytes long.
bool FormTakesName(OutputMode mode, const char* functionName);
