#pragma once

#include <cstdint>

#include "generator/generation_limits.h"

// The input as the generator takes it over: measured once and its first
// chunk read, so that the generation goes on from there without seeking.
struct MeasuredInput {
  int handle;                           // positioned after the first chunk
  std::int64_t length;                  // -1 when its end cannot be sought
  std::uint8_t firstChunk[kChunkSize];  // the first read's bytes
  std::int64_t firstCount;              // what the first read returned: 0 at
                                        // the end, -1 when it failed
};

// Measures an open handle and reads its first chunk from its start. A
// handle that cannot be sought (a pipe, a socket) is read from where it
// stands, with length -1. True when both the seek back to the start and the
// read succeeded.
bool MeasureInput(int handle, MeasuredInput& input);
