#pragma once

#include <cstddef>
#include <vector>

// The words of one command-line string, where the platform hands the process
// a single string rather than an argument vector.
struct CommandLineWords {
  std::vector<char> text;           // every word with its NUL, one after another
  std::vector<std::size_t> starts;  // where each word begins in text, in order
};

// Splits commandLine into the words that follow the program name.
//
// The program name is skipped: a double-quoted name up to its closing quote,
// otherwise everything up to the first blank or tab. Words are separated by
// blanks and tabs only. A double quote opens a run that takes every byte up
// to the next double quote or the end of the line; both quotes are dropped,
// and a run may start and end anywhere inside a word. A backslash directly
// before a double quote stands for that quote, inside a run or outside, and
// neither opens nor closes one; every other backslash is an ordinary byte.
// A word made only of an empty run is an empty word. "*" and "?" are bytes
// like any other: nothing is expanded.
//
// Both vectors are sized once from the length of the line.
CommandLineWords SplitCommandLine(const char* commandLine);
