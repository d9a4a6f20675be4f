// The object forms read back record by record: which records, in what
// order, with real checksums; the segments and the group the large model
// makes; the LEDATA sizes and their running offsets; the FIXUPP right after
// the routine's data; every index field naming what it should; for the
// table of input lengths. The names an object can carry, and the module's
// names taken from OutputFile.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "generator/object_module.h"
#include "generator/object_names.h"
#include "tests/generator/generation_run.h"
#include "tests/generator/omf_reader.h"
#include "tests/support/work_dir.h"

namespace {

constexpr std::uint8_t kTheadr = 0x80, kComent = 0x88, kModend = 0x8A, kExtdef = 0x8C, kPubdef = 0x90,
                       kLnames = 0x96, kSegdef = 0x98, kGrpdef = 0x9A, kFixupp = 0x9C, kLedata = 0xA0;

std::vector<std::uint8_t> ExpectedTypes(bool clipper, std::size_t dataRecords) {
  // <MODULE>_TEXT, _DATA, FAR_DATA, then CSEG, as the text defines them.
  std::vector<std::uint8_t> types = {kTheadr, kLnames, kSegdef, kSegdef, kSegdef};
  if (clipper) types.push_back(kSegdef);
  types.push_back(kGrpdef);
  if (clipper) types.push_back(kExtdef);
  types.insert(types.end(), {kPubdef, kComent});
  types.insert(types.end(), dataRecords, kLedata);
  if (clipper) types.insert(types.end(), {kLedata, kFixupp});
  types.push_back(kModend);
  return types;
}

// What a segment's SEGDEF says.
struct SegmentShape {
  std::string name;
  std::string className;
  int align;    // 2 word, 3 paragraph
  int combine;  // 0 private, 2 public
  bool operator==(const SegmentShape& other) const {
    return name == other.name && className == other.className && align == other.align &&
           combine == other.combine;
  }
};
std::ostream& operator<<(std::ostream& out, const SegmentShape& shape) {
  return out << shape.name << " '" << shape.className << "' align " << shape.align << " combine "
             << shape.combine;
}

std::string LittleEndianWord(std::size_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// The word at a fixed-up location plus the fixup's displacement: where in
// its target an offset points.
std::uint32_t Addend(const OmfObject& object, const OmfFixupInfo& fixup) {
  const std::string& bytes = object.segments.at(object.ledata.at(fixup.ledata).segment - 1).bytes;
  const auto low = static_cast<std::uint8_t>(bytes.at(fixup.offset));
  const auto high = static_cast<std::uint8_t>(bytes.at(fixup.offset + 1));
  return (low | high << 8) + (fixup.hasDisplacement ? fixup.displacement : 0);
}

class ObjectTable : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ObjectTable, RecordsSegmentsDataAndFixupsForEachLength) {
  const std::size_t length = GetParam();
  const std::string input = PatternBytes(length);
  const std::string embedded = input.substr(0, 65520);
  for (OutputMode mode : kObjectForms) {
    SCOPED_TRACE(FormName(mode));
    const bool clipper = mode == ClipperObject;
    const GenerationRun run = GenerateFromBytes(input, "LoGo_1", mode, "logo.obj");
    EXPECT_EQ(run.result, GenerateResult::kCompleted);
    // The bar moves with the reads, as for the text forms.
    EXPECT_EQ(run.progress.calls, ExpectedCalls(length));
    EXPECT_EQ(run.progress.starts, 1);

    const OmfObject object = ReadOmf(run.output);
    ASSERT_EQ(object.error, "");
    for (std::size_t i = 0; i < object.records.size(); ++i) {
      EXPECT_TRUE(object.records[i].checksumIsSum) << "record " << i << " has no real checksum";
    }
    const std::string segmentBytes = embedded + (clipper ? LittleEndianWord(embedded.size()) : "");
    const std::size_t dataRecords = (segmentBytes.size() + 1023) / 1024;
    EXPECT_EQ(RecordTypes(object), ExpectedTypes(clipper, dataRecords));

    // The module named after OutputFile, FunctionName as typed; the empty
    // name first, for the overlays.
    EXPECT_EQ(object.moduleName, "logo.obj");
    std::vector<std::string> names = {"", "LOGO_TEXT", "CODE", "_DATA", "DATA", "DGROUP", "FAR_DATA"};
    if (clipper) names.push_back("CSEG");
    EXPECT_EQ(object.names, names);
    std::vector<SegmentShape> shapes;
    for (const OmfSegmentInfo& segment : object.segments) {
      shapes.push_back({segment.name, segment.className, segment.align, segment.combine});
      SCOPED_TRACE(segment.name);
      EXPECT_FALSE(segment.use32);
      EXPECT_EQ(segment.overlayName, "");
    }
    std::vector<SegmentShape> expectedShapes = {
        {"LOGO_TEXT", "CODE", 2, 2},  // .MODEL LARGE's code segment, WORD PUBLIC
        {"_DATA", "DATA", 2, 2},      // and its near data
        {"FAR_DATA", "FAR_DATA", 3, 0},
    };
    if (clipper) expectedShapes.push_back({"CSEG", "CODE", 3, 0});
    EXPECT_EQ(shapes, expectedShapes);
    // The two the model makes stay empty: nothing is defined in them.
    ASSERT_GE(object.segments.size(), 3u);
    EXPECT_EQ(object.segments[0].length, 0u);
    EXPECT_EQ(object.segments[1].length, 0u);
    ASSERT_EQ(object.groups.size(), 1u);
    EXPECT_EQ(object.groups[0].name, "DGROUP");
    EXPECT_EQ(object.groups[0].segments, std::vector<std::string>{"_DATA"});

    const OmfSegmentInfo& data = object.segments[2];
    EXPECT_EQ(data.length, segmentBytes.size());
    EXPECT_TRUE(data.bytes == segmentBytes) << "FAR_DATA holds other bytes";

    // FAR_DATA's LEDATA: 1024 bytes each but the last, from offset 0 on.
    const int dataIndex = 3;
    std::uint32_t offset = 0;
    std::size_t dataLedata = 0;
    for (const OmfLedataInfo& ledata : object.ledata) {
      if (ledata.segment != dataIndex) continue;
      EXPECT_EQ(ledata.offset, offset);
      EXPECT_EQ(ledata.size, std::min<std::size_t>(1024, segmentBytes.size() - offset));
      offset += static_cast<std::uint32_t>(ledata.size);
      ++dataLedata;
    }
    EXPECT_EQ(dataLedata, dataRecords) << "no empty LEDATA";

    ASSERT_EQ(object.publics.size(), 1u);
    const OmfPublicInfo& function = object.publics[0];
    EXPECT_EQ(function.name, "LoGo_1");
    EXPECT_EQ(function.group, 0);
    ASSERT_GE(function.segment, 1);
    EXPECT_EQ(object.segments.at(function.segment - 1).name, clipper ? "CSEG" : "FAR_DATA");
    EXPECT_EQ(function.offset, 0u);
    EXPECT_FALSE(object.startAddress);

    if (!clipper) {
      EXPECT_TRUE(object.externs.empty());
      EXPECT_TRUE(object.fixups.empty());
      continue;
    }
    EXPECT_EQ(object.externs, std::vector<std::string>{"__retclen"});
    // The routine in one LEDATA of CSEG, its fixups in the record after it.
    const OmfLedataInfo& code = object.ledata.back();
    EXPECT_EQ(code.segment, 4);
    EXPECT_EQ(code.offset, 0u);
    EXPECT_EQ(code.size, object.segments.at(3).length);
    ASSERT_EQ(object.fixups.size(), 5u);
    std::multiset<std::string> targets;
    std::multiset<std::uint32_t> dataOffsets;
    for (const OmfFixupInfo& fixup : object.fixups) {
      EXPECT_EQ(fixup.record, code.record + 1);
      EXPECT_EQ(fixup.ledata, object.ledata.size() - 1);
      EXPECT_TRUE(fixup.segmentRelative);
      EXPECT_LE(fixup.offset + (fixup.location == 3 ? 4u : 2u), code.size);
      targets.insert(fixup.target);
      if (fixup.location == 1) dataOffsets.insert(Addend(object, fixup));
    }
    EXPECT_EQ(targets, (std::multiset<std::string>{"FAR_DATA", "FAR_DATA", "FAR_DATA", "FAR_DATA", "__retclen"}));
    // OFFSET Buffer and OFFSET LenBuffer.
    EXPECT_EQ(dataOffsets, (std::multiset<std::uint32_t>{0, static_cast<std::uint32_t>(embedded.size())}));
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ObjectTable,
                         ::testing::Values(0, 1, 15, 16, 17, 1023, 1024, 1025, 65519, 65520, 65521));

// Whether each object form takes a FunctionName.
struct NameCase {
  std::string name;
  NameFit clipper;  // ClipperObject
  NameFit data;     // AsmObject
};

TEST(ObjectNames, AnObjectCarriesNamesOfOneTo255BytesAsTypedButNotTheRoutineItCalls) {
  const NameCase cases[] = {
      // a name of no bytes names nothing
      {"", NameFit::kWrongLength, NameFit::kWrongLength},
      // one byte more than a length byte counts
      {std::string(256, 'N'), NameFit::kWrongLength, NameFit::kWrongLength},
      {std::string(255, 'N'), NameFit::kFits, NameFit::kFits},
      // above the 127 bytes some linkers take: the user's linker decides
      {std::string(128, 'N'), NameFit::kFits, NameFit::kFits},
      {std::string(127, 'N'), NameFit::kFits, NameFit::kFits},
      {"x", NameFit::kFits, NameFit::kFits},
      // no case folding, no character test
      {"Mixed.Case$Name", NameFit::kFits, NameFit::kFits},
      // the routine would call itself for ever; the data module calls nothing
      {"__retclen", NameFit::kCallsItself, NameFit::kFits},
      // names as typed: another name than the one called
      {"__RETCLEN", NameFit::kFits, NameFit::kFits},
  };
  for (const NameCase& c : cases) {
    for (OutputMode mode : kObjectForms) {
      SCOPED_TRACE(std::string(FormName(mode)) + " named " + std::to_string(c.name.size()) + " bytes " +
                   c.name.substr(0, 10));
      const NameFit fit = mode == ClipperObject ? c.clipper : c.data;
      EXPECT_EQ(FitOfFunctionName(mode, c.name.c_str()), fit);
      const GenerationRun run = GenerateFromBytes("ABC", c.name, mode);
      if (fit != NameFit::kFits) {
        EXPECT_EQ(run.result, GenerateResult::kWriteFailed);
        EXPECT_EQ(run.output, "") << "nothing is written";
        EXPECT_TRUE(run.progress.calls.empty());
        continue;
      }
      EXPECT_EQ(run.result, GenerateResult::kCompleted);
      const OmfObject object = ReadOmf(run.output);
      ASSERT_EQ(object.error, "");
      ASSERT_EQ(object.publics.size(), 1u);
      EXPECT_EQ(object.publics[0].name, c.name);
    }
  }
  // The text forms write any name.
  for (OutputMode mode : kAllForms) {
    EXPECT_EQ(FitOfFunctionName(mode, ""), NameFit::kFits);
    EXPECT_EQ(FitOfFunctionName(mode, "__retclen"), NameFit::kFits);
  }
}

// OutputFile's name without its folder, and what the object is named after it.
struct ModuleCase {
  std::string outputName;
  std::string module;       // THEADR
  std::string codeSegment;  // the first SEGDEF's name
};

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The module and its code segment as an object of that OutputFile names
// them; the object is read back whole.
void ExpectModuleNames(const ModuleCase& c) {
  for (OutputMode mode : kObjectForms) {
    SCOPED_TRACE(std::string(FormName(mode)) + " for an OutputFile of " + std::to_string(c.outputName.size()) +
                 " bytes");
    const GenerationRun run = GenerateFromBytes("ABC", "LOGO", mode, c.outputName);
    ASSERT_EQ(run.result, GenerateResult::kCompleted);
    const OmfObject object = ReadOmf(run.output);
    ASSERT_EQ(object.error, "");
    EXPECT_EQ(object.moduleName, c.module);
    ASSERT_FALSE(object.segments.empty());
    EXPECT_EQ(object.segments[0].name, c.codeSegment);
    EXPECT_EQ(object.names.at(1), c.codeSegment);
  }
}

TEST(ObjectNames, TheModuleAndItsCodeSegmentAreNamedAfterOutputFile) {
  const std::string stem250(250, 'l');
  const std::string big250(250, 'L');
  const ModuleCase cases[] = {
      // as an assembler names logo.asm's module and segment
      {"logo.obj", "logo.obj", "LOGO_TEXT"},
      // one byte, no extension
      {"a", "a", "A_TEXT"},
      // only the letters change case; the module keeps OutputFile's
      {"Logo-1.Obj", "Logo-1.Obj", "LOGO-1_TEXT"},
      // the extension is what follows the last dot
      {"my.logo.obj", "my.logo.obj", "MY.LOGO_TEXT"},
      {"logo.", "logo.", "LOGO_TEXT"},
      // nothing before the extension
      {".obj", ".obj", "_TEXT"},
      // only ASCII letters are raised: the bytes of "été" stay but the t
      {"\xC3\xA9t\xC3\xA9.obj", "\xC3\xA9t\xC3\xA9.obj", "\xC3\xA9T\xC3\xA9_TEXT"},
      // 127 bytes, the longest module name every linker takes
      {std::string(123, 'm') + ".obj", std::string(123, 'm') + ".obj", std::string(123, 'M') + "_TEXT"},
      // 128 bytes: the module name is cut to its first 127
      {std::string(124, 'm') + ".obj", std::string(124, 'm') + ".ob", std::string(124, 'M') + "_TEXT"},
      // a stem of 250 bytes: the segment is 255 bytes, whole
      {stem250 + ".obj", stem250.substr(0, 127), big250 + "_TEXT"},
      // a stem of 251 bytes is cut to 250, and _TEXT stays
      {stem250 + "x.obj", stem250.substr(0, 127), big250 + "_TEXT"},
      {stem250 + "xyzab", stem250.substr(0, 127), big250 + "_TEXT"},
  };
  for (const ModuleCase& c : cases) ExpectModuleNames(c);
}

// Every length a name in a folder can have: 255 bytes on Linux, and 255
// characters on Windows, up to 765 bytes in the ANSI code page (UTF-8).
TEST(ObjectNames, OutputFileNamesOfEveryLengthNameTheModule) {
  for (std::size_t length = 1; length <= 765; ++length) {
    const std::string stem(length > 4 ? length - 4 : length, 'q');
    const std::string name = length > 4 ? stem + ".obj" : stem;
    ExpectModuleNames({name, name.substr(0, 127), Upper(stem).substr(0, 250) + "_TEXT"});
    if (HasFatalFailure()) return;
  }
}

// The storage holds the largest object exactly: a full ClipperObject with
// the longest names, each record as long as it can be.
TEST(ObjectStorage, TheLargestObjectTakesTheWholeStorage) {
  const GenerationRun run =
      GenerateFromBytes(PatternBytes(65520), std::string(255, 'N'), ClipperObject, std::string(255, 'l'));
  ASSERT_EQ(run.result, GenerateResult::kCompleted);
  EXPECT_EQ(ReadOmf(run.output).error, "");
  EXPECT_EQ(run.output.size(), kMostObjectBytes);
}

}  // namespace
