// Start-up on Windows: the process's console, never standard input or
// output. Without one (started detached, or by a tool with no console) the
// layer runs silently.
#include "console/console.h"
#include "console/windows/windows_console_device.h"

void StartConsole() {
  static WindowsConsoleDevice device;
  if (!device.Open()) {
    StartConsoleOn(nullptr);
    return;
  }
  StartConsoleOn(&device);
}
