#pragma once

// The existence test for InputFile and OutputFile: true when the name, taken
// as a search pattern, finds at least one regular file.
//
// "*" and "?" are wildcards in the last path component only. A found entry
// counts when it is a regular file after following links: directories,
// devices, FIFOs, sockets and dangling links do not. A name that begins with
// "." is found by a pattern only when the pattern's last component begins
// with "." too; a name without wildcards is always looked up as it stands.
// A search that cannot be made (a missing directory, say) finds nothing.
bool FileExists(const char* name);
