#pragma once
// Turns the bytes a terminal sends into keys as DOS delivers them: one character, or a NUL
// and the PC scan code for the extended keys. It is a pure state machine: bytes go in, keys
// come out, and the caller says when input has paused (flush), which is what tells a lone
// Escape key from the start of an escape sequence.
//
// - ESC [ ... and ESC O ... sequences (xterm, the linux console, tmux, rxvt) are consumed
//   whole, modifier parameters included (ESC [ 1 5 ; 2 ~ is F5; modifiers are dropped). A
//   sequence the decoder does not know gives one ignored_key(), never characters.
// - A lone ESC followed by a pause is the Escape key (byte 27). ESC followed at once by a
//   character that starts no sequence is what Alt and that key send: one ignored_key(), so
//   Alt+1 never counts as 1. ESC ESC is the Escape key, then the second ESC anew.
// - CR, LF and CR LF are each one Enter key ("\r").
// - A UTF-8 character becomes its code page 437 byte, and is dropped when there is none.
//   Bytes that are not valid UTF-8 are taken as code page 437 bytes themselves, so that a
//   pipe of raw PC bytes still works.
// - The NUL byte (Ctrl-@, Ctrl-Space) is the extended key NUL 3, as on the PC.

#include <string>
#include <string_view>
#include <vector>

#include "dos/console.h"

namespace dos {

inline constexpr char kEscapeByte = 27;

class KeyDecoder {
 public:
  // Decodes one byte; complete keys are appended to `out`.
  void feed(unsigned char byte, std::vector<Key>& out);
  void feed(std::string_view bytes, std::vector<Key>& out);
  // Input has paused (a short timeout, or end of input): whatever is held is settled. A lone
  // ESC becomes the Escape key, a cut-off sequence one ignored key, a cut-off UTF-8
  // character its bytes as code page 437 bytes.
  void flush(std::vector<Key>& out);
  // True while bytes are held waiting for the rest of a sequence or character.
  bool pending() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kCsiLinux, kSs3, kUtf8 };

  void finish_csi(unsigned char final_byte, std::vector<Key>& out);
  void finish_ss3(unsigned char final_byte, std::vector<Key>& out);
  void finish_utf8(std::vector<Key>& out);
  void emit_raw_utf8(std::vector<Key>& out);

  State state_ = State::kGround;
  bool after_cr_ = false;
  std::string parameters_;  // parameter bytes of the sequence being read (bounded)
  bool intermediate_ = false;
  std::string utf8_;  // bytes of the UTF-8 character being read
  std::size_t utf8_length_ = 0;
  bool alt_ = false;  // the UTF-8 character being read came right after an ESC
};

// Decodes a whole input: every byte, then a flush.
std::vector<Key> decode_keys(std::string_view bytes);

}  // namespace dos
