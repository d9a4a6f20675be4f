#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// A file's access ACL in the system's own form (the extended attribute
// system.posix_acl_access), written and read without a library, so that a
// test can give an old output one and see what its replacement got.

// One entry: a tag (ACL_USER_OBJ 0x01, ACL_USER 0x02, ACL_GROUP_OBJ 0x04,
// ACL_GROUP 0x08, ACL_MASK 0x10, ACL_OTHER 0x20), its rwx bits, and the
// user or group it names (for ACL_USER and ACL_GROUP).
struct AccessEntry {
  std::uint16_t tag;
  std::uint16_t bits;
  std::uint32_t id;
};
constexpr std::uint16_t kOwnerEntry = 0x01;
constexpr std::uint16_t kUserEntry = 0x02;
constexpr std::uint16_t kOwningGroupEntry = 0x04;
constexpr std::uint16_t kGroupEntry = 0x08;
constexpr std::uint16_t kMaskEntry = 0x10;
constexpr std::uint16_t kOthersEntry = 0x20;

// The attribute's bytes for the entries, which must be in the system's
// order (by tag, then by id).
std::string AccessListBytes(std::initializer_list<AccessEntry> entries);

// Gives path the list, or a folder the default list that its new files
// inherit; false with errno when the system refuses it.
bool SetAccessList(const std::string& path, const std::string& bytes);
bool SetDefaultAccessList(const std::string& folder, const std::string& bytes);

// path's list as the system keeps it; empty when it has none.
std::string AccessListOf(const std::string& path);
