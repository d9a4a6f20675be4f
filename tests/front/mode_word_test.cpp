#include "front/mode_word.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
  const char* word;
  OutputMode mode;
};

TEST(ModeFromWord, OnlyTheFourFormWordsInAnyCaseChangeTheForm) {
  const ModeCase cases[] = {
      {"/ASM", AsmModule}, {"/asm", AsmModule}, {"/Asm", AsmModule}, {"/C", CFunction},
      {"/c", CFunction},   {"/CLP", ClipperModule}, {"/clp", ClipperModule},
      {"/OBJ", ClipperObject}, {"/obj", ClipperObject},  // the Clipper module's object
      {"/ASMOBJ", AsmObject},  {"/AsmObj", AsmObject},   // the data module's object
      {"ASM", ClipperModule},   // no slash
      {"C", ClipperModule},     {"/ASM ", ClipperModule}, {"/AS", ClipperModule},
      {"/CC", ClipperModule},   {"-c", ClipperModule},    {"", ClipperModule},
      {"/OB", ClipperModule},   {"/ASMOB", ClipperModule},  // a form word cut short
      {"/OBJASM", ClipperModule},                            // its parts the other way round
  };
  for (const ModeCase& c : cases) EXPECT_EQ(ModeFromWord(c.word), c.mode) << "\"" << c.word << "\"";
}

}  // namespace
