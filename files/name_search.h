#pragma once

// The existence test by name rules, for a file system that has no hidden or
// system attributes and matches no patterns itself; Linux's FileExists is
// this. Built only on ScanDirectory, KindOfEntry and KindOfFile, so it
// runs, and is tested, on every platform.
//
// "*" and "?" are wildcards in the last path component only. A found entry
// counts when it is a regular file after following links: directories,
// devices, FIFOs, sockets and dangling links do not. A name that begins with
// "." is found by a pattern only when the pattern's last component begins
// with "." too; a name without wildcards is always looked up as it stands.
// A search that cannot be made (a missing directory, say) finds nothing.
bool SearchByNameRules(const char* name);
