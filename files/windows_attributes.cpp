/*
 * Tests attribute bits by mask, where one set bit decides; a hidden entry, 0x2, fails the
 * existence test yet still stands as kFile.
 */
#include "files/windows_attributes.h"

bool CountsAsFile(std::uint32_t attributes) {
  return (attributes & (kAttributeDirectory | kAttributeHidden | kAttributeSystem)) == 0;
}

OutputStanding StandingOfAttributes(std::uint32_t attributes) {
  return (attributes & (kAttributeReparsePoint | kAttributeDirectory)) != 0 ? OutputStanding::kOther
                                                                            : OutputStanding::kFile;
}
