#include "platform/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/error_stop.h"
#include "tests/support/private_device.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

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
  // The buffer holds 1 MiB: a range of cards larger than that goes out as it is printed.
  for (int i = 0; i < 20000; ++i) printer->write(line);
  EXPECT_GE(dir.read("out").size(), 1024u * 1024);
  printer->close();
  EXPECT_EQ(dir.read("out").size(), 2000000u);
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
