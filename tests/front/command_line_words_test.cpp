#include "front/command_line_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Words(const char* commandLine) {
  const auto words = std::make_unique<CommandLineWords>();
  EXPECT_TRUE(SplitCommandLine(commandLine, *words)) << commandLine;
  std::vector<std::string> result;
  for (std::size_t i = 0; i < words->count; ++i) result.emplace_back(words->text + words->starts[i]);
  return result;
}

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

TEST(SplitCommandLine, FormsTheWordsAfterTheProgramName) {
  const SplitCase cases[] = {
      {"tarquil in.bin out.asm LOGO", {"in.bin", "out.asm", "LOGO"}},
      {"tarquil", {}},
      {"", {}},
      {"tarquil   ", {}},                               // blanks after the name only
      {"tarquil in.bin out.asm  \t ", {"in.bin", "out.asm"}},  // no empty word at the end
      {"tarquil\tin.bin\t\tout.asm", {"in.bin", "out.asm"}},  // tabs separate too
      {"tarquil a\vb\rc\nd", {"a\vb\rc\nd"}},            // no other byte separates
      // The program name: quoted with blanks, or up to the first blank.
      {"\"C:\\Program Files\\tarquil.exe\" in.bin out.asm", {"in.bin", "out.asm"}},
      {"\"C:\\My Tools\\tarquil.exe\"", {}},
      {"\"C:\\My Tools\\tarquil.exe\"x y", {"x", "y"}},  // the name ends at its closing quote
      {"\"C:\\open name in.bin", {}},                    // a name's quote open to the end
      {"C:\\tools\\tarquil.exe\tin.bin", {"in.bin"}},
      {"\"tarquil\"a b", {"a", "b"}},                  // words as tight as they can be
      {"tarquil\"x\" y", {"y"}},                         // a quote inside the name is the name's
      {" in.bin out.asm", {"in.bin", "out.asm"}},        // an empty name
      // Quoted runs.
      {"tarquil \"my file.bin\" out.asm", {"my file.bin", "out.asm"}},
      {"tarquil a\"b c\"d", {"ab cd"}},           // five bytes: a, b, blank, c, d
      {"tarquil a\"b c\"d\"\te\"f", {"ab cd\tef"}},  // several runs in one word
      {"tarquil \"\"", {""}},                        // an empty word
      {"tarquil in.bin out.asm \"\"", {"in.bin", "out.asm", ""}},
      {"tarquil \"\" \"\"", {"", ""}},
      {"tarquil a\"\"b", {"ab"}},                    // an empty run inside a word adds nothing
      // Two quotes inside a run close it and open the next: no literal quote.
      {"tarquil \"my \"\"x\"\" file.bin\"", {"my x file.bin"}},
      {"tarquil \"open to the end", {"open to the end"}},
      {"tarquil \"open to the end  ", {"open to the end  "}},  // blanks kept inside the run
      {"tarquil \"Hello World\"", {"Hello World"}},
      // Backslashes.
      {"tarquil a\\\"b", {"a\"b"}},                    // before a quote outside a run
      {"tarquil \"a\\\"b c\"", {"a\"b c"}},            // before a quote inside a run
      {"tarquil \\\"a b\\\"", {"\"a", "b\""}},         // it opens no run
      {"tarquil \"C:\\dir\\\" next", {"C:\\dir\" next"}},  // a quoted path ending in a backslash
      {"tarquil \"C:\\dir\\\" x\" y", {"C:\\dir\" x", "y"}},
      {"tarquil a\\\\b", {"a\\\\b"}},                  // two backslashes stay two
      {"tarquil a\\\\\"b c\"", {"a\\\"b", "c"}},      // the second one takes the quote
      {"tarquil C:\\dir\\ x\\", {"C:\\dir\\", "x\\"}},  // backslashes at a word's end
      {"tarquil \\", {"\\"}},
      // Wildcards and other bytes are copied.
      {"tarquil *.bin ?.asm", {"*.bin", "?.asm"}},
      {"tarquil \"*\" ?", {"*", "?"}},
      {"tarquil \x82t\xE9 \xFF", {"\x82t\xE9", "\xFF"}},
      // Windows words in UTF-8: a fullwidth quote (EF BC 82) or backslash
      // (EF BC BC) is no quote and no backslash.
      {"tarquil a\xEF\xBC\x82" "b c", {"a\xEF\xBC\x82" "b", "c"}},
      {"tarquil \"a\xEF\xBC\xBC\" b", {"a\xEF\xBC\xBC", "b"}},  // it takes no quote
      {"tarquil ..\xEF\xBC\xBCx.c", {"..\xEF\xBC\xBCx.c"}},
      {"tarquil /C /asm x", {"/C", "/asm", "x"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(Words(c.line), c.words) << c.line;
}

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct FitCase {
  std::string line;
  bool fits;
  std::size_t count;
  std::size_t lastLength;
};

TEST(SplitCommandLine, HoldsTheLongestLineTheSystemPassesAndRefusesMore) {
  const FitCase cases[] = {
      // The most words a line of 32767 characters holds: an empty program
      // name, then a blank and one character for each.
      {Repeated(" a", kMostWords), true, kMostWords, 1},
      {Repeated(" a", kMostWords + 1), false, 0, 0},
      // The most bytes after the program name: one word of every byte but
      // its separator.
      {"t " + std::string(kMostCommandLineBytes - 1, 'x'), true, 1, kMostCommandLineBytes - 1},
      {"t " + std::string(kMostCommandLineBytes, 'x'), false, 0, 0},
      {"\"" + std::string(kMostCommandLineBytes, 'p') + "\" x", true, 1, 1},  // the name takes no room
  };
  const auto words = std::make_unique<CommandLineWords>();
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.line.size()) + " bytes");
    EXPECT_EQ(SplitCommandLine(c.line.c_str(), *words), c.fits);
    ASSERT_EQ(words->count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(std::strlen(words->text + words->starts[c.count - 1]), c.lastLength);
    }
  }
}

}  // namespace
