#pragma once

#include <cstdint>

// What the generator tells about its progress: Start once, before the input
// is first read, and LineWritten after each data line with the bytes encoded
// so far and the progress total.
class LineProgress {
 public:
  virtual void Start() = 0;
  virtual void LineWritten(std::uint32_t done, std::uint32_t total) = 0;

 protected:
  ~LineProgress() = default;
};
