// Who may reach a replacement: the old file's owner, group, permission bits
// and access ACL carried over to it on Linux calls, as a careful copy or an
// editor's safe save keeps them, so that the rename gives nobody access to
// the output that they did not have, and takes it from nobody.

#include <errno.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "files/file_status_posix.h"
#include "files/replacement_steps.h"

namespace {

constexpr const char* kAccessList = "system.posix_acl_access";

// Of the permission bits the group's take the others' where the old group
// cannot be kept, so that no other group gains access.
mode_t GroupAsOthers(mode_t mode) { return (mode & ~mode_t{070}) | ((mode & 07) << 3); }

// The old owner and group where the system allows: root keeps both, a
// user keeps the group when a member of it (and the owner when it is the
// user). False when the group is not the old file's.
bool CarryOwner(const OutputPlace& place, int handle) {
  return fchown(handle, place.owner, place.group) == 0 || fchown(handle, static_cast<uid_t>(-1), place.group) == 0;
}

// An access ACL in the system's form: a version word, then entries of a
// tag, permission bits and an identifier, little-endian. The owning
// group's entry takes the others' bits, as the mode's group bits do.
void OwningGroupAsOthers(unsigned char* list, std::size_t length) {
  constexpr std::size_t kHeader = 4;
  constexpr std::size_t kEntry = 8;
  constexpr unsigned kOwningGroup = 0x04;
  constexpr unsigned kOthers = 0x20;
  auto tag = [&](std::size_t at) { return unsigned{list[at]} | unsigned{list[at + 1]} << 8; };
  std::size_t group = 0;
  std::size_t others = 0;
  for (std::size_t at = kHeader; at + kEntry <= length; at += kEntry) {
    if (tag(at) == kOwningGroup) group = at;
    if (tag(at) == kOthers) others = at;
  }
  if (group == 0 || others == 0) return;
  list[group + 2] = list[others + 2];
  list[group + 3] = list[others + 3];
}

// The replacement's access ACL made the old file's: carried when it has
// one, removed when it has none (a folder's default ACL gives every new
// file one). False when the old one cannot be read or carried.
bool CarryAccessList(const OutputPlace& place, int handle, bool groupKept) {
  // The most an extended attribute holds (XATTR_SIZE_MAX).
  static unsigned char list[65536];
  // The old file is held as a path alone, which takes no attribute calls
  // of its own: its /proc name leads to it.
  const DescriptorPath old(static_cast<int>(place.oldFile));
  const ssize_t length = getxattr(old.text, kAccessList, list, sizeof list);
  if (length < 0) {
    // None, or a file system without ACLs: the replacement has none either.
    if (errno != ENODATA && errno != EOPNOTSUPP) return false;
    return fremovexattr(handle, kAccessList) == 0 || errno == ENODATA || errno == EOPNOTSUPP;
  }
  if (!groupKept) OwningGroupAsOthers(list, static_cast<std::size_t>(length));
  return fsetxattr(handle, kAccessList, list, static_cast<std::size_t>(length), 0) == 0;
}

}  // namespace

// Owner and group first: a user's change of the group clears nothing that
// the bits set after it would need. The bits before the ACL, which sets
// the group's bits to its mask.
bool CarryAccess(const OutputPlace& place, int handle) {
  const bool groupKept = CarryOwner(place, handle);
  const mode_t bits = place.permissions & 0777;
  if (fchmod(handle, groupKept ? bits : GroupAsOthers(bits)) != 0) return false;
  return CarryAccessList(place, handle, groupKept);
}
