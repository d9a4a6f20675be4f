#pragma once

#include <cstddef>

#include "console/console_device.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_painter.h"

// The console on a Linux terminal, the process's controlling terminal:
// the descriptor, its mode, the waits for input and the writes. What is
// sent for cells, scrolls and cursor moves is the painter's
// (terminal_painter.h); the mode kept for the user and its hand-back from
// a signal handler are terminal_mode_posix.h's; which signals do what is
// the process's signal policy.
//
// Screen: the terminal's size (80 by 25 when the terminal does not tell),
// at most kLargestScreenSide each way. The start-up attribute is 7 and is
// shown in the terminal's own default colours; every other attribute as
// explicit foreground and background of the 16 standard colours.
//
// Cursor: asked of the terminal once at start-up (a cursor-position report
// within half a second; without an answer, column 0 of the bottom row, where
// writing and scrolling cover nothing already shown) and tracked here
// afterwards. A run in the background, or one with keys already typed
// ahead, is not asked and takes the same fallback.
//
// The painter forgets what the terminal shows (and sends the next cells
// whole) wherever the device cannot know it: at the start, after a key
// read (the user typed; the terminal itself may have shown it), after the
// process was stopped and continued (the shell drew meanwhile), and after a
// failed write.
//
// The layer ends every piece of a write with SetCursor: the piece's cells,
// scrolls and tones go out then, in one write that ends with the colours'
// reset, so that between two of the layer's operations the terminal shows
// its own colours; the input mode is the user's but from EnterRawInput to
// LeaveRawInput, which a process in the background enters only once it is
// in the foreground. A key read takes the bytes of one key and leaves the
// rest in the terminal; its wait sleeps until a byte comes, however long, a
// stop and its continue included.
class TerminalDevice : public ConsoleDevice {
 public:
  TerminalDevice() = default;
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  // Takes over fd, a terminal open for reading and writing: reads its size
  // and asks where its cursor stands. Key bytes that arrive before the
  // answer are kept for the key reads.
  void Attach(int fd);

  bool ReadScreenState(ScreenState& state) override;
  bool ReadCursor(int& column, int& row) override;
  void WriteCells(int column, int row, const Cell* cells, int count) override;
  // The rows top to bottom move up across the terminal's whole width (a
  // terminal scrolls whole rows); the freed row's cells from left to right
  // are filled.
  void ScrollUp(int left, int top, int right, int bottom, Cell fill) override;
  void SetCursor(int column, int row) override;
  bool EnterRawInput() override;
  bool LeaveRawInput() override;
  bool TakeInputEvent(InputEvent& event) override;
  void Tone(int frequency, int milliseconds) override;
  void Close() override;

  // How long a terminal may take to answer the cursor query, and how long
  // the rest of an escape sequence may take after its first byte.
  static constexpr int kCursorQueryMilliseconds = 500;
  static constexpr int kSequenceMilliseconds = 50;

 private:
  enum class ReadResult { kBytes, kTimeout, kEnd };

  // The terminal's cursor (0-based), or the fallback as it stands.
  void QueryCursor(int& column, int& row);
  ReadResult ReadInput(int milliseconds);
  // Sends what the painter holds when another call might not fit.
  void MakeRoom();
  // Sends what the painter holds, the terminal's own colours back at its
  // end.
  void SendSettled();
  void SendPainted();
  // False when the terminal did not take it all.
  bool Send(const char* bytes, std::size_t count);
  // Forgets what the terminal shows if the process was continued since
  // last asked.
  void NoticeContinue();

  int fd_ = -1;
  int cursorColumn_ = 0;  // the console's cursor
  int cursorRow_ = 0;
  TerminalInput input_;
  TerminalPainter painter_;
};
