/*
 * Feeds terminal input to the key decoder and compares the keys that come out. Each table case
 * runs twice, once through decode_keys on the whole input and once byte by byte through a
 * KeyDecoder, so a result can't depend on how reads split the bytes. A decoder holds an unfinished
 * sequence between feed calls until more bytes complete it or flush ends it. The later tests look
 * at that held state directly, and the last one runs a long pseudo-random input.
 */
#include "dos/key_decoder.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

const dos::Key kEnter = "\r";
const dos::Key kEscape = "\x1b";
// Extended keys are two bytes, a NUL and then the code, as the last test checks; plain keys are
// one byte.
dos::Key ext(char code) { return dos::extended_key(code); }

// The input is a std::string rather than a char pointer so that it can hold a NUL byte, as
// NulIsCtrlAt does.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<dos::Key> keys;
};

class KeyDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, DecodesWholeInput) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(dos::decode_keys(c.bytes), c.keys);
}

// Whole sequences must also decode when they arrive one byte at a time.
TEST_P(KeyDecoding, DecodesByteByByte) {
  const DecodeCase& c = GetParam();
  dos::KeyDecoder decoder;
  std::vector<dos::Key> keys;
  // The cast keeps bytes from 0x80 up positive where char is signed.
  for (char b : c.bytes) decoder.feed(static_cast<unsigned char>(b), keys);
  // Gives out what is still held: without it LoneEscapeAtEnd would yield no key and
  // CutOffUtf8AtEnd would lose its bytes.
  decoder.flush(keys);
  EXPECT_EQ(keys, c.keys);
}

// Some rows differ only in what ends a sequence. CR LF is one Enter but LF CR is two. An unknown
// sequence is swallowed up to its final byte and gives one ignored key, so "\x1b[99~x" still
// yields "x", while a control byte cuts the sequence short and counts as a key itself. Valid UTF-8
// without a CP437 byte gives no key, but invalid UTF-8 passes through as raw bytes. Literals are
// split, as in "\x1b" "1", because a hex escape would otherwise take in the digit after it.
const DecodeCase kCases[] = {
    {"Plain", "ab1", {"a", "b", "1"}},
    {"Backspaces", "\x08\x7f", {"\x08", "\x7f"}},
    {"Cr", "a\rb", {"a", kEnter, "b"}},
    {"Lf", "a\nb", {"a", kEnter, "b"}},
    {"CrLfOnce", "a\r\nb", {"a", kEnter, "b"}},
    {"CrCr", "\r\r", {kEnter, kEnter}},
    {"LfLf", "\n\n", {kEnter, kEnter}},
    {"LfCr", "\n\r", {kEnter, kEnter}},
    {"CrLfCrLf", "\r\n\r\n", {kEnter, kEnter}},
    {"NulIsCtrlAt", std::string("\0", 1), {ext(dos::scan::kCtrlAt)}},
    {"Arrows",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {ext(dos::scan::kUp), ext(dos::scan::kDown), ext(dos::scan::kRight), ext(dos::scan::kLeft)}},
    {"ApplicationArrows", "\x1bOA\x1bOD", {ext(dos::scan::kUp), ext(dos::scan::kLeft)}},
    {"HomeEndAllForms",
     "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH\x1bOF",
     {ext(dos::scan::kHome), ext(dos::scan::kEnd), ext(dos::scan::kHome), ext(dos::scan::kEnd),
      ext(dos::scan::kHome), ext(dos::scan::kEnd), ext(dos::scan::kHome), ext(dos::scan::kEnd)}},
    {"PagesInsDel",
     "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
     {ext(dos::scan::kPageUp), ext(dos::scan::kPageDown), ext(dos::scan::kInsert),
      ext(dos::scan::kDelete)}},
    {"F1ToF4Ss3",
     "\x1bOP\x1bOQ\x1bOR\x1bOS",
     {ext(dos::scan::kF1), ext(dos::scan::kF2), ext(dos::scan::kF3), ext(dos::scan::kF4)}},
    {"FunctionKeysTilde",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~"
     "\x1b[24~",
     {ext(dos::scan::kF1), ext(dos::scan::kF2), ext(dos::scan::kF3), ext(dos::scan::kF4),
      ext(dos::scan::kF5), ext(dos::scan::kF6), ext(dos::scan::kF7), ext(dos::scan::kF8),
      ext(dos::scan::kF9), ext(dos::scan::kF10), ext(dos::scan::kF11), ext(dos::scan::kF12)}},
    {"LinuxConsoleF1ToF5",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {ext(dos::scan::kF1), ext(dos::scan::kF2), ext(dos::scan::kF3), ext(dos::scan::kF4),
      ext(dos::scan::kF5)}},
    {"ModifiersDropped",
     "\x1b[15;2~\x1b[1;5A\x1b[1;2P\x1bO2Q",
     {ext(dos::scan::kF5), ext(dos::scan::kUp), ext(dos::scan::kF1), ext(dos::scan::kF2)}},
    {"ShiftTab", "\x1b[Z", {ext(dos::scan::kShiftTab)}},
    {"UnknownTildeIsOneIgnoredKey", "\x1b[99~x", {dos::ignored_key(), "x"}},
    {"UnknownFinalIsOneIgnoredKey", "\x1b[1;5Yx", {dos::ignored_key(), "x"}},
    {"PrivateSequenceIgnored", "\x1b[?1;2cx", {dos::ignored_key(), "x"}},
    {"IntermediateConsumed", "\x1b[1 qx", {dos::ignored_key(), "x"}},
    {"LongParametersConsumedWhole",
     "\x1b[" + std::string(100, '1') + ";2~z",
     {dos::ignored_key(), "z"}},
    {"UnknownSs3", "\x1bOzq", {dos::ignored_key(), "q"}},
    {"KeypadApplicationMode", "\x1bOp\x1bOy\x1bOM\x1bOk", {"0", "9", kEnter, "+"}},
    {"LoneEscapeAtEnd", "\x1b", {kEscape}},
    {"EscapeEscape", "\x1b\x1b", {kEscape, kEscape}},
    {"AltLetterIsOneIgnoredKey", "\x1bxy", {dos::ignored_key(), "y"}},
    {"AltDigitIsOneIgnoredKey",
     "\x1b"
     "1",
     {dos::ignored_key()}},
    {"AltEnterIsOneIgnoredKey", "\x1b\r1", {dos::ignored_key(), "1"}},
    {"AltWithUtf8CharacterIsOneIgnoredKey", "\x1b\xc3\xa9z", {dos::ignored_key(), "z"}},
    {"AltWithBrokenUtf8IsOneIgnoredKey", "\x1b\xc3z", {dos::ignored_key(), "z"}},
    {"EscapeThenArrow", "\x1b\x1b[A", {kEscape, ext(dos::scan::kUp)}},
    {"CutOffSequenceAtEndIsIgnored", "\x1b[1;", {dos::ignored_key()}},
    {"ControlByteCutsSequence", "\x1b[1\r", {dos::ignored_key(), kEnter}},
    {"Utf8Latin", "\xc3\xa9\xc3\x87", {"\x82", "\x80"}},
    {"Utf8BoxDrawing", "\xe2\x94\x80\xe2\x95\x94", {"\xc4", "\xc9"}},
    {"Utf8WithoutCp437Dropped",
     "a\xe2\x82\xac"
     "b",
     {"a", "b"}},
    {"Utf8FourBytesDropped", "\xf0\x9f\x98\x80z", {"z"}},
    {"InvalidBytesAreCp437", "\xb3\xff", {"\xb3", "\xff"}},
    {"LeadWithoutContinuation", "\xc4z", {"\xc4", "z"}},
    {"OverlongIsRaw", "\xc0\xaf", {"\xc0", "\xaf"}},
    {"CutOffUtf8AtEnd", "\xe2\x94", {"\xe2", "\x94"}},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoding, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                           // The case name becomes part of the test name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST(KeyDecoder, LoneEscapeWaitsForThePause) {
  dos::KeyDecoder decoder;
  std::vector<dos::Key> keys;
  decoder.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  // An escape may be the start of a sequence, so it is held and pending() tells the caller that a
  // flush is due after a pause.
  EXPECT_TRUE(decoder.pending());
  decoder.flush(keys);
  EXPECT_EQ(keys, std::vector<dos::Key>{kEscape});
  EXPECT_FALSE(decoder.pending());
  // After the pause, "[A" is typed text, not an arrow.
  decoder.feed("[A", keys);
  EXPECT_EQ(keys, (std::vector<dos::Key>{kEscape, "[", "A"}));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  dos::KeyDecoder decoder;
  std::vector<dos::Key> keys;
  decoder.feed("\x1b[1", keys);
  decoder.feed("5;2", keys);
  EXPECT_TRUE(keys.empty());
  decoder.feed("~", keys);
  // The three pieces make "\x1b[15;2~": 15 selects F5 and the modifier 2 is dropped.
  EXPECT_EQ(keys, std::vector<dos::Key>{ext(dos::scan::kF5)});
}

TEST(KeyDecoder, CrLfSplitAcrossReadsIsOneEnter) {
  dos::KeyDecoder decoder;
  std::vector<dos::Key> keys;
  decoder.feed("\r", keys);
  decoder.feed("\n", keys);
  // The decoder has to remember the CR across calls to drop the LF. Enter is there without a
  // flush, so a CR isn't left waiting.
  EXPECT_EQ(keys, std::vector<dos::Key>{kEnter});
}

// No input, however malformed, yields an empty key or a lone NUL character.
TEST(KeyDecoder, EveryByteSequenceGivesWellFormedKeys) {
  std::string bytes;
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  unsigned seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned arithmetic wraps on overflow, which is defined and intended here.
    seed = seed * 1103515245 + 12345;
    unsigned r = (seed >> 16) & 0xFF;
    // Lean towards bytes that start and continue sequences.
    const char interesting[] = "\x1b[O;0123~A\xc3\xe2\x80\r\n";
    // Odd r picks from the list and even r goes in as it is. The list has 15 bytes once its
    // closing NUL is taken off: r = 17 gives 17 % 15 = 2, the 'O'.
    bytes += (r & 1) ? interesting[r % (sizeof interesting - 1)] : static_cast<char>(r);
  }
  for (const dos::Key& key : dos::decode_keys(bytes)) {
    ASSERT_FALSE(key.empty());
    if (key[0] == '\0') {
      ASSERT_EQ(key.size(), 2u);
    } else {
      ASSERT_EQ(key.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace platform
