/*
 * Each drawing override checks its arguments first and only then hands the call to MemoryScreen,
 * so a bad call aborts before it changes the screen. The two reads can instead be made to fail.
 */
#include "tests/fuzz/checked_screen.h"

#include <algorithm>

#include "tests/fuzz/fuzz_support.h"

// The base keeps the full size while the checks use the clamped one: a 300 x 20 screen has a 255 x
// 20 window, so a write at column 255 stops the run.
CheckedScreen::CheckedScreen(int width, int height, TextAttribute attribute, bool readable)
    : MemoryScreen(width, height, attribute),
      windowWidth_(std::min(width, 255)),
      windowHeight_(std::min(height, 255)),
      readable_(readable) {}

bool CheckedScreen::ReadScreenState(ScreenState& state) {
  return readable_ && MemoryScreen::ReadScreenState(state);
}

// On a forced failure column and row are left as the caller set them.
bool CheckedScreen::ReadCursor(int& column, int& row) {
  if (!readable_ || failCursorReads_) return false;
  return MemoryScreen::ReadCursor(column, row);
}

void CheckedScreen::WriteCells(int column, int row, const Cell* cells, int count) {
  FUZZ_CHECK(count >= 1 && count <= 80, "a run of %d cells", count);
  FUZZ_CHECK(row >= 0 && row < windowHeight_, "cells written on row %d of %d", row, windowHeight_);
  // With count at least 1, this also bounds column: at width 255, column 250 takes 5 cells but not
  // 6.
  FUZZ_CHECK(column >= 0 && column + count <= windowWidth_, "cells written in columns %d to %d of %d", column,
             column + count - 1, windowWidth_);
  MemoryScreen::WriteCells(column, row, cells, count);
}

void CheckedScreen::ScrollUp(int left, int top, int right, int bottom, Cell fill) {
  // Right and bottom are inclusive, so an 80 x 25 window accepts only (0, 0)-(79, 24).
  FUZZ_CHECK(left == 0 && top == 0 && right == windowWidth_ - 1 && bottom == windowHeight_ - 1,
             "scrolled (%d, %d)-(%d, %d) in a window of %d x %d", left, top, right, bottom, windowWidth_,
             windowHeight_);
  MemoryScreen::ScrollUp(left, top, right, bottom, fill);
}

void CheckedScreen::SetCursor(int column, int row) {
  // A window with no columns or no rows accepts no position at all.
  FUZZ_CHECK(column >= 0 && column < windowWidth_ && row >= 0 && row < windowHeight_,
             "cursor placed at (%d, %d) in a window of %d x %d", column, row, windowWidth_, windowHeight_);
  MemoryScreen::SetCursor(column, row);
}
