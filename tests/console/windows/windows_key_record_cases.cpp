#include "tests/console/windows/windows_key_record_cases.h"

namespace {

constexpr std::uint16_t kMouseEventType = 0x0002;
constexpr std::uint16_t kFocusEventType = 0x0010;

KeyRecord Down(std::uint16_t virtualKey, unsigned char character, std::uint32_t controls = 0,
               std::uint16_t repeat = 1) {
  return KeyRecord{{kKeyEventType, true, virtualKey, static_cast<char>(character), controls}, repeat};
}

KeyRecord Up(std::uint16_t virtualKey, unsigned char character, std::uint32_t controls = 0) {
  return KeyRecord{{kKeyEventType, false, virtualKey, static_cast<char>(character), controls}, 1};
}

KeyRecord Other(std::uint16_t eventType) { return KeyRecord{{eventType, false, 0, 0, 0}, 0}; }

}  // namespace

const std::vector<KeyCase>& KeyCases() {
  static const std::vector<KeyCase> cases = {
      {"y", {Down('Y', 'y')}, {'y'}},
      // Shift goes down first, on its own, then the letter with it held.
      {"Y with Shift", {Down(0x10, 0, kShiftPressed), Down('Y', 'Y', kShiftPressed)}, {'Y'}},
      {"Enter", {Down(kVkReturn, 13)}, {13}},
      {"Esc", {Down(kVkEscape, 27)}, {27}},
      // A key like any other, not an interrupt.
      {"Ctrl-C", {Down(0x11, 0, kLeftCtrlPressed), Down('C', 3, kLeftCtrlPressed)}, {3}},
      {"F1 gives 0, then its second code", {Down(kVkF1, 0)}, {0, 59}},
      {"Up with the right Ctrl", {Down(kVkUp, 0, kRightCtrlPressed)}, {0, 141}},
      {"Alt-X with the right Alt", {Down('X', 0, kRightAltPressed)}, {0, 45}},
      {"Ctrl-6 gives one code", {Down('6', 0, kLeftCtrlPressed)}, {30}},
      // Shift, Ctrl, Alt and Caps Lock alone, releases and other events.
      {"modifiers alone, releases and other events are skipped",
       {Down(0x10, 0, kShiftPressed), Down(0x11, 0, kLeftCtrlPressed), Down(0x12, 0, kLeftAltPressed),
        Down(0x14, 0), Up('N', 'n'), Other(kMouseEventType), Other(kFocusEventType), Down('N', 'n')},
       {'n'}},
      // One key-down with a repeat count of 3 is one key: the next read
      // gets the next key.
      {"a repeated key-down counts once", {Down('Y', 'y', 0, 3), Down('N', 'n')}, {'y', 'n'}},
      {"characters above 127 keep their codes", {Down(0, 0x82), Down(0, 0xFF)}, {130, 255}},
      // Characters the code page has no byte for: the console gives "?" or
      // 0 for them, and either answers as "?"; the key after it stays for
      // the next read. Cyrillic u is the E key of a Russian layout; an emoji
      // comes as two VK_PACKET records, one per UTF-16 half.
      {"Cyrillic u given as ?, then n", {Down('E', '?'), Down('N', 'n')}, {'?', 'n'}},
      {"Cyrillic u given as 0, then n", {Down('E', 0), Down('N', 'n')}, {'?', 'n'}},
      {"CJK character with Shift, given as 0", {Down('A', 0, kShiftPressed)}, {'?'}},
      {"punctuation key given as 0", {Down(0xBA, 0), Down(0xE2, 0)}, {'?', '?'}},
      {"emoji halves given as 0", {Down(0xE7, 0), Up(0xE7, 0), Down(0xE7, 0)}, {'?', '?'}},
      // With Ctrl or Alt held a key without a character is the table's.
      {"Alt-E stays the table's", {Down('E', 0, kLeftAltPressed)}, {0, 18}},
      {"Ctrl-letter without a character is passed over", {Down('Q', 0, kLeftCtrlPressed), Down('N', 'n')}, {'n'}},
  };
  return cases;
}
