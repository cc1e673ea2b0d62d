// The pieces a printer file is written in: whole pieces of 1 MiB in memory that starts on a
// page, the first one ending on a page boundary of the file, and no byte lost or reordered when
// a write is stopped halfway.
#include "platform/piece_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string pattern(std::size_t size, std::size_t seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 251);
  return bytes;
}

TEST(PieceBuffer, WholePiecesOnPagesAndTheFirstEndsOnAPageOfTheFile) {
  struct Case {
    std::uint64_t offset;
    std::size_t first_piece;
  };
  for (const Case& c :
       {Case{0, PieceBuffer::kPieceSize}, Case{1000, PieceBuffer::kPieceSize - 1000},
        Case{4096 * 3, PieceBuffer::kPieceSize}, Case{4096 + 1, PieceBuffer::kPieceSize - 1}}) {
    SCOPED_TRACE(c.offset);
    PieceBuffer pieces;
    pieces.start_at(c.offset);
    std::vector<std::size_t> sent;
    std::string written;
    const auto send = [&] {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pieces.bytes().data()) % PieceBuffer::kPageSize,
                0u);
      sent.push_back(pieces.bytes().size());
      written += pieces.bytes();
      pieces.drop(pieces.bytes().size());
    };
    std::string expected;
    for (std::size_t i = 0; expected.size() < 3 * PieceBuffer::kPieceSize; ++i) {
      const std::string card = pattern(2000 + i % 1500, i);
      pieces.append(card, send);
      expected += card;
    }
    while (!pieces.empty()) send();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], c.first_piece);
    for (std::size_t i = 1; i + 1 < sent.size(); ++i) EXPECT_EQ(sent[i], PieceBuffer::kPieceSize);
    EXPECT_TRUE(written == expected);
  }
}

// A write stopped by a signal takes part of a piece, or none of it; the rest of that piece and
// the bytes of the append not yet in it follow in order.
TEST(PieceBuffer, AStoppedSendLosesNothing) {
  PieceBuffer pieces;
  std::string written;
  int calls = 0;
  const auto stopping_send = [&] {
    ++calls;
    written += pieces.bytes().substr(0, 100);
    pieces.drop(100);
    throw std::runtime_error("stopped");
  };
  const std::string big = pattern(PieceBuffer::kPieceSize + PieceBuffer::kPieceSize / 2, 1);
  EXPECT_THROW(pieces.append(big, stopping_send), std::runtime_error);
  EXPECT_EQ(calls, 1);
  pieces.append("after", stopping_send);  // waits behind the rest
  while (!pieces.empty()) {
    written += pieces.bytes();
    pieces.drop(pieces.bytes().size());
  }
  EXPECT_TRUE(written == big + "after");
}

}  // namespace
}  // namespace platform
