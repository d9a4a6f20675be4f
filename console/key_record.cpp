#include "console/key_record.h"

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
  return event;
}
