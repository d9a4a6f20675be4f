// The output's place and the replacement of an old output on POSIX
// calls: every step works inside the folder's descriptor. Every handle is
// opened close-on-exec and never becomes the controlling terminal.

#include "files/file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>  // renameat
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <climits>
#include <cstring>

#include "files/file_status_posix.h"
#include "files/temporary_name.h"

namespace {

// True when the file under the place's name is still the one that stood
// there when the folder was opened: an ordinary file, not a link.
bool StillStands(const OutputPlace& place) {
  struct stat status;
  return fstatat(static_cast<int>(place.folder), place.leaf, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(status.st_mode) && SameIdentity(IdentityOf(status), place.identity);
}

// The replacement's temporary name while it has one, for
// RemoveUnfinishedOutput, which a signal handler calls: the folder is set
// only once the name is written, and is -1 otherwise. An unnamed
// replacement (O_TMPFILE) has nothing here until it is linked.
volatile sig_atomic_t g_unfinishedFolder = -1;
char g_unfinishedName[kTemporaryNameSize];

void RecordUnfinished(int folder, const char (&name)[kTemporaryNameSize]) {
  std::memcpy(g_unfinishedName, name, sizeof g_unfinishedName);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_unfinishedFolder = folder;
}

// Every catchable signal held off for the object's lifetime, so that a
// temporary name is never made or dropped without its record: a signal
// that comes meanwhile takes effect, and finds the record right, at the
// end of the scope.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Removes the replacement's temporary name, if it has one.
void RemoveTemporaryName() {
  const SignalsHeld held;
  const int folder = g_unfinishedFolder;
  if (folder < 0) return;
  unlinkat(folder, g_unfinishedName, 0);
  g_unfinishedFolder = -1;
}

// Makes a temporary name in folder with make, a call that takes the name
// and is true when it made it, trying the next name while one is taken by
// another file. True when one was made; it is then recorded.
template <typename Make>
bool MakeTemporary(int folder, Make make) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    char name[kTemporaryNameSize];
    MakeTemporaryName(static_cast<std::uint32_t>(getpid()), attempt, name);
    const SignalsHeld held;
    if (make(name)) {
      RecordUnfinished(folder, name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The replacement's file, written while the old one keeps the name: an
// unnamed file in the folder where the file system makes them, so that
// not even SIGKILL or a power cut can leave it behind; otherwise a new one
// under a temporary name. Either is made with the old file's permission
// bits (the umask may take more away), never readable by more users than
// the old file while it is written.
int CreateReplacement(const OutputPlace& place) {
  const int folder = static_cast<int>(place.folder);
  const mode_t mode = place.permissions & 0777;
  const int unnamed = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY, mode);
  if (unnamed >= 0) return unnamed;
  // Whatever the reason (a file system without unnamed files, a kernel
  // older than them), the named file is tried: a folder that takes
  // neither takes no replacement.
  int handle = -1;
  MakeTemporary(folder, [&](const char* name) {
    handle = openat(folder, name, kCreateFlags, mode);
    return handle >= 0;
  });
  return handle;
}

// Gives an unnamed replacement its temporary name. Linking a descriptor
// by itself takes a privilege that most users lack, so its /proc name is
// linked where that fails.
bool NameReplacement(int folder, int handle) {
  char procName[32] = "/proc/self/fd/";
  const std::size_t prefix = std::strlen(procName);
  *std::to_chars(procName + prefix, procName + sizeof procName - 1, handle).ptr = '\0';
  return MakeTemporary(folder, [&](const char* name) {
    return linkat(handle, "", folder, name, AT_EMPTY_PATH) == 0 ||
           linkat(AT_FDCWD, procName, folder, name, AT_SYMLINK_FOLLOW) == 0;
  });
}

// The finished replacement given the old file's permission bits, put on
// the disk in full, closed, and only then renamed over the old file, so
// that the name never leads to a part. The handle is closed whatever
// happens; on a failure the temporary name, if made, is still there.
OutputCompletion FinishReplacement(const OutputPlace& place, int handle) {
  const int folder = static_cast<int>(place.folder);
  if (fchmod(handle, place.permissions & 0777) != 0) {
    close(handle);
    return OutputCompletion::kNotReplaced;
  }
  if (fsync(handle) != 0) {
    close(handle);
    return OutputCompletion::kWriteFailed;
  }
  if (g_unfinishedFolder < 0 && !NameReplacement(folder, handle)) {
    close(handle);
    return OutputCompletion::kNotReplaced;
  }
  if (close(handle) != 0) return OutputCompletion::kWriteFailed;
  if (!StillStands(place) || renameat(folder, g_unfinishedName, folder, place.leaf) != 0) {
    return OutputCompletion::kNotReplaced;
  }
  // Its name is the output's now: nothing left for an interrupt to remove.
  g_unfinishedFolder = -1;
  return OutputCompletion::kDone;
}

}  // namespace

void OpenOutputPlace(const char* name, OutputPlace& place) {
  const char* slash = std::strrchr(name, '/');
  place = {name, slash == nullptr ? name : slash + 1, -1, true, {0, 0}, OutputStanding::kNothing, {0, 0}, 0, false};
  char folderPath[PATH_MAX];  // the longest path one system call takes
  const char* folder = ".";
  if (slash != nullptr) {
    // "/out.c" lies in "/"; "od/out.c" in "od".
    const std::size_t length = slash == name ? 1 : static_cast<std::size_t>(slash - name);
    if (length >= sizeof folderPath) return;
    std::memcpy(folderPath, name, length);
    folderPath[length] = '\0';
    folder = folderPath;
  }
  // A path handle: enough to work inside the folder, and it needs no read
  // permission on it, only the search permission that any use of it needs.
  place.folder = open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (place.folder < 0) return;
  struct stat status;
  if (fstatat(static_cast<int>(place.folder), place.leaf, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) place.standing = OutputStanding::kOther;
    return;
  }
  place.standing = S_ISREG(status.st_mode) ? OutputStanding::kFile : OutputStanding::kOther;
  place.identity = IdentityOf(status);
  place.permissions = status.st_mode & 0777;
}

void CloseOutputPlace(OutputPlace& place) {
  if (place.folder >= 0) close(static_cast<int>(place.folder));
  place.folder = -1;
}

int CreateOutput(OutputPlace& place, bool replace) {
  place.replacing = false;
  if (place.folder < 0 || place.standing == OutputStanding::kOther) return -1;
  if (!replace) return openat(static_cast<int>(place.folder), place.leaf, kCreateFlags, 0666);
  if (place.standing != OutputStanding::kFile || !StillStands(place)) return -1;
  const int handle = CreateReplacement(place);
  place.replacing = handle >= 0;
  return handle;
}

OutputCompletion CompleteOutput(OutputPlace& place, int handle) {
  if (!place.replacing) return CloseFile(handle) ? OutputCompletion::kDone : OutputCompletion::kWriteFailed;
  place.replacing = false;
  const OutputCompletion completion = FinishReplacement(place, handle);
  if (completion != OutputCompletion::kDone) RemoveTemporaryName();
  return completion;
}

void DiscardOutput(OutputPlace& place, int handle) {
  close(handle);
  if (!place.replacing) return;
  place.replacing = false;
  RemoveTemporaryName();
}

// Only the folder's descriptor and the name recorded before; errno is
// left as the interrupted code had it.
void RemoveUnfinishedOutput() {
  const int folder = g_unfinishedFolder;
  if (folder < 0) return;
  const int saved = errno;
  unlinkat(folder, g_unfinishedName, 0);
  errno = saved;
}

void MarkArchive(const OutputPlace&) {}
