#pragma once

#include <cstddef>
#include <cstdint>

#include "files/longest_word.h"
#include "generator/generation_limits.h"
#include "generator/output_mode.h"

// The data lines: each chunk of input bytes becomes one line of the form,
// the first line carrying the label or the function head.

// Holds any data line but the first, with room to spare.
inline constexpr std::size_t kLineBufferSize = 200;
// Holds the first data line of any FunctionName a command line can pass:
// the name and, as for any other line, the rest.
inline constexpr std::size_t kFirstLineBufferSize = kLongestWord + kLineBufferSize;

// Builds the first data line of count bytes (1 to kChunkSize) in line,
// which holds kFirstLineBufferSize bytes, with a FunctionName of at most
// kLongestWord bytes, and returns its length. A count of 0
// gives the line of an empty input: the label or the function head over no
// bytes at all, so the source still assembles or compiles.
std::size_t BuildFirstDataLine(char* line, const char* functionName, OutputMode mode,
                               const std::uint8_t* chunk, std::size_t count);

// Builds a later data line of count bytes (1 to kChunkSize) in line, which
// holds kLineBufferSize bytes, and returns its length.
std::size_t BuildLaterDataLine(char* line, OutputMode mode, const std::uint8_t* chunk, std::size_t count);
