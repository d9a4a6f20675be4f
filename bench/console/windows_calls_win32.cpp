// Counts the console calls the Windows device makes for the banner's four
// 78-column lines and for the progress bar of a 65520-byte input (58
// draws), on the process's real console.
//
// Each call of the seam is one Win32 call in the Windows device (WriteCells
// one WriteConsoleOutputW, SetCursor one SetConsoleCursorPosition,
// ReadCursor one GetConsoleScreenBufferInfo, ScrollUp one
// ScrollConsoleScreenBufferW), so a device that counts the seam's calls and
// hands them on counts the console calls.
#include <chrono>
#include <cstdio>

#include "bench/console/bench_screens.h"
#include "console/console.h"
#include "console/windows/windows_console_device.h"

namespace {

struct Counts {
  long writes = 0;  // WriteConsoleOutputW
  long cells = 0;
  long cursorMoves = 0;  // SetConsoleCursorPosition
  long cursorReads = 0;  // GetConsoleScreenBufferInfo
  long scrolls = 0;      // ScrollConsoleScreenBufferW
};

class CountingDevice : public ConsoleDevice {
 public:
  explicit CountingDevice(WindowsConsoleDevice& device) : device_(device) {}

  bool ReadScreenState(ScreenState& state) override { return device_.ReadScreenState(state); }
  bool ReadCursor(int& column, int& row) override {
    ++counts.cursorReads;
    return device_.ReadCursor(column, row);
  }
  void WriteCells(int column, int row, const Cell* cells, int count) override {
    ++counts.writes;
    counts.cells += count;
    device_.WriteCells(column, row, cells, count);
  }
  void ScrollUp(int left, int top, int right, int bottom, Cell fill) override {
    ++counts.scrolls;
    device_.ScrollUp(left, top, right, bottom, fill);
  }
  void SetCursor(int column, int row) override {
    ++counts.cursorMoves;
    device_.SetCursor(column, row);
  }
  bool EnterRawInput() override { return device_.EnterRawInput(); }
  bool LeaveRawInput() override { return device_.LeaveRawInput(); }
  bool TakeInputEvent(InputEvent& event) override { return device_.TakeInputEvent(event); }
  void Tone(int frequency, int milliseconds) override { device_.Tone(frequency, milliseconds); }
  void Close() override { device_.Close(); }

  Counts counts;

 private:
  WindowsConsoleDevice& device_;
};

void Print(const char* label, const Counts& c) {
  std::printf("%-32s %7ld %7ld %7ld %7ld %7ld\n", label, c.writes, c.cells, c.cursorMoves, c.cursorReads,
              c.scrolls);
}

}  // namespace

int main() {
  WindowsConsoleDevice console;
  if (!console.Open()) {
    std::fputs("no console: run it through the pseudo-console host\n", stderr);
    return 1;
  }
  CountingDevice device(console);
  StartConsoleOn(&device);
  std::printf("%-32s %7s %7s %7s %7s %7s\n", "Win32 console calls", "writes", "cells", "moves", "reads",
              "scrolls");

  PlaceCursor(1, 1);
  device.counts = Counts{};
  ShowBannerLines();
  Print("banner, four 78-column lines", device.counts);

  ConsoleWrite("\r\nWorking... ");
  ScreenInfo info{};
  QueryScreen(info);
  SetForeground(31);
  device.counts = Counts{};
  const auto start = std::chrono::steady_clock::now();
  const long draws = DrawWholeBar(info.CursorRow, info.CursorColumn);
  const double took =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const Counts bar = device.counts;
  CloseConsole();
  std::printf("progress bar, 65520-byte input: %ld draws\n", draws);
  Print("progress bar, whole run", bar);
  std::printf("%-32s %7.2f ms on this console, %.3f ms per draw\n", "", took, took / static_cast<double>(draws));

  // Each draw: one write of the whole bar and the write's own cursor move
  // at its end, which the bar's placement waits for; nothing is read.
  const bool lean = draws == 58 && bar.writes == draws && bar.cells == 57 * draws &&
                    bar.cursorMoves == draws && bar.cursorReads == 0 && bar.scrolls == 0;
  std::printf("per draw one WriteConsoleOutputW and one cursor move, nothing read: %s\n", lean ? "yes" : "NO");
  return lean ? 0 : 1;
}
