#pragma once

#include <windows.h>

#include "files/file_information_win32.h"
#include "files/file_system.h"

// The output place's paths and checks that its replacement shares
// (Windows only). Each path is for the W calls, in the "\\?\" form wherever
// it is too long to be taken as it stands (MAX_PATH), whatever the others'
// lengths.

bool OutputPath(const OutputPlace& place, LongPath& path);

// A temporary name in the place's folder.
bool TemporaryPath(const OutputPlace& place, const char* name, LongPath& path);

// True when the place's folder path still leads to the folder opened
// before the question: always while it is held; otherwise its identity
// is asked again.
bool FolderStillThere(const OutputPlace& place);

// What stands at path itself, a link not followed, from an entry opened
// to look at it; false when nothing can be told of it (a device name such
// as NUL tells nothing about itself).
bool LookAtEntry(const wchar_t* path, BY_HANDLE_FILE_INFORMATION& information);
