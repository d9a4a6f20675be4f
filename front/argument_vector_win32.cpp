// The argument vector on Windows: the words come from the process's one
// command-line string, split by the tool's own rules. The C runtime's argv,
// with its other backslash and quote rules, is not used.

#include <windows.h>

#include "front/argument_vector.h"
#include "front/command_line_words.h"
#include "files/file_system.h"
#include "files/longest_word.h"

static_assert(kMostCommandLineBytes <= kLongestWord, "every word fits wherever the tool keeps one");

// The C runtime expands no wildcards before main either.
extern "C" {
int _dowildcard = 0;
}

namespace {

char noPath[] = "";

// The run's fixed storage for the words and the vector over them, private
// to this file: sized for the longest command line the system hands over.
CommandLineWords words;
char* entries[kMostWords + 2];

}  // namespace

ArgumentVector FormArgumentVector(int, char**) {
  char* path = ReadProgramPath();
  entries[0] = path != nullptr ? path : noPath;
  // A line too long for the storage cannot come from the system; it would
  // give no words, and so the usage screen.
  SplitCommandLine(GetCommandLineA(), words);
  for (std::size_t i = 0; i < words.count; ++i) entries[i + 1] = words.text + words.starts[i];
  entries[words.count + 1] = nullptr;
  return {static_cast<int>(words.count) + 1, entries};
}
