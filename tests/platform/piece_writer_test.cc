// Pieces written on a thread of their own: every byte, in order, in pieces of 1 MiB; a failed
// write reaches the caller once and drops what follows; a stop signal ends a wait for a slow
// writer.
#include "platform/piece_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_stop.h"
#include "platform/interrupt.h"

namespace platform {
namespace {

std::string card(std::size_t i) {
  return std::string(1000 + i % 3000, static_cast<char>('A' + i % 26)) + "\r\n";
}

TEST(PieceWriter, EveryByteInOrderInLargePieces) {
  std::string written;
  std::vector<std::size_t> pieces;
  std::string expected;
  {
    PieceWriter writer([&](std::string_view piece) {
      pieces.push_back(piece.size());
      written += piece;
    });
    for (std::size_t i = 0; expected.size() < 5 * PieceBuffer::kPieceSize + 12345; ++i) {
      writer.write(card(i));
      expected += card(i);
    }
    writer.finish();
  }
  EXPECT_TRUE(written == expected);
  ASSERT_EQ(pieces.size(), 6u);
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i], PieceBuffer::kPieceSize);
}

TEST(PieceWriter, AFailedWriteIsReportedOnceAndWhatFollowsIsDropped) {
  int calls = 0;
  PieceWriter writer([&](std::string_view) {
    if (++calls == 2) throw ErrorStop("Cannot write to printer LPT1: No space left on device");
  });
  std::string message;
  try {
    for (std::size_t i = 0; i < 20000; ++i) writer.write(card(i));
    writer.finish();
  } catch (const ErrorStop& error) {
    message = error.what();
  }
  EXPECT_EQ(message, "Cannot write to printer LPT1: No space left on device");
  for (std::size_t i = 0; i < 5000; ++i) EXPECT_NO_THROW(writer.write(card(i)));
  EXPECT_NO_THROW(writer.finish());
  EXPECT_EQ(calls, 2);
}

TEST(PieceWriter, AStopSignalEndsTheWaitForASlowWriter) {
  InterruptHandlers handlers;
  std::promise<void> go_on;
  std::shared_future<void> may_go_on = go_on.get_future().share();
  std::atomic<std::size_t> written{0};
  PieceWriter writer([&](std::string_view piece) {
    may_go_on.wait();  // a disk that takes its time
    written += piece.size();
  });
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGTERM);
  });
  std::size_t offered = 0;
  EXPECT_THROW(
      {
        // The first piece is being written; the second fills, and the caller waits for the
        // first until the signal comes.
        for (std::size_t i = 0;; ++i) {
          offered += card(i).size();
          writer.write(card(i));
        }
      },
      Interrupted);
  signaller.join();
  clear_interrupt();
  EXPECT_GT(offered, PieceBuffer::kPieceSize);
  go_on.set_value();
  writer.finish();  // every byte offered is still written, the stopped write's too
  EXPECT_EQ(written.load(), offered);
}

}  // namespace
}  // namespace platform
