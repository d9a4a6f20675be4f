// Counts the bytes the terminal device sends for the progress bar of a
// 65520-byte input (58 draws) and for the banner's four 78-column lines,
// against the bytes of their glyphs alone in UTF-8.
//
// The device writes into a scratch file in place of a terminal: the file
// has no size and no cursor to report, so the screen is 80 by 25, and
// nothing is sent at start-up.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/console/bench_screens.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/terminal_device.h"

namespace {

struct Counts {
  long bytes = 0;
  long glyphBytes = 0;  // the UTF-8 of the glyphs alone
  long glyphs = 0;
  long cursorMoves = 0;  // ESC [ ... H
  long colourChanges = 0;  // ESC [ ... m
  long writes = 0;
};

// The device's output since offset, parsed back into escapes and glyphs.
Counts Parse(const std::string& out) {
  Counts c;
  c.bytes = static_cast<long>(out.size());
  for (std::size_t i = 0; i < out.size();) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B) {
      std::size_t j = i + 2;
      while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) ++j;
      if (j < out.size() && out[j] == 'H') ++c.cursorMoves;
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

std::string ReadFrom(int fd, off_t from) {
  const off_t end = lseek(fd, 0, SEEK_END);
  std::string out(static_cast<std::size_t>(end - from), '\0');
  if (pread(fd, out.data(), out.size(), from) != static_cast<ssize_t>(out.size())) out.clear();
  return out;
}

void Print(const char* label, const Counts& c, long draws) {
  std::printf("%-34s %7ld %7ld %7ld %+7.1f%% %6ld %6ld %6ld\n", label, c.bytes, c.glyphBytes, c.bytes - c.glyphBytes,
              100.0 * static_cast<double>(c.bytes - c.glyphBytes) / static_cast<double>(c.glyphBytes), c.glyphs,
              c.cursorMoves, c.colourChanges);
  if (draws > 0) std::printf("%-34s %7ld bytes per draw\n", "", c.bytes / draws);
}

}  // namespace

int main() {
  char path[] = "/tmp/tarquil-terminal-bytes-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  unlink(path);
  TerminalDevice device;
  device.Attach(fd);
  StartConsoleOn(&device);

  std::printf("%-34s %7s %7s %7s %8s %6s %6s %6s\n", "bytes sent and glyph bytes", "sent", "glyphs", "extra",
              "extra", "cells", "moves", "colours");

  // The banner's four lines from the top row, as the run flow draws them
  // (the leading CR LF included, the empty line after the box not); no
  // scrolling.
  PlaceCursor(1, 1);
  off_t start = lseek(fd, 0, SEEK_END);
  ShowBannerLines();
  Print("banner, four 78-column lines", Parse(ReadFrom(fd, start)), 0);

  // The bar: "Working... " on a fresh line, then the generator's calls.
  ConsoleWrite("\r\nWorking... ");
  ScreenInfo info{};
  QueryScreen(info);
  SetForeground(31);
  start = lseek(fd, 0, SEEK_END);
  const long draws = DrawWholeBar(info.CursorRow, info.CursorColumn);
  const Counts bar = Parse(ReadFrom(fd, start));
  std::printf("progress bar, 65520-byte input: %ld draws\n", draws);
  Print("progress bar, whole run", bar, draws);

  CloseConsole();
  return 0;
}
