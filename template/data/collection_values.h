// Small helpers over collection values that the data steps share.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/object_handles.h"
#include "host/status.h"

// Text of a counted text (kind 20) or of an atom (kind 66); empty otherwise.
std::string_view value_text(const host::Value& value);

// Entry i (from 1) of a list of integers; `out` 0 when absent.
host::Status list_int(host::List& list, int32_t index, int32_t& out);

// Entry i (from 1) of a list of texts or atoms.
host::Status list_text(host::List& list, int32_t index, std::string_view& out);

// Looks a name up in a map keyed by name atoms.
host::Status map_get_by_name(host::Map& map, std::string_view name, host::Value& out, bool& found);
