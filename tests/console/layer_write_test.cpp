// The console layer's screen side on the in-memory screen: start-up report,
// colours, the byte writer's controls, wrapping and scrolling, placement.
#include <gtest/gtest.h>

#include <climits>
#include <string>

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

TEST_F(LayerWrite, PlaceCursorOnlyInsideTheWindow) {
  Start(7, 7);
  const int outside[][2] = {{0, 1}, {1, 0}, {81, 1}, {1, 26}, {-1, 5}, {5, -1}, {100000, 1},
                            {INT_MIN, 1}, {1, INT_MIN}};
  for (const auto& place : outside) {
    PlaceCursor(place[0], place[1]);
    ExpectCursor(7, 7);
  }
  PlaceCursor(1, 1);
  ExpectCursor(0, 0);
  PlaceCursor(80, 25);
  ExpectCursor(79, 24);
}

}  // namespace
