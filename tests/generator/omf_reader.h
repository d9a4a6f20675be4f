#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a 16-bit OMF object (Intel/TIS 1.1) record by record and gives back
// what a linker would take from it: names, segments, publics, externals,
// each segment's bytes and the fixups. Written apart from the generator: it
// knows the format, not the tool's objects.

struct OmfRecordInfo {
  std::uint8_t type;
  std::size_t size;    // the whole record, framing included
  bool checksumIsSum;  // the last byte makes the record's byte sum 0
};

struct OmfSegmentInfo {
  std::string name;
  std::string className;
  std::string overlayName;
  int align;    // ACBP bits 7-5: 1 byte, 2 word, 3 paragraph, 4 page...
  int combine;  // ACBP bits 4-2: 0 private, 2 public...
  bool use32;
  std::uint32_t length;
  std::string bytes;  // the LEDATA bytes at their offsets, zero elsewhere
};

struct OmfGroupInfo {
  std::string name;
  std::vector<std::string> segments;  // the segments' names, in order
};

struct OmfPublicInfo {
  std::string name;
  int group;    // 0: none
  int segment;  // 1-based SEGDEF index
  std::uint32_t offset;
};

struct OmfLedataInfo {
  int segment;
  std::uint32_t offset;
  std::size_t size;
  std::size_t record;  // its index in records
};

// One fixup, with its frame and target read to names: a segment's, a
// group's or an external's name, or "LOCATION" and "TARGET" for F4 and F5.
struct OmfFixupInfo {
  std::size_t record;    // the FIXUPP's index in records
  std::size_t ledata;    // the index in ledata of the data it fixes
  std::uint32_t offset;  // of the location, in the LEDATA's segment
  int location;          // 0 low byte, 1 offset, 2 base, 3 pointer, ...
  bool segmentRelative;
  int frameMethod;   // 0-5
  std::string frame;
  int targetMethod;  // 0 segment, 1 group, 2 external (without the P bit)
  std::string target;
  bool hasDisplacement;
  std::uint32_t displacement;
};

struct OmfObject {
  std::string error;  // the first fault found; empty when none
  std::vector<OmfRecordInfo> records;
  std::string moduleName;
  std::vector<std::string> names;  // LNAMES, index 1 first
  std::vector<OmfSegmentInfo> segments;
  std::vector<OmfGroupInfo> groups;
  std::vector<std::string> externs;
  std::vector<OmfPublicInfo> publics;
  std::vector<OmfLedataInfo> ledata;
  std::vector<OmfFixupInfo> fixups;
  bool startAddress = false;  // MODEND names one
};

OmfObject ReadOmf(const std::string& bytes);

// The segment of that name; null when there is none.
const OmfSegmentInfo* FindSegment(const OmfObject& object, const std::string& name);

// The record types in the order they stand.
std::vector<std::uint8_t> RecordTypes(const OmfObject& object);
