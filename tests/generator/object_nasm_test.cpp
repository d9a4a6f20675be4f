// The objects beside NASM's (`nasm -f obj`), an OMF writer of its own: the
// same module written as NASM source, the routine's instructions taken line
// by line from the ClipperModule's text, assembled, and both objects
// compared record by record in meaning: the segments in their order,
// classes, alignment, the group, publics, externals, data bytes and fixups.
// Bytes may differ where the format leaves a choice (the order of other
// records, a far pointer as one fixup or two, an offset kept in the data or
// in the fixup, comments).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/generator/generation_run.h"
#include "tests/generator/omf_reader.h"
#include "tests/support/work_dir.h"

namespace {

// The text form's instructions in NASM's spelling.
struct Spelling {
  const char* text;
  const char* nasm;
};
const Spelling kSpellings[] = {
    {"pusha", "pusha"},
    // NASM encodes this move the other way round (89 E5); MASM's is 8B EC,
    // the same instruction.
    {"mov   bp,sp", "db 0x8B, 0xEC"},
    {"push  ds", "push ds"},
    {"mov   ax, SEG LenBuffer", "mov ax, seg LenBuffer"},
    {"mov   ds, ax", "mov ds, ax"},
    {"mov   bx, OFFSET LenBuffer", "mov bx, LenBuffer"},
    {"mov   cx, word ptr ds:[bx]", "mov cx, [bx]"},  // DS is BX's own: no prefix
    {"pop   ds", "pop ds"},
    {"push  cx", "push cx"},
    {"push  SEG    Buffer", "push seg Buffer"},
    {"push  OFFSET Buffer", "push Buffer"},
    {"call  __retclen", "call far __retclen"},  // EXTRN __retclen:far
    {"add   sp, 6", "add sp, 6"},
    {"popa", "popa"},
    {"ret", "retf"},  // in a PROC FAR
};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The lines between PROC and ENDP of the ClipperModule's text, without
// their comments, in NASM's spelling.
std::string RoutineInNasm(const std::string& source) {
  std::string routine;
  bool inside = false;
  for (std::size_t start = 0, end; (end = source.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = source.substr(start, end - start);
    if (line.find(" PROC ") != std::string::npos) {
      inside = true;
      continue;
    }
    if (line.find(" ENDP ") != std::string::npos) break;
    const std::string instruction = Trimmed(line.substr(0, line.find(";*")));
    if (!inside || instruction.empty()) continue;
    bool spelled = false;
    for (const Spelling& spelling : kSpellings) {
      if (instruction != spelling.text) continue;
      routine += "      " + std::string(spelling.nasm) + "\n";
      spelled = true;
    }
    if (!spelled) ADD_FAILURE() << "no NASM spelling for \"" << instruction << "\"";
  }
  EXPECT_TRUE(inside) << "no routine in the text";
  return routine;
}

std::string NasmModule(OutputMode mode, const std::string& routine) {
  // The segments and the group of .MODEL LARGE for a source named logo.asm,
  // then the text's own, in the text's order.
  const std::string segments =
      "segment LOGO_TEXT public align=2 class=CODE use16\n"
      "segment _DATA public align=2 class=DATA use16\n"
      "group DGROUP _DATA\n"
      "segment FAR_DATA private align=16 class=FAR_DATA use16\n";
  const std::string data = "incbin \"in.bin\", 0, 65520\n";
  if (mode == AsmObject) {
    return segments +
           "global LOGO\n"
           "LOGO: " + data;
  }
  return segments +
         "segment CSEG private align=16 class=CODE use16\n"
         "extern __retclen\n"
         "global LOGO\n"
         "segment FAR_DATA\n"
         "Buffer: " + data +
         "LenBuffer: dw $-Buffer\n"
         "segment CSEG\n"
         "LOGO:\n" + routine;
}

// One fixup as the linker applies it: a far pointer counts as its offset
// and its base; the frame and the target by name; the addend is what the
// location holds plus the displacement.
using FixupMeaning = std::tuple<std::string /*segment*/, std::uint32_t /*offset*/, int /*location*/,
                                bool /*segment-relative*/, std::string /*frame*/, std::string /*target*/,
                                std::uint32_t /*addend*/>;

struct SegmentMeaning {
  std::string className;
  int align;
  int combine;
  bool use32;
  std::uint32_t length;
  std::string bytes;  // the fixed-up locations cleared: their worth is in the addend
  bool operator==(const SegmentMeaning& other) const {
    return std::tie(className, align, combine, use32, length, bytes) ==
           std::tie(other.className, other.align, other.combine, other.use32, other.length, other.bytes);
  }
};

struct ObjectMeaning {
  std::vector<std::string> segmentOrder;
  std::map<std::string, SegmentMeaning> segments;
  std::map<std::string, std::vector<std::string>> groups;
  std::set<std::tuple<std::string, std::string, std::uint32_t>> publics;  // name, segment, offset
  std::set<std::string> externs;
  std::set<FixupMeaning> fixups;
};

std::uint32_t TakeWord(std::string& bytes, std::uint32_t at) {
  const std::uint32_t word = static_cast<std::uint8_t>(bytes.at(at)) | static_cast<std::uint8_t>(bytes.at(at + 1)) << 8;
  bytes[at] = bytes[at + 1] = '\0';
  return word;
}

ObjectMeaning MeaningOf(const OmfObject& object) {
  ObjectMeaning meaning;
  std::map<std::string, std::string> bytes;
  for (const OmfSegmentInfo& s : object.segments) bytes[s.name] = s.bytes;
  for (const OmfFixupInfo& f : object.fixups) {
    const std::string segment = object.segments.at(object.ledata.at(f.ledata).segment - 1).name;
    const std::string frame = f.frame == "TARGET" ? f.target : f.frame == "LOCATION" ? segment : f.frame;
    const std::uint32_t displacement = f.hasDisplacement ? f.displacement : 0;
    std::string& data = bytes[segment];
    if (f.location == 3) {  // a far pointer: its offset, then its base
      meaning.fixups.insert({segment, f.offset, 1, f.segmentRelative, frame, f.target,
                             TakeWord(data, f.offset) + displacement});
      meaning.fixups.insert({segment, f.offset + 2, 2, f.segmentRelative, frame, f.target, TakeWord(data, f.offset + 2)});
    } else {
      meaning.fixups.insert({segment, f.offset, f.location, f.segmentRelative, frame, f.target,
                             TakeWord(data, f.offset) + (f.location == 1 ? displacement : 0)});
    }
  }
  for (const OmfSegmentInfo& s : object.segments) {
    meaning.segmentOrder.push_back(s.name);
    meaning.segments[s.name] = {s.className, s.align, s.combine, s.use32, s.length, bytes[s.name]};
  }
  for (const OmfGroupInfo& g : object.groups) meaning.groups[g.name] = g.segments;
  for (const OmfPublicInfo& p : object.publics) {
    meaning.publics.insert({p.name, object.segments.at(p.segment - 1).name, p.offset});
  }
  meaning.externs.insert(object.externs.begin(), object.externs.end());
  return meaning;
}

class BesideNasm : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BesideNasm, TheObjectMeansWhatNasmMakesOfTheSameModule) {
  const std::size_t length = GetParam();
  const std::string input = PatternBytes(length);
  WorkDir dir;
  dir.Write("in.bin", input);
  const std::string routine = RoutineInNasm(GenerateFromBytes(input, "LOGO", ClipperModule).output);
  for (OutputMode mode : kObjectForms) {
    SCOPED_TRACE(FormName(mode));
    dir.Write("module.asm", NasmModule(mode, routine));
    const std::string command = "cd '" + dir.path() + "' && '" TARQUIL_NASM "' -f obj -o module.obj module.asm 2>nasm.log";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("nasm.log");
    const OmfObject theirs = ReadOmf(dir.Read("module.obj"));
    ASSERT_EQ(theirs.error, "");
    const OmfObject ours = ReadOmf(GenerateFromBytes(input, "LOGO", mode, "logo.obj").output);
    ASSERT_EQ(ours.error, "");

    const ObjectMeaning a = MeaningOf(ours);
    const ObjectMeaning b = MeaningOf(theirs);
    EXPECT_EQ(a.segmentOrder, b.segmentOrder);
    EXPECT_EQ(a.groups, b.groups);
    EXPECT_EQ(a.segments.size(), b.segments.size());
    for (const auto& [name, segment] : b.segments) {
      SCOPED_TRACE(name);
      ASSERT_EQ(a.segments.count(name), 1u);
      const SegmentMeaning& mine = a.segments.at(name);
      EXPECT_EQ(mine.className, segment.className);
      EXPECT_EQ(mine.align, segment.align);
      EXPECT_EQ(mine.combine, segment.combine);
      EXPECT_EQ(mine.use32, segment.use32);
      EXPECT_EQ(mine.length, segment.length);
      EXPECT_TRUE(mine.bytes == segment.bytes) << "the bytes differ";
    }
    EXPECT_EQ(a.publics, b.publics);
    EXPECT_EQ(a.externs, b.externs);
    EXPECT_EQ(a.fixups, b.fixups);
    EXPECT_EQ(ours.startAddress, theirs.startAddress);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, BesideNasm, ::testing::Values(0, 3, 17, 1023, 1025, 65520, 65521));

}  // namespace
