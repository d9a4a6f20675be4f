// The words of the command line on Windows: split by the tool's own rules
// from the one string it was started with, as the run and start-up's
// argument vector see them.

#include "tests/front/tool_screens.h"
#include "tests/front/windows_run_win32.h"

namespace {

using namespace std::string_literals;

// The words reach the tool as the splitting rules make them: a quoted run
// with a blank inside a word, a backslash-quote, an empty word.
TEST_F(WindowsRun, TheFunctionNameIsTheWordAsSplit) {
  Write("in file.bin", "AB");
  struct Case {
    const char* line;
    const char* name;
  };
  const Case cases[] = {
      {"tarquil \"in file.bin\" out.c \"MY LOGO\" /C", "MY LOGO"},
      {"tarquil in\" \"file.bin out.c a\"b c\"d /C", "ab cd"},
      {"tarquil \"in file.bin\"\tout.c\tsay\\\"hi\\\"\t/C", "say\"hi\""},
      {"\"C:\\My Tools\\tarquil.exe\" \"in file.bin\" out.c \"\" /C", ""},
      // Two backslashes stay two; the second one takes the quote (the C
      // runtime would halve them and open a quoted run).
      {"tarquil \"in file.bin\" out.c x\\\\\"y /C", "x\\\"y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    OpenScreen(25, 80);
    EXPECT_EQ(Run(c.line), 0);
    ExpectBanner(*expected);
    ExpectGeneration(*expected, "in file.bin", "out.c", false, true);
    ExpectScreen();
    const std::string source = Read("out.c");
    EXPECT_NE(source.find("char *"s + c.name + "(){\r\n"), std::string::npos) << source;
    DeleteFileA(Path("out.c").c_str());
  }
}

// Start-up's own argument vector, as the program reports it: entry 0 the
// full path of its file, not the name typed, then the words as split
// (patterns unexpanded, though a file matches), then the null entry.
TEST_F(WindowsRun, StartUpFormsTheArgumentVectorFromTheCommandLineString) {
  Write("a.bin", "a");
  const std::string probe = Path("my probe.exe");
  ASSERT_TRUE(CopyFileA(ARGUMENT_VECTOR_PROBE_PATH, probe.c_str(), TRUE));
  EXPECT_EQ(Run("\"any name.exe\" *.bin \"in file.bin\" a\"b c\"d \"\" ? q\\\\\"r \t", true, probe), 0);
  const std::string words = Read("words.txt");
  const std::string expected = "7\0"s + probe + "\0*.bin\0in file.bin\0ab cd\0\0?\0q\\\"r\0"s;
  EXPECT_EQ(words, expected);
}

}  // namespace
