// The keyboard decoder on arbitrary bytes, cut into arbitrary reads with pauses between some
// of them. Every key is one character or an extended key (NUL and a scan code); after a pause
// nothing is held; and the keys do not depend on how the bytes between two pauses were cut
// into reads.
//
// Input layout: pairs of a length byte and that many bytes; a length byte with its high bit
// set is followed by a pause (flush) after its bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "dos/key_decoder.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  dos::KeyDecoder by_reads;
  dos::KeyDecoder by_bytes;
  std::vector<dos::Key> keys_by_reads;
  std::vector<dos::Key> keys_by_bytes;
  while (!input.empty()) {
    const std::uint8_t length = input.byte();
    const std::string read = input.text(length & 0x7f);
    by_reads.feed(read, keys_by_reads);
    for (unsigned char c : read) by_bytes.feed(c, keys_by_bytes);
    if (length & 0x80) {
      by_reads.flush(keys_by_reads);
      by_bytes.flush(keys_by_bytes);
      fuzz::check(!by_reads.pending(), "bytes held after a pause");
    }
  }
  by_reads.flush(keys_by_reads);
  by_bytes.flush(keys_by_bytes);
  fuzz::check(keys_by_reads == keys_by_bytes, "the keys depend on how the bytes were read");
  for (const dos::Key& key : keys_by_reads) {
    fuzz::check(key.size() == 1 || (key.size() == 2 && key[0] == '\0'),
                "a key is neither a character nor an extended key");
  }
  return 0;
}
