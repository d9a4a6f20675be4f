// The object words end to end: the screens of every run, the object itself,
// the names an object cannot carry (refused before any file is touched), a
// read that fails (the file holds no record), and the calls on the input,
// the same for every form.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/front/terminal_run.h"
#include "tests/front/tool_screens.h"
#include "tests/generator/omf_reader.h"

namespace {

using ObjectTest = TerminalRun;

std::string Golden(const std::string& name) { return ReadFile(std::string(TARQUIL_GOLDEN_DIR) + "/" + name); }

// The tool under strace, which writes the calls of the names given that
// touch path (absolute, as strace sees a descriptor's file) to calls.txt.
// A sanitizer build's leak check cannot run under ptrace: it is left out
// for these runs only.
std::vector<std::string> Traced(const std::string& path, const std::string& calls, const std::string& more = "") {
  return {"/bin/sh", "-c",
          "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" exec \"$0\" -qq -o calls.txt -P \"$PWD/" +
              path + "\" -e trace=" + calls + more + " \"$@\"",
          TARQUIL_STRACE};
}

int CallsOf(const std::string& trace, const std::string& call) {
  int count = 0;
  for (std::size_t at = 0; (at = trace.find(call + "(", at)) != std::string::npos; ++at) {
    if (at == 0 || trace[at - 1] == '\n') ++count;
  }
  return count;
}

struct WordCase {
  const char* word;
  const char* golden;
};

TEST_F(ObjectTest, BothWordsInAnyCaseWriteTheObjectWithTheScreensOfEveryRun) {
  dir.Write("in.bin", Golden("example1.input"));
  const WordCase cases[] = {
      {"/OBJ", "example1.clp.obj"},
      {"/obj", "example1.clp.obj"},
      {"/oBj", "example1.clp.obj"},
      {"/ASMOBJ", "example1.obj"},
      {"/asmobj", "example1.obj"},
      {"/AsmObj", "example1.obj"},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.word);
    unlink((dir / "logo.obj").c_str());
    OpenScreen(25, 80);
    Launch({"in.bin", "logo.obj", "LOGO", c.word, "ignored"});
    EXPECT_EQ(Finish(), 0);
    ExpectBanner(*expected);
    ExpectGeneration(*expected, "in.bin", "logo.obj", false, true);
    ExpectScreen();
    EXPECT_TRUE(dir.Read("logo.obj") == Golden(c.golden)) << "another object than the worked example's";
  }
}

struct LengthCase {
  std::size_t length;
  const char* word;
  bool warning;
  bool bar;
  std::uint32_t segment;  // FAR_DATA's length
};

TEST_F(ObjectTest, TheCapTheWarningAndAnEmptyInput) {
  const LengthCase cases[] = {
      {0, "/OBJ", false, false, 2},         // LenBuffer alone, 0
      {0, "/ASMOBJ", false, false, 0},      // a segment of no bytes
      {65520, "/OBJ", false, true, 65522},  // the limit itself: no warning
      {65521, "/OBJ", true, true, 65522},   // cut at the limit
      {65521, "/ASMOBJ", true, true, 65520},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes " + c.word);
    const std::string input = PatternBytes(c.length);
    dir.Write("in.bin", input);
    unlink((dir / "out.obj").c_str());
    OpenScreen(25, 80);
    Launch({"in.bin", "out.obj", "LOGO", c.word});
    EXPECT_EQ(Finish(), 0);
    ExpectBanner(*expected);
    ExpectGeneration(*expected, "in.bin", "out.obj", c.warning, c.bar);
    ExpectScreen();
    const OmfObject object = ReadOmf(dir.Read("out.obj"));
    ASSERT_EQ(object.error, "");
    const OmfSegmentInfo* data = FindSegment(object, "FAR_DATA");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->length, c.segment);
    const std::string embedded = input.substr(0, 65520);
    EXPECT_TRUE(data->bytes.substr(0, embedded.size()) == embedded);
  }
}

struct NameCase {
  const char* what;
  std::string input;
  std::string output;
  std::string name;
  std::string word;
  int status;
};

TEST_F(ObjectTest, AnObjectNameThatDoesNotFitIsRefusedBeforeAnyFileIsTouched) {
  const std::string longest(255, 'N');
  const NameCase cases[] = {
      {"empty", "in.bin", "out.obj", "", "/OBJ", 64},
      {"256 bytes", "in.bin", "out.obj", longest + "N", "/ASMOBJ", 64},
      {"the routine the Clipper object calls", "in.bin", "out.obj", "__retclen", "/obj", 64},
      {"the same name in a data object, which calls nothing", "in.bin", "out.obj", "__retclen", "/ASMOBJ", 0},
      {"the same name in the text form", "in.bin", "out.obj", "__retclen", "/CLP", 0},
      {"an existing output, not asked about", "in.bin", "old.obj", "", "/obj", 64},
      {"names alike, refused for the name first", "in.bin", "IN.BIN", "", "/OBJ", 64},
      {"a missing input, found missing first", "missing.bin", "out.obj", "", "/OBJ", 1},
      {"255 bytes", "in.bin", "out.obj", longest, "/OBJ", 0},
      {"a text form takes an empty name", "in.bin", "out.obj", "", "/CLP", 0},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    unlink((dir / "out.obj").c_str());
    dir.Write("in.bin", "ABC");
    dir.Write("old.obj", "old");
    OpenScreen(25, 80);
    Launch({c.input, c.output, c.name, c.word});
    EXPECT_EQ(Finish(), c.status);
    ExpectBanner(*expected);
    if (c.status == 64) {
      if (c.name == "__retclen") {
        ExpectRetclenRefused(*expected);
      } else {
        ExpectObjectNameRefused(*expected);
      }
      EXPECT_FALSE(dir.Exists("out.obj"));
    } else if (c.status == 1) {
      ExpectNotFound(*expected, c.input);
    } else {
      ExpectGeneration(*expected, c.input, c.output, false, true);
      if (c.word != "/CLP") {
        EXPECT_EQ(ReadOmf(dir.Read("out.obj")).publics.at(0).name, c.name);
      }
    }
    ExpectScreen();
    EXPECT_EQ(dir.Read("old.obj"), "old");
    EXPECT_EQ(dir.Read("in.bin"), "ABC");
  }
}

struct OutputNameCase {
  std::string output;       // OutputFile as typed
  std::string module;       // THEADR
  std::string codeSegment;  // the first SEGDEF's name
};

// The module is named after OutputFile without its folder, as an assembler
// names it after its source; only "/" ends a folder on Linux.
TEST_F(ObjectTest, TheModuleIsNamedAfterOutputFileWithoutItsFolder) {
  const std::string folder(255, 'f');
  dir.MakeDirectory("od");
  dir.MakeDirectory(folder);
  const std::string stem251(251, 'l');
  const OutputNameCase cases[] = {
      {"logo.obj", "logo.obj", "LOGO_TEXT"},
      {"od/Logo.Obj", "Logo.Obj", "LOGO_TEXT"},
      // a backslash is part of the name here
      {"od\\logo.obj", "od\\logo.obj", "OD\\LOGO_TEXT"},
      {"x", "x", "X_TEXT"},
      // 127 and 128 bytes: the module's name keeps at most 127
      {std::string(123, 'm') + ".obj", std::string(123, 'm') + ".obj", std::string(123, 'M') + "_TEXT"},
      {std::string(124, 'm') + ".obj", std::string(124, 'm') + ".ob", std::string(124, 'M') + "_TEXT"},
      // the longest name a folder holds, in a folder of the longest name
      {folder + "/" + stem251 + ".obj", stem251.substr(0, 127), std::string(250, 'L') + "_TEXT"},
  };
  dir.Write("in.bin", "ABC");
  for (const OutputNameCase& c : cases) {
    SCOPED_TRACE(c.output.substr(0, 20) + ", " + std::to_string(c.output.size()) + " bytes");
    OpenScreen(25, 80);
    Launch({"in.bin", c.output, "LOGO", "/OBJ"});
    EXPECT_EQ(Finish(), 0);
    const OmfObject object = ReadOmf(dir.Read(c.output));
    ASSERT_EQ(object.error, "");
    EXPECT_EQ(object.moduleName, c.module);
    ASSERT_FALSE(object.segments.empty());
    EXPECT_EQ(object.segments[0].name, c.codeSegment);
  }
}

TEST_F(ObjectTest, AReadThatFailsLeavesAFileWithoutARecord) {
  dir.Write("in.bin", PatternBytes(100));
  for (const char* word : {"/OBJ", "/ASMOBJ"}) {
    SCOPED_TRACE(word);
    unlink((dir / "out.obj").c_str());
    OpenScreen(25, 80);
    // The first read (where the input is opened) succeeds, the next fails.
    Launch({"in.bin", "out.obj", "LOGO", word}, Traced("in.bin", "read", " -e inject=read:error=EIO:when=2+"));
    EXPECT_EQ(Finish(), 74);
    ExpectBanner(*expected);
    ExpectOpeningSource(*expected, "in.bin");
    ExpectOpeningDestination(*expected, "out.obj");
    const int row = ExpectWorking(*expected);
    ExpectBar(*expected, row, 57 * 16 / 100);
    ExpectFail(*expected, "Error reading in.bin");
    ExpectScreen();
    EXPECT_TRUE(dir.Exists("out.obj"));
    EXPECT_EQ(dir.Read("out.obj"), "");
  }
}

// The input is measured once, where it is opened, and its first chunk read
// there: a 65520-byte input takes 2 seeks and 4095 reads of 16 bytes in
// every form. An object goes out in one write.
TEST_F(ObjectTest, EveryFormSeeksTheInputTwiceAndReadsIt4095Times) {
  dir.Write("in.bin", PatternBytes(65520));
  for (const char* word : {"/CLP", "/ASM", "/C", "/OBJ", "/ASMOBJ"}) {
    SCOPED_TRACE(word);
    unlink((dir / "out.src").c_str());
    OpenScreen(25, 80);
    Launch({"in.bin", "out.src", "LOGO", word}, Traced("in.bin", "lseek,read"));
    EXPECT_EQ(Finish(), 0);
    const std::string calls = dir.Read("calls.txt");
    EXPECT_EQ(CallsOf(calls, "lseek"), 2);
    EXPECT_EQ(CallsOf(calls, "read"), 4095);
  }
  for (const char* word : {"/OBJ", "/ASMOBJ"}) {
    SCOPED_TRACE(word);
    unlink((dir / "out.obj").c_str());
    OpenScreen(25, 80);
    Launch({"in.bin", "out.obj", "LOGO", word}, Traced("out.obj", "write"));
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(CallsOf(dir.Read("calls.txt"), "write"), 1);
  }
}

}  // namespace
