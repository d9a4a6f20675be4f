#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the screen must show after a run, built from the tool's texts and
// colours and laid out by the console's rules: each byte one cell in the
// current attribute, except 7 (no cell), 8 (back one column), 10 (down one
// row) and 13 (back to the left edge); a glyph in the last column moves the
// cursor to the next row at once; a step below the bottom row scrolls the
// screen up and fills the new bottom row with blanks in the current
// attribute.
class ExpectedScreen {
 public:
  // Blank cells in the start-up attribute, which the tool also takes as its
  // saved colour (7 on a terminal).
  ExpectedScreen(int rows, int columns, std::uint8_t startAttribute = 7);

  // Plain ASCII text with CR LF in the start-up attribute, shown the way a
  // terminal shows it before the tool starts. Lines must be shorter than the
  // screen.
  void Feed(const std::string& text);

  // (attribute AND 0x70) OR (value AND 0x8F).
  void SetForeground(int value);
  // Code page 437 bytes at the cursor.
  void Write(const std::string& bytes);
  // 1-based; outside the screen nothing happens.
  void PlaceCursor(int column, int row);

  std::uint8_t savedAttribute() const { return startAttribute_; }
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
  std::uint8_t startAttribute_;
  std::uint8_t attribute_;
};

// The code point that a code page 437 byte shows as.
char32_t GlyphOf(std::uint8_t byte);

// The terminal's colours for an attribute: {foreground, background}, -1 the
// terminal's default.
struct TerminalColours {
  int foreground;
  int background;
};
TerminalColours ColoursOf(std::uint8_t attribute);
