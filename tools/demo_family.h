#pragma once
// An invented demo family for trying the card printer: four generations, a man with three
// marriages, a woman with two, a family of fourteen children (their marriage card needs a
// continuation card), surnames with accented letters in code page 437, people with missing
// dates and places, and dates marked about, before and after.

#include "paf/database_builder.h"

namespace demo {

// What the demo database holds, for messages and tests.
struct DemoSummary {
  int individuals = 0;
  int marriages = 0;
  int largest_family_mrin = 0;
  int largest_family_children = 0;
  int three_marriages_rin = 0;
  int two_marriages_rin = 0;
};

DemoSummary build_demo_family(paf::DatabaseBuilder& builder);

}  // namespace demo
