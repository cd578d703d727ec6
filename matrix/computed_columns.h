// What the panel procedure's read-back knows of a computed column by itself: the plot prefix
// its name begins with, and the label it writes on a box plot's outlier rows.
#pragma once

#include <cstdint>
#include <string_view>

namespace matrix_readback {

// The computed-plot prefixes whose "_GP" columns give a group-row count.
inline constexpr std::string_view kComputedPrefixes[] = {"BOX_", "LOESS_",  "REGRESSION_", "PBSPLINE_",
                                                         "BIN_", "NORMLD_", "KERNEL_",     "ELLIPSE_"};
// Index of the prefix a name begins with, -1 for none.
int32_t computed_prefix(std::string_view name);

// The statistic label of a box-plot outlier row: "OUTLIER" and three blanks, cut or
// blank-padded to the column's length (never written past it).
void write_outlier_label(char* cell, int32_t length);

}  // namespace matrix_readback
