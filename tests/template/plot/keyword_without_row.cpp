// Compiled only by the test KeywordTableWithoutARowStopsTheBuild, which expects the build to
// stop: the table lacks a row for SQUARE, a keyword the option has.
#include "template/plot/statement_names.h"

struct HighCap {
  static constexpr int slot = 175, count = 3;
  static constexpr void each(auto visit) {
    visit(1, "NONE");
    visit(3, "BarbedArrow");
    visit(7, "SQUARE");
  }
};

constexpr auto kCapWords = keyword_table<HighCap, EnumWord>("kCapWords", {{1, "none"}, {3, "barbedArrow"}});
