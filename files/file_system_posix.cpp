// The file system on POSIX calls. Every handle is opened close-on-exec and
// never becomes the controlling terminal.

#include "files/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "files/name_search.h"

static_assert(sizeof(off_t) == 8, "file lengths and positions are measured in 64 bits");

bool FileExists(const char* name) { return SearchByNameRules(name); }

FileKind KindOfFile(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0) return FileKind::kMissing;
  if (S_ISREG(status.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(status.st_mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

bool ScanDirectory(const char* directory, NameFilter accept, void* context) {
  DIR* listing = opendir(directory);
  if (listing == nullptr) return false;
  bool accepted = false;
  while (!accepted) {
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    accepted = accept(entry->d_name, context);
  }
  closedir(listing);
  return accepted;
}

bool SameFileOnDisk(const char* first, const char* second) {
  struct stat one;
  struct stat other;
  return stat(first, &one) == 0 && stat(second, &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

int OpenForReading(const char* name) {
  // Opened without blocking: a FIFO or a terminal may stand under the name
  // by now, whatever was there when it was looked at.
  const int handle = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (handle < 0) return -1;
  struct stat status;
  const int flags = fcntl(handle, F_GETFL);
  if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
      fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(handle);
    return -1;
  }
  return handle;
}

int CreateNewFile(const char* name) {
  // O_EXCL fails on anything that stands there, a link of any kind
  // included, and follows nothing.
  return open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
}

bool RemoveFile(const char* name) { return unlink(name) == 0; }

void MarkArchive(const char*) {}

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
