#pragma once
// Which character set the text of a GEDCOM file is read in: a byte order mark or UTF-16 first,
// then valid UTF-8, then the header's CHAR line; bytes that plainly contradict the CHAR line
// win over it, and the contradiction is reported.

#include <string>
#include <string_view>
#include <vector>

#include "paf_convert/gedcom_reader.h"
#include "paf_convert/text_encoding.h"

namespace paf_convert {

// The CHAR line under the header record, as the file writes it.
struct HeaderCharset {
  std::string value;  // "ANSEL", " UTF-8 " ...
  int line = 0;       // 0: the header has no CHAR line
};

struct CharsetChoice {
  Charset charset = Charset::kUtf8;
  std::string source;                   // how it was chosen, for the report: "header", ...
  std::vector<GedcomProblem> problems;  // kCharset problems, by line
};

// `text` is the file's text once a UTF-16 form has been re-encoded; `encoding_form` says how
// that form was told ("UTF-16 byte order mark", "byte order mark"...), empty when no mark or
// UTF-16 told it.
CharsetChoice choose_charset(std::string_view text, const std::string& encoding_form,
                             const HeaderCharset& header);

}  // namespace paf_convert
