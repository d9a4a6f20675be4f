// The file system on POSIX calls. Every handle is opened close-on-exec and
// never becomes the controlling terminal.

#include "files/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>  // renameat
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "files/name_search.h"
#include "files/temporary_name.h"

static_assert(sizeof(off_t) == 8, "file lengths and positions are measured in 64 bits");

bool FileExists(const char* name) { return SearchByNameRules(name); }

namespace {

// stat's or fstatat's answer, followed links and all; a failure is nothing.
FileKind KindOfStatus(int result, const struct stat& status) {
  if (result != 0) return FileKind::kMissing;
  if (S_ISREG(status.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(status.st_mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

}  // namespace

FileKind KindOfFile(const char* path) {
  struct stat status;
  const int result = stat(path, &status);
  return KindOfStatus(result, status);
}

// Relative to the listing's own descriptor: the directory that was opened,
// whatever its path names by now.
FileKind KindOfEntry(const ListedEntry& entry) {
  DIR* listing = static_cast<DIR*>(const_cast<void*>(entry.listing));
  struct stat status;
  const int result = fstatat(dirfd(listing), entry.name, &status, 0);
  return KindOfStatus(result, status);
}

bool ScanDirectory(const char* directory, EntryFilter accept, void* context) {
  DIR* listing = opendir(directory);
  if (listing == nullptr) return false;
  bool accepted = false;
  while (!accepted) {
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    accepted = accept(ListedEntry{entry->d_name, listing}, context);
  }
  closedir(listing);
  return accepted;
}

namespace {

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Created new, following nothing: O_EXCL fails on anything that stands
// there, a link of any kind included.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;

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

bool SameFileOnDisk(const char* first, const char* second) {
  struct stat one;
  struct stat other;
  return stat(first, &one) == 0 && stat(second, &other) == 0 && SameIdentity(IdentityOf(one), IdentityOf(other));
}

int OpenForReading(const char* name) {
  // Opened without blocking, and kept so: a FIFO or a terminal may stand
  // under the name by now, whatever was there when it was looked at, and
  // some kernel files that are ordinary by their kind wait in every read.
  // Such a read fails at once instead, as an unreadable file's does.
  const int handle = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (handle < 0) return -1;
  struct stat status;
  if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(handle);
    return -1;
  }
  return handle;
}

int CreateNewFile(const char* name) { return open(name, kCreateFlags, 0666); }

bool RemoveFile(const char* name) { return unlink(name) == 0; }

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

// One system call for each read and each write; a call interrupted by a
// signal before it moved any byte is issued again.
std::int64_t ReadBytes(int handle, void* buffer, std::size_t count) {
  ssize_t n;
  do {
    n = read(handle, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool WriteBytes(int handle, const void* bytes, std::size_t count) {
  ssize_t n;
  do {
    n = write(handle, bytes, count);
  } while (n < 0 && errno == EINTR);
  // A short write is a failure too: the rest is not retried.
  return n >= 0 && static_cast<std::size_t>(n) == count;
}

std::int64_t SeekFile(int handle, std::int64_t offset, SeekOrigin origin) {
  return lseek(handle, static_cast<off_t>(offset), origin == SeekOrigin::kStart ? SEEK_SET : SEEK_END);
}

bool CloseFile(int handle) {
  // Linux releases the handle even when close reports an error, so it is
  // never closed twice.
  return close(handle) == 0;
}

char* ReadProgramPath() {
  // The system builds the link's text in a buffer of PATH_MAX bytes, so
  // the answer is at most PATH_MAX - 1 bytes and one more holds its NUL.
  // Static: the path is the run's own fixed storage, kept for all of it.
  static char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) return nullptr;
  path[length] = '\0';
  return path;
}
