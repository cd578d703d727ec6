// The tick value list of a discrete category axis: the text of the dynamic "_ticklist_",
// one item per distinct category value in the order the statements ask for.
#pragma once

#include <cstdint>
#include <string>

#include "host/abi.h"
#include "host/avl.h"
#include "host/status.h"
#include "template/graph_state.h"

// One distinct value as a node of a balanced tree.
struct DistinctValue {
  AvlNode links;
  double number = 0;
  const char* raw = nullptr;
  int32_t raw_length = 0;
  const char* formatted = nullptr;
  int32_t formatted_length = 0;  // 0: none
};

// Formatted texts when b has one, else raw texts; bytes over the shorter length, then the
// shorter text first.
int32_t tpl_compare_distinct_values(const DistinctValue* a, const DistinctValue* b);

// Builds the tick list from state.class_values_num or state.class_values_text and leaves
// the values ordered in the record; out is left untouched when there is no value list or
// the list is empty. A failure is kStatusOutOfMemory when memory runs out, else the failing
// host call's status.
host::Status tpl_build_tick_list(HostObject* root, GraphState& state, std::string& out);
