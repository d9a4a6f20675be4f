#pragma once

#include <cstdint>

#include "files/file_system.h"

// What the Windows attributes of a directory entry make of it, for the
// existence test and the output's place. Plain code on the attribute bits
// (the values of the Win32 FILE_ATTRIBUTE_ constants), tested on every
// platform.
constexpr std::uint32_t kAttributeHidden = 0x2;
constexpr std::uint32_t kAttributeSystem = 0x4;
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeReparsePoint = 0x400;

// The existence test counts an entry that is neither a directory nor
// marked hidden or system; read-only and archived files do count.
bool CountsAsFile(std::uint32_t attributes);

// What stands under OutputFile's name, from the attributes of the entry
// itself (a link opened as itself, not followed): a directory, or any
// reparse point (a symbolic link, a junction, whatever it leads to), is
// kOther, never followed or replaced; everything else is a file.
OutputStanding StandingOfAttributes(std::uint32_t attributes);
