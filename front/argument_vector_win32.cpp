// The argument vector on Windows: the words come from the process's one
// wide command-line string, in its UTF-8 form (files/wide_text.h), split by
// the tool's own rules. Neither the C runtime's argv, with its other
// backslash and quote rules, nor the ANSI copy of the line is used: that
// copy is made by a "best fit" conversion, which turns characters the code
// page lacks into look-alikes (a fullwidth backslash into "\", a fullwidth
// quote into a quote that splits the words), so a name would reach another
// file.

#include <windows.h>

#include "front/argument_vector.h"
#include "front/command_line_words.h"
#include "files/file_system.h"
#include "files/longest_word.h"
#include "files/wide_text.h"

static_assert(kMostCommandLineBytes <= kLongestWord, "every word fits wherever the tool keeps one");
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the system's wide characters are UTF-16 code units");

// The C runtime expands no wildcards before main either.
extern "C" {
int _dowildcard = 0;
}

namespace {

char noPath[] = "";

// The run's fixed storage for the line's UTF-8 form, the words and the
// vector over them, private to this file: sized for the longest command
// line the system hands over.
char line[kMostCommandLineBytes + 1];
CommandLineWords words;
char* entries[kMostWords + 2];

}  // namespace

ArgumentVector FormArgumentVector(int, char**) {
  char* path = ReadProgramPath();
  entries[0] = path != nullptr ? path : noPath;
  // A line too long for the storage cannot come from the system; it would
  // give no words, and so the usage screen.
  const auto* wide = reinterpret_cast<const char16_t*>(GetCommandLineW());
  if (WideToBytes(wide, line, sizeof line) == 0) line[0] = '\0';
  SplitCommandLine(line, words);
  for (std::size_t i = 0; i < words.count; ++i) entries[i + 1] = words.text + words.starts[i];
  entries[words.count + 1] = nullptr;
  return {static_cast<int>(words.count) + 1, entries};
}
