#pragma once

#include <cstdint>

#include "console/console_device.h"

// The console on Windows: the Win32 console's own input and output devices
// ("CONIN$", "CONOUT$"), whatever standard input and output are. Every call
// of the seam is the one Win32 call it is named after.
//
// Screen: the whole screen buffer when it is at most 255 by 255. A larger
// buffer (a console keeping thousands of rows of history) is seen as a band
// of at most 255 rows and 255 columns from the left that holds the cursor:
// from the visible window's top row when the cursor lies in the 255 rows
// from there, otherwise from the cursor's row; fewer rows where the buffer
// ends sooner. The layer's rows are mapped onto the buffer's by the band's
// first row. Scrolling the whole band takes the buffer's rows above it
// along, so the history stays in one piece.
//
// Cells are written as the Unicode characters of their code page 437
// glyphs (WriteConsoleOutputW), so they show the same on every code page;
// the console's own code page is never changed.
class WindowsConsoleDevice : public ConsoleDevice {
 public:
  WindowsConsoleDevice() = default;
  ~WindowsConsoleDevice() override;
  WindowsConsoleDevice(const WindowsConsoleDevice&) = delete;
  WindowsConsoleDevice& operator=(const WindowsConsoleDevice&) = delete;

  // Opens both devices; false (nothing left open) when either cannot be.
  bool Open();

  bool ReadScreenState(ScreenState& state) override;
  bool ReadCursor(int& column, int& row) override;
  void WriteCells(int column, int row, const Cell* cells, int count) override;
  void ScrollUp(int left, int top, int right, int bottom, Cell fill) override;
  void SetCursor(int column, int row) override;
  bool EnterRawInput() override;
  bool LeaveRawInput() override;
  // An event that ReadConsoleInputA reports with no record is no event:
  // the wait goes on.
  bool TakeInputEvent(InputEvent& event) override;
  void Tone(int frequency, int milliseconds) override;
  void Close() override;

 private:
  void* input_ = nullptr;  // HANDLEs; null when closed
  void* output_ = nullptr;
  int bandTop_ = 0;  // the buffer row of the screen's row 0
};

// Puts back the console's input and output modes as the device found them
// (the input mode as it was before a key wait took it raw), from any
// thread: a console control handler calls it while the run's own thread
// may be waiting for a key. Nothing while no console device is open.
void GiveBackConsoleModes();
