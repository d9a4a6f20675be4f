// The test readers themselves: they read the worked examples' modules and
// functions back to the bytes, and they refuse what an assembler or a C
// compiler would refuse or read differently. Without this the round trips
// through them would prove little.
#include <gtest/gtest.h>

#include <string>

#include "tests/generator/asm_reader.h"
#include "tests/generator/c_reader.h"
#include "tests/generator/generation_run.h"
#include "tests/support/work_dir.h"

namespace {

TEST(AsmReader, ReadsTheWorkedExamples) {
  // The seventeen bytes 00h to 10h: one more than the sixteen that the first DB line holds, so the
  // data spills into a second line.
  std::string seventeen;
  for (int i = 0; i <= 0x10; ++i) seventeen += static_cast<char>(i);

  AsmImage clipper = ReadAsmModule(Golden("example1.clp.asm"));
  // ASSERT stops here on a reading error, since the at() calls below would throw on a name that
  // was not read.
  ASSERT_EQ(clipper.error, "");
  EXPECT_EQ(clipper.bytes, "\x41\x42\xFF");
  EXPECT_EQ(clipper.labels.at("Buffer"), 0u);
  EXPECT_EQ(clipper.words.at("LenBuffer"), 3u);
  EXPECT_EQ(clipper.publics, std::vector<std::string>{"LOGO"});
  EXPECT_EQ(clipper.externs, std::vector<std::string>{"__retclen"});
  EXPECT_EQ(clipper.procs, std::vector<std::string>{"LOGO"});
  // Three data bytes and the two of the LenBuffer word.
  EXPECT_EQ(clipper.segmentSizes.at("FAR_DATA"), 5u);

  AsmImage data = ReadAsmModule(Golden("example2.asm"));
  ASSERT_EQ(data.error, "");
  EXPECT_EQ(data.bytes, seventeen);
  EXPECT_EQ(data.dbLines, (std::vector<std::size_t>{16, 1}));
  EXPECT_EQ(data.labels.at("LOGO"), 0u);
  EXPECT_TRUE(data.externs.empty());
}

// Every case spoils one thing in a module that the test above reads without error, so the refusal
// can be put down to that one change.
TEST(AsmReader, RefusesWhatAnAssemblerWouldNotTake) {
  const std::string module = Golden("example1.clp.asm");
  const struct {
    const char* what;
    std::string source;
  } cases[] = {
      {"a hex value starting with a letter is a name", Replaced(module, "0FFh", "FFh")},
      {"a value over 255", Replaced(module, "0FFh", "0100h")},
      {"a trailing comma", Replaced(module, "0FFh\r\n", "0FFh,\r\n")},
      {"a bare LF", Replaced(module, "0FFh\r\n", "0FFh\n")},
      {"no CR LF on the last line", module.substr(0, module.size() - 2)},
      {"the length word before its label", Replaced(module, "Buffer  DB", "Other  DB")},
      {"a PUBLIC name defined nowhere", Replaced(module, "PUBLIC    LOGO", "PUBLIC    LOGX")},
      {"a segment left open", Replaced(module, "FAR_DATA  ENDS", "")},
      {"no END", Replaced(module, "END    ", ";END   ")},
      {"text after END", module + "DB 1\r\n"},
      {"a call of an unknown routine", Replaced(module, "extrn    __retclen:far", "")},
      {"DB with no values", Replaced(module, "DB 041h, 042h, 0FFh", "DB")},
  };
  for (const auto& c : cases) {
    EXPECT_NE(ReadAsmModule(c.source).error, "") << c.what;
  }
}

TEST(CReader, ReadsTheWorkedExamples) {
  CImage one = ReadCFunction(Golden("example1.c"));
  ASSERT_EQ(one.error, "");
  EXPECT_EQ(one.functionName, "LOGO");
  EXPECT_EQ(one.bytes, "\x41\x42\xFF");

  CImage two = ReadCFunction(Golden("example2.c"));
  ASSERT_EQ(two.error, "");
  EXPECT_EQ(two.literals, (std::vector<std::size_t>{16, 1}));
  EXPECT_EQ(two.bytes.size(), 17u);
  // Index 16 is the only byte of the second literal, so this shows that the two literals were
  // joined in order.
  EXPECT_EQ(two.bytes[16], '\x10');
}

TEST(CReader, ReadsEscapesAsCDoes) {
  // Hexadecimal digits run on until a non-digit: "\x4142" is one escape,
  // too large for a char, which a compiler refuses.
  EXPECT_NE(ReadCFunction("char *F(){\r\n   return \"\\x4142\"\r\n;\r\n}\r\n").error, "");
  // The line ends inside the literal, before its closing quote.
  EXPECT_NE(ReadCFunction("char *F(){\r\n   return \"\\x41\r\n\"\r\n;\r\n}\r\n").error, "");
  EXPECT_NE(ReadCFunction("char *F(){\r\n   return \"\\x41\"\r\n}\r\n").error, "") << "no ';'";
  EXPECT_NE(ReadCFunction("char *F(){\r\n   return\r\n;\r\n}\r\n").error, "") << "no literal";
  EXPECT_NE(ReadCFunction("char *F(){\r\n   return \"\"\n;\r\n}\r\n").error, "") << "a bare LF";

  // Adjacent literals join into one string, while their sizes are kept apart: 1 for \x41, 2 for B
  // and the zero byte, 0 for the empty one. The comment line before the function must be passed
  // over.
  CImage split = ReadCFunction("// x\r\nchar *F(){\r\n   return \"\\x41\" \"B\\x00\" \"\"\r\n;\r\n}\r\n");
  ASSERT_EQ(split.error, "");
  // The length is given because a string built from the pointer alone would stop at the zero byte
  // and hold two characters.
  EXPECT_EQ(split.bytes, std::string("AB\0", 3));
  EXPECT_EQ(split.literals, (std::vector<std::size_t>{1, 2, 0}));
}

}  // namespace
