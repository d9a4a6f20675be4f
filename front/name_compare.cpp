/*
 * Walks both texts in step, folding each byte before comparing.
 */
#include "front/name_compare.h"

namespace {

unsigned char FoldAsciiLetter(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

bool SameNameIgnoringCase(const char* first, const char* second) {
  for (;; ++first, ++second) {
    unsigned char a = FoldAsciiLetter(static_cast<unsigned char>(*first));
    unsigned char b = FoldAsciiLetter(static_cast<unsigned char>(*second));
    if (a != b) return false;
    // The bytes are equal here, so both texts end together; "ab" and "abc" already differed at the
    // NUL.
    if (a == '\0') return true;
  }
}
