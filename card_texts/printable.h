#pragma once
// Bytes from the data files on the way to a card: the control bytes 0-31 and 127 become
// blanks, one column each. On paper a NUL takes no column and shifts the rest of the line, and
// an ESC or a form feed from damaged data would change the printer's state; every other byte
// passes unchanged.

namespace card_texts {

inline char printable(unsigned char c) { return c < 32 || c == 127 ? ' ' : static_cast<char>(c); }

}  // namespace card_texts
