// The file system on Win32 calls and the C runtime's low-level handles.
// Every handle is binary (no CR LF translation, no end-of-file byte 26),
// shared for reading and writing, and not inherited. Names go to the "A"
// calls as typed, in the system's ANSI code page.

#include "files/file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "files/longest_word.h"

namespace {

// What the existence test counts: neither a directory nor marked hidden or
// system; read-only and archived files do count.
bool CountsAsFile(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

// A handle that reads or writes a file on a disk, not a console, a pipe or
// a device such as NUL.
bool IsDiskFile(int handle) {
  const auto osHandle = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
  return osHandle != INVALID_HANDLE_VALUE && GetFileType(osHandle) == FILE_TYPE_DISK;
}

int KeepDiskFile(int handle) {
  if (handle < 0 || IsDiskFile(handle)) return handle;
  _close(handle);
  return -1;
}

struct FileIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
};

// The volume serial number and file index of what stands at name; false
// when it cannot be opened. Opened for no access, shared every way, so
// that no other user of the file is disturbed.
bool IdentifyFile(const char* name, FileIdentity& identity) {
  const HANDLE file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (known) identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
  return known;
}

}  // namespace

bool FileExists(const char* name) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA(name, &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = CountsAsFile(entry.dwFileAttributes);
  while (!found && FindNextFileA(search, &entry)) found = CountsAsFile(entry.dwFileAttributes);
  FindClose(search);
  return found;
}

FileKind KindOfFile(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::kDirectory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return FileKind::kOther;
  return FileKind::kRegular;
}

bool ScanDirectory(const char* directory, NameFilter accept, void* context) {
  // The directory with a backslash and "*" joined on. Static: the run's own
  // fixed storage, private to this file; a directory that does not fit it
  // is longer than any command line can name.
  static char pattern[kLongestWord + 3];
  const std::size_t length = std::strlen(directory);
  if (length > kLongestWord) return false;
  std::memcpy(pattern, directory, length);
  std::size_t end = length;
  if (end > 0 && pattern[end - 1] != '/' && pattern[end - 1] != '\\') pattern[end++] = '\\';
  pattern[end++] = '*';
  pattern[end] = '\0';
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool accepted = accept(entry.cFileName, context);
  while (!accepted && FindNextFileA(search, &entry)) accepted = accept(entry.cFileName, context);
  FindClose(search);
  return accepted;
}

bool SameFileOnDisk(const char* first, const char* second) {
  FileIdentity one;
  FileIdentity other;
  return IdentifyFile(first, one) && IdentifyFile(second, other) && one.volume == other.volume &&
         one.indexHigh == other.indexHigh && one.indexLow == other.indexLow;
}

int OpenForReading(const char* name) { return KeepDiskFile(_open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT)); }

int CreateNewFile(const char* name) {
  // _O_EXCL fails on any file that stands there; a device name (NUL, CON)
  // is no file to write the source into.
  return KeepDiskFile(
      _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE));
}

bool RemoveFile(const char* name) { return DeleteFileA(name) != 0; }

void MarkArchive(const char* name) { SetFileAttributesA(name, FILE_ATTRIBUTE_ARCHIVE); }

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
  static char path[32768];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return nullptr;
  return path;
}
