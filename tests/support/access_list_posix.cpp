#include "tests/support/access_list_posix.h"

#include <sys/xattr.h>

namespace {

constexpr const char* kAccessList = "system.posix_acl_access";

void AppendLittleEndian(std::string& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string AccessListBytes(std::initializer_list<AccessEntry> entries) {
  std::string bytes;
  AppendLittleEndian(bytes, 2, 4);  // the format's version
  for (const AccessEntry& entry : entries) {
    AppendLittleEndian(bytes, entry.tag, 2);
    AppendLittleEndian(bytes, entry.bits, 2);
    // The owner's, the owning group's, the mask's and the others' entries
    // name nobody: their id is -1.
    const bool names = entry.tag == kUserEntry || entry.tag == kGroupEntry;
    AppendLittleEndian(bytes, names ? entry.id : 0xFFFFFFFFu, 4);
  }
  return bytes;
}

bool SetAccessList(const std::string& path, const std::string& bytes) {
  return setxattr(path.c_str(), kAccessList, bytes.data(), bytes.size(), 0) == 0;
}

bool SetDefaultAccessList(const std::string& folder, const std::string& bytes) {
  return setxattr(folder.c_str(), "system.posix_acl_default", bytes.data(), bytes.size(), 0) == 0;
}

std::string AccessListOf(const std::string& path) {
  char bytes[4096];
  const ssize_t length = getxattr(path.c_str(), kAccessList, bytes, sizeof bytes);
  return length > 0 ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
}
