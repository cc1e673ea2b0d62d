#include "paf_convert/gedcom_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

#include "dos/cp437.h"
#include "paf_convert/conversion_report.h"
#include "paf_convert/gedcom_charset.h"
#include "paf_convert/gedzip.h"

namespace paf_convert {
namespace {

// A GEDCOM file of the largest PAF 2 database is a few tens of megabytes: a GEDZIP archive's
// gedcom.ged that unpacks past this is no such file.
constexpr std::size_t kGedzipGedcomLimit = std::size_t{1} << 30;

// One line as it stands in the file, before its value is decoded. The views point into the
// file's text.
struct RawLine {
  int number = 0;
  int level = -1;
  std::string_view xref;
  std::string tag;
  std::string_view value;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// UTF-16 text re-encoded as UTF-8, from byte `from` on.
std::string utf16_as_utf8(std::string_view bytes, bool little, std::size_t from) {
  std::string out;
  out.reserve(bytes.size() / 2);
  auto unit = [&](std::size_t i) -> char32_t {
    const auto lo = static_cast<unsigned char>(bytes[i]);
    const auto hi = static_cast<unsigned char>(bytes[i + 1]);
    return little ? char32_t(lo | (hi << 8)) : char32_t((lo << 8) | hi);
  };
  for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    dos::append_utf8(out, c);
  }
  return out;
}

// UTF-16 without a byte order mark, told by its zero bytes: a GEDCOM file begins with the
// digit 0 and a blank, so one of each pair of bytes is zero.
std::optional<bool> utf16_by_zero_bytes(std::string_view bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 400) / 2 * 2;
  if (n < 4) return std::nullopt;
  std::size_t even_zero = 0, odd_zero = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    even_zero += bytes[i] == 0;
    odd_zero += bytes[i + 1] == 0;
  }
  const std::size_t pairs = n / 2;
  if (odd_zero * 10 >= pairs * 9 && even_zero * 10 <= pairs) return true;  // little-endian
  if (even_zero * 10 >= pairs * 9 && odd_zero * 10 <= pairs) return false;
  return std::nullopt;
}

// The file's bytes as text: UTF-16 re-encoded as UTF-8, a UTF-8 byte order mark removed, and
// a DOS end-of-file mark after the last line dropped. Other bytes are kept as they are, to be
// decoded in the character set chosen later.
struct EncodingForm {
  std::string text;
  bool utf16 = false;
  std::string told_by;  // "byte order mark", ...; empty when no mark or UTF-16 told it
};

EncodingForm unwrap_encoding_form(std::string bytes) {
  // The byte order mark, else UTF-16 by its zero bytes.
  EncodingForm form;
  std::optional<bool> utf16_little;
  std::size_t skip = 0;
  const auto b0 = bytes.size() >= 2 ? static_cast<unsigned char>(bytes[0]) : 0;
  const auto b1 = bytes.size() >= 2 ? static_cast<unsigned char>(bytes[1]) : 0;
  bool utf8_bom = false;
  if (b0 == 0xFF && b1 == 0xFE) {
    utf16_little = true, skip = 2;
    form.told_by = "byte order mark";
  } else if (b0 == 0xFE && b1 == 0xFF) {
    utf16_little = false, skip = 2;
    form.told_by = "byte order mark";
  } else if (bytes.size() >= 3 && std::string_view(bytes).substr(0, 3) == "\xEF\xBB\xBF") {
    utf8_bom = true;
    form.told_by = "byte order mark";
  } else if ((utf16_little = utf16_by_zero_bytes(bytes))) {
    form.told_by =
        std::string(*utf16_little ? "little" : "big") + "-endian, told by its zero bytes";
  }
  form.utf16 = utf16_little.has_value();
  if (utf16_little) {
    form.text = utf16_as_utf8(bytes, *utf16_little, skip);
    std::string().swap(bytes);
  } else {
    form.text = std::move(bytes);
    if (utf8_bom) form.text.erase(0, 3);
  }
  // A DOS end-of-file mark after the last line is no line.
  while (!form.text.empty() && form.text.back() == '\x1A') form.text.pop_back();
  return form;
}

// Walks the lines of `text` (split at CR, LF or CR LF), numbering them from `first_number`.
template <typename Visit>
void for_each_line(std::string_view text, int first_number, Visit visit) {
  std::size_t start = 0;
  int number = first_number;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      visit(number++, text.substr(start, i - start), start);
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) visit(number, text.substr(start), start);
}

// Parses "level [@xref@] TAG [value]"; an error message when the line is not of that form.
// The level is set as soon as it is read, also when the rest of the line is wrong.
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
    line.xref = text.substr(i, close + 1 - i);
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
  if (i < text.size()) line.value = text.substr(i + 1);  // after one delimiter
  return std::nullopt;
}

// Lines with malformed ones (and the lines under them) left out. Calls `accept` with each
// line that stands, `problem` with each one left out.
class LineFilter {
 public:
  template <typename Accept, typename Problem>
  void take(int number, std::string_view text, std::size_t offset, Accept accept, Problem problem) {
    std::size_t first = 0;
    while (first < text.size() && is_blank(text[first])) ++first;
    if (first == text.size()) return;  // blank lines carry nothing
    RawLine line;
    line.number = number;
    if (auto error = parse_line(text, line)) {
      problem(
          line, "malformed line skipped (" + *error + ")",
          line.level == 0 ? GedcomProblem::Kind::kDroppedRecord : GedcomProblem::Kind::kMalformed,
          offset);
      // When its level is known, the lines under it go with it.
      skip_below_ = line.level;
      return;
    }
    if (skip_below_ >= 0 && line.level > skip_below_) {
      problem(line, "line skipped: it belongs to a skipped line",
              GedcomProblem::Kind::kUnderSkipped, offset);
      return;
    }
    skip_below_ = -1;
    if (line.level > previous_level_ + 1) {
      problem(line,
              previous_level_ < 0
                  ? std::string("malformed line skipped (the first line is not level 0)")
                  : "malformed line skipped (level " + std::to_string(line.level) +
                        " follows level " + std::to_string(previous_level_) + ")",
              GedcomProblem::Kind::kMalformed, offset);
      skip_below_ = line.level;
      return;
    }
    previous_level_ = line.level;
    accept(line, offset);
  }

 private:
  int previous_level_ = -1;
  int skip_below_ = -1;  // lines deeper than this belong to a skipped line
};

std::string unescape_at_signs(std::string value) {
  if (value.find("@@") == std::string::npos) return value;
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    out.push_back(value[i]);
    if (value[i] == '@' && i + 1 < value.size() && value[i + 1] == '@') ++i;
  }
  return out;
}

// How many lines may begin a record (their level is 0): enough room for the record index, so
// that it is made once, without the spare room of a growing vector.
std::size_t level_zero_lines(std::string_view text) {
  std::size_t count = 1;  // lines before the first level-0 line form a record too
  bool line_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      line_start = true;
      continue;
    }
    if (!line_start || is_blank(c)) continue;
    line_start = false;
    if (c == '0' &&
        (i + 1 == text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1]))))
      ++count;
  }
  return count;
}

// Appends `piece` to `value` as far as kValueByteLimit allows, never splitting a UTF-8
// character.
void append_within_limit(std::string& value, std::string_view piece) {
  if (value.size() >= kValueByteLimit) return;
  std::size_t room = kValueByteLimit - value.size();
  if (piece.size() > room) {
    while (room > 0 && (static_cast<unsigned char>(piece[room]) & 0xC0) == 0x80) --room;
    piece = piece.substr(0, room);
  }
  value.append(piece);
}

// The first line of `text`, without its line end.
std::string_view first_line_of(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  return end == std::string_view::npos ? text : text.substr(0, end);
}

}  // namespace

void GedcomFile::add_problem(GedcomProblem problem) {
  ++problem_counts_[static_cast<int>(problem.kind)];
  if (problems_.size() < kProblemsKept) {
    problems_.push_back(std::move(problem));
  } else {
    ++problems_not_kept_;
  }
}

std::size_t GedcomFile::span_end(std::size_t record) const {
  const auto cut = std::lower_bound(cut_ends_.begin(), cut_ends_.end(),
                                    std::pair<std::size_t, std::size_t>(record, 0));
  if (cut != cut_ends_.end() && cut->first == record) return cut->second;
  return record + 1 < spans_.size() ? spans_[record + 1].begin : text_.size();
}

std::string GedcomFile::tag(std::size_t record) const {
  if ((spans_[record].first_line & kTagged) == 0) return {};
  RawLine line;
  parse_line(first_line_of(std::string_view(text_).substr(spans_[record].begin)), line);
  return line.tag;
}

std::string GedcomFile::xref(std::size_t record) const {
  if ((spans_[record].first_line & kTagged) == 0) return {};
  RawLine line;
  parse_line(first_line_of(std::string_view(text_).substr(spans_[record].begin)), line);
  return std::string(line.xref);
}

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

GedcomFile::GedcomFile(std::string bytes) {
  if (is_zip_archive(bytes)) {
    bytes = gedcom_from_gedzip(bytes, kGedzipGedcomLimit);
    from_gedzip_ = true;
  }
  EncodingForm form = unwrap_encoding_form(std::move(bytes));
  text_ = std::move(form.text);
  utf16_ = form.utf16;
  ends_inside_a_line_ = !text_.empty() && text_.back() != '\n' && text_.back() != '\r';
  const HeaderCharset header = index_records();
  version_ = header.version;
  CharsetChoice choice = choose_charset(text_, form.told_by, header);
  charset_ = choice.charset;
  charset_source_ = std::move(choice.source);
  for (GedcomProblem& problem : choice.problems) add_problem(std::move(problem));
  std::stable_sort(problems_.begin(), problems_.end(),
                   [](const GedcomProblem& a, const GedcomProblem& b) { return a.line < b.line; });
}

HeaderCharset GedcomFile::index_records() {
  if (text_.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("a GEDCOM text larger than 4 GiB");
  }
  // Which records and values pass the limits on what one record's tree holds, too.
  LineFilter filter;
  bool in_header = false;
  HeaderCharset header;
  std::string header_level1_tag;
  const std::string_view text = text_;
  spans_.reserve(level_zero_lines(text));
  int record_lines = 0;  // the lines of the current record's tree so far
  bool cut = false;      // the rest of the current record is skipped
  // For each level, the length of the current line's value with its CONC/CONT lines, and
  // whether its cut has been reported.
  std::vector<std::pair<std::size_t, bool>> value_bytes;
  auto start_span = [&](const RawLine& line, std::size_t offset, bool tagged) {
    spans_.push_back({static_cast<std::uint32_t>(offset),
                      static_cast<std::uint32_t>(line.number) | (tagged ? kTagged : 0)});
    record_lines = 0;
    cut = false;
  };
  auto count_value = [&](int level, std::size_t bytes, int number) {
    if (level < 0) return;
    auto& [length, reported] = value_bytes[static_cast<std::size_t>(level)];
    length += bytes;
    if (length > kValueByteLimit && !reported) {
      reported = true;
      add_problem({number,
                   "a value longer than " + std::to_string(kValueByteLimit) +
                       " bytes: the rest of it is not read",
                   GedcomProblem::Kind::kValueCut});
    }
  };
  for_each_line(text, 1, [&](int number, std::string_view line_text, std::size_t offset) {
    line_count_ = number;
    filter.take(
        number, line_text, offset,
        [&](const RawLine& line, std::size_t at) {
          if (line.level == 0) {
            start_span(line, at, true);
            in_header = line.tag == "HEAD";
            if (line.tag == "TRLR") has_trailer_ = true;
          } else {
            if (spans_.empty()) start_span(line, at, false);
            if (in_header && line.level == 1 && line.tag == "CHAR" && header.line == 0) {
              header.value = std::string(line.value);
              header.line = line.number;
            }
            if (in_header && line.level == 1) header_level1_tag = line.tag;
            if (in_header && line.level == 2 && line.tag == "VERS" && header_level1_tag == "GEDC" &&
                header.version_line == 0) {
              header.version = gedcom_version(line.value);
              header.version_line = line.number;
            }
          }
          if (cut) return;
          const auto level = static_cast<std::size_t>(line.level);
          if (line.level > 0 && (line.tag == "CONC" || line.tag == "CONT")) {
            count_value(line.level - 1, line.value.size() + (line.tag == "CONT"), line.number);
            value_bytes.resize(level + 1);
            value_bytes[level] = {0, true};  // lines under it attach to nothing
            return;
          }
          if (line.level > 0 && ++record_lines > kRecordLineLimit) {
            cut = true;
            cut_ends_.emplace_back(spans_.size() - 1, at);
            add_problem({line.number,
                         "the record of line " + std::to_string(this->line(spans_.size() - 1)) +
                             " has more than " + std::to_string(kRecordLineLimit) +
                             " lines: the rest of it is skipped",
                         GedcomProblem::Kind::kRecordCut});
            return;
          }
          value_bytes.resize(level + 1);
          value_bytes[level] = {0, false};
          count_value(line.level, line.value.size(), line.number);
        },
        [&](const RawLine& line, const std::string& message, GedcomProblem::Kind kind,
            std::size_t at) {
          if (line.level == 0) {
            start_span(line, at, false);
            in_header = false;
          } else if (spans_.empty()) {
            start_span(line, at, false);
          } else if (cut) {
            return;  // skipped with the rest of its record
          }
          add_problem({line.number, message, kind});
        });
  });
  return header;
}

std::string GedcomFile::description() const {
  std::string text = from_gedzip_ ? "GEDZIP archive, " : "";
  if (!version_.number.empty()) text += version_.display() + ", ";
  return text + "character set " + (utf16_ ? "UTF-16" : charset_display_name(charset_)) + ", " +
         charset_source_;
}

GedcomNode GedcomFile::record(std::size_t index) const {
  const Span& span = spans_[index];
  const std::string_view text =
      std::string_view(text_).substr(span.begin, span_end(index) - span.begin);
  GedcomNode root;
  bool have_root = false;
  int undecodable = 0;
  // path[k] is the current node of level k; null under a CONC/CONT line. Every line pushes one
  // entry, so path holds at least `level` entries when a line arrives. marks[k] holds the ANSEL
  // diacritics that end the last line of path[k]'s value: they go with the first letter of a
  // CONC line that follows.
  std::vector<GedcomNode*> path;
  std::vector<std::string> marks;
  LineFilter filter;
  for_each_line(text, line(index), [&](int number, std::string_view line_text, std::size_t) {
    filter.take(
        number, line_text, 0,
        [&](const RawLine& line, std::size_t) {
          if (line.level == 0 && have_root) return;  // cannot happen inside one span
          const auto level = static_cast<std::size_t>(line.level);
          path.resize(level);
          marks.resize(level + 1);
          GedcomNode* parent = line.level > 0 ? path.back() : nullptr;
          if (line.level > 0 && parent == nullptr) {
            path.push_back(nullptr);  // lines under a CONC/CONT line attach to nothing
            return;
          }
          const bool continues = parent != nullptr && (line.tag == "CONC" || line.tag == "CONT");
          // The marks of the line a CONC continues; a CONT line break drops them.
          std::string& pending = marks[continues ? level - 1 : level];
          std::string joined;
          std::string_view raw = line.value;
          if (line.tag == "CONC" && !pending.empty()) {
            joined = pending;
            joined += line.value;
            raw = joined;
          }
          pending.clear();
          if (charset_ == Charset::kAnsel) {
            const std::size_t n = ansel_marks_at_end(raw);
            pending.assign(raw.substr(raw.size() - n));
            raw.remove_suffix(n);
          }
          std::string value = decode_to_utf8(raw, charset_, undecodable);
          if (!is_pointer(value)) value = unescape_at_signs(std::move(value));
          if (continues) {
            if (line.tag == "CONT") append_within_limit(parent->value, "\n");
            append_within_limit(parent->value, value);
            path.push_back(nullptr);
            return;
          }
          GedcomNode node;
          node.line = line.number;
          node.xref = std::string(line.xref);
          node.tag = line.tag;
          if (value.size() > kValueByteLimit) {
            append_within_limit(node.value, value);
          } else {
            node.value = std::move(value);
          }
          node.own_value_length = node.value.size();
          if (parent == nullptr) {
            root = std::move(node);
            have_root = true;
            path.push_back(&root);
          } else {
            parent->children.push_back(std::move(node));
            path.push_back(&parent->children.back());
          }
        },
        [](const RawLine&, const std::string&, GedcomProblem::Kind, std::size_t) {});
  });
  return root;
}

GedcomDocument read_gedcom(std::string_view input) {
  const GedcomFile file{std::string(input)};
  GedcomDocument doc;
  doc.charset = file.charset();
  doc.charset_source = file.charset_source();
  doc.problems = file.problems();
  for (std::size_t i = 0; i < file.record_count(); ++i) {
    GedcomNode node = file.record(i);
    if (!node.tag.empty()) doc.records.push_back(std::move(node));
  }
  return doc;
}

}  // namespace paf_convert
