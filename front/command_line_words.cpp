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

CommandLineWords SplitCommandLine(const char* commandLine) {
  const char* in = SkipProgramName(commandLine);
  const std::size_t length = std::strlen(in);
  CommandLineWords words;
  // A word never comes out longer than it was typed, and each one but the
  // last is followed by a separator that can stand for its NUL; a word takes
  // at least one byte and a separator another.
  words.text.resize(length + 1);
  words.starts.reserve((length + 1) / 2);
  char* out = words.text.data();
  for (;;) {
    while (IsSeparator(*in)) ++in;
    if (*in == '\0') break;
    words.starts.push_back(static_cast<std::size_t>(out - words.text.data()));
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
  return words;
}
