#include "console/console.h"

#include <algorithm>
#include <cstdint>

#include "console/key_table.h"

namespace {

// The layer's state, one per process. Edges are 0-based screen
// coordinates, inclusive; sizes and edges are 8 bits wide, like the
// geometry the layer reports.
struct ConsoleState {
  std::uint8_t windowLeft = 0;
  std::uint8_t windowTop = 0;
  std::uint8_t windowRight = 0;
  std::uint8_t windowBottom = 0;
  TextAttribute currentAttribute = 0;
  TextAttribute normalAttribute = 0;
  std::uint8_t screenMode = 0;
  std::uint8_t screenHeight = 0;
  std::uint8_t screenWidth = 0;
  int pendingKey = -1;
  // A placement not yet handed to the device, inside the window. The next
  // write starts there without asking the device, and its own closing
  // cursor move supersedes it; whatever else reads or waits on the console,
  // and the session's end, hand it on first.
  bool placementPending = false;
  std::uint8_t placedColumn = 0;
  std::uint8_t placedRow = 0;
  ConsoleDevice* device = nullptr;  // null: no console
};

ConsoleState g_console;

constexpr int kPieceSize = 80;  // bytes handed to the writer at once
constexpr int kRunSize = 80;    // cells sent to the screen at once

// A size class of the largest screen the console can show; kept for the
// screen report only.
std::uint8_t ScreenModeFor(int largestHeight, int width) {
  if (width == 0 || largestHeight == 0) return 0;
  if (largestHeight <= 25) return 1;
  if (largestHeight <= 50) return 2;
  return 3;
}

// The device's cursor, taken into the window: a screen wider or taller than
// the layer's 255 cells, or a device that reports a stray position, must not
// lead writes, wraps and scrolls outside it.
void ReadCursorInWindow(int& x, int& y) {
  const ConsoleState& c = g_console;
  if (!c.device->ReadCursor(x, y)) {
    x = 0;
    y = 0;
  }
  x = std::clamp<int>(x, c.windowLeft, c.windowRight);
  y = std::clamp<int>(y, c.windowTop, c.windowBottom);
}

// Where a write starts: a pending placement, else the device's cursor.
void CursorForWrite(int& x, int& y) {
  const ConsoleState& c = g_console;
  if (c.placementPending) {
    x = c.placedColumn;
    y = c.placedRow;
    return;
  }
  ReadCursorInWindow(x, y);
}

void MoveCursor(int x, int y) {
  g_console.device->SetCursor(x, y);
  g_console.placementPending = false;
}

// Hands a pending placement on, so that the device's cursor is the true one.
void SettlePlacement() {
  const ConsoleState& c = g_console;
  if (c.placementPending) MoveCursor(c.placedColumn, c.placedRow);
}

// Glyphs collected for one row, ending just before column x.
class CellRun {
 public:
  void Add(std::uint8_t byte) { cells_[count_++] = Cell{byte, g_console.currentAttribute}; }
  bool Full() const { return count_ == kRunSize; }
  void Flush(int x, int y) {
    if (count_ == 0) return;
    g_console.device->WriteCells(x - count_, y, cells_, count_);
    count_ = 0;
  }

 private:
  Cell cells_[kRunSize];
  int count_ = 0;
};

// Writes one piece at the cursor: glyphs into cells, bytes 7, 8, 10 and 13
// as controls, wrapping at the window's right edge and scrolling at its
// bottom. The cursor moves once, at the end.
void WritePiece(const std::uint8_t* bytes, int length) {
  ConsoleState& c = g_console;
  int x;
  int y;
  CursorForWrite(x, y);
  CellRun run;
  for (int i = 0; i < length; ++i) {
    const std::uint8_t b = bytes[i];
    switch (b) {
      case 7:
        run.Flush(x, y);
        c.device->Tone(3000, 100);
        break;
      case 8:
        run.Flush(x, y);
        if (x > c.windowLeft) --x;
        break;
      case 10:
        run.Flush(x, y);
        ++y;
        break;
      case 13:
        run.Flush(x, y);
        x = c.windowLeft;
        break;
      default:
        run.Add(b);
        ++x;
        break;
    }
    if (run.Full()) run.Flush(x, y);
    if (x > c.windowRight) {
      run.Flush(x, y);
      x = c.windowLeft;
      ++y;
    }
    if (y > c.windowBottom) {
      run.Flush(x, y);
      c.device->ScrollUp(c.windowLeft, c.windowTop, c.windowRight, c.windowBottom,
                         Cell{' ', c.currentAttribute});
      --y;
    }
  }
  run.Flush(x, y);
  MoveCursor(x, y);
}

// Hands formatted bytes to the writer in pieces of at most 80.
class PieceWriter {
 public:
  void Put(std::uint8_t byte) {
    piece_[length_++] = byte;
    ++produced_;
    if (length_ == kPieceSize) Drain();
  }
  void Drain() {
    if (length_ > 0 && g_console.device != nullptr) WritePiece(piece_, length_);
    length_ = 0;
  }
  int produced() const { return produced_; }

 private:
  std::uint8_t piece_[kPieceSize];
  int length_ = 0;
  int produced_ = 0;
};

}  // namespace

void StartConsoleOn(ConsoleDevice* device) {
  g_console = ConsoleState{};
  ScreenState screen{};
  // A screen without a cell to write in is no console either.
  if (device != nullptr && device->ReadScreenState(screen) && CappedSide(screen.width) > 0 &&
      CappedSide(screen.height) > 0) {
    g_console.device = device;
    g_console.currentAttribute = screen.attribute;
    g_console.normalAttribute = screen.attribute;
    g_console.screenWidth = static_cast<std::uint8_t>(CappedSide(screen.width));
    g_console.screenHeight = static_cast<std::uint8_t>(CappedSide(screen.height));
    g_console.screenMode = ScreenModeFor(screen.largestHeight, screen.width);
  } else if (device != nullptr) {
    device->Close();
  }
  // 8-bit arithmetic, as the geometry is: no screen gives edges of 255.
  g_console.windowRight = static_cast<std::uint8_t>(g_console.screenWidth - 1);
  g_console.windowBottom = static_cast<std::uint8_t>(g_console.screenHeight - 1);
}

void CloseConsole() {
  if (g_console.device == nullptr) return;
  SettlePlacement();
  g_console.device->Close();
  g_console.device = nullptr;
}

void SetForeground(int value) {
  g_console.currentAttribute =
      static_cast<TextAttribute>((g_console.currentAttribute & 0x70) | (value & 0x8F));
}

int ConsoleWriteTexts(const char* format, const char* const* texts, std::size_t count) {
  PieceWriter writer;
  std::size_t next = 0;
  for (const char* f = format; *f != '\0'; ++f) {
    if (f[0] == '%' && f[1] == 's') {
      const char* text = next < count ? texts[next] : nullptr;
      ++next;
      for (; text != nullptr && *text != '\0'; ++text) writer.Put(static_cast<std::uint8_t>(*text));
      ++f;
    } else if (f[0] == '%' && f[1] == '%') {
      writer.Put('%');
      ++f;
    } else {
      writer.Put(static_cast<std::uint8_t>(*f));
    }
  }
  writer.Drain();
  return writer.produced();
}

int ReadConsoleKey() {
  ConsoleState& c = g_console;
  if (c.pendingKey != -1) {
    const int key = c.pendingKey;
    c.pendingKey = -1;
    return key;
  }
  if (c.device == nullptr) return -1;
  SettlePlacement();
  if (!c.device->EnterRawInput()) return -1;
  int result = -1;
  InputEvent event{};
  while (c.device->TakeInputEvent(event)) {
    if (!event.isKey || !event.keyDown) continue;
    if (event.character != 0) {
      result = event.character;
      break;
    }
    const KeyCode key = LookUpKey(event.virtualKey, event.modifiers);
    if (key.kind == KeyCode::kSkip) continue;
    if (key.kind == KeyCode::kSingle) {
      result = key.code;
    } else {
      result = 0;
      c.pendingKey = key.code;
    }
    break;
  }
  if (!c.device->LeaveRawInput()) return -1;
  return result;
}

void QueryScreen(ScreenInfo& info) {
  const ConsoleState& c = g_console;
  info.WindowLeft = static_cast<std::uint8_t>(c.windowLeft + 1);
  info.WindowTop = static_cast<std::uint8_t>(c.windowTop + 1);
  info.WindowRight = static_cast<std::uint8_t>(c.windowRight + 1);
  info.WindowBottom = static_cast<std::uint8_t>(c.windowBottom + 1);
  info.Attribute = c.currentAttribute;
  info.NormalAttribute = c.normalAttribute;
  info.ScreenMode = c.screenMode;
  info.ScreenHeight = c.screenHeight;
  info.ScreenWidth = c.screenWidth;
  int x = 0;
  int y = 0;
  if (c.device != nullptr) {
    SettlePlacement();
    ReadCursorInWindow(x, y);
  }
  info.CursorColumn = static_cast<std::uint8_t>(x - c.windowLeft + 1);
  info.CursorRow = static_cast<std::uint8_t>(y - c.windowTop + 1);
}

void PlaceCursor(int column, int row) {
  ConsoleState& c = g_console;
  // Wider than int, so that no column or row, however far out, overflows.
  const long long x = static_cast<long long>(c.windowLeft) + column - 1;
  const long long y = static_cast<long long>(c.windowTop) + row - 1;
  if (c.device == nullptr) return;
  if (y < c.windowTop || y > c.windowBottom || x < c.windowLeft || x > c.windowRight) return;
  // The move waits for whatever comes next: a write's own closing move
  // supersedes it (a bar draw is one placement and one write).
  c.placementPending = true;
  c.placedColumn = static_cast<std::uint8_t>(x);
  c.placedRow = static_cast<std::uint8_t>(y);
}
