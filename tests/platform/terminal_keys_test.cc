/*
 * Feeds raw bytes to TerminalKeys through a real descriptor and compares the keys next_key()
 * returns with their DOS form in code page 437. The pipe tests cover decoding, the end of input
 * and the pause that tells a lone ESC from the start of a sequence. The last test uses a
 * pseudo-terminal, because only a terminal has a mode that the object can change while it lives
 * and put back afterwards.
 */
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>

namespace platform {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    close_write();
    ::close(fds_[0]);
  }
  int read_end() const { return fds_[0]; }
  void send(std::string_view bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void close_write() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    // Marks the end as closed, so that the destructor after an explicit close_write() does not
    // close the same number twice.
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(TerminalKeys, PipeBytesBecomeKeysThenNothing) {
  Pipe input;
  // Nine bytes make five keys: ESC [ A is one Up key, CR LF is a single CR, and the UTF-8 pair C3
  // A9 is é, 82 hex in code page 437.
  input.send("ab\x1b[A\r\n\xc3\xa9");
  input.close_write();
  TerminalKeys keys(input.read_end());
  EXPECT_FALSE(keys.is_terminal());
  EXPECT_EQ(keys.next_key(), dos::Key("a"));
  EXPECT_EQ(keys.next_key(), dos::Key("b"));
  EXPECT_EQ(keys.next_key(), dos::extended_key(dos::scan::kUp));
  EXPECT_EQ(keys.next_key(), dos::Key("\r"));
  EXPECT_EQ(keys.next_key(), dos::Key("\x82"));
  EXPECT_EQ(keys.next_key(), std::nullopt);
  EXPECT_EQ(keys.next_key(), std::nullopt);  // and stays at the end
}

TEST(TerminalKeys, LoneEscapeArrivesAfterAShortPause) {
  Pipe input;
  TerminalKeys keys(input.read_end());
  input.send("\x1b");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(keys.next_key(), dos::Key("\x1b"));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(40));
  EXPECT_LT(waited, std::chrono::seconds(2));
  // The ESC has already been handed out as a key, so these bytes can no longer complete an Up
  // sequence and count as typed characters.
  input.send("[A");
  EXPECT_EQ(keys.next_key(), dos::Key("["));
  EXPECT_EQ(keys.next_key(), dos::Key("A"));
}

TEST(TerminalKeys, EscapeAtEndOfInputIsTheEscapeKey) {
  Pipe input;
  input.send("\x1b");
  input.close_write();
  TerminalKeys keys(input.read_end());
  EXPECT_EQ(keys.next_key(), dos::Key("\x1b"));
  EXPECT_EQ(keys.next_key(), std::nullopt);
}

TEST(TerminalKeys, TerminalGoesRawAndIsRestored) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  tcgetattr(slave, &before);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    // The inner block ends the object's life before the modes are read again below.
    TerminalKeys keys(slave);
    EXPECT_TRUE(keys.is_terminal());
    termios raw{};
    tcgetattr(slave, &raw);
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    EXPECT_TRUE(raw.c_lflag & ISIG);  // Ctrl-C still interrupts
    EXPECT_FALSE(raw.c_iflag & ICRNL);
    // Keys arrive one by one, without a line end, and CR stays CR.
    ASSERT_EQ(::write(master, "x\r", 2), 2);
    EXPECT_EQ(keys.next_key(), dos::Key("x"));
    EXPECT_EQ(keys.next_key(), dos::Key("\r"));
  }
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace platform
