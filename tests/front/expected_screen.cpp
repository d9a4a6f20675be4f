#include "tests/front/expected_screen.h"

#include <cstdio>

ExpectedScreen::ExpectedScreen(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns), Cell{' ', 7}) {}

void ExpectedScreen::LineFeed(std::uint8_t fillAttribute) {
  ++cursorRow_;
  if (cursorRow_ < rows_) return;
  cells_.erase(cells_.begin(), cells_.begin() + columns_);
  cells_.insert(cells_.end(), static_cast<std::size_t>(columns_), Cell{' ', fillAttribute});
  cursorRow_ = rows_ - 1;
}

void ExpectedScreen::Feed(const std::string& text) {
  for (char c : text) {
    if (c == '\r') {
      cursorColumn_ = 0;
    } else if (c == '\n') {
      LineFeed(7);
    } else {
      cells_[static_cast<std::size_t>(cursorRow_ * columns_ + cursorColumn_)] = Cell{static_cast<std::uint8_t>(c), 7};
      ++cursorColumn_;
    }
  }
}

void ExpectedScreen::SetForeground(int value) {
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
  if (attribute == 7) return {-1, -1};
  return {kAnsi[attribute & 0x0F], kAnsi[(attribute >> 4) & 0x0F]};
}

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Describe(char32_t c, int foreground, int background) {
  std::string text = "'";
  AppendUtf8(text, c);
  char colours[64];
  std::snprintf(colours, sizeof colours, "' U+%04X fg %d bg %d", static_cast<unsigned>(c), foreground, background);
  return text + colours;
}

}  // namespace

std::string ScreenDifferences(const VirtualTerminal& terminal, const ExpectedScreen& expected) {
  std::string report;
  if (terminal.rows() != expected.rows() || terminal.columns() != expected.columns()) {
    return "screen sizes differ";
  }
  for (int row = 0; row < expected.rows(); ++row) {
    std::string want;
    std::string firstDifference;
    for (int column = 0; column < expected.columns(); ++column) {
      const ExpectedScreen::Cell cell = expected.At(row, column);
      const char32_t glyph = GlyphOf(cell.byte);
      const TerminalColours colours = ColoursOf(cell.attribute);
      AppendUtf8(want, glyph);
      const VirtualTerminal::CellView got = terminal.CellAt(row, column);
      const bool same = got.ch == glyph && got.foreground == colours.foreground &&
                        got.background == colours.background && !got.blink && !got.reverse;
      if (!same && firstDifference.empty()) {
        firstDifference = "column " + std::to_string(column) + ": expected " +
                          Describe(glyph, colours.foreground, colours.background) + ", shows " +
                          Describe(got.ch, got.foreground, got.background) + (got.blink ? " blink" : "") +
                          (got.reverse ? " reverse" : "");
      }
    }
    if (!firstDifference.empty()) {
      report += "row " + std::to_string(row) + ", first at " + firstDifference + "\n  expected |" + want +
                "|\n  shows    |" + terminal.RowText(row) + "|\n";
    }
  }
  if (terminal.cursorRow() != expected.cursorRow() || terminal.cursorColumn() != expected.cursorColumn()) {
    report += "cursor at row " + std::to_string(terminal.cursorRow()) + " column " +
              std::to_string(terminal.cursorColumn()) + ", expected row " + std::to_string(expected.cursorRow()) +
              " column " + std::to_string(expected.cursorColumn()) + "\n";
  }
  return report;
}
