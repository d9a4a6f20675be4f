#include "files/wide_text.h"

#include <cstdint>

namespace {

bool IsHighHalf(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowHalf(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The byte count of the form that begins with lead; 0 for a byte that
// begins none (a continuation byte, C0 and C1, F5 and up).
std::size_t FormLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of the form of length bytes at in, or -1 for none: a
// byte that continues nothing, an overlong form, beyond U+10FFFF.
std::int32_t DecodeForm(const std::uint8_t* in, std::size_t length) {
  static constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  std::uint32_t point = in[0] & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    if ((in[i] & 0xC0) != 0x80) return -1;
    point = (point << 6) | (in[i] & 0x3F);
  }
  if (point < kLeast[length] || point > 0x10FFFF) return -1;
  return static_cast<std::int32_t>(point);
}

}  // namespace

std::size_t WideToBytes(const char16_t* wide, char* bytes, std::size_t capacity) {
  std::size_t out = 0;
  for (const char16_t* in = wide;; ++in) {
    std::uint32_t point = *in;
    if (IsHighHalf(point) && IsLowHalf(in[1])) {
      point = 0x10000 + ((point - 0xD800) << 10) + (in[1] - 0xDC00u);
      ++in;
    }
    const std::size_t length = point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
    if (capacity - out < length) return 0;
    if (length == 1) {
      bytes[out++] = static_cast<char>(point);
      if (point == 0) return out;
      continue;
    }
    static constexpr std::uint8_t kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (std::size_t i = length - 1; i > 0; --i) {
      bytes[out + i] = static_cast<char>(0x80 | (point & 0x3F));
      point >>= 6;
    }
    bytes[out] = static_cast<char>(kLeadMarks[length] | point);
    out += length;
  }
}

std::size_t BytesToWide(const char* bytes, char16_t* wide, std::size_t capacity) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes);
  std::size_t out = 0;
  bool afterHighHalf = false;  // the last unit written is a lone high half
  for (;;) {
    const std::size_t length = FormLength(*in);
    const std::int32_t point = length == 0 ? -1 : DecodeForm(in, length);
    if (point < 0) return 0;
    // A pair is always written as one four-byte form: its halves written
    // apart are no form of a wide text.
    if (afterHighHalf && IsLowHalf(static_cast<std::uint32_t>(point))) return 0;
    const std::size_t units = point >= 0x10000 ? 2 : 1;
    if (capacity - out < units) return 0;
    if (units == 2) {
      wide[out++] = static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      wide[out++] = static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      wide[out++] = static_cast<char16_t>(point);
    }
    if (point == 0) return out;
    afterHighHalf = units == 1 && IsHighHalf(static_cast<std::uint32_t>(point));
    in += length;
  }
}

bool MarkLoneHalves(char16_t* wide) {
  bool none = true;
  for (char16_t* unit = wide; *unit != 0; ++unit) {
    if (IsHighHalf(unit[0]) && IsLowHalf(unit[1])) {
      ++unit;
    } else if (IsHighHalf(*unit) || IsLowHalf(*unit)) {
      *unit = u'?';
      none = false;
    }
  }
  return none;
}
