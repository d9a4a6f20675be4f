// The output's place on Win32 calls and the C runtime's low-level handles:
// its folder held open, and an old file in it held from before the
// question. Everything on the output goes through the W calls, in the
// "\\?\" form wherever a path is too long to be taken as it stands
// (MAX_PATH). Every handle is binary, shared for reading and writing, and
// not inherited.

#include "files/output_place_win32.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstring>

#include "files/replacement_steps.h"
#include "files/wide_path.h"
#include "files/windows_attributes.h"

namespace {

// name's folder part, up to and with its last separator ("od\\", "C:",
// "" for a bare name); false when it does not fit.
bool CopyFolderPart(const OutputPlace& place, char (&path)[kLongestPath]) {
  const auto length = static_cast<std::size_t>(place.leaf - place.name);
  if (length >= kLongestPath) return false;
  std::memcpy(path, place.name, length);
  path[length] = '\0';
  return true;
}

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

// The folder held with real access, so that its sharing counts.
HANDLE OpenFolder(const wchar_t* path, DWORD share) {
  return CreateFileW(path, FILE_LIST_DIRECTORY, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What stands under the output's name, a link not followed. A device name
// (NUL) tells nothing about itself: kNothing, and the creation refuses it.
// An old file is held by the entry that looked at it: no access to its
// data, shared every way, so that nobody who uses it is disturbed, and its
// index cannot pass to another file while the question waits.
void LookAtOutput(OutputPlace& place) {
  LongPath path;
  if (!OutputPath(place, path)) return;
  const HANDLE entry = OpenToLookAt(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (entry == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(entry, &information)) {
    CloseHandle(entry);
    return;
  }
  place.identity = IdentityOf(information);
  place.standing = StandingOfAttributes(information.dwFileAttributes);
  if (place.standing == OutputStanding::kFile) {
    place.oldFile = reinterpret_cast<std::intptr_t>(entry);
  } else {
    CloseHandle(entry);
  }
}

}  // namespace

bool OutputPath(const OutputPlace& place, LongPath& path) { return WidePath(place.name, path, kLongPathLimit); }

bool TemporaryPath(const OutputPlace& place, const char* name, LongPath& path) {
  static char temporary[kLongestPath];
  if (!CopyFolderPart(place, temporary)) return false;
  const std::size_t folderLength = std::strlen(temporary);
  const std::size_t nameLength = std::strlen(name);
  if (folderLength + nameLength + 1 > kLongestPath) return false;
  std::memcpy(temporary + folderLength, name, nameLength + 1);
  return WidePath(temporary, path, kLongPathLimit);
}

bool FolderStillThere(const OutputPlace& place) {
  if (place.folderHeld) return true;
  LongPath path;
  BY_HANDLE_FILE_INFORMATION information;
  return FolderPath(place, path) && InformationOf(OpenToLookAt(path, 0), information) &&
         SameIdentity(IdentityOf(information), place.folderIdentity);
}

bool LookAtEntry(const wchar_t* path, BY_HANDLE_FILE_INFORMATION& information) {
  return InformationOf(OpenToLookAt(path, FILE_FLAG_OPEN_REPARSE_POINT), information);
}

void OpenOutputPlace(const char* name, OutputPlace& place) {
  const char* leaf = name;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') leaf = c + 1;
  }
  place = {name, leaf, -1, true, {0, 0}, OutputStanding::kNothing, -1, {0, 0}, 0, 0, 0, false};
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
  LookAtOutput(place);
}

void CloseOutputPlace(OutputPlace& place) {
  LetGoOfOldFile(place);
  if (place.folder != -1) CloseHandle(reinterpret_cast<HANDLE>(place.folder));
  place.folder = -1;
}

int CreateNewOutput(const OutputPlace& place) {
  LongPath output;
  if (!FolderStillThere(place) || !OutputPath(place, output)) return -1;
  return KeepDiskFile(_wopen(output, kNewFileFlags, _S_IREAD | _S_IWRITE));
}

void MarkArchive(const OutputPlace& place) {
  LongPath output;
  if (OutputPath(place, output)) SetFileAttributesW(output, FILE_ATTRIBUTE_ARCHIVE);
}
