// The file system's lookups on Win32 calls: the existence test, what
// stands at a path or under a listed name, and one file under two names.
// Names reach the "W" calls in the exact wide characters typed (their
// UTF-8 form converted back, wide_text.h), in the "\\?\" form of the full
// path where one is too long to be taken as it stands (MAX_PATH); the
// names a listing gives come back in the same UTF-8 form.

#include "files/file_system.h"

#include <windows.h>

#include <cstring>

#include "files/file_information_win32.h"
#include "files/longest_word.h"
#include "files/wide_text.h"
#include "files/windows_attributes.h"

static_assert(kAttributeHidden == FILE_ATTRIBUTE_HIDDEN && kAttributeSystem == FILE_ATTRIBUTE_SYSTEM &&
                  kAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY &&
                  kAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT,
              "the portable rules use the system's attribute bits");

namespace {

// The volume serial number and file index of what stands at name; false
// when it cannot be opened.
bool IdentifyFile(const char* name, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!InformationOf(OpenToLookAt(name, 0), information)) return false;
  identity = IdentityOf(information);
  return true;
}

}  // namespace

// The system's own search, with its wildcards and case rule; the first
// entry that counts as a file ends it.
bool FileExists(const char* name) {
  LongPath path;
  WIN32_FIND_DATAW entry;
  const HANDLE search = WidePath(name, path) ? FindFirstFileW(path, &entry) : INVALID_HANDLE_VALUE;
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = CountsAsFile(entry.dwFileAttributes);
  while (!found && FindNextFileW(search, &entry)) found = CountsAsFile(entry.dwFileAttributes);
  FindClose(search);
  return found;
}

namespace {

FileKind KindOfAttributes(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::kDirectory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return FileKind::kOther;
  return FileKind::kRegular;
}

// Hands the search's entry to accept under its UTF-8 name; an entry whose
// name does not convert is passed over.
bool Offer(const WIN32_FIND_DATAW& entry, EntryFilter accept, void* context) {
  // At most MAX_PATH characters of three bytes at most, and the NUL.
  static char name[kMostBytesPerWideUnit * MAX_PATH + 1];
  if (WideToBytes(reinterpret_cast<const char16_t*>(entry.cFileName), name, sizeof name) == 0) return false;
  return accept(ListedEntry{name, &entry}, context);
}

}  // namespace

FileKind KindOfFile(const char* path) {
  LongPath wide;
  return KindOfAttributes(WidePath(path, wide) ? GetFileAttributesW(wide) : INVALID_FILE_ATTRIBUTES);
}

// The attributes the search gave with the name.
FileKind KindOfEntry(const ListedEntry& entry) {
  return KindOfAttributes(static_cast<const WIN32_FIND_DATAW*>(entry.listing)->dwFileAttributes);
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
  LongPath path;
  WIN32_FIND_DATAW entry;
  const HANDLE search = WidePath(pattern, path) ? FindFirstFileW(path, &entry) : INVALID_HANDLE_VALUE;
  if (search == INVALID_HANDLE_VALUE) return false;
  bool accepted = Offer(entry, accept, context);
  while (!accepted && FindNextFileW(search, &entry)) accepted = Offer(entry, accept, context);
  FindClose(search);
  return accepted;
}

bool SameFileOnDisk(const char* first, const char* second) {
  FileIdentity one;
  FileIdentity other;
  return IdentifyFile(first, one) && IdentifyFile(second, other) && SameIdentity(one, other);
}
