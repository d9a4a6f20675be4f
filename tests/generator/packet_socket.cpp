/*
 * Both classes run one thread on the far end of a socket pair, so the code under test may block on
 * its own end while the test's thread waits on it. The recorder's thread stores packets until the
 * write end closes; the feeder's sends its list and then closes, which the reader sees as end of
 * input.
 */
#include "tests/generator/packet_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void MakePair(int& one, int& other) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) {
    ADD_FAILURE() << "socketpair failed";
    return;
  }
  one = ends[0];
  other = ends[1];
}

}  // namespace

WriteRecorder::WriteRecorder() {
  MakePair(writeEnd_, readEnd_);
  reader_ = std::thread([this] {
    std::vector<char> buffer(1 << 20);
    for (;;) {
      // MSG_TRUNC makes recv return the packet's real length even when the buffer cut it, so the
      // size check below can notice.
      const ssize_t n = recv(readEnd_, buffer.data(), buffer.size(), MSG_TRUNC);
      if (n <= 0) return;
      if (static_cast<std::size_t>(n) > buffer.size()) {
        packets_.push_back("<a packet too long to record>");
        continue;
      }
      packets_.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
  });
}

WriteRecorder::~WriteRecorder() {
  if (reader_.joinable()) Finish();
}

std::vector<std::string> WriteRecorder::Finish() {
  if (writeEnd_ >= 0) close(writeEnd_);
  writeEnd_ = -1;
  // packets_ has no lock: it may be read only after this join.
  if (reader_.joinable()) reader_.join();
  if (readEnd_ >= 0) close(readEnd_);
  readEnd_ = -1;
  return packets_;
}

PacketFeeder::PacketFeeder(std::vector<std::string> packets) : packets_(std::move(packets)) {
  MakePair(readEnd_, writeEnd_);
  writer_ = std::thread([this] {
    for (const std::string& packet : packets_) {
      // With MSG_NOSIGNAL a reader that has gone makes send fail instead of raising SIGPIPE, which
      // would kill the test process.
      if (send(writeEnd_, packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size())) break;
    }
    close(writeEnd_);
  });
}

PacketFeeder::~PacketFeeder() {
  // Closing the read end first lets a writer still waiting give up.
  close(readEnd_);
  if (writer_.joinable()) writer_.join();
}
