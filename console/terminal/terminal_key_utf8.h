#pragma once

#include <cstddef>
#include <cstdint>

// The key decoder's UTF-8: one sequence at the start of bytes (count > 0),
// its length and code point. Overlong forms, surrogates and values past
// U+10FFFF are invalid (length 1, the lead byte alone); kIncomplete when the
// bytes end inside a sequence that is valid so far.
struct Utf8Scan {
  enum Status : std::uint8_t { kValid, kInvalid, kIncomplete };
  Status status;
  std::size_t length;
  char32_t codePoint;
};

Utf8Scan ScanUtf8(const std::uint8_t* bytes, std::size_t count);
