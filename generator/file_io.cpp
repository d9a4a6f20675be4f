#include "generator/file_io.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

ssize_t ReadChunk(int handle, void* buffer, std::size_t count) {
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
  // A short write is a failure too: the rest of the text is not retried.
  return n >= 0 && static_cast<std::size_t>(n) == count;
}

bool WriteText(const char* text, int handle) { return WriteBytes(handle, text, std::strlen(text)); }

off_t FileLength(int handle) { return lseek(handle, 0, SEEK_END); }

bool Rewind(int handle) { return lseek(handle, 0, SEEK_SET) == 0; }
