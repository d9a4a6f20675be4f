/*
 * Maps bytes, modifier parameters, final letters and key numbers to virtual-key codes and
 * modifiers with fixed tables and arithmetic. The functions share no state and do not call each
 * other; a key code of 0 means that no key is named. Letters and digits have their uppercase ASCII
 * code as virtual key, which is why characters such as 'A' and '2' serve as key codes here.
 */
#include "console/terminal/terminal_key_names.h"

namespace {

// Punctuation on a US keyboard: the character, its key, Shift or not.
struct PunctuationKey {
  char character;
  std::uint16_t virtualKey;
  std::uint8_t modifiers;
};

constexpr PunctuationKey kPunctuation[] = {
    {'`', kVkOem3, 0},        {'~', kVkOem3, kShiftHeld},      {'-', kVkOemMinus, 0},
    {'_', kVkOemMinus, kShiftHeld}, {'=', kVkOemPlus, 0},      {'+', kVkOemPlus, kShiftHeld},
    {'[', kVkOem4, 0},        {'{', kVkOem4, kShiftHeld},      {']', kVkOem6, 0},
    {'}', kVkOem6, kShiftHeld}, {'\\', kVkOem5, 0},            {'|', kVkOem5, kShiftHeld},
    {';', kVkOem1, 0},        {':', kVkOem1, kShiftHeld},      {'\'', kVkOem7, 0},
    {'"', kVkOem7, kShiftHeld}, {',', kVkOemComma, 0},         {'<', kVkOemComma, kShiftHeld},
    {'.', kVkOemPeriod, 0},   {'>', kVkOemPeriod, kShiftHeld}, {'/', kVkOem2, 0},
    {'?', kVkOem2, kShiftHeld}, {'!', '1', kShiftHeld},        {'@', '2', kShiftHeld},
    {'#', '3', kShiftHeld},   {'$', '4', kShiftHeld},          {'%', '5', kShiftHeld},
    {'^', '6', kShiftHeld},   {'&', '7', kShiftHeld},          {'*', '8', kShiftHeld},
    {'(', '9', kShiftHeld},   {')', '0', kShiftHeld},
};

}  // namespace

MainKey MainKeyOf(std::uint8_t b) {
  if (b >= 'a' && b <= 'z') return {static_cast<std::uint16_t>(b - 'a' + 'A'), 0};
  if (b >= 'A' && b <= 'Z') return {b, kShiftHeld};
  if (b >= '0' && b <= '9') return {b, 0};
  // Comes before the range of 1 to 26, which would otherwise make Backspace (8), Tab (9) and Enter
  // (13) into Ctrl-H, Ctrl-I and Ctrl-M.
  switch (b) {
    case 0: return {'2', kCtrlHeld};
    case 8:
    case 127: return {kVkBack, 0};
    case 9: return {kVkTab, 0};
    case 13: return {kVkReturn, 0};
    case 27: return {kVkEscape, 0};
    case 28: return {kVkOem5, kCtrlHeld};
    case 29: return {kVkOem6, kCtrlHeld};
    case 30: return {'6', kCtrlHeld};
    case 31: return {kVkOemMinus, kCtrlHeld};
    case ' ': return {kVkSpace, 0};
    default: break;
  }
  if (b >= 1 && b <= 26) return {static_cast<std::uint16_t>('A' + b - 1), kCtrlHeld};
  // Every ASCII byte not handled above is in the table, so {0, 0} is left for 128 and up.
  for (const PunctuationKey& key : kPunctuation) {
    if (static_cast<std::uint8_t>(key.character) == b) return {key.virtualKey, key.modifiers};
  }
  return {0, 0};
}

std::uint8_t ModifiersOf(std::uint32_t parameter) {
  // Keeps 0, an absent parameter, from wrapping round in the subtraction below, which would set
  // all three modifiers.
  if (parameter < 2) return 0;
  // 6 gives 5, Shift and Ctrl; higher bits are ignored, so 9 gives 8 and no modifier.
  const std::uint32_t bits = parameter - 1;
  std::uint8_t modifiers = 0;
  if (bits & 1) modifiers |= kShiftHeld;
  if (bits & 2) modifiers |= kAltHeld;
  if (bits & 4) modifiers |= kCtrlHeld;
  return modifiers;
}

std::uint16_t LetterKey(std::uint8_t final) {
  switch (final) {
    case 'A': return kVkUp;
    case 'B': return kVkDown;
    case 'C': return kVkRight;
    case 'D': return kVkLeft;
    case 'H': return kVkHome;
    case 'F': return kVkEnd;
    case 'E': return kVkClear;
    case 'P': return kVkF1;
    case 'Q': return kVkF1 + 1;
    case 'R': return kVkF1 + 2;
    case 'S': return kVkF1 + 3;
    default: return 0;
  }
}

std::uint16_t NumberedKey(std::uint32_t number) {
  switch (number) {
    case 1: return kVkHome;
    case 2: return kVkInsert;
    case 3: return kVkDelete;
    case 4: return kVkEnd;
    case 5: return kVkPrior;
    case 6: return kVkNext;
    case 7: return kVkHome;
    case 8: return kVkEnd;
    case 11: case 12: case 13: case 14: case 15: return static_cast<std::uint16_t>(kVkF1 + number - 11);
    // The numbers skip 16 and 22, so each run has its own base: 15 is F5, 17 is F6 (kVkF1 + 5), 21
    // is F10 and 23 is F11.
    case 17: case 18: case 19: case 20: case 21: return static_cast<std::uint16_t>(kVkF1 + 5 + number - 17);
    case 23: case 24: return static_cast<std::uint16_t>(kVkF1 + 10 + number - 23);
    default: return 0;
  }
}
