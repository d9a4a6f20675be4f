/*
 * Creates or empties the output in one open call; O_NOCTTY keeps a named terminal from becoming
 * the controlling one.
 */
#include "front/output_file.h"

#include <fcntl.h>

int CreateOutput(const char* name) {
  return open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
}
