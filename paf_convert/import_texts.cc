/*
 * Cleans, splits and compares the texts of a GEDCOM file, and turns them into the short form that
 * the name file holds. stored_text does the latter on top of trimmed, and updates the counters and
 * the report of the ImportState it is given; the other functions touch no shared state.
 */
#include "paf_convert/import_texts.h"

#include <cctype>

#include "paf_convert/import_report_lines.h"
#include "paf_convert/text_encoding.h"

namespace paf_convert::import {
namespace {

constexpr std::size_t kTextLength = 16;

}  // namespace

std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\n");
  // A text of blanks alone has no character to keep.
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t\n");
  return std::string(s.substr(first, last - first + 1));
}

std::vector<std::string> split_words(std::string_view s, std::string_view separators) {
  std::vector<std::string> words;
  std::string current;
  for (char c : s) {
    if (separators.find(c) != std::string_view::npos) {
      if (!current.empty()) words.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) words.push_back(current);
  return words;
}

std::optional<std::uint16_t> record_number(std::string_view digits) {
  // Five digits cannot overflow std::stoi below. Leading zeros count towards the limit: "00042"
  // gives 42, "000042" gives nothing.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  const int n = std::stoi(std::string(digits));
  if (n < 1 || n > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(n);
}

std::string lower(std::string s) {
  // std::tolower is undefined for a negative char, which a byte of a UTF-8 letter can be, hence
  // the unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string name_words(std::string_view s) {
  std::string out;
  for (const std::string& w : split_words(s, " ,\t")) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

std::string stored_text(ImportState& state, std::string_view utf8, const GedcomNode& where,
                        bool is_place) {
  const std::string original = trimmed(utf8);
  const std::optional<std::string> latin = state.latin.to_latin(original);
  if (latin) ++state.texts_in_latin;
  // Trimmed again after the conversion, which turns a no-break space into a blank.
  std::string text = trimmed(utf8_to_cp437(latin ? *latin : original, state.replaced_characters));
  // Code page 437 takes one byte a character, so size() counts characters here, as it would not in
  // UTF-8.
  if (text.size() > kTextLength) {
    state.message(where, "\"" + shown_value(original) + "\" cut to 16 characters");
    state.report().count(kTruncated);
    text.resize(kTextLength);
    const char* trailing = is_place ? " ," : " ";
    // "Salt Lake City, Utah" is cut to "Salt Lake City, "; a place then loses the blank and the
    // comma, another text the blank alone.
    text.erase(text.find_last_not_of(trailing) + 1);
  }
  return text;
}

}  // namespace paf_convert::import
