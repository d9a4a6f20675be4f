#pragma once

#include <cstdint>

#include "console/console_device.h"

// Which console key a terminal's byte or a sequence's number or final byte
// names, on a US keyboard layout: plain tables, no decoding state.

struct MainKey {
  std::uint16_t virtualKey;
  std::uint8_t modifiers;
};

// The key (and modifiers) that gives an ASCII byte; {0, 0} for none.
MainKey MainKeyOf(std::uint8_t b);

// xterm's modifier parameter: m - 1 holds Shift 1, Alt 2, Ctrl 4 (Meta 8
// is not a console modifier). Below 2: no modifier.
std::uint8_t ModifiersOf(std::uint32_t parameter);

// The keys named by a final letter, in CSI and SS3 alike; 0 for none.
std::uint16_t LetterKey(std::uint8_t final);

// VT220 numbered keys, CSI n ~; 0 for none.
std::uint16_t NumberedKey(std::uint32_t number);
