#pragma once

#include <string>
#include <thread>
#include <vector>

// Sockets that keep the bounds of each write (AF_UNIX, SOCK_SEQPACKET), so
// a test sees the generator's reads and writes one by one, on real handles.

// Every write made to writeEnd() arrives as one packet.
class WriteRecorder {
 public:
  WriteRecorder();
  ~WriteRecorder();
  WriteRecorder(const WriteRecorder&) = delete;
  WriteRecorder& operator=(const WriteRecorder&) = delete;

  int writeEnd() const { return writeEnd_; }
  // Closes the write end and hands back the packets, in order.
  std::vector<std::string> Finish();

 private:
  int writeEnd_ = -1;
  int readEnd_ = -1;
  std::vector<std::string> packets_;
  std::thread reader_;
};

// Feeds the packets, in order, then ends the input. Each read of readEnd()
// takes one packet; the part of a packet beyond the read's count is lost.
class PacketFeeder {
 public:
  explicit PacketFeeder(std::vector<std::string> packets);
  ~PacketFeeder();
  PacketFeeder(const PacketFeeder&) = delete;
  PacketFeeder& operator=(const PacketFeeder&) = delete;

  int readEnd() const { return readEnd_; }

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::vector<std::string> packets_;
  std::thread writer_;
};
