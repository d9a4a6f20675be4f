// Where the output is created: never over something the user was not asked
// about, never through a link, never into a FIFO, a socket or a device,
// always in the folder the question was about however it is renamed
// meanwhile; an old output replaced only for an input that can be read,
// and kept whole when its replacement cannot be made; a failed write,
// close or read reported, wherever a file-size limit falls. And many runs
// started together on one new output: one wins.

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/front/detached_run.h"
#include "tests/front/terminal_run.h"
#include "tests/front/tool_screens.h"

namespace {

using OutputCreationTest = TerminalRun;

const std::string kOld = "old output\r\n";

bool IsKind(const WorkDir& dir, const char* name, mode_t kind) {
  struct stat status;
  return lstat((dir / name).c_str(), &status) == 0 && (status.st_mode & S_IFMT) == kind;
}

void MakeSocket(const WorkDir& dir, const char* name) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string path = dir / name;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  const int socketHandle = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketHandle, 0);
  EXPECT_EQ(bind(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(socketHandle);  // the socket's name stays
}

// Files may not grow past 0 bytes, and SIGXFSZ is ignored, so every write
// fails as on a full disk instead of ending the tool.
const std::vector<std::string> kNoFileGrowth = {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$@\"", "sh"};

// Files may not grow past bytes, with SIGXFSZ as the tool finds it: its
// default action ends a process whose write starts at the limit.
std::vector<std::string> FileSizeLimit(int bytes) {
  return {"/bin/sh", "-c", "exec prlimit --fsize=" + std::to_string(bytes) + " \"$@\"", "sh"};
}
const std::vector<std::string> kLimitAtZero = FileSizeLimit(0);
const std::vector<std::string> kLimitAfterTheFirstLine = FileSizeLimit(72);  // the first line is 72 bytes
const std::vector<std::string> kLimitInsideALine = FileSizeLimit(100);      // in the fifth line

// strace makes one call on one file fail with an I/O error, as a disk or a
// network file system may: the close of the output (after every write went
// through), or the input's reads from the third on (the first is the check
// before the output is touched, the second gives the one data line). The
// name is absolute, as strace sees the file behind a descriptor. A
// sanitizer build's leak check cannot run under ptrace: it is left out for
// these runs only.
std::vector<std::string> FailingCall(const std::string& file, const std::string& injection) {
  return {"/bin/sh", "-c",
          "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" exec \"$0\" -qq -o /dev/null -P \"$PWD/" +
              file + "\" -e " + injection + " \"$@\"",
          TARQUIL_STRACE};
}
const std::vector<std::string> kFailingClose = FailingCall("out.asm", "trace=close -e inject=close:error=EIO");
const std::vector<std::string> kFailingRead = FailingCall("in.bin", "trace=read -e inject=read:error=EIO:when=3+");
// The input's first read (the check before the output is touched) held for
// two seconds: time to change the output's folder between its opening and
// the output's creation.
const std::vector<std::string> kHeldFirstRead =
    FailingCall("in.bin", "trace=read -e inject=read:delay_exit=2000000:when=1");

// The tool's own process: the one started, or the child of the strace that
// was started.
pid_t ToolProcess(pid_t started) {
  char exe[4096] = {};
  if (readlink(("/proc/" + std::to_string(started) + "/exe").c_str(), exe, sizeof exe - 1) > 0 &&
      std::string(exe) == TarquilPath()) {
    return started;
  }
  std::ifstream children("/proc/" + std::to_string(started) + "/task/" + std::to_string(started) + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

// The descriptors a process holds open.
std::vector<int> OpenDescriptors(pid_t process) {
  std::vector<int> found;
  DIR* listing = opendir(("/proc/" + std::to_string(process) + "/fd").c_str());
  if (listing == nullptr) return found;
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] != '.') found.push_back(std::stoi(entry->d_name));
  }
  closedir(listing);
  return found;
}

// True when the tool holds a descriptor on path.
bool HoldsOpen(pid_t started, const std::string& path) {
  const pid_t tool = ToolProcess(started);
  for (int descriptor : OpenDescriptors(tool)) {
    char target[4096] = {};
    const std::string link = "/proc/" + std::to_string(tool) + "/fd/" + std::to_string(descriptor);
    if (readlink(link.c_str(), target, sizeof target - 1) > 0 && path == target) return true;
  }
  return false;
}

// The tool left no temporary file of its own anywhere in the directory.
void ExpectNoTemporaryFile(const WorkDir& dir) {
  static std::string found;
  found.clear();
  nftw(
      dir.path().c_str(),
      [](const char* path, const struct stat*, int, FTW*) {
        if (std::string(path).find("tarquil-") != std::string::npos && std::string(path).find(".tmp") != std::string::npos) {
          found += std::string(path) + " ";
        }
        return 0;
      },
      16, FTW_PHYS);
  EXPECT_EQ(found, "");
}

// Everything in the directory goes, for the next case.
void EmptyDirectory(const WorkDir& dir) {
  nftw(
      dir.path().c_str(),
      [](const char* path, const struct stat* status, int, FTW* where) {
        if (where->level > 0) S_ISDIR(status->st_mode) ? rmdir(path) : unlink(path);
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

// The folder od swapped for a link to the folder elsewhere: the old od
// lives on as moved.
void SwapFolder(const WorkDir& dir, pid_t) {
  ASSERT_EQ(rename((dir / "od").c_str(), (dir / "moved").c_str()), 0);
  dir.Symlink("elsewhere", "od");
}

void MakeSwappableFolders(const WorkDir& dir) {
  dir.MakeDirectory("od");
  dir.MakeDirectory("elsewhere");
}

bool IsGenerated(const std::string& source) { return source.rfind(";-------- Generated by Tarquil 3.1 ", 0) == 0; }

// One descriptor left below the limit, for the input; the output's, the
// next one, cannot be had. (Descriptors the tool inherited may stand above
// the limit: they stay open.)
void LeaveNoDescriptorForTheOutput(const WorkDir&, pid_t started) {
  const std::vector<int> open = OpenDescriptors(started);
  ASSERT_FALSE(open.empty());
  rlim_t lowestFree = 0;
  while (std::find(open.begin(), open.end(), static_cast<int>(lowestFree)) != open.end()) ++lowestFree;
  const rlimit few = {lowestFree + 1, lowestFree + 1};
  ASSERT_EQ(prlimit(started, RLIMIT_NOFILE, &few, nullptr), 0);
}

// The first bytes of the Clipper module the tool writes for "ABC".
std::string FirstBytesOfTheModule(std::size_t count) {
  static const std::string kStart =
      ";-------- Generated by Tarquil 3.1 by the Tarquil developers ---------\r\n"
      ".286\r\n"
      ".MODEL LARGE\r\n"
      "\r\n"
      "extrn    __retclen:far\r\n";
  return kStart.substr(0, count);
}

enum class Ending {
  kCannotBeOpened,
  kCannotBeCreated,
  kWriteFailed,  // at the first write: no bar
  kCloseFailed,  // after the whole output and the full bar
  kReadFailed,   // after the one data line and the full bar
  kDone,
};

struct CreationCase {
  const char* what;
  const char* input;
  const char* output;
  void (*prepare)(const WorkDir& dir);
  const char* key;  // the answer to the overwrite prompt; nullptr: no prompt
  // Done while the prompt waits, before the key; with no prompt, once the
  // tool holds the input open (under kHeldFirstRead, before the output is
  // created). Given the process started.
  void (*meanwhile)(const WorkDir& dir, pid_t started);
  const std::vector<std::string>& prefix;
  int status;
  Ending ending;
  void (*check)(const WorkDir& dir);  // the files afterwards
};

const std::vector<std::string> kNoPrefix;

const CreationCase kCases[] = {
    // A FIFO without a reader: refused at once, nothing waits.
    {"FIFO", "in.bin", "out.asm", [](const WorkDir& dir) { dir.MakeFifo("out.asm"); }, nullptr, nullptr, kNoPrefix,
     73, Ending::kCannotBeCreated, [](const WorkDir& dir) { EXPECT_TRUE(IsKind(dir, "out.asm", S_IFIFO)); }},
    {"socket", "in.bin", "out.asm", [](const WorkDir& dir) { MakeSocket(dir, "out.asm"); }, nullptr, nullptr,
     kNoPrefix, 73, Ending::kCannotBeCreated,
     [](const WorkDir& dir) { EXPECT_TRUE(IsKind(dir, "out.asm", S_IFSOCK)); }},
    // A dangling link is not followed: its target is not created.
    {"dangling link", "in.bin", "out.asm", [](const WorkDir& dir) { dir.Symlink("target.asm", "out.asm"); },
     nullptr, nullptr, kNoPrefix, 73, Ending::kCannotBeCreated,
     [](const WorkDir& dir) {
       EXPECT_TRUE(IsKind(dir, "out.asm", S_IFLNK));
       EXPECT_FALSE(dir.Exists("target.asm"));
     }},
    // A device is never written over.
    {"/dev/null", "in.bin", "/dev/null", [](const WorkDir&) {}, nullptr, nullptr, kNoPrefix, 73,
     Ending::kCannotBeCreated,
     [](const WorkDir&) {
       struct stat status;
       ASSERT_EQ(stat("/dev/null", &status), 0);
       EXPECT_TRUE(S_ISCHR(status.st_mode));
     }},
    // A link to an old output: no question, neither the link nor the file
    // it leads to is replaced or written through.
    {"link to an old output", "in.bin", "out.asm",
     [](const WorkDir& dir) {
       dir.Write("old.asm", kOld);
       dir.Symlink("old.asm", "out.asm");
     },
     nullptr, nullptr, kNoPrefix, 73, Ending::kCannotBeCreated,
     [](const WorkDir& dir) {
       EXPECT_EQ(dir.Read("old.asm"), kOld);
       EXPECT_TRUE(IsKind(dir, "out.asm", S_IFLNK));
     }},
    // The output's folder renamed while the question waits, and a link to
    // another folder put in its place: the file the question was about is
    // replaced in its own folder, the other folder's file of that name is
    // never touched.
    {"folder swapped during the question", "in.bin", "od/out.asm",
     [](const WorkDir& dir) {
       MakeSwappableFolders(dir);
       dir.Write("od/out.asm", kOld);
       dir.Write("elsewhere/out.asm", kOld);
     },
     "y", SwapFolder, kNoPrefix, 0, Ending::kDone,
     [](const WorkDir& dir) {
       EXPECT_EQ(dir.Read("elsewhere/out.asm"), kOld);
       EXPECT_TRUE(IsGenerated(dir.Read("moved/out.asm")));
     }},
    // The same with no question: the folder swapped between its opening
    // and the new output's creation.
    {"folder swapped before a new output is made", "in.bin", "od/out.asm", MakeSwappableFolders, nullptr,
     SwapFolder, kHeldFirstRead, 0, Ending::kDone,
     [](const WorkDir& dir) {
       EXPECT_FALSE(dir.Exists("elsewhere/out.asm"));
       EXPECT_TRUE(IsGenerated(dir.Read("moved/out.asm")));
     }},
    // The file asked about moved away and another put under its name while
    // the question waits: the yes was not about that one. Nothing changes.
    {"file swapped during the question", "in.bin", "out.asm", [](const WorkDir& dir) { dir.Write("out.asm", kOld); },
     "y",
     [](const WorkDir& dir, pid_t) {
       ASSERT_EQ(rename((dir / "out.asm").c_str(), (dir / "kept.asm").c_str()), 0);
       dir.Write("out.asm", "someone else's");
     },
     kNoPrefix, 73, Ending::kCannotBeCreated,
     [](const WorkDir& dir) {
       EXPECT_EQ(dir.Read("out.asm"), "someone else's");
       EXPECT_EQ(dir.Read("kept.asm"), kOld);
     }},
    // No descriptor left for the replacement: the old output stays whole.
    {"no descriptor for the replacement", "in.bin", "out.asm", [](const WorkDir& dir) { dir.Write("out.asm", kOld); },
     "y", LeaveNoDescriptorForTheOutput, kNoPrefix, 73, Ending::kCannotBeCreated,
     [](const WorkDir& dir) { EXPECT_EQ(dir.Read("out.asm"), kOld); }},
    // The tool's own memory opens but its first read fails: the old output
    // stays although the answer was yes.
    {"unreadable input", "/proc/self/mem", "out.asm", [](const WorkDir& dir) { dir.Write("out.asm", kOld); }, "y",
     nullptr, kNoPrefix, 66, Ending::kCannotBeOpened,
     [](const WorkDir& dir) { EXPECT_EQ(dir.Read("out.asm"), kOld); }},
    // Every write fails, as on a full disk: the first one, so no bar.
    {"full disk", "in.bin", "out.asm", [](const WorkDir&) {}, nullptr, nullptr, kNoFileGrowth, 74,
     Ending::kWriteFailed, [](const WorkDir& dir) { EXPECT_EQ(dir.Read("out.asm"), ""); }},
    // A file-size limit is a failed write wherever it falls: at the start,
    // at the end of a line (the next write starts at the limit), inside a
    // line (a write is cut short). Each time what fits stays.
    {"file-size limit 0", "in.bin", "out.asm", [](const WorkDir&) {}, nullptr, nullptr, kLimitAtZero, 74,
     Ending::kWriteFailed, [](const WorkDir& dir) { EXPECT_EQ(dir.Read("out.asm"), ""); }},
    {"file-size limit after the first line", "in.bin", "out.asm", [](const WorkDir&) {}, nullptr, nullptr,
     kLimitAfterTheFirstLine, 74, Ending::kWriteFailed,
     [](const WorkDir& dir) { EXPECT_EQ(dir.Read("out.asm"), FirstBytesOfTheModule(72)); }},
    {"file-size limit inside a line", "in.bin", "out.asm", [](const WorkDir&) {}, nullptr, nullptr,
     kLimitInsideALine, 74, Ending::kWriteFailed,
     [](const WorkDir& dir) { EXPECT_EQ(dir.Read("out.asm"), FirstBytesOfTheModule(100)); }},
    // A close that reports an error: bytes may never have reached the disk.
    // What was written stays.
    {"failed close", "in.bin", "out.asm", [](const WorkDir&) {}, nullptr, nullptr, kFailingClose, 74,
     Ending::kCloseFailed,
     [](const WorkDir& dir) {
       const std::string source = dir.Read("out.asm");
       EXPECT_NE(source.find("Buffer  DB 041h, 042h, 043h\r\n"), std::string::npos);
       EXPECT_NE(source.find("END                               ;* End of Program\r\n"), std::string::npos);
     }},
    // A read that fails in the middle of the input: what was written stays.
    {"failed read", "in.bin", "out.asm", [](const WorkDir&) {}, nullptr, nullptr, kFailingRead, 74,
     Ending::kReadFailed,
     [](const WorkDir& dir) {
       EXPECT_NE(dir.Read("out.asm").find("Buffer  DB 041h, 042h, 043h\r\n"), std::string::npos);
     }},
};

TEST_F(OutputCreationTest, NothingIsWrittenWhereTheUserWasNotAsked) {
  for (const CreationCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EmptyDirectory(dir);
    dir.Write("in.bin", "ABC");
    ASSERT_NO_FATAL_FAILURE(c.prepare(dir));
    OpenScreen(25, 80);
    Launch({c.input, c.output, "LOGO"}, c.prefix);
    if (c.key != nullptr) {
      ASSERT_NO_FATAL_FAILURE(AnswerPrompt("Overwrite(Y/n)", c.key, [&] {
        if (c.meanwhile != nullptr) c.meanwhile(dir, terminal->pid());
      }));
    } else if (c.meanwhile != nullptr) {
      // The screen is kept up meanwhile: the tool's start-up asks where
      // the cursor stands.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!HoldsOpen(terminal->pid(), dir / "in.bin") && std::chrono::steady_clock::now() < deadline) {
        terminal->Pump(std::chrono::milliseconds(2));
      }
      ASSERT_TRUE(HoldsOpen(terminal->pid(), dir / "in.bin")) << "the input is never opened";
      ASSERT_NO_FATAL_FAILURE(c.meanwhile(dir, terminal->pid()));
    }
    EXPECT_EQ(Finish(), c.status);
    ExpectBanner(*expected);
    if (c.key != nullptr) ExpectOverwritePrompt(*expected, c.output, true);
    if (c.ending == Ending::kDone) {
      ExpectGeneration(*expected, c.input, c.output, false, true);
    } else {
      ExpectOpeningSource(*expected, c.input);
      if (c.ending == Ending::kCannotBeOpened) {
        expected->Write(std::string(c.input) + " cannot be opened\r\n");
      } else {
        ExpectOpeningDestination(*expected, c.output);
        if (c.ending == Ending::kCannotBeCreated) {
          expected->Write(std::string(c.output) + " cannot be created\r\n");
        } else {
          const int row = ExpectWorking(*expected);
          if (c.ending != Ending::kWriteFailed) ExpectBar(*expected, row, 57);
          ExpectFail(*expected, c.ending == Ending::kReadFailed ? std::string("Error reading ") + c.input
                                                                : std::string("Error writing ") + c.output);
        }
      }
    }
    ExpectScreen();
    c.check(dir);
    ExpectNoTemporaryFile(dir);
    EXPECT_EQ(dir.Read("in.bin"), "ABC");
    if (HasFatalFailure()) return;
  }
}

// An interrupt while the replacement stands under its temporary name (the
// tool held for two seconds right after creating it, the only call made
// in the output's folder by descriptor) takes effect once the rename is
// done: the tool ends by it, and no temporary file is left behind; the
// name holds the new file, empty, as after any interrupt before the first
// line.
TEST_F(OutputCreationTest, AnInterruptDuringTheReplacementLeavesNoTemporaryFile) {
  dir.Write("in.bin", "ABC");
  dir.Write("out.asm", kOld);
  OpenScreen(25, 80);
  Launch({"in.bin", "out.asm", "LOGO"},
         {"/bin/sh", "-c",
          "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" exec \"$0\" -qq -o /dev/null -e "
          "trace=openat -P \"$PWD\" -e inject=openat:delay_exit=2000000 \"$@\"",
          TARQUIL_STRACE});
  ASSERT_NO_FATAL_FAILURE(AnswerPrompt("Overwrite(Y/n)", "y"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool temporary = false;
  while (!temporary && std::chrono::steady_clock::now() < deadline) {
    terminal->Pump(std::chrono::milliseconds(2));
    DIR* listing = opendir(dir.path().c_str());
    while (const dirent* entry = readdir(listing)) {
      temporary = temporary || std::string(entry->d_name).rfind("tarquil-", 0) == 0;
    }
    closedir(listing);
  }
  ASSERT_TRUE(temporary) << "no temporary file is ever made";
  ASSERT_EQ(kill(ToolProcess(terminal->pid()), SIGINT), 0);
  EXPECT_EQ(Finish(), 128 + SIGINT);
  ExpectBanner(*expected);
  ExpectOverwritePrompt(*expected, "out.asm", true);
  ExpectOpeningSource(*expected, "in.bin");
  ExpectOpeningDestination(*expected, "out.asm");
  ExpectScreen();
  ExpectNoTemporaryFile(dir);
  EXPECT_TRUE(IsKind(dir, "out.asm", S_IFREG));
  EXPECT_EQ(dir.Read("out.asm"), "");
}

// Of runs let go together on one output that does not exist yet, the one
// whose creation comes first writes it. Each run has an input of its own,
// so the output tells which run wrote it. The moment between the existence
// test and the creation is short, so there are several rounds.
TEST(OutputRace, OfManyRunsOnOneNewOutputExactlyOneWritesIt) {
  constexpr int kRounds = 10;
  constexpr int kRuns = 50;
  WorkDir dir;
  for (int i = 0; i < kRuns; ++i) dir.Write("in" + std::to_string(i) + ".bin", PatternBytes(4000) + std::to_string(i));
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string output = "out" + std::to_string(round) + ".asm";
    int gate[2];
    ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
    pid_t runs[kRuns];
    for (int i = 0; i < kRuns; ++i) {
      runs[i] = StartWithoutTerminal(dir, {"in" + std::to_string(i) + ".bin", output, "LOGO"}, gate[0]);
    }
    const std::string go(kRuns, 'g');  // one byte each lets them all go
    EXPECT_EQ(write(gate[1], go.data(), go.size()), kRuns);
    close(gate[0]);
    close(gate[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int winner = -1;
    int completed = 0;
    for (int i = 0; i < kRuns; ++i) {
      const int status = WaitForRun(runs[i], deadline);
      // Too late for the existence test: the prompt, which reads no key
      // here and answers no (3); too late for the creation: 73.
      EXPECT_TRUE(status == 0 || status == 3 || status == 73) << "run " << i << ": " << status;
      if (status == 0) {
        winner = i;
        ++completed;
      }
    }
    ASSERT_EQ(completed, 1);
    ASSERT_EQ(RunWithoutTerminal(dir, {"in" + std::to_string(winner) + ".bin", "alone.asm", "LOGO"}), 0);
    EXPECT_EQ(dir.Read(output), dir.Read("alone.asm"));
    ASSERT_EQ(unlink((dir / "alone.asm").c_str()), 0);
  }
  EXPECT_EQ(dir.Read("stdout.txt"), "");
  EXPECT_EQ(dir.Read("stderr.txt"), "");
}

}  // namespace
