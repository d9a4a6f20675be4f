#include "front/ansi_text.h"

#include <windows.h>

#include "files/longest_word.h"
#include "files/wide_text.h"

namespace {

constexpr int kWords = static_cast<int>(AnsiWord::kFunctionName) + 1;

// A word takes no more code units than its UTF-8 form has bytes, and no
// more bytes in the ANSI code page than in UTF-8 (a missing character
// becomes one "?"): both fit the longest word.
char16_t wide[kLongestWord + 1];
char texts[kWords][kLongestWord + 1];

}  // namespace

AnsiText ToAnsiText(const char* word, AnsiWord which) {
  char* const text = texts[static_cast<int>(which)];
  text[0] = '\0';
  if (BytesToWide(word, wide, kLongestWord + 1) == 0) return {text, false};
  // No code page has a character for a half of no pair (the UTF-8 one
  // would take it as U+FFFD).
  const bool noLoneHalf = MarkLoneHalves(wide);
  // On the UTF-8 code page every character has its bytes; it takes neither
  // the flag nor a default character.
  const bool utf8 = GetACP() == CP_UTF8;
  BOOL defaultUsed = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWCH>(wide), -1,
                                         text, kLongestWord + 1, utf8 ? nullptr : "?", utf8 ? nullptr : &defaultUsed);
  if (length == 0) {
    text[0] = '\0';
    return {text, false};
  }
  return {text, noLoneHalf && !defaultUsed};
}
