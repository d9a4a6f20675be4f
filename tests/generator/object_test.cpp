// The object forms read back record by record: which records, in what
// order, with real checksums; the LEDATA sizes and their running offsets;
// the FIXUPP right after the routine's data; every index field naming what
// it should; for the table of input lengths. And the names an object can
// carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "generator/source_generator.h"
#include "tests/generator/generation_run.h"
#include "tests/generator/omf_reader.h"
#include "tests/support/work_dir.h"

namespace {

constexpr std::uint8_t kTheadr = 0x80, kComent = 0x88, kModend = 0x8A, kExtdef = 0x8C, kPubdef = 0x90,
                       kLnames = 0x96, kSegdef = 0x98, kFixupp = 0x9C, kLedata = 0xA0;

std::vector<std::uint8_t> ExpectedTypes(bool clipper, std::size_t dataRecords) {
  std::vector<std::uint8_t> types = {kTheadr, kLnames};
  if (clipper) types.push_back(kSegdef);  // CSEG
  types.push_back(kSegdef);               // FAR_DATA
  if (clipper) types.push_back(kExtdef);
  types.insert(types.end(), {kPubdef, kComent});
  types.insert(types.end(), dataRecords, kLedata);
  if (clipper) types.insert(types.end(), {kLedata, kFixupp});
  types.push_back(kModend);
  return types;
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
    const GenerationRun run = GenerateFromBytes(input, "LoGo_1", mode);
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

    // Names as typed; the empty name first, for the overlays.
    EXPECT_EQ(object.moduleName, "LoGo_1");
    const std::vector<std::string> names = clipper ? std::vector<std::string>{"", "CSEG", "CODE", "FAR_DATA"}
                                                   : std::vector<std::string>{"", "FAR_DATA"};
    EXPECT_EQ(object.names, names);
    ASSERT_EQ(object.segments.size(), clipper ? 2u : 1u);
    for (const OmfSegmentInfo& segment : object.segments) {
      SCOPED_TRACE(segment.name);
      EXPECT_EQ(segment.align, 3) << "PARA";
      EXPECT_EQ(segment.combine, 0) << "private";
      EXPECT_FALSE(segment.use32);
      EXPECT_EQ(segment.overlayName, "");
    }
    const OmfSegmentInfo& data = object.segments.back();
    EXPECT_EQ(data.name, "FAR_DATA");
    EXPECT_EQ(data.className, "FAR_DATA");
    EXPECT_EQ(data.length, segmentBytes.size());
    EXPECT_TRUE(data.bytes == segmentBytes) << "FAR_DATA holds other bytes";
    if (clipper) {
      EXPECT_EQ(object.segments[0].name, "CSEG");
      EXPECT_EQ(object.segments[0].className, "CODE");
    }

    // FAR_DATA's LEDATA: 1024 bytes each but the last, from offset 0 on.
    const int dataIndex = static_cast<int>(object.segments.size());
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
    EXPECT_EQ(code.segment, 1);
    EXPECT_EQ(code.offset, 0u);
    EXPECT_EQ(code.size, object.segments[0].length);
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

struct NameCase {
  std::string name;
  bool taken;
};

TEST(ObjectNames, AnObjectCarriesNamesOfOneTo255BytesAsTyped) {
  const NameCase cases[] = {
      {"", false},                 // a name of no bytes names nothing
      {std::string(256, 'N'), false},  // one byte more than a length byte counts
      {std::string(255, 'N'), true},
      {"x", true},
      {"Mixed.Case$Name", true},   // no case folding, no character test
  };
  for (const NameCase& c : cases) {
    for (OutputMode mode : kObjectForms) {
      SCOPED_TRACE(std::string(FormName(mode)) + " named " + std::to_string(c.name.size()) + " bytes");
      EXPECT_EQ(FormTakesName(mode, c.name.c_str()), c.taken);
      const GenerationRun run = GenerateFromBytes("ABC", c.name, mode);
      if (!c.taken) {
        EXPECT_EQ(run.result, GenerateResult::kWriteFailed);
        EXPECT_EQ(run.output, "") << "nothing is written";
        EXPECT_TRUE(run.progress.calls.empty());
        continue;
      }
      EXPECT_EQ(run.result, GenerateResult::kCompleted);
      const OmfObject object = ReadOmf(run.output);
      ASSERT_EQ(object.error, "");
      EXPECT_EQ(object.moduleName, c.name);
      ASSERT_EQ(object.publics.size(), 1u);
      EXPECT_EQ(object.publics[0].name, c.name);
    }
  }
  // The text forms write any name.
  for (OutputMode mode : kAllForms) EXPECT_TRUE(FormTakesName(mode, ""));
}

}  // namespace
