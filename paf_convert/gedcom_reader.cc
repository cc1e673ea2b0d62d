#include "paf_convert/gedcom_reader.h"

#include <cctype>
#include <cstdint>
#include <optional>

#include "dos/cp437.h"

namespace paf_convert {
namespace {

// One line as it stands in the file, before its value is decoded.
struct RawLine {
  int number = 0;
  int level = 0;
  std::string xref;
  std::string tag;
  std::string value;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// UTF-16 text (recognised by its byte order mark) re-encoded as UTF-8.
std::optional<std::string> utf16_as_utf8(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const auto b1 = static_cast<unsigned char>(bytes[1]);
  bool little;
  if (b0 == 0xFF && b1 == 0xFE) {
    little = true;
  } else if (b0 == 0xFE && b1 == 0xFF) {
    little = false;
  } else {
    return std::nullopt;
  }
  std::string out;
  auto unit = [&](std::size_t i) -> char32_t {
    const auto lo = static_cast<unsigned char>(bytes[i]);
    const auto hi = static_cast<unsigned char>(bytes[i + 1]);
    return little ? char32_t(lo | (hi << 8)) : char32_t((lo << 8) | hi);
  };
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        c = '?';
      }
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = '?';
    }
    dos::append_utf8(out, c);
  }
  return out;
}

// Splits at CR, LF or CR LF.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Parses "level [@xref@] TAG [value]"; an error message when the line is not of that form.
std::optional<std::string> parse_line(std::string_view text, RawLine& line) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  const std::size_t level_start = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == level_start) return "no level number";
  if (i - level_start > 2) return "level number too large";
  line.level = std::stoi(std::string(text.substr(level_start, i - level_start)));
  if (i == text.size() || !is_blank(text[i])) return "no blank after the level number";
  while (i < text.size() && is_blank(text[i])) ++i;
  if (i < text.size() && text[i] == '@') {
    const std::size_t close = text.find('@', i + 1);
    if (close == std::string_view::npos || close == i + 1) return "unterminated identifier";
    line.xref = std::string(text.substr(i, close + 1 - i));
    i = close + 1;
    if (i == text.size() || !is_blank(text[i])) return "no tag after the identifier";
    while (i < text.size() && is_blank(text[i])) ++i;
  }
  const std::size_t tag_start = i;
  while (i < text.size() && !is_blank(text[i])) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '_') return "invalid character in the tag";
    ++i;
  }
  if (i == tag_start) return "no tag";
  for (char c : text.substr(tag_start, i - tag_start)) {
    line.tag.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  if (i < text.size()) line.value = std::string(text.substr(i + 1));  // after one delimiter
  return std::nullopt;
}

std::string unescape_at_signs(std::string value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    out.push_back(value[i]);
    if (value[i] == '@' && i + 1 < value.size() && value[i + 1] == '@') ++i;
  }
  return out;
}

// The character set named by the header's CHAR line, if any.
const RawLine* header_charset_line(const std::vector<RawLine>& lines) {
  bool in_header = false;
  for (const RawLine& line : lines) {
    if (line.level == 0) {
      if (in_header) return nullptr;
      in_header = line.tag == "HEAD";
    } else if (in_header && line.level == 1 && line.tag == "CHAR") {
      return &line;
    }
  }
  return nullptr;
}

}  // namespace

const GedcomNode* GedcomNode::child(std::string_view child_tag) const {
  for (const GedcomNode& c : children) {
    if (c.tag == child_tag) return &c;
  }
  return nullptr;
}

bool is_pointer(std::string_view value) {
  return value.size() >= 3 && value.front() == '@' && value.back() == '@' &&
         value.find('@', 1) == value.size() - 1 && value[1] != '#';
}

GedcomDocument read_gedcom(std::string_view input) {
  GedcomDocument doc;
  std::string_view bytes = input;
  std::optional<std::string> converted = utf16_as_utf8(input);
  bool utf8_bom = false;
  if (converted) {
    bytes = *converted;
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    utf8_bom = true;
  }

  // Lines, with malformed ones (and the lines under them) left out.
  std::vector<RawLine> lines;
  int number = 0;
  int previous_level = -1;
  int skip_below = -1;  // lines deeper than this belong to a skipped line
  for (std::string_view text : split_lines(bytes)) {
    ++number;
    std::size_t first = 0;
    while (first < text.size() && is_blank(text[first])) ++first;
    if (first == text.size()) continue;  // blank lines carry nothing
    RawLine line;
    line.number = number;
    line.level = -1;
    if (auto error = parse_line(text, line)) {
      doc.problems.push_back({number, "malformed line skipped (" + *error + ")"});
      // When its level is known, the lines under it go with it.
      skip_below = line.level;
      continue;
    }
    if (skip_below >= 0 && line.level > skip_below) {
      doc.problems.push_back({number, "line skipped: it belongs to a skipped line"});
      continue;
    }
    skip_below = -1;
    if (line.level > previous_level + 1) {
      doc.problems.push_back(
          {number, previous_level < 0
                       ? std::string("malformed line skipped (the first line is not level 0)")
                       : "malformed line skipped (level " + std::to_string(line.level) +
                             " follows level " + std::to_string(previous_level) + ")"});
      skip_below = line.level;
      continue;
    }
    previous_level = line.level;
    lines.push_back(std::move(line));
  }

  // The character set: a byte order mark wins, then the header's CHAR, then a guess.
  const RawLine* char_line = header_charset_line(lines);
  if (converted) {
    doc.charset = Charset::kUtf8;
    doc.charset_source = "UTF-16 byte order mark";
  } else if (utf8_bom) {
    doc.charset = Charset::kUtf8;
    doc.charset_source = "byte order mark";
  } else if (char_line && charset_from_gedcom_name(char_line->value)) {
    doc.charset = *charset_from_gedcom_name(char_line->value);
    doc.charset_source = "header";
  } else {
    doc.charset = is_valid_utf8(bytes) ? Charset::kUtf8 : Charset::kAnsel;
    doc.charset_source = "guessed";
    if (char_line) {
      doc.problems.push_back({char_line->number, "unknown character set \"" + char_line->value +
                                                     "\", read as " +
                                                     charset_display_name(doc.charset)});
    }
  }

  // The tree. path[k] is the current node of level k; null under a CONC/CONT line. Every
  // line pushes one entry, so path holds at least `level` entries when a line arrives.
  std::vector<GedcomNode*> path;
  for (RawLine& line : lines) {
    std::string value = decode_to_utf8(line.value, doc.charset, doc.undecodable_characters);
    if (!is_pointer(value)) value = unescape_at_signs(std::move(value));
    path.resize(static_cast<std::size_t>(line.level));
    GedcomNode* parent = line.level > 0 ? path.back() : nullptr;
    if (line.level > 0 && parent == nullptr) {
      path.push_back(nullptr);  // lines under a CONC/CONT line attach to nothing
      continue;
    }
    if (parent != nullptr && (line.tag == "CONC" || line.tag == "CONT")) {
      if (line.tag == "CONT") parent->value.push_back('\n');
      parent->value += value;
      path.push_back(nullptr);
      continue;
    }
    GedcomNode node;
    node.line = line.number;
    node.xref = std::move(line.xref);
    node.tag = std::move(line.tag);
    node.value = std::move(value);
    std::vector<GedcomNode>& siblings = parent ? parent->children : doc.records;
    siblings.push_back(std::move(node));
    path.push_back(&siblings.back());
  }
  return doc;
}

}  // namespace paf_convert
