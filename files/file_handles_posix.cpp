// Opening, creating and removing files, their reads, writes and seeks,
// and the program's own path, on POSIX calls. Every handle is opened
// close-on-exec and never becomes the controlling terminal.

#include "files/file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "files/file_status_posix.h"

static_assert(sizeof(off_t) == 8, "file lengths and positions are measured in 64 bits");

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
