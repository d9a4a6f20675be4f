#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads a C source made of one function that returns a string literal,
// `char *Name(){ return "..." "..." ; }`, by the rules of the C language
// (comments, blanks, adjacent literals, escapes with greedy hexadecimal
// digits), and gives back the function's name and the bytes it returns.
// Written apart from the generator: it knows C, not the generator's texts.
struct CImage {
  std::string error;  // the first problem; empty when none
  std::string functionName;
  std::string bytes;                  // the literal's bytes, its final NUL not counted
  std::vector<std::size_t> literals;  // the byte count of each adjacent literal
};

CImage ReadCFunction(const std::string& source);
