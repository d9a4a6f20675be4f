#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/virtual_terminal.h"

// What the screen must show after a run, built from the tool's texts and
// colours and laid out by the console's rules: each byte one cell in the
// current attribute, except 7 (no cell), 8 (back one column), 10 (down one
// row) and 13 (back to the left edge); a glyph in the last column moves the
// cursor to the next row at once; a step below the bottom row scrolls the
// screen up and fills the new bottom row with blanks in the current
// attribute.
class ExpectedScreen {
 public:
  ExpectedScreen(int rows, int columns);

  // Plain ASCII text with CR LF, shown the way a terminal shows it before
  // the tool starts (default colours). Lines must be shorter than the screen.
  void Feed(const std::string& text);

  // (attribute AND 0x70) OR (value AND 0x8F).
  void SetForeground(int value);
  // Code page 437 bytes at the cursor.
  void Write(const std::string& bytes);
  // 1-based; outside the screen nothing happens.
  void PlaceCursor(int column, int row);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursorRow() const { return cursorRow_; }        // 0-based
  int cursorColumn() const { return cursorColumn_; }  // 0-based

  struct Cell {
    std::uint8_t byte;
    std::uint8_t attribute;
  };
  Cell At(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }

 private:
  void LineFeed(std::uint8_t fillAttribute);

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  std::uint8_t attribute_ = 7;
};

// The code point that a code page 437 byte shows as.
char32_t GlyphOf(std::uint8_t byte);

// Empty when every cell of the terminal shows the expected glyph in the
// expected colours (attribute 7 as the terminal's default colours, every
// other one as its palette colours on the palette background, nothing
// blinking or reversed) and the cursor stands where expected; otherwise a
// description of the rows that differ.
std::string ScreenDifferences(const VirtualTerminal& terminal, const ExpectedScreen& expected);

// The terminal's colours for an attribute: {foreground, background}, -1 the
// terminal's default.
struct TerminalColours {
  int foreground;
  int background;
};
TerminalColours ColoursOf(std::uint8_t attribute);
