#include "console/progress_bar.h"

#include "console/console.h"

namespace {

constexpr std::uint32_t kMostGlyphs = 79;  // the bar text's buffer holds 80 with its NUL
constexpr char kDoneGlyph = '\xDB';        // full block
constexpr char kToDoGlyph = '\xB1';        // medium shade

std::uint32_t BarWidth(std::uint32_t firstColumn, std::uint32_t lastColumn) {
  if (lastColumn < firstColumn) return 0;
  const std::uint32_t width = lastColumn - firstColumn + 1;
  return width > kMostGlyphs ? kMostGlyphs : width;
}

// Taken in 64 bits so that no product wraps, and never more than the width,
// so a done past the total still gives the full bar; a total of 0 is the
// full bar too.
std::uint32_t FillFor(std::uint32_t width, std::uint32_t done, std::uint32_t total) {
  if (total == 0) return width;
  const std::uint64_t fill = static_cast<std::uint64_t>(width) * done / total;
  return fill > width ? width : static_cast<std::uint32_t>(fill);
}

ProgressBar g_bar;

}  // namespace

void ProgressBar::Draw(int row, std::uint32_t firstColumn, std::uint32_t lastColumn,
                       std::uint32_t done, std::uint32_t total) {
  const std::uint32_t width = BarWidth(firstColumn, lastColumn);
  const std::uint32_t fill = FillFor(width, done, total);
  if (fill == lastDrawnFill_) return;
  lastDrawnFill_ = fill;

  char text[kMostGlyphs + 1];
  std::uint32_t i = 0;
  for (; i < fill; ++i) text[i] = kDoneGlyph;
  for (; i < width; ++i) text[i] = kToDoGlyph;
  text[i] = '\0';

  // A column past int's range lies outside every window: PlaceCursor
  // refuses it and the bar goes where the cursor stands.
  PlaceCursor(firstColumn > 0x7FFFFFFFu ? 0 : static_cast<int>(firstColumn), row);
  ConsoleWrite(text);
}

void DrawProgressBar(int row, std::uint32_t firstColumn, std::uint32_t lastColumn,
                     std::uint32_t done, std::uint32_t total) {
  g_bar.Draw(row, firstColumn, lastColumn, done, total);
}

std::uint32_t LastDrawnFill() { return g_bar.lastDrawnFill(); }
