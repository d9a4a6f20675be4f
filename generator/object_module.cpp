#include "generator/object_module.h"

#include <algorithm>
#include <cstring>

namespace {

// LNAMES, in the order of their indices; the empty name (index 1) serves as
// every segment's overlay name.
constexpr char kNoName[] = "";
constexpr char kCodeSegment[] = "CSEG";
constexpr char kCodeClass[] = "CODE";
constexpr char kDataSegment[] = "FAR_DATA";  // the segment and its class
constexpr char kRetclen[] = "__retclen";

constexpr std::uint8_t kNoNameIndex = 1;
// The ClipperObject's names and segments: CSEG first, as its SEGDEF.
constexpr std::uint8_t kCodeSegmentName = 2;
constexpr std::uint8_t kCodeClassName = 3;
constexpr std::uint8_t kClipperDataName = 4;
constexpr std::uint8_t kClipperCodeSegment = 1;
constexpr std::uint8_t kClipperDataSegment = 2;
// The AsmObject's: FAR_DATA alone.
constexpr std::uint8_t kAsmDataName = 2;
constexpr std::uint8_t kAsmDataSegment = 1;
constexpr std::uint8_t kRetclenIndex = 1;  // the one EXTDEF

// SEGDEF's ACBP byte: alignment PARA (3, bits 7-5), combine private (0),
// not 64 KiB long, 16-bit: a `SEGMENT PARA` of the text form.
constexpr std::uint8_t kParaPrivate16 = 3 << 5;
// A SEGDEF: type, length, ACBP, the segment's length, three name indices
// and the checksum.
constexpr std::size_t kSegdefLengthAt = 4;
constexpr std::size_t kSegdefSize = kOmfFraming + 6;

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

bool IsClipper(OutputMode mode) { return mode == ClipperObject; }

}  // namespace

bool FitsObjectName(const char* name) {
  const std::size_t length = std::strlen(name);
  return length >= 1 && length <= kLongestOmfName;
}

ObjectModule::ObjectModule(std::uint8_t* storage, const char* functionName, OutputMode mode)
    : records_(storage), mode_(mode) {
  const std::size_t nameLength = std::strlen(functionName);
  records_.Begin(kTheadr);
  records_.Name(functionName, nameLength);
  records_.End();
  AddSegments();
  AddSymbols(functionName, nameLength);
}

// LNAMES and the SEGDEFs: CSEG with the routine's size, FAR_DATA with a
// length that Finish sets.
void ObjectModule::AddSegments() {
  const bool clipper = IsClipper(mode_);
  records_.Begin(kLnames);
  records_.Name(kNoName, 0);
  if (clipper) {
    records_.Name(kCodeSegment, sizeof kCodeSegment - 1);
    records_.Name(kCodeClass, sizeof kCodeClass - 1);
  }
  records_.Name(kDataSegment, sizeof kDataSegment - 1);
  records_.End();

  if (clipper) AddSegdef(kRoutineSize, kCodeSegmentName, kCodeClassName);
  const std::uint8_t dataName = clipper ? kClipperDataName : kAsmDataName;
  dataSegdef_ = AddSegdef(0, dataName, dataName);
}

std::uint8_t* ObjectModule::AddSegdef(std::uint16_t length, std::uint8_t name, std::uint8_t className) {
  records_.Begin(kSegdef);
  records_.Byte(kParaPrivate16);
  records_.Word(length);
  records_.Byte(name);
  records_.Byte(className);
  records_.Byte(kNoNameIndex);
  return records_.End();
}

// EXTDEF __retclen, PUBDEF FunctionName, then the link-pass separator: the
// linker's first pass needs nothing after it.
void ObjectModule::AddSymbols(const char* functionName, std::size_t nameLength) {
  const bool clipper = IsClipper(mode_);
  if (clipper) {
    records_.Begin(kExtdef);
    records_.Name(kRetclen, sizeof kRetclen - 1);
    records_.Byte(0);  // no type
    records_.End();
  }

  records_.Begin(kPubdef);
  records_.Byte(0);  // no group
  records_.Byte(clipper ? kClipperCodeSegment : kAsmDataSegment);
  records_.Name(functionName, nameLength);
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
      records_.Byte(IsClipper(mode_) ? kClipperDataSegment : kAsmDataSegment);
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
  const std::uint32_t dataBytes = segmentBytes_;
  if (IsClipper(mode_)) {
    // LenBuffer DW $-Buffer
    const std::uint8_t lenBuffer[] = {static_cast<std::uint8_t>(dataBytes & 0xFF),
                                      static_cast<std::uint8_t>(dataBytes >> 8)};
    AddData(lenBuffer, sizeof lenBuffer);
  }
  if (inLedata_ > 0) {
    records_.End();
    inLedata_ = 0;
  }
  dataSegdef_[kSegdefLengthAt] = static_cast<std::uint8_t>(segmentBytes_ & 0xFF);
  dataSegdef_[kSegdefLengthAt + 1] = static_cast<std::uint8_t>(segmentBytes_ >> 8);
  SealOmfRecord(dataSegdef_, kSegdefSize);

  if (IsClipper(mode_)) AddRoutine();

  records_.Begin(kModend);
  records_.Byte(kNoStart);
  records_.End();
  return records_.Size();
}

// The routine's code in one LEDATA of CSEG, its fixups right after it.
void ObjectModule::AddRoutine() {
  // OFFSET LenBuffer: LenBuffer stands right after the data.
  const std::uint32_t lenBufferOffset = segmentBytes_ - 2;
  records_.Begin(kLedata);
  records_.Byte(kClipperCodeSegment);
  records_.Word(0);
  for (const Instruction& instruction : kRoutine) {
    std::uint8_t bytes[sizeof instruction.bytes];
    std::memcpy(bytes, instruction.bytes, sizeof bytes);
    if (instruction.fixup == Fixup::kLenBufferOffset) {
      bytes[1] = static_cast<std::uint8_t>(lenBufferOffset & 0xFF);
      bytes[2] = static_cast<std::uint8_t>(lenBufferOffset >> 8);
    }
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
      records_.Byte(kClipperDataSegment);
    }
  }
  records_.End();
}
