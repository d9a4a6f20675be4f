// Runs on the Windows console that end before anything is generated: an
// input the system's file search does not find, input and output naming
// one file, a declined overwrite, an input that cannot be opened or read,
// an output that cannot be created or replaced.

#include "tests/front/tool_screens.h"
#include "tests/front/windows_run_win32.h"

namespace {

using namespace std::string_literals;

TEST_F(WindowsRun, OnlyAVisibleOrdinaryFileIsFound) {
  Write("hidden.bin", kInput);
  SetAttributes("hidden.bin", FILE_ATTRIBUTE_HIDDEN);
  Write("system.bin", kInput);
  SetAttributes("system.bin", FILE_ATTRIBUTE_SYSTEM);
  ASSERT_TRUE(CreateDirectoryA(Path("folder.bin").c_str(), nullptr));
  const char* inputs[] = {
      "missing.bin",
      "hidden.bin",   // marked hidden
      "system.bin",   // marked system
      "folder.bin",   // a directory
      "*idden.bin",   // a pattern that matches the hidden file only
      "nodir\\*.bin",  // a search that cannot be made
      "fold?r.bin",    // a pattern that matches the directory only
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    OpenScreen(25, 80);
    EXPECT_EQ(Run("tarquil "s + input + " out.asm LOGO"), 1);
    ExpectBanner(*expected);
    ExpectNotFound(*expected, input);
    ExpectScreen();
    EXPECT_FALSE(Exists("out.asm"));
  }
}

TEST_F(WindowsRun, OneFileUnderAnotherNameIsRefusedWhateverTheKey) {
  Write("in.bin", kInput);
  ASSERT_TRUE(CreateHardLinkA(Path("hard.bin").c_str(), Path("in.bin").c_str(), nullptr));
  struct Case {
    std::string output;
    Key key;
  };
  const Case cases[] = {
      {"in.bin", kLowerY},
      {"IN.BIN", kUpperY},         // equal but for ASCII case
      {"In.Bin", kLowerN},
      {".\\in.bin", kLowerY},      // another spelling
      {Path("IN.bin"), kEnter},    // the full path, in other case
      {"hard.bin", kCtrlC},        // a hard link: Ctrl-C is a key here
      {"hard.bin", kF1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output + " with key " + c.key.name);
    OpenScreen(25, 80);
    QueueKey(c.key.character, c.key.virtualKey, c.key.controlKeys);
    EXPECT_EQ(Run("tarquil in.bin \"" + c.output + "\" LOGO /C"), 2);
    ExpectBanner(*expected);
    ExpectSameNamePrompt(*expected, IsYes(c.key));
    ExpectScreen();
    EXPECT_EQ(Read("in.bin"), kInput);
  }
}

TEST_F(WindowsRun, AnExistingOutputStaysUnlessTheAnswerIsYes) {
  Write("in.bin", kInput);
  Write("out.asm", "old");
  SetAttributes("out.asm", FILE_ATTRIBUTE_READONLY);  // found like any other file
  const Key keys[] = {kEnter, kLowerN, kCtrlC, kF1};
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    OpenScreen(25, 80);
    QueueKey(key.character, key.virtualKey, key.controlKeys);
    EXPECT_EQ(Run("tarquil in.bin out.asm LOGO /ASM"), 3);
    ExpectBanner(*expected);
    ExpectOverwritePrompt(*expected, "out.asm", false);
    ExpectScreen();
    EXPECT_EQ(Read("out.asm"), "old");
    EXPECT_NE(Attributes("out.asm") & FILE_ATTRIBUTE_READONLY, 0u);  // no attribute step either
  }
}

TEST_F(WindowsRun, ARunThatCannotOpenOrCreateStopsWithItsLine) {
  Write("a.bin", kInput);
  Write("b.bin", kInput);
  Write("old.asm", "old");
  SetAttributes("old.asm", FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(CreateDirectoryA(Path("folder.asm").c_str(), nullptr));

  // The pattern finds a.bin but names no file: it reached the tool as
  // typed, not expanded into a.bin and b.bin.
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil *.bin out.asm LOGO"), 66);
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "*.bin");
  expected->Write("*.bin cannot be opened\r\n");
  ExpectScreen();
  EXPECT_FALSE(Exists("out.asm"));

  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil A*.BIN folder.asm LOGO"), 66);  // matched ignoring case, still no file's name
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "A*.BIN");
  expected->Write("A*.BIN cannot be opened\r\n");
  ExpectScreen();

  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil a.bin folder.asm LOGO"), 73);  // a directory is no existing output
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "a.bin");
  ExpectCannotBeCreated(*expected, "folder.asm");
  ExpectScreen();

  // A read-only old output cannot be deleted, so it cannot be replaced.
  OpenScreen(25, 80);
  QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
  EXPECT_EQ(Run("tarquil a.bin old.asm LOGO"), 73);
  ExpectReplacementRefused(*expected, "a.bin", "old.asm");
  ExpectScreen();
  EXPECT_EQ(Read("old.asm"), "old");
  EXPECT_FALSE(HasTemporaryFile(Path("")));
  EXPECT_EQ(Read("a.bin"), kInput);

  // A device name is found by the system's search, but it is no file to
  // write the source into.
  OpenScreen(25, 80);
  QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
  EXPECT_EQ(Run("tarquil a.bin NUL LOGO"), 73);
  ExpectReplacementRefused(*expected, "a.bin", "NUL");
  ExpectScreen();
}

// A pattern whose first matches are a directory and a hidden file: the
// search goes on to the visible file after them, so the input is found
// (and, being a pattern, cannot be opened).
TEST_F(WindowsRun, AWildcardFindsAVisibleFileAfterDirectoriesAndHiddenFiles) {
  for (const char* name : {"a1.bin", "a3.bin", "a5.bin"}) ASSERT_TRUE(CreateDirectoryA(Path(name).c_str(), nullptr));
  for (const char* name : {"a2.bin", "a4.bin", "a6.bin"}) {
    Write(name, kInput);
    SetAttributes(name, FILE_ATTRIBUTE_HIDDEN);
  }
  Write("a7.bin", kInput);
  WIN32_FIND_DATAA first;
  const HANDLE search = FindFirstFileA(Path("a*.bin").c_str(), &first);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  ASSERT_STRNE(first.cFileName, "a7.bin") << "the visible file comes first: the case shows nothing";
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil a*.bin out.asm LOGO"), 66);
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "a*.bin");
  expected->Write("a*.bin cannot be opened\r\n");
  ExpectScreen();
}

// A file that opens and rewinds but whose first read fails (Wine shows the
// Unix memory file of a process as an ordinary file): refused before the
// old output is given up, though the answer was yes.
TEST_F(WindowsRun, AnInputThatCannotBeReadKeepsTheOldOutput) {
  const std::string input = "Z:\\proc\\self\\mem";
  Write("out.asm", "old");
  OpenScreen(25, 80);
  QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
  EXPECT_EQ(Run("tarquil " + input + " out.asm LOGO"), 66);
  ExpectBanner(*expected);
  ExpectOverwritePrompt(*expected, "out.asm", true);
  ExpectOpeningSource(*expected, input);
  expected->Write(input + " cannot be opened\r\n");
  ExpectScreen();
  EXPECT_EQ(Read("out.asm"), "old");
}

}  // namespace
