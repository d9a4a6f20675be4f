#pragma once

// The tool's exit statuses. 1-3 are the refused runs; the others follow the
// BSD sysexits numbers so that a script can tell a usage error from a
// missing file from a full disk.
enum ExitStatus : int {
  kCompleted = 0,
  kInputNotFound = 1,
  kSameFile = 2,
  kOverwriteDeclined = 3,
  kUsage = 64,             // EX_USAGE
  kInputUnreadable = 66,   // EX_NOINPUT
  kOutputNotCreated = 73,  // EX_CANTCREAT
  kGenerationFailed = 74,  // EX_IOERR
};
