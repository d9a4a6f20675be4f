#pragma once

#include <sys/types.h>

// What /proc says of another process, for tests that must see it blocked
// or gone. A process that ends meanwhile reads as gone, never as an error.

// Its state letter ('S' sleeping, 'Z' a zombie not yet reaped); '?' once
// it is reaped.
char ProcessState(pid_t pid);

// True when it sleeps inside a write(2).
bool BlockedInAWrite(pid_t pid);

// True when it has ended, reaped or not.
bool ProcessGone(pid_t pid);

// Its first child (a tracer's tracee, a wrapper's program); -1 when it has
// none.
pid_t FirstChild(pid_t pid);
