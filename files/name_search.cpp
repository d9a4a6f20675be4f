#include "files/name_search.h"

#include <cstddef>
#include <cstring>

#include "files/file_system.h"
#include "files/longest_word.h"
#include "files/wildcard.h"

namespace {

// The longest name a directory lists: 255 bytes on Linux, 259 characters
// of MAX_PATH on Windows.
constexpr std::size_t kLongestEntryName = 259;

// The pattern's directory, then that directory with each listed name
// joined on for the test of what stands there: ScanDirectory reads the
// directory before the first name, so one buffer serves both. Static: the
// run's own fixed storage, private to this file; it holds any directory a
// command line can name.
char joined[kLongestWord + kLongestEntryName + 1];

bool IsHiddenName(const char* name) { return name[0] == '.'; }

struct Search {
  std::size_t directoryLength;  // ending in "/"
  const char* pattern;
};

bool CountsAsFound(const char* name, void* context) {
  const Search& search = *static_cast<const Search*>(context);
  if (IsHiddenName(name) && !IsHiddenName(search.pattern)) return false;
  if (!MatchesWildcard(search.pattern, name)) return false;
  const std::size_t length = std::strlen(name);
  if (length > kLongestEntryName) return false;
  std::memcpy(joined + search.directoryLength, name, length + 1);
  return KindOfFile(joined) == FileKind::kRegular;
}

}  // namespace

bool SearchByNameRules(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const char* lastComponent = slash == nullptr ? name : slash + 1;
  if (!HasWildcard(lastComponent)) return KindOfFile(name) == FileKind::kRegular;
  const char* start = slash == nullptr ? "./" : name;
  Search search{slash == nullptr ? 2 : static_cast<std::size_t>(lastComponent - name), lastComponent};
  if (search.directoryLength > kLongestWord) return false;  // no command line names it
  std::memcpy(joined, start, search.directoryLength);
  joined[search.directoryLength] = '\0';
  return ScanDirectory(joined, CountsAsFound, &search);
}
