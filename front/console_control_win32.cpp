// Console control events: Ctrl-C and Ctrl-Break as events, the console
// window closing, the user logging off, the system shutting down. Windows
// delivers them on a thread of its own, at any moment of the run. The
// handler gives the console back its input and output modes as the tool
// found them (a question cut short would leave the console with its line
// input and echo switched off for cmd.exe), removes a replacement of the
// output that has not yet taken the output's name (the old output stays
// whole, nothing is left beside it), and returns FALSE, so that the
// system's default handler ends the process with the status it gives an
// interrupted process (0xC000013A; Wine gives 0). A Ctrl-C typed at a
// question is no event: the question reads the keyboard with the console's
// own handling of it switched off, so there it is a key and answers no.

#include "front/console_control.h"

#include <windows.h>

#include "console/windows/windows_console_device.h"
#include "files/file_system.h"

namespace {

BOOL WINAPI EndOnControlEvent(DWORD) {
  GiveBackConsoleModes();
  RemoveUnfinishedOutput();
  return FALSE;
}

}  // namespace

void CatchConsoleControlEvents() { SetConsoleCtrlHandler(EndOnControlEvent, TRUE); }
