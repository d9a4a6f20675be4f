#include "generator/console_progress.h"

#include "console/console.h"
#include "console/progress_bar.h"
#include "console/screen_info.h"

namespace {

constexpr std::uint32_t kBarLastColumn = 68;
// White on the unchanged background: the console keeps only bits 0-3 and 7.
constexpr int kBarForeground = 31;

}  // namespace

void ConsoleProgress::Start() {
  ScreenInfo info;
  QueryScreen(info);
  row_ = info.CursorRow;
  column_ = info.CursorColumn;
  SetForeground(kBarForeground);
}

void ConsoleProgress::ChunkTaken(std::uint32_t done, std::uint32_t total) {
  DrawProgressBar(row_, column_, kBarLastColumn, done, total);
}
