/*
 * Looks up each half of a byte, 0 to 15, in sixteen capital digits.
 */
#include "generator/hex_pair.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

HexDigits HexPair(std::uint8_t byte) {
  return HexDigits{{kDigits[byte >> 4], kDigits[byte & 0x0F], '\0'}};
}
