// zeb's printer on the terminal, as zeb/main.cc wires it, printing to a printer file: a long run
// of cards with many waits for a key between them (every overflow prompt) goes to the file in
// writes of at least 256 KiB, only the last one shorter, and the file holds exactly the bytes
// the cards are made of.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/write_recording.h"
#include "tests/zeb/zeb_test_rig.h"
#include "tools/varied_database.h"
#include "zeb/terminal_printer.h"

namespace {

using test_support::WriteRecording;

TEST(ZebPrinterFile, IsWrittenInLargePiecesWhateverTheWaits) {
  paf::DatabaseBuilder builder;
  varied::build_varied_database(builder, {4000, 3});
  const std::string keys = "31\r4000\r" + std::string(2000, 'C') + "0";
  const std::string command_line = "<data> WN FN P1 L32 AN O 0";

  // The bytes of the cards, from a printer that keeps them.
  zeb_test::ZebRig reference;
  builder.write(reference.dir.path() / "data");
  reference.keys.type(keys);
  ASSERT_EQ(reference.run(command_line), 0);

  zeb_test::ZebRig rig;
  builder.write(rig.dir.path() / "data");
  rig.keys.type(keys);
  const std::filesystem::path file = rig.dir.path() / "LPT1.PRN";
  setenv("ZEB_LPT1", file.c_str(), 1);
  zeb::TerminalPrinter printer;
  printer.attach(rig.console);
  int waits = 0;
  rig.console.add_before_wait([&waits] { ++waits; });
  rig.env.open_printer = [&](const platform::PrinterDevice& device) -> platform::PrinterChannel& {
    return printer.open(device);
  };
  WriteRecording writes;
  EXPECT_EQ(rig.run(command_line), 0);
  printer.close();
  unsetenv("ZEB_LPT1");

  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_GT(waits, 100);  // the overflow prompts
  const std::string printed = rig.file("LPT1.PRN");
  EXPECT_GT(printed.size(), 3u * 1024 * 1024);
  EXPECT_TRUE(printed == reference.printer.bytes());
  const std::vector<std::size_t> sizes = writes.sizes_to(file);
  ASSERT_GE(sizes.size(), 3u);
  EXPECT_TRUE(test_support::large_but_the_last(sizes, 256 * 1024)) << testing::PrintToString(sizes);
}

}  // namespace
