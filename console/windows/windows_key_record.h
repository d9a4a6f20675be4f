#pragma once

#include <cstdint>

#include "console/console_device.h"

// The fields of one Win32 input record, as ReadConsoleInputA gives them,
// turned into the seam's event. Plain integers, so the translation is the
// same wherever it is built.

// dwControlKeyState bits.
enum ControlKeyState : std::uint32_t {
  kRightAltPressed = 0x0001,
  kLeftAltPressed = 0x0002,
  kRightCtrlPressed = 0x0004,
  kLeftCtrlPressed = 0x0008,
  kShiftPressed = 0x0010,
};

// EventType of a key record.
constexpr std::uint16_t kKeyEventType = 0x0001;

struct KeyRecordFields {
  std::uint16_t eventType;
  bool keyDown;               // bKeyDown
  std::uint16_t virtualKey;   // wVirtualKeyCode
  char asciiChar;             // uChar.AsciiChar, a signed char under MinGW
  std::uint32_t controlKeys;  // dwControlKeyState
};

// Either Alt, either Ctrl and Shift become the modifiers; the character is
// the byte unsigned, so 128-255 stay 128-255. The repeat count plays no
// part: a key-down counts once.
//
// A character the console's input code page has no byte for comes through
// ReadConsoleInputA as its default character "?" (WideCharToMultiByte's),
// and some consoles give 0 instead. So a key-down of a key that types
// characters (a letter, a digit, the space bar, punctuation, or a Unicode
// character sent as VK_PACKET) that carries 0 without Ctrl or Alt held is
// such a character: kCharacterWithoutByte, a key like any other, where the
// key table would pass over it.
InputEvent InputEventOf(const KeyRecordFields& record);
