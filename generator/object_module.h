#pragma once

#include <cstddef>
#include <cstdint>

#include "generator/generation_limits.h"
#include "generator/omf_record.h"
#include "generator/output_mode.h"

// The ClipperModule (ClipperObject) or the AsmModule (AsmObject) as a
// 16-bit OMF object: the module their text gives through a MASM-compatible
// assembler, so that both link to the same program. Records, in order:
// THEADR, LNAMES, SEGDEF CSEG (class CODE) and FAR_DATA (class FAR_DATA),
// both PARA and private, EXTDEF __retclen, PUBDEF FunctionName at offset 0
// of the routine's or the data's segment, the link-pass separator, the data
// of FAR_DATA in LEDATA of at most 1024 bytes, the routine's LEDATA and its
// FIXUPP, MODEND without a start address. The AsmObject has FAR_DATA alone
// and no external.

// The most data bytes one LEDATA record carries.
inline constexpr std::size_t kMostLedataBytes = 1024;
// FAR_DATA of a ClipperObject: the bytes, then the word LenBuffer.
inline constexpr std::size_t kMostSegmentBytes = kMostEmbeddedBytes + 2;

// An upper bound on an object's size, the storage it is built in: the
// records around the data with names of 255 bytes, and the data's LEDATA.
inline constexpr std::size_t kMostObjectBytes =
    16 * kOmfFraming + 3 * (1 + kLongestOmfName) + 128 +
    (kMostSegmentBytes + kMostLedataBytes - 1) / kMostLedataBytes * (kOmfFraming + 3) + kMostSegmentBytes;

// An object file's names are 1 to 255 bytes long.
bool FitsObjectName(const char* name);

class ObjectModule {
 public:
  // Builds the records before the data in storage, which holds
  // kMostObjectBytes. functionName fits an object (FitsObjectName); mode
  // is an object form.
  ObjectModule(std::uint8_t* storage, const char* functionName, OutputMode mode);

  // Appends count bytes to FAR_DATA: the input's, 65520 at most in all.
  void AddData(const std::uint8_t* bytes, std::size_t count);

  // Ends the module (LenBuffer, FAR_DATA's length, the routine, MODEND)
  // and returns the object's size, from the storage's start.
  std::size_t Finish();

 private:
  void AddSegments();
  std::uint8_t* AddSegdef(std::uint16_t length, std::uint8_t name, std::uint8_t className);
  void AddSymbols(const char* functionName, std::size_t nameLength);
  void AddRoutine();
  void AddRoutineFixups();

  OmfRecords records_;
  OutputMode mode_;
  std::uint8_t* dataSegdef_;  // sealed again once FAR_DATA's length is known
  std::uint32_t segmentBytes_ = 0;
  std::size_t inLedata_ = 0;  // bytes in the open LEDATA; 0: none open
};
