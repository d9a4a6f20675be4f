#include "files/file_system.h"

// The index alone is not enough: two file systems number their files each
// from their own start, so equal indexes on two devices are two files.
bool SameIdentity(const FileIdentity& one, const FileIdentity& other) {
  return one.volume == other.volume && one.index == other.index;
}
