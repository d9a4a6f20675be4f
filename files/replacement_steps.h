#pragma once

#include <cstdint>

#include "files/file_system.h"

// The steps on the output that each platform takes with its own calls. In
// what order they come, what ends a replacement where, and what a signal or
// a console control handler may remove is files/replacement.cpp's, the
// same on every platform.

// ---- The output's place (output_place_*.cpp)

// A new output under its own name in the place's folder, following
// nothing; -1 when anything stands there or it cannot be made.
int CreateNewOutput(const OutputPlace& place);

// ---- The replacement (replacement_*.cpp)

// True when the file under the place's name is still the old one held
// since the question (Windows: and neither hidden, system nor a reparse
// point, which would make it another file to the existence test).
bool OldFileStillStands(const OutputPlace& place);

// True when the folder would refuse the rename over the old file, so that
// no replacement is written in vain: Linux, the folder or the old file
// append-only or immutable; Windows, a read-only old file.
bool RenameRefused(const OutputPlace& place);

// The replacement's file, made without a name in the folder; -1 when it
// cannot be, with tryNamed true when that is because the file system (or
// the kernel) makes no such files, so that a named one is tried instead.
int CreateUnnamedReplacement(const OutputPlace& place, bool& tryNamed);

enum class TemporaryMade {
  kMade,
  kTaken,   // another file has that name: the next one is tried
  kFailed,
};
// A new file under the temporary name in the folder, open for writing and
// to its owner alone, following nothing.
TemporaryMade CreateNamedReplacement(const OutputPlace& place, const char* name, int& handle);
// An unnamed replacement given the temporary name.
TemporaryMade LinkUnnamedReplacement(const OutputPlace& place, int handle, const char* name);

// Gives the replacement who may reach the old file (file_system.h,
// CompleteOutput); false when that cannot be carried over.
bool CarryAccess(const OutputPlace& place, int handle);

// Puts the written bytes on the disk; false when the system reports that
// they may not be there.
bool FlushToDisk(int handle);

// Lets go of the held old file just before the rename (Windows, where a
// rename over a file still held is refused before Windows 10); Linux keeps
// it to the end of the run.
void LetGoOfOldFile(OutputPlace& place);

// The temporary name renamed over the old file's in one step.
bool RenameOverOldFile(const OutputPlace& place, const char* name);

// Removes the temporary name in folder. Callable from a signal handler
// (Linux) and from a console control handler's thread (Windows: the path
// recorded by CreateNamedReplacement); errno is left as it was.
void RemoveTemporary(std::intptr_t folder, const char* name);

// Runs step with every signal held off that could end the process (Linux;
// Windows runs it as it is): one that comes meanwhile takes effect at the
// end, when what step did is recorded. What step returns.
bool WithSignalsHeld(bool (*step)(void* context), void* context);

// This process's number, for the temporary name.
std::uint32_t ProcessNumber();
