#include "files/name_search.h"

#include <cstddef>
#include <cstring>

#include "files/file_system.h"
#include "files/longest_word.h"
#include "files/wildcard.h"

namespace {

bool IsHiddenName(const char* name) { return name[0] == '.'; }

bool CountsAsFound(const ListedEntry& entry, void* context) {
  const char* pattern = *static_cast<const char* const*>(context);
  if (IsHiddenName(entry.name) && !IsHiddenName(pattern)) return false;
  if (!MatchesWildcard(pattern, entry.name)) return false;
  return KindOfEntry(entry) == FileKind::kRegular;
}

}  // namespace

bool SearchByNameRules(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const char* lastComponent = slash == nullptr ? name : slash + 1;
  if (!HasWildcard(lastComponent)) return KindOfFile(name) == FileKind::kRegular;
  const char* pattern = lastComponent;
  if (slash == nullptr) return ScanDirectory(".", CountsAsFound, &pattern);
  // The pattern's directory, "/" kept so that "/x*" searches the root.
  // Static: the run's own fixed storage, private to this file; it holds any
  // directory a command line can name.
  static char directory[kLongestWord + 1];
  const std::size_t length = static_cast<std::size_t>(lastComponent - name);
  if (length > kLongestWord) return false;  // no command line names it
  std::memcpy(directory, name, length);
  directory[length] = '\0';
  return ScanDirectory(directory, CountsAsFound, &pattern);
}
