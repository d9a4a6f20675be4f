#pragma once

#include <cstddef>
#include <cstdint>

// Records of the Intel Object Module Format (OMF, TIS 1.1), 16-bit types
// only, built one after another in fixed storage the caller owns. Every
// record is its type byte, a 16-bit length (the bytes after it, checksum
// included), its contents and a checksum that makes the byte sum of the
// whole record 0 modulo 256.

// The record types an object of this tool holds.
enum OmfRecordType : std::uint8_t {
  kTheadr = 0x80,  // the module's name
  kComent = 0x88,  // a comment; here only the link-pass separator
  kModend = 0x8A,  // the end of the module
  kExtdef = 0x8C,  // external names
  kPubdef = 0x90,  // public names
  kLnames = 0x96,  // the names of segments and classes
  kSegdef = 0x98,  // a segment
  kGrpdef = 0x9A,  // a group of segments
  kFixupp = 0x9C,  // fixups of the LEDATA just before
  kLedata = 0xA0,  // bytes of a segment from an offset
};

// A record's type byte, length and checksum around its contents.
inline constexpr std::size_t kOmfFraming = 4;
// The longest name a record can carry: one count byte gives its length.
inline constexpr std::size_t kLongestOmfName = 255;

// A 16-bit word at at, low byte first, as every word of a record stands.
inline void StoreWord(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

class OmfRecords {
 public:
  explicit OmfRecords(std::uint8_t* storage) : start_(storage), at_(storage) {}

  // Opens a record of the type; its contents follow.
  void Begin(OmfRecordType type);
  void Byte(std::uint8_t value);
  void Word(std::uint16_t value);  // low byte first
  void Bytes(const void* bytes, std::size_t count);
  // A name: its length in one byte, then its bytes (at most 255).
  void Name(const char* name, std::size_t length);
  // Closes the open record with its length and checksum and returns where
  // it starts.
  std::uint8_t* End();

  // The bytes built so far, from the storage's start.
  std::size_t Size() const { return static_cast<std::size_t>(at_ - start_); }

 private:
  std::uint8_t* start_;
  std::uint8_t* at_;
  std::uint8_t* record_ = nullptr;
};

// Sets the length field and the checksum of a whole record of size bytes
// (framing included) whose contents are in place: after a change of its
// contents, the record is sealed again.
void SealOmfRecord(std::uint8_t* record, std::size_t size);
