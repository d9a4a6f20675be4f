/*
 * Compares the texts first, so equal names match without asking the disk.
 */
#include "front/same_file.h"

#include "front/name_compare.h"
#include "files/file_system.h"

bool SameFile(const char* inputName, const char* outputName) {
  return SameNameIgnoringCase(inputName, outputName) || SameFileOnDisk(inputName, outputName);
}
