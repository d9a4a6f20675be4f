// Where the output is created on Windows: a replacement only after a yes,
// with the archive attribute alone; the output's folder held while the
// question waits; a file swapped meanwhile, made hidden or system, or held
// open elsewhere left alone; a folder held for deletion elsewhere; a disk
// that is full, fills up, or cannot flush a replacement.

#include <cstdlib>

#include "tests/front/tool_screens.h"
#include "tests/front/windows_run_win32.h"
#include "tests/generator/c_reader.h"

namespace {

TEST_F(WindowsRun, AYesReplacesTheOldOutputAndAReadOnlyInputIsAccepted) {
  Write("in.bin", kInput);
  SetAttributes("in.bin", FILE_ATTRIBUTE_READONLY);
  for (const Key& key : {kLowerY, kUpperY}) {
    SCOPED_TRACE(key.name);
    Write("out.c", "old output, longer than the new one will be................................");
    SetAttributes("out.c", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);  // a hidden output is no existing one
    OpenScreen(25, 80);
    EXPECT_EQ(Run("tarquil in.bin out.c LOGO /c"), 73);  // it stands in the way of a new file
    EXPECT_EQ(Read("out.c").substr(0, 3), "old");
    SetAttributes("out.c", FILE_ATTRIBUTE_NORMAL);
    OpenScreen(25, 80);
    QueueKey(key.character, key.virtualKey, key.controlKeys);
    EXPECT_EQ(Run("tarquil in.bin out.c LOGO /c"), 0);
    ExpectBanner(*expected);
    ExpectOverwritePrompt(*expected, "out.c", true);
    ExpectGeneration(*expected, "in.bin", "out.c", false, true);
    ExpectScreen();
    const CImage image = ReadCFunction(Read("out.c"));
    EXPECT_EQ(image.error, "");
    EXPECT_EQ(image.bytes, kInput);
    EXPECT_EQ(Attributes("out.c"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  }
  EXPECT_NE(Attributes("in.bin") & FILE_ATTRIBUTE_READONLY, 0u);
}

// The output's folder is held while the question waits: it cannot be
// renamed, so the file the question was about is the one replaced, and no
// folder put in its place can be written into. Once the run ends it is
// free again.
TEST_F(WindowsRun, TheOutputsFolderCannotBeMovedWhileTheQuestionWaits) {
  Write("in.bin", kInput);
  ASSERT_TRUE(CreateDirectoryA(Path("od").c_str(), nullptr));
  Write("od\\out.c", "old");
  OpenScreen(25, 80);
  ASSERT_TRUE(Start("tarquil in.bin od\\out.c LOGO /C"));
  ASSERT_TRUE(WaitForText("Overwrite(Y/n)"));
  EXPECT_FALSE(MoveFileA(Path("od").c_str(), Path("moved").c_str()));
  EXPECT_FALSE(RemoveDirectoryA(Path("od").c_str()));
  QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
  EXPECT_EQ(Finish(), 0);
  ExpectBanner(*expected);
  ExpectOverwritePrompt(*expected, "od\\out.c", true);
  ExpectGeneration(*expected, "in.bin", "od\\out.c", false, true);
  ExpectScreen();
  EXPECT_EQ(ReadCFunction(Read("od\\out.c")).bytes, kInput);
  EXPECT_EQ(Attributes("od\\out.c"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_FALSE(HasTemporaryFile(Path("od\\")));
  EXPECT_TRUE(MoveFileA(Path("od").c_str(), Path("moved").c_str()));
}

// The file asked about moved away and another put under its name while
// the question waits: the yes was not about that one (another file index),
// so nothing changes.
TEST_F(WindowsRun, AFileSwappedDuringTheQuestionIsNotReplaced) {
  Write("in.bin", kInput);
  Write("out.c", "old");
  OpenScreen(25, 80);
  ASSERT_TRUE(Start("tarquil in.bin out.c LOGO /C"));
  ASSERT_TRUE(WaitForText("Overwrite(Y/n)"));
  ASSERT_TRUE(MoveFileA(Path("out.c").c_str(), Path("kept.c").c_str()));
  Write("out.c", "someone else's");
  QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
  EXPECT_EQ(Finish(), 73);
  ExpectReplacementRefused(*expected, "in.bin", "out.c");
  ExpectScreen();
  EXPECT_EQ(Read("out.c"), "someone else's");
  EXPECT_EQ(Read("kept.c"), "old");
  EXPECT_FALSE(HasTemporaryFile(Path("")));
}

// Before the start a hidden or system old output is not found (no
// question); made so while the question waits, it is another file to the
// yes, which holds the old file from the question on: 73, and it stays as
// it is.
TEST_F(WindowsRun, AnOldOutputMadeHiddenOrSystemAtTheQuestionIsKept) {
  struct Case {
    const char* what;
    DWORD attributes;
  };
  const Case cases[] = {
      {"hidden", FILE_ATTRIBUTE_HIDDEN},
      {"system", FILE_ATTRIBUTE_SYSTEM},
      {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("in.bin", kInput);
    if (Exists("out.c")) SetAttributes("out.c", FILE_ATTRIBUTE_NORMAL);  // the last case's
    Write("out.c", "old");
    OpenScreen(25, 80);
    ASSERT_TRUE(Start("tarquil in.bin out.c LOGO /C"));
    ASSERT_TRUE(WaitForText("Overwrite(Y/n)"));
    SetAttributes("out.c", c.attributes);
    QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
    EXPECT_EQ(Finish(), 73);
    ExpectReplacementRefused(*expected, "in.bin", "out.c");
    ExpectScreen();
    EXPECT_EQ(Read("out.c"), "old");
    EXPECT_EQ(Attributes("out.c") & c.attributes, c.attributes);
    EXPECT_FALSE(HasTemporaryFile(Path("")));
  }
}

// Another program holds the old output open, sharing it for deletion: the
// whole replacement is written, but it cannot take the old file's name, so
// the run ends with its FAIL line and 73, and the old file stays whole,
// with no temporary file beside it.
TEST_F(WindowsRun, AnOldOutputHeldOpenElsewhereStaysWhole) {
  Write("in.bin", kInput);
  Write("out.c", "old");
  const HANDLE other = CreateFileA(Path("out.c").c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OpenScreen(25, 80);
  QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
  EXPECT_EQ(Run("tarquil in.bin out.c LOGO /C"), 73);
  CloseHandle(other);
  ExpectReplacementNotTaken(*expected, "in.bin", "out.c");
  ExpectScreen();
  EXPECT_EQ(Read("out.c"), "old");
  EXPECT_FALSE(HasTemporaryFile(Path("")));
}

// The output's folder held by another program with delete access (as a
// file manager or a backup tool may hold it): the tool cannot hold it
// against renaming, so it opens it with delete sharing and creates the
// output there all the same. Only a folder that it cannot open at all is
// refused. (Wine's own file search cannot look into such a folder, so an
// old output there is not found under Wine: the replacement is the file
// tests' case.)
TEST_F(WindowsRun, AFolderHeldForDeletionElsewhereStillTakesTheOutput) {
  Write("in.bin", kInput);
  ASSERT_TRUE(CreateDirectoryA(Path("od").c_str(), nullptr));
  struct Case {
    const char* what;
    DWORD sharing;  // the other program's
    int status;
  };
  const Case cases[] = {
      {"shared every way", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0},
      {"shared with nobody", 0, 73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(Path("od\\out.c").c_str());
    const HANDLE other = CreateFileA(Path("od").c_str(), DELETE | FILE_LIST_DIRECTORY, c.sharing, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OpenScreen(25, 80);
    const int status = Run("tarquil in.bin od\\out.c LOGO /C");
    CloseHandle(other);
    EXPECT_EQ(status, c.status);
    ExpectBanner(*expected);
    if (c.status == 0) {
      ExpectGeneration(*expected, "in.bin", "od\\out.c", false, true);
      EXPECT_EQ(ReadCFunction(Read("od\\out.c")).bytes, kInput);
      EXPECT_EQ(Attributes("od\\out.c"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    } else {
      ExpectOpeningSource(*expected, "in.bin");
      ExpectCannotBeCreated(*expected, "od\\out.c");
      EXPECT_FALSE(Exists("od\\out.c"));
    }
    ExpectScreen();
    EXPECT_FALSE(HasTemporaryFile(Path("od\\")));
  }
}

// Every write fails, as on a full disk: its own CTest entry runs it under a
// file size limit of 0, so the test writes no file of its own and takes a
// worked example's input where it lies. The first write fails: no bar, the
// output stays as created, empty.
using WindowsRunOnAFullDisk = ConsoleRun;

TEST_F(WindowsRunOnAFullDisk, AWriteThatFailsEndsWithTheFailLine) {
  const std::string input = TARQUIL_GOLDEN_DIR "/example1.input";
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil " + input + " out.asm LOGO /ASM"), 74);
  ExpectBanner(*expected);
  ExpectOpeningSource(*expected, input);
  ExpectOpeningDestination(*expected, "out.asm");
  ExpectWorking(*expected);
  ExpectFail(*expected, "Error writing out.asm");
  ExpectScreen();
  EXPECT_EQ(Read("out.asm"), "");
}

// A disk that fills up in the middle of the generation: its own CTest
// entry mounts a tmpfs of 16 KiB and names it in TARQUIL_SMALL_DISK. The
// FAIL line and 74 either way; a replacement leaves the old output whole
// and no temporary file, a new output keeps what fitted.
using WindowsRunOnASmallDisk = ConsoleRun;

TEST_F(WindowsRunOnASmallDisk, AFullDiskKeepsTheOldOutputWhole) {
  const char* disk = std::getenv("TARQUIL_SMALL_DISK");
  ASSERT_NE(disk, nullptr) << "run by its own CTest entry, which names the small disk";
  const std::string folder = std::string(disk) + "\\";
  const std::string output = folder + "out.asm";
  const std::string old(5000, 'o');
  Write("big.bin", PatternBytes(65520));
  for (bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replacement" : "new output");
    DeleteFileA(output.c_str());
    if (replace) WriteFile(output, old);
    OpenScreen(25, 80);
    if (replace) QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
    EXPECT_EQ(Run("tarquil big.bin " + output + " LOGO /ASM"), 74);
    EXPECT_TRUE(WaitForText("Error writing " + output));
    const std::string written = ReadFile(output);
    if (replace) {
      EXPECT_EQ(written, old);
    } else {
      EXPECT_EQ(written.rfind(";-------- Generated by Tarquil ", 0), 0u);
      EXPECT_GT(written.size(), 8192u);
      EXPECT_EQ(written.find("END "), std::string::npos);
    }
    EXPECT_FALSE(HasTemporaryFile(folder));
  }
}

using WindowsRunOnAnUnflushableDisk = ConsoleRun;

// The replacement written in full, but its flush fails (the disk below
// cannot take it): it never takes the old file's name. 74 with the FAIL
// line, the old output whole, nothing beside it.
TEST_F(WindowsRunOnAnUnflushableDisk, AFlushThatFailsKeepsTheOldOutputWhole) {
  const char* disk = std::getenv("TARQUIL_UNFLUSHABLE_DISK");
  ASSERT_NE(disk, nullptr) << "run by its own CTest entry, which names the disk";
  const std::string folder = std::string(disk) + "\\";
  const std::string output = folder + "out.asm";
  Write("big.bin", PatternBytes(65520));
  WriteFile(output, "old");
  OpenScreen(25, 80);
  QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
  EXPECT_EQ(Run("tarquil big.bin " + output + " LOGO /ASM"), 74);
  EXPECT_TRUE(WaitForText("Error writing " + output));
  EXPECT_EQ(ReadFile(output), "old");
  EXPECT_FALSE(HasTemporaryFile(folder));
}

}  // namespace
