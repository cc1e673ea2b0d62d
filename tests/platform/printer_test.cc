#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/error_stop.h"
#include "tests/support/private_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_recording.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using test_support::WriteRecording;

// A program reading a FIFO (someone watching the paper): everything it receives, as it comes.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Read and write, so that opening it waits for nobody and the printer finds a reader.
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    thread_ = std::thread([this] { read_until_stopped(); });
  }
  ~FifoReader() { stop(); }
  // Everything received once the writer has finished.
  std::string all() {
    stop();
    return received();
  }
  std::string received() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  // Waits up to two seconds for `expected` to have arrived.
  bool received_soon(const std::string& expected) {
    for (int i = 0; i < 200; ++i) {
      if (received() == expected) return true;
      std::this_thread::sleep_for(milliseconds(10));
    }
    return false;
  }

 private:
  void stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
    ::close(fd_);
  }
  void read_until_stopped() {
    char buffer[65536];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, 20);
      const ssize_t n = ready > 0 ? ::read(fd_, buffer, sizeof buffer) : 0;
      if (n > 0) {
        std::lock_guard lock(mutex_);
        bytes_.append(buffer, static_cast<std::size_t>(n));
      } else if (stopping_) {
        return;
      }
    }
  }
  int fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::string bytes_;
  std::thread thread_;
};

// Card-sized pieces of distinct bytes, as many as make `total` bytes.
std::vector<std::string> card_pieces(std::size_t total) {
  std::vector<std::string> pieces;
  for (std::size_t made = 0, i = 0; made < total; ++i) {
    pieces.push_back(std::string(2862, static_cast<char>('a' + i % 26)) + "\r\n");
    made += pieces.back().size();
  }
  return pieces;
}

std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const ErrorStop& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(PrinterDevice, PortsOneToNineNameDevices) {
  unsetenv("ZEB_LPT3");
  for (char port = '1'; port <= '9'; ++port) {
    PrinterDevice device = printer_device_for_port(std::string(1, port));
    EXPECT_EQ(device.name, std::string("LPT") + port);
  }
  EXPECT_EQ(printer_device_for_port("3").target, "LPT3.PRN");
  setenv("ZEB_LPT3", "/dev/usb/lp0", 1);
  EXPECT_EQ(printer_device_for_port("3").target, "/dev/usb/lp0");
  setenv("ZEB_LPT3", "|lp -d cards -o raw", 1);
  EXPECT_EQ(printer_device_for_port("3").target, "|lp -d cards -o raw");
  setenv("ZEB_LPT3", "", 1);
  EXPECT_EQ(printer_device_for_port("3").target, "LPT3.PRN");
  unsetenv("ZEB_LPT3");
}

TEST(PrinterDevice, OtherPortsAreAnErrorNamingThePort) {
  EXPECT_EQ(error_of([] { printer_device_for_port("X"); }),
            "Printer port X has no device (use 1 to 9)");
  for (const char* port : {"0", "", "12", ":", " "}) {
    EXPECT_NE(error_of([&] { printer_device_for_port(port); }).find("has no device"),
              std::string::npos)
        << "port '" << port << "'";
  }
}

TEST(Printer, AppendsBytesUnchangedAndBuffers) {
  test_support::TempDir dir;
  dir.write("LPT1.PRN", "old\n");
  const std::string bytes("\x1b\x0f\0line\r\n\x0c\xff", 11);
  {
    auto printer = open_printer({"LPT1", (dir.path() / "LPT1.PRN").string()});
    printer->write(bytes);
    EXPECT_EQ(dir.read("LPT1.PRN"), "old\n");  // still buffered
    printer->flush();
    EXPECT_EQ(dir.read("LPT1.PRN"), "old\n" + bytes);
    printer->write("tail");
  }  // the destructor flushes
  EXPECT_EQ(dir.read("LPT1.PRN"), "old\n" + bytes + "tail");
}

TEST(Printer, LargeOutputGoesOutWithoutAFlush) {
  test_support::TempDir dir;
  auto printer = open_printer({"LPT2", (dir.path() / "out").string()});
  std::string line(100, 'x');
  // The buffer holds 1 MiB: a range of cards larger than that goes out as it is printed (on
  // the printer file's own thread, a moment later).
  for (int i = 0; i < 20000; ++i) printer->write(line);
  for (int i = 0; i < 200 && dir.read("out").size() < 1024u * 1024; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_GE(dir.read("out").size(), 1024u * 1024);
  printer->close();
  EXPECT_EQ(dir.read("out").size(), 2000000u);
}

// A printer file: nobody sees its bytes come out, so they go in writes of 1 MiB whatever waits
// come between (the prompts of zeb), the first one ending on a page boundary of the file it is
// appended to, and only the last one shorter.
TEST(Printer, APrinterFileIsWrittenInLargePiecesWhateverTheWaits) {
  test_support::TempDir dir;
  const std::filesystem::path path = dir.path() / "LPT1.PRN";
  const std::string earlier(1000, 'e');
  dir.write("LPT1.PRN", earlier);
  std::string expected = earlier;
  WriteRecording writes;
  {
    auto printer = open_printer({"LPT1", path.string()});
    int n = 0;
    for (const std::string& card : card_pieces(3500 * 1024)) {
      printer->write(card);
      expected += card;
      if (++n % 10 == 0) printer->flush_before_wait();
    }
    EXPECT_EQ(dir.read("LPT1.PRN").substr(0, 1000), earlier);
    printer->close();
  }
  EXPECT_TRUE(dir.read("LPT1.PRN") == expected);
  const std::vector<std::size_t> sizes = writes.sizes_to(path);
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_EQ((earlier.size() + sizes[0]) % 4096, 0u);
  EXPECT_GE(sizes[0], 1024u * 1024 - 4096);
  EXPECT_EQ(sizes[1], 1024u * 1024);
  EXPECT_EQ(sizes[2], 1024u * 1024);
  EXPECT_EQ(earlier.size() + sizes[0] + sizes[1] + sizes[2] + sizes[3], expected.size());
}

// A FIFO or a device: someone may watch the paper come out, so what is buffered goes out before
// every wait; a printer file keeps it.
TEST(Printer, WhereSomeoneSeesThePaperTheBytesGoOutBeforeAWait) {
  test_support::TempDir dir;
  FifoReader reader(dir.path() / "fifo");
  auto watched = open_printer({"LPT1", (dir.path() / "fifo").string()});
  auto file = open_printer({"LPT2", (dir.path() / "LPT2.PRN").string()});
  for (PrinterChannel* printer : {watched.get(), file.get()}) {
    printer->write("first card\r\n");
    printer->flush_before_wait();
  }
  EXPECT_TRUE(reader.received_soon("first card\r\n")) << reader.received();
  EXPECT_EQ(dir.read("LPT2.PRN"), "");
  watched->write("second card\r\n");
  watched->flush_before_wait();
  EXPECT_TRUE(reader.received_soon("first card\r\nsecond card\r\n")) << reader.received();
  file->close();
  EXPECT_EQ(dir.read("LPT2.PRN"), "first card\r\n");
}

// The hook given at the opening (zeb shows its screen there) runs before every write to a
// printer that may make the write wait, so the screen is up to date while a slow printer takes
// the bytes.
TEST(Printer, TheHookRunsBeforeEveryWriteThatMayWaitForThePrinter) {
  test_support::TempDir dir;
  const std::filesystem::path fifo = dir.path() / "fifo";
  FifoReader reader(fifo);
  WriteRecording writes;
  auto printer = open_printer({"LPT1", fifo.string()}, [] { WriteRecording::note("show"); });
  printer->write("small card");
  EXPECT_EQ(writes.story_of(fifo), std::vector<std::string>{});  // gathered, nothing can wait
  printer->flush();
  EXPECT_EQ(writes.story_of(fifo), (std::vector<std::string>{"show", "write 10"}));

  // A long range of cards with no wait between them: every piece goes out after a show.
  std::string expected = "small card";
  for (const std::string& card : card_pieces(3 * 1024 * 1024)) {
    printer->write(card);
    expected += card;
  }
  printer->close();
  const std::vector<std::string> story = writes.story_of(fifo);
  ASSERT_GE(story.size(), 8u);
  for (std::size_t i = 0; i < story.size(); ++i) {
    if (story[i].rfind("write", 0) == 0) {
      ASSERT_GE(i, 1u);
      EXPECT_TRUE(story[i - 1] == "show" || story[i - 1].rfind("write", 0) == 0) << i;
    }
  }
  EXPECT_EQ(story[2], "show");
  EXPECT_EQ(story[3], "write 1048576");
  EXPECT_TRUE(reader.all() == expected);
}

TEST(Printer, APrinterDroppedWithoutCloseStillGetsTheBytes) {
  test_support::TempDir dir;
  FifoReader reader(dir.path() / "fifo");
  open_printer({"LPT1", (dir.path() / "fifo").string()})->write("last card");
  open_printer({"LPT2", (dir.path() / "LPT2.PRN").string()})->write("last card");
  EXPECT_EQ(reader.all(), "last card");
  EXPECT_EQ(dir.read("LPT2.PRN"), "last card");
}

TEST(Printer, CannotOpenNamesTheDevice) {
  std::string message = error_of([] {
    open_printer({"LPT1", "/nonexistent_dir_for_test/LPT1.PRN"});
  });
  EXPECT_NE(message.find("LPT1"), std::string::npos) << message;
  EXPECT_NE(message.find("/nonexistent_dir_for_test/LPT1.PRN"), std::string::npos) << message;
}

TEST(Printer, WriteErrorNamesTheDeviceAndReasonOnce) {
  test_support::TempDir dir;
  const std::filesystem::path full = test_support::private_full_device(dir.path());
  auto printer = open_printer({"LPT1", full.string()});
  printer->write("card");
  std::string message = error_of([&] { printer->flush(); });
  EXPECT_NE(message.find("LPT1"), std::string::npos) << message;
  EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
  // The device is gone: later output is dropped, not reported again and again.
  printer->write("more");
  EXPECT_NO_THROW(printer->flush());
  EXPECT_NO_THROW(printer->close());
  EXPECT_TRUE(std::filesystem::is_character_file(full));
}

TEST(Printer, CommandReceivesTheBytes) {
  test_support::TempDir dir;
  std::string command = "|cat > '" + (dir.path() / "piped").string() + "'";
  auto printer = open_printer({"LPT1", command});
  printer->write(std::string("a\0b\r\n", 5));
  printer->close();
  EXPECT_EQ(dir.read("piped"), std::string("a\0b\r\n", 5));
}

TEST(Printer, FailingCommandIsReportedAtClose) {
  auto printer = open_printer({"LPT1", "|cat > /dev/null; exit 3"});
  printer->write("x");
  std::string message = error_of([&] { printer->close(); });
  EXPECT_NE(message.find("cat > /dev/null; exit 3"), std::string::npos) << message;
  EXPECT_NE(message.find("exit status 3"), std::string::npos) << message;
}

TEST(Printer, CommandThatStopsReadingIsAWriteError) {
  auto printer = open_printer({"LPT1", "|exit 0"});
  std::string block(256 * 1024, 'x');
  std::string message = error_of([&] {
    printer->write(block);
    printer->flush();
  });
  EXPECT_NE(message.find("Broken pipe"), std::string::npos) << message;
}

// A command that fails part way stops reading: the write that follows meets a broken pipe,
// and what is reported is the command's failure, every time, also when the command takes a
// moment to end after it closed its input (it is waited for, not looked at once).
TEST(Printer, ACommandThatFailsPartWayIsReportedByItsStatus) {
  const std::string block(1024 * 1024, 'x');
  const std::string command = "head -c 1000 > /dev/null; exec 0<&-; sleep 0.1; exit 3";
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    auto printer = open_printer({"LPT1", "|" + command});
    std::string message = error_of([&] {
      for (int i = 0; i < 8; ++i) printer->write(block);
      printer->close();
    });
    EXPECT_NE(message.find("Printer LPT1 (|" + command + ") failed: exit status 3"),
              std::string::npos)
        << message;
  }
}

TEST(Printer, EmptyCommandIsAnError) {
  EXPECT_NE(error_of([] { open_printer({"LPT1", "|  "}); }).find("LPT1"), std::string::npos);
}

}  // namespace
}  // namespace platform
