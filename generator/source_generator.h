#pragma once

#include <cstdint>

#include "generator/output_mode.h"

// At most this many bytes of an input are embedded (4095 lines of 16).
inline constexpr std::uint32_t kMostEmbeddedBytes = 65520;

// How a generation ended. A failed read still ends the data like the end of
// the input and the closing texts are written; after a failed write nothing
// more is written. Whatever reached the output stays there.
enum class GenerateResult {
  kCompleted,
  kReadFailed,   // the input could not be read
  kWriteFailed,  // the output could not be written
};

// Writes the source for the input's first 65520 bytes to output in the given
// form, drawing the progress bar from the console cursor. Both are low-level
// file handles; the input is read from its start whatever its position.
GenerateResult GenerateSource(int input, int output, const char* functionName, OutputMode mode);
