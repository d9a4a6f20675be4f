#include "console/key_table.h"

#include "console/console_device.h"

namespace {

// Second codes by modifier, in the order the lookup tries them.
struct KeyRow {
  int virtualKey;
  std::uint8_t alt;
  std::uint8_t ctrl;
  std::uint8_t shift;
  std::uint8_t none;
};

// 0 in a column: that combination is skipped.
constexpr KeyRow kExtendedKeys[] = {
    {kVkF1, 104, 94, 84, 59},
    {kVkF1 + 1, 105, 95, 85, 60},
    {kVkF1 + 2, 106, 96, 86, 61},
    {kVkF1 + 3, 107, 97, 87, 62},
    {kVkF1 + 4, 108, 98, 88, 63},
    {kVkF1 + 5, 109, 99, 89, 64},
    {kVkF1 + 6, 110, 100, 90, 65},
    {kVkF1 + 7, 111, 101, 91, 66},
    {kVkF1 + 8, 112, 102, 92, 67},
    {kVkF1 + 9, 113, 103, 93, 68},
    {kVkF11, 139, 137, 135, 133},
    {kVkF12, 140, 138, 136, 134},
    {kVkHome, 151, 119, 71, 71},
    {kVkUp, 152, 141, 72, 72},
    {kVkPrior, 153, 132, 73, 73},
    {kVkLeft, 155, 115, 75, 75},
    {kVkClear, 0, 143, 76, 76},
    {kVkRight, 157, 116, 77, 77},
    {kVkEnd, 159, 117, 79, 79},
    {kVkDown, 154, 145, 80, 80},
    {kVkNext, 161, 118, 81, 81},
    {kVkInsert, 162, 146, 82, 82},
    {kVkDelete, 163, 147, 83, 83},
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
    if (virtualKey == kVkOemMinus) return {KeyCode::kSingle, 31};  // Ctrl-_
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
