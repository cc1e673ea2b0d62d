#pragma once
// Reads the lines of a GEDCOM file into a tree of records: level, identifier, tag and value,
// with CONC/CONT lines joined to the value they continue and every value decoded to UTF-8.
// A malformed line is reported with its line number and skipped, together with the lines
// that belong under it.

#include <string>
#include <string_view>
#include <vector>

#include "paf_convert/text_encoding.h"

namespace paf_convert {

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
  int line = 0;
  std::string message;
};

struct GedcomDocument {
  std::vector<GedcomNode> records;  // the level-0 lines
  Charset charset = Charset::kUtf8;
  std::string charset_source;  // how the character set was chosen, for the report
  int undecodable_characters = 0;
  std::vector<GedcomProblem> problems;
};

GedcomDocument read_gedcom(std::string_view bytes);

// True for a value of the form "@X1@".
bool is_pointer(std::string_view value);

}  // namespace paf_convert
