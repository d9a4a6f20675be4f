// Opening, creating and removing files, their reads, writes and seeks,
// and the program's own path, on the C runtime's low-level handles and
// Win32 calls. Every handle is binary (no CR LF translation, no end-of-file
// byte 26), shared for reading and writing, and not inherited. Names reach
// the "W" calls in the exact wide characters typed, in the "\\?\" form of
// the full path where one is too long to be taken as it stands (MAX_PATH);
// the program's path comes back in the UTF-8 form the words have.

#include "files/file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>

#include "files/file_information_win32.h"

int OpenForReading(const char* name) {
  constexpr int kFlags = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
  LongPath path;
  return WidePath(name, path) ? KeepDiskFile(_wopen(path, kFlags)) : -1;
}

int CreateNewFile(const char* name) {
  // _O_EXCL fails on any file that stands there; a device name (NUL, CON)
  // is no file to write the source into.
  LongPath path;
  return WidePath(name, path) ? KeepDiskFile(_wopen(path, kNewFileFlags, _S_IREAD | _S_IWRITE)) : -1;
}

bool RemoveFile(const char* name) {
  LongPath path;
  return WidePath(name, path) && DeleteFileW(path) != 0;
}

std::int64_t ReadBytes(int handle, void* buffer, std::size_t count) {
  return _read(handle, buffer, static_cast<unsigned>(count < INT_MAX ? count : INT_MAX));
}

bool WriteBytes(int handle, const void* bytes, std::size_t count) {
  if (count > INT_MAX) return false;
  // A short write is a failure too: the rest is not retried.
  return _write(handle, bytes, static_cast<unsigned>(count)) == static_cast<int>(count);
}

std::int64_t SeekFile(int handle, std::int64_t offset, SeekOrigin origin) {
  return _lseeki64(handle, offset, origin == SeekOrigin::kStart ? SEEK_SET : SEEK_END);
}

bool CloseFile(int handle) { return _close(handle) == 0; }

char* ReadProgramPath() {
  // A longer answer than the buffer holds is cut, and a cut path is no
  // path. Static: the path is the run's own fixed storage, kept for all of
  // it.
  static LongPath wide;
  static char path[kLongestPath];
  const DWORD length = GetModuleFileNameW(nullptr, wide, kLongPathLimit);
  if (length == 0 || length >= kLongPathLimit) return nullptr;
  if (WideToBytes(reinterpret_cast<const char16_t*>(wide), path, sizeof path) == 0) return nullptr;
  return path;
}
