#pragma once

#include <cstddef>
#include <cstdint>

#include "generator/chunk_progress.h"
#include "generator/generate_result.h"
#include "generator/measured_input.h"

// Where the chunks of the input go, one call per read that delivered bytes.
class ChunkSink {
 public:
  // False when the chunk could not be written: the reading stops there.
  virtual bool Take(const std::uint8_t* chunk, std::size_t count) = 0;

 protected:
  ~ChunkSink() = default;
};

// Hands the input's chunks to sink, the measured first chunk first, then
// one read of the input per chunk, up to the first 65520 bytes, and tells
// progress after each. kReadFailed when a read failed, kWriteFailed when the
// sink refused a chunk; the end of the input is kCompleted.
GenerateResult ReadChunks(const MeasuredInput& input, ChunkSink& sink, ChunkProgress& progress);
