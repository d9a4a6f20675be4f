#pragma once

#include <cstdint>

#include "generator/generation_limits.h"
#include "generator/output_mode.h"

// Writes the source for the input's first 65520 bytes to output in the given
// form, drawing the progress bar from the console cursor. Both are low-level
// file handles; the input is read from its start whatever its position.
GenerateResult GenerateSource(int input, int output, const char* functionName, OutputMode mode);
