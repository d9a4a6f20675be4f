/*
 * Models a text screen as a row-by-row array of byte and attribute pairs. Feed lays out the text
 * present before a run, Write the output of the run, and both go through LineFeed, which scrolls
 * at the bottom. The free functions turn a cell's byte and attribute into what a terminal shows.
 */
#include "tests/front/expected_screen.h"

ExpectedScreen::ExpectedScreen(int rows, int columns, std::uint8_t startAttribute)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns), Cell{' ', startAttribute}),
      startAttribute_(startAttribute),
      attribute_(startAttribute) {}

void ExpectedScreen::LineFeed(std::uint8_t fillAttribute) {
  ++cursorRow_;
  if (cursorRow_ < rows_) return;
  // Dropping the first row and adding a blank last one keeps the cell count unchanged. The
  // cursor's column is not touched.
  cells_.erase(cells_.begin(), cells_.begin() + columns_);
  cells_.insert(cells_.end(), static_cast<std::size_t>(columns_), Cell{' ', fillAttribute});
  cursorRow_ = rows_ - 1;
}

void ExpectedScreen::Feed(const std::string& text) {
  for (char c : text) {
    if (c == '\r') {
      cursorColumn_ = 0;
    } else if (c == '\n') {
      LineFeed(startAttribute_);
    } else {
      cells_[static_cast<std::size_t>(cursorRow_ * columns_ + cursorColumn_)] = Cell{static_cast<std::uint8_t>(c), startAttribute_};
      // No wrap here, unlike in Write.
      ++cursorColumn_;
    }
  }
}

void ExpectedScreen::SetForeground(int value) {
  // Background bits stay and the rest comes from value: 0x17 with 0x0C gives 0x1C.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (value & 0x8F));
}

void ExpectedScreen::Write(const std::string& bytes) {
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    switch (b) {
      case 7:
        break;
      case 8:
        if (cursorColumn_ > 0) --cursorColumn_;
        break;
      case 10:
        LineFeed(attribute_);
        break;
      case 13:
        cursorColumn_ = 0;
        break;
      default:
        cells_[static_cast<std::size_t>(cursorRow_ * columns_ + cursorColumn_)] = Cell{b, attribute_};
        // Wrapping at once keeps the cursor inside the row. On 80 columns, 80 glyphs followed by
        // 13 and 10 therefore leave an empty row below them.
        if (++cursorColumn_ == columns_) {
          cursorColumn_ = 0;
          LineFeed(attribute_);
        }
        break;
    }
  }
}

void ExpectedScreen::PlaceCursor(int column, int row) {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  cursorColumn_ = column - 1;
  cursorRow_ = row - 1;
}

char32_t GlyphOf(std::uint8_t byte) {
  if (byte >= 32 && byte < 127) return byte;
  switch (byte) {
    case 0: return U' ';
    case 9: return U'\u25CB';    // ○
    case 27: return U'\u2190';   // ←
    case 127: return U'\u2302';  // ⌂
    case 130: return U'\u00E9';  // é
    case 144: return U'\u00C9';  // É
    case 176: return U'\u2591';  // ░
    case 177: return U'\u2592';  // ▒
    case 178: return U'\u2593';  // ▓
    case 179: return U'\u2502';  // │
    case 191: return U'\u2510';  // ┐
    case 192: return U'\u2514';  // └
    case 196: return U'\u2500';  // ─
    case 217: return U'\u2518';  // ┘
    case 218: return U'\u250C';  // ┌
    case 219: return U'\u2588';  // █
    case 254: return U'\u25A0';  // ■
    default: return U'\uFFFD';   // not used by the tests: never matches
  }
}

TerminalColours ColoursOf(std::uint8_t attribute) {
  // Palette order (blue is 1, red 4) to ANSI order (red is 1, blue 4).
  static constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // Plain 7 maps to the terminal's defaults, not to {7, 0}. Other values go through the table:
  // 0x1E gives foreground 11 and background 4.
  if (attribute == 7) return {-1, -1};
  return {kAnsi[attribute & 0x0F], kAnsi[(attribute >> 4) & 0x0F]};
}

