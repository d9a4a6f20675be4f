#pragma once

#include <cstddef>
#include <cstdint>

// How much of an input every form takes, and in what pieces.

// The bytes asked for by each read of the input, and so the most bytes on
// one data line.
inline constexpr std::size_t kChunkSize = 16;

// At most this many bytes of an input are embedded (4095 lines of 16).
inline constexpr std::uint32_t kMostEmbeddedBytes = 65520;
