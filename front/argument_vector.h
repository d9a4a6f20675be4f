#pragma once

// The argument vector that the run flow receives: entry 0 the full path of
// the program's own file, then the words of the command line, then a null
// entry that the count does not include.
struct ArgumentVector {
  int count;
  char** entries;
};

// Formed once at start-up, in fixed storage of the platform's own: nothing
// to release. Where the platform delivers a vector, its words are used as
// delivered; where it hands over one command-line string, that string is
// split and the delivered words are not used.
ArgumentVector FormArgumentVector(int deliveredCount, char** delivered);
