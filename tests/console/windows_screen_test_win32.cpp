// The layer on the Win32 console: each script runs on a screen buffer of
// the real console and on the in-memory screen, and every cell (byte and
// attribute), the cursor and the layer's reports must be the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "tests/console/console_script.h"
#include "tests/console/windows_test_console.h"
#include "tests/support/memory_screen.h"

namespace {

struct ScreenCase {
  const char* name;
  int width;  // the console's buffer
  int height;
  int windowTop;  // its visible window
  int windowRows;
  int bandTop;  // the buffer row of the layer's row 0
  TextAttribute attribute;
  ConsoleScript script;  // fills and cursor in buffer coordinates
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

int BandWidth(const ScreenCase& c) { return c.width < 255 ? c.width : 255; }
int BandHeight(const ScreenCase& c) { return c.height - c.bandTop < 255 ? c.height - c.bandTop : 255; }

struct Outcome {
  std::vector<std::string> reports;
  std::vector<std::vector<Cell>> rows;  // the layer's screen
  int cursorColumn = 0;
  int cursorRow = 0;
  int scrolls = 0;
};

Outcome OnMemory(const ScreenCase& c) {
  MemoryScreen screen(BandWidth(c), BandHeight(c), c.attribute);
  for (const ConsoleScript::Fill& fill : c.script.fills()) {
    screen.Fill(fill.column, fill.row - c.bandTop, fill.bytes, fill.attribute);  // clipped to the screen
  }
  screen.PlaceCursorAt(c.script.startColumn(), c.script.startRow() - c.bandTop);
  StartConsoleOn(&screen);
  Outcome out;
  out.reports = RunScript(c.script);
  CloseConsole();
  for (int y = 0; y < screen.height(); ++y) {
    out.rows.emplace_back();
    for (int x = 0; x < screen.width(); ++x) out.rows.back().push_back(screen.At(x, y));
  }
  out.cursorColumn = screen.cursorColumn();
  out.cursorRow = screen.cursorRow();
  out.scrolls = screen.scrollCalls();
  return out;
}

std::string Describe(Cell cell) {
  return "byte " + std::to_string(cell.byte) + " attribute " + std::to_string(cell.attribute);
}

class WindowsScreen : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override { ExpectConsole(); }
};

TEST_P(WindowsScreen, ShowsWhatTheMemoryScreenHolds) {
  const ScreenCase& c = GetParam();
  const Outcome memory = OnMemory(c);

  TestScreenBuffer console(c.width, c.height, c.windowTop, c.windowRows, c.attribute);
  for (const ConsoleScript::Fill& fill : c.script.fills()) console.Put(fill.column, fill.row, fill.attribute, fill.bytes);
  console.PlaceCursorAt(c.script.startColumn(), c.script.startRow());
  std::vector<std::vector<Cell>> before;
  for (int y = 0; y < c.height; ++y) before.push_back(console.Row(y));
  StartConsole();
  const std::vector<std::string> reports = RunScript(c.script);
  CloseConsole();

  EXPECT_EQ(reports, memory.reports);
  int mismatches = 0;
  for (int y = 0; y < BandHeight(c); ++y) {
    const std::vector<Cell> row = console.Row(c.bandTop + y);
    for (int x = 0; x < c.width; ++x) {
      // Columns right of the layer's screen are never touched.
      const Cell expected = x < BandWidth(c) ? memory.rows[y][x] : before[c.bandTop + y][x];
      if ((row[x].byte != expected.byte || row[x].attribute != expected.attribute) && ++mismatches <= 8) {
        ADD_FAILURE() << "buffer row " << c.bandTop + y << " column " << x << ": console " << Describe(row[x])
                      << ", expected " << Describe(expected);
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "cells that differ";
  EXPECT_EQ(console.cursorColumn(), memory.cursorColumn);
  EXPECT_EQ(console.cursorRow(), c.bandTop + memory.cursorRow);
  // Each scroll of the whole screen takes the rows above it along, one row
  // up: the history stays in one piece.
  for (int y = 0; y < c.bandTop; ++y) {
    const std::vector<Cell> row = console.Row(y);
    const int from = y + memory.scrolls;
    if (from >= c.bandTop) break;  // scrolled in from the screen itself
    for (int x = 0; x < c.width; ++x) {
      if (row[x].byte != before[from][x].byte || row[x].attribute != before[from][x].attribute) {
        ADD_FAILURE() << "history row " << y << " column " << x << ": " << Describe(row[x]) << ", expected "
                      << Describe(before[from][x]);
        return;
      }
    }
  }
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Text already on the screen, in a few colours, the cursor part-way down.
ConsoleScript Prefilled(int width, int top, int rows) {
  ConsoleScript script;
  script.Prefill(0, top, 7, "C:\\WORK>dir")
      .Prefill(0, top + 1, 0x1E, Repeat("yellow on blue ", width / 15))
      .Prefill(width - 3, top + 2, 0x4F, "end")
      .Prefill(0, top + rows / 2 - 1, 7, "C:\\WORK>tarquil")
      .StartCursor(15, top + rows / 2 - 1);
  return script;
}

std::string EveryGlyph() {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != 7 && b != 8 && b != 10 && b != 13) all.push_back(static_cast<char>(b));
  }
  return all;
}

std::vector<ScreenCase> Cases() {
  std::vector<ScreenCase> cases;
  auto add = [&cases](const char* name, int width, int height, TextAttribute attribute, ConsoleScript script) {
    cases.push_back(ScreenCase{name, width, height, 0, height, 0, attribute, std::move(script)});
  };
  // A full row and more wraps at the right edge, at once.
  add("WrapAtTheRightEdge", 80, 25, 7,
      Prefilled(80, 0, 25).Write("\r\n").Write(std::string(80, 'A')).Write("\r\n").Write(std::string(95, 'B'))
          .Query());
  // A line feed on the bottom row scrolls; the freed row takes the
  // current attribute, a bright background included.
  add("LineFeedAndGlyphOnTheBottomRowScroll", 80, 25, 7,
      Prefilled(80, 0, 25)
          .Place(1, 25).Foreground(147).Write("cyan on dark grey\r\n").Write("\n\n")
          .Place(80, 25).Write("Z").Query().Foreground(14).Write("after")
          .Foreground(7).Write("\r\nplain"));
  // The first text goes where the cursor stood at start-up, mid-line.
  add("WriteStartsWhereTheCursorStood", 80, 25, 7,
      Prefilled(80, 0, 25).Query().Write(" logo.bin logo.asm LOGO").Query());
  add("ControlBytesAndGlyphs", 80, 25, 7,
      Prefilled(80, 0, 25)
          .Write("\r\nab\b\bc")                   // back two columns, nothing erased
          .Place(1, 3).Write("\b\bq")              // at the left edge: nothing
          .Write("xyz\rY")                         // back to the left edge
          .Write("\ndown")                         // down, same column
          .Write("\r\n\t|\x1b[31mred?\a|")  // tab and escape are glyphs; the bell writes nothing
          .Query());
  add("EveryByteValue", 80, 25, 7,
      Prefilled(80, 0, 25).Write("\r\n").Foreground(15).Write(EveryGlyph().substr(0, 120))
          .Foreground(0x8C).Write(EveryGlyph().substr(120)).Write("\a\b\r\n\x7f"));
  add("PlaceCursorOutsideTheWindow", 80, 25, 7,
      Prefilled(80, 0, 25).Place(3, 2).Write("a").Place(0, 1).Write("b").Place(1, 0).Write("c")
          .Place(-4, -4).Write("d").Place(81, 1).Write("e").Place(1, 26).Write("f").Query()
          .Place(80, 1).Write("g").Place(1, 25).Write("h").Query());
  {
    ConsoleScript bar = Prefilled(80, 0, 25);
    bar.Write("\r\n").Foreground(15).Write("Working... ").Foreground(31);
    for (std::uint32_t done = 16; done <= 1008; done += 16) bar.Bar(13, 12, 68, done < 1000 ? done : 1000, 1000);
    bar.Foreground(11).Write(" \xc4\xfe[DONE]\xfe\xc4").Foreground(7).Write("\r\n").Query();
    add("ProgressBar", 80, 25, 7, bar);
  }
  // A narrow screen: the bar wraps and the screen scrolls under it.
  {
    ConsoleScript bar = Prefilled(40, 0, 10);
    bar.Place(1, 10).Write("Working... ").Foreground(31).Bar(10, 12, 68, 10, 10).Query();
    add("NarrowScreenWrapsAndScrollsTheBar", 40, 10, 0x1E, bar);
  }
  // A screen of one row: every line feed blanks it.
  add("OneRowScreen", 80, 1, 0x1E,
      ConsoleScript().Prefill(0, 0, 7, "C:\\>").StartCursor(3, 0).Write("first\r\n").Foreground(14).Write("second")
          .Write(std::string(80, 'x')).Query());
  // A console with its own colours: yellow on blue.
  add("BlueConsole", 80, 25, 0x1E,
      Prefilled(80, 0, 25).Foreground(12).Write("red on blue").Place(1, 25).Write("\n").Foreground(0x8F)
          .Write("bright background\r\n").Query());
  // A buffer with 300 rows of history, window at rows 270-294, cursor
  // below row 255: the screen is rows 270-299; scrolling it takes the rows
  // above along.
  {
    ConsoleScript tall = Prefilled(80, 270, 25);
    tall.Prefill(0, 0, 0x2F, "the first row of the history").Prefill(0, 269, 0x4E, "the last row above");
    tall.Query();
    for (int i = 0; i < 20; ++i) tall.Write("line " + std::to_string(i) + "\r\n");
    tall.Query().Place(1, 30).Write("bottom").Place(1, 31).Write("below");
    cases.push_back(ScreenCase{"TallBufferWithTheCursorBelowRow255", 80, 300, 270, 25, 270, 7, tall});
  }
  // A buffer wider than 255 columns: the screen is its first 255 columns,
  // and nothing right of them moves.
  {
    ConsoleScript wide = Prefilled(255, 0, 25);
    wide.Prefill(270, 3, 0x5F, "right of the screen").Query();
    wide.Write(std::string(260, 'W')).Place(1, 25).Write("\n\n").Query();
    cases.push_back(ScreenCase{"WideBuffer", 300, 40, 0, 25, 0, 7, wide});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Scripts, WindowsScreen, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

}  // namespace
