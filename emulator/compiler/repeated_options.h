// Options given more than once in one statement's options, or in one list, are joined into
// their first place: two member lists of one name join, member by member, and the rule applies
// again inside them; of any other option the later value holds.
#pragma once

#include <vector>

#include "compiler/template_compiler.h"
#include "compiler/tree_builder.h"

namespace emu::compiler {

// Joins the repeated options of `entries` (names compared ignoring case; values standing
// alone are never joined), storing the member lists it joins anew. True when something was
// joined, here or inside a member list.
bool join_repeated(std::vector<Entry>& entries, TreeBuilder& tree);

}  // namespace emu::compiler
