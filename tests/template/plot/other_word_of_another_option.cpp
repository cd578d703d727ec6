// Compiled only by the test OtherWordOfAnotherOptionStopsTheBuild, which expects the build to
// stop: a word of its own names a code that is no keyword of the option (TYPE=FILL's, 7).
#include "template/plot/statement_names.h"
#include "tests/template/plot/legend_sort_order.h"

constexpr OtherWord kSortOrders[] = {{Legend::code::type_fill, "fillFirst"}};
constexpr auto& kSortOrderWords = keyword_words<Legend::keyword::sortorder, WordCase::lower, kSortOrders>;
