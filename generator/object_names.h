#pragma once

#include <cstddef>

#include "generator/omf_record.h"
#include "generator/output_mode.h"

// The names an object file carries and the rules on them, asked by the run
// flow before any file is touched and by the writer before it writes.

// An object file's names are 1 to 255 bytes long: one count byte gives a
// name's length.
bool FitsObjectName(const char* name);

// The routine that the ClipperObject's routine calls: Clipper's own.
inline constexpr char kRetclen[] = "__retclen";

// Whether a form can carry FunctionName, and why not.
enum class NameFit {
  kFits,         // every text form takes any name
  kWrongLength,  // an object's name of no bytes or of more than 255
  kCallsItself,  // __retclen in the ClipperObject, whose routine calls it
};
NameFit FitOfFunctionName(OutputMode mode, const char* functionName);

// An assembler names the module after its source file and the code segment
// after the module; an object form is named after OutputFile the same way.
// outputName is OutputFile's name without its folder.

// The module's name (THEADR): outputName, cut to its first 127 bytes, the
// longest that every linker takes.
inline constexpr std::size_t kLongestModuleName = 127;
std::size_t ModuleNameLength(const char* outputName);

// The large model's code segment "<MODULE>_TEXT": <MODULE> is outputName
// without its extension (from its last dot on), its ASCII letters in upper
// case, cut to its first 250 bytes so that the whole name, "_TEXT" kept,
// fits in 255.
inline constexpr char kCodeSegmentEnd[] = "_TEXT";
inline constexpr std::size_t kLongestModuleStem = kLongestOmfName - (sizeof kCodeSegmentEnd - 1);
// Writes the segment's name, without a NUL, into name, which holds
// kLongestOmfName bytes, and returns its length.
std::size_t CodeSegmentName(const char* outputName, char* name);
