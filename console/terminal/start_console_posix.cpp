// Start-up on Linux: the process's controlling terminal, never standard
// input or output.
#include <fcntl.h>

#include "console/console.h"
#include "console/terminal/terminal_device.h"

void StartConsole() {
  static TerminalDevice device;
  device.Close();
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    StartConsoleOn(nullptr);
    return;
  }
  device.Attach(fd);
  StartConsoleOn(&device);
}
