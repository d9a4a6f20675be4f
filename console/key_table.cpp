#include "console/key_table.h"

#include "console/console_device.h"

namespace {

// Second codes by modifier, in the order the lookup tries them.
struct KeyRow {
  std::uint16_t virtualKey;
  std::uint8_t alt;
  std::uint8_t ctrl;
  std::uint8_t shift;
  std::uint8_t none;
};

// 0 in a column: that combination is skipped.
constexpr KeyRow kExtendedKeys[] = {
    {0x70, 104, 94, 84, 59},     // F1
    {0x71, 105, 95, 85, 60},     // F2
    {0x72, 106, 96, 86, 61},     // F3
    {0x73, 107, 97, 87, 62},     // F4
    {0x74, 108, 98, 88, 63},     // F5
    {0x75, 109, 99, 89, 64},     // F6
    {0x76, 110, 100, 90, 65},    // F7
    {0x77, 111, 101, 91, 66},    // F8
    {0x78, 112, 102, 92, 67},    // F9
    {0x79, 113, 103, 93, 68},    // F10
    {0x7A, 139, 137, 135, 133},  // F11
    {0x7B, 140, 138, 136, 134},  // F12
    {0x24, 151, 119, 71, 71},    // Home
    {0x26, 152, 141, 72, 72},    // Up
    {0x21, 153, 132, 73, 73},    // Page Up
    {0x25, 155, 115, 75, 75},    // Left
    {0x0C, 0, 143, 76, 76},      // keypad 5
    {0x27, 157, 116, 77, 77},    // Right
    {0x23, 159, 117, 79, 79},    // End
    {0x28, 154, 145, 80, 80},    // Down
    {0x22, 161, 118, 81, 81},    // Page Down
    {0x2D, 162, 146, 82, 82},    // Insert
    {0x2E, 163, 147, 83, 83},    // Delete
};

// Alt with a letter: the letter's scan code.
constexpr std::uint8_t kAltLetters[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};

KeyCode Pending(std::uint8_t code) {
  return code == 0 ? KeyCode{KeyCode::kSkip, 0} : KeyCode{KeyCode::kPending, code};
}

KeyCode LookUpExtended(const KeyRow& row, std::uint8_t modifiers) {
  if (modifiers & kAltHeld) return Pending(row.alt);
  if (modifiers & kCtrlHeld) return Pending(row.ctrl);
  if (modifiers & kShiftHeld) return Pending(row.shift);
  return Pending(row.none);
}

KeyCode LookUpMainBlock(std::uint16_t virtualKey, std::uint8_t modifiers) {
  const bool letter = virtualKey >= 'A' && virtualKey <= 'Z';
  const bool digit = virtualKey >= '0' && virtualKey <= '9';
  if (modifiers & kAltHeld) {
    if (letter) return Pending(kAltLetters[virtualKey - 'A']);
    // Alt-1 .. Alt-9 give 120 .. 128, Alt-0 gives 129.
    if (digit) return Pending(virtualKey == '0' ? 129 : 119 + (virtualKey - '0'));
    return {KeyCode::kSkip, 0};
  }
  if (modifiers & kCtrlHeld) {
    if (virtualKey == '2') return Pending(3);                // Ctrl-@
    if (virtualKey == '6') return {KeyCode::kSingle, 30};    // Ctrl-^
    if (virtualKey == 0xBD) return {KeyCode::kSingle, 31};   // Ctrl-_
  }
  return {KeyCode::kSkip, 0};
}

}  // namespace

KeyCode LookUpKey(std::uint16_t virtualKey, std::uint8_t modifiers) {
  for (const KeyRow& row : kExtendedKeys) {
    if (row.virtualKey == virtualKey) return LookUpExtended(row, modifiers);
  }
  // Everything else, the modifier and lock keys among them, is skipped
  // unless the main block gives it a code.
  return LookUpMainBlock(virtualKey, modifiers);
}
