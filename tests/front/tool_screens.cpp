#include "tests/front/tool_screens.h"

#include "front/maker_notice.h"
#include "version.h"

namespace {

// The count must not be negative: the cast would turn it into a huge length and the string
// constructor would throw.
std::string Repeat(char byte, int count) { return std::string(static_cast<std::size_t>(count), byte); }

const std::string kLeftEdge = " \xB3\xB2\xB1\xB0 ";
const std::string kRightEdge = "    \xB0\xB1\xB2\xB3\r\n";

}  // namespace

void ExpectBanner(ExpectedScreen& s) {
  s.SetForeground(15);
  s.Write("\r\n \xDA" + Repeat('\xC4', 75) + "\xBF\r\n");
  s.Write(kLeftEdge);
  s.SetForeground(11);
  // The left edge fills columns 0 to 5 and the right edge needs 70 to 77 to end under the box's
  // corner, which leaves 64 columns for the text. The fixed characters here take 61, so the frame
  // lines up with a version of three characters.
  s.Write("   \xFE" "Tarquil V" TARQUIL_VERSION "\xFE" "  Generates ASM/C Sources from any binary file!");
  s.SetForeground(15);
  s.Write(kRightEdge);
  s.Write(kLeftEdge);
  s.SetForeground(13);
  s.Write(kMakerNoticeFirst);
  s.SetForeground(14);
  s.Write(kMakerNoticeSecond);
  s.SetForeground(15);
  s.Write(kRightEdge);
  s.Write(" \xC0" + Repeat('\xC4', 75) + "\xD9\r\n");
  s.SetForeground(s.savedAttribute());
  s.Write("\r\n");
}

void ExpectUsage(ExpectedScreen& s) {
  s.SetForeground(12);
  s.Write("Command line:\r\n\r\n");
  s.SetForeground(14);
  s.Write("Tarquil");
  s.SetForeground(15);
  s.Write(" InputFile OutputFile FunctionName [/CLP|/ASM|/C]\r\n\r\n");
  s.SetForeground(s.savedAttribute());
  s.Write("The output file can be compiled with MASM or TASM to generate a Clipper\r\n");
  s.Write("The output file can be also compiled with a C Compiler\r\n");
  s.Write("Callable Function that returns a string containing the inputfile itself!\r\n");
}

void ExpectNotFound(ExpectedScreen& s, const std::string& input) { s.Write(input + " not found\r\n"); }

void ExpectObjectNameRefused(ExpectedScreen& s) {
  s.Write("FunctionName of an object file must be 1 to 255 bytes long\r\n");
}

void ExpectRetclenRefused(ExpectedScreen& s) { s.Write("FunctionName of an /OBJ object cannot be __retclen\r\n"); }

void ExpectSameNamePrompt(ExpectedScreen& s, bool yes) {
  s.SetForeground(15);
  s.Write("InputFile same as OutputFile! Do you want a Recursive loop ?");
  s.SetForeground(14);
  s.Write(yes ? "\r\nARE YOU NUTS? Nah, I'd better quit now..." : "\r\nThat's right.");
  s.Write(" Re-enter the correct parameters");
  s.SetForeground(s.savedAttribute());
  s.Write("\r\n");
}

void ExpectOverwritePrompt(ExpectedScreen& s, const std::string& output, bool yes) {
  s.SetForeground(15);
  s.Write(output + " already exists... Overwrite(Y/n)");
  s.SetForeground(14);
  s.Write(yes ? " Yes." : " Aborted.");
  s.SetForeground(s.savedAttribute());
  // After a yes the run goes on, and an empty line sets off what follows; a no ends with the line
  // itself.
  s.Write(yes ? "\r\n\r\n" : "\r\n");
}

void ExpectOpeningSource(ExpectedScreen& s, const std::string& input) {
  s.Write("Opening source      file : " + input + "\r\n");
}

void ExpectSizeWarning(ExpectedScreen& s) {
  s.Write("\r\n");
  for (int colour : {147, 177, 147, 177, 147, 177}) {
    s.SetForeground(colour);
    s.Write("\xDB");
  }
  s.SetForeground(13);
  s.Write(" W A R N I N G : The Inputfile exceeds 64k! ");
  // Starts with 177 where the first row started with 147, so the two rows of blocks mirror each
  // other around the text.
  for (int colour : {177, 147, 177, 147, 177, 147}) {
    s.SetForeground(colour);
    s.Write("\xDB");
  }
  s.SetForeground(s.savedAttribute());
  s.Write("\r\n\r\n");
}

void ExpectOpeningDestination(ExpectedScreen& s, const std::string& output) {
  s.Write("Opening destination file : " + output + "\r\n\r\n");
}

void ExpectCannotBeCreated(ExpectedScreen& s, const std::string& output) {
  ExpectOpeningDestination(s, output);
  s.Write(output + " cannot be created\r\n");
}

void ExpectReplacementRefused(ExpectedScreen& s, const std::string& input, const std::string& output) {
  ExpectBanner(s);
  ExpectOverwritePrompt(s, output, true);
  ExpectOpeningSource(s, input);
  ExpectCannotBeCreated(s, output);
}

int ExpectWorking(ExpectedScreen& s) {
  s.SetForeground(15);
  s.Write("Working... ");
  // Read before the bar is drawn, while the cursor is still on this line; the + 1 turns the
  // screen's row into the 1-based one PlaceCursor takes.
  return s.cursorRow() + 1;
}

// "Working... " is 11 characters long, so the bar starts in 1-based column 12 and its 57 cells end
// in column 68. The cursor stays behind it, where ExpectDone or ExpectFail continues. fill must
// lie in 0 to 57: 57 leaves no light blocks, and more would make the second count negative.
void ExpectBar(ExpectedScreen& s, int row, int fill) {
  s.SetForeground(31);
  s.PlaceCursor(12, row);
  s.Write(Repeat('\xDB', fill) + Repeat('\xB1', 57 - fill));
}

void ExpectDone(ExpectedScreen& s) {
  s.SetForeground(11);
  s.Write(" \xC4\xFE[DONE]\xFE\xC4");
  s.SetForeground(7);
  s.Write("\r\n");
}

void ExpectFail(ExpectedScreen& s, const std::string& errorLine) {
  s.SetForeground(12);
  s.Write(" \xC4\xFE[FAIL]\xFE\xC4");
  s.SetForeground(s.savedAttribute());
  s.Write("\r\n" + errorLine + "\r\n");
}

void ExpectReplacementNotTaken(ExpectedScreen& s, const std::string& input, const std::string& output) {
  ExpectBanner(s);
  ExpectOverwritePrompt(s, output, true);
  ExpectOpeningSource(s, input);
  ExpectOpeningDestination(s, output);
  // ExpectWorking runs first, as an argument, so its text is on the screen before the bar is
  // placed on the row it returns.
  ExpectBar(s, ExpectWorking(s), 57);
  ExpectFail(s, output + " cannot be created");
}

void ExpectGeneration(ExpectedScreen& s, const std::string& input, const std::string& output, bool warning,
                      bool bar) {
  ExpectOpeningSource(s, input);
  if (warning) ExpectSizeWarning(s);
  ExpectOpeningDestination(s, output);
  const int row = ExpectWorking(s);
  // Without a bar the cursor still stands after "Working... ", and the completion text follows it
  // directly.
  if (bar) ExpectBar(s, row, 57);
  ExpectDone(s);
}
