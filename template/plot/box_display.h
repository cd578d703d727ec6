// The options only box plots have, as both procedures write them: the display list of the
// box parts drawn, the statistic the connect line joins, the statistics table beside the
// boxes, the attributes of the mean and outlier markers and of the connect, median and
// whisker lines, the whisker percentile and the cap shape. Each procedure passes its own
// option and flag numbers.
#pragma once

#include <cstdint>
#include <span>

#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

class TemplateOut;

struct BoxDisplayTable {
  // Flags of the statement copy.
  int notches, nocaps, nomean, nomedian, fill, nofill, fillpattern, nooutliers, displaystats;
  // Options.
  int32_t connect;
  int32_t displaystats_list;  // the list of statistic names
  int32_t whiskerpct;
  int32_t capshape;
  std::span<const EnumWord> connect_words, capshape_words;
  // The bundles of the mean and outlier markers and of the connect, median and whisker lines.
  const BundleSpec* mean;
  const BundleSpec* outlier;
  const BundleSpec* connect_line;
  const BundleSpec* median;
  const BundleSpec* whisker;
};

// The bundles of the box parts over a procedure's names (the generated `names` of its plot
// statements), each beside its member list. The box lines name the thickness before the
// pattern.
template <class Plot>
struct BoxBundles {
  using slot = typename Plot::slot;
  using enum BundleMember;
  static constexpr BundleMemberSlot mean_members[] = {
      {color, slot::meanattrs_color},
      {symbol, slot::meanattrs_symbol},
      {size, slot::meanattrs_size, slot::meanattrs_size_unit}};
  static constexpr BundleSpec mean{" Meanattrs=", slot::meanattrs, mean_members};
  static constexpr BundleMemberSlot outlier_members[] = {
      {color, slot::outlierattrs_color},
      {symbol, slot::outlierattrs_symbol},
      {size, slot::outlierattrs_size, slot::outlierattrs_size_unit}};
  static constexpr BundleSpec outlier{" Outlierattrs=", slot::outlierattrs, outlier_members};
  static constexpr BundleMemberSlot connect_members[] = {
      {color, slot::connectattrs_color},
      {thickness, slot::connectattrs_thickness, slot::connectattrs_thickness_unit},
      {pattern, slot::connectattrs_pattern}};
  static constexpr BundleSpec connect{" Connectattrs=", slot::connectattrs, connect_members};
  static constexpr BundleMemberSlot median_members[] = {
      {color, slot::medianattrs_color},
      {thickness, slot::medianattrs_thickness, slot::medianattrs_thickness_unit},
      {pattern, slot::medianattrs_pattern}};
  static constexpr BundleSpec median{" Medianattrs=", slot::medianattrs, median_members};
  static constexpr BundleMemberSlot whisker_members[] = {
      {color, slot::whiskerattrs_color},
      {thickness, slot::whiskerattrs_thickness, slot::whiskerattrs_thickness_unit},
      {pattern, slot::whiskerattrs_pattern}};
  static constexpr BundleSpec whisker{" Whiskerattrs=", slot::whiskerattrs, whisker_members};
};

// The box table over a procedure's names (the generated `names` of its plot statements).
template <class Plot>
inline constexpr BoxDisplayTable tpl_box_display_table{
    .notches = Plot::flag::notches,
    .nocaps = Plot::flag::nocaps,
    .nomean = Plot::flag::nomean,
    .nomedian = Plot::flag::nomedian,
    .fill = Plot::flag::fill,
    .nofill = Plot::flag::nofill,
    .fillpattern = Plot::flag::fillpattern,
    .nooutliers = Plot::flag::nooutliers,
    .displaystats = Plot::flag::displaystats,
    .connect = Plot::slot::connect,
    .displaystats_list = Plot::slot::displaystats,
    .whiskerpct = Plot::slot::whiskerpct,
    .capshape = Plot::slot::capshape,
    .connect_words = keyword_words<typename Plot::keyword::connect, WordCase::lower>,
    .capshape_words = keyword_words<typename Plot::keyword::capshape, WordCase::upper>,
    .mean = &BoxBundles<Plot>::mean,
    .outlier = &BoxBundles<Plot>::outlier,
    .connect_line = &BoxBundles<Plot>::connect,
    .median = &BoxBundles<Plot>::median,
    .whisker = &BoxBundles<Plot>::whisker};

// " display=(" and the parts drawn, ")", when any display flag or CONNECT= is given. A box
// with nothing else left to draw keeps its caps: NOCAPS is then cleared in the statement
// copy for the rest of the statement.
void tpl_write_box_display_list(TemplateOut& out, GraphState& state, const StatementOptions& options,
                                const BoxDisplayTable& table);

// CONNECT=, DISPLAYSTATS, the mean, outlier, connect and median bundles, the whisker
// percentile, the whisker bundle and CAPSHAPE=, in that order.
void tpl_write_box_statistics(TemplateOut& out, const GraphState& state, const StatementOptions& options,
                              const BoxDisplayTable& table);
