// The output's place and the replacement of an old output on Win32 calls
// and the C runtime's low-level handles. Everything on the output (its
// folder, the file, a replacement's temporary file) goes through the W
// calls, in the "\\?\" form wherever a path is too long for the A calls.
// Every handle is binary, shared for reading and writing, and not
// inherited.

#include "files/file_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>

#include "files/file_information_win32.h"
#include "files/temporary_name.h"
#include "files/wide_path.h"
#include "files/windows_attributes.h"

namespace {

// What stands at path itself, links not followed. A device name (NUL)
// tells nothing about itself: kNothing, and the creation refuses it.
OutputStanding LookAtEntry(const wchar_t* path, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!InformationOf(OpenToLookAt(path, FILE_FLAG_OPEN_REPARSE_POINT), information)) return OutputStanding::kNothing;
  identity = IdentityOf(information);
  return StandingOfAttributes(information.dwFileAttributes);
}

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

}  // namespace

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
