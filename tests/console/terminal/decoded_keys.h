#pragma once

// Key events as the terminal's input gives them, for the tests of its key
// decoding and of its buffer: a comparable key, and the keys that bytes
// decode to as they arrive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/terminal/terminal_input.h"

struct Key {
  std::uint16_t virtualKey;
  std::uint8_t character;
  std::uint8_t modifiers;
  bool operator==(const Key& o) const {
    return virtualKey == o.virtualKey && character == o.character && modifiers == o.modifiers;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Key& k) {
  return out << "{vk 0x" << std::hex << k.virtualKey << std::dec << ", char " << int(k.character)
             << ", mods " << int(k.modifiers) << "}";
}

inline constexpr std::uint8_t S = kShiftHeld;
inline constexpr std::uint8_t C = kCtrlHeld;
inline constexpr std::uint8_t A = kAltHeld;
inline constexpr std::uint16_t kF1 = kVkF1;

inline Key Event(const InputEvent& e) { return Key{e.virtualKey, e.character, e.modifiers}; }

// Decodes bytes as they would arrive, chunk bytes at a time; whenever the
// bytes so far are incomplete and no more come, the wait is over (settled).
inline std::vector<Key> Decode(const std::string& bytes, std::size_t chunk) {
  TerminalInput input;
  std::vector<Key> keys;
  std::size_t fed = 0;
  for (;;) {
    InputEvent event{};
    const TerminalInput::Status status = input.Next(event, false);
    if (status == TerminalInput::Status::kEvent) {
      EXPECT_TRUE(event.isKey && event.keyDown);
      keys.push_back(Event(event));
      continue;
    }
    if (fed < bytes.size()) {
      std::size_t n = std::min({chunk, bytes.size() - fed, input.Room()});
      input.Append(reinterpret_cast<const std::uint8_t*>(bytes.data() + fed), n);
      fed += n;
      continue;
    }
    if (status == TerminalInput::Status::kEmpty) return keys;
    if (input.Next(event, true) == TerminalInput::Status::kEvent) keys.push_back(Event(event));
  }
}
