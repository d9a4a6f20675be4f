// What the terminal device remembers of the row it last wrote: which cells
// of a new write the terminal already shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/terminal_row_memory.h"

namespace {

std::vector<Cell> CellsOf(const std::string& text, TextAttribute attribute) {
  std::vector<Cell> cells;
  for (char c : text) cells.push_back(Cell{static_cast<std::uint8_t>(c), attribute});
  return cells;
}

// A write of text at column of row: '.' for a cell the terminal shows
// already, 'x' for one to send.
std::string ToSend(const TerminalRowMemory& memory, int column, int row, const std::string& text,
                   TextAttribute attribute) {
  std::string marks;
  for (const Cell& cell : CellsOf(text, attribute)) {
    marks += memory.Shows(column + static_cast<int>(marks.size()), row, cell) ? '.' : 'x';
  }
  return marks;
}

TEST(TerminalRowMemory, ShowsOnlyTheCellsItWasToldOf) {
  constexpr int kForget = -1;
  struct Write {
    int column;
    int row;  // kForget: forget everything instead
    const char* text;
    TextAttribute attribute;
  };
  const struct {
    const char* what;
    std::vector<Write> before;
    Write write;
    const char* marks;
  } cases[] = {
      {"an unknown row", {}, {0, 3, "abc", 7}, "xxx"},
      {"the same cells", {{2, 3, "abcd", 0x1F}}, {2, 3, "abcd", 0x1F}, "...."},
      {"one changed cell", {{2, 3, "abcd", 7}}, {2, 3, "abXd", 7}, "..x."},
      {"a change of colour only", {{2, 3, "abcd", 7}}, {2, 3, "abcd", 0x0F}, "xxxx"},
      {"a change of background only", {{0, 3, "ab", 0x0F}}, {0, 3, "ab", 0x8F}, "xx"},
      {"cells on both sides of the known ones", {{4, 3, "cd", 7}}, {2, 3, "abcdef", 7}, "xx..xx"},
      {"two writes, the second over part of the first", {{0, 3, "aaaa", 7}, {2, 3, "bb", 7}}, {0, 3, "aabb", 7},
       "...."},
      {"the same columns of another row", {{0, 3, "abc", 7}}, {0, 4, "abc", 7}, "xxx"},
      {"a row written after another one", {{0, 3, "abc", 7}, {0, 4, "abc", 7}}, {0, 3, "abc", 7}, "xxx"},
      {"a row invalidated by a scroll", {{0, 3, "abc", 7}, {0, kForget, "", 7}}, {0, 3, "abc", 7}, "xxx"},
      {"the row after a scroll, written again", {{0, 3, "abc", 7}, {0, kForget, "", 7}, {1, 3, "b", 7}},
       {0, 3, "abc", 7}, "x.x"},
      {"the widest row's last column", {{254, 0, "z", 7}}, {253, 0, "yz", 7}, "x."},
  };
  for (const auto& c : cases) {
    TerminalRowMemory memory;
    for (const Write& w : c.before) {
      if (w.row == kForget) {
        memory.Forget();
      } else {
        const std::vector<Cell> cells = CellsOf(w.text, w.attribute);
        memory.Record(w.column, w.row, cells.data(), static_cast<int>(cells.size()));
      }
    }
    EXPECT_EQ(ToSend(memory, c.write.column, c.write.row, c.write.text, c.write.attribute), c.marks) << c.what;
  }
}

// Cells outside the widest row are never known, and recording them does
// not reach outside the memory.
TEST(TerminalRowMemory, ColumnsOutsideTheWidestRowAreUnknown) {
  TerminalRowMemory memory;
  const std::vector<Cell> cells = CellsOf("abcd", 7);
  memory.Record(253, 0, cells.data(), 4);
  memory.Record(-2, 0, cells.data(), 4);
  EXPECT_EQ(ToSend(memory, 253, 0, "abcd", 7), "..xx");
  EXPECT_EQ(ToSend(memory, -2, 0, "abcd", 7), "xx..");
}

}  // namespace
