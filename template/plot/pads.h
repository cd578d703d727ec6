// Pads around a legend, a table or the texts of a text plot: one size for every side, or a size
// per side.
#pragma once

#include <cstdint>
#include <string_view>

#include "template/plot/option_rows.h"

class TemplateOut;

// The options of one pad: the single size and each side, each with its unit option.
struct PadSlots {
  int32_t all, all_unit;
  int32_t left, left_unit;
  int32_t right, right_unit;
  int32_t top, top_unit;
  int32_t bottom, bottom_unit;
};

// " name=" and the single size with its unit when it is given; otherwise, when a side is
// given, "(" and each given side (" left=", " right=", " top=", " bottom=" in this order)
// with its size and unit, then ")". The single size wins over the sides. Returns true when
// anything was written.
bool tpl_write_pad(TemplateOut& out, const StatementOptions& options, std::string_view name,
                   const PadSlots& slots);
