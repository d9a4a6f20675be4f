#include "generator/omf_record.h"

#include <cstring>

void OmfRecords::Begin(OmfRecordType type) {
  record_ = at_;
  *at_ = type;
  at_ += 3;  // the length comes with End
}

void OmfRecords::Byte(std::uint8_t value) { *at_++ = value; }

void OmfRecords::Word(std::uint16_t value) {
  StoreWord(at_, value);
  at_ += 2;
}

void OmfRecords::Bytes(const void* bytes, std::size_t count) {
  std::memcpy(at_, bytes, count);
  at_ += count;
}

void OmfRecords::Name(const char* name, std::size_t length) {
  Byte(static_cast<std::uint8_t>(length));
  Bytes(name, length);
}

std::uint8_t* OmfRecords::End() {
  ++at_;  // the checksum
  SealOmfRecord(record_, static_cast<std::size_t>(at_ - record_));
  return record_;
}

void SealOmfRecord(std::uint8_t* record, std::size_t size) {
  StoreWord(record + 1, static_cast<std::uint16_t>(size - 3));
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; ++i) sum = static_cast<std::uint8_t>(sum + record[i]);
  record[size - 1] = static_cast<std::uint8_t>(0x100 - sum);
}
