#include "front/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(sizeof(off_t) == 8, "inputs of 2 GiB and more need a 64-bit length");

namespace {

InputFile Refused(int handle) {
  if (handle >= 0) close(handle);
  return InputFile{-1, -1};
}

}  // namespace

InputFile OpenInput(const char* name) {
  // Opened without blocking: the existence test saw a regular file, but
  // another one (a FIFO, a terminal) may stand under the name by now.
  int handle = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (handle < 0) return Refused(handle);
  struct stat status;
  if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) return Refused(handle);
  int flags = fcntl(handle, F_GETFL);
  if (flags < 0 || fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) return Refused(handle);
  // 64 bits, so that inputs of 2 GiB and more are measured too.
  off_t length = lseek(handle, 0, SEEK_END);
  if (lseek(handle, 0, SEEK_SET) != 0) return Refused(handle);
  return InputFile{handle, static_cast<std::int64_t>(length)};
}
