/*
 * Draws the benchmarks' banner and progress bar through the shared console layer, at whatever
 * cursor position and device the caller has set up.
 */
#include "bench/console/bench_screens.h"

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/progress_bar.h"

void ShowBannerLines() {
  const std::string rule(75, '\xc4');
  const std::string left = " \xb3\xb2\xb1\xb0 ";
  // Both text rows fit the frame: 6 cells of left edge, 64 of text and 8 here make 78, like blank,
  // corner, 75 and corner.
  const std::string right = "    \xb0\xb1\xb2\xb3\r\n";
  SetForeground(15);
  ConsoleWrite("\r\n \xda%s\xbf\r\n", rule.c_str());
  ConsoleWrite(left.c_str());
  SetForeground(11);
  ConsoleWrite("   \xfeTarquil V3.1\xfe  Generates ASM/C Sources from any binary file!");
  SetForeground(15);
  ConsoleWrite(right.c_str());
  ConsoleWrite(left.c_str());
  SetForeground(13);
  ConsoleWrite("Any file in ASM or C, byte exact, made by the ");
  SetForeground(14);
  ConsoleWrite("Tarquil developers");
  SetForeground(15);
  ConsoleWrite(right.c_str());
  ConsoleWrite(" \xc0%s\xd9\r\n", rule.c_str());
  SetForeground(7);
}

long DrawWholeBar(int row, int column) {
  long draws = 0;
  // 4095 calls, one per 16-byte chunk; the last passes 65520, one above the total of 65519.
  for (std::uint32_t done = 16; done <= 65520; done += 16) {
    const std::uint32_t before = LastDrawnFill();
    DrawProgressBar(row, static_cast<std::uint32_t>(column), 68, done, 65519);
    // A call that leaves the fill unchanged is not counted as a draw.
    if (LastDrawnFill() != before) ++draws;
  }
  return draws;
}
