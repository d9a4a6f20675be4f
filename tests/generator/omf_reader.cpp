#include "tests/generator/omf_reader.h"

namespace {

// A cursor over one record's contents. It keeps a reference to the whole object's bytes, which
// must outlive it. Reading past the end gives zeros or an empty name and sets a fault that stays
// set, so callers may read several fields and check once.
class Contents {
 public:
  Contents(const std::string& bytes, std::size_t at, std::size_t size) : bytes_(bytes), at_(at), end_(at + size) {}
  bool AtEnd() const { return at_ >= end_; }
  bool Short(std::size_t count) const { return at_ + count > end_; }
  std::uint8_t Byte() { return Short(1) ? (fault_ = true, 0) : static_cast<std::uint8_t>(bytes_[at_++]); }
  std::uint16_t Word() {
    // Low byte first: 34 12 reads as 0x1234. Its own statement fixes the order of the two reads.
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
  }
  // An index: one byte below 128, else two with the high bit set first.
  int Index() {
    const std::uint8_t first = Byte();
    if ((first & 0x80) == 0) return first;
    // For example 81 02 gives 1 << 8 | 2 = 258.
    return (first & 0x7F) << 8 | Byte();
  }
  std::string Name() {
    const std::uint8_t length = Byte();
    if (Short(length)) {
      fault_ = true;
      return "";
    }
    const std::string name = bytes_.substr(at_, length);
    at_ += length;
    return name;
  }
  // Also serves to skip contents nobody decodes, since ReadOmf complains about bytes left over.
  std::string Rest() {
    const std::string rest = bytes_.substr(at_, end_ - at_);
    at_ = end_;
    return rest;
  }
  bool fault() const { return fault_; }

 private:
  const std::string& bytes_;
  std::size_t at_;
  std::size_t end_;
  bool fault_ = false;
};

// OMF indexes count from 1, so index 2 is list[1]; 0 and anything past the list yield an empty
// name and a complaint, unless an earlier one stands.
std::string Named(const std::vector<std::string>& list, int index, const char* what, std::string& error) {
  if (index >= 1 && static_cast<std::size_t>(index) <= list.size()) return list[index - 1];
  if (error.empty()) error = std::string("no ") + what + " of index " + std::to_string(index);
  return "";
}

class Reader {
 public:
  explicit Reader(OmfObject& object) : o_(object) {}

  std::vector<std::string> SegmentNames() const {
    std::vector<std::string> names;
    for (const OmfSegmentInfo& segment : o_.segments) names.push_back(segment.name);
    return names;
  }

  std::vector<std::string> GroupNames() const {
    std::vector<std::string> names;
    for (const OmfGroupInfo& group : o_.groups) names.push_back(group.name);
    return names;
  }

  // A frame or target datum read to a name.
  std::string Datum(int method, Contents& c) {
    switch (method) {
      case 0:
        return Named(SegmentNames(), c.Index(), "segment", o_.error);
      case 1:
        return Named(GroupNames(), c.Index(), "group", o_.error);
      case 2:
        return Named(o_.externs, c.Index(), "external", o_.error);
      case 3:
        c.Word();  // a frame number
        return "FRAME";
      case 4:
        return "LOCATION";
      case 5:
        return "TARGET";
    }
    if (o_.error.empty()) o_.error = "frame or target method " + std::to_string(method);
    return "";
  }

  void Record(std::uint8_t type, Contents& c) {
    switch (type) {
      case 0x80:  // THEADR
        o_.moduleName = c.Name();
        break;
      case 0x88:  // COMENT
        c.Rest();
        break;
      case 0x96:  // LNAMES
        while (!c.AtEnd() && !c.fault()) o_.names.push_back(c.Name());
        break;
      case 0x98: {  // SEGDEF
        OmfSegmentInfo segment{};
        const std::uint8_t acbp = c.Byte();
        segment.align = acbp >> 5;
        segment.combine = (acbp >> 2) & 7;
        segment.use32 = (acbp & 1) != 0;
        if (segment.align == 0 && o_.error.empty()) o_.error = "an absolute segment";
        segment.length = c.Word();
        if ((acbp & 2) != 0) segment.length = 0x10000;
        segment.name = Named(o_.names, c.Index(), "name", o_.error);
        segment.className = Named(o_.names, c.Index(), "name", o_.error);
        segment.overlayName = Named(o_.names, c.Index(), "name", o_.error);
        segment.bytes.assign(segment.length, '\0');
        o_.segments.push_back(segment);
        break;
      }
      case 0x9A: {  // GRPDEF: the name, then FFh and an index for each segment
        OmfGroupInfo group{Named(o_.names, c.Index(), "name", o_.error), {}};
        while (!c.AtEnd() && !c.fault()) {
          if (c.Byte() != 0xFF && o_.error.empty()) o_.error = "a group entry other than a segment index";
          group.segments.push_back(Named(SegmentNames(), c.Index(), "segment", o_.error));
        }
        o_.groups.push_back(group);
        break;
      }
      case 0x8C:  // EXTDEF
        while (!c.AtEnd() && !c.fault()) {
          o_.externs.push_back(c.Name());
          c.Index();  // type
        }
        break;
      case 0x90: {  // PUBDEF
        const int group = c.Index();
        const int segment = c.Index();
        if (segment == 0) c.Word();  // a frame number
        while (!c.AtEnd() && !c.fault()) {
          OmfPublicInfo info{c.Name(), group, segment, 0};
          info.offset = c.Word();
          c.Index();  // type
          o_.publics.push_back(info);
        }
        break;
      }
      case 0xA0: {  // LEDATA
        const int segment = c.Index();
        const std::uint32_t offset = c.Word();
        const std::string data = c.Rest();
        o_.ledata.push_back({segment, offset, data.size(), o_.records.size() - 1});
        if (segment < 1 || static_cast<std::size_t>(segment) > o_.segments.size()) {
          if (o_.error.empty()) o_.error = "LEDATA of segment " + std::to_string(segment);
          break;
        }
        std::string& bytes = o_.segments[segment - 1].bytes;
        if (offset + data.size() > bytes.size()) {
          if (o_.error.empty()) o_.error = "LEDATA past the end of its segment";
          break;
        }
        bytes.replace(offset, data.size(), data);
        break;
      }
      case 0x9C:  // FIXUPP
        Fixups(c);
        break;
      case 0x8A: {  // MODEND
        const std::uint8_t moduleType = c.Byte();
        o_.startAddress = (moduleType & 0x40) != 0;
        c.Rest();
        break;
      }
      default:
        if (o_.error.empty()) o_.error = "a record of type " + std::to_string(type) + " this reader does not take";
        c.Rest();
    }
  }

  void Fixups(Contents& c) {
    // The current record is already last in the list, so the one before it is at size - 2. Fixup
    // offsets count from that LEDATA's data and mean nothing without it.
    const bool afterLedata = o_.records.size() >= 2 && o_.records[o_.records.size() - 2].type == 0xA0;
    if (!afterLedata && o_.error.empty()) o_.error = "a FIXUPP that does not follow an LEDATA";
    while (!c.AtEnd() && !c.fault()) {
      const std::uint8_t first = c.Byte();
      if ((first & 0x80) == 0) {
        if (o_.error.empty()) o_.error = "a THREAD subrecord";
        c.Rest();
        return;
      }
      OmfFixupInfo fixup{};
      fixup.record = o_.records.size() - 1;
      fixup.ledata = o_.ledata.size() - 1;
      fixup.segmentRelative = (first & 0x40) != 0;
      fixup.location = (first >> 2) & 0x0F;
      // The record offset has ten bits, two of them here: CD 02 gives location 3 and 0x102 = 258,
      // which after an LEDATA at 1024 is segment offset 1282.
      const std::uint32_t inRecord = static_cast<std::uint32_t>((first & 3) << 8 | c.Byte());
      fixup.offset = (o_.ledata.empty() ? 0 : o_.ledata.back().offset) + inRecord;
      const std::uint8_t fixData = c.Byte();
      if ((fixData & 0x80) != 0 || (fixData & 0x08) != 0) {
        if (o_.error.empty()) o_.error = "a fixup through a thread";
        c.Rest();
        return;
      }
      fixup.frameMethod = (fixData >> 4) & 7;
      // The frame's datum precedes the target's in the record, so these two calls must keep their
      // order.
      fixup.frame = Datum(fixup.frameMethod, c);
      fixup.targetMethod = fixData & 3;
      fixup.target = Datum(fixup.targetMethod, c);
      // The bit is set when the displacement is absent: fix data 0x56 means frame method 5, target
      // method 2 and no word to read.
      fixup.hasDisplacement = (fixData & 4) == 0;
      if (fixup.hasDisplacement) fixup.displacement = c.Word();
      o_.fixups.push_back(fixup);
    }
  }

 private:
  OmfObject& o_;
};

}  // namespace

OmfObject ReadOmf(const std::string& bytes) {
  OmfObject object;
  Reader reader(object);
  std::size_t at = 0;
  while (at < bytes.size() && object.error.empty()) {
    if (at + 3 > bytes.size()) {
      object.error = "a record cut short at " + std::to_string(at);
      break;
    }
    const auto type = static_cast<std::uint8_t>(bytes[at]);
    const std::size_t length =
        static_cast<std::uint8_t>(bytes[at + 1]) | static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 8;
    // The length counts the checksum byte, so it is at least 1; a 0 would make length - 1 wrap
    // below.
    if (length == 0 || at + 3 + length > bytes.size()) {
      object.error = "a record of length " + std::to_string(length) + " at " + std::to_string(at);
      break;
    }
    const std::size_t size = 3 + length;
    std::uint8_t sum = 0;
    // Header, contents and checksum together must add up to 0 modulo 256. A wrong sum is only
    // noted in the record, for the test to judge.
    for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + bytes[at + i]);
    object.records.push_back({type, size, sum == 0});
    if (!object.records.empty() && object.records.size() > 1 && object.records[object.records.size() - 2].type == 0x8A) {
      object.error = "a record after MODEND";
      break;
    }
    // An odd type marks the 32-bit variant of a record, whose wider fields Reader would misread.
    if ((type & 1) != 0) {
      object.error = "a 32-bit record of type " + std::to_string(type);
      break;
    }
    // One less than the length keeps the checksum out of the contents.
    Contents contents(bytes, at + 3, length - 1);
    reader.Record(type, contents);
    if (contents.fault() && object.error.empty()) object.error = "a record's contents cut short at " + std::to_string(at);
    if (!contents.AtEnd() && object.error.empty()) object.error = "bytes left in the record at " + std::to_string(at);
    at += size;
  }
  // An empty input ends here too, as it has no records.
  if (object.error.empty() && (object.records.empty() || object.records.back().type != 0x8A)) {
    object.error = "no MODEND at the end";
  }
  return object;
}

const OmfSegmentInfo* FindSegment(const OmfObject& object, const std::string& name) {
  for (const OmfSegmentInfo& segment : object.segments) {
    if (segment.name == name) return &segment;
  }
  return nullptr;
}

std::vector<std::uint8_t> RecordTypes(const OmfObject& object) {
  std::vector<std::uint8_t> types;
  for (const OmfRecordInfo& record : object.records) types.push_back(record.type);
  return types;
}
