/*
 * Builds the option text of an axis that has no statement and copies finished axis texts to the
 * output. A constant table indexed by range mode names one kind of list for each side;
 * tpl_uniform_axis_list picks the row and the side and appends that kind's pieces to a string.
 * tpl_write_kept_axis_text passes a text through a memory stream, which afterwards becomes the
 * saved copy.
 */
#include "template/components/uniform_axes.h"

#include <array>
#include <limits>

#include "template/text/template_out.h"

namespace {

using enum UniformAxisList;

// By range mode, in the order of uniform_range's numbers.
constexpr std::array<UniformRangeModeRow, 5> kRangeModes{{
    {fixed_linear, fixed_linear, false, false},
    {none, dynamic_linear, false, false},
    {dynamic_linear, category, true, true},
    {dynamic_linear, category, true, false},
    {category, dynamic_linear, false, false},
}};

}  // namespace

const UniformRangeModeRow& tpl_uniform_range_mode(int32_t range_mode) {
  return range_mode >= 0 && range_mode < static_cast<int32_t>(kRangeModes.size())
             ? kRangeModes[static_cast<size_t>(range_mode)]
             : kRangeModes[uniform_range::fixed];
}

std::string tpl_uniform_axis_list(const UniformAxisTexts& texts, int32_t range_mode, bool x_side,
                                  bool integer_ticks, double low, double high) {
  const UniformRangeModeRow& row = tpl_uniform_range_mode(range_mode);
  std::string text;
  TemplateOut out(text);
  switch (x_side ? row.x_side : row.y_side) {
    case none: break;
    case fixed_linear:
      if (low >= std::numeric_limits<double>::max()) break;
      out.text(texts.linear_header).option("viewmin").data_number(low);
      // The two closing parentheses end the lists that linear_header opened; in the dynamic case
      // view_max brings them along.
      out.option("viewmax").data_number(high).text("))");
      break;
    case dynamic_linear:
      out.text(texts.linear_header);
      if (integer_ticks) out.text(" Integer=true");
      out.text(texts.view_min).text(texts.view_max);
      break;
    case category:
      out.text(texts.discrete_header).text(" tickValueList=_ticklist_ tickValueListPolicy=Union").text(")");
      // These options stand after the parenthesis that ends discreteopts and before the one that
      // ends the axis options. Dot charts get both, horizontal category charts only the first.
      if (row.category_reversed) out.text(" reverse=true");
      if (row.category_grid) out.text(" griddisplay=on");
      out.text(")");
      break;
  }
  return text;
}

host::Status tpl_write_kept_axis_text(std::string_view text, host::Stream& section,
                                      host::MemoryStream& saved) {
  if (text.empty()) return {};
  host::MemoryStream list;
  VU_TRY(host::MemoryStream::create(list));
  VU_TRY(list.open_write());
  VU_TRY(list.write(text));
  VU_TRY(list.close());
  VU_TRY(list.open_read());
  VU_TRY(list.append_to(section));
  VU_TRY(list.close());
  // The old saved text is given up only after the section has received the new one, so a failure
  // up to here leaves it in place.
  VU_TRY(saved.reset());
  saved = std::move(list);
  return {};
}
