// Starts a program without the power to read files whatever their
// permissions: for tests run as root, where a file without read permission
// would still open. Without that power to begin with, it starts the program
// as it is.
//
//   without_read_override PROGRAM [ARGUMENTS...]

#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

int main(int argumentCount, char** arguments) {
  if (argumentCount < 2) {
    std::fprintf(stderr, "usage: without_read_override PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  // Out of the bounding set, root's new program never gets them back. The
  // calls fail harmlessly for a user that never had them.
  prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
  prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
  prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  // Root that may not drop them (no CAP_SETPCAP) would read the file all the
  // same: say so with 77, the usual "cannot test here" status.
  if (geteuid() == 0 && (prctl(PR_CAPBSET_READ, CAP_DAC_OVERRIDE, 0, 0, 0) == 1 ||
                         prctl(PR_CAPBSET_READ, CAP_DAC_READ_SEARCH, 0, 0, 0) == 1)) {
    std::fprintf(stderr, "without_read_override: cannot drop the read override\n");
    return 77;
  }
  execv(arguments[1], arguments + 1);
  std::perror("without_read_override: execv");
  return 127;
}
