// The built tool on the Windows console: every exit status with its screen,
// the system's file search and attributes, one file under other names, the
// three forms byte for byte, and the words of the command line as typed.

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/front/console_run_win32.h"
#include "tests/front/tool_screens.h"
#include "tests/generator/asm_reader.h"
#include "tests/generator/c_reader.h"
#include "tests/generator/omf_reader.h"

namespace {

using WindowsRun = ConsoleRun;

using namespace std::string_literals;

// Holds CR LF, a NUL, the end-of-file byte 26 and a byte above 127: a text
// mode read or write anywhere would change it.
const std::string kInput = "in\r\nput\x00\x1A\xFF\n\r"s;

// A worked example of the generator's tests, the same files as on Linux.
std::string ReadExample(const std::string& name) { return ReadFile(TARQUIL_GOLDEN_DIR "/" + name); }

// The keys of the prompts, as the console reports them.
struct Key {
  char character;
  WORD virtualKey;
  DWORD controlKeys;
  const char* name;
};
const Key kLowerY = {'y', 'Y', 0, "y"};
const Key kUpperY = {'Y', 'Y', SHIFT_PRESSED, "Y"};
const Key kLowerN = {'n', 'N', 0, "n"};
const Key kEnter = {'\r', VK_RETURN, 0, "Enter"};
const Key kCtrlC = {'\x03', 'C', LEFT_CTRL_PRESSED, "Ctrl-C"};
const Key kF1 = {'\0', VK_F1, 0, "F1"};

bool IsYes(const Key& key) { return key.character == 'y' || key.character == 'Y'; }

// True when the folder (a path ending in a separator) holds a temporary
// file of the tool's.
bool HasTemporaryFile(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((folder + "tarquil-*.tmp").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

TEST_F(WindowsRun, FewerThanThreeWordsShowTheUsageScreen) {
  const char* lines[] = {
      "tarquil",
      "tarquil in.bin out.asm",
      "tarquil in.bin out.asm   \t ",  // blanks after the last word add no word
      "\"C:\\My Tools\\tarquil.exe\" in.bin \"out file.asm\"",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    OpenScreen(25, 80);
    EXPECT_EQ(Run(line), 64);
    ExpectBanner(*expected);
    ExpectUsage(*expected);
    ExpectScreen();
  }
}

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

// Each form of each worked example, byte for byte as on every platform; the
// finished output carries the archive attribute alone.
TEST_F(WindowsRun, EveryFormMatchesTheWorkedExamples) {
  struct Form {
    const char* word;
    const char* extension;
  };
  const Form forms[] = {{"", ".clp.asm"}, {" /asm", ".asm"}, {" /C", ".c"}, {" /OBJ", ".clp.obj"},
                        {" /asmobj", ".obj"}};
  for (const char* example : {"example1", "example2"}) {
    Write(example + ".input"s, ReadExample(example + ".input"s));
    // An object's module is named after OutputFile without its folder: the
    // examples' logo.obj, in a folder.
    ASSERT_TRUE(CreateDirectoryA(Path(example).c_str(), nullptr));
    for (const Form& form : forms) {
      const bool object = std::string(form.extension).find(".obj") != std::string::npos;
      const std::string output = object ? example + "\\logo.obj"s : example + "-out"s + form.extension;
      DeleteFileA(Path(output).c_str());
      SCOPED_TRACE(output);
      OpenScreen(25, 80);
      EXPECT_EQ(Run("tarquil "s + example + ".input " + output + " LOGO" + form.word), 0);
      ExpectBanner(*expected);
      ExpectGeneration(*expected, example + ".input"s, output, false, true);
      ExpectScreen();
      EXPECT_EQ(Read(output), ReadExample(example + std::string(form.extension)));
      EXPECT_EQ(Attributes(output), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    }
  }
}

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

// Answers every control event itself, so that an event the test sends to
// its console does not end the test too.
BOOL WINAPI KeepRunning(DWORD) { return TRUE; }

// A console control event while the question waits (Ctrl-C sent as an
// event by another program, as when the console closes): the tool gives the
// console its input and output modes back before the default handler ends
// it, so the console is as it was before the run; the old output is left
// alone.
TEST_F(WindowsRun, AControlEventAtTheQuestionGivesTheConsoleModesBack) {
  Write("in.bin", kInput);
  Write("out.c", "old");
  OpenScreen(25, 80);
  const HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  const HANDLE output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(input, INVALID_HANDLE_VALUE);
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  // cmd.exe's own input mode: line input, echo, Ctrl-C as an event.
  const DWORD shellInput = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  ASSERT_TRUE(SetConsoleMode(input, shellInput));
  DWORD outputBefore = 0;
  ASSERT_TRUE(GetConsoleMode(output, &outputBefore));
  ASSERT_TRUE(SetConsoleCtrlHandler(KeepRunning, TRUE));
  ASSERT_TRUE(Start("tarquil in.bin out.c LOGO /C"));
  EXPECT_TRUE(WaitForText("Overwrite(Y/n)"));
  DWORD mode = shellInput;
  for (int attempt = 0; attempt < 1000 && GetConsoleMode(input, &mode) && mode != 0; ++attempt) Sleep(10);
  EXPECT_EQ(mode, 0u) << "the question never reads the keyboard raw";
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  const int status = Finish();
  SetConsoleCtrlHandler(KeepRunning, FALSE);
  // The default handler's status for an interrupted process: 0xC000013A
  // on Windows, 0 under Wine.
  EXPECT_TRUE(status == 0 || static_cast<DWORD>(status) == 0xC000013Au) << status;
  DWORD inputAfter = 0;
  DWORD outputAfter = 0;
  EXPECT_TRUE(GetConsoleMode(input, &inputAfter));
  EXPECT_TRUE(GetConsoleMode(output, &outputAfter));
  EXPECT_EQ(inputAfter, shellInput);
  EXPECT_EQ(outputAfter, outputBefore);
  SetConsoleMode(input, 0);  // as the other cases queue their keys
  CloseHandle(input);
  CloseHandle(output);
  ExpectBanner(*expected);
  expected->SetForeground(15);
  expected->Write("out.c already exists... Overwrite(Y/n)");
  expected->SetForeground(14);
  ExpectScreen();
  EXPECT_EQ(Read("out.c"), "old");
  EXPECT_FALSE(HasTemporaryFile(Path("")));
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

TEST_F(WindowsRun, AnInputOverTheLimitIsAnnouncedAndCut) {
  const std::string input = PatternBytes(65521);
  Write("big.bin", input);
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil big.bin big.asm LOGO /ASM"), 0);
  ExpectBanner(*expected);
  ExpectGeneration(*expected, "big.bin", "big.asm", true, true);
  ExpectScreen();
  const AsmImage image = ReadAsmModule(Read("big.asm"));
  EXPECT_EQ(image.error, "");
  EXPECT_EQ(image.bytes, input.substr(0, 65520));

  // The object of the same input: FAR_DATA holds the first 65520 bytes and
  // LenBuffer.
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil big.bin big.obj LOGO /OBJ"), 0);
  ExpectBanner(*expected);
  ExpectGeneration(*expected, "big.bin", "big.obj", true, true);
  ExpectScreen();
  const OmfObject object = ReadOmf(Read("big.obj"));
  ASSERT_EQ(object.error, "");
  const OmfSegmentInfo* data = FindSegment(object, "FAR_DATA");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->length, 65522u);
  EXPECT_TRUE(data->bytes.substr(0, 65520) == input.substr(0, 65520));

  // 4 GiB and one byte of zeros, without using the disk: measured in 64
  // bits (cut to 32 it would read as 1 and show no warning).
  Write("huge.bin", "");
  std::error_code error;
  std::filesystem::resize_file(Path("huge.bin"), (std::uintmax_t{1} << 32) + 1, error);
  ASSERT_FALSE(error) << error.message();
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil huge.bin huge.c LOGO /C"), 0);
  ExpectBanner(*expected);
  ExpectGeneration(*expected, "huge.bin", "huge.c", true, true);
  ExpectScreen();
  EXPECT_EQ(ReadCFunction(Read("huge.c")).bytes, std::string(65520, '\0'));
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

// The words reach the tool as the splitting rules make them: a quoted run
// with a blank inside a word, a backslash-quote, an empty word.
// An object's name of no bytes, or of more than 255: refused before any
// file is touched.
TEST_F(WindowsRun, AnObjectNameThatDoesNotFitIsRefused) {
  Write("in.bin", kInput);
  for (const std::string& name : {"\"\""s, std::string(256, 'N')}) {
    OpenScreen(25, 80);
    EXPECT_EQ(Run("tarquil in.bin out.obj " + name + " /OBJ"), 64);
    ExpectBanner(*expected);
    ExpectObjectNameRefused(*expected);
    ExpectScreen();
    EXPECT_FALSE(std::filesystem::exists(Path("out.obj")));
  }
}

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

// Names are bytes of the system's code page, used as typed: the file is
// found and opened under them, and the screen shows each byte as its code
// page 437 glyph.
TEST_F(WindowsRun, NamesWithBytesAbove127AreUsedAsTyped) {
  const std::string input = "caf\xE9 \xC0.bin";
  const std::string output = "\xE9t\xE9.c";
  Write(input, "AB");
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil \"" + input + "\" " + output + " LOGO /C"), 0);
  ExpectBanner(*expected);
  ExpectGeneration(*expected, input, output, false, true);
  ExpectScreen();
  EXPECT_EQ(ReadCFunction(Read(output)).bytes, "AB");
}

// Folders nested deeper than the A calls reach (MAX_PATH, 260), made and
// removed with the W calls on the "\\?\" form of their full paths, the one
// form that reaches them on every Windows; the names are ASCII.
class DeepFolders {
 public:
  // levels folders of 60 characters each under base (a full path ending
  // in "\"); relative() names the deepest with a "\" at its end.
  DeepFolders(const std::string& base, int levels) : base_(base) {
    for (int level = 0; level < levels; ++level) {
      relative_ += std::string(59, static_cast<char>('a' + level)) + "_\\";
      folders_.push_back(relative_);
      if (!CreateDirectoryW(LongForm(relative_).c_str(), nullptr)) ADD_FAILURE() << "cannot make " << relative_;
    }
  }
  ~DeepFolders() {
    for (const std::string& file : files_) DeleteFileW(LongForm(file).c_str());
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      RemoveDirectoryW(LongForm(*folder).c_str());
    }
  }
  DeepFolders(const DeepFolders&) = delete;
  DeepFolders& operator=(const DeepFolders&) = delete;

  const std::string& relative() const { return relative_; }
  // A file of these bytes in the deepest folder.
  void Write(const std::string& name, const std::string& bytes) {
    files_.push_back(relative_ + name);
    const HANDLE file = CreateFileW(LongForm(files_.back()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool done = file != INVALID_HANDLE_VALUE &&
                      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                      written == bytes.size();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!done) ADD_FAILURE() << "cannot write " << files_.back();
  }
  // What a file in the deepest folder holds ("" when it cannot be read),
  // and its attributes.
  std::string Read(const std::string& name) const {
    const HANDLE file = CreateFileW(LongForm(relative_ + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (file != INVALID_HANDLE_VALUE && ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) {
      bytes.append(chunk, got);
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return bytes;
  }
  DWORD Attributes(const std::string& name) const { return GetFileAttributesW(LongForm(relative_ + name).c_str()); }
  // True when the deepest folder holds a temporary file of the tool's.
  bool HasTemporaryFile() const {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(LongForm(relative_ + "tarquil-*.tmp").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  }

 private:
  std::wstring LongForm(const std::string& relative) const {
    const std::string full = base_ + relative;
    return L"\\\\?\\" + std::wstring(full.begin(), full.end());
  }

  std::string base_;
  std::string relative_;
  std::vector<std::string> folders_;
  std::vector<std::string> files_;
};

// A path longer than MAX_PATH reaches its file through the "\\?\" form:
// found, tested against the output for one file, and opened.
TEST_F(WindowsRun, AnInputPathLongerThanMaxPathReachesItsFile) {
  DeepFolders deep(Path(""), 5);
  deep.Write("in.bin", kInput);
  Write("here.bin", kInput);
  const std::string deepName = deep.relative();
  ASSERT_GT(deepName.size(), static_cast<std::size_t>(MAX_PATH));

  struct Case {
    std::string input;
    std::string output;
    int status;
  };
  const Case cases[] = {
      {deepName + "in.bin", "out.c", 0},                           // a relative name of over 300 characters
      {Path(deepName + "in.bin"), "out.c", 0},                     // the full path
      {Path(deepName + "IN.BIN"), "out.c", 0},                     // in other case
      {deepName + "in.b?n", "out.c", 66},                          // a pattern finds it, but names no file
      {deepName + "missing.bin", "out.c", 1},                      // nothing there
      {deepName + "..\\..\\..\\..\\..\\here.bin", "here.bin", 2},  // a long name of the output itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    OpenScreen(50, 80);
    QueueKey(kLowerN.character, kLowerN.virtualKey, kLowerN.controlKeys);
    EXPECT_EQ(Run("tarquil " + c.input + " " + c.output + " LOGO /C"), c.status);
    ExpectBanner(*expected);
    if (c.status == 0) {
      ExpectGeneration(*expected, c.input, c.output, false, true);
      EXPECT_EQ(ReadCFunction(Read(c.output)).bytes, kInput);
    } else if (c.status == 66) {
      ExpectOpeningSource(*expected, c.input);
      expected->Write(c.input + " cannot be opened\r\n");
    } else if (c.status == 1) {
      ExpectNotFound(*expected, c.input);
    } else {
      ExpectSameNamePrompt(*expected, false);
    }
    ExpectScreen();
    DeleteFileA(Path("out.c").c_str());
  }
  EXPECT_EQ(Read("here.bin"), kInput);
}

// An existing OutputFile whose full path has 250, 259 or 300 characters is
// replaced like any other: the output, its folder and its temporary name
// (longer still) each go through the "\\?\" form wherever it is too long
// for the A calls.
TEST_F(WindowsRun, ALongOutputFileIsReplaced) {
  Write("in.bin", kInput);
  DeepFolders deep(Path(""), 1);
  for (std::size_t length : {250u, 259u, 300u}) {
    SCOPED_TRACE(length);
    const std::string folder = Path(deep.relative());
    ASSERT_LT(folder.size(), length);
    const std::string name(length - folder.size(), 'o');
    deep.Write(name, "old");
    const std::string output = folder + name;
    ASSERT_EQ(output.size(), length);
    OpenScreen(50, 80);
    QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
    EXPECT_EQ(Run("tarquil in.bin " + output + " LOGO /C"), 0);
    ExpectBanner(*expected);
    ExpectOverwritePrompt(*expected, output, true);
    ExpectGeneration(*expected, "in.bin", output, false, true);
    ExpectScreen();
    EXPECT_EQ(ReadCFunction(deep.Read(name)).bytes, kInput);
    EXPECT_EQ(deep.Attributes(name), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_FALSE(deep.HasTemporaryFile());
  }
}

// The tool starts where the cursor stands: in mid-line (the banner's CR LF
// ends that line) or on the bottom row, so that every screen scrolls.
TEST_F(WindowsRun, ARunStartsWhereTheCursorStands) {
  Write("in.bin", kInput);
  Write("out.asm", "old");
  struct Case {
    int column;
    int row;
    const char* name;
  };
  const Case cases[] = {{17, 2, "mid-line"}, {0, 24, "bottom row"}, {40, 24, "bottom row, mid-line"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenScreen(25, 80);
    PlaceCursor(c.column, c.row);
    QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
    EXPECT_EQ(Run("tarquil in.bin out.asm LOGO"), 0);
    ExpectBanner(*expected);
    ExpectOverwritePrompt(*expected, "out.asm", true);
    ExpectGeneration(*expected, "in.bin", "out.asm", false, true);
    ExpectScreen();
  }
}

// Every screen gives back the console's own colours, background included.
TEST_F(WindowsRun, TheStartingColourIsGivenBackAfterEachScreen) {
  Write("big.bin", std::string(65521, 'x'));
  for (std::uint8_t attribute : {0x1E, 0x97}) {
    SCOPED_TRACE(std::to_string(attribute));
    OpenScreen(25, 80, kShellLines, attribute);
    EXPECT_EQ(Run("tarquil big.bin out.asm LOGO"), 0);
    ExpectBanner(*expected);
    ExpectGeneration(*expected, "big.bin", "out.asm", true, true);
    ExpectScreen();
    DeleteFileA(Path("out.asm").c_str());
  }
}

// A console in another code page shows the same glyphs: the banner's
// frame, the usage screen, the warning's blocks, the prompt, the whole bar
// and the completion line, in every cell; the code page stays as it was.
TEST_F(WindowsRun, EveryScreenShowsTheSameGlyphsOnEveryCodePage) {
  Write("big.bin", std::string(65521, '\xfe'));
  for (unsigned codePage : {437u, 850u, 65001u}) {
    SCOPED_TRACE("code page " + std::to_string(codePage));
    Write("out.asm", "old");
    UseCodePage(codePage);
    OpenScreen(25, 80);
    EXPECT_EQ(Run("tarquil big.bin"), 64);
    ExpectBanner(*expected);
    ExpectUsage(*expected);
    ExpectScreen();

    OpenScreen(25, 80);
    QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
    EXPECT_EQ(Run("tarquil big.bin out.asm LOGO"), 0);
    ExpectBanner(*expected);
    ExpectOverwritePrompt(*expected, "out.asm", true);
    ExpectGeneration(*expected, "big.bin", "out.asm", true, true);
    ExpectScreen();
  }
}

// Started without a console: nothing is shown, both prompts answer no, the
// statuses are those of a run on the console.
TEST_F(WindowsRun, WithoutAConsoleEverythingWorksSilently) {
  Write("in.bin", kInput);
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil in.bin out.c LOGO /C", false), 0);
  EXPECT_EQ(ReadCFunction(Read("out.c")).bytes, kInput);
  EXPECT_EQ(Attributes("out.c"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(Run("tarquil in.bin out.c LOGO /C", false), 3);
  EXPECT_EQ(Run("tarquil in.bin IN.BIN LOGO", false), 2);
  EXPECT_EQ(Run("tarquil missing.bin out.c LOGO", false), 1);
  EXPECT_EQ(Run("tarquil in.bin", false), 64);
  ExpectScreen();  // the console was left alone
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
