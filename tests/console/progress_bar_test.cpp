// The progress bar: its fill table, when it redraws, where and how it
// draws, and the cases outside the system's own use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/progress_bar.h"
#include "tests/support/memory_screen.h"

namespace {

const std::uint8_t kFull = 0xDB;
const std::uint8_t kShade = 0xB1;

class Bar : public ::testing::Test {
 protected:
  Bar() : screen_(80, 25) {
    screen_.PlaceCursorAt(11, 7);
    StartConsoleOn(&screen_);
  }
  ~Bar() override { CloseConsole(); }

  // The glyphs on the bar's row from column 12 to 68 (1-based).
  int FullGlyphs() const {
    int full = 0;
    for (int x = 11; x <= 67; ++x) {
      const std::uint8_t b = screen_.At(x, 7).byte;
      EXPECT_TRUE(b == kFull || b == kShade) << "column " << x + 1;
      if (b == kFull) ++full;
    }
    return full;
  }

  MemoryScreen screen_;
  ProgressBar bar_;
};

std::vector<std::uint32_t> ChunkDones(std::uint32_t length) {
  std::vector<std::uint32_t> dones;
  for (std::uint32_t done = 16; done < length + 16 && done - 16 <= 65519; done += 16) {
    dones.push_back(done > length ? length : done);
  }
  return dones;
}

TEST_F(Bar, FillTableOfTheSystemsBar) {
  struct Case {
    std::uint32_t length;
    std::uint32_t total;
    std::vector<std::uint32_t> fills;  // in draw order
  };
  std::vector<std::uint32_t> all;
  for (std::uint32_t f = 0; f <= 57; ++f) all.push_back(f);
  const Case cases[] = {
      {10, 10, {57}},
      {17, 17, {53, 57}},
      {160, 160, {5, 11, 17, 22, 28, 34, 39, 45, 51, 57}},
      {1000, 1000, all},
      {65519, 65519, all},
      {65520, 65519, all},
      {100000, 65519, all},
  };
  for (const Case& c : cases) {
    MemoryScreen screen(80, 25);
    StartConsoleOn(&screen);
    ProgressBar bar;
    std::vector<std::uint32_t> drawn;
    for (std::uint32_t done : ChunkDones(c.length)) {
      const int before = screen.writeCalls();
      const int moves = screen.cursorMoves();
      const int reads = screen.cursorReads();
      bar.Draw(8, 12, 68, done, c.total);
      if (screen.writeCalls() != before) drawn.push_back(bar.lastDrawnFill());
      // A draw is one write of the bar and one cursor move, with nothing
      // asked of the screen, and leaves the cursor right after the bar.
      EXPECT_LE(screen.writeCalls() - before, 1) << "one write a draw";
      EXPECT_EQ(screen.cursorMoves() - moves, screen.writeCalls() - before) << "one cursor move a draw";
      EXPECT_EQ(screen.cursorReads(), reads) << "no cursor read";
      EXPECT_EQ(screen.cursorColumn(), 68);
      EXPECT_EQ(screen.cursorRow(), 7);
    }
    EXPECT_EQ(drawn, c.fills) << "length " << c.length;
    CloseConsole();
  }
}

TEST_F(Bar, TheFirstDrawShowsEvenAnEmptyFillAndRedrawsWholeBars) {
  bar_.Draw(8, 12, 68, 16, 65519);
  EXPECT_EQ(FullGlyphs(), 0);
  EXPECT_EQ(screen_.cursorColumn(), 68);  // right after the bar
  EXPECT_EQ(screen_.cursorRow(), 7);
  EXPECT_EQ(screen_.At(11, 7).attribute, 0x07);

  // Nothing drawn and the cursor not moved when the fill is unchanged.
  screen_.PlaceCursorAt(2, 2);
  bar_.Draw(8, 12, 68, 1136, 65519);
  EXPECT_EQ(screen_.cursorColumn(), 2);
  EXPECT_EQ(screen_.writeCalls(), 1);

  SetForeground(31);
  bar_.Draw(8, 12, 68, 1152, 65519);
  EXPECT_EQ(FullGlyphs(), 1);
  EXPECT_EQ(screen_.At(67, 7).attribute, 0x0F);
  bar_.Draw(8, 12, 68, 65520, 65519);  // one past the total: the full bar, no more
  EXPECT_EQ(FullGlyphs(), 57);
  EXPECT_EQ(screen_.At(68, 7).byte, ' ');
  EXPECT_EQ(bar_.lastDrawnFill(), 57u);
}

TEST_F(Bar, OutsideTheSystemsUse) {
  bar_.Draw(8, 12, 68, 5, 0);  // a total of 0: the full bar
  EXPECT_EQ(FullGlyphs(), 57);

  // A product past 32 bits still gives the right fill.
  ProgressBar big;
  big.Draw(8, 12, 68, 0x80000000u, 0xFFFFFFFFu);
  EXPECT_EQ(big.lastDrawnFill(), 28u);

  // A bar wider than 79 glyphs is cut at 79.
  MemoryScreen wide(120, 5);
  StartConsoleOn(&wide);
  ProgressBar widest;
  widest.Draw(1, 1, 120, 1, 1);
  EXPECT_EQ(wide.At(78, 0).byte, kFull);
  EXPECT_EQ(wide.At(79, 0).byte, ' ');

  // A refused position: the bar goes where the cursor stands.
  wide.PlaceCursorAt(3, 2);
  ProgressBar refused;
  refused.Draw(0, 12, 13, 0, 1);
  EXPECT_EQ(wide.At(3, 2).byte, kShade);
  EXPECT_EQ(wide.At(4, 2).byte, kShade);
  CloseConsole();
}

TEST_F(Bar, TheProcessBarKeepsItsLastFill) {
  DrawProgressBar(8, 12, 68, 3, 3);
  EXPECT_EQ(LastDrawnFill(), 57u);
  const int calls = screen_.writeCalls();
  DrawProgressBar(8, 12, 68, 17, 17);
  EXPECT_EQ(screen_.writeCalls(), calls);
}

}  // namespace
