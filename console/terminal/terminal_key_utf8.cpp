/*
 * Checks one UTF-8 sequence byte by byte and builds its code point, six bits per continuation
 * byte: E2 82 AC gives 2, 0x82, then 0x20AC.
 */
#include "console/terminal/terminal_key_utf8.h"

Utf8Scan ScanUtf8(const std::uint8_t* bytes, std::size_t count) {
  const std::uint8_t lead = bytes[0];
  std::size_t length;
  char32_t codePoint;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    // After E0 a second byte below 0xA0 would be an overlong form. The narrowed range holds for
    // that byte only; the loop widens it again.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Utf8Scan::kInvalid, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= count) return {Utf8Scan::kIncomplete, 0, 0};
    const std::uint8_t b = bytes[i];
    if (b < low || b > high) return {Utf8Scan::kInvalid, 1, 0};
    low = 0x80;
    high = 0xBF;
    codePoint = (codePoint << 6) | (b & 0x3F);
  }
  return {Utf8Scan::kValid, length, codePoint};
}
