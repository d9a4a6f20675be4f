/*
 * Compares the whole word with each form in turn: "/asm" gives AsmModule, "/ASMX" falls through to
 * ClipperModule.
 */
#include "front/mode_word.h"

#include "front/name_compare.h"

OutputMode ModeFromWord(const char* word) {
  if (SameNameIgnoringCase(word, "/ASM")) return AsmModule;
  if (SameNameIgnoringCase(word, "/C")) return CFunction;
  if (SameNameIgnoringCase(word, "/OBJ")) return ClipperObject;
  if (SameNameIgnoringCase(word, "/ASMOBJ")) return AsmObject;
  return ClipperModule;
}
