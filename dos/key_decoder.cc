/*
 * Turns a terminal's byte stream into DOS keys with a state machine that takes one byte at a time,
 * so a sequence may be split between calls at any point. Bytes gather in parameters_ or utf8_
 * until a final byte or the full length calls the matching finish function, which goes back to the
 * ground state. A byte that cannot continue a sequence ends it and is fed again from the ground
 * state. Callers run flush when no more bytes are due, since a lone ESC is ambiguous until then.
 */
#include "dos/key_decoder.h"

#include <utility>

#include "dos/cp437.h"

namespace dos {
namespace {

constexpr std::size_t kMaxParameterBytes = 32;

Key escape_key() { return Key(1, kEscapeByte); }
Key byte_key(unsigned char b) { return Key(1, static_cast<char>(b)); }

bool is_parameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool is_final(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// The first numeric parameter of a sequence: -1 when absent, -2 when not a plain number.
int first_parameter(std::string_view parameters) {
  // Only the part before the first separator counts: "15;2" gives 15, and ";5" gives -1.
  std::size_t end = parameters.find_first_of(";:");
  std::string_view first = parameters.substr(0, end);
  if (first.empty()) return -1;
  int value = 0;
  for (char c : first) {
    // Testing value before the multiplication keeps the result at 9999 or less, so a long run of
    // digits cannot overflow.
    if (c < '0' || c > '9' || value > 999) return -2;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Keys of the "ESC [ n ~" family (also rxvt's "$", "^" and "@" finals for modified keys).
Key tilde_key(int number) {
  // The numbering has gaps: 16 and 22, for example, fall to the default.
  switch (number) {
    case 1:
    case 7:
      return extended_key(scan::kHome);
    case 2:
      return extended_key(scan::kInsert);
    case 3:
      return extended_key(scan::kDelete);
    case 4:
    case 8:
      return extended_key(scan::kEnd);
    case 5:
      return extended_key(scan::kPageUp);
    case 6:
      return extended_key(scan::kPageDown);
    case 11:
      return extended_key(scan::kF1);
    case 12:
      return extended_key(scan::kF2);
    case 13:
      return extended_key(scan::kF3);
    case 14:
      return extended_key(scan::kF4);
    case 15:
      return extended_key(scan::kF5);
    case 17:
      return extended_key(scan::kF6);
    case 18:
      return extended_key(scan::kF7);
    case 19:
      return extended_key(scan::kF8);
    case 20:
      return extended_key(scan::kF9);
    case 21:
      return extended_key(scan::kF10);
    case 23:
      return extended_key(scan::kF11);
    case 24:
      return extended_key(scan::kF12);
    default:
      return ignored_key();
  }
}

// Keys named by a final letter alone: ESC [ A, ESC O A, ESC [ 1 ; 5 A.
Key letter_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return extended_key(scan::kUp);
    case 'B':
      return extended_key(scan::kDown);
    case 'C':
      return extended_key(scan::kRight);
    case 'D':
      return extended_key(scan::kLeft);
    case 'H':
      return extended_key(scan::kHome);
    case 'F':
      return extended_key(scan::kEnd);
    case 'P':
      return extended_key(scan::kF1);
    case 'Q':
      return extended_key(scan::kF2);
    case 'R':
      return extended_key(scan::kF3);
    case 'S':
      return extended_key(scan::kF4);
    default:
      return ignored_key();
  }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<Key>& out) {
  for (char c : bytes) feed(static_cast<unsigned char>(c), out);
}

void KeyDecoder::feed(unsigned char b, std::vector<Key>& out) {
  switch (state_) {
    case State::kGround:
      // after_cr_ outlives the call, so a CR and an LF arriving in separate reads still make one
      // Enter. A lone LF counts as Enter too.
      if (b == '\n' && after_cr_) {
        after_cr_ = false;  // the LF of a CR LF pair
        return;
      }
      after_cr_ = b == '\r';
      if (b == kEscapeByte) {
        state_ = State::kEscape;
      } else if (b == '\r' || b == '\n') {
        out.push_back("\r");
      } else if (b == 0) {
        out.push_back(extended_key(scan::kCtrlAt));
      } else if (b < 0x80) {
        out.push_back(byte_key(b));
      } else if (b >= 0xC2 && b <= 0xF4) {
        utf8_.assign(1, static_cast<char>(b));
        // The lead byte fixes the length: 0xC3 announces 2 bytes, 0xE2 3 and 0xF0 4.
        utf8_length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        state_ = State::kUtf8;
      } else {
        out.push_back(byte_key(b));  // not UTF-8: a code page 437 byte
      }
      return;

    case State::kEscape:
      if (b == '[') {
        state_ = State::kCsi;
        parameters_.clear();
        intermediate_ = false;
      } else if (b == 'O') {
        state_ = State::kSs3;
        parameters_.clear();
        intermediate_ = false;
      } else if (b == kEscapeByte) {
        // The state stays kEscape because the second ESC may open a sequence: ESC ESC [ A gives
        // Escape, then Up.
        out.push_back(escape_key());  // ESC ESC: the first is the Escape key
      } else if (b >= 0xC2 && b <= 0xF4) {
        // Alt with a character beyond ASCII: the whole character belongs to the key.
        utf8_.assign(1, static_cast<char>(b));
        utf8_length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        alt_ = true;
        state_ = State::kUtf8;
      } else {
        // What Alt and a key send: one key that nothing of the PC knows.
        out.push_back(ignored_key());
        state_ = State::kGround;
      }
      return;

    case State::kCsi:
      // Must come before the is_final test, since "[" is itself in the final range. The Linux
      // console sends ESC [ [ A for F1.
      if (b == '[' && parameters_.empty() && !intermediate_) {
        state_ = State::kCsiLinux;
      } else if (is_parameter(b) && !intermediate_) {
        // Bytes past the limit are dropped but still consumed, so an overlong sequence does not
        // spill into the input as typed characters.
        if (parameters_.size() < kMaxParameterBytes) parameters_ += static_cast<char>(b);
      } else if (b == '$') {
        // "$" is in the intermediate range, so it has to be tested before is_intermediate.
        finish_csi(b, out);  // rxvt ends shifted keys with "$"
      } else if (is_intermediate(b)) {
        intermediate_ = true;
      } else if (is_final(b)) {
        finish_csi(b, out);
      } else {
        // A byte that cannot be part of a sequence cuts it off; the byte itself counts.
        out.push_back(ignored_key());
        state_ = State::kGround;
        // The state is already ground here, so the nested call cannot recurse further; an ESC that
        // cuts a sequence off starts the next one.
        feed(b, out);
      }
      return;

    case State::kCsiLinux:
      state_ = State::kGround;
      if (b >= 'A' && b <= 'E') {
        // The scan codes of F1 to F5 are consecutive: "C" gives 59 + 2 = 61, F3.
        out.push_back(extended_key(static_cast<char>(scan::kF1 + (b - 'A'))));
      } else if (is_final(b)) {
        out.push_back(ignored_key());
      } else {
        out.push_back(ignored_key());
        feed(b, out);
      }
      return;

    case State::kSs3:
      if (is_parameter(b)) {
        if (parameters_.size() < kMaxParameterBytes) parameters_ += static_cast<char>(b);
      } else if (is_final(b)) {
        finish_ss3(b, out);
      } else {
        out.push_back(ignored_key());
        state_ = State::kGround;
        feed(b, out);
      }
      return;

    case State::kUtf8:
      if (b >= 0x80 && b <= 0xBF) {
        utf8_ += static_cast<char>(b);
        if (utf8_.size() == utf8_length_) finish_utf8(out);
      } else {
        // This also resets the state, so the byte fed next is read afresh and may itself begin a
        // new character.
        emit_raw_utf8(out);
        feed(b, out);
      }
      return;
  }
}

void KeyDecoder::finish_csi(unsigned char final_byte, std::vector<Key>& out) {
  state_ = State::kGround;
  // Parameters that open with "<", "=", ">" or "?" mark a private sequence, such as a terminal's
  // reply, not a key.
  bool private_marker = !parameters_.empty() && parameters_[0] >= '<' && parameters_[0] <= '?';
  if (intermediate_ || private_marker) {
    out.push_back(ignored_key());
    return;
  }
  int number = first_parameter(parameters_);
  switch (final_byte) {
    case '~':
    case '$':
    case '^':
    case '@':
      // A modifier after the number is ignored: ESC [ 15 ; 2 ~ gives plain F5. An absent or
      // malformed number names no key.
      out.push_back(number >= 0 ? tilde_key(number) : ignored_key());
      return;
    case 'Z':
      // Absent (-1), 0 and 1 are accepted; -2 needs its own test because it is also below 1.
      out.push_back(number <= 1 && number != -2 ? extended_key(scan::kShiftTab) : ignored_key());
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt shifted arrows
      out.push_back(parameters_.empty() ? letter_key(final_byte - 'a' + 'A') : ignored_key());
      return;
    default:
      // ESC [ 1 ; 5 A gives plain Up, while ESC [ 5 A is ignored.
      out.push_back(number <= 1 && number != -2 ? letter_key(final_byte) : ignored_key());
      return;
  }
}

void KeyDecoder::finish_ss3(unsigned char final_byte, std::vector<Key>& out) {
  // The gathered parameters are not consulted, so ESC O 5 P gives F1 just as ESC O P does.
  state_ = State::kGround;
  // The numeric keypad in application mode.
  static constexpr std::string_view kKeypad = "*+,-./0123456789";  // ESC O j .. ESC O y
  if (final_byte >= 'j' && final_byte <= 'y') {
    // The string follows the order of the final letters: "p" is 6 past "j" and gives "0".
    out.push_back(byte_key(kKeypad[final_byte - 'j']));
  } else if (final_byte == 'M') {
    out.push_back("\r");
  } else if (final_byte == 'X') {
    out.push_back("=");
  } else if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt control arrows
    out.push_back(letter_key(final_byte - 'a' + 'A'));
  } else {
    out.push_back(letter_key(final_byte));
  }
}

void KeyDecoder::finish_utf8(std::vector<Key>& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8_.data());
  char32_t c = 0;
  if (utf8_length_ == 2) {
    c = bytes[0] & 0x1F;
  } else if (utf8_length_ == 3) {
    c = bytes[0] & 0x0F;
  } else {
    c = bytes[0] & 0x07;
  }
  // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
  for (std::size_t i = 1; i < utf8_length_; ++i) c = (c << 6) | (bytes[i] & 0x3F);
  // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = c >= kSmallest[utf8_length_] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  if (!valid) {
    emit_raw_utf8(out);
    return;
  }
  state_ = State::kGround;
  utf8_.clear();
  // Reading and clearing alt_ in one step keeps it from swallowing the next character.
  if (std::exchange(alt_, false)) {
    out.push_back(ignored_key());
  } else if (auto b = unicode_to_cp437(c)) {
    // A valid character that code page 437 lacks adds no key.
    out.push_back(byte_key(*b));
  }
}

void KeyDecoder::emit_raw_utf8(std::vector<Key>& out) {
  if (std::exchange(alt_, false)) {
    out.push_back(ignored_key());  // Alt and a broken character: still one key
  } else {
    // The bytes gathered so far are taken as code page 437 characters, one key each.
    for (char c : utf8_) out.push_back(Key(1, c));
  }
  utf8_.clear();
  state_ = State::kGround;
}

void KeyDecoder::flush(std::vector<Key>& out) {
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
      // With nothing following, the pending ESC was the Escape key itself.
      out.push_back(escape_key());
      break;
    case State::kCsi:
    case State::kCsiLinux:
    case State::kSs3:
      out.push_back(ignored_key());
      break;
    case State::kUtf8:
      emit_raw_utf8(out);
      break;
  }
  state_ = State::kGround;
}

std::vector<Key> decode_keys(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed(bytes, keys);
  // Without this, a text ending in ESC or inside a sequence would lose its last key.
  decoder.flush(keys);
  return keys;
}

}  // namespace dos
