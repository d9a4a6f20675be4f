// The console layer on a checked in-memory screen: the input chooses the
// screen's size, the cursor at start-up and a script of layer operations.
// Every seam call must stay inside the layer's window (the checked screen
// stops the run otherwise), ConsoleWrite must count the bytes it produced,
// and the screen report must hold the cursor inside the window.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/progress_bar.h"
#include "tests/fuzz/checked_screen.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Counted apart from the layer: "%s" gives its text, "%%" gives "%", every
// other byte itself.
int ProducedBytes(const std::string& format, const std::string* texts, std::size_t count) {
  int produced = 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next < count) produced += static_cast<int>(texts[next].size());
      ++next;
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      ++produced;
      ++i;
    } else {
      ++produced;
    }
  }
  return produced;
}

std::string UpToNul(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// A format and two texts from the input, each cut at its first NUL.
void Write(FuzzInput& in) {
  const std::string format = UpToNul(in.Bytes(in.Byte()));
  const std::string texts[2] = {UpToNul(in.Bytes(in.Byte())), UpToNul(in.Bytes(in.Byte()))};
  const int result = ConsoleWrite(format.c_str(), texts[0].c_str(), texts[1].c_str());
  const int expected = ProducedBytes(format, texts, 2);
  FUZZ_CHECK(result == expected, "ConsoleWrite gave %d for %d bytes", result, expected);
}

// Queued input events, then one key read.
void Key(FuzzInput& in, CheckedScreen& screen) {
  for (int events = in.Byte() % 8; events > 0; --events) {
    const std::uint8_t kind = in.Byte();
    InputEvent event{};
    event.isKey = (kind & 1) != 0;
    event.keyDown = (kind & 2) != 0;
    event.modifiers = static_cast<std::uint8_t>((kind >> 2) & 7);
    event.virtualKey = in.Byte();
    event.character = in.Byte();
    screen.QueueEvent(event);
  }
  const int key = ReadConsoleKey();
  FUZZ_CHECK(key >= -1 && key <= 255, "key %d", key);
  FUZZ_CHECK(!screen.raw(), "input left raw");
}

void CheckReport(const CheckedScreen& screen, bool console) {
  ScreenInfo info{};
  QueryScreen(info);
  if (!console) {
    FUZZ_CHECK(info.ScreenWidth == 0 && info.ScreenHeight == 0, "a size without a console");
    return;
  }
  FUZZ_CHECK(info.ScreenWidth == screen.windowWidth() && info.ScreenHeight == screen.windowHeight(),
             "size %d x %d reported as %d x %d", screen.windowWidth(), screen.windowHeight(), info.ScreenWidth,
             info.ScreenHeight);
  FUZZ_CHECK(info.CursorColumn >= 1 && info.CursorColumn <= screen.windowWidth(), "cursor column %d",
             info.CursorColumn);
  FUZZ_CHECK(info.CursorRow >= 1 && info.CursorRow <= screen.windowHeight(), "cursor row %d", info.CursorRow);
}

}  // namespace

// Input: width and height (16 bits each, up to 300), the start cursor
// (16 bits each, taken into the screen), the attribute, a flag byte (bit 0:
// no readable screen), then operations, each a byte and its fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const int width = in.Word() % 301;
  const int height = in.Word() % 301;
  const int column = in.Word() % std::max(width, 1);
  const int row = in.Word() % std::max(height, 1);
  const TextAttribute attribute = in.Byte();
  const std::uint8_t flags = in.Byte();

  CheckedScreen screen(width, height, attribute, (flags & 1) == 0);
  // Placed past the seam's check: a cursor below or right of the window is
  // what a large screen reports.
  screen.MemoryScreen::SetCursor(column, row);
  StartConsoleOn(&screen);
  const bool console = (flags & 1) == 0 && width > 0 && height > 0;
  ProgressBar bar;

  while (!in.Done()) {
    switch (in.Byte() % 7) {
      case 0:
        Write(in);
        break;
      case 1:
        SetForeground(in.Word());
        break;
      case 2: {
        const int x = static_cast<int>(in.Long());
        PlaceCursor(x, static_cast<int>(in.Long()));
        break;
      }
      case 3: {
        const int barRow = static_cast<int>(in.Long());
        const std::uint32_t first = in.Long();
        const std::uint32_t last = in.Long();
        const std::uint32_t done = in.Long();
        bar.Draw(barRow, first, last, done, in.Long());
        break;
      }
      case 4:
        Key(in, screen);
        break;
      case 5:
        CheckReport(screen, console);
        break;
      case 6:
        screen.FailCursorReads((in.Byte() & 1) != 0);
        break;
    }
  }
  CheckReport(screen, console);
  CloseConsole();
  FUZZ_CHECK(screen.closed(), "the device was not closed");
  return 0;
}
