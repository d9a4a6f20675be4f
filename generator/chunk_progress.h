#pragma once

#include <cstdint>

// What the generator tells about its progress: Start once, before the input
// is first read, and ChunkTaken after each chunk read from the input has
// gone into the output (a text form's data line written, an object's bytes
// stored), with the bytes taken so far and the progress total.
class ChunkProgress {
 public:
  virtual void Start() = 0;
  virtual void ChunkTaken(std::uint32_t done, std::uint32_t total) = 0;

 protected:
  ~ChunkProgress() = default;
};
