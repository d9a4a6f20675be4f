/*
 * Gives a console test a screen of its own and reads back what landed on it. ExpectConsole comes
 * first, since it pins the code page in which Put and Row exchange bytes with the console. The
 * constructor then makes a buffer and activates it, the code under test writes to it through the
 * console, and Row, Glyphs and the getters ask the console afresh on each call. The destructor
 * reactivates the buffer that was active before.
 */
#include "tests/console/windows/windows_test_console.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

constexpr UINT kCodePage437 = 437;

SHORT Short(int value) { return static_cast<SHORT>(value); }

// EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot stand in
// a function that returns one.
CONSOLE_SCREEN_BUFFER_INFO InfoOf(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  EXPECT_TRUE(GetConsoleScreenBufferInfo(buffer, &info)) << "GetConsoleScreenBufferInfo " << GetLastError();
  return info;
}

// CONOUT$ means the buffer active at the moment of the call; the handle stays with that buffer
// when another is activated later.
HANDLE OpenActiveBuffer() {
  return CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

}  // namespace

void ExpectConsole() {
  HANDLE output = OpenActiveBuffer();
  ASSERT_NE(output, INVALID_HANDLE_VALUE) << "no console: run the tests through the pseudo-console host";
  CloseHandle(output);
  ASSERT_TRUE(SetConsoleOutputCP(kCodePage437));
  ASSERT_TRUE(SetConsoleCP(kCodePage437));
}

TestScreenBuffer::TestScreenBuffer(int width, int height, int windowTop, int windowRows, TextAttribute attribute)
    : width_(width), windowRows_(windowRows) {
  // Must come before the new buffer is activated, or this handle would name the new buffer and the
  // destructor could not bring the old one back.
  previous_ = OpenActiveBuffer();
  buffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      CONSOLE_TEXTMODE_BUFFER, nullptr);
  EXPECT_NE(buffer_, INVALID_HANDLE_VALUE) << "CreateConsoleScreenBuffer " << GetLastError();
  // A one-cell window first, so that neither size limits the other.
  const SMALL_RECT oneCell{0, 0, 0, 0};
  SetConsoleWindowInfo(buffer_, TRUE, &oneCell);
  EXPECT_TRUE(SetConsoleScreenBufferSize(buffer_, COORD{Short(width), Short(height)}))
      << "SetConsoleScreenBufferSize " << width << " x " << height << ": " << GetLastError();
  // Has to follow the resize: the console refuses a window that reaches past the buffer's edges.
  ShowRowsFrom(windowTop);
  EXPECT_TRUE(SetConsoleActiveScreenBuffer(buffer_)) << "SetConsoleActiveScreenBuffer " << GetLastError();
  SetConsoleTextAttribute(buffer_, attribute);
  // A fill runs on from the end of one row into the next, so a single run from (0, 0) covers the
  // buffer: 80 x 25 gives 2000 cells.
  const DWORD cells = static_cast<DWORD>(width) * static_cast<DWORD>(height);
  DWORD done = 0;
  EXPECT_TRUE(FillConsoleOutputCharacterA(buffer_, ' ', cells, COORD{0, 0}, &done)) << GetLastError();
  EXPECT_TRUE(FillConsoleOutputAttribute(buffer_, attribute, cells, COORD{0, 0}, &done)) << GetLastError();
  PlaceCursorAt(0, 0);
  const CONSOLE_SCREEN_BUFFER_INFO info = InfoOf(buffer_);
  EXPECT_EQ(info.dwSize.X, width);
  EXPECT_EQ(info.dwSize.Y, height);
  EXPECT_EQ(info.srWindow.Top, windowTop);
}

TestScreenBuffer::~TestScreenBuffer() {
  if (previous_ != INVALID_HANDLE_VALUE) {
    SetConsoleActiveScreenBuffer(previous_);
    CloseHandle(previous_);
  }
  if (buffer_ != INVALID_HANDLE_VALUE) CloseHandle(buffer_);
}

void TestScreenBuffer::Put(int column, int row, TextAttribute attribute, const std::string& bytes) {
  std::vector<CHAR_INFO> cells(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    cells[i].Char.AsciiChar = bytes[i];
    cells[i].Attributes = attribute;
  }
  const int count = static_cast<int>(bytes.size());
  // Both corners are inclusive: 3 bytes at column 5 cover columns 5 to 7. Cells past the right
  // edge are clipped, not wrapped.
  SMALL_RECT region{Short(column), Short(row), Short(column + count - 1), Short(row)};
  EXPECT_TRUE(WriteConsoleOutputA(buffer_, cells.data(), COORD{Short(count), 1}, COORD{0, 0}, &region))
      << "WriteConsoleOutputA " << GetLastError();
}

void TestScreenBuffer::PlaceCursorAt(int column, int row) {
  EXPECT_TRUE(SetConsoleCursorPosition(buffer_, COORD{Short(column), Short(row)}));
}

void TestScreenBuffer::ShowRowsFrom(int top) {
  // TRUE makes these buffer coordinates, not offsets from the present window. The corners are
  // inclusive, so 25 rows from 270 end at row 294.
  const SMALL_RECT window{0, Short(top), Short(width_ - 1), Short(top + windowRows_ - 1)};
  EXPECT_TRUE(SetConsoleWindowInfo(buffer_, TRUE, &window)) << "SetConsoleWindowInfo " << GetLastError();
}

std::vector<Cell> TestScreenBuffer::Row(int row) const {
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width_));
  SMALL_RECT region{0, Short(row), Short(width_ - 1), Short(row)};
  EXPECT_TRUE(ReadConsoleOutputA(buffer_, cells.data(), COORD{Short(width_), 1}, COORD{0, 0}, &region))
      << "ReadConsoleOutputA row " << row << ": " << GetLastError();
  std::vector<Cell> out;
  for (const CHAR_INFO& cell : cells) {
    // AsciiChar is a signed char here by default, so byte 0xC4 reads as -60; the cast brings it
    // back to 196.
    out.push_back(Cell{static_cast<std::uint8_t>(cell.Char.AsciiChar), static_cast<TextAttribute>(cell.Attributes)});
  }
  return out;
}

std::vector<GlyphCell> TestScreenBuffer::Glyphs(int row) const {
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width_));
  SMALL_RECT region{0, Short(row), Short(width_ - 1), Short(row)};
  EXPECT_TRUE(ReadConsoleOutputW(buffer_, cells.data(), COORD{Short(width_), 1}, COORD{0, 0}, &region))
      << "ReadConsoleOutputW row " << row << ": " << GetLastError();
  std::vector<GlyphCell> out;
  for (const CHAR_INFO& cell : cells) {
    out.push_back(GlyphCell{static_cast<char16_t>(cell.Char.UnicodeChar), static_cast<TextAttribute>(cell.Attributes)});
  }
  return out;
}

int TestScreenBuffer::cursorColumn() const { return InfoOf(buffer_).dwCursorPosition.X; }
int TestScreenBuffer::cursorRow() const { return InfoOf(buffer_).dwCursorPosition.Y; }
int TestScreenBuffer::windowTop() const { return InfoOf(buffer_).srWindow.Top; }
