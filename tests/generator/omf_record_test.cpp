// The OMF records as they are built: each framed by its type, its length
// (low byte first, the checksum counted) and a checksum that makes the
// record's byte sum 0; names with their count byte; a record sealed again
// after a change of its contents. The expected bytes are worked out from
// the format by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generator/omf_record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What one record's builder calls make of it.
struct RecordCase {
  const char* what;
  void (*build)(OmfRecords& records);
  Bytes expected;
};

TEST(OmfRecords, EachRecordIsFramedByItsTypeLengthAndChecksum) {
  const RecordCase cases[] = {
      // no contents: the length counts the checksum alone
      {"an empty COMENT", [](OmfRecords& r) { r.Begin(kComent); }, {0x88, 0x01, 0x00, 0x77}},
      // a name is its count byte and its bytes
      {"THEADR logo.obj",
       [](OmfRecords& r) {
         r.Begin(kTheadr);
         r.Name("logo.obj", 8);
       },
       {0x80, 0x0A, 0x00, 0x08, 'l', 'o', 'g', 'o', '.', 'o', 'b', 'j', 0x54}},
      // the empty name is its count byte alone
      {"LNAMES of the empty name and CODE",
       [](OmfRecords& r) {
         r.Begin(kLnames);
         r.Name("", 0);
         r.Name("CODE", 4);
       },
       {0x96, 0x07, 0x00, 0x00, 0x04, 'C', 'O', 'D', 'E', 0x44}},
      // a word stands low byte first
      {"a SEGDEF of 1234h bytes",
       [](OmfRecords& r) {
         r.Begin(kSegdef);
         r.Byte(0x60);
         r.Word(0x1234);
         r.Bytes("\x07\x07\x01", 3);
       },
       {0x98, 0x07, 0x00, 0x60, 0x34, 0x12, 0x07, 0x07, 0x01, 0xAC}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t storage[64] = {};
    OmfRecords records(storage);
    c.build(records);
    EXPECT_EQ(records.End(), storage) << "End gives where the record starts";
    ASSERT_EQ(records.Size(), c.expected.size());
    EXPECT_EQ(Bytes(storage, storage + records.Size()), c.expected);
  }
}

TEST(OmfRecords, RecordsFollowOneAnotherAndANameCanHold255Bytes) {
  std::uint8_t storage[600] = {};
  OmfRecords records(storage);
  records.Begin(kModend);
  records.Byte(0);
  EXPECT_EQ(records.End(), storage);
  records.Begin(kPubdef);
  const std::string longest(255, 'N');
  records.Name(longest.c_str(), longest.size());
  std::uint8_t* second = records.End();
  EXPECT_EQ(second, storage + 5);
  EXPECT_EQ(records.Size(), 5u + 4 + 256);
  EXPECT_EQ(Bytes(storage, storage + 5), (Bytes{0x8A, 0x02, 0x00, 0x00, 0x74}));
  EXPECT_EQ(Bytes(second, second + 4), (Bytes{0x90, 0x01, 0x01, 0xFF})) << "257 bytes after the length";
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < 4 + 256; ++i) sum = static_cast<std::uint8_t>(sum + second[i]);
  EXPECT_EQ(sum, 0);
}

// A SEGDEF of a paragraph-aligned private segment of length bytes.
std::size_t BuildSegdef(std::uint8_t* storage, std::uint16_t length) {
  OmfRecords records(storage);
  records.Begin(kSegdef);
  records.Byte(0x60);
  records.Word(length);
  records.Bytes("\x07\x07\x01", 3);
  records.End();
  return records.Size();
}

// A length known only later is stored in place and the record sealed
// again: it ends as if built with that length.
TEST(OmfRecords, ARecordSealedAgainAfterAChangeIsTheRecordOfTheNewContents) {
  std::uint8_t changed[16] = {};
  const std::size_t size = BuildSegdef(changed, 0);
  StoreWord(changed + 4, 0xFFEE);
  SealOmfRecord(changed, size);

  std::uint8_t built[16] = {};
  ASSERT_EQ(BuildSegdef(built, 0xFFEE), size);
  EXPECT_EQ(Bytes(changed, changed + size), Bytes(built, built + size));
  EXPECT_EQ(changed[4], 0xEE);
  EXPECT_EQ(changed[5], 0xFF);
}

}  // namespace
