#pragma once
// Which character set the text of a GEDCOM file is read in: a byte order mark or UTF-16 first,
// then valid UTF-8, then the header's CHAR line (GEDCOM 7, which has none, is UTF-8); bytes
// that plainly contradict the header win over it, and the contradiction is reported.

#include <string>
#include <string_view>
#include <vector>

#include "paf_convert/gedcom_reader.h"
#include "paf_convert/gedcom_version.h"
#include "paf_convert/text_encoding.h"

namespace paf_convert {

// The CHAR line under the header record, as the file writes it, and the version its GEDC
// VERS line names.
struct HeaderCharset {
  std::string value;  // "ANSEL", " UTF-8 " ...
  int line = 0;       // 0: the header has no CHAR line
  GedcomVersion version;
  int version_line = 0;
};

struct CharsetChoice {
  Charset charset = Charset::kUtf8;
  std::string source;                   // how it was chosen, for the report: "header", ...
  std::vector<GedcomProblem> problems;  // kCharset problems, by line
};

// `text` is the file's text once a UTF-16 form has been re-encoded; `encoding_form` says how
// that form was told ("byte order mark", "little-endian, told by its zero bytes"), empty when
// no mark or UTF-16 told it.
CharsetChoice choose_charset(std::string_view text, const std::string& encoding_form,
                             const HeaderCharset& header);

}  // namespace paf_convert
