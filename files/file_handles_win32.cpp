// Opening, creating and removing files, their reads, writes and seeks,
// and the program's own path, on the C runtime's low-level handles and
// Win32 calls. Every handle is binary (no CR LF translation, no end-of-file
// byte 26), shared for reading and writing, and not inherited. Names go to
// the "A" calls as typed, in the system's ANSI code page; an input too long
// for them (MAX_PATH) is opened in the "\\?\" form of its full path,
// through the "W" calls.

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
  return KeepDiskFile(LongPathForm(name, path) ? _wopen(path, kFlags) : _open(name, kFlags));
}

int CreateNewFile(const char* name) {
  // _O_EXCL fails on any file that stands there; a device name (NUL, CON)
  // is no file to write the source into.
  return KeepDiskFile(_open(name, kNewFileFlags, _S_IREAD | _S_IWRITE));
}

bool RemoveFile(const char* name) { return DeleteFileA(name) != 0; }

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
  // A path holds at most 32767 characters and its NUL; a longer answer in
  // the ANSI code page is cut, and a cut path is no path. Static: the path
  // is the run's own fixed storage, kept for all of it.
  static char path[kLongestPath];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return nullptr;
  return path;
}
