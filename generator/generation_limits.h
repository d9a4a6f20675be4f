#pragma once

#include <cstddef>
#include <cstdint>

// What every generation shares, whoever drives it: how the input is read,
// how much of it is embedded and how a generation can end.

// The bytes asked for by each read of the input, and so the most bytes on
// one data line.
inline constexpr std::size_t kChunkSize = 16;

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
