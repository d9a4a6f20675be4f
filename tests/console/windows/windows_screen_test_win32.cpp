// The layer on the Win32 console: each script runs on a screen buffer of
// the real console and on the in-memory screen, and every cell (its code
// page 437 glyph and attribute), the cursor and the layer's reports must be
// the same, on a console in code page 437, 850 or 65001. In code page 437
// the cells' bytes are the memory screen's too.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "tests/console/console_script.h"
#include "tests/console/windows/windows_test_console.h"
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

void PrintTo(const std::tuple<ScreenCase, unsigned>& p, std::ostream* os) {
  *os << std::get<0>(p).name << " on code page " << std::get<1>(p);
}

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

std::string Describe(GlyphCell cell) {
  char code[8];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cell.glyph));
  return std::string(code) + " attribute " + std::to_string(cell.attribute);
}

bool Same(GlyphCell a, GlyphCell b) { return a.glyph == b.glyph && a.attribute == b.attribute; }

GlyphCell GlyphOf(Cell cell) { return GlyphCell{Cp437Utf16(cell.byte), cell.attribute}; }

class WindowsScreen : public ::testing::TestWithParam<std::tuple<ScreenCase, unsigned>> {
 protected:
  void SetUp() override { ExpectConsole(); }
};

TEST_P(WindowsScreen, ShowsWhatTheMemoryScreenHolds) {
  const ScreenCase& c = std::get<0>(GetParam());
  const unsigned codePage = std::get<1>(GetParam());
  const Outcome memory = OnMemory(c);

  TestScreenBuffer console(c.width, c.height, c.windowTop, c.windowRows, c.attribute);
  for (const ConsoleScript::Fill& fill : c.script.fills()) console.Put(fill.column, fill.row, fill.attribute, fill.bytes);
  console.PlaceCursorAt(c.script.startColumn(), c.script.startRow());
  console.ShowRowsFrom(c.windowTop);  // placing the cursor may have moved the view
  ASSERT_EQ(console.windowTop(), c.windowTop);
  ASSERT_EQ(console.cursorRow(), c.script.startRow());
  std::vector<std::vector<GlyphCell>> before;
  for (int y = 0; y < c.height; ++y) before.push_back(console.Glyphs(y));
  ASSERT_TRUE(SetConsoleOutputCP(codePage));
  StartConsole();
  const std::vector<std::string> reports = RunScript(c.script);
  CloseConsole();
  EXPECT_EQ(GetConsoleOutputCP(), codePage) << "the console's code page is never changed";

  EXPECT_EQ(reports, memory.reports);
  int mismatches = 0;
  for (int y = 0; y < BandHeight(c); ++y) {
    const std::vector<GlyphCell> row = console.Glyphs(c.bandTop + y);
    const std::vector<Cell> bytes = console.Row(c.bandTop + y);
    for (int x = 0; x < c.width; ++x) {
      // Columns right of the layer's screen are never touched.
      const GlyphCell expected = x < BandWidth(c) ? GlyphOf(memory.rows[y][x]) : before[c.bandTop + y][x];
      if (!Same(row[x], expected) && ++mismatches <= 8) {
        ADD_FAILURE() << "buffer row " << c.bandTop + y << " column " << x << ": console " << Describe(row[x])
                      << ", expected " << Describe(expected);
      }
      // In code page 437 the console gives back each cell's own byte.
      if (codePage == 437 && x < BandWidth(c) && bytes[x].byte != memory.rows[y][x].byte && ++mismatches <= 8) {
        ADD_FAILURE() << "buffer row " << c.bandTop + y << " column " << x << ": console " << Describe(bytes[x])
                      << ", expected " << Describe(memory.rows[y][x]);
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "cells that differ";
  EXPECT_EQ(console.cursorColumn(), memory.cursorColumn);
  EXPECT_EQ(console.cursorRow(), c.bandTop + memory.cursorRow);
  // Each scroll of the whole screen takes the rows above it along, one row
  // up: the history stays in one piece.
  for (int y = 0; y < c.bandTop; ++y) {
    const std::vector<GlyphCell> row = console.Glyphs(y);
    const int from = y + memory.scrolls;
    if (from >= c.bandTop) break;  // scrolled in from the screen itself
    for (int x = 0; x < c.width; ++x) {
      if (!Same(row[x], before[from][x])) {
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
  // A 9001-row buffer whose view is scrolled back to rows 100-124 while the
  // cursor stands at row 5000: the screen is rows 5000-5254, the first
  // text at the cursor, and two scrolls of the whole screen take all 5000
  // rows above along.
  {
    ConsoleScript back;
    back.Prefill(0, 0, 0x2F, "the first row of the history")
        .Prefill(0, 110, 0x1E, "a row in the view")
        .Prefill(0, 4999, 0x4E, "the row above the cursor")
        .Prefill(0, 5000, 7, "C:\\WORK>tarquil")
        .Prefill(0, 5254, 0x5F, "the screen's bottom row")
        .Prefill(0, 5255, 0x3F, "below the screen")
        .StartCursor(15, 5000)
        .Query()
        .Write(" logo.bin\r\n")
        .Place(1, 255).Write("last\n\nafter two scrolls")
        .Query();
    cases.push_back(ScreenCase{"ViewScrolledBackCursorFarBelow", 80, 9001, 100, 25, 5000, 7, back});
  }
  // The cursor above the window (row 290, window rows 300-324): the screen
  // starts at the cursor's row.
  {
    ConsoleScript above;
    above.Prefill(0, 289, 0x4E, "the row above the cursor")
        .Prefill(0, 290, 7, "C:\\>")
        .Prefill(0, 300, 0x1E, "the window's top row")
        .StartCursor(4, 290)
        .Query()
        .Write("tarquil\r\nline 2\r\n")
        .Place(1, 255).Write("\n")
        .Query();
    cases.push_back(ScreenCase{"CursorAboveTheWindow", 80, 1000, 300, 25, 290, 0x1E, above});
  }
  // The view scrolled back and the cursor 10 rows from the buffer's end:
  // the screen has those 10 rows, and writing past them scrolls it with
  // the history above.
  {
    ConsoleScript end;
    end.Prefill(0, 1989, 0x4E, "the row above the cursor").Prefill(0, 1999, 0x2F, "the buffer's last row");
    end.StartCursor(0, 1990).Query();
    for (int i = 0; i < 14; ++i) end.Write("line " + std::to_string(i) + "\r\n");
    end.Query();
    cases.push_back(ScreenCase{"ViewScrolledBackCursorNearTheBufferEnd", 80, 2000, 100, 25, 1990, 7, end});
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

INSTANTIATE_TEST_SUITE_P(Scripts, WindowsScreen,
                         ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Values(437u, 850u, 65001u)),
                         [](const ::testing::TestParamInfo<std::tuple<ScreenCase, unsigned>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_CodePage" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
