#pragma once

#include "tests/support/memory_screen.h"

// The in-memory screen behind a seam that checks every call the layer makes
// against the layer's window (the screen, at most 255 x 255 cells): cells
// written inside it, the scroll rectangle equal to it, the cursor placed
// inside it. A call outside stops the run.
class CheckedScreen final : public MemoryScreen {
 public:
  // A screen that is not readable is the layer's no-console case.
  CheckedScreen(int width, int height, TextAttribute attribute, bool readable);

  bool ReadScreenState(ScreenState& state) override;
  bool ReadCursor(int& column, int& row) override;
  void WriteCells(int column, int row, const Cell* cells, int count) override;
  void ScrollUp(int left, int top, int right, int bottom, Cell fill) override;
  void SetCursor(int column, int row) override;

  // The cursor cannot be read while set: the layer takes column 0, row 0.
  void FailCursorReads(bool fail) { failCursorReads_ = fail; }
  int windowWidth() const { return windowWidth_; }
  int windowHeight() const { return windowHeight_; }

 private:
  int windowWidth_;
  int windowHeight_;
  bool readable_;
  bool failCursorReads_ = false;
};
