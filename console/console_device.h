#pragma once

#include <algorithm>
#include <cstdint>

#include "console/text_attribute.h"

// The seam between the console layer and a real screen. Each call mirrors
// one Windows console call, so a Windows device fits behind it unchanged;
// the terminal device and the in-memory test screen stand in for it on
// Linux. Positions are 0-based screen coordinates.

// The widest and tallest screen the layer's geometry holds: its sizes and
// edges are 8 bits wide. A device reports at most this many columns and
// rows, and no row it is given is wider.
constexpr int kLargestScreenSide = 255;

// A screen's side as the layer's geometry holds it: 0 to kLargestScreenSide.
constexpr int CappedSide(int side) { return std::clamp(side, 0, kLargestScreenSide); }

struct Cell {
  std::uint8_t byte;  // shown as its code page 437 glyph
  TextAttribute attribute;
};

// GetConsoleScreenBufferInfo and GetLargestConsoleWindowSize.
struct ScreenState {
  int width;
  int height;
  int cursorColumn;
  int cursorRow;
  TextAttribute attribute;
  int largestHeight;
};

enum KeyModifier : std::uint8_t {
  kShiftHeld = 1,
  kCtrlHeld = 2,
  kAltHeld = 4,
};

// The Windows virtual-key codes that the devices and the key table share.
enum VirtualKey : std::uint16_t {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkClear = 0x0C,  // keypad 5 without Num Lock
  kVkReturn = 0x0D,
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkPrior = 0x21,  // Page Up
  kVkNext = 0x22,   // Page Down
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkNumpad0 = 0x60,  // to 0x69 for keypad 9
  kVkMultiply = 0x6A,
  kVkAdd = 0x6B,
  kVkSeparator = 0x6C,
  kVkSubtract = 0x6D,
  kVkDecimal = 0x6E,
  kVkDivide = 0x6F,
  kVkF1 = 0x70,  // to 0x7B for F12
  kVkF11 = 0x7A,
  kVkF12 = 0x7B,
  kVkOem1 = 0xBA,       // ; :
  kVkOemPlus = 0xBB,    // = +
  kVkOemComma = 0xBC,   // , <
  kVkOemMinus = 0xBD,   // - _
  kVkOemPeriod = 0xBE,  // . >
  kVkOem2 = 0xBF,       // / ?
  kVkOem3 = 0xC0,       // ` ~
  kVkOem4 = 0xDB,       // [ {
  kVkOem5 = 0xDC,       // \ |
  kVkOem6 = 0xDD,       // ] }
  kVkOem7 = 0xDE,       // ' "
};

// One event of ReadConsoleInputA. virtualKey uses the Windows virtual-key
// codes (VK_F1 = 0x70, VK_UP = 0x26, ...); character is 0 when the key
// carries none.
struct InputEvent {
  bool isKey;
  bool keyDown;
  std::uint16_t virtualKey;
  std::uint8_t character;
  std::uint8_t modifiers;  // KeyModifier bits
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // False when there is no screen to read (no console).
  virtual bool ReadScreenState(ScreenState& state) = 0;
  // False when the position cannot be read.
  virtual bool ReadCursor(int& column, int& row) = 0;
  // WriteConsoleOutputW, each byte as its code page 437 glyph: count cells
  // into one row, cursor not moved.
  virtual void WriteCells(int column, int row, const Cell* cells, int count) = 0;
  // ScrollConsoleScreenBufferW: the rectangle moves up one row, clipped to
  // itself; its bottom row is filled with the fill cell.
  virtual void ScrollUp(int left, int top, int right, int bottom, Cell fill) = 0;
  // SetConsoleCursorPosition.
  virtual void SetCursor(int column, int row) = 0;
  // GetConsoleMode + SetConsoleMode(0): save the input mode, go raw.
  virtual bool EnterRawInput() = 0;
  // SetConsoleMode(saved): put the saved input mode back.
  virtual bool LeaveRawInput() = 0;
  // ReadConsoleInputA: wait for and remove one event.
  virtual bool TakeInputEvent(InputEvent& event) = 0;
  // Beep.
  virtual void Tone(int frequency, int milliseconds) = 0;
  // CloseHandle on both connections.
  virtual void Close() = 0;
};
