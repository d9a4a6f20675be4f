#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/console_device.h"

// An in-memory screen of cells behind the console seam, for the tests.
// Starts blank (spaces in the start attribute) with the cursor at (0, 0).
class MemoryScreen : public ConsoleDevice {
 public:
  MemoryScreen(int width, int height, TextAttribute attribute = 7);

  // A screen whose state cannot be read: the layer's no-console case.
  static MemoryScreen Unreadable();

  bool ReadScreenState(ScreenState& state) override;
  bool ReadCursor(int& column, int& row) override;
  void WriteCells(int column, int row, const Cell* cells, int count) override;
  void ScrollUp(int left, int top, int right, int bottom, Cell fill) override;
  void SetCursor(int column, int row) override;
  bool EnterRawInput() override;
  bool LeaveRawInput() override;
  bool TakeInputEvent(InputEvent& event) override;
  void Tone(int frequency, int milliseconds) override;
  void Close() override;

  int width() const { return width_; }
  int height() const { return height_; }
  Cell At(int column, int row) const;
  // The row's bytes, trailing blanks kept.
  std::string RowBytes(int row) const;
  // Puts text on the screen directly (no layer), for a screen that already
  // holds something; the cursor is not moved.
  void Fill(int column, int row, const std::string& bytes, TextAttribute attribute);
  void PlaceCursorAt(int column, int row);
  // The cursor the screen reports, anywhere, off the screen too, as a
  // device with a stray position reports it.
  void ReportCursorAt(int column, int row);
  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }

  // Queued input; TakeInputEvent fails when the queue is empty.
  void QueueEvent(const InputEvent& event);
  void QueueCharacter(std::uint8_t character);
  void QueueKey(std::uint16_t virtualKey, std::uint8_t modifiers = 0);

  // What the layer did, for the tests.
  int writeCalls() const { return writeCalls_; }
  int scrollCalls() const { return scrollCalls_; }
  int cursorMoves() const { return cursorMoves_; }
  int cursorReads() const { return cursorReads_; }
  int tones() const { return tones_; }
  bool raw() const { return raw_; }
  bool closed() const { return closed_; }
  void FailRawInput(bool fail) { failRawInput_ = fail; }

 private:
  int width_;
  int height_;
  TextAttribute startAttribute_;
  bool readable_ = true;
  std::vector<Cell> cells_;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  std::deque<InputEvent> events_;
  int writeCalls_ = 0;
  int scrollCalls_ = 0;
  int cursorMoves_ = 0;
  int cursorReads_ = 0;
  int tones_ = 0;
  bool raw_ = false;
  bool closed_ = false;
  bool failRawInput_ = false;
};
