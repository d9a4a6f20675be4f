#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Reads a 16-bit assembler module the way MASM would for the subset the
// tool's modules use (.286, .MODEL, EXTRN, PUBLIC, SEGMENT/ENDS, ASSUME,
// DB, DW, LABEL, PROC/ENDP, a few instructions, END) and gives back what it
// defines. Written apart from the generator: it knows the language, not the
// generator's texts.
struct AsmImage {
  std::string error;  // the first problem, with its line; empty when none

  std::vector<std::string> externs;
  std::vector<std::string> publics;
  std::vector<std::string> segments;  // in the order they were opened
  std::vector<std::string> procs;
  std::map<std::string, std::size_t> labels;  // data label: offset in its segment
  std::string bytes;                          // every DB value, in order
  std::vector<std::size_t> dbLines;           // the count of values on each DB line
  std::map<std::string, std::uint32_t> words; // DW label: its value
  std::map<std::string, std::size_t> segmentSizes;
};

AsmImage ReadAsmModule(const std::string& source);
