// Counts the bytes the terminal device sends for the progress bar of a
// 65520-byte input (58 draws) and for the banner's four 78-column lines,
// against the bytes of their glyphs alone in UTF-8, and against the bytes
// of the cells that change: for each run of cells that differ from what
// the screen showed, an absolute cursor move, its colours, its glyphs and
// the reset, as the terminal's encoding puts them. A line says how long
// the bytes take at 9600 baud (ten bits a byte), and in how many write
// calls the device sent them (the kernel's count in /proc/self/io).
//
// The device writes into a scratch file in place of a terminal: the file
// has no size and no cursor to report, so the screen is 80 by 25, and
// nothing is sent at start-up.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/console/bench_screens.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/terminal/terminal_device.h"
#include "console/terminal/terminal_encoding.h"

namespace {

struct Counts {
  long bytes = 0;
  long glyphBytes = 0;  // the UTF-8 of the glyphs alone
  long glyphs = 0;
  long cursorMoves = 0;  // ESC [ ... H and ESC [ ... C
  long colourChanges = 0;  // ESC [ ... m
  long writes = 0;  // the device's write calls
};

// The process's write calls so far; -1 where the kernel does not count.
long WriteCallsSoFar() {
  FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return -1;
  long calls = -1;
  char name[32];
  long value = 0;
  while (std::fscanf(io, "%31s %ld", name, &value) == 2) {
    if (std::string(name) == "syscw:") calls = value;
  }
  std::fclose(io);
  return calls;
}

// The device's output since offset, parsed back into escapes and glyphs.
Counts Parse(const std::string& out) {
  Counts c;
  c.bytes = static_cast<long>(out.size());
  for (std::size_t i = 0; i < out.size();) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B) {
      std::size_t j = i + 2;
      while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) ++j;
      if (j < out.size() && (out[j] == 'H' || out[j] == 'C')) ++c.cursorMoves;
      if (j < out.size() && out[j] == 'm') ++c.colourChanges;
      i = j + 1;
    } else if (b < 0x20) {
      ++i;
    } else {
      const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      c.glyphBytes += static_cast<long>(length);
      ++c.glyphs;
      i += length;
    }
  }
  return c;
}

// The terminal device, with a copy of the screen the layer wrote: each
// write adds the bytes its changed cells need on their own.
class ChangeCounter : public ConsoleDevice {
 public:
  explicit ChangeCounter(TerminalDevice& device) : device_(device) {}

  long changedBytes() const { return changedBytes_; }

  bool ReadScreenState(ScreenState& state) override {
    if (!device_.ReadScreenState(state)) return false;
    width_ = state.width;
    screen_.assign(static_cast<std::size_t>(state.width * state.height), Shown{});
    return true;
  }
  bool ReadCursor(int& column, int& row) override { return device_.ReadCursor(column, row); }
  void WriteCells(int column, int row, const Cell* cells, int count) override {
    int i = 0;
    while (i < count) {
      if (Same(column + i, row, cells[i])) {
        ++i;
        continue;
      }
      TerminalEncoding run;
      run.PutCursorMove(column + i, row);
      TextAttribute pen = TerminalEncoding::kNormalAttribute;
      for (; i < count && !Same(column + i, row, cells[i]); ++i) {
        if (cells[i].attribute != pen) run.PutAttribute(pen = cells[i].attribute);
        run.PutGlyph(cells[i].byte);
        At(column + i, row) = Shown{true, cells[i]};
      }
      if (pen != TerminalEncoding::kNormalAttribute) run.PutReset();
      changedBytes_ += static_cast<long>(run.length());
    }
    device_.WriteCells(column, row, cells, count);
  }
  void ScrollUp(int left, int top, int right, int bottom, Cell fill) override {
    // Not counted (nothing here scrolls); the copy follows the terminal,
    // which scrolls whole rows and fills the freed one from left to right.
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < width_; ++x) At(x, y) = At(x, y + 1);
    }
    for (int x = 0; x < width_; ++x) At(x, bottom) = Shown{x >= left && x <= right, fill};
    device_.ScrollUp(left, top, right, bottom, fill);
  }
  void SetCursor(int column, int row) override { device_.SetCursor(column, row); }
  bool EnterRawInput() override { return device_.EnterRawInput(); }
  bool LeaveRawInput() override { return device_.LeaveRawInput(); }
  bool TakeInputEvent(InputEvent& event) override { return device_.TakeInputEvent(event); }
  void Tone(int frequency, int milliseconds) override { device_.Tone(frequency, milliseconds); }
  void Close() override { device_.Close(); }

 private:
  struct Shown {
    bool known = false;
    Cell cell{};
  };
  Shown& At(int column, int row) { return screen_[static_cast<std::size_t>(row * width_ + column)]; }
  bool Same(int column, int row, Cell cell) {
    if (column < 0 || column >= width_) return true;  // clipped: nothing to show
    const Shown& shown = At(column, row);
    return shown.known && shown.cell.byte == cell.byte && shown.cell.attribute == cell.attribute;
  }

  TerminalDevice& device_;
  int width_ = 0;
  std::vector<Shown> screen_;
  long changedBytes_ = 0;
};

std::string ReadFrom(int fd, off_t from) {
  const off_t end = lseek(fd, 0, SEEK_END);
  std::string out(static_cast<std::size_t>(end - from), '\0');
  if (pread(fd, out.data(), out.size(), from) != static_cast<ssize_t>(out.size())) out.clear();
  return out;
}

double SecondsAt9600Baud(long bytes) { return static_cast<double>(bytes) / 960.0; }

void Print(const char* label, const Counts& c, long changed, long draws) {
  std::printf("%-34s %7ld %7ld %7ld %+7.1f%% %6ld %6ld %6ld %7ld %5.2f\n", label, c.bytes, c.glyphBytes,
              c.bytes - c.glyphBytes,
              100.0 * static_cast<double>(c.bytes - c.glyphBytes) / static_cast<double>(c.glyphBytes), c.glyphs,
              c.cursorMoves, c.colourChanges, changed, static_cast<double>(c.bytes) / static_cast<double>(changed));
  std::printf("%-34s %7.2f s at 9600 baud (changed cells alone %.2f s), %ld writes\n", "",
              SecondsAt9600Baud(c.bytes), SecondsAt9600Baud(changed), c.writes);
  if (draws > 0) {
    std::printf("%-34s %7ld bytes per draw (changed cells %ld)\n", "", c.bytes / draws, changed / draws);
  }
}

}  // namespace

int main() {
  char path[] = "/tmp/tarquil-terminal-bytes-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  unlink(path);
  TerminalDevice device;
  device.Attach(fd);
  ChangeCounter counter(device);
  StartConsoleOn(&counter);

  std::printf("%-34s %7s %7s %7s %8s %6s %6s %6s %7s %5s\n", "bytes sent and glyph bytes", "sent", "glyphs", "extra",
              "extra", "cells", "moves", "colours", "changed", "ratio");

  // The banner's four lines from the top row, as the run flow draws them
  // (the leading CR LF included, the empty line after the box not); no
  // scrolling.
  PlaceCursor(1, 1);
  off_t start = lseek(fd, 0, SEEK_END);
  long changed = counter.changedBytes();
  const long bannerStart = WriteCallsSoFar();
  ShowBannerLines();
  const long bannerWrites = WriteCallsSoFar() - bannerStart;
  Counts banner = Parse(ReadFrom(fd, start));
  banner.writes = bannerWrites;
  const long bannerChanged = counter.changedBytes() - changed;
  Print("banner, four 78-column lines", banner, bannerChanged, 0);

  // The bar: "Working... " on a fresh line, then the generator's calls.
  const long workingStart = WriteCallsSoFar();
  ConsoleWrite("\r\nWorking... ");
  const long workingWrites = WriteCallsSoFar() - workingStart;
  ScreenInfo info{};
  QueryScreen(info);
  SetForeground(31);
  start = lseek(fd, 0, SEEK_END);
  changed = counter.changedBytes();
  const long barStart = WriteCallsSoFar();
  const long draws = DrawWholeBar(info.CursorRow, info.CursorColumn);
  const long barWrites = WriteCallsSoFar() - barStart;
  Counts bar = Parse(ReadFrom(fd, start));
  bar.writes = barWrites;
  const long barChanged = counter.changedBytes() - changed;
  std::printf("progress bar, 65520-byte input: %ld draws\n", draws);
  Print("progress bar, whole run", bar, barChanged, draws);
  Counts both = Parse(ReadFrom(fd, 0));
  both.writes = bannerWrites + workingWrites + barWrites;
  Print("banner, bar and all between", both, counter.changedBytes(), 0);

  CloseConsole();
  return 0;
}
