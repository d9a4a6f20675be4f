// The argument vector on Windows: the words come from the process's one
// command-line string, split by the tool's own rules. The C runtime's argv,
// with its other backslash and quote rules, is not used.

#include <windows.h>

#include "front/argument_vector.h"
#include "files/file_system.h"

// The C runtime expands no wildcards before main either.
extern "C" {
int _dowildcard = 0;
}

namespace {

char noPath[] = "";

}  // namespace

ArgumentVector::ArgumentVector(int, char**)
    : programPath_(ReadProgramPath()), words_(SplitCommandLine(GetCommandLineA())) {
  entries_.reserve(words_.starts.size() + 2);
  entries_.push_back(programPath_ != nullptr ? programPath_ : noPath);
  for (std::size_t start : words_.starts) entries_.push_back(words_.text.data() + start);
  entries_.push_back(nullptr);
}
