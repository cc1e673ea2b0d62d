#pragma once
// Reads the lines of a GEDCOM file into records: level, identifier, tag and value, with
// CONC/CONT lines joined to the value they continue and every value decoded to UTF-8. A
// malformed line is reported with its line number and skipped, together with the lines that
// belong under it.
//
// A GedcomFile keeps the file's bytes and where each level-0 record lies, and builds the tree
// of one record when asked: an import reads the records one at a time and never holds the
// tree of the whole file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
  std::vector<GedcomNode> children;

  // The first child with this tag, or null.
  const GedcomNode* child(std::string_view child_tag) const;
};

struct GedcomProblem {
  enum class Kind {
    kMalformed,      // a line that is not "level [@xref@] TAG [value]", or a level jump
    kDroppedRecord,  // a malformed level-0 line: the whole record it opens is lost
    kUnderSkipped,   // a line under a skipped line, skipped with it
    kCharset,        // the character set chosen is not the one the header names
  };
  int line = 0;
  std::string message;
  Kind kind = Kind::kMalformed;
};

class GedcomFile {
 public:
  // Takes the file's bytes; the character set is chosen here.
  explicit GedcomFile(std::string bytes);

  Charset charset() const { return charset_; }
  const std::string& charset_source() const { return charset_source_; }
  const std::vector<GedcomProblem>& problems() const { return problems_; }

  // The level-0 records, in file order. tag() is known without building the record.
  std::size_t record_count() const { return spans_.size(); }
  const std::string& tag(std::size_t record) const { return spans_[record].tag; }
  const std::string& xref(std::size_t record) const { return spans_[record].xref; }
  int line(std::size_t record) const { return spans_[record].first_line; }
  // The tree of one record, built anew on every call.
  GedcomNode record(std::size_t record) const;

  // False when the file has no "0 TRLR" line: it may have been cut short.
  bool has_trailer() const { return has_trailer_; }
  // True when the last line of the file has no line end.
  bool ends_inside_a_line() const { return ends_inside_a_line_; }
  int line_count() const { return line_count_; }

 private:
  struct Span {
    std::size_t begin = 0, end = 0;  // bytes of the record's lines in text_
    int first_line = 0;
    std::string tag;
    std::string xref;
  };
  std::string text_;  // UTF-16 re-encoded as UTF-8; a UTF-8 byte order mark removed
  Charset charset_ = Charset::kUtf8;
  std::string charset_source_;
  std::vector<GedcomProblem> problems_;
  std::vector<Span> spans_;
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
