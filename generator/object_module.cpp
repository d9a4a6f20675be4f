#include "generator/object_module.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "generator/object_names.h"

namespace {

// LNAMES, in the order of their indices: the empty name serves as every
// segment's overlay name, the module's code segment is named after
// OutputFile, the fixed names follow (CSEG, the last, in the ClipperObject
// only). FAR_DATA names its segment and its class.
enum NameIndex : std::uint8_t {
  kNoName = 1,
  kModuleCodeName,
  kCodeClass,
  kDataName,
  kDataClass,
  kGroupName,
  kFarDataName,
  kCsegName,
};
constexpr const char* kFixedNames[] = {"CODE", "_DATA", "DATA", "DGROUP", "FAR_DATA", "CSEG"};
static_assert(kCodeClass + std::size(kFixedNames) - 1 == kCsegName, "a fixed name for every index");
static_assert(kCsegName < 0x80, "every index in one byte");

// SEGDEF's ACBP byte: the alignment (bits 7-5), the combination (bits
// 4-2), not 64 KiB long, 16-bit. The large model's WORD PUBLIC segments,
// and `SEGMENT PARA` of the text form.
constexpr std::uint8_t kWordPublic16 = 2 << 5 | 2 << 2;
constexpr std::uint8_t kParaPrivate16 = 3 << 5;

// The segments in the text's order, at the indices of their SEGDEFs: the
// two that .MODEL LARGE makes, empty, then FAR_DATA and CSEG.
enum SegmentIndex : std::uint8_t { kModuleCode = 1, kData, kFarData, kCseg };
struct Segment {
  std::uint8_t acbp;
  std::uint8_t name;
  std::uint8_t className;
};
constexpr Segment kSegments[] = {
    {kWordPublic16, kModuleCodeName, kCodeClass},
    {kWordPublic16, kDataName, kDataClass},
    {kParaPrivate16, kFarDataName, kFarDataName},
    {kParaPrivate16, kCsegName, kCodeClass},
};
static_assert(std::size(kSegments) == kCseg, "a SEGDEF for every segment");

// A SEGDEF: type, length, ACBP, the segment's length, three name indices
// and the checksum.
constexpr std::size_t kSegdefLengthAt = 4;
constexpr std::size_t kSegdefSize = kOmfFraming + 6;

// GRPDEF's segment entry: FFh, then the segment's index.
constexpr std::uint8_t kGroupSegment = 0xFF;
constexpr std::uint8_t kRetclenIndex = 1;  // the one EXTDEF

// The link-pass separator: a COMENT of class A2h, no purge, list allowed.
constexpr std::uint8_t kSeparator[] = {0x00, 0xA2, 0x01};

// MODEND's module type: not a main module, no start address.
constexpr std::uint8_t kNoStart = 0x00;

// What a fixup in the routine stands for.
enum class Fixup : std::uint8_t {
  kNone,
  kDataSegment,      // SEG LenBuffer, SEG Buffer: FAR_DATA's paragraph
  kLenBufferOffset,  // OFFSET LenBuffer: the data's length
  kBufferOffset,     // OFFSET Buffer: 0
  kRetclen,          // the far address of __retclen
};

// One instruction of the routine (.286 encodings); a fixup covers the
// operand after its one-byte opcode.
struct Instruction {
  std::uint8_t size;
  std::uint8_t bytes[5];
  Fixup fixup;
};

constexpr Instruction kRoutine[] = {
    {1, {0x60}, Fixup::kNone},                          // pusha
    {2, {0x8B, 0xEC}, Fixup::kNone},                    // mov bp,sp
    {1, {0x1E}, Fixup::kNone},                          // push ds
    {3, {0xB8, 0, 0}, Fixup::kDataSegment},             // mov ax, SEG LenBuffer
    {2, {0x8E, 0xD8}, Fixup::kNone},                    // mov ds, ax
    {3, {0xBB, 0, 0}, Fixup::kLenBufferOffset},         // mov bx, OFFSET LenBuffer
    {2, {0x8B, 0x0F}, Fixup::kNone},                    // mov cx, word ptr ds:[bx]
    {1, {0x1F}, Fixup::kNone},                          // pop ds
    {1, {0x51}, Fixup::kNone},                          // push cx
    {3, {0x68, 0, 0}, Fixup::kDataSegment},             // push SEG Buffer
    {3, {0x68, 0, 0}, Fixup::kBufferOffset},            // push OFFSET Buffer
    {5, {0x9A, 0, 0, 0, 0}, Fixup::kRetclen},           // call __retclen (FAR)
    {3, {0x83, 0xC4, 0x06}, Fixup::kNone},              // add sp, 6
    {1, {0x61}, Fixup::kNone},                          // popa
    {1, {0xCB}, Fixup::kNone},                          // ret (the PROC is FAR)
};

// FIXUPP's location byte: a fixup (bit 7), segment-relative (bit 6), the
// kind of location (bits 5-2) and the offset's high bits.
constexpr std::uint8_t kSegmentRelative = 0xC0;
constexpr std::uint8_t kOffsetLocation = 1;   // a 16-bit offset
constexpr std::uint8_t kBaseLocation = 2;     // a 16-bit segment base
constexpr std::uint8_t kPointerLocation = 3;  // a 16:16 far pointer
// Fix data: the frame is the target's (F5), the target a segment (T4) or an
// external (T6), each with no displacement: an offset is in the data.
constexpr std::uint8_t kFrameOfTargetSegment = 0x54;
constexpr std::uint8_t kFrameOfTargetExternal = 0x56;

constexpr std::uint16_t SizeOfRoutine() {
  std::uint16_t size = 0;
  for (const Instruction& instruction : kRoutine) size = static_cast<std::uint16_t>(size + instruction.size);
  return size;
}
constexpr std::uint16_t kRoutineSize = SizeOfRoutine();

constexpr std::size_t CountFixups() {
  std::size_t count = 0;
  for (const Instruction& instruction : kRoutine) count += instruction.fixup != Fixup::kNone ? 1 : 0;
  return count;
}

// The most bytes of each record around the data, from what the functions
// below put in it: a name is its count byte and its bytes, an index or a
// type one byte (every index here is below 128), an offset or a length a
// word.
constexpr std::size_t NameBytes(std::size_t length) { return 1 + length; }
constexpr std::size_t FixedNameBytes() {
  std::size_t bytes = 0;
  for (const char* name : kFixedNames) bytes += NameBytes(std::char_traits<char>::length(name));
  return bytes;
}
constexpr std::size_t kTheadrBytes = kOmfFraming + NameBytes(kLongestModuleName);
constexpr std::size_t kLnamesBytes = kOmfFraming + NameBytes(0) + NameBytes(kLongestOmfName) + FixedNameBytes();
constexpr std::size_t kSegdefsBytes = std::size(kSegments) * kSegdefSize;
constexpr std::size_t kGrpdefBytes = kOmfFraming + 3;  // the name, one segment's entry
constexpr std::size_t kExtdefBytes = kOmfFraming + NameBytes(sizeof kRetclen - 1) + 1;
constexpr std::size_t kPubdefBytes = kOmfFraming + 2 + NameBytes(kLongestOmfName) + 2 + 1;
constexpr std::size_t kSeparatorBytes = kOmfFraming + sizeof kSeparator;
constexpr std::size_t kRoutineBytes = kOmfFraming + kLedataHead + kRoutineSize;
constexpr std::size_t kFixuppBytes = kOmfFraming + 4 * CountFixups();  // location, fix data, index
constexpr std::size_t kModendBytes = kOmfFraming + 1;
static_assert(kTheadrBytes + kLnamesBytes + kSegdefsBytes + kGrpdefBytes + kExtdefBytes + kPubdefBytes +
                      kSeparatorBytes + kRoutineBytes + kFixuppBytes + kModendBytes ==
                  kMostRecordsAroundData,
              "the records around the data take what the storage leaves them");

}  // namespace

ObjectModule::ObjectModule(std::uint8_t* storage, const char* outputName, const char* functionName,
                           OutputMode mode)
    : records_(storage), withRoutine_(mode == ClipperObject) {
  AddHeader(outputName);
  AddSegments(outputName);
  AddSymbols(functionName);
}

void ObjectModule::AddHeader(const char* outputName) {
  records_.Begin(kTheadr);
  records_.Name(outputName, ModuleNameLength(outputName));
  records_.End();
}

// LNAMES, the SEGDEFs (FAR_DATA with a length that Finish sets) and the
// group.
void ObjectModule::AddSegments(const char* outputName) {
  char codeSegment[kLongestOmfName];
  records_.Begin(kLnames);
  records_.Name("", 0);
  records_.Name(codeSegment, CodeSegmentName(outputName, codeSegment));
  const std::size_t fixedNames = std::size(kFixedNames) - (withRoutine_ ? 0 : 1);
  for (std::size_t i = 0; i < fixedNames; ++i) records_.Name(kFixedNames[i], std::strlen(kFixedNames[i]));
  records_.End();

  const std::uint8_t segments = withRoutine_ ? kCseg : kFarData;
  for (std::uint8_t index = kModuleCode; index <= segments; ++index) {
    const Segment& segment = kSegments[index - 1];
    records_.Begin(kSegdef);
    records_.Byte(segment.acbp);
    records_.Word(index == kCseg ? kRoutineSize : std::uint16_t{0});
    records_.Byte(segment.name);
    records_.Byte(segment.className);
    records_.Byte(kNoName);
    std::uint8_t* const segdef = records_.End();
    if (index == kFarData) dataSegdef_ = segdef;
  }

  records_.Begin(kGrpdef);
  records_.Byte(kGroupName);
  records_.Byte(kGroupSegment);
  records_.Byte(kData);
  records_.End();
}

// EXTDEF __retclen, PUBDEF FunctionName, then the link-pass separator: the
// linker's first pass needs nothing after it.
void ObjectModule::AddSymbols(const char* functionName) {
  if (withRoutine_) {
    records_.Begin(kExtdef);
    records_.Name(kRetclen, sizeof kRetclen - 1);
    records_.Byte(0);  // no type
    records_.End();
  }

  records_.Begin(kPubdef);
  records_.Byte(0);  // no group
  records_.Byte(withRoutine_ ? kCseg : kFarData);
  records_.Name(functionName, std::strlen(functionName));
  records_.Word(0);  // at the segment's start
  records_.Byte(0);  // no type
  records_.End();

  records_.Begin(kComent);
  records_.Bytes(kSeparator, sizeof kSeparator);
  records_.End();
}

void ObjectModule::AddData(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    if (inLedata_ == 0) {
      records_.Begin(kLedata);
      records_.Byte(kFarData);
      records_.Word(static_cast<std::uint16_t>(segmentBytes_));
    }
    const std::size_t taken = std::min(count, kMostLedataBytes - inLedata_);
    records_.Bytes(bytes, taken);
    bytes += taken;
    count -= taken;
    segmentBytes_ += static_cast<std::uint32_t>(taken);
    inLedata_ += taken;
    if (inLedata_ == kMostLedataBytes) {
      records_.End();
      inLedata_ = 0;
    }
  }
}

std::size_t ObjectModule::Finish() {
  if (withRoutine_) {
    // LenBuffer DW $-Buffer
    std::uint8_t lenBuffer[2];
    StoreWord(lenBuffer, static_cast<std::uint16_t>(segmentBytes_));
    AddData(lenBuffer, sizeof lenBuffer);
  }
  if (inLedata_ > 0) {
    records_.End();
    inLedata_ = 0;
  }
  StoreWord(dataSegdef_ + kSegdefLengthAt, static_cast<std::uint16_t>(segmentBytes_));
  SealOmfRecord(dataSegdef_, kSegdefSize);

  if (withRoutine_) AddRoutine();

  records_.Begin(kModend);
  records_.Byte(kNoStart);
  records_.End();
  return records_.Size();
}

// The routine's code in one LEDATA of CSEG, its fixups right after it.
void ObjectModule::AddRoutine() {
  // OFFSET LenBuffer: LenBuffer stands right after the data.
  const auto lenBufferOffset = static_cast<std::uint16_t>(segmentBytes_ - 2);
  records_.Begin(kLedata);
  records_.Byte(kCseg);
  records_.Word(0);
  for (const Instruction& instruction : kRoutine) {
    std::uint8_t bytes[sizeof instruction.bytes];
    std::memcpy(bytes, instruction.bytes, sizeof bytes);
    if (instruction.fixup == Fixup::kLenBufferOffset) StoreWord(bytes + 1, lenBufferOffset);
    records_.Bytes(bytes, instruction.size);
  }
  records_.End();
  AddRoutineFixups();
}

// One fixup for each instruction that names FAR_DATA or __retclen, on its
// operand: segment-relative, the frame the target's own.
void ObjectModule::AddRoutineFixups() {
  records_.Begin(kFixupp);
  std::uint16_t at = 0;
  for (const Instruction& instruction : kRoutine) {
    const std::uint16_t operand = static_cast<std::uint16_t>(at + 1);
    at = static_cast<std::uint16_t>(at + instruction.size);
    if (instruction.fixup == Fixup::kNone) continue;
    const std::uint8_t location = instruction.fixup == Fixup::kDataSegment ? kBaseLocation
                                  : instruction.fixup == Fixup::kRetclen   ? kPointerLocation
                                                                           : kOffsetLocation;
    records_.Byte(static_cast<std::uint8_t>(kSegmentRelative | location << 2 | operand >> 8));
    records_.Byte(static_cast<std::uint8_t>(operand & 0xFF));
    if (instruction.fixup == Fixup::kRetclen) {
      records_.Byte(kFrameOfTargetExternal);
      records_.Byte(kRetclenIndex);
    } else {
      records_.Byte(kFrameOfTargetSegment);
      records_.Byte(kFarData);
    }
  }
  records_.End();
}
