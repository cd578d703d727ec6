// Numbers in template text, written the same whatever the process locale.
#pragma once

#include <string>

// Presentation numbers (sizes, offsets, scales): as printf "%g" in the C locale.
std::string tpl_format_g(double value);

// Numbers that identify data (values matched against data or placed on an axis): "%g"
// when that reads back to the same double, else the shortest text that does.
std::string tpl_format_exact(double value);
