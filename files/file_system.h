#pragma once

#include <cstddef>
#include <cstdint>

// The file system as the whole tool uses it: the front end's existence and
// same-file tests, opening the input and creating the output, the
// generator's reads and writes, and the program's own path. One
// implementation per platform, chosen by the build; the types here are the
// same on every platform. A handle is an integer of the platform's
// low-level file interface; a negative one stands for no file. Bytes pass
// unchanged both ways: no line-end translation, no end-of-file character.
// A name is bytes: on Linux as the process received it, on Windows the
// UTF-8 form of the wide command line (wide_text.h), which reaches the
// system's "W" calls as the exact wide characters typed.

// ---- Looking for files

// The existence test: true when name, taken as a search pattern ("*" and
// "?" as wildcards), finds at least one entry that counts as an existing
// file. Each platform answers in its own way: Linux by the name rules of
// name_search.h over ScanDirectory and the kinds below, Windows by the
// system's own search (FindFirstFileW) and its directory, hidden and system
// attributes. A search that cannot be made finds nothing.
bool FileExists(const char* name);

// What stands at a path once links are followed.
enum class FileKind {
  kMissing,    // nothing, or a link that leads nowhere
  kRegular,    // an ordinary file
  kDirectory,
  kOther,      // a device, a FIFO, a socket
};
FileKind KindOfFile(const char* path);

// One name of a directory being listed, and the platform's own means to
// tell what stands under it there (Linux: the open directory; Windows: the
// search's entry), so that no path is joined for it.
struct ListedEntry {
  const char* name;
  const void* listing;
};
// What stands under a listed name once links are followed, asked of the
// listing itself. Valid only while accept (below) has the entry.
FileKind KindOfEntry(const ListedEntry& entry);

// Calls accept with each entry of directory ("." and ".." among them where
// the platform lists them) until it returns true. True when it did; false
// when no entry was accepted or the directory cannot be listed.
using EntryFilter = bool (*)(const ListedEntry& entry, void* context);
bool ScanDirectory(const char* directory, EntryFilter accept, void* context);

// True when both names exist and are one file on disk: another spelling of
// the path, a symbolic link or a hard link to it.
bool SameFileOnDisk(const char* first, const char* second);

// Which file a name stands for, as the system tells them apart: Linux's
// device and inode, Windows' volume serial number and file index. An index
// is unique only within its device or volume.
struct FileIdentity {
  std::uint64_t volume;
  std::uint64_t index;
};
bool SameIdentity(const FileIdentity& one, const FileIdentity& other);

// ---- Opening, creating and removing

// An existing ordinary file opened for reading; -1 for anything else (a
// directory, a FIFO, a device), found out without waiting on it. Its reads
// never wait either (Linux): one that would, as in some kernel files, fails.
int OpenForReading(const char* name);

// A new ordinary file created for writing (0666 less the umask on Linux);
// -1 when anything at all already stands under the name (a file, a link,
// dangling or not, a FIFO, a device) or it cannot be made. Nothing standing
// there is followed, opened or changed. The run's output is made by
// CreateOutput below instead, inside its folder.
int CreateNewFile(const char* name);

// Removes the name (a link itself, not what it leads to); the result is
// the caller's to ignore.
bool RemoveFile(const char* name);

// ---- The output's place

// What stood under OutputFile's own name when its folder was opened.
enum class OutputStanding {
  kNothing,  // no entry, or none that can be told (Windows: a device name)
  kFile,     // an ordinary file, itself, not reached through a link
  kOther,    // a symbolic link (Windows: any reparse point), a directory,
             // a FIFO, a socket, a device; or the folder cannot be searched
};

// OutputFile's folder, opened once before the question, and what stood in
// it under the file's own name. Every later step on the output goes through
// the open folder and never looks the folder's path up again, so a folder
// renamed or replaced by a link meanwhile changes nothing: Linux works
// relative to the folder's descriptor, Windows holds the folder open
// without delete sharing, so that it cannot be renamed or replaced until
// the place is closed. Where another program already holds the folder for
// deletion, Windows opens it with delete sharing instead and checks, once
// the question is answered, that the path still leads to it.
//
// An old file that stands there (kFile) is held open too, without access
// to its bytes, from before the question to its replacement's rename, so
// that its number cannot pass to a file made after it meanwhile: while it
// is held, a file under the name with its identity is that file.
struct OutputPlace {
  const char* name;            // OutputFile as typed
  const char* leaf;            // its last component, inside name
  std::intptr_t folder;        // the platform's handle on the folder; -1: none
  bool folderHeld;             // nobody can rename the folder while it is open
  FileIdentity folderIdentity;  // of the folder, checked again when not held
  OutputStanding standing;
  std::intptr_t oldFile;        // the platform's handle on the file; -1: none
  FileIdentity identity;        // of the file, when standing is kFile
  std::uint32_t permissions;    // its permission bits (Linux), when kFile
  std::uint32_t owner;          // its owner and group (Linux), when kFile
  std::uint32_t group;
  bool replacing;               // set by CreateOutput: a replacement under way
};

// Opens name's folder and looks at what stands under the name. A folder
// that cannot be opened gives folder -1 and kNothing: nothing can be
// created there.
void OpenOutputPlace(const char* name, OutputPlace& place);
void CloseOutputPlace(OutputPlace& place);

// The output created for writing; -1 when it cannot be, with nothing
// changed. Nothing at kOther is ever written over.
//
// New (replace false): created under its own name, new, following nothing
// (0666 less the umask on Linux), as CreateNewFile but inside the folder;
// from here on the name holds what is written, even if the run ends
// halfway.
//
// Replace (the user agreed, standing kFile, and the file there is still
// the one that stood there): the new output is written beside the old one,
// which stays under the name, whole, until CompleteOutput renames the
// finished file over it. Linux makes it an unnamed file in the folder
// (O_TMPFILE) where the file system allows, otherwise one under a
// temporary name, open to its owner alone; Windows one under a temporary
// name. A folder that would refuse the rename (Linux: the folder or the
// old file append-only or immutable; Windows: a read-only old file) gets
// none. Whatever ends the run before that rename leaves the old output as
// it was.
int CreateOutput(OutputPlace& place, bool replace);

// What became of an output whose generation went through.
enum class OutputCompletion {
  kDone,         // OutputFile's name holds the whole output
  kWriteFailed,  // flushing or closing it reported a failure
  kNotReplaced,  // the old file could not be replaced and stays as it was
};

// Ends an output that was written in full: a new one is closed; a
// replacement is given who may reach the old file (Linux: 0777 of its
// permission bits, setuid, setgid and sticky dropped; its owner and group
// where the system allows, and where the group cannot be kept the group's
// bits become the others'; its access ACL, or none where it had none),
// flushed to the disk, closed, and then, provided the file under the name
// is still the held old one, renamed over it in one step. Any failure on
// the way removes the replacement and leaves the old output byte for byte.
OutputCompletion CompleteOutput(OutputPlace& place, int handle);

// Ends an output whose generation failed: a new one is closed and keeps
// what was written; a replacement is closed and removed, the old output
// stays as it was.
void DiscardOutput(OutputPlace& place, int handle);

// Removes the temporary file of a replacement that has not yet taken the
// output's name, so that a signal or a console control event that ends the
// process leaves the old output whole and nothing beside it (on Windows,
// but for one that comes within the call that creates the file). Callable
// from a signal handler (Linux: one unlinkat of a folder and a name stored
// before; signals wait while a name is made and recorded) and from a console
// control handler's thread (Windows: one DeleteFileW); no lock, no heap.
// Nothing to do when no replacement is under way, or while it has no name.
void RemoveUnfinishedOutput();

// Gives a finished output the archive attribute alone. Linux has no such
// attribute and an output is already an ordinary file: nothing to do.
void MarkArchive(const OutputPlace& place);

// ---- Reading, writing, seeking, closing

// Reads up to count bytes: the count read, 0 at the end, -1 on failure.
std::int64_t ReadBytes(int handle, void* buffer, std::size_t count);

// Writes count bytes with one call. False unless all of them were written.
bool WriteBytes(int handle, const void* bytes, std::size_t count);

enum class SeekOrigin { kStart, kEnd };

// Moves to offset from the origin, in 64 bits: the new position from the
// start, or -1 when the handle cannot be sought.
std::int64_t SeekFile(int handle, std::int64_t offset, SeekOrigin origin);

// False when the close reports a failure: for an output, bytes that may
// never reach the disk.
bool CloseFile(int handle);

// ---- The process

// The full path of the running program's own file, in a buffer of this
// file system's own that later calls leave as it is; nullptr when the
// platform does not tell it or it does not fit that buffer.
char* ReadProgramPath();
