// The replacement's steps on Linux calls, every one inside the folder's
// descriptor or on the held old file's. Every handle is opened close-on-exec
// and never becomes the controlling terminal.

#include "files/replacement_steps.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>  // renameat
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_status_posix.h"

namespace {

// The append-only and immutable flags, as statx tells them without
// opening the file: neither lets a name over the file or in the folder be
// replaced.
bool RefusesRenames(int handle) {
  constexpr std::uint64_t kFlags = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  struct statx status;
  return statx(handle, "", AT_EMPTY_PATH, 0, &status) == 0 && (status.stx_attributes & kFlags) != 0;
}

// The replacement's permission bits while it is written: the old file's
// owner's alone, since its group may not be the old file's group yet (the
// umask may take more away).
mode_t WhileWritten(const OutputPlace& place) { return place.permissions & 0700; }

}  // namespace

bool OldFileStillStands(const OutputPlace& place) {
  struct stat status;
  return fstatat(static_cast<int>(place.folder), place.leaf, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(status.st_mode) && SameIdentity(IdentityOf(status), place.identity);
}

bool RenameRefused(const OutputPlace& place) {
  return RefusesRenames(static_cast<int>(place.folder)) || RefusesRenames(static_cast<int>(place.oldFile));
}

int CreateUnnamedReplacement(const OutputPlace& place, bool& tryNamed) {
  const int unnamed = openat(static_cast<int>(place.folder), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY,
                             WhileWritten(place));
  // What a file system without unnamed files answers (EOPNOTSUPP), a
  // kernel older than them (EISDIR: it takes the flag for a directory's
  // open), one that refuses the flag itself (EINVAL), or a sandbox that
  // forbids the call (ENOSYS, EPERM). A folder that takes no file at all
  // (no permission, a read-only or full disk) takes no named one either.
  tryNamed = unnamed < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOSYS ||
                             errno == EPERM);
  return unnamed;
}

TemporaryMade CreateNamedReplacement(const OutputPlace& place, const char* name, int& handle) {
  handle = openat(static_cast<int>(place.folder), name, kCreateFlags, WhileWritten(place));
  if (handle >= 0) return TemporaryMade::kMade;
  return errno == EEXIST ? TemporaryMade::kTaken : TemporaryMade::kFailed;
}

// Linking a descriptor by itself takes a privilege that most users lack
// (AT_EMPTY_PATH), so its /proc name is linked where that fails; that
// name is a link to the file, which only AT_SYMLINK_FOLLOW links.
TemporaryMade LinkUnnamedReplacement(const OutputPlace& place, int handle, const char* name) {
  const int folder = static_cast<int>(place.folder);
  const DescriptorPath path(handle);
  if (linkat(handle, "", folder, name, AT_EMPTY_PATH) == 0 ||
      linkat(AT_FDCWD, path.text, folder, name, AT_SYMLINK_FOLLOW) == 0) {
    return TemporaryMade::kMade;
  }
  return errno == EEXIST ? TemporaryMade::kTaken : TemporaryMade::kFailed;
}

bool FlushToDisk(int handle) { return fsync(handle) == 0; }

void LetGoOfOldFile(OutputPlace&) {}

bool RenameOverOldFile(const OutputPlace& place, const char* name) {
  const int folder = static_cast<int>(place.folder);
  return renameat(folder, name, folder, place.leaf) == 0;
}

void RemoveTemporary(std::intptr_t folder, const char* name) {
  const int saved = errno;
  unlinkat(static_cast<int>(folder), name, 0);
  errno = saved;
}

bool WithSignalsHeld(bool (*step)(void* context), void* context) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  const bool done = step(context);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return done;
}

std::uint32_t ProcessNumber() { return static_cast<std::uint32_t>(getpid()); }
