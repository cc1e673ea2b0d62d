#pragma once
// An invented family of three generations for the tests of family lines, in two forms: a PAF 2
// database and the GEDCOM file a user would have of it.
//
//   Anders Höglund (1) married Brita Lind (2), MRIN 1: Carl (4) and Dora (5);
//   and, a second marriage, Elsa Berg (3), MRIN 2: Fredrik (6), whose surname is stored in
//   capitals (HÖGLUND).
//   Carl (4) married Greta Nyström (7), MRIN 3: Hans (9), Ingrid (10) and Johan (11), an
//   adopted child; Greta is the daughter of Olof (13) and Petra Nyström (14), MRIN 5.
//   Johan's birth parents are Rolf (15) and Siri Svensson (16), MRIN 6. In the PAF form Johan
//   is in two child chains: MRIN 6's chain starts at him, the end of MRIN 3's chain; his
//   parents' MRIN is 3. GEDCOM holds one parents' family a child: the adoptive family.
//   Dora (5) married Karl Ek (8), MRIN 4: Lena Ek (12), who married Sven Ström (18), MRIN 7:
//   Moa Ek (17). The loop: Karl is also recorded as a child of MRIN 7, his daughter's
//   marriage, so he is his own descendant and his own ancestor.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "paf/database_builder.h"
#include "paf/family_line.h"

namespace family_line_family {

inline constexpr std::uint16_t kAnders = 1, kBrita = 2, kElsa = 3, kCarl = 4, kDora = 5,
                               kFredrik = 6, kGreta = 7, kKarl = 8, kHans = 9, kIngrid = 10,
                               kJohan = 11, kLena = 12, kOlof = 13, kPetra = 14, kRolf = 15,
                               kSiri = 16, kMoa = 17, kSven = 18;
inline constexpr std::uint16_t kLastRin = 18;
inline constexpr std::uint16_t kLastMrin = 7;

// The PAF form.
paf::DatabaseBuilder family();

// The GEDCOM form (UTF-8), with the same RINs and MRINs (from the identifiers @I1@, @F1@).
std::string gedcom();

// A line of the family, and what it keeps: the exact RINs of the individual cards and MRINs of
// the marriage cards, and the damage met.
struct LineCase {
  const char* name;
  paf::LineRequest request;
  const char* options;  // the same line as zeb-cards' and paf-gedcom's options
  std::vector<std::uint16_t> people;
  std::vector<std::uint16_t> marriages;
  // The people of the GEDCOM form where they differ: GEDCOM holds no child in two chains.
  std::optional<std::vector<std::uint16_t>> gedcom_people;
  std::vector<std::string> damage;
};
const std::vector<LineCase>& line_cases();

}  // namespace family_line_family
