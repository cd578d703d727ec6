/*
 * Writes a pad option from whichever slots of a statement hold numbers, with a table of member
 * pointers letting one loop serve the four sides.
 */
#include "template/plot/pads.h"

#include "template/text/template_out.h"

namespace {

struct Side {
  std::string_view name;
  int32_t PadSlots::*size;
  int32_t PadSlots::*unit;
};

constexpr Side kSides[] = {
    {"left", &PadSlots::left, &PadSlots::left_unit},
    {"right", &PadSlots::right, &PadSlots::right_unit},
    {"top", &PadSlots::top, &PadSlots::top_unit},
    {"bottom", &PadSlots::bottom, &PadSlots::bottom_unit},
};

// A unit option of 0 or less stands for no unit, so the unit code stays 0 without the options
// being asked.
int32_t unit_of(const StatementOptions& options, int32_t unit_option) {
  return unit_option > 0 ? options.code(unit_option) : 0;
}

}  // namespace

bool tpl_write_pad(TemplateOut& out, const StatementOptions& options, std::string_view name,
                   const PadSlots& slots) {
  if (options.holds_number(slots.all)) {
    out.option(name);
    write_number_with_unit(out, options.number(slots.all), unit_of(options, slots.all_unit));
    return true;
  }
  bool opened = false;
  for (const Side& side : kSides) {
    if (!options.holds_number(slots.*side.size)) continue;
    // Opening at the first given side keeps a pad without sizes from leaving empty parentheses.
    if (!opened) out.option(name).text("(");
    opened = true;
    out.option(side.name);
    write_number_with_unit(out, options.number(slots.*side.size), unit_of(options, slots.*side.unit));
  }
  if (opened) out.text(")");
  return opened;
}
