#include "front/command_line_words.h"

#include <cstring>

namespace {

bool IsSeparator(char byte) { return byte == ' ' || byte == '\t'; }

// The first byte after the program name.
const char* SkipProgramName(const char* line) {
  if (*line == '"') {
    const char* closing = std::strchr(line + 1, '"');
    return closing == nullptr ? line + std::strlen(line) : closing + 1;
  }
  while (*line != '\0' && !IsSeparator(*line)) ++line;
  return line;
}

}  // namespace

bool SplitCommandLine(const char* commandLine, CommandLineWords& words) {
  words.count = 0;
  const char* in = SkipProgramName(commandLine);
  // A word never comes out longer than it was typed, and each one but the
  // last is followed by a separator that can stand for its NUL: the text
  // takes at most the line's bytes and one NUL.
  if (std::strlen(in) > kMostCommandLineBytes) return false;
  char* out = words.text;
  for (;;) {
    while (IsSeparator(*in)) ++in;
    if (*in == '\0') return true;
    if (words.count == kMostWords) {
      words.count = 0;
      return false;
    }
    words.starts[words.count++] = static_cast<std::size_t>(out - words.text);
    bool quoted = false;
    while (*in != '\0' && (quoted || !IsSeparator(*in))) {
      if (in[0] == '\\' && in[1] == '"') {
        *out++ = '"';
        in += 2;
      } else if (*in == '"') {
        quoted = !quoted;
        ++in;
      } else {
        *out++ = *in++;
      }
    }
    *out++ = '\0';
  }
}
