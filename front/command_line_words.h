#pragma once

#include <cstddef>

// The words of one command-line string, where the platform hands the process
// a single string rather than an argument vector.

// A command line holds at most 32767 characters; in the UTF-8 form that
// Windows words take (files/wide_text.h) one takes at most three bytes.
inline constexpr std::size_t kMostCommandLineBytes = 3 * 32767;
// Each word takes at least one character and the separator before it.
inline constexpr std::size_t kMostWords = 32767 / 2;

// Fixed storage for the words of any line the system hands over.
struct CommandLineWords {
  char text[kMostCommandLineBytes + 1];  // every word with its NUL, one after another
  std::size_t starts[kMostWords];        // where each word begins in text, in order
  std::size_t count;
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
// Only these ASCII bytes count: in a UTF-8 line no other character holds
// one, so a fullwidth quote or backslash is a character like any other.
// A word made only of an empty run is an empty word. "*" and "?" are bytes
// like any other: nothing is expanded.
//
// False, with no words, when the line does not fit: more than
// kMostCommandLineBytes bytes after the program name, or more than
// kMostWords words. No line that the system hands over is either.
bool SplitCommandLine(const char* commandLine, CommandLineWords& words);
