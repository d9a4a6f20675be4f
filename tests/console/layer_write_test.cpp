// The console layer's screen side on the in-memory screen: start-up report,
// colours, the byte writer's controls, wrapping and scrolling, placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/memory_screen.h"

namespace {

class LayerWrite : public ::testing::Test {
 protected:
  LayerWrite() : screen_(80, 25) {}
  void Start(int column = 0, int row = 0) {
    screen_.PlaceCursorAt(column, row);
    StartConsoleOn(&screen_);
  }
  ~LayerWrite() override { CloseConsole(); }

  void ExpectCursor(int column, int row) {
    EXPECT_EQ(screen_.cursorColumn(), column);
    EXPECT_EQ(screen_.cursorRow(), row);
  }

  MemoryScreen screen_;
};

TEST_F(LayerWrite, StartUpReportsTheWholeScreenAndTheConsoleAttribute) {
  MemoryScreen screen(80, 25, 0x1E);
  screen.PlaceCursorAt(4, 9);
  StartConsoleOn(&screen);
  ScreenInfo info{};
  QueryScreen(info);
  EXPECT_EQ(info.WindowLeft, 1);
  EXPECT_EQ(info.WindowTop, 1);
  EXPECT_EQ(info.WindowRight, 80);
  EXPECT_EQ(info.WindowBottom, 25);
  EXPECT_EQ(info.ScreenWidth, 80);
  EXPECT_EQ(info.ScreenHeight, 25);
  EXPECT_EQ(info.Attribute, 0x1E);
  EXPECT_EQ(info.NormalAttribute, 0x1E);
  EXPECT_EQ(info.CursorColumn, 5);
  EXPECT_EQ(info.CursorRow, 10);
  // Start-up itself writes nothing and leaves the cursor alone.
  EXPECT_EQ(screen.writeCalls(), 0);
  EXPECT_EQ(screen.cursorColumn(), 4);
  CloseConsole();
  EXPECT_TRUE(screen.closed());
}

TEST_F(LayerWrite, ScreensLargerThan255AreTakenAs255) {
  MemoryScreen screen(300, 260);
  StartConsoleOn(&screen);
  ScreenInfo info{};
  QueryScreen(info);
  EXPECT_EQ(info.ScreenWidth, 255);
  EXPECT_EQ(info.ScreenHeight, 255);
  EXPECT_EQ(info.WindowRight, 255);
  EXPECT_EQ(info.WindowBottom, 255);
  CloseConsole();
}

TEST_F(LayerWrite, WithoutAConsoleWritesCountAndKeysFail) {
  MemoryScreen none = MemoryScreen::Unreadable();
  StartConsoleOn(&none);
  EXPECT_TRUE(none.closed());
  EXPECT_EQ(ConsoleWrite("%s not found\r\n", "a.bin"), 17);
  EXPECT_EQ(ReadConsoleKey(), -1);
  PlaceCursor(1, 1);
  ScreenInfo info{};
  QueryScreen(info);
  EXPECT_EQ(info.Attribute, 0);
  EXPECT_EQ(info.NormalAttribute, 0);
  EXPECT_EQ(info.ScreenWidth, 0);
  EXPECT_EQ(none.writeCalls(), 0);

  StartConsoleOn(nullptr);
  EXPECT_EQ(ConsoleWrite("Working... "), 11);
  EXPECT_EQ(ReadConsoleKey(), -1);
}

TEST_F(LayerWrite, SetForegroundKeepsTheBackgroundAndTakesBit7) {
  struct Case {
    TextAttribute start;
    int value;
    TextAttribute expected;
  };
  const Case cases[] = {
      {0x07, 15, 0x0F},  {0x07, 31, 0x0F},  {0x07, 147, 0x83}, {0x07, 177, 0x81},
      {0x07, 7, 0x07},   {0x17, 14, 0x1E},  {0x70, 0x1FF, 0xFF}, {0x97, 12, 0x1C},
      {0x87, 0x87, 0x87}, {0x4F, 0x80, 0xC0},
  };
  for (const Case& c : cases) {
    MemoryScreen screen(10, 2, c.start);
    StartConsoleOn(&screen);
    SetForeground(c.value);
    ScreenInfo info{};
    QueryScreen(info);
    EXPECT_EQ(info.Attribute, c.expected) << "start " << int(c.start) << " value " << c.value;
    EXPECT_EQ(info.NormalAttribute, c.start);
    CloseConsole();
  }
}

TEST_F(LayerWrite, ResultCountsTheFormattedBytes) {
  Start();
  EXPECT_EQ(ConsoleWrite("%s not found\r\n", "abcde"), 17);
  EXPECT_EQ(ConsoleWrite("Opening source      file : %s\r\n", ""), 29);
  EXPECT_EQ(ConsoleWrite("\r\n\r\n"), 4);
  EXPECT_EQ(ConsoleWrite("100%% and %s and %s", "x"), 15);  // a missing text gives nothing
  EXPECT_EQ(ConsoleWrite("50%"), 3);
  EXPECT_EQ(ConsoleWrite(""), 0);
}

TEST_F(LayerWrite, TextsAreWrittenAtTheCursorInTheCurrentAttribute) {
  Start(3, 2);
  SetForeground(14);
  ConsoleWrite("ab%sd", "c");
  EXPECT_EQ(screen_.RowBytes(2).substr(0, 8), "   abcd ");
  EXPECT_EQ(screen_.At(3, 2).attribute, 0x0E);
  EXPECT_EQ(screen_.At(7, 2).attribute, 0x07);
  ExpectCursor(7, 2);
}

TEST_F(LayerWrite, LongTextsGoOutInPiecesWithTheSameOutcome) {
  std::string text;
  for (int i = 0; i < 250; ++i) text.push_back(static_cast<char>('A' + i % 26));
  Start(5, 3);
  EXPECT_EQ(ConsoleWrite("%s", text.c_str()), 250);
  // 75 on the first row, then 80, 80 and 15.
  EXPECT_EQ(screen_.RowBytes(3).substr(5), text.substr(0, 75));
  EXPECT_EQ(screen_.RowBytes(4), text.substr(75, 80));
  EXPECT_EQ(screen_.RowBytes(5), text.substr(155, 80));
  EXPECT_EQ(screen_.RowBytes(6).substr(0, 15), text.substr(235));
  ExpectCursor(15, 6);
}

TEST_F(LayerWrite, AFullRowWrapsAtOnceAndCrLfThenLeavesOneEmptyRow) {
  Start(0, 4);
  ConsoleWrite("%s", std::string(80, 'x').c_str());
  ExpectCursor(0, 5);
  ConsoleWrite("\r\n");
  ExpectCursor(0, 6);
  EXPECT_EQ(screen_.RowBytes(5), std::string(80, ' '));
}

TEST_F(LayerWrite, ControlBytes) {
  Start(10, 5);
  ConsoleWrite("ab\ncd");
  EXPECT_EQ(screen_.RowBytes(5).substr(10, 3), "ab ");
  EXPECT_EQ(screen_.RowBytes(6).substr(12, 2), "cd");  // line feed keeps the column
  ConsoleWrite("\rZ");
  EXPECT_EQ(screen_.At(0, 6).byte, 'Z');
  // Backspace moves back without erasing, and stops at the left edge.
  ConsoleWrite("\b\b\b");
  ExpectCursor(0, 6);
  EXPECT_EQ(screen_.At(0, 6).byte, 'Z');
  ConsoleWrite("\x1b\t");
  EXPECT_EQ(screen_.At(0, 6).byte, 0x1B);
  EXPECT_EQ(screen_.At(1, 6).byte, 0x09);
  ExpectCursor(2, 6);
  // The bell sounds and writes nothing.
  const int calls = screen_.writeCalls();
  ConsoleWrite("\a");
  EXPECT_EQ(screen_.tones(), 1);
  EXPECT_EQ(screen_.writeCalls(), calls);
  ExpectCursor(2, 6);
  // Every other byte value is one glyph cell.
  ConsoleWrite("\x01\x7f\xff");
  EXPECT_EQ(screen_.At(2, 6).byte, 0x01);
  EXPECT_EQ(screen_.At(3, 6).byte, 0x7F);
  EXPECT_EQ(screen_.At(4, 6).byte, 0xFF);
}

TEST_F(LayerWrite, LineFeedOnTheBottomRowScrollsWithTheCurrentAttribute) {
  screen_.Fill(0, 0, "top row", 0x07);
  screen_.Fill(0, 24, "bottom row", 0x07);
  Start(3, 24);
  SetForeground(147);
  ConsoleWrite("\n");
  EXPECT_EQ(screen_.scrollCalls(), 1);
  EXPECT_EQ(screen_.RowBytes(23).substr(0, 10), "bottom row");
  EXPECT_NE(screen_.RowBytes(0).substr(0, 7), "top row");
  for (int x = 0; x < 80; ++x) {
    EXPECT_EQ(screen_.At(x, 24).byte, ' ');
    EXPECT_EQ(screen_.At(x, 24).attribute, 0x83);  // dark grey background
  }
  ExpectCursor(3, 24);
}

TEST_F(LayerWrite, AGlyphInTheBottomRightCellWrapsAndScrollsAtOnce) {
  Start(79, 24);
  ConsoleWrite("Q");
  EXPECT_EQ(screen_.scrollCalls(), 1);
  EXPECT_EQ(screen_.At(79, 23).byte, 'Q');
  ExpectCursor(0, 24);
}

// Seen through the screen query, which hands any placement still pending
// to the device first.
TEST_F(LayerWrite, PlaceCursorOnlyInsideTheWindow) {
  Start(7, 7);
  const auto expectPlaced = [this](int column, int row) {
    ScreenInfo info{};
    QueryScreen(info);
    ExpectCursor(column, row);
    EXPECT_EQ(info.CursorColumn, column + 1);
    EXPECT_EQ(info.CursorRow, row + 1);
  };
  const int outside[][2] = {{0, 1}, {1, 0}, {81, 1}, {1, 26}, {-1, 5}, {5, -1}, {100000, 1},
                            {INT_MIN, 1}, {1, INT_MIN}};
  for (const auto& place : outside) {
    PlaceCursor(place[0], place[1]);
    expectPlaced(7, 7);
  }
  PlaceCursor(1, 1);
  expectPlaced(0, 0);
  PlaceCursor(80, 25);
  expectPlaced(79, 24);
  // A refused placement after an accepted one leaves the accepted one.
  PlaceCursor(3, 4);
  PlaceCursor(0, 0);
  expectPlaced(2, 3);
}

// A placement reaches the device once, with whatever comes next: a write
// starts at the placed cell and its own closing move puts the cursor after
// the text; a key read, a screen query and the session's end find the
// cursor placed.
TEST_F(LayerWrite, APlacementReachesTheDeviceWithWhateverComesNext) {
  const struct Case {
    const char* what;
    void (*next)();
    int column;  // the device's cursor afterwards, 0-based
    int reads;   // cursor reads asked of the device
  } cases[] = {
      {"a write", [] { ConsoleWrite("ab"); }, 6, 0},
      {"a key read", [] { ReadConsoleKey(); }, 4, 0},
      {"a screen query", [] { ScreenInfo info{}; QueryScreen(info); }, 4, 1},
      {"the session's end", [] { CloseConsole(); }, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryScreen screen(80, 25);
    screen.PlaceCursorAt(40, 20);
    screen.QueueCharacter('y');
    StartConsoleOn(&screen);
    PlaceCursor(5, 3);
    c.next();
    EXPECT_EQ(screen.cursorColumn(), c.column);
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorMoves(), 1);
    EXPECT_EQ(screen.cursorReads(), c.reads);
    CloseConsole();
    EXPECT_EQ(screen.cursorMoves(), 1) << "moved again at the end";
  }
  // A write after a write asks the device again: whatever else wrote to
  // the console in between moved its cursor.
  MemoryScreen screen(80, 25);
  StartConsoleOn(&screen);
  ConsoleWrite("ab");
  screen.PlaceCursorAt(9, 9);
  ConsoleWrite("c");
  EXPECT_EQ(screen.At(9, 9).byte, 'c');
  CloseConsole();
}

// A screen whose every cell differs from a blank, so that any cell the
// layer touches shows.
void FillWithPattern(MemoryScreen& screen) {
  for (int y = 0; y < screen.height(); ++y) {
    std::string row;
    for (int x = 0; x < screen.width(); ++x) row.push_back(static_cast<char>('A' + (x + y) % 26));
    screen.Fill(0, y, row, 0x1E);
  }
}

struct Glyph {
  int column;
  int row;
  char byte;
};

// The device's cursor and size are not trusted: the layer works inside its
// window of at most 255 x 255 cells whatever the device reports, and a
// screen with a side of 0 is no console.
TEST(LayerOnOddScreens, StaysInsideItsWindow) {
  const struct Case {
    const char* what;
    int width;
    int height;
    int column;  // the device's cursor before the write
    int row;
    const char* text;
    int endColumn;
    int endRow;
    int scrolls;
    std::vector<Glyph> glyphs;  // cells written and still in view
  } cases[] = {
      // The cursor right of the 255-column window: the line feed scrolls
      // once and the cursor stays on the bottom row, in the last column.
      {"267x2, cursor right of the window", 267, 2, 255, 1, "\n", 254, 1, 1, {}},
      // Below and right of the 255 x 255 window: one scroll, not one a byte.
      {"300x300, cursor below and right", 300, 300, 280, 299, "\n", 254, 254, 1, {}},
      // Below the window: the text goes on its bottom row.
      {"300x300, cursor below the window", 300, 300, 10, 280, "abc", 13, 254, 0,
       {{10, 254, 'a'}, {11, 254, 'b'}, {12, 254, 'c'}}},
      // Above and left of the window (0-based -3, -2; 1-based -2, -1): the
      // text starts in the top-left cell.
      {"80x25, cursor above and left of the window", 80, 25, -3, -2, "abc", 3, 0, 0,
       {{0, 0, 'a'}, {1, 0, 'b'}, {2, 0, 'c'}}},
      // Row 0 in 1-based terms: the text goes on the top row, at its column.
      {"80x25, cursor just above the window", 80, 25, 5, -1, "ab", 7, 0, 0, {{5, 0, 'a'}, {6, 0, 'b'}}},
      // Column 0 in 1-based terms: from the left edge of its row.
      {"80x25, cursor just left of the window", 80, 25, -1, 6, "ab", 2, 6, 0, {{0, 6, 'a'}, {1, 6, 'b'}}},
      // A side of 0: nothing is written, scrolled or moved.
      {"0x0", 0, 0, 0, 0, "ab\n", 0, 0, 0, {}},
      {"0x5", 0, 5, 0, 0, "ab\n", 0, 0, 0, {}},
      {"5x0", 5, 0, 0, 0, "ab\n", 0, 0, 0, {}},
      // Control, inside the window: the glyph in the bottom-right cell wraps
      // and scrolls, the line feed scrolls again, and the 2-row window is blank.
      {"255x2, cursor in the last cell", 255, 2, 254, 1, "x\n", 0, 1, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryScreen screen(c.width, c.height);
    FillWithPattern(screen);
    const MemoryScreen before = screen;
    screen.ReportCursorAt(c.column, c.row);
    StartConsoleOn(&screen);
    ScreenInfo first{};
    QueryScreen(first);
    EXPECT_EQ(ConsoleWrite(c.text), static_cast<int>(std::string(c.text).size()));
    ScreenInfo info{};
    QueryScreen(info);
    CloseConsole();

    EXPECT_EQ(screen.cursorColumn(), c.endColumn);
    EXPECT_EQ(screen.cursorRow(), c.endRow);
    EXPECT_EQ(screen.scrollCalls(), c.scrolls);
    const bool console = c.width > 0 && c.height > 0;
    EXPECT_EQ(info.ScreenWidth, console ? std::min(c.width, 255) : 0);
    EXPECT_EQ(info.ScreenHeight, console ? std::min(c.height, 255) : 0);
    // The cursor reported before the write lies inside the window too.
    if (console) {
      EXPECT_EQ(first.CursorColumn, std::clamp(c.column, 0, std::min(c.width, 255) - 1) + 1);
      EXPECT_EQ(first.CursorRow, std::clamp(c.row, 0, std::min(c.height, 255) - 1) + 1);
    }
    if (!console) {
      EXPECT_EQ(screen.writeCalls(), 0);
    }

    // Inside the window every row has moved up by the scrolls, the freed
    // rows blank in the start attribute; outside it nothing has changed.
    const int windowWidth = std::min(c.width, 255);
    const int windowHeight = std::min(c.height, 255);
    int changed = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        Cell expected = before.At(x, y);
        if (x < windowWidth && y < windowHeight) {
          expected = y + c.scrolls < windowHeight ? before.At(x, y + c.scrolls) : Cell{' ', 7};
        }
        for (const Glyph& g : c.glyphs) {
          if (g.column == x && g.row == y) expected = Cell{static_cast<std::uint8_t>(g.byte), 7};
        }
        const Cell actual = screen.At(x, y);
        if (actual.byte != expected.byte || actual.attribute != expected.attribute) ++changed;
      }
    }
    EXPECT_EQ(changed, 0) << "cells other than expected";
  }
}

}  // namespace
