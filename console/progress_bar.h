#pragma once

#include <cstdint>

// A bar of full blocks and shades from firstColumn to lastColumn
// (inclusive) on row, drawn in the current attribute, that redraws only when
// its fill differs from the one it drew last.
class ProgressBar {
 public:
  void Draw(int row, std::uint32_t firstColumn, std::uint32_t lastColumn, std::uint32_t done,
            std::uint32_t total);
  // All bits set before the first draw: no fill takes that value.
  std::uint32_t lastDrawnFill() const { return lastDrawnFill_; }

 private:
  std::uint32_t lastDrawnFill_ = 0xFFFFFFFFu;
};

// The process's one bar: its last fill is never reset, so one bar is drawn
// per run. A total of 0 draws the full bar.
void DrawProgressBar(int row, std::uint32_t firstColumn, std::uint32_t lastColumn,
                     std::uint32_t done, std::uint32_t total);
std::uint32_t LastDrawnFill();
