#include "card_preview/gedcom_start.h"

#include <string>

namespace card_preview {
namespace {

enum class Encoding { kBytes, kUtf16Little, kUtf16Big };

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_space(char c) { return is_blank(c) || c == '\r' || c == '\n'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The characters of `bytes` in `encoding`, as far as they are ASCII; any other character
// becomes '\x80', which no part of a header matches.
std::string ascii_characters(std::string_view bytes, Encoding encoding) {
  std::string text;
  if (encoding == Encoding::kBytes) return std::string(bytes);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned char low = encoding == Encoding::kUtf16Little ? bytes[i] : bytes[i + 1];
    const unsigned char high = encoding == Encoding::kUtf16Little ? bytes[i + 1] : bytes[i];
    text += high == 0 && low < 0x80 ? static_cast<char>(low) : '\x80';
  }
  return text;
}

// Whether `text` begins with a header line: blanks and line ends, "0", blanks, "HEAD", then
// the end of the line.
StreamStart match_header(std::string_view text, bool complete) {
  const StreamStart undecided = complete ? StreamStart::kPrinterBytes : StreamStart::kUndecided;
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  if (i == text.size()) return undecided;
  if (text[i++] != '0') return StreamStart::kPrinterBytes;
  if (i == text.size()) return undecided;
  if (!is_blank(text[i])) return StreamStart::kPrinterBytes;
  while (i < text.size() && is_blank(text[i])) ++i;
  for (char c : std::string_view("HEAD")) {
    if (i == text.size()) return undecided;
    if (upper(text[i++]) != c) return StreamStart::kPrinterBytes;
  }
  if (i == text.size()) return complete ? StreamStart::kGedcom : StreamStart::kUndecided;
  return is_space(text[i]) ? StreamStart::kGedcom : StreamStart::kPrinterBytes;
}

}  // namespace

StreamStart classify_stream_start(std::string_view first_bytes, bool complete) {
  struct Mark {
    std::string_view bytes;
    Encoding encoding;
  };
  static constexpr Mark kMarks[] = {{"\xEF\xBB\xBF", Encoding::kBytes},
                                    {"\xFF\xFE", Encoding::kUtf16Little},
                                    {"\xFE\xFF", Encoding::kUtf16Big}};
  std::string_view rest = first_bytes;
  Encoding encoding = Encoding::kBytes;
  for (const Mark& mark : kMarks) {
    if (rest.starts_with(mark.bytes)) {
      rest.remove_prefix(mark.bytes.size());
      encoding = mark.encoding;
      break;
    }
    if (!complete && mark.bytes.starts_with(rest)) return StreamStart::kUndecided;
  }
  if (encoding == Encoding::kBytes && first_bytes.size() == rest.size()) {
    // UTF-16 without a byte order mark: the "0" of the header beside a zero byte.
    if (rest.size() >= 2 && rest[0] == '0' && rest[1] == '\0') encoding = Encoding::kUtf16Little;
    if (rest.size() >= 2 && rest[0] == '\0' && rest[1] == '0') encoding = Encoding::kUtf16Big;
    if (rest.size() == 1 && rest[0] == '\0' && !complete) return StreamStart::kUndecided;
  }
  const StreamStart start = match_header(ascii_characters(rest, encoding), complete);
  if (start == StreamStart::kUndecided && first_bytes.size() >= kStreamStartLimit) {
    return StreamStart::kPrinterBytes;
  }
  return start;
}

}  // namespace card_preview
