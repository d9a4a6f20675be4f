/*
 * Splits the name at its last slash, then either looks it up whole or scans the directory for the
 * first entry that matches and is a regular file.
 */
#include "front/file_exists.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "front/wildcard.h"

namespace {

bool IsRegularFileAt(int directory, const char* name) {
  struct stat status;
  // Flag 0 makes fstatat follow links, so a link counts by its target.
  return fstatat(directory, name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

bool IsHiddenName(const char* name) { return name[0] == '.'; }

bool SearchDirectory(const std::string& directoryName, const char* pattern) {
  DIR* directory = opendir(directoryName.c_str());
  if (directory == nullptr) return false;
  bool found = false;
  while (!found) {
    const dirent* entry = readdir(directory);
    if (entry == nullptr) break;
    // For a pattern such as "*" this also drops "." and "..".
    if (IsHiddenName(entry->d_name) && !IsHiddenName(pattern)) continue;
    // d_name has no directory part, so it is looked up relative to the open directory.
    found = MatchesWildcard(pattern, entry->d_name) && IsRegularFileAt(dirfd(directory), entry->d_name);
  }
  closedir(directory);
  return found;
}

}  // namespace

bool FileExists(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const char* lastComponent = slash == nullptr ? name : slash + 1;
  if (!HasWildcard(lastComponent)) {
    struct stat status;
    return stat(name, &status) == 0 && S_ISREG(status.st_mode);
  }
  std::string directoryName;
  if (slash == nullptr) {
    directoryName = ".";
  } else if (slash == name) {
    // Cutting "/x*" before its slash would leave an empty name, which opendir cannot open.
    directoryName = "/";
  } else {
    directoryName.assign(name, slash);
  }
  return SearchDirectory(directoryName, lastComponent);
}
