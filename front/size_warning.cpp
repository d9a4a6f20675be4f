#include "console/console.h"
#include "front/screens.h"

namespace {

// Bit 7 set: cyan and blue blocks on the bright background.
constexpr int kCyanBlock = 147;
constexpr int kBlueBlock = 177;
constexpr char kFullBlock[] = "\xDB";

// Each block is its own cell after its own colour change.
void WriteBlocks(const int (&colours)[6]) {
  for (int colour : colours) {
    SetForeground(colour);
    ConsoleWrite(kFullBlock);
  }
}

}  // namespace

void ShowSizeWarning(TextAttribute savedAttribute) {
  static constexpr int kLeftBlocks[6] = {kCyanBlock, kBlueBlock, kCyanBlock,
                                         kBlueBlock, kCyanBlock, kBlueBlock};
  static constexpr int kRightBlocks[6] = {kBlueBlock, kCyanBlock, kBlueBlock,
                                          kCyanBlock, kBlueBlock, kCyanBlock};
  ConsoleWrite("\r\n");
  WriteBlocks(kLeftBlocks);
  SetForeground(kLightMagenta);
  ConsoleWrite(" W A R N I N G : The Inputfile exceeds 64k! ");
  WriteBlocks(kRightBlocks);
  SetForeground(savedAttribute);
  ConsoleWrite("\r\n\r\n");
}
