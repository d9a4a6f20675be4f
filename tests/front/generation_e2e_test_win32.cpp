// Completed generations on the Windows console: every form byte for byte,
// the size limit, names with bytes above 127, a run from wherever the
// cursor stands, the console's own colours and every code page.

#include <cstdint>
#include <filesystem>

#include "tests/front/tool_screens.h"
#include "tests/front/windows_run_win32.h"
#include "tests/generator/asm_reader.h"
#include "tests/generator/c_reader.h"
#include "tests/generator/omf_reader.h"

namespace {

using namespace std::string_literals;

// Each form of each worked example, byte for byte as on every platform; the
// finished output carries the archive attribute alone.
TEST_F(WindowsRun, EveryFormMatchesTheWorkedExamples) {
  struct Form {
    const char* word;
    const char* extension;
  };
  const Form forms[] = {{"", ".clp.asm"}, {" /asm", ".asm"}, {" /C", ".c"}, {" /OBJ", ".clp.obj"},
                        {" /asmobj", ".obj"}};
  for (const char* example : {"example1", "example2"}) {
    Write(example + ".input"s, ReadExample(example + ".input"s));
    // An object's module is named after OutputFile without its folder: the
    // examples' logo.obj, in a folder.
    ASSERT_TRUE(CreateDirectoryA(Path(example).c_str(), nullptr));
    for (const Form& form : forms) {
      const bool object = std::string(form.extension).find(".obj") != std::string::npos;
      const std::string output = object ? example + "\\logo.obj"s : example + "-out"s + form.extension;
      DeleteFileA(Path(output).c_str());
      SCOPED_TRACE(output);
      OpenScreen(25, 80);
      EXPECT_EQ(Run("tarquil "s + example + ".input " + output + " LOGO" + form.word), 0);
      ExpectBanner(*expected);
      ExpectGeneration(*expected, example + ".input"s, output, false, true);
      ExpectScreen();
      EXPECT_EQ(Read(output), ReadExample(example + std::string(form.extension)));
      EXPECT_EQ(Attributes(output), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    }
  }
}

TEST_F(WindowsRun, AnInputOverTheLimitIsAnnouncedAndCut) {
  const std::string input = PatternBytes(65521);
  Write("big.bin", input);
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil big.bin big.asm LOGO /ASM"), 0);
  ExpectBanner(*expected);
  ExpectGeneration(*expected, "big.bin", "big.asm", true, true);
  ExpectScreen();
  const AsmImage image = ReadAsmModule(Read("big.asm"));
  EXPECT_EQ(image.error, "");
  EXPECT_EQ(image.bytes, input.substr(0, 65520));

  // The object of the same input: FAR_DATA holds the first 65520 bytes and
  // LenBuffer.
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil big.bin big.obj LOGO /OBJ"), 0);
  ExpectBanner(*expected);
  ExpectGeneration(*expected, "big.bin", "big.obj", true, true);
  ExpectScreen();
  const OmfObject object = ReadOmf(Read("big.obj"));
  ASSERT_EQ(object.error, "");
  const OmfSegmentInfo* data = FindSegment(object, "FAR_DATA");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->length, 65522u);
  EXPECT_TRUE(data->bytes.substr(0, 65520) == input.substr(0, 65520));

  // 4 GiB and one byte of zeros, without using the disk: measured in 64
  // bits (cut to 32 it would read as 1 and show no warning).
  Write("huge.bin", "");
  std::error_code error;
  std::filesystem::resize_file(Path("huge.bin"), (std::uintmax_t{1} << 32) + 1, error);
  ASSERT_FALSE(error) << error.message();
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil huge.bin huge.c LOGO /C"), 0);
  ExpectBanner(*expected);
  ExpectGeneration(*expected, "huge.bin", "huge.c", true, true);
  ExpectScreen();
  EXPECT_EQ(ReadCFunction(Read("huge.c")).bytes, std::string(65520, '\0'));
}

// Names are bytes of the system's code page, used as typed: the file is
// found and opened under them, and the screen shows each byte as its code
// page 437 glyph.
TEST_F(WindowsRun, NamesWithBytesAbove127AreUsedAsTyped) {
  const std::string input = "caf\xE9 \xC0.bin";
  const std::string output = "\xE9t\xE9.c";
  Write(input, "AB");
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil \"" + input + "\" " + output + " LOGO /C"), 0);
  ExpectBanner(*expected);
  ExpectGeneration(*expected, input, output, false, true);
  ExpectScreen();
  EXPECT_EQ(ReadCFunction(Read(output)).bytes, "AB");
}

// The tool starts where the cursor stands: in mid-line (the banner's CR LF
// ends that line) or on the bottom row, so that every screen scrolls.
TEST_F(WindowsRun, ARunStartsWhereTheCursorStands) {
  Write("in.bin", kInput);
  Write("out.asm", "old");
  struct Case {
    int column;
    int row;
    const char* name;
  };
  const Case cases[] = {{17, 2, "mid-line"}, {0, 24, "bottom row"}, {40, 24, "bottom row, mid-line"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenScreen(25, 80);
    PlaceCursor(c.column, c.row);
    QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
    EXPECT_EQ(Run("tarquil in.bin out.asm LOGO"), 0);
    ExpectBanner(*expected);
    ExpectOverwritePrompt(*expected, "out.asm", true);
    ExpectGeneration(*expected, "in.bin", "out.asm", false, true);
    ExpectScreen();
  }
}

// Every screen gives back the console's own colours, background included.
TEST_F(WindowsRun, TheStartingColourIsGivenBackAfterEachScreen) {
  Write("big.bin", std::string(65521, 'x'));
  for (std::uint8_t attribute : {0x1E, 0x97}) {
    SCOPED_TRACE(std::to_string(attribute));
    OpenScreen(25, 80, kShellLines, attribute);
    EXPECT_EQ(Run("tarquil big.bin out.asm LOGO"), 0);
    ExpectBanner(*expected);
    ExpectGeneration(*expected, "big.bin", "out.asm", true, true);
    ExpectScreen();
    DeleteFileA(Path("out.asm").c_str());
  }
}

// A console in another code page shows the same glyphs: the banner's
// frame, the usage screen, the warning's blocks, the prompt, the whole bar
// and the completion line, in every cell; the code page stays as it was.
TEST_F(WindowsRun, EveryScreenShowsTheSameGlyphsOnEveryCodePage) {
  Write("big.bin", std::string(65521, '\xfe'));
  for (unsigned codePage : {437u, 850u, 65001u}) {
    SCOPED_TRACE("code page " + std::to_string(codePage));
    Write("out.asm", "old");
    UseCodePage(codePage);
    OpenScreen(25, 80);
    EXPECT_EQ(Run("tarquil big.bin"), 64);
    ExpectBanner(*expected);
    ExpectUsage(*expected);
    ExpectScreen();

    OpenScreen(25, 80);
    QueueKey(kLowerY.character, kLowerY.virtualKey, kLowerY.controlKeys);
    EXPECT_EQ(Run("tarquil big.bin out.asm LOGO"), 0);
    ExpectBanner(*expected);
    ExpectOverwritePrompt(*expected, "out.asm", true);
    ExpectGeneration(*expected, "big.bin", "out.asm", true, true);
    ExpectScreen();
  }
}

}  // namespace
