#include "front/same_file.h"

#include <sys/stat.h>

#include "front/name_compare.h"

bool SameFile(const char* inputName, const char* outputName) {
  if (SameNameIgnoringCase(inputName, outputName)) return true;
  struct stat input;
  struct stat output;
  return stat(inputName, &input) == 0 && stat(outputName, &output) == 0 &&
         input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}
