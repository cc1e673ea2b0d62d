#pragma once
// Reads the lines of a GEDCOM file into records: level, identifier, tag and value, with
// CONC/CONT lines joined to the value they continue and every value decoded to UTF-8. A
// malformed line is reported with its line number and skipped, together with the lines that
// belong under it.
//
// A GedcomFile keeps the file's bytes and where each level-0 record lies (eight bytes a
// record), and builds the tree of one record when asked: an import reads the records one at a
// time and never holds the tree of the whole file. So that no file makes memory run out, a
// record's tree holds at most kRecordLineLimit lines (the rest of such a record is skipped and
// reported) and a value at most kValueByteLimit bytes (the rest is not read, and reported): no
// value PAF 2 stores comes near it. What is kept stays within a few times the file's size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "paf_convert/gedcom_version.h"
#include "paf_convert/text_encoding.h"

namespace paf_convert {

// The largest GEDCOM file read. A file of the largest PAF 2 database is a few tens of
// megabytes; far more is no file a PAF 2 database can hold, and reading it would only fill
// memory (its size is checked before it is read).
inline constexpr std::size_t kGedcomFileSizeLimit = std::size_t{512} << 20;

struct GedcomNode {
  int line = 0;       // 1-based line number in the file
  std::string xref;   // "@I1@", or empty
  std::string tag;    // in capitals
  std::string value;  // UTF-8; a pointer value keeps its "@"s, "@@" elsewhere reads as "@"
  // How much of `value` the line itself gives; CONC and CONT lines add the rest.
  std::size_t own_value_length = 0;
  std::vector<GedcomNode> children;

  // The first child with this tag, or null.
  const GedcomNode* child(std::string_view child_tag) const;
};

inline constexpr int kRecordLineLimit = 100000;
inline constexpr std::size_t kValueByteLimit = 64 * 1024;

struct GedcomProblem {
  enum class Kind {
    kMalformed,      // a line that is not "level [@xref@] TAG [value]", or a level jump
    kDroppedRecord,  // a malformed level-0 line: the whole record it opens is lost
    kUnderSkipped,   // a line under a skipped line, skipped with it
    kCharset,        // the character set chosen is not the one the header names
    kRecordCut,      // a record of more than kRecordLineLimit lines: the rest is skipped
    kValueCut,       // a value of more than kValueByteLimit bytes: the rest is not read
  };
  static constexpr int kKinds = 6;
  int line = 0;
  std::string message;
  Kind kind = Kind::kMalformed;
};

struct HeaderCharset;

class GedcomFile {
 public:
  // Takes the file's bytes: unpacks a GEDZIP archive (a ZIP archive is never read as text: its
  // entry gedcom.ged is the GEDCOM file; ConversionError when it has none or cannot be read),
  // unwraps a UTF-16 or byte-order-marked form, indexes the records (and finds the malformed
  // lines and the header's CHAR and GEDC VERS lines on the way), then chooses the character
  // set (gedcom_charset.h) that values are decoded in.
  explicit GedcomFile(std::string bytes);

  // The character set the values are decoded from (UTF-16 is re-encoded as UTF-8 first).
  Charset charset() const { return charset_; }
  const std::string& charset_source() const { return charset_source_; }
  // The problems found, in line order: the first kProblemsKept of them, so that a file of
  // nothing but malformed lines does not fill memory with their messages.
  static constexpr std::size_t kProblemsKept = 100000;
  const GedcomVersion& version() const { return version_; }
  bool from_gedzip() const { return from_gedzip_; }
  // How the file was read, for the first line of a report: "GEDCOM 5.5.1, character set
  // ANSEL, header", "GEDZIP archive, GEDCOM 7.0, character set UTF-8, ...", "character set
  // UTF-16, byte order mark".
  std::string description() const;
  const std::vector<GedcomProblem>& problems() const { return problems_; }
  // How many problems of `kind` there were, all of them counted.
  std::size_t problem_count(GedcomProblem::Kind kind) const {
    return problem_counts_[static_cast<int>(kind)];
  }
  // How many problems problems() leaves out.
  std::size_t problems_not_kept() const { return problems_not_kept_; }

  // The level-0 records, in file order. tag() is known without building the record.
  std::size_t record_count() const { return spans_.size(); }
  std::string tag(std::size_t record) const;
  std::string xref(std::size_t record) const;
  int line(std::size_t record) const {
    return static_cast<int>(spans_[record].first_line & kLineBits);
  }
  // The tree of one record, built anew on every call.
  GedcomNode record(std::size_t record) const;

  // False when the file has no "0 TRLR" line: it may have been cut short.
  bool has_trailer() const { return has_trailer_; }
  // True when the last line of the file has no line end.
  bool ends_inside_a_line() const { return ends_inside_a_line_; }
  int line_count() const { return line_count_; }

 private:
  // Where each record lies, the malformed lines and the trailer; the header's CHAR and GEDC
  // VERS lines.
  HeaderCharset index_records();

  // A record's lines begin at `begin` in text_ and end where the next record begins (or at
  // its entry in cut_ends_). The top bit of first_line says whether its first line is a
  // well-formed level-0 line, whose tag and identifier are the record's.
  struct Span {
    std::uint32_t begin = 0;
    std::uint32_t first_line = 0;
  };
  static constexpr std::uint32_t kLineBits = 0x7fffffff;
  static constexpr std::uint32_t kTagged = 0x80000000;
  std::size_t span_end(std::size_t record) const;
  void add_problem(GedcomProblem problem);

  std::string text_;  // UTF-16 re-encoded as UTF-8; a UTF-8 byte order mark removed
  Charset charset_ = Charset::kUtf8;
  bool utf16_ = false;
  std::string charset_source_;
  GedcomVersion version_;
  bool from_gedzip_ = false;
  std::vector<GedcomProblem> problems_;
  std::size_t problem_counts_[GedcomProblem::kKinds] = {};
  std::size_t problems_not_kept_ = 0;
  std::vector<Span> spans_;
  std::vector<std::pair<std::size_t, std::size_t>> cut_ends_;  // record, end; by record
  bool has_trailer_ = false;
  bool ends_inside_a_line_ = false;
  int line_count_ = 0;
};

// The whole file as one tree, for tests and small files.
struct GedcomDocument {
  std::vector<GedcomNode> records;  // the level-0 lines
  Charset charset = Charset::kUtf8;
  std::string charset_source;  // how the character set was chosen, for the report
  std::vector<GedcomProblem> problems;
};

GedcomDocument read_gedcom(std::string_view bytes);

// True for a value of the form "@X1@".
bool is_pointer(std::string_view value);

}  // namespace paf_convert
