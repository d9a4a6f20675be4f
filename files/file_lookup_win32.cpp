// The file system's lookups on Win32 calls: the existence test, what
// stands at a path or under a listed name, and one file under two names.
// Names go to the "A" calls as typed, in the system's ANSI code page; a
// name or full path too long for them (MAX_PATH) reaches the existence test
// and the same-file test in the "\\?\" form of its full path, through the
// "W" calls.

#include "files/file_system.h"

#include <windows.h>

#include <cstring>

#include "files/file_information_win32.h"
#include "files/longest_word.h"
#include "files/windows_attributes.h"

static_assert(kAttributeHidden == FILE_ATTRIBUTE_HIDDEN && kAttributeSystem == FILE_ATTRIBUTE_SYSTEM &&
                  kAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY &&
                  kAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT,
              "the portable rules use the system's attribute bits");

namespace {

// Whether a search found an entry that counts as a file; closes it.
template <typename Entry, typename NextEntry>
bool FindsAFile(HANDLE search, Entry& entry, NextEntry next) {
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = CountsAsFile(entry.dwFileAttributes);
  while (!found && next(search, &entry)) found = CountsAsFile(entry.dwFileAttributes);
  FindClose(search);
  return found;
}

// The volume serial number and file index of what stands at name; false
// when it cannot be opened.
bool IdentifyFile(const char* name, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!InformationOf(OpenToLookAt(name, 0), information)) return false;
  identity = IdentityOf(information);
  return true;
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
