#pragma once

#include <cstdint>

#include "generator/chunk_progress.h"

// The progress bar on the console line where the cursor stands when the
// generator starts (just after "Working... "), drawn in white up to
// column 68.
class ConsoleProgress final : public ChunkProgress {
 public:
  void Start() override;
  void ChunkTaken(std::uint32_t done, std::uint32_t total) override;

 private:
  int row_ = 0;
  std::uint32_t column_ = 0;
};
