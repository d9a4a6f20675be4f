#pragma once

#include <cstdlib>
#include <vector>

#include "front/command_line_words.h"

// The argument vector that the run flow receives: entry 0 the full path of
// the program's own file, then the words of the command line, then a null
// entry that the count does not include. Formed once at start-up, released
// with the object.
class ArgumentVector {
 public:
  // Where the platform delivers a vector, its words are used as delivered;
  // where it hands over one command-line string, that string is split and
  // the delivered words are not used.
  ArgumentVector(int deliveredCount, char** delivered);
  ~ArgumentVector() { std::free(programPath_); }
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;

  int count() const { return static_cast<int>(entries_.size()) - 1; }
  char** entries() { return entries_.data(); }

 private:
  char* programPath_;       // from the file system; nullptr when unknown
  CommandLineWords words_;  // the split words, where the platform splits
  std::vector<char*> entries_;
};
