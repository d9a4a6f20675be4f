#pragma once

#include <cstdint>

// Two hexadecimal digits of a byte, capitals, and a NUL.
struct HexDigits {
  char text[3];
};

// The byte's high four bits, then its low four bits: 0x41 gives "41",
// 0x0A gives "0A", 0xFF gives "FF". Returned by value, so nothing is shared
// between calls; inline, as it runs for every byte embedded.
inline HexDigits HexPair(std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return HexDigits{{kDigits[byte >> 4], kDigits[byte & 0x0F], '\0'}};
}
