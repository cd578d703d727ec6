// Option lists that several writers fill piece by piece. The options of one axis may come
// from the driver (label split, category sort order, built-in lists) and from its axis
// statement, each as a list of its own (" yaxisopts=(A) yaxisopts=(B)"); a layout statement
// must carry every option once.
#pragma once

#include <string>
#include <string_view>

// The options of `text` (a sequence of " name=value" items) with each name once: the lists
// of one name are joined into the place of the first, their options after its own, and
// joined in turn where a name repeats inside them; of a plain value given twice the later
// one holds. Names compare ignoring case. Items that are no "name=value" pair stay as they
// are; text without a repeated name comes back unchanged, and so does text that does not
// read as options (an unbalanced parenthesis or quote).
std::string tpl_join_option_lists(std::string_view text);
