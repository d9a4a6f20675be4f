// The file system's lookups on POSIX calls: the existence test, what
// stands at a path or under a listed name, and one file under two names.

#include "files/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include "files/file_status_posix.h"
#include "files/name_search.h"

bool FileExists(const char* name) { return SearchByNameRules(name); }

namespace {

// stat's or fstatat's answer, followed links and all; a failure is nothing.
FileKind KindOfStatus(int result, const struct stat& status) {
  if (result != 0) return FileKind::kMissing;
  if (S_ISREG(status.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(status.st_mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

}  // namespace

FileKind KindOfFile(const char* path) {
  struct stat status;
  const int result = stat(path, &status);
  return KindOfStatus(result, status);
}

// Relative to the listing's own descriptor: the directory that was opened,
// whatever its path names by now.
FileKind KindOfEntry(const ListedEntry& entry) {
  DIR* listing = static_cast<DIR*>(const_cast<void*>(entry.listing));
  struct stat status;
  const int result = fstatat(dirfd(listing), entry.name, &status, 0);
  return KindOfStatus(result, status);
}

bool ScanDirectory(const char* directory, EntryFilter accept, void* context) {
  DIR* listing = opendir(directory);
  if (listing == nullptr) return false;
  bool accepted = false;
  while (!accepted) {
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    accepted = accept(ListedEntry{entry->d_name, listing}, context);
  }
  closedir(listing);
  return accepted;
}

bool SameFileOnDisk(const char* first, const char* second) {
  struct stat one;
  struct stat other;
  return stat(first, &one) == 0 && stat(second, &other) == 0 && SameIdentity(IdentityOf(one), IdentityOf(other));
}
