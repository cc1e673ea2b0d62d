/*
 * Turns GEDCOM date text into a day, month, year and one qualifier, and turns packed dates back
 * into GEDCOM text. On the way in, convert_gedcom_date cuts off a phrase or question mark, splits
 * the rest into upper-case tokens and hands them to convert_date_tokens. That function takes the
 * qualifier from the leading keyword, read_plain_date reads the numbers and the month, and finish
 * joins the two and decides whether a date is stored. Losses gather in one list along this path,
 * and date_line_message consults it for the import's messages. A zero day, month or year means
 * absent throughout.
 */
#include "paf_convert/gedcom_date.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "paf_convert/conversion_report.h"

namespace paf_convert {
namespace {

using paf::Qualifier;

// The text for kYearTooLarge in date_loss_description spells this number out, so the two must
// change together.
constexpr int kLargestYear = 4095;

// Same order as paf::kMonthAbbreviations, since month_number walks both with one index, and in
// capitals because tokenize capitalises the tokens.
constexpr std::array<const char*, 12> kMonthNames = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// Month names of the Hebrew and French Republican calendars: dates in them are not
// convertible.
bool is_other_calendar_month(std::string_view token) {
  // Matched as whole tokens in capitals. One such month is enough to mark a date as foreign, even
  // when no calendar is named in front of it.
  static constexpr std::array<std::string_view, 26> kOther = {
      "TSH",  "CSH",  "KSL",  "TVT",  "SHV",  "ADR",  "ADS",  "NSN",  "IYR",
      "SVN",  "TMZ",  "AAV",  "ELL",  "VEND", "BRUM", "FRIM", "NIVO", "PLUV",
      "VENT", "GERM", "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};
  return std::find(kOther.begin(), kOther.end(), token) != kOther.end();
}

// Gives 1 to 12, or 0 for a token that is no month, so callers can use 0 as the test. One closing
// full stop is ignored: "JAN." gives 1 and "SEPT." gives 9.
int month_number(std::string_view token) {
  if (!token.empty() && token.back() == '.') token.remove_suffix(1);
  for (int m = 0; m < 12; ++m) {
    if (token == paf::kMonthAbbreviations[m] || token == kMonthNames[m]) return m + 1;
  }
  if (token == "SEPT") return 9;
  return 0;
}

std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// An empty string is not a number here; dual_year relies on that to refuse "/51" and "1750/"
// before std::stoi sees an empty part.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// "(B.C.)" can arrive with its parentheses because convert_gedcom_date does not cut it off as a
// phrase.
bool is_era_token(std::string_view token) {
  return token == "B.C." || token == "BC" || token == "B.C" || token == "(B.C.)" || token == "BCE";
}

// Both flags stay false for a Gregorian date or one that names no calendar. A Julian date is
// stored with its numbers unchanged, while `other` keeps a date from being stored.
struct Calendar {
  bool julian = false;
  bool other = false;
};

// A date of the form [calendar] [[day] month] year [B.C.], plus the forms without a year.
struct PlainDate {
  paf::Date date;
  std::vector<DateLoss> losses;
  // Means the text was understood, not that there is something to store: a B.C. date has ok set
  // and an empty date, and its loss says why.
  bool ok = false;
};

// A dual year "1750/51" or "1750/1751": the year and the next one, as counted from 1 January.
struct DualYear {
  int year = 0;
  int next = 0;  // the year the second part names
};
// Only parses; whether the second year really is the next one is for callers to test. "935/950"
// parses too, with next = 950.
std::optional<DualYear> dual_year(std::string_view token) {
  const std::size_t slash = token.find('/');
  // At most five digits before the slash, and four after it, keep std::stoi and the sums below
  // within an int.
  if (slash == std::string_view::npos || slash > 5 || !all_digits(token.substr(0, slash))) {
    return std::nullopt;
  }
  const std::string_view second = token.substr(slash + 1);
  if (!all_digits(second) || second.size() > 4) return std::nullopt;
  DualYear dual;
  dual.year = std::stoi(std::string(token.substr(0, slash)));
  // The second part gives the last digits of the year it names.
  int modulus = 1;
  for (std::size_t k = 0; k < second.size(); ++k) modulus *= 10;
  // For "1750/51" the modulus is 100, so next = 1750 - 50 + 51 = 1751.
  dual.next = dual.year - dual.year % modulus + std::stoi(std::string(second));
  // The short second part can cross a century: "1799/00" first gives 1700, which lies before 1799,
  // so 100 is added and next becomes 1800.
  if (dual.next < dual.year) dual.next += modulus;
  return dual;
}

// The calendar a date begins with: GEDCOM 5.5.1's escape "@#DJULIAN@", or GEDCOM 7's word
// "JULIAN" (an extension calendar begins with "_"). False when the token names none.
bool read_calendar(std::string_view token, Calendar& calendar) {
  if (token.rfind("@#D", 0) == 0) {
    if (token == "@#DJULIAN@") {
      calendar.julian = true;
    } else if (token != "@#DGREGORIAN@") {
      calendar.other = true;
    }
    return true;
  }
  if (token == "JULIAN") {
    calendar.julian = true;
  } else if (token == "HEBREW" || token == "FRENCH_R" || (token.size() > 1 && token[0] == '_')) {
    calendar.other = true;
  } else if (token != "GREGORIAN") {
    return false;
  }
  return true;
}

// Takes the calendar off the front and the era off the back, then matches what remains against the
// few accepted orders of day, month and year. A result with ok false is what finish reports as
// unreadable.
PlainDate read_plain_date(std::vector<std::string> tokens) {
  PlainDate result;
  Calendar calendar;
  if (!tokens.empty() && read_calendar(tokens.front(), calendar)) tokens.erase(tokens.begin());
  bool before_christ = false;
  if (!tokens.empty() && is_era_token(tokens.back())) {
    before_christ = true;
    tokens.pop_back();
  }
  if (tokens.empty() || tokens.size() > 3) return result;
  for (const std::string& t : tokens) {
    if (is_other_calendar_month(t)) calendar.other = true;
  }
  // Must come before the tokens are sorted into kinds: a month of another calendar would count as
  // kOther there, and the date would be reported as unreadable instead of as one of another
  // calendar.
  if (calendar.other) {
    result.losses.push_back(DateLoss::kOtherCalendar);
    result.ok = true;  // understood, but not storable
    result.date = {};
    return result;
  }

  // Each token is a number, a year with the next year ("1750/51") or a month.
  enum Kind { kNumber, kDualYear, kMonth, kOther };
  std::vector<Kind> kinds;
  for (const std::string& t : tokens) {
    const auto dual = dual_year(t);
    // Five digits are let through although no such year can be stored, so that "12345" is reported
    // as a year too large; a longer number counts as unreadable. The limit also keeps std::stoi in
    // range.
    if (all_digits(t) && t.size() <= 5) {
      kinds.push_back(kNumber);
    } else if (dual && dual->next == dual->year + 1) {
      kinds.push_back(kDualYear);
    } else if (month_number(t) != 0) {
      kinds.push_back(kMonth);
    } else {
      kinds.push_back(kOther);
    }
  }
  auto is_year = [&](std::size_t i) { return kinds[i] == kNumber || kinds[i] == kDualYear; };
  // Two digits at most, so in "31 484" the first number can be a day, while "484 31" fits no form.
  auto is_day = [&](std::size_t i) { return kinds[i] == kNumber && tokens[i].size() <= 2; };
  std::optional<std::size_t> day_at, month_at, year_at;
  bool day_dropped = false;
  const std::size_t n = tokens.size();
  // Position decides what a number means: alone it is a year, before a month a day, after a month
  // a year. "12 DEC" is therefore the twelfth of December, and "DEC 12" is December of the year
  // 12.
  if (n == 1 && is_year(0)) {
    year_at = 0;
  } else if (n == 1 && kinds[0] == kMonth) {
    month_at = 0;
  } else if (n == 2 && kinds[0] == kMonth && is_year(1)) {
    month_at = 0, year_at = 1;
  } else if (n == 2 && is_day(0) && kinds[1] == kMonth) {
    day_at = 0, month_at = 1;
  } else if (n == 2 && is_day(0) && is_year(1)) {
    year_at = 1;  // a day with no month says nothing the year does not
    day_dropped = true;
  } else if (n == 3 && is_day(0) && kinds[1] == kMonth && is_year(2)) {
    day_at = 0, month_at = 1, year_at = 2;
  } else {
    return result;
  }
  int year = 0, month = 0, day = 0;
  if (year_at) {
    const std::string& t = tokens[*year_at];
    if (const auto dual = dual_year(t)) {
      // Tested apart from the check below, because "0/1" gives next = 1 and would pass there.
      if (dual->year == 0) return result;
      year = dual->next;  // the year as counted from 1 January
      result.losses.push_back(DateLoss::kDualYear);
    } else {
      year = std::stoi(t);
    }
    // A written year 0 is refused, since a zero year in paf::Date means that there is none.
    if (year == 0) return result;
  }
  if (month_at) month = month_number(tokens[*month_at]);
  if (day_at) {
    day = std::stoi(tokens[*day_at]);
    // Only the outer bounds are checked. 31 FEB passes here and is stored; finish marks it as
    // impossible.
    if (day < 1 || day > 31) return result;
  }
  if (day_dropped) result.losses.push_back(DateLoss::kDayWithoutMonth);
  // The date is left empty but ok is set, so finish stores nothing and adds no kUnreadable.
  // Returning before the Julian check also means kJulian is recorded only for dates that are kept.
  if (before_christ) {
    result.losses.push_back(DateLoss::kBeforeChrist);
    result.ok = true;
    return result;
  }
  if (year > kLargestYear) {
    result.losses.push_back(DateLoss::kYearTooLarge);
    result.ok = true;
    return result;
  }
  if (calendar.julian) result.losses.push_back(DateLoss::kJulian);
  result.date.year = year;
  result.date.month = month;
  result.date.day = day;
  result.ok = true;
  return result;
}

// Runs of separators give no empty tokens. Capitals are made here once, and the later comparisons
// of keywords and months depend on it.
std::vector<std::string> tokenize(std::string_view value) {
  std::vector<std::string> tokens;
  std::string current;
  for (char c : value) {
    if (c == ' ' || c == '\t' || c == ',' || c == '\n') {
      if (!current.empty()) tokens.push_back(current);
      current.clear();
    } else {
      // std::toupper is undefined for negative values, which a plain char may hold for bytes past
      // ASCII, hence the cast.
      current.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  if (!current.empty()) tokens.push_back(current);
  return tokens;
}

// A keyword written with a full stop ("BET.", "ABT.", "AND.") reads as the keyword.
void drop_keyword_full_stops(std::vector<std::string>& tokens) {
  // Months and "B.C." are not listed and keep their full stops: month_number strips its own, and
  // is_era_token compares the era with its stops.
  static constexpr std::array<std::string_view, 18> kKeywords = {
      "BET", "BETWEEN", "AND",    "FROM", "TO",    "INT",   "ABT", "ABOUT", "EST",
      "CAL", "BEF",     "BEFORE", "AFT",  "AFTER", "CIRCA", "CA",  "C",     "APPROX"};
  for (std::string& t : tokens) {
    if (t.size() > 1 && t.back() == '.' &&
        std::find(kKeywords.begin(), kKeywords.end(),
                  std::string_view(t).substr(0, t.size() - 1)) != kKeywords.end()) {
      t.pop_back();
    }
  }
}

std::optional<Qualifier> qualifier_word(std::string_view token) {
  if (token == "ABT" || token == "ABT." || token == "ABOUT" || token == "CIRCA" || token == "C." ||
      token == "C" || token == "CA." || token == "CA" || token == "APPROX") {
    return Qualifier::kAbout;
  }
  // Estimated and calculated dates share kAbout with ABT; convert_date_tokens looks at the word
  // again to record what was lost.
  if (token == "EST" || token == "EST." || token == "CAL" || token == "CAL.") {
    return Qualifier::kAbout;
  }
  if (token == "BEF" || token == "BEF." || token == "BEFORE") return Qualifier::kBefore;
  if (token == "AFT" || token == "AFT." || token == "AFTER") return Qualifier::kAfter;
  return std::nullopt;
}

// Combines the losses found by the caller with those of the date itself, the caller's first. An
// unread date gains kUnreadable; one that was understood but left empty is simply not stored, its
// own loss being the explanation.
ConvertedDate finish(const PlainDate& plain, Qualifier qualifier, std::vector<DateLoss> losses) {
  ConvertedDate out;
  out.losses = std::move(losses);
  out.losses.insert(out.losses.end(), plain.losses.begin(), plain.losses.end());
  if (!plain.ok) {
    out.losses.push_back(DateLoss::kUnreadable);
    return out;
  }
  const paf::Date& d = plain.date;
  out.stored = d.year != 0 || d.month != 0 || d.day != 0;
  if (out.stored) {
    out.date = d;
    out.date.qualifier = qualifier;
    // With year 0 the year is unknown, and day_can_be then lets 29 FEB pass.
    out.impossible =
        d.day != 0 && d.month >= 1 && d.month <= 12 && !day_can_be(d.day, d.month, d.year);
  }
  return out;
}

// The tokens from `from` up to but not including `to`. The result may be empty, as for "BET AND
// 1900", and read_plain_date then reports it as not ok.
std::vector<std::string> slice(const std::vector<std::string>& tokens, std::size_t from,
                               std::size_t to) {
  return std::vector<std::string>(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                                  tokens.begin() + static_cast<std::ptrdiff_t>(to));
}

// "BET JUN AND DEC 1900": the first date of a range or period takes the year of the second
// when it has none, the year before when its month comes after the second's.
void take_missing_year(PlainDate& from, const PlainDate& to) {
  // An empty first date with ok set, such as a B.C. one, has no month either and must stay empty,
  // or it would be stored under the second date's year.
  if (!from.ok || from.date.year != 0 || from.date.month == 0 || to.date.year == 0) return;
  from.date.year = to.date.year;
  // "BET NOV AND FEB 1900" starts in November 1899, as 11 > 2. The step back stops at year 1,
  // because year 0 would mean no year.
  if (to.date.month != 0 && from.date.month > to.date.month && to.date.year > 1) --from.date.year;
}

// Needs at least one token; convert_gedcom_date returns early when there is none. The first token
// alone chooses the form, and INT has already been removed.
ConvertedDate convert_date_tokens(const std::vector<std::string>& tokens,
                                  std::vector<DateLoss> losses) {
  const std::string& first = tokens.front();
  if (first == "BET" || first == "BETWEEN") {
    // "BET 1794 AND 1796", or "BET 1794 - 1796" as some programs write it.
    auto and_at = std::find(tokens.begin(), tokens.end(), "AND");
    // The hyphen counts only as a token of its own, with blanks around it, and only when there is
    // no AND.
    if (and_at == tokens.end()) and_at = std::find(tokens.begin(), tokens.end(), "-");
    if (and_at == tokens.end()) return finish(PlainDate{}, Qualifier::kExact, losses);
    const auto and_index = static_cast<std::size_t>(and_at - tokens.begin());
    PlainDate from = read_plain_date(slice(tokens, 1, and_index));
    const PlainDate to = read_plain_date(slice(tokens, and_index + 1, tokens.size()));
    // The second date is not stored, yet it must be readable: without it the text is not a range,
    // and the whole value is given up rather than half kept.
    if (!to.ok) return finish(PlainDate{}, Qualifier::kExact, losses);
    losses.push_back(DateLoss::kRange);
    take_missing_year(from, to);
    // Only the start survives, so "BET 1794 AND 1796" becomes after 1794.
    return finish(from, Qualifier::kAfter, losses);
  }
  if (first == "FROM") {
    auto to_at = std::find(tokens.begin(), tokens.end(), "TO");
    const auto to_index = static_cast<std::size_t>(to_at - tokens.begin());
    // Without a TO, to_index equals the number of tokens and the slice runs to the end.
    PlainDate from = read_plain_date(slice(tokens, 1, to_index));
    if (to_at != tokens.end()) {
      const PlainDate to = read_plain_date(slice(tokens, to_index + 1, tokens.size()));
      if (!to.ok) return finish(PlainDate{}, Qualifier::kExact, losses);
      take_missing_year(from, to);
    }
    losses.push_back(DateLoss::kPeriod);
    return finish(from, Qualifier::kExact, losses);
  }
  if (first == "TO") {
    losses.push_back(DateLoss::kPeriod);
    return finish(read_plain_date(slice(tokens, 1, tokens.size())), Qualifier::kBefore, losses);
  }
  if (const auto qualifier = qualifier_word(first)) {
    if (first.rfind("EST", 0) == 0 || first.rfind("CAL", 0) == 0) {
      losses.push_back(DateLoss::kEstimatedOrCalculated);
    }
    return finish(read_plain_date(slice(tokens, 1, tokens.size())), *qualifier, losses);
  }
  return finish(read_plain_date(tokens), Qualifier::kExact, losses);
}

}  // namespace

bool day_can_be(int day, int month, int year) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested first because it indexes kDays.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  // February has 29 days in the table, so only years not divisible by 4 are refused: 29 FEB 1900
  // passes, 29 FEB 1901 does not. Year 0 stands for an unknown year and passes.
  return !(month == 2 && day == 29 && year != 0 && year % 4 != 0);
}

ConvertedDate convert_gedcom_date(std::string_view value) {
  // A phrase that is itself a date, "(12 DEC)": what the export writes for a date that
  // GEDCOM has no form for.
  {
    const std::size_t first = value.find_first_not_of(" \t");
    const std::size_t last = value.find_last_not_of(" \t");
    if (first != std::string_view::npos && value[first] == '(' && value[last] == ')' &&
        last > first + 1) {
      const std::string_view inner = value.substr(first + 1, last - first - 1);
      // Text with parentheses of its own is not tried, so the call below never recurses a second
      // time.
      if (inner.find_first_of("()") == std::string_view::npos) {
        ConvertedDate date = convert_gedcom_date(inner);
        // Accepted only without losses: "(BEF 12 DEC)" comes back as the date the export wrote,
        // while "(EST 1850)" falls through and is treated as a phrase. An impossible date has no
        // loss for that, so "(31 FEB 1900)" is read back too.
        if (date.stored && date.losses.empty()) return date;
      }
    }
  }
  // A phrase in parentheses: "(text)" alone, or after "INT date"; after a date alone it makes
  // the date uncertain, as a question mark after it does.
  std::string text(value);
  bool phrase = false;
  std::string left_out;
  if (const std::size_t open = text.find('('); open != std::string::npos) {
    // "(B.C.)" is an era, not a phrase.
    std::string upper;
    for (char c : text.substr(open))
      upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // For "1089 (or 1112?)" this leaves "1089 " to be read and keeps "(or 1112?)" for the message.
    if (upper.rfind("(B.C.)", 0) != 0) {
      phrase = true;
      left_out = trimmed(text.substr(open));
      text.resize(open);
    }
  } else if (const std::size_t last = text.find_last_not_of(" \t");
             last != std::string::npos && text[last] == '?') {
    left_out = "?";
    text.resize(last);
  }
  std::vector<std::string> tokens = tokenize(text);
  drop_keyword_full_stops(tokens);
  // A year with a second year that is not the next one: the second is no part of the date.
  for (std::string& t : tokens) {
    const auto dual = dual_year(t);
    // "935/950" becomes "935" with "/950" left out. The last test means a phrase or question mark
    // already set aside is not overwritten, and that only the first such year is cut.
    if (dual && dual->next != dual->year + 1 && left_out.empty()) {
      left_out = t.substr(t.find('/'));
      t.resize(t.find('/'));
    }
  }
  std::vector<DateLoss> losses;
  const bool interpreted = !tokens.empty() && tokens.front() == "INT";
  if (interpreted) tokens.erase(tokens.begin());
  // After INT the phrase explains the date and casts no doubt on it, so "INT 1850 (text)" stays
  // exact. With no tokens there is no date to doubt.
  const bool uncertain = !left_out.empty() && !interpreted && !tokens.empty();
  // This line and the next exclude each other, so kPhrase is recorded at most once here.
  if (phrase && !uncertain) losses.push_back(DateLoss::kPhrase);
  if (interpreted && !phrase) losses.push_back(DateLoss::kPhrase);
  if (tokens.empty()) {
    ConvertedDate out;
    out.losses = losses;
    // "(text)" alone is a dropped phrase, not an unreadable date; an empty value is unreadable.
    if (!phrase) out.losses.push_back(DateLoss::kUnreadable);
    return out;
  }
  ConvertedDate out = convert_date_tokens(tokens, std::move(losses));
  if (uncertain && out.stored) {
    // A qualifier already there says more than about and is kept: "BEF 1850 (?)" stays before
    // 1850.
    if (out.date.qualifier == Qualifier::kExact) out.date.qualifier = Qualifier::kAbout;
    out.losses.push_back(DateLoss::kUncertain);
    // Set together with kUncertain and never empty then, which date_line_message relies on when it
    // looks at the first character.
    out.left_out = left_out;
  }
  return out;
}

std::string gedcom_date_value(const paf::PackedDate& packed, bool* phrase) {
  const paf::Date date = paf::unpack_date(packed);
  std::string body;
  auto add = [&](std::string_view piece) {
    if (!body.empty()) body.push_back(' ');
    body += piece;
  };
  const bool has_month = paf::is_calendar_month(date.month);
  if (date.day != 0 && has_month) add(std::to_string(date.day));
  if (has_month) add(paf::kMonthAbbreviations[date.month - 1]);
  if (date.year != 0) add(std::to_string(date.year));
  // Returns without touching *phrase, so a caller must set its flag to false beforehand.
  if (body.empty()) return body;
  // GEDCOM has no date without a year, nor one that cannot be true: a phrase holds them.
  const bool as_phrase =
      has_month &&
      (date.year == 0 || (date.day != 0 && !day_can_be(date.day, date.month, date.year)));
  if (phrase) *phrase = as_phrase;
  const std::string_view qualifier = paf::qualifier_text(date.qualifier);
  const std::string value = qualifier.empty() ? body : std::string(qualifier) + " " + body;
  // The qualifier goes inside the parentheses, so that convert_gedcom_date can read the whole
  // phrase back as one date.
  return as_phrase ? "(" + value + ")" : value;
}

paf::PackedDate pack_stored_date(const ConvertedDate& converted) {
  if (!converted.stored) return paf::PackedDate{};
  return paf::pack_date(converted.date);
}

std::string date_line_message(std::string_view value, const ConvertedDate& converted) {
  auto has = [&](DateLoss loss) {
    return std::find(converted.losses.begin(), converted.losses.end(), loss) !=
           converted.losses.end();
  };
  // A date stored with other losses, such as a range, gets no message here.
  if (converted.stored && !converted.impossible && !has(DateLoss::kUncertain) &&
      !has(DateLoss::kDayWithoutMonth)) {
    return "";  // most dates: nothing to say
  }
  const std::string quoted = "date \"" + shown_value(value) + "\"";
  if (!converted.stored) return converted.losses.empty() ? "" : quoted + " not stored";
  // Goes through the packed form, so the message shows the date as it reads back from storage.
  const std::string as = gedcom_date_value(paf::pack_date(converted.date));
  // Tested before the other two cases: a date that is both doubtful and impossible gets only this
  // message.
  if (has(DateLoss::kUncertain)) {
    std::string message =
        quoted + " stored as " + as + ", without \"" + shown_value(converted.left_out) + "\"";
    // A leading slash shows that a second year was cut off, since a phrase starts with "(" and the
    // other case is "?".
    if (converted.left_out.front() == '/') message += " (a dual year names the next year only)";
    return message;
  }
  if (has(DateLoss::kDayWithoutMonth)) return quoted + " has a day but no month: stored as " + as;
  if (converted.impossible) return quoted + " cannot be true; stored as written";
  return "";
}

const char* date_loss_description(DateLoss loss) {
  // There is no default label, so compilers can warn when a new DateLoss has no text; the "?"
  // below covers values outside the enum.
  switch (loss) {
    case DateLoss::kEstimatedOrCalculated:
      return "dates EST/CAL stored as about (ABT)";
    case DateLoss::kRange:
      return "date ranges BET x AND y stored as after x";
    case DateLoss::kPeriod:
      return "date periods FROM/TO stored as one date";
    case DateLoss::kDualYear:
      return "dual years (1750/51) stored as the later year";
    case DateLoss::kPhrase:
      return "date phrases dropped";
    case DateLoss::kUncertain:
      return "dates followed by a phrase or a question mark (stored as about)";
    case DateLoss::kDayWithoutMonth:
      return "days without a month (the year kept)";
    case DateLoss::kJulian:
      return "Julian dates kept as written";
    case DateLoss::kOtherCalendar:
      return "dates of other calendars not stored";
    case DateLoss::kBeforeChrist:
      return "B.C. dates not stored";
    case DateLoss::kYearTooLarge:
      return "dates after the year 4095 not stored";
    case DateLoss::kUnreadable:
      return "unreadable dates not stored";
  }
  return "?";
}

}  // namespace paf_convert
