// Paths longer than the 260 characters of the A calls: an input reached
// through the "\\?\" form, and a long OutputFile replaced.

#include <string>
#include <vector>

#include "tests/front/tool_screens.h"
#include "tests/front/windows_run_win32.h"
#include "tests/generator/c_reader.h"

namespace {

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

}  // namespace
