/*
 * Gives the import phases shared wording for what an import leaves out or changes. A phase passes
 * a constant to count(), with an amount where one find covers several items, and different phases
 * may add to the same line, as the person and family writers do for repeated events. Some texts
 * quote a limit that is enforced elsewhere, such as the 44 characters of kJoinedNameLimit, so the
 * text and the limit must change together.
 */
#pragma once
// The lines of an import's "Not carried:" summary, each counted with ConversionReport::count
// by the phase that finds what it counts.

namespace paf_convert::import {

inline constexpr const char* kOtherEvents = "other events and facts";
// CHR and BAPM are tracked apart, so one of each is no repeat: the baptism then counts under
// kOtherEvents.
inline constexpr const char* kRepeatedEvents = "repeated events (only the first is stored)";
inline constexpr const char* kEventDetails = "other details of events";
inline constexpr const char* kNotes = "notes";
inline constexpr const char* kOrdinances = "LDS ordinances (BAPL, CONL, ENDL, SLGC, SLGS)";
inline constexpr const char* kIdentifiers = "identifiers (_UID, UID, EXID, AFN, RFN, REFN)";
inline constexpr const char* kSources = "source citations";
inline constexpr const char* kMedia = "multimedia links";
inline constexpr const char* kTruncated = "texts cut to 16 characters";
inline constexpr const char* kReplaced = "characters without a code page 437 form replaced";
inline constexpr const char* kNamesInLatin = "names written in Latin letters";
inline constexpr const char* kPlacesInLatin = "places written in Latin letters";
// Excludes kNamesInLatin for the same name, since read_name returns once it has used the TRAN.
inline constexpr const char* kNamesFromTran = "names taken from a TRAN in Latin letters";
// Counts names, not persons: six given names add 2.
inline constexpr const char* kExtraGiven = "given names beyond the fourth";
// Counts the pieces dropped from the end: a surname of 30 letters with given names of 8 and 6
// makes 31 + 9 + 7 = 47, so the last goes and 1 is added.
inline constexpr const char* kLongNames = "given names past 44 characters of the name (left out)";
inline constexpr const char* kNameAffixes = "name prefixes and suffixes";
inline constexpr const char* kNameDetails = "other details of names";
inline constexpr const char* kExtraNames = "further names (only the first is stored)";
inline constexpr const char* kLongPlaces =
    "places of more than four jurisdictions (leading ones joined and cut)";
inline constexpr const char* kMissingLinks = "links to missing records";
inline constexpr const char* kSecondFamily =
    "children listed in a further family (not linked there)";
inline constexpr const char* kUnlinkedMarriage =
    "marriages left out of a spouse's chain (spouses of one sex)";
// At most once a person, since only sex 'U' is filled in.
inline constexpr const char* kSexFromRole = "sexes taken from the spouse role";
inline constexpr const char* kSexContinuations = "continuations of SEX lines (CONT, CONC) left out";
inline constexpr const char* kUnknownSexValues = "SEX values other than M, F, X and U (unknown)";
inline constexpr const char* kRolesSwapped =
    "families whose HUSB and WIFE were exchanged to match SEX";
// Counted after the role loop has settled, so once a family.
inline constexpr const char* kRolesKept = "families whose roles SEX does not settle (roles kept)";
inline constexpr const char* kLoneParentMoved = "lone parents moved to the role of their SEX";
// Counts links past the first: three FAMC links add 2.
inline constexpr const char* kOtherParents =
    "further parents' families of a child (adopted, foster...; not linked)";
inline constexpr const char* kEventsWithoutDetails =
    "events known without a date or place (not stored)";
// Once a suffix, however many words it has, when the pieces would pass four or the joined name 37
// columns.
inline constexpr const char* kSuffixesLeftOut = "name suffixes that do not fit the name (left out)";
inline constexpr const char* kImpossibleDates = "dates that cannot be true (stored as written)";
inline constexpr const char* kDroppedRecords = "records lost to a malformed first line";
inline constexpr const char* kMalformedLines =
    "malformed lines skipped (with the lines under them)";
inline constexpr const char* kNoTrailer = "missing trailer (0 TRLR): the file may be cut short";
inline constexpr const char* kRecordsCut = "records of more than 100000 lines (the rest skipped)";
inline constexpr const char* kValuesCut = "values longer than 65536 bytes (the rest not read)";

}  // namespace paf_convert::import
