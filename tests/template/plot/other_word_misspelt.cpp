// Compiled only by the test OtherWordMisspeltStopsTheBuild, which expects the build to stop: a
// word of its own names its keyword by a code the grammar compiler did not write (ASCENDNG).
#include "template/plot/statement_names.h"
#include "tests/template/plot/legend_sort_order.h"

constexpr OtherWord kSortOrders[] = {{Legend::code::sortorder_ascendng, "ascendingFormatted"}};
constexpr auto& kSortOrderWords = keyword_words<Legend::keyword::sortorder, WordCase::lower, kSortOrders>;
