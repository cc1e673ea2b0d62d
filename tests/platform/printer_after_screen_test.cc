#include "platform/printer_after_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

// A device that notes, in order, the screen being shown and every call it gets; like a real
// device it sends by itself once it holds 64 KiB.
struct Events {
  std::vector<std::string> log;
};

class NotingDevice : public PrinterChannel {
 public:
  explicit NotingDevice(Events& events) : events_(events) {}
  void write(std::string_view bytes) override {
    held_ += bytes.size();
    events_.log.push_back("write " + std::to_string(bytes.size()));
    if (held_ >= 64 * 1024) send();
  }
  void flush() override { send(); }
  void close() override {
    send();
    events_.log.push_back("close");
  }

 private:
  void send() {
    if (held_ > 0) events_.log.push_back("send " + std::to_string(held_));
    held_ = 0;
  }
  Events& events_;
  std::size_t held_ = 0;
};

std::unique_ptr<PrinterAfterScreen> printer(Events& events) {
  return std::make_unique<PrinterAfterScreen>(std::make_unique<NotingDevice>(events),
                                              [&events] { events.log.push_back("show"); });
}

TEST(PrinterAfterScreen, TheScreenIsShownBeforeAnyByteIsSent) {
  Events events;
  auto channel = printer(events);
  channel->write("small card");
  EXPECT_TRUE(events.log.empty());  // gathered, nothing can block yet
  channel->flush();
  EXPECT_EQ(events.log, (std::vector<std::string>{"show", "write 10", "send 10"}));

  // A long range of cards with no wait between them: every piece goes out after a show.
  events.log.clear();
  const std::string card(3000, 'x');
  for (int i = 0; i < 40; ++i) channel->write(card);  // 120,000 bytes
  for (std::size_t i = 0; i < events.log.size(); ++i) {
    if (events.log[i].rfind("send", 0) == 0) {
      ASSERT_GE(i, 2u);
      EXPECT_EQ(events.log[i - 2], "show") << i;
    }
  }
  channel->close();
  EXPECT_EQ(events.log[events.log.size() - 4], "show");
  EXPECT_EQ(events.log.back(), "close");
}

TEST(PrinterAfterScreen, ADeviceDroppedWithoutCloseStillGetsTheBytes) {
  Events events;
  printer(events)->write("last card");
  EXPECT_EQ(events.log, (std::vector<std::string>{"write 9"}));
}

}  // namespace
}  // namespace platform
