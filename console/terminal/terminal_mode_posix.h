#pragma once

// The terminal's input mode, one per process: the user's mode kept while
// the terminal device waits for input in raw mode, and given back by the
// device or, at once, by a signal handler (which also resets the colours
// when the process ends). One flag says that a wait wants raw mode (a
// question, the start-up cursor query), one that the terminal is raw now;
// nothing else keeps either.

// The terminal whose mode is kept: the device's descriptor, -1 for none.
void KeepModeOf(int terminal);

// Returns once the process is in the terminal's foreground, which alone
// may change the mode: where SIGTTOU is at its default action, at once (the
// change itself then stops a process in the background until it is brought
// to the foreground); where SIGTTOU is ignored or held off, so that a
// change from the background would go through and take the mode from the
// foreground's program, after sleeping until then. False when the terminal
// has gone.
bool AwaitForeground();
// A wait for input begins: the user's mode is kept and the terminal made
// raw. False, with the mode as it was and no wait open, when either step
// fails.
bool OpenRawWait();
// The wait ends: the user's mode goes back where the terminal is raw.
// False when the terminal refused it.
bool CloseRawWait();
bool RawWaitOpen();

// Whether the process was continued after a stop since the last time
// this was asked: the user's shell may have drawn on the screen meanwhile.
bool ContinuedSinceAsked();

// ---- For signal handlers only: async-signal-safe, and never waiting on
// ---- the terminal. A process in the background changes no mode (that
// ---- would stop it).

// The process is about to end: the user's mode back where the terminal is
// raw, and the colours reset, dropping unsent output if the terminal takes
// no more.
void ReturnTerminalBeforeEnd();
// The process is about to stop: the user's mode back where the terminal
// is raw.
void ReturnTerminalBeforeStop();
// The process was continued: a wait still open takes raw mode again, of
// the mode the user has now (the shell may have changed it meanwhile).
void ResumeTerminalAfterContinue();
