#include "console/terminal/terminal_painter.h"

#include <algorithm>
#include <cstddef>

#include "console/cp437.h"

namespace {

constexpr TextAttribute kNormalAttribute = TerminalEncoding::kNormalAttribute;
constexpr int kUnknownPen = -1;

// The most one call can add: a row of the widest screen, each cell with a
// colour change and a glyph, after an absolute move; a row sent in part has
// a move along the row in place of one or more cells, and one more that
// ends the row; then the reset that settles it. A scroll adds less: two
// moves, the scroll region and its reset, a line feed, one colour change
// and the freed row's glyphs.
constexpr std::size_t kLargestCallBytes =
    TerminalEncoding::kLongestMove +
    kLargestScreenSide * (TerminalEncoding::kLongestColour + TerminalEncoding::kLongestGlyph) +
    TerminalEncoding::kLongestForward + TerminalEncoding::kResetLength;
static_assert(kLargestCallBytes <= TerminalEncoding::kCapacity, "the largest call fits the output");

}  // namespace

void TerminalPainter::Start(int columns, int rows, int cursorRow) {
  terminalColumns_ = columns;
  terminalRows_ = rows;
  width_ = CappedSide(columns);
  height_ = CappedSide(rows);
  const int bottomBand = terminalRows_ - height_;
  bandTop_ = cursorRow >= bottomBand ? bottomBand : cursorRow;
  Forget();
  out_.Clear();
  pen_ = kNormalAttribute;
}

void TerminalPainter::PutMove(int column, int row) { out_.PutCursorMove(column, bandTop_ + row); }

void TerminalPainter::PutPen(TextAttribute attribute) {
  if (attribute == pen_) return;
  out_.PutAttribute(attribute);
  pen_ = attribute;
}

void TerminalPainter::PaintCells(int column, int row, const Cell* cells, int count) {
  if (row < 0 || row >= height_) return;
  // Cells outside the screen are dropped, as the console clips them.
  int first = 0;
  if (column < 0) first = -column;
  int end = count;
  if (column + end > width_) end = width_ - column;
  if (first >= end) return;

  const int startColumn = column + first;
  const int endColumn = column + end;
  // The column the cursor stands in, -1 while unknown. Only where a whole
  // write would have gone without a move is the cursor taken as known;
  // anywhere else the first move is absolute.
  int at = TerminalCursorAt(startColumn, row) ? startColumn : -1;
  for (int i = first; i < end; ++i) {
    const int x = column + i;
    if (memory_.Shows(x, row, cells[i])) continue;
    if (at < 0) {
      PutMove(x, row);
    } else if (at != x) {
      PassShownCells(at, x, cells + (at - column), pen_);
    }
    PutPen(cells[i].attribute);
    out_.PutGlyph(cells[i].byte);
    at = x + 1;
  }
  memory_.Record(startColumn, row, cells + first, end - first);
  if (at < 0) return;  // the terminal already shows every cell
  // The cursor ends where a whole write leaves it, right after the last
  // cell; at the right edge terminals differ (a pending wrap, or not).
  const bool endKnown = endColumn < terminalColumns_;
  if (endKnown && at != endColumn) PassShownCells(at, endColumn, cells + (at - column), pen_);
  terminalCursorColumn_ = endColumn;
  terminalCursorRow_ = row;
  terminalCursorKnown_ = endKnown;
}

void TerminalPainter::PassShownCells(int at, int to, const Cell* cells, int pen) {
  std::size_t glyphBytes = 0;
  bool samePen = true;
  for (int i = 0; i < to - at; ++i) {
    glyphBytes += Cp437Glyph(cells[i].byte).length;
    samePen = samePen && cells[i].attribute == pen;
  }
  if (samePen && glyphBytes <= TerminalEncoding::CursorForwardLength(to - at)) {
    for (int i = 0; i < to - at; ++i) out_.PutGlyph(cells[i].byte);
  } else {
    out_.PutCursorForward(to - at);
  }
}

void TerminalPainter::PaintScroll(int left, int top, int right, int bottom, Cell fill) {
  if (width_ == 0 || height_ == 0) return;
  left = std::clamp(left, 0, width_ - 1);
  right = std::clamp(right, 0, width_ - 1);
  top = std::clamp(top, 0, height_ - 1);
  bottom = std::clamp(bottom, 0, height_ - 1);
  if (left > right || top > bottom) return;

  if (top < bottom) {
    // The row scrolled in is erased in the colours in force on many
    // terminals, and columns past the screen's are never written: the
    // terminal's own colours for it.
    PutPen(kNormalAttribute);
    // A line feed on the bottom row scrolls on every terminal; rows other
    // than the screen's top down to the terminal's bottom row get a scroll
    // region for it. Without one the rows above the screen move up with it.
    const bool region = top != 0 || bandTop_ + bottom != terminalRows_ - 1;
    if (region) out_.PutScrollRegion(bandTop_ + top, bandTop_ + bottom);
    PutMove(0, bottom);
    out_.Put("\n", 1);
    if (region) out_.PutWholeScrollRegion();
  }
  // The freed row gets its blanks in the fill's colours, written out: the
  // terminal's own erase colour may be another.
  PutMove(left, bottom);
  PutPen(fill.attribute);
  for (int x = left; x <= right; ++x) out_.PutGlyph(fill.byte);
  // The rows moved, and a scroll region puts the cursor home.
  memory_.Forget();
  terminalCursorKnown_ = false;
}

void TerminalPainter::PaintCursor(int column, int row) {
  if (TerminalCursorAt(column, row)) return;
  PutMove(column, row);
  terminalCursorKnown_ = true;
  terminalCursorColumn_ = column;
  terminalCursorRow_ = row;
}

void TerminalPainter::PaintTone() { out_.Put("\a", 1); }

void TerminalPainter::Settle() {
  if (pen_ == kNormalAttribute) return;
  out_.PutReset();
  pen_ = kNormalAttribute;
}

bool TerminalPainter::Crowded() const { return out_.length() > TerminalEncoding::kCapacity - kLargestCallBytes; }

void TerminalPainter::Sent(bool whole) {
  out_.Clear();
  if (whole) return;
  // How much the terminal took is unknown, its colours among it.
  Forget();
  pen_ = kUnknownPen;
}

void TerminalPainter::Forget() {
  memory_.Forget();
  terminalCursorKnown_ = false;
}

bool TerminalPainter::TerminalCursorAt(int column, int row) const {
  return terminalCursorKnown_ && terminalCursorColumn_ == column && terminalCursorRow_ == row;
}
