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

// A new empty file under a temporary name in the place's folder, renamed
// over the old file.
int ReplaceOutput(const OutputPlace& place) {
  const int folder = static_cast<int>(place.folder);
  char temporary[kTemporaryNameSize];
  int handle = -1;
  for (int attempt = 0; attempt < 10 && handle < 0; ++attempt) {
    MakeTemporaryName(static_cast<std::uint32_t>(getpid()), attempt, temporary);
    handle = openat(folder, temporary, kCreateFlags, 0666);
    if (handle < 0 && errno != EEXIST) return -1;
  }
  if (handle < 0) return -1;
  if (!StillStands(place) || renameat(folder, temporary, folder, place.leaf) != 0) {
    unlinkat(folder, temporary, 0);
    close(handle);
    return -1;
  }
  return handle;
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
  place = {name, slash == nullptr ? name : slash + 1, -1, OutputStanding::kNothing, {0, 0}};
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
}

void CloseOutputPlace(OutputPlace& place) {
  if (place.folder >= 0) close(static_cast<int>(place.folder));
  place.folder = -1;
}

int CreateOutput(const OutputPlace& place, bool replace) {
  if (place.folder < 0 || place.standing == OutputStanding::kOther) return -1;
  if (!replace) return openat(static_cast<int>(place.folder), place.leaf, kCreateFlags, 0666);
  if (place.standing != OutputStanding::kFile) return -1;
  // No signal ends the process between the temporary file's creation and
  // its rename or removal, so none can leave it behind: a signal that
  // comes meanwhile takes effect once this is done.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  const int handle = ReplaceOutput(place);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return handle;
}

// The temporary file is made and renamed with every signal held off, so
// no handler can find it unfinished.
void RemoveUnfinishedOutput() {}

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
