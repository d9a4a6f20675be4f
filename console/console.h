#pragma once

#include <cstddef>

#include "console/console_device.h"
#include "console/screen_info.h"
#include "console/text_attribute.h"

// The console layer: the only road between the tool and the screen and
// keyboard. One process-wide state, set up once by StartConsole and released
// by CloseConsole.

// Start-up on the process's controlling terminal. With no terminal the
// layer runs silently: writes show nothing and every key read returns -1.
void StartConsole();
// Start-up on a given device (the tests' in-memory screen, for instance);
// nullptr gives the no-console case. The device must outlive the layer.
void StartConsoleOn(ConsoleDevice* device);
// Shutdown: closes the device's connections. Safe to call more than once.
void CloseConsole();

// The current attribute becomes (current AND 0x70) OR (value AND 0x8F).
void SetForeground(int value);

// Writes format at the cursor in the current attribute; each "%s" takes the
// next text (a missing one gives nothing) and "%%" gives "%". Returns the
// number of bytes produced, control bytes included.
int ConsoleWriteTexts(const char* format, const char* const* texts, std::size_t count);

template <typename... Texts>
int ConsoleWrite(const char* format, Texts... texts) {
  const char* list[] = {texts..., nullptr};
  return ConsoleWriteTexts(format, list, sizeof...(texts));
}

// Waits for one key press without echo. A character key gives its code
// 1-255; a key without a character gives 0 and leaves its second code for
// the next call. -1 when the console cannot be read.
int ReadConsoleKey();

void QueryScreen(ScreenInfo& info);

// 1-based, relative to the window; outside the window nothing happens.
void PlaceCursor(int column, int row);
