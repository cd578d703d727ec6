// Numbers in template text, written the same whatever the process locale.
#pragma once

#include <string>

// Presentation numbers (sizes, offsets, scales): as printf "%g" in the C locale.
std::string tpl_format_g(double value);

// Numbers that identify data (values matched against data or placed on an axis): "%g"
// when that reads back to the same double, else the shortest text that does.
std::string tpl_format_exact(double value);

// A number of a data set as messages name it, as the data would hold it: a whole number in its
// digits (123456789 and 100000000, not 1.23457e+08 or 1e+08), any other in its shortest exact
// form (0.1, 2.5, 1e-07).
std::string tpl_format_as_held(double value);
