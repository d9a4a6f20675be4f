// Runs that end before anything is generated: a missing input, input and
// output naming one file, a declined overwrite, an input that cannot be
// opened, an output that cannot be created.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/front/terminal_run.h"
#include "tests/front/tool_screens.h"

namespace {

using RefusalTest = TerminalRun;

using namespace std::string_literals;

// Holds a NUL and a byte above 127, so a byte-for-byte check means something.
const std::string kInput = "input bytes\x00\xFF\r\n"s;

struct NotFoundCase {
  const char* input;
  const char* output;
};

TEST_F(RefusalTest, AnInputThatIsNoRegularFileIsNotFound) {
  dir.MakeDirectory("folder.bin");
  dir.MakeFifo("pipe.bin");
  dir.Symlink("gone.bin", "dangling.bin");
  dir.Write(".hidden.bin", kInput);
  const NotFoundCase cases[] = {
      {"missing.bin", "out.asm"},
      {"missing.bin", "missing.bin"},  // checked before the names are compared
      {"folder.bin", "out.asm"},
      {"pipe.bin", "out.asm"},
      {"dangling.bin", "out.asm"},
      {"*hidden.bin", "out.asm"},  // only a pattern starting with "." finds it
      {"nodir/*.bin", "out.asm"},
  };
  for (const NotFoundCase& c : cases) {
    SCOPED_TRACE(c.input);
    OpenScreen(25, 80);
    Launch({c.input, c.output, "LOGO"});
    EXPECT_EQ(Finish(), 1);
    ExpectBanner(*expected);
    ExpectNotFound(*expected, c.input);
    ExpectScreen();
    EXPECT_FALSE(dir.Exists("out.asm"));
  }
  EXPECT_FALSE(dir.Exists("missing.bin"));
  EXPECT_FALSE(dir.Exists("gone.bin"));
}

struct SameFileCase {
  std::string output;  // names in.bin
  std::string key;
  bool yes;
};

TEST_F(RefusalTest, InputAndOutputNamingOneFileAreRefusedWhateverTheKey) {
  dir.Write("in.bin", kInput);
  dir.Symlink("in.bin", "soft.bin");
  dir.HardLink("in.bin", "hard.bin");
  const SameFileCase cases[] = {
      {"in.bin", "y", true},
      {"in.bin", "Y", true},
      {"in.bin", "n", false},
      {"in.bin", "\r", false},    // Enter
      {"in.bin", "\x03", false},  // Ctrl-C is a key here, not an interrupt
      {"in.bin", "\x1bOP", false},  // F1
      {"IN.BIN", "y", true},      // names equal but for ASCII case
      {"./in.bin", "y", true},    // the same file under another spelling
      {dir / "in.bin", "n", false},
      {"soft.bin", "y", true},    // a symbolic link to it
      {"hard.bin", "y", true},    // a hard link to it
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.output + " with key " + std::to_string(static_cast<unsigned char>(c.key[0])));
    OpenScreen(25, 80);
    Launch({"in.bin", c.output, "LOGO", "/C"});
    ASSERT_NO_FATAL_FAILURE(AnswerPrompt("InputFile same as OutputFile!", c.key));
    EXPECT_EQ(Finish(), 2);
    ExpectBanner(*expected);
    ExpectSameNamePrompt(*expected, c.yes);
    ExpectScreen();
    EXPECT_EQ(dir.Read("in.bin"), kInput);
    EXPECT_FALSE(dir.Exists("IN.BIN"));
  }
}

TEST_F(RefusalTest, TheSameNamePromptWrapsOnANarrowScreen) {
  dir.Write("in.bin", kInput);
  OpenScreen(12, 60);
  Launch({"in.bin", "In.Bin", "LOGO"});
  ASSERT_NO_FATAL_FAILURE(AnswerPrompt("InputFile same as OutputFile!", "y"));
  EXPECT_EQ(Finish(), 2);
  ExpectBanner(*expected);
  ExpectSameNamePrompt(*expected, true);
  ExpectScreen();
}

struct OverwriteCase {
  std::string key;
  const char* name;
};

TEST_F(RefusalTest, AnExistingOutputStaysByteForByteUnlessTheAnswerIsYes) {
  const std::string old = "old output\r\n\x1A";
  const OverwriteCase cases[] = {
      {"\r", "Enter"}, {"n", "n"}, {"N", "N"}, {"\x1bOP", "F1"}, {"\x03", "Ctrl-C"}, {" ", "blank"},
      // Characters without a code page 437 byte: keys like any other,
      // shown as nothing.
      {"\xd1\x83", "Cyrillic u"}, {"\xf0\x9f\x98\x80", "emoji"}, {"\xe4\xb8\xad", "CJK character"},
  };
  dir.Write("in.bin", kInput);
  for (const OverwriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("out.asm", old);
    dir.Chmod("out.asm", 0640);
    struct stat before;
    ASSERT_EQ(stat((dir / "out.asm").c_str(), &before), 0);
    OpenScreen(25, 80);
    Launch({"in.bin", "out.asm", "LOGO", "/ASM"});
    const termios settings = terminal->InitialSettings();
    ASSERT_NO_FATAL_FAILURE(AnswerPrompt("Overwrite(Y/n)", c.key));
    EXPECT_EQ(Finish(), 3);
    ExpectBanner(*expected);
    ExpectOverwritePrompt(*expected, "out.asm", false);
    ExpectScreen();
    struct stat after;
    ASSERT_EQ(stat((dir / "out.asm").c_str(), &after), 0);
    EXPECT_EQ(dir.Read("out.asm"), old);
    EXPECT_EQ(after.st_ino, before.st_ino);  // not deleted and written anew
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(dir.Read("in.bin"), kInput);
    // The keyboard is given back as it was.
    const termios left = terminal->Settings();
    EXPECT_EQ(left.c_lflag, settings.c_lflag);
    EXPECT_EQ(left.c_iflag, settings.c_iflag);
    EXPECT_EQ(left.c_oflag, settings.c_oflag);
  }
}

TEST_F(RefusalTest, AnOutputThatIsADirectoryCannotBeCreated) {
  dir.Write("in.bin", kInput);
  dir.MakeDirectory("folder.asm");
  OpenScreen(25, 80);
  Launch({"in.bin", "folder.asm", "LOGO"});
  EXPECT_EQ(Finish(), 73);  // no prompt: a directory is no existing output
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "in.bin");
  ExpectCannotBeCreated(*expected, "folder.asm");
  ExpectScreen();
  EXPECT_TRUE(dir.Exists("folder.asm"));
  EXPECT_EQ(dir.Read("in.bin"), kInput);
}

TEST_F(RefusalTest, AnOutputInAMissingDirectoryCannotBeCreatedAfterTheWarning) {
  dir.Write("big.bin", std::string(65521, 'x'));
  OpenScreen(25, 80);
  Launch({"big.bin", "nodir/out.asm", "LOGO"});
  EXPECT_EQ(Finish(), 73);
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "big.bin");
  ExpectSizeWarning(*expected);
  ExpectCannotBeCreated(*expected, "nodir/out.asm");
  ExpectScreen();
  EXPECT_FALSE(dir.Exists("nodir"));
}

// Root reads every file; the wrapper takes that power away from the tool so
// that a missing read permission means what it means for everyone else.
const std::vector<std::string> kWithoutReadOverride = {WITHOUT_READ_OVERRIDE_PATH};
constexpr int kCannotDropReadOverride = 77;

TEST_F(RefusalTest, AnInputWithoutReadPermissionStopsBeforeTheOutputIsTouched) {
  dir.Write("secret.bin", kInput);
  dir.Chmod("secret.bin", 0200);
  OpenScreen(25, 80);
  Launch({"secret.bin", "out.c", "LOGO", "/C"}, kWithoutReadOverride);
  const int status = Finish();
  if (status == kCannotDropReadOverride) GTEST_SKIP() << "root here cannot drop its read override";
  EXPECT_EQ(status, 66);
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "secret.bin");
  expected->Write("secret.bin cannot be opened\r\n");
  ExpectScreen();
  EXPECT_FALSE(dir.Exists("out.c"));
}

// A yes at the prompt replaces the output only when there is something to
// replace it with: the old file stays when the input cannot be opened.
TEST_F(RefusalTest, AYesKeepsTheOldOutputWhenTheInputCannotBeOpened) {
  dir.Write("secret.bin", kInput);
  dir.Chmod("secret.bin", 0200);
  dir.Write("out.c", "old");
  OpenScreen(25, 80);
  Launch({"secret.bin", "out.c", "LOGO", "/C"}, kWithoutReadOverride);
  ASSERT_NO_FATAL_FAILURE(AnswerPrompt("Overwrite(Y/n)", "y"));
  const int status = Finish();
  if (status == kCannotDropReadOverride) GTEST_SKIP() << "root here cannot drop its read override";
  EXPECT_EQ(status, 66);
  ExpectBanner(*expected);
  ExpectOverwritePrompt(*expected, "out.c", true);
  ExpectOpeningSource(*expected, "secret.bin");
  expected->Write("secret.bin cannot be opened\r\n");
  ExpectScreen();
  EXPECT_EQ(dir.Read("out.c"), "old");
}

// The pattern finds in.bin, but no file is named "*.bin": the words reach
// the tool as typed and are never expanded.
TEST_F(RefusalTest, AWildcardInputIsFoundButCannotBeOpened) {
  dir.Write("in.bin", kInput);
  OpenScreen(25, 80);
  Launch({"*.bin", "out.asm", "LOGO"});
  EXPECT_EQ(Finish(), 66);
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "*.bin");
  expected->Write("*.bin cannot be opened\r\n");
  ExpectScreen();
  EXPECT_FALSE(dir.Exists("out.asm"));
}

}  // namespace

namespace {

using RefusalLinkTest = TerminalRun;

// A link as OutputFile, as /dev/stdout is one to a redirected file: refused
// at once, without a question; the link stays a link and the file behind it
// keeps its bytes.
TEST_F(RefusalLinkTest, ALinkToARedirectedFileIsNeitherReplacedNorWrittenThrough) {
  dir.Write("in.bin", kInput);
  dir.Write("redirected.txt", "");
  dir.Symlink("/proc/self/fd/1", "stdout");
  OpenScreen(25, 80);
  VirtualTerminal::Launch launch;
  launch.argv = {TarquilPath(), "in.bin", "stdout", "LOGO"};
  launch.directory = dir.path();
  launch.stdoutPath = dir / "redirected.txt";
  terminal->Start(launch);
  EXPECT_EQ(Finish(), 73);
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "in.bin");
  ExpectCannotBeCreated(*expected, "stdout");
  ExpectScreen();
  char target[64] = {};
  EXPECT_GT(readlink((dir / "stdout").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "/proc/self/fd/1");
  EXPECT_EQ(dir.Read("redirected.txt"), "");
}

// A folder the tool may not write in: the replacement cannot be made, and
// the old output stays whole, with no temporary file beside it.
TEST_F(RefusalLinkTest, AReplacementThatMayNotBeMadeKeepsTheOldOutput) {
  dir.Write("in.bin", kInput);
  dir.MakeDirectory("locked");
  dir.Write("locked/out.c", "old");
  dir.Chmod("locked", 0555);
  OpenScreen(25, 80);
  Launch({"in.bin", "locked/out.c", "LOGO", "/C"}, kWithoutReadOverride);
  ASSERT_NO_FATAL_FAILURE(AnswerPrompt("Overwrite(Y/n)", "y"));
  const int status = Finish();
  if (status == kCannotDropReadOverride) GTEST_SKIP() << "root here cannot drop its override";
  EXPECT_EQ(status, 73);
  ExpectReplacementRefused(*expected, "in.bin", "locked/out.c");
  ExpectScreen();
  dir.Chmod("locked", 0755);
  EXPECT_EQ(dir.Read("locked/out.c"), "old");
  DIR* listing = opendir((dir / "locked").c_str());
  ASSERT_NE(listing, nullptr);
  int entries = 0;
  while (readdir(listing) != nullptr) ++entries;
  closedir(listing);
  EXPECT_EQ(entries, 3);  // ".", ".." and out.c
}

// The kernel's message file is an ordinary file by its kind, but a read
// waits until the kernel logs something. Such a file counts as one that
// cannot be read: the first read fails at once (66), a later one ends the
// generation (74, when messages were waiting). Only root may open it.
TEST_F(RefusalLinkTest, AnInputWhoseReadWouldWaitEndsTheRunAtOnce) {
  const int probe = open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
  if (probe < 0) GTEST_SKIP() << "/proc/kmsg cannot be opened here (it takes root)";
  close(probe);
  OpenScreen(25, 80);
  Launch({"/proc/kmsg", "out.asm", "LOGO"});
  const int status = Finish();
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, "/proc/kmsg");
  if (status == 66) {
    expected->Write("/proc/kmsg cannot be opened\r\n");
    EXPECT_FALSE(dir.Exists("out.asm"));
  } else {
    // Messages were waiting: the first read had some; a later read waits.
    EXPECT_EQ(status, 74);
    ExpectOpeningDestination(*expected, "out.asm");
    const int row = ExpectWorking(*expected);
    ExpectBar(*expected, row, 57);
    ExpectFail(*expected, "Error reading /proc/kmsg");
  }
  ExpectScreen();
}

}  // namespace
