#include "generator/object_names.h"

#include <algorithm>
#include <cstring>

namespace {

char UpperCaseAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool FitsObjectName(const char* name) {
  const std::size_t length = std::strlen(name);
  return length >= 1 && length <= kLongestOmfName;
}

NameFit FitOfFunctionName(OutputMode mode, const char* functionName) {
  if (!IsObjectForm(mode)) return NameFit::kFits;
  if (!FitsObjectName(functionName)) return NameFit::kWrongLength;
  // The object would define the routine it calls and call itself for
  // ever; an assembler refuses the text form's redefinition.
  if (mode == ClipperObject && std::strcmp(functionName, kRetclen) == 0) return NameFit::kCallsItself;
  return NameFit::kFits;
}

std::size_t ModuleNameLength(const char* outputName) {
  return std::min(std::strlen(outputName), kLongestModuleName);
}

std::size_t CodeSegmentName(const char* outputName, char* name) {
  // Up to the last dot, or the whole name when it has none.
  std::size_t end = 0;
  std::size_t stem = 0;
  bool dotted = false;
  for (; outputName[end] != '\0'; ++end) {
    if (outputName[end] == '.') {
      stem = end;
      dotted = true;
    }
  }
  const std::size_t length = std::min(dotted ? stem : end, kLongestModuleStem);
  for (std::size_t i = 0; i < length; ++i) name[i] = UpperCaseAscii(outputName[i]);
  std::memcpy(name + length, kCodeSegmentEnd, sizeof kCodeSegmentEnd - 1);
  return length + sizeof kCodeSegmentEnd - 1;
}
