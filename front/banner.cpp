#include "console/console.h"
#include "front/maker_notice.h"
#include "front/screens.h"
#include "version.h"

namespace {

// 15 horizontal rules (byte 196); the borders hold five of them.
#define TARQUIL_RULE_15 "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
#define TARQUIL_RULE_75 TARQUIL_RULE_15 TARQUIL_RULE_15 TARQUIL_RULE_15 TARQUIL_RULE_15 TARQUIL_RULE_15

// The leading CR LF ends whatever line the cursor is on.
constexpr char kTopBorder[] = "\r\n \xDA" TARQUIL_RULE_75 "\xBF\r\n";
constexpr char kBottomBorder[] = " \xC0" TARQUIL_RULE_75 "\xD9\r\n";
constexpr char kLeftEdge[] = " \xB3\xB2\xB1\xB0 ";
constexpr char kRightEdge[] = "    \xB0\xB1\xB2\xB3\r\n";
constexpr char kTitle[] = "   \xFE" "Tarquil V" TARQUIL_VERSION "\xFE" "  Generates ASM/C Sources from any binary file!";

#undef TARQUIL_RULE_75
#undef TARQUIL_RULE_15

// The frame lines up only with these widths: every banner line is 78 columns.
static_assert(sizeof(kTopBorder) - 1 == 2 + 78 + 2, "top border");
static_assert(sizeof(kBottomBorder) - 1 == 78 + 2, "bottom border");
static_assert(sizeof(kLeftEdge) - 1 == 6, "left edge");
static_assert(sizeof(kRightEdge) - 1 == 8 + 2, "right edge");
static_assert(sizeof(kTitle) - 1 == 64, "title: a version of another length needs the title's blanks changed");

}  // namespace

void ShowBanner(TextAttribute savedAttribute) {
  SetForeground(kWhite);
  ConsoleWrite(kTopBorder);
  ConsoleWrite(kLeftEdge);
  SetForeground(kLightCyan);
  ConsoleWrite(kTitle);
  SetForeground(kWhite);
  ConsoleWrite(kRightEdge);
  ConsoleWrite(kLeftEdge);
  SetForeground(kLightMagenta);
  ConsoleWrite(kMakerNoticeFirst);
  SetForeground(kYellow);
  ConsoleWrite(kMakerNoticeSecond);
  SetForeground(kWhite);
  ConsoleWrite(kRightEdge);
  ConsoleWrite(kBottomBorder);
  SetForeground(savedAttribute);
  ConsoleWrite("\r\n");
}
