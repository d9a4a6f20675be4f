// The file system on Win32 calls and the C runtime's low-level handles.
// Every handle is binary (no CR LF translation, no end-of-file byte 26),
// shared for reading and writing, and not inherited. Names go to the "A"
// calls as typed, in the system's ANSI code page; a name or full path too
// long for them (MAX_PATH) reaches the existence test, the same-file test
// and the opening of the input in the "\\?\" form of its full path,
// through the "W" calls. Everything on the output (its folder, the file,
// a replacement's temporary file) goes through the W calls, in that form
// wherever a path is too long.

#include "files/file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>

#include "files/longest_word.h"
#include "files/temporary_name.h"
#include "files/wide_path.h"
#include "files/windows_attributes.h"

static_assert(kAttributeHidden == FILE_ATTRIBUTE_HIDDEN && kAttributeSystem == FILE_ATTRIBUTE_SYSTEM &&
                  kAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY &&
                  kAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT,
              "the portable rules use the system's attribute bits");

namespace {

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

using LongPath = wchar_t[kLongPathLimit];

bool LongPathForm(const char* name, LongPath& path) { return ::LongPathForm(name, path, kLongPathLimit); }

// Whether a search found an entry that counts as a file; closes it.
template <typename Entry, typename NextEntry>
bool FindsAFile(HANDLE search, Entry& entry, NextEntry next) {
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = CountsAsFile(entry.dwFileAttributes);
  while (!found && next(search, &entry)) found = CountsAsFile(entry.dwFileAttributes);
  FindClose(search);
  return found;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An existing entry opened for no access, shared every way, so that no
// other user of the file is disturbed; a link or other reparse point is
// opened itself when asked, not what it leads to.
HANDLE OpenToLookAt(const wchar_t* path, DWORD flags) {
  return CreateFileW(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

HANDLE OpenToLookAt(const char* name, DWORD flags) {
  LongPath path;
  return LongPathForm(name, path)
             ? OpenToLookAt(path, flags)
             : CreateFileA(name, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

// What the system tells of an entry opened by OpenToLookAt, which is
// closed again; false when it could not be opened or asked.
bool InformationOf(HANDLE entry, BY_HANDLE_FILE_INFORMATION& information) {
  if (entry == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(entry, &information) != 0;
  CloseHandle(entry);
  return known;
}

// The volume serial number and file index of what stands at name; false
// when it cannot be opened.
bool IdentifyFile(const char* name, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!InformationOf(OpenToLookAt(name, 0), information)) return false;
  identity = IdentityOf(information);
  return true;
}

// What stands at path itself, links not followed. A device name (NUL)
// tells nothing about itself: kNothing, and the creation refuses it.
OutputStanding LookAtEntry(const wchar_t* path, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!InformationOf(OpenToLookAt(path, FILE_FLAG_OPEN_REPARSE_POINT), information)) return OutputStanding::kNothing;
  identity = IdentityOf(information);
  return StandingOfAttributes(information.dwFileAttributes);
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

// The place's paths for the W calls, each in the "\\?\" form wherever
// it is too long for the A calls, whatever the others' lengths: the
// output, its folder, a temporary name in it.
bool OutputPath(const OutputPlace& place, LongPath& path) { return WidePath(place.name, path, kLongPathLimit); }

// A bare name lies in the current folder, "C:out.c" in drive C's.
bool FolderPath(const OutputPlace& place, LongPath& path) {
  static char folder[kLongestPath];
  if (!CopyFolderPart(place, folder)) return false;
  const std::size_t length = std::strlen(folder);
  if (length == 0 || folder[length - 1] == ':') {
    if (length + 2 > kLongestPath) return false;
    std::memcpy(folder + length, ".", 2);
  }
  return WidePath(folder, path, kLongPathLimit);
}

bool TemporaryPath(const OutputPlace& place, int attempt, LongPath& path) {
  static char temporary[kLongestPath];
  if (!CopyFolderPart(place, temporary)) return false;
  const std::size_t folderLength = std::strlen(temporary);
  if (folderLength + kTemporaryNameSize > kLongestPath) return false;
  char name[kTemporaryNameSize];
  MakeTemporaryName(GetCurrentProcessId(), attempt, name);
  std::memcpy(temporary + folderLength, name, std::strlen(name) + 1);
  return WidePath(temporary, path, kLongPathLimit);
}

// The folder held with real access, so that its sharing counts.
HANDLE OpenFolder(const wchar_t* path, DWORD share) {
  return CreateFileW(path, FILE_LIST_DIRECTORY, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// True when the place's folder path still leads to the folder opened
// before the question: always while it is held; otherwise its identity
// is asked again.
bool FolderStillThere(const OutputPlace& place) {
  if (place.folderHeld) return true;
  LongPath path;
  BY_HANDLE_FILE_INFORMATION information;
  return FolderPath(place, path) && InformationOf(OpenToLookAt(path, 0), information) &&
         SameIdentity(IdentityOf(information), place.folderIdentity);
}

// True when the file at output is still the one that stood there when
// the folder was opened, in that folder: a file, not a reparse point.
bool StillStands(const OutputPlace& place, const wchar_t* output) {
  FileIdentity standing = {0, 0};
  return FolderStillThere(place) && LookAtEntry(output, standing) == OutputStanding::kFile &&
         SameIdentity(standing, place.identity);
}

// The replacement's temporary path, for RemoveUnfinishedOutput on a
// console control handler's thread: read only while the flag is set, from
// the file's creation until it has the output's name or is gone.
LongPath g_temporaryPath;
std::atomic<bool> g_unfinished{false};

void RemoveTemporaryFile() {
  DeleteFileW(g_temporaryPath);
  g_unfinished = false;
}

// A new file under a temporary name in the place's folder, while the old
// one keeps its name. It is shared for deletion, so that an interrupt can
// remove it while it is open.
int CreateReplacement(const OutputPlace& place) {
  LongPath output;
  if (!OutputPath(place, output)) return -1;
  // A read-only file may not be replaced, as it may not be deleted (Wine
  // lets a rename replace it all the same).
  const DWORD attributes = GetFileAttributesW(output);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return -1;
  if (!StillStands(place, output)) return -1;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 10 && file == INVALID_HANDLE_VALUE; ++attempt) {
    if (!TemporaryPath(place, attempt, g_temporaryPath)) return -1;
    file = CreateFileW(g_temporaryPath, GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return -1;
  }
  if (file == INVALID_HANDLE_VALUE) return -1;
  g_unfinished = true;
  const int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (handle < 0) {
    CloseHandle(file);
    RemoveTemporaryFile();
  }
  return handle;
}

// The finished replacement flushed to the disk, closed, and only then
// renamed over the old file, provided that is still the one the question
// was about. The handle is closed whatever happens; on a failure the
// temporary file is still there.
OutputCompletion FinishReplacement(const OutputPlace& place, int handle) {
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(handle)))) {
    _close(handle);
    return OutputCompletion::kWriteFailed;
  }
  if (_close(handle) != 0) return OutputCompletion::kWriteFailed;
  LongPath output;
  if (!OutputPath(place, output) || !StillStands(place, output) ||
      !MoveFileExW(g_temporaryPath, output, MOVEFILE_REPLACE_EXISTING)) {
    return OutputCompletion::kNotReplaced;
  }
  g_unfinished = false;
  return OutputCompletion::kDone;
}

// A new file, created only where nothing stands; binary, not inherited.
constexpr int kNewFileFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;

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
  return KeepDiskFile(_open(name, kNewFileFlags, _S_IREAD | _S_IWRITE));
}

bool RemoveFile(const char* name) { return DeleteFileA(name) != 0; }

void OpenOutputPlace(const char* name, OutputPlace& place) {
  const char* leaf = name;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') leaf = c + 1;
  }
  place = {name, leaf, -1, true, {0, 0}, OutputStanding::kNothing, {0, 0}, 0, false};
  LongPath path;
  if (!FolderPath(place, path)) return;
  // Held without delete sharing: nobody can rename, move or remove the
  // folder while the run works in it; creating and renaming files inside
  // stays open to all. Where another program holds it for deletion
  // already, that hold cannot be had: the folder is opened with delete
  // sharing instead, and its identity is asked again after the question.
  HANDLE held = OpenFolder(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (held == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
    held = OpenFolder(path, kShareAll);
    place.folderHeld = false;
  }
  if (held == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(held, &information)) {
    CloseHandle(held);
    return;
  }
  place.folder = reinterpret_cast<std::intptr_t>(held);
  place.folderIdentity = IdentityOf(information);
  if (OutputPath(place, path)) place.standing = LookAtEntry(path, place.identity);
}

void CloseOutputPlace(OutputPlace& place) {
  if (place.folder != -1) CloseHandle(reinterpret_cast<HANDLE>(place.folder));
  place.folder = -1;
}

int CreateOutput(OutputPlace& place, bool replace) {
  place.replacing = false;
  if (place.folder == -1 || place.standing == OutputStanding::kOther) return -1;
  if (replace) {
    if (place.standing != OutputStanding::kFile) return -1;
    const int handle = CreateReplacement(place);
    place.replacing = handle >= 0;
    return handle;
  }
  LongPath output;
  if (!FolderStillThere(place) || !OutputPath(place, output)) return -1;
  return KeepDiskFile(_wopen(output, kNewFileFlags, _S_IREAD | _S_IWRITE));
}

OutputCompletion CompleteOutput(OutputPlace& place, int handle) {
  if (!place.replacing) return CloseFile(handle) ? OutputCompletion::kDone : OutputCompletion::kWriteFailed;
  place.replacing = false;
  const OutputCompletion completion = FinishReplacement(place, handle);
  if (completion != OutputCompletion::kDone) RemoveTemporaryFile();
  return completion;
}

void DiscardOutput(OutputPlace& place, int handle) {
  _close(handle);
  if (!place.replacing) return;
  place.replacing = false;
  RemoveTemporaryFile();
}

// From the control handler's thread, while the run may go on: the file is
// open, shared for deletion, so it goes once the process has ended.
void RemoveUnfinishedOutput() {
  if (g_unfinished) DeleteFileW(g_temporaryPath);
}

void MarkArchive(const OutputPlace& place) {
  LongPath output;
  if (OutputPath(place, output)) SetFileAttributesW(output, FILE_ATTRIBUTE_ARCHIVE);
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
  // A path holds at most 32767 characters and its NUL; a longer answer in
  // the ANSI code page is cut, and a cut path is no path. Static: the path
  // is the run's own fixed storage, kept for all of it.
  static char path[kLongestPath];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return nullptr;
  return path;
}
