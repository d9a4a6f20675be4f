// The output's place on Linux calls: its folder opened once, as a path, and
// an old file in it held from before the question, every later step inside
// the folder's descriptor. Every handle is opened close-on-exec and never
// becomes the controlling terminal.

#include "files/file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "files/file_status_posix.h"
#include "files/replacement_steps.h"

namespace {

// What stands under the output's name, looked at through a hold on the
// entry itself: opened as a path alone (no access to its bytes, no read
// permission needed, nothing that waits), a link not followed, so that
// what it is comes from the held entry, whatever stands under the name a
// moment later. An old file stays held, so that its inode number cannot
// pass to another file while the question waits.
void LookAtOutput(OutputPlace& place) {
  const int held = openat(static_cast<int>(place.folder), place.leaf, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (held < 0) {
    if (errno != ENOENT) place.standing = OutputStanding::kOther;
    return;
  }
  struct stat status;
  if (fstat(held, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(held);
    place.standing = OutputStanding::kOther;
    return;
  }
  place.standing = OutputStanding::kFile;
  place.oldFile = held;
  place.identity = IdentityOf(status);
  place.permissions = status.st_mode & 0777;
  place.owner = status.st_uid;
  place.group = status.st_gid;
}

}  // namespace

void OpenOutputPlace(const char* name, OutputPlace& place) {
  const char* slash = std::strrchr(name, '/');
  place = {name, slash == nullptr ? name : slash + 1, -1, true, {0, 0}, OutputStanding::kNothing, -1, {0, 0}, 0, 0,
           0, false};
  char folderPath[PATH_MAX];  // the longest path one system call takes
  const char* folder = ".";
  if (slash != nullptr) {
    // "/out.c" lies in "/"; "od/out.c" in "od".
    const std::size_t length = slash == name ? 1 : static_cast<std::size_t>(slash - name);
    if (length >= sizeof folderPath) return;
    std::memcpy(folderPath, name, length);
    folderPath[length] = '\0';
    folder = folderPath;
  }
  // A path handle: enough to work inside the folder, and it needs no read
  // permission on it, only the search permission that any use of it needs.
  place.folder = open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (place.folder >= 0) LookAtOutput(place);
}

void CloseOutputPlace(OutputPlace& place) {
  if (place.oldFile >= 0) close(static_cast<int>(place.oldFile));
  if (place.folder >= 0) close(static_cast<int>(place.folder));
  place.oldFile = -1;
  place.folder = -1;
}

int CreateNewOutput(const OutputPlace& place) {
  return openat(static_cast<int>(place.folder), place.leaf, kCreateFlags, 0666);
}

void MarkArchive(const OutputPlace&) {}
