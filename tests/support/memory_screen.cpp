/*
 * Stands in for a console with a row-major vector of cells, a cursor, an event queue and counters.
 * The device calls act on this state, and writes, scrolls, cursor moves and cursor reads are
 * counted even when clipped or refused. The test's own helpers prepare the screen and queue events
 * without changing those counters, so the counts reflect only the device calls.
 */
#include "tests/support/memory_screen.h"

#include <algorithm>

MemoryScreen::MemoryScreen(int width, int height, TextAttribute attribute)
    : width_(width),
      height_(height),
      startAttribute_(attribute),
      cells_(static_cast<std::size_t>(width * height), Cell{' ', attribute}) {}

// With no cells, the range checks drop every write and cursor move; the flag makes the state,
// cursor and raw input calls fail.
MemoryScreen MemoryScreen::Unreadable() {
  MemoryScreen screen(0, 0);
  screen.readable_ = false;
  return screen;
}

bool MemoryScreen::ReadScreenState(ScreenState& state) {
  if (!readable_) return false;
  state = ScreenState{width_, height_, cursorColumn_, cursorRow_, startAttribute_, height_};
  return true;
}

bool MemoryScreen::ReadCursor(int& column, int& row) {
  ++cursorReads_;
  if (!readable_) return false;
  column = cursorColumn_;
  row = cursorRow_;
  return true;
}

// Cells outside the screen are dropped, as the console clips the write
// region to its buffer.
void MemoryScreen::WriteCells(int column, int row, const Cell* cells, int count) {
  ++writeCalls_;
  if (row < 0 || row >= height_) return;
  for (int i = 0; i < count; ++i) {
    const int x = column + i;
    if (x >= 0 && x < width_) cells_[static_cast<std::size_t>(row * width_ + x)] = cells[i];
  }
}

// The rectangle is clipped to the screen first, as the console clips the
// scroll and clip rectangles to its buffer.
void MemoryScreen::ScrollUp(int left, int top, int right, int bottom, Cell fill) {
  ++scrollCalls_;
  left = std::max(left, 0);
  top = std::max(top, 0);
  // Both corners are inclusive, hence the - 1. A rectangle wholly outside ends up with left >
  // right or top > bottom, and the loops do nothing.
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      Cell& cell = cells_[static_cast<std::size_t>(y * width_ + x)];
      // Going from top to bottom, each row is copied before it is overwritten. For rows 2 to 4,
      // row 2 takes 3, row 3 takes 4, and row 4 gets the fill; the other way round, the fill would
      // spread to all three. A rectangle of one row is just filled.
      cell = y < bottom ? cells_[static_cast<std::size_t>((y + 1) * width_ + x)] : fill;
    }
  }
}

// A position outside the screen is refused and changes nothing, as the
// console's cursor placement fails there.
void MemoryScreen::SetCursor(int column, int row) {
  ++cursorMoves_;
  if (column < 0 || column >= width_ || row < 0 || row >= height_) return;
  cursorColumn_ = column;
  cursorRow_ = row;
}

bool MemoryScreen::EnterRawInput() {
  if (failRawInput_ || !readable_) return false;
  raw_ = true;
  return true;
}

bool MemoryScreen::LeaveRawInput() {
  // Succeeds even when raw input was never entered.
  raw_ = false;
  return true;
}

bool MemoryScreen::TakeInputEvent(InputEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

void MemoryScreen::Tone(int, int) { ++tones_; }

void MemoryScreen::Close() { closed_ = true; }

Cell MemoryScreen::At(int column, int row) const {
  // There is no range check, so the caller must stay on the screen. On 80 columns, column 3 of row
  // 2 is index 163.
  return cells_[static_cast<std::size_t>(row * width_ + column)];
}

std::string MemoryScreen::RowBytes(int row) const {
  std::string bytes;
  for (int x = 0; x < width_; ++x) bytes.push_back(static_cast<char>(At(x, row).byte));
  return bytes;
}

void MemoryScreen::Fill(int column, int row, const std::string& bytes, TextAttribute attribute) {
  // WriteCells does the clipping here as well, but it counts each call, so the count is saved and
  // put back.
  const int calls = writeCalls_;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const Cell cell{static_cast<std::uint8_t>(bytes[i]), attribute};
    WriteCells(column + static_cast<int>(i), row, &cell, 1);
  }
  writeCalls_ = calls;
}

void MemoryScreen::PlaceCursorAt(int column, int row) {
  if (column < 0 || column >= width_ || row < 0 || row >= height_) return;
  cursorColumn_ = column;
  cursorRow_ = row;
}

void MemoryScreen::ReportCursorAt(int column, int row) {
  cursorColumn_ = column;
  cursorRow_ = row;
}

void MemoryScreen::QueueEvent(const InputEvent& event) { events_.push_back(event); }

void MemoryScreen::QueueCharacter(std::uint8_t character) {
  // A character event carries virtual key 0, and QueueKey's events carry character 0.
  events_.push_back(InputEvent{true, true, 0, character, 0});
}

void MemoryScreen::QueueKey(std::uint16_t virtualKey, std::uint8_t modifiers) {
  events_.push_back(InputEvent{true, true, virtualKey, 0, modifiers});
}
