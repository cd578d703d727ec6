// What the plot writers decide of a plot beside its summarized entries
// (template/data/summary_entries.h, which the plot writers share with the summary step): its
// primary graphic element and the interval class of a date or time format.
#pragma once

#include <cstdint>
#include <string_view>

#include "template/data/summary_entries.h"

// Primary graphic element of a plot: decides whether marker, line or fill options apply.
enum class ElementKind : int32_t { none = 0, markers = 1, lines = 2, fills = 3 };

// Interval class of a date or time format (1 day or time, 2 month, 3 quarter, 4 year);
// 0 for any other format. Widths and a trailing period are ignored.
int32_t date_format_interval(std::string_view format_name);
