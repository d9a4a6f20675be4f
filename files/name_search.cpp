#include "files/name_search.h"

#include <cstring>
#include <string>

#include "files/file_system.h"
#include "files/wildcard.h"

namespace {

bool IsHiddenName(const char* name) { return name[0] == '.'; }

struct Search {
  std::string directory;  // ends in "/", so a name joins on as it is
  const char* pattern;
};

bool CountsAsFound(const char* name, void* context) {
  const Search& search = *static_cast<const Search*>(context);
  if (IsHiddenName(name) && !IsHiddenName(search.pattern)) return false;
  if (!MatchesWildcard(search.pattern, name)) return false;
  return KindOfFile((search.directory + name).c_str()) == FileKind::kRegular;
}

}  // namespace

bool SearchByNameRules(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const char* lastComponent = slash == nullptr ? name : slash + 1;
  if (!HasWildcard(lastComponent)) return KindOfFile(name) == FileKind::kRegular;
  Search search{slash == nullptr ? std::string("./") : std::string(name, lastComponent), lastComponent};
  return ScanDirectory(search.directory.c_str(), CountsAsFound, &search);
}
