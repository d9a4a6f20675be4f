#pragma once

#include <cstdint>

#include "generator/generation_limits.h"
#include "generator/line_progress.h"
#include "generator/output_mode.h"

// The cap on the progress total: a further line is written only while the
// bytes encoded so far are at most this many.
inline constexpr std::uint32_t kSizeCap = kMostEmbeddedBytes - 1;

// Writes the whole source: the texts before the data, one data line per read
// of the input, the texts after the data. GenerateSource is this with the
// console's progress bar as the progress. A FunctionName longer than any
// command line can pass (kLongestWord bytes) would not fit the first line's
// buffer: nothing at all is written and the result is kWriteFailed.
GenerateResult WriteSource(int input, int output, const char* functionName, OutputMode mode,
                           LineProgress& progress);
