#include "front/run_flow.h"

#include <cstdint>

#include "console/console.h"
#include "front/ansi_text.h"
#include "front/exit_status.h"
#include "front/input_file.h"
#include "front/mode_word.h"
#include "front/same_file.h"
#include "front/screens.h"
#include "files/file_system.h"
#include "generator/object_names.h"
#include "generator/source_generator.h"

namespace {

// Exactly Y and y; Enter, Ctrl-C, keys without a character (0) and a
// console that cannot be read (-1) all answer no.
bool IsYes(int key) { return (key & ~32) == 'Y'; }

// Same-name prompt: the key chooses only the text; the run ends either way.
int RefuseSameFile(TextAttribute savedAttribute) {
  SetForeground(kWhite);
  ConsoleWrite("InputFile same as OutputFile! Do you want a Recursive loop ?");
  SetForeground(kYellow);
  if (IsYes(ReadConsoleKey())) {
    ConsoleWrite("\r\nARE YOU NUTS? Nah, I'd better quit now...");
  } else {
    ConsoleWrite("\r\nThat's right.");
  }
  ConsoleWrite(" Re-enter the correct parameters");
  SetForeground(savedAttribute);
  ConsoleWrite("\r\n");
  return kSameFile;
}

// Existing-output prompt: true when the user lets the output be replaced.
bool AllowOverwrite(const char* outputName, TextAttribute savedAttribute) {
  SetForeground(kWhite);
  ConsoleWrite("%s already exists... Overwrite(Y/n)", outputName);
  SetForeground(kYellow);
  if (IsYes(ReadConsoleKey())) {
    ConsoleWrite(" Yes.");
    SetForeground(savedAttribute);
    ConsoleWrite("\r\n\r\n");
    return true;
  }
  ConsoleWrite(" Aborted.");
  SetForeground(savedAttribute);
  ConsoleWrite("\r\n");
  return false;
}

// The completion text of a run that failed after its generation began,
// with its line end; the line that says why follows.
void ShowFailMark(TextAttribute savedAttribute) {
  SetForeground(kLightRed);
  ConsoleWrite(" \xC4\xFE[FAIL]\xFE\xC4");
  SetForeground(savedAttribute);
  ConsoleWrite("\r\n");
}

// A replacement written in full that could not take the old file's name
// (the file there changed, the rename failed): the old file stays.
void ShowReplacementFailure(const char* outputName, TextAttribute savedAttribute) {
  ShowFailMark(savedAttribute);
  ConsoleWrite("%s cannot be created\r\n", outputName);
}

void ShowCompletion(GenerateResult result, const char* inputName, const char* outputName,
                    TextAttribute savedAttribute) {
  if (result == GenerateResult::kCompleted) {
    SetForeground(kLightCyan);
    ConsoleWrite(" \xC4\xFE[DONE]\xFE\xC4");
    // This passage ends in light grey, not in the saved colour.
    SetForeground(kLightGrey);
    ConsoleWrite("\r\n");
    return;
  }
  ShowFailMark(savedAttribute);
  if (result == GenerateResult::kReadFailed) {
    ConsoleWrite("Error reading %s\r\n", inputName);
  } else {
    ConsoleWrite("Error writing %s\r\n", outputName);
  }
}

// The two names as the screen shows them.
struct ShownNames {
  const char* input;
  const char* output;
};

// Everything from the existing-output question on, on the output's place:
// its folder opened once, before the question, so that every step on the
// output works in the folder the question was about.
int MakeOutput(const char* inputName, OutputPlace& place, const char* functionName, OutputMode mode,
               const ShownNames& shown, TextAttribute savedAttribute) {
  // A link, a FIFO, a device and the like are never followed or replaced:
  // no question, and the creation below refuses them.
  const bool asked = place.standing != OutputStanding::kOther && FileExists(place.name);
  if (asked && !AllowOverwrite(shown.output, savedAttribute)) return kOverwriteDeclined;

  // The input is opened before the old output is touched, so that an input
  // that cannot be read never costs the user the file they agreed to
  // replace.
  const MeasuredInput input = OpenInput(inputName);
  ConsoleWrite("Opening source      file : %s\r\n", shown.input);
  if (input.handle < 0) {
    ConsoleWrite("%s cannot be opened\r\n", shown.input);
    return kInputUnreadable;
  }
  // A longer input is announced: the generator cuts it.
  if (input.length > kMostEmbeddedBytes) ShowSizeWarning(savedAttribute);

  ConsoleWrite("Opening destination file : %s\r\n\r\n", shown.output);
  // After a yes the file the prompt was about is replaced, and only while
  // it is still the one there; otherwise the output is created new, never
  // over what stands there.
  const int output = CreateOutput(place, asked && place.standing == OutputStanding::kFile);
  if (output < 0) {
    ConsoleWrite("%s cannot be created\r\n", shown.output);
    CloseFile(input.handle);
    return kOutputNotCreated;
  }

  SetForeground(kWhite);
  ConsoleWrite("Working... ");
  // An object is named after OutputFile as an assembler names it after its
  // source, in the bytes the code page gives the name.
  const char* moduleName = ToAnsiText(place.leaf, AnsiWord::kModuleName).bytes;
  GenerateResult result = GenerateSource(input, output, functionName, mode, moduleName);
  // Output first, then input. The output is completed before the
  // completion line: a close can report bytes that never reached the disk,
  // and a replacement takes the old file's name only now.
  OutputCompletion completion = OutputCompletion::kDone;
  if (result == GenerateResult::kCompleted) {
    completion = CompleteOutput(place, output);
    if (completion == OutputCompletion::kWriteFailed) result = GenerateResult::kWriteFailed;
  } else {
    DiscardOutput(place, output);
  }
  if (completion == OutputCompletion::kNotReplaced) {
    ShowReplacementFailure(shown.output, savedAttribute);
    CloseFile(input.handle);
    return kOutputNotCreated;
  }
  ShowCompletion(result, shown.input, shown.output, savedAttribute);
  if (result == GenerateResult::kCompleted) MarkArchive(place);
  CloseFile(input.handle);
  return result == GenerateResult::kCompleted ? kCompleted : kGenerationFailed;
}

}  // namespace

int RunFlow(int argumentCount, char** arguments) {
  ScreenInfo screen;
  QueryScreen(screen);
  const TextAttribute savedAttribute = screen.NormalAttribute;

  ShowBanner(savedAttribute);
  if (argumentCount < 4) {
    ShowUsage(savedAttribute);
    return kUsage;
  }
  const char* inputName = arguments[1];
  const char* outputName = arguments[2];
  const ShownNames shown = {ToAnsiText(inputName, AnsiWord::kInputName).bytes,
                            ToAnsiText(outputName, AnsiWord::kOutputName).bytes};

  if (!FileExists(inputName)) {
    ConsoleWrite("%s not found\r\n", shown.input);
    return kInputNotFound;
  }
  const OutputMode mode = argumentCount >= 5 ? ModeFromWord(arguments[4]) : ClipperModule;
  // The output takes FunctionName in the code page's bytes: a character it
  // lacks would leave a name nobody typed.
  const AnsiText function = ToAnsiText(arguments[3], AnsiWord::kFunctionName);
  if (!function.whole) {
    ConsoleWrite("FunctionName must use only characters of the ANSI code page\r\n");
    return kUsage;
  }
  const char* functionName = function.bytes;
  // An object file's names have a length byte, and the ClipperObject's
  // routine calls __retclen: refused before any file is touched.
  const NameFit fit = FitOfFunctionName(mode, functionName);
  if (fit != NameFit::kFits) {
    ConsoleWrite(fit == NameFit::kCallsItself ? "FunctionName of an /OBJ object cannot be __retclen\r\n"
                                              : "FunctionName of an object file must be 1 to 255 bytes long\r\n");
    return kUsage;
  }
  if (SameFile(inputName, outputName)) return RefuseSameFile(savedAttribute);

  OutputPlace place;
  OpenOutputPlace(outputName, place);
  const int status = MakeOutput(inputName, place, functionName, mode, shown, savedAttribute);
  CloseOutputPlace(place);
  return status;
}
