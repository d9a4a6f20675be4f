#include "console/windows/windows_key_record.h"

#include "console/cp437.h"

namespace {

constexpr std::uint16_t kVkOem8 = 0xDF;    // the key after kVkOem7 on some layouts
constexpr std::uint16_t kVkOem102 = 0xE2;  // < > beside the left Shift
constexpr std::uint16_t kVkPacket = 0xE7;

// The keys that type characters: these are never in the key table without
// Ctrl or Alt.
bool TypesCharacters(std::uint16_t virtualKey) {
  return (virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z') ||
         virtualKey == kVkSpace || (virtualKey >= kVkOem1 && virtualKey <= kVkOem3) ||
         (virtualKey >= kVkOem4 && virtualKey <= kVkOem8) || virtualKey == kVkOem102 || virtualKey == kVkPacket;
}

}  // namespace

InputEvent InputEventOf(const KeyRecordFields& record) {
  InputEvent event{};
  if (record.eventType != kKeyEventType) return event;
  event.isKey = true;
  event.keyDown = record.keyDown;
  event.virtualKey = record.virtualKey;
  event.character = static_cast<std::uint8_t>(record.asciiChar);
  const std::uint32_t keys = record.controlKeys;
  if (keys & (kLeftAltPressed | kRightAltPressed)) event.modifiers |= kAltHeld;
  if (keys & (kLeftCtrlPressed | kRightCtrlPressed)) event.modifiers |= kCtrlHeld;
  if (keys & kShiftPressed) event.modifiers |= kShiftHeld;
  const bool ctrlOrAlt = (event.modifiers & (kCtrlHeld | kAltHeld)) != 0;
  if (event.keyDown && event.character == 0 && !ctrlOrAlt && TypesCharacters(event.virtualKey)) {
    event.character = kCharacterWithoutByte;
  }
  return event;
}
