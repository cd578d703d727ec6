// Generated names that must be unique within a run: the first use of a base name keeps
// it, later uses append 1, 2, ...
#pragma once

#include <string>

#include "host/status.h"

namespace host {
class Map;
}

// `name` is the base name (trailing blanks are ignored); the counter maps base names to
// the number of uses so far. When a counter call fails the name is left as it was (trimmed)
// and the failure is returned; a run without a counter keeps its names as they are.
host::Status tpl_make_unique_name(host::Map& name_use_counter, std::string& name);
