#pragma once

#include <cstddef>
#include <cstdint>

#include "generator/generation_limits.h"
#include "generator/omf_record.h"
#include "generator/output_mode.h"

// The ClipperModule (ClipperObject) or the AsmModule (AsmObject) as a
// 16-bit OMF object: the module their text gives through a MASM-compatible
// assembler, so that both link to the same program. Records, in order:
// THEADR (named after OutputFile), LNAMES, the SEGDEFs in the text's order
// (<MODULE>_TEXT and _DATA, both empty, WORD and PUBLIC, as .MODEL LARGE
// makes them; FAR_DATA; CSEG, both PARA and private), GRPDEF DGROUP
// holding _DATA, EXTDEF __retclen, PUBDEF FunctionName at offset 0 of the
// routine's or the data's segment, the link-pass separator, the data of
// FAR_DATA in LEDATA of at most 1024 bytes, the routine's LEDATA and its
// FIXUPP, MODEND without a start address. The AsmObject has no CSEG, no
// external and no routine.

// The most data bytes one LEDATA record carries, after its segment index
// and its offset.
inline constexpr std::size_t kMostLedataBytes = 1024;
inline constexpr std::size_t kLedataHead = 3;
// FAR_DATA of a ClipperObject: the bytes, then the word LenBuffer.
inline constexpr std::size_t kMostSegmentBytes = kMostEmbeddedBytes + 2;
// The LEDATA records of the fullest FAR_DATA.
inline constexpr std::size_t kMostDataRecordBytes =
    (kMostSegmentBytes + kMostLedataBytes - 1) / kMostLedataBytes * (kOmfFraming + kLedataHead) + kMostSegmentBytes;
// All the other records with the longest names; object_module.cpp sums
// them record by record from what it puts in each.
inline constexpr std::size_t kMostRecordsAroundData = 832;
// The most bytes an object takes: the storage it is built in.
inline constexpr std::size_t kMostObjectBytes = kMostDataRecordBytes + kMostRecordsAroundData;

class ObjectModule {
 public:
  // Builds the records before the data in storage, which holds
  // kMostObjectBytes. outputName is OutputFile's name without its folder
  // (object_names.h); functionName fits the form (FitOfFunctionName);
  // mode is an object form.
  ObjectModule(std::uint8_t* storage, const char* outputName, const char* functionName, OutputMode mode);

  // Appends count bytes to FAR_DATA: the input's, 65520 at most in all.
  void AddData(const std::uint8_t* bytes, std::size_t count);

  // Ends the module (LenBuffer, FAR_DATA's length, the routine, MODEND)
  // and returns the object's size, from the storage's start.
  std::size_t Finish();

 private:
  void AddHeader(const char* outputName);
  void AddSegments(const char* outputName);
  void AddSymbols(const char* functionName);
  void AddRoutine();
  void AddRoutineFixups();

  OmfRecords records_;
  // The ClipperObject's shape: CSEG, __retclen, LenBuffer and the routine.
  const bool withRoutine_;
  std::uint8_t* dataSegdef_ = nullptr;  // sealed again once FAR_DATA's length is known
  std::uint32_t segmentBytes_ = 0;
  std::size_t inLedata_ = 0;  // bytes in the open LEDATA; 0: none open
};
