#include "front/run_flow.h"

#include <cstdint>

#include "console/console.h"
#include "front/exit_status.h"
#include "front/input_file.h"
#include "front/mode_word.h"
#include "front/same_file.h"
#include "front/screens.h"
#include "files/file_system.h"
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
  SetForeground(kLightRed);
  ConsoleWrite(" \xC4\xFE[FAIL]\xFE\xC4");
  SetForeground(savedAttribute);
  ConsoleWrite("\r\n");
  if (result == GenerateResult::kReadFailed) {
    ConsoleWrite("Error reading %s\r\n", inputName);
  } else {
    ConsoleWrite("Error writing %s\r\n", outputName);
  }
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
  const char* functionName = arguments[3];

  if (!FileExists(inputName)) {
    ConsoleWrite("%s not found\r\n", inputName);
    return kInputNotFound;
  }
  const OutputMode mode = argumentCount >= 5 ? ModeFromWord(arguments[4]) : ClipperModule;
  if (SameFile(inputName, outputName)) return RefuseSameFile(savedAttribute);
  const bool replacing = FileExists(outputName);
  if (replacing && !AllowOverwrite(outputName, savedAttribute)) return kOverwriteDeclined;

  // The input is opened before the old output goes, so that an input that
  // cannot be read never costs the user the file they agreed to replace.
  const InputFile input = OpenInput(inputName);
  if (replacing && input.handle >= 0) RemoveFile(outputName);  // result not examined

  ConsoleWrite("Opening source      file : %s\r\n", inputName);
  if (input.handle < 0) {
    ConsoleWrite("%s cannot be opened\r\n", inputName);
    return kInputUnreadable;
  }
  // A longer input is announced: the generator cuts it.
  if (input.length > kMostEmbeddedBytes) ShowSizeWarning(savedAttribute);

  ConsoleWrite("Opening destination file : %s\r\n\r\n", outputName);
  // Created new, never over what stands there: where nothing was found
  // nothing may be written over, and after a yes only the file the prompt
  // named has gone.
  const int output = CreateNewFile(outputName);
  if (output < 0) {
    ConsoleWrite("%s cannot be created\r\n", outputName);
    CloseFile(input.handle);
    return kOutputNotCreated;
  }

  SetForeground(kWhite);
  ConsoleWrite("Working... ");
  GenerateResult result = GenerateSource(input.handle, output, functionName, mode);
  // Output first, then input. The output is closed before the completion
  // line, because a close can report bytes that never reached the disk.
  if (!CloseFile(output) && result == GenerateResult::kCompleted) result = GenerateResult::kWriteFailed;
  ShowCompletion(result, inputName, outputName, savedAttribute);
  if (result == GenerateResult::kCompleted) MarkArchive(outputName);
  CloseFile(input.handle);
  return result == GenerateResult::kCompleted ? kCompleted : kGenerationFailed;
}
