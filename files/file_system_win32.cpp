// The file system on Win32 calls and the C runtime's low-level handles.
// Every handle is binary (no CR LF translation, no end-of-file byte 26),
// shared for reading and writing, and not inherited. Names go to the "A"
// calls as typed, in the system's ANSI code page; a name or full path too
// long for them (MAX_PATH) reaches the existence test, the same-file test
// and the opening of the input in the "\\?\" form of its full path,
// through the "W" calls.

#include "files/file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "files/longest_word.h"
#include "files/temporary_name.h"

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

// The longest path of the "\\?\" form, in wide characters with its
// terminator: the system's limit.
constexpr DWORD kLongPathLimit = 32767;
using LongPath = wchar_t[kLongPathLimit];

bool StartsWith(const wchar_t* text, const wchar_t* prefix) {
  return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

// True when name, or its full path, is too long for the A calls; path then
// holds the "\\?\" form of the full path ("\\?\UNC\" for a share), which
// the W calls take as it stands: no "." or ".." left, "\" between the
// parts. False when the A calls take the name, and when no form of it fits
// (the A call then fails as before).
bool LongPathForm(const char* name, LongPath& path) {
  LongPath wide;
  const int nameLength = MultiByteToWideChar(CP_ACP, 0, name, -1, wide, kLongPathLimit);
  if (nameLength == 0) return false;
  const DWORD fullLength = GetFullPathNameW(wide, kLongPathLimit, path, nullptr);
  if (fullLength == 0 || fullLength >= kLongPathLimit) return false;
  if (nameLength <= MAX_PATH && fullLength < MAX_PATH) return false;
  if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return true;
  const bool share = StartsWith(path, L"\\\\");
  const wchar_t* prefix = share ? L"\\\\?\\UNC\\" : L"\\\\?\\";
  const wchar_t* rest = share ? path + 2 : path;
  if (std::wcslen(prefix) + std::wcslen(rest) >= kLongPathLimit) return false;
  std::wcscpy(wide, prefix);
  std::wcscat(wide, rest);
  std::wcscpy(path, wide);
  return true;
}

// Whether a search found an entry that counts as a file; closes it.
template <typename Entry, typename NextEntry>
bool FindsAFile(HANDLE search, Entry& entry, NextEntry next) {
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = CountsAsFile(entry.dwFileAttributes);
  while (!found && next(search, &entry)) found = CountsAsFile(entry.dwFileAttributes);
  FindClose(search);
  return found;
}

// An existing entry opened for no access, shared every way, so that no
// other user of the file is disturbed; a link or other reparse point is
// opened itself when asked, not what it leads to.
HANDLE OpenToLookAt(const char* name, DWORD flags) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  LongPath path;
  return LongPathForm(name, path)
             ? CreateFileW(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr)
             : CreateFileA(name, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

// What the system tells of the entry at name, opened with flags as
// OpenToLookAt takes them; false when it cannot be opened or asked.
bool InformationOf(const char* name, DWORD flags, BY_HANDLE_FILE_INFORMATION& information) {
  const HANDLE file = OpenToLookAt(name, flags);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  return known;
}

// The volume serial number and file index of what stands at name; false
// when it cannot be opened.
bool IdentifyFile(const char* name, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!InformationOf(name, 0, information)) return false;
  identity = IdentityOf(information);
  return true;
}

// What stands under name itself, links not followed. A device name (NUL)
// tells nothing about itself: kNothing, and the creation refuses it.
OutputStanding LookAtEntry(const char* name, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!InformationOf(name, FILE_FLAG_OPEN_REPARSE_POINT, information)) return OutputStanding::kNothing;
  identity = IdentityOf(information);
  const DWORD notAFile = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  return (information.dwFileAttributes & notAFile) != 0 ? OutputStanding::kOther : OutputStanding::kFile;
}

// The longest path the system takes, with its terminating NUL.
constexpr std::size_t kLongestPath = 32768;

// name's folder part, up to and with its last separator ("od\\", "C:",
// "" for a bare name); false when it does not fit.
bool CopyFolderPart(const OutputPlace& place, char (&path)[kLongestPath]) {
  const auto length = static_cast<std::size_t>(place.leaf - place.name);
  if (length >= kLongestPath) return false;
  std::memcpy(path, place.name, length);
  path[length] = '\0';
  return true;
}

// A new empty file under a temporary name in the place's folder, renamed
// over the old file. The file is shared for deletion, so that it can be
// renamed while it is open.
int ReplaceOutput(const OutputPlace& place) {
  // A read-only file may not be replaced, as it may not be deleted (Wine
  // lets a rename replace it all the same).
  const DWORD attributes = GetFileAttributesA(place.name);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return -1;
  static char temporary[kLongestPath];
  if (!CopyFolderPart(place, temporary)) return -1;
  const std::size_t folderLength = std::strlen(temporary);
  if (folderLength + kTemporaryNameSize > kLongestPath) return -1;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 10 && file == INVALID_HANDLE_VALUE; ++attempt) {
    char name[kTemporaryNameSize];
    MakeTemporaryName(GetCurrentProcessId(), attempt, name);
    std::memcpy(temporary + folderLength, name, std::strlen(name) + 1);
    file = CreateFileA(temporary, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return -1;
  }
  if (file == INVALID_HANDLE_VALUE) return -1;
  const int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (handle < 0) CloseHandle(file);
  FileIdentity standing = {0, 0};
  if (handle < 0 || LookAtEntry(place.name, standing) != OutputStanding::kFile ||
      !SameIdentity(standing, place.identity) || !MoveFileExA(temporary, place.name, MOVEFILE_REPLACE_EXISTING)) {
    if (handle >= 0) _close(handle);
    DeleteFileA(temporary);
    return -1;
  }
  return handle;
}

}  // namespace

bool FileExists(const char* name) {
  LongPath path;
  if (LongPathForm(name, path)) {
    WIN32_FIND_DATAW entry;
    return FindsAFile(FindFirstFileW(path, &entry), entry, FindNextFileW);
  }
  WIN32_FIND_DATAA entry;
  return FindsAFile(FindFirstFileA(name, &entry), entry, FindNextFileA);
}

namespace {

FileKind KindOfAttributes(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::kDirectory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return FileKind::kOther;
  return FileKind::kRegular;
}

}  // namespace

FileKind KindOfFile(const char* path) { return KindOfAttributes(GetFileAttributesA(path)); }

// The attributes the search gave with the name.
FileKind KindOfEntry(const ListedEntry& entry) {
  return KindOfAttributes(static_cast<const WIN32_FIND_DATAA*>(entry.listing)->dwFileAttributes);
}

bool ScanDirectory(const char* directory, EntryFilter accept, void* context) {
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
  bool accepted = accept(ListedEntry{entry.cFileName, &entry}, context);
  while (!accepted && FindNextFileA(search, &entry)) accepted = accept(ListedEntry{entry.cFileName, &entry}, context);
  FindClose(search);
  return accepted;
}

bool SameFileOnDisk(const char* first, const char* second) {
  FileIdentity one;
  FileIdentity other;
  return IdentifyFile(first, one) && IdentifyFile(second, other) && SameIdentity(one, other);
}

int OpenForReading(const char* name) {
  constexpr int kFlags = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
  LongPath path;
  return KeepDiskFile(LongPathForm(name, path) ? _wopen(path, kFlags) : _open(name, kFlags));
}

int CreateNewFile(const char* name) {
  // _O_EXCL fails on any file that stands there; a device name (NUL, CON)
  // is no file to write the source into.
  return KeepDiskFile(
      _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE));
}

bool RemoveFile(const char* name) { return DeleteFileA(name) != 0; }

void OpenOutputPlace(const char* name, OutputPlace& place) {
  const char* leaf = name;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') leaf = c + 1;
  }
  place = {name, leaf, -1, OutputStanding::kNothing, {0, 0}};
  static char folder[kLongestPath];
  if (!CopyFolderPart(place, folder)) return;
  // A bare name lies in the current folder, "C:out.c" in drive C's.
  const std::size_t length = std::strlen(folder);
  if ((length == 0 || folder[length - 1] == ':') && length + 1 < kLongestPath) std::memcpy(folder + length, ".", 2);
  // Held open with real access, so that its sharing counts, and without
  // delete sharing: nobody can rename, move or remove the folder while the
  // run works in it. Creating and renaming files inside stays open to all.
  const HANDLE held = CreateFileA(folder, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (held == INVALID_HANDLE_VALUE) return;
  place.folder = reinterpret_cast<std::intptr_t>(held);
  place.standing = LookAtEntry(name, place.identity);
}

void CloseOutputPlace(OutputPlace& place) {
  if (place.folder != -1) CloseHandle(reinterpret_cast<HANDLE>(place.folder));
  place.folder = -1;
}

int CreateOutput(const OutputPlace& place, bool replace) {
  if (place.folder == -1 || place.standing == OutputStanding::kOther) return -1;
  if (!replace) return CreateNewFile(place.name);
  return place.standing == OutputStanding::kFile ? ReplaceOutput(place) : -1;
}

// The temporary file is renamed over the old one as soon as it is made,
// before anything is written to it: nothing is left unfinished.
void RemoveUnfinishedOutput() {}

void MarkArchive(const OutputPlace& place) { SetFileAttributesA(place.name, FILE_ATTRIBUTE_ARCHIVE); }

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
