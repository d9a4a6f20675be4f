// What the terminal is sent for cells, scrolls and cursor moves: only the
// cells that changed on the row last written, the cursor taken as known
// only where a terminal leaves it for sure, scroll regions where the
// screen is not the terminal's whole height, and rows offset by the band
// of a terminal taller than the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/terminal_painter.h"

namespace {

std::string Bytes(const TerminalPainter& painter) {
  return std::string(painter.output().bytes(), painter.output().length());
}

// One call on the painter. text: one cell per byte, all in attribute.
struct Call {
  enum Kind { kCells, kScroll, kCursor, kForget, kTone, kCut } kind;
  int column;
  int row;
  const char* text;
  TextAttribute attribute;
};

Call Cells(int column, int row, const char* text, TextAttribute attribute = 7) {
  return Call{Call::kCells, column, row, text, attribute};
}
Call Cursor(int column, int row) { return Call{Call::kCursor, column, row, "", 7}; }
// The whole screen of 80 by 25 scrolls up, the freed row in attribute.
Call Scroll(TextAttribute attribute = 7) { return Call{Call::kScroll, 0, 0, "", attribute}; }
Call Forget() { return Call{Call::kForget, 0, 0, "", 7}; }
Call Tone() { return Call{Call::kTone, 0, 0, "", 7}; }
// What was painted went out only in part.
Call Cut() { return Call{Call::kCut, 0, 0, "", 7}; }

void Paint(TerminalPainter& painter, const Call& call) {
  switch (call.kind) {
    case Call::kCells: {
      std::vector<Cell> cells;
      for (const char* c = call.text; *c != '\0'; ++c) {
        cells.push_back(Cell{static_cast<std::uint8_t>(*c), call.attribute});
      }
      painter.PaintCells(call.column, call.row, cells.data(), static_cast<int>(cells.size()));
      break;
    }
    case Call::kScroll:
      painter.PaintScroll(0, 0, painter.width() - 1, painter.height() - 1, Cell{' ', call.attribute});
      break;
    case Call::kCursor:
      painter.PaintCursor(call.column, call.row);
      break;
    case Call::kForget:
      painter.Forget();
      break;
    case Call::kTone:
      painter.PaintTone();
      break;
    case Call::kCut:
      painter.Sent(false);
      break;
  }
}

// Each call one piece of the layer's writes, settled and sent whole; the
// bytes of the last one, on a terminal of columns by rows whose cursor
// stood on cursorRow.
std::string LastBytes(const std::vector<Call>& calls, int columns = 80, int rows = 25, int cursorRow = 24) {
  TerminalPainter painter;
  painter.Start(columns, rows, cursorRow);
  for (const Call& call : calls) {
    painter.Sent(true);
    Paint(painter, call);
    painter.Settle();
  }
  return Bytes(painter);
}

// The calls as one piece of a write: the bytes that go out for it, settled
// at its end, on a terminal of 80 by 25.
std::string PieceBytes(const std::vector<Call>& calls) {
  TerminalPainter painter;
  painter.Start(80, 25, 24);
  for (const Call& call : calls) Paint(painter, call);
  painter.Settle();
  return Bytes(painter);
}

const char kShades[] = "\xb1\xb1\xb1\xb1\xb1\xb1";
const char kOneBlock[] = "\xdb\xb1\xb1\xb1\xb1\xb1";
const char kTwoBlocks[] = "\xdb\xdb\xb1\xb1\xb1\xb1";

TEST(TerminalPainter, ARedrawSendsOnlyTheCellsThatChanged) {
  const struct {
    const char* what;
    std::vector<Call> calls;
    const char* bytes;
  } cases[] = {
      {"the first draw goes whole", {Cells(11, 5, kShades, 15)}, "\x1b[6;12H\x1b[97;40m▒▒▒▒▒▒\x1b[0m"},
      // The cursor stood after the last shade: the grown cell, then a move
      // to where a whole write ends.
      {"one cell grew", {Cells(11, 5, kShades, 15), Cells(11, 5, kOneBlock, 15)},
       "\x1b[6;12H\x1b[97;40m█\x1b[5C\x1b[0m"},
      {"the same bar again sends nothing", {Cells(11, 5, kOneBlock, 15), Cells(11, 5, kOneBlock, 15)}, ""},
      // Shown cells between changed ones, and up to where the write ends,
      // are sent again where a glyph is shorter than a move.
      {"a gap of one cell", {Cells(0, 5, "abcd"), Cells(0, 5, "XbXd")}, "\x1b[6;1HXbXd"},
      {"a gap in another colour", {Cells(0, 5, "abc", 12), Cells(0, 5, "XbX", 12)},
       "\x1b[6;1H\x1b[91;40mXbX\x1b[0m"},
      {"a gap of one glyph as long as a move", {Cells(0, 5, "\xdb\xdb\xdb"), Cells(0, 5, "X\xdbX")},
       "\x1b[6;1HX█X"},
      {"a gap of four glyphs of three bytes", {Cells(0, 5, "\xdb\xdb\xdb\xdb\xdb\xdb"), Cells(0, 5, "X\xdb\xdb\xdb\xdbX")},
       "\x1b[6;1HX\x1b[4CX"},
      {"a colour change only", {Cells(0, 5, "ab", 7), Cells(0, 5, "ab", 12)}, "\x1b[6;1H\x1b[91;40mab\x1b[0m"},
      {"another row", {Cells(0, 5, "ab"), Cells(0, 6, "ab")}, "\x1b[7;1Hab"},
      {"after forgetting", {Cells(11, 5, kOneBlock, 15), Forget(), Cells(11, 5, kTwoBlocks, 15)},
       "\x1b[6;12H\x1b[97;40m██▒▒▒▒\x1b[0m"},
      // A scroll moves the rows: nothing on them is known any more.
      {"after a scroll", {Cells(0, 23, "ab"), Scroll(), Cells(0, 23, "ab")}, "\x1b[24;1Hab"},
      // A write clipped on the left showed its last cells from column 0:
      // those are known there, not the cells that were dropped.
      {"the shown part of a clipped write again", {Cells(-2, 5, "abcd"), Cells(0, 5, "cd")},
       ""},
      {"the dropped part of a clipped write", {Cells(-2, 5, "abcd"), Cells(0, 5, "ab")},
       "\x1b[6;1Hab"},
  };
  for (const auto& c : cases) EXPECT_EQ(LastBytes(c.calls), c.bytes) << c.what;
}

TEST(TerminalPainter, TheCursorIsKnownOnlyWhereATerminalSurelyLeavesIt) {
  const struct {
    const char* what;
    std::vector<Call> calls;
    const char* bytes;
  } cases[] = {
      {"a write goes on where the last one ended", {Cells(0, 3, "ab"), Cells(2, 3, "cd")}, "cd"},
      {"a cursor move there sends nothing", {Cells(0, 3, "ab"), Cursor(2, 3)}, ""},
      {"a cursor move elsewhere", {Cells(0, 3, "ab"), Cursor(5, 3)}, "\x1b[4;6H"},
      {"a cursor move where one already went", {Cursor(5, 3), Cursor(5, 3)}, ""},
      // At the right edge terminals differ (a pending wrap, or not).
      {"after the last column", {Cells(78, 3, "yz"), Cursor(79, 3)}, "\x1b[4;80H"},
      {"after a scroll", {Cursor(0, 24), Scroll(), Cursor(0, 24)}, "\x1b[25;1H"},
      {"after forgetting", {Cursor(0, 2), Forget(), Cursor(0, 2)}, "\x1b[3;1H"},
  };
  for (const auto& c : cases) EXPECT_EQ(LastBytes(c.calls), c.bytes) << c.what;
}

TEST(TerminalPainter, CellsOutsideTheScreenAreDropped) {
  const struct {
    const char* what;
    Call call;
    const char* bytes;
  } cases[] = {
      {"left of column 0", Cells(-2, 0, "abcd"), "\x1b[1;1Hcd"},
      {"right of the last column", Cells(78, 0, "abcd"), "\x1b[1;79Hab"},
      {"below the last row", Cells(0, 25, "ab"), ""},
      {"above row 0", Cells(0, -1, "ab"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LastBytes({c.call}), c.bytes) << c.what;
}

TEST(TerminalPainter, AScrollMovesTheScreensRowsAndFillsTheFreedOne) {
  const struct {
    const char* what;
    int rows;       // the terminal's
    int cursorRow;  // at start-up
    TextAttribute fill;
    const char* start;  // the bytes up to the freed row's blanks
    const char* end;    // after them
  } cases[] = {
      // The screen ends at the terminal's bottom row: a plain line feed,
      // the rows above going into the history.
      {"the whole terminal", 25, 24, 7, "\x1b[25;1H\n\x1b[25;1H", ""},
      {"blanks in colour", 25, 24, 0x1E, "\x1b[25;1H\n\x1b[25;1H\x1b[93;44m", "\x1b[0m"},
      // A band above the terminal's bottom row scrolls in a region of its
      // own: rows 10 to 264 of 300.
      {"a band in a taller terminal", 300, 9, 7, "\x1b[10;264r\x1b[264;1H\n\x1b[r\x1b[264;1H", ""},
      // The band at the bottom of the taller terminal: rows 46 to 300.
      {"the bottom band", 300, 299, 7, "\x1b[300;1H\n\x1b[300;1H", ""},
  };
  for (const auto& c : cases) {
    const std::string bytes = LastBytes({Scroll(c.fill)}, 80, c.rows, c.cursorRow);
    const std::string start = c.start;
    const std::string end = c.end;
    ASSERT_GE(bytes.size(), start.size() + 80 + end.size()) << c.what;
    EXPECT_EQ(bytes.substr(0, start.size()), start) << c.what;
    EXPECT_EQ(bytes.substr(start.size(), 80), std::string(80, ' ')) << c.what;
    EXPECT_EQ(bytes.substr(start.size() + 80), end) << c.what;
  }
}

TEST(TerminalPainter, ATerminalTallerOrWiderThanTheLayerGivesABandOfIt) {
  const struct {
    const char* what;
    int columns;
    int rows;
    int cursorRow;
    int width;
    int height;
    int screenRowOfCursor;
  } cases[] = {
      {"a terminal that fits", 80, 25, 10, 80, 25, 10},
      {"the cursor in the bottom rows", 300, 400, 399, 255, 255, 254},
      {"the cursor above them: the band starts at its row", 80, 400, 100, 80, 255, 0},
      {"the cursor on the band's first row", 80, 400, 145, 80, 255, 0},
  };
  for (const auto& c : cases) {
    TerminalPainter painter;
    painter.Start(c.columns, c.rows, c.cursorRow);
    EXPECT_EQ(painter.width(), c.width) << c.what;
    EXPECT_EQ(painter.height(), c.height) << c.what;
    EXPECT_EQ(painter.ScreenRow(c.cursorRow), c.screenRowOfCursor) << c.what;
  }
  // Rows go onto the wire offset by the band's first row.
  EXPECT_EQ(LastBytes({Cursor(0, 0)}, 80, 400, 100), "\x1b[101;1H");
}

// Within one piece the colours set for a call stay in force for the next,
// and the terminal's own come back once, at the piece's end.
TEST(TerminalPainter, ColoursCarryOverBetweenTheCallsOfOnePiece) {
  const std::string blanks(80, ' ');
  const struct {
    const char* what;
    std::vector<Call> calls;
    std::string bytes;
  } cases[] = {
      {"a scroll's blanks and the text after them, in one colour", {Scroll(0x1E), Cells(0, 24, "ab", 0x1E)},
       "\x1b[25;1H\n\x1b[25;1H\x1b[93;44m" + blanks + "\x1b[25;1Hab\x1b[0m"},
      // The row scrolled in is erased in the colours in force on many
      // terminals: the line feed goes in the terminal's own.
      {"coloured text, then a scroll", {Cells(0, 24, "ab", 12), Scroll(12)},
       "\x1b[25;1H\x1b[91;40mab\x1b[0m\x1b[25;1H\n\x1b[25;1H\x1b[91;40m" + blanks + "\x1b[0m"},
      {"a tone between two runs", {Cells(0, 3, "ab", 12), Tone(), Cells(2, 3, "cd", 12)},
       "\x1b[4;1H\x1b[91;40mab\acd\x1b[0m"},
      {"two colours", {Cells(0, 3, "ab", 12), Cells(2, 3, "cd", 14)}, "\x1b[4;1H\x1b[91;40mab\x1b[93;40mcd\x1b[0m"},
      // Whatever colours a cut write left, the terminal's own are set
      // again for cells in them.
      {"after output that went out in part", {Cells(0, 3, "ab", 12), Cut(), Cells(0, 3, "ab")}, "\x1b[4;1H\x1b[0mab"},
  };
  for (const auto& c : cases) EXPECT_EQ(PieceBytes(c.calls), c.bytes) << c.what;
}

}  // namespace
