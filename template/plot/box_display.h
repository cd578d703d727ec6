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

// The box table over a procedure's names (the generated `names` of its plot statements).
// The box lines name the thickness before the pattern.
template <class Plot>
inline constexpr BundleMemberSlot tpl_box_mean_members[] = {
    {BundleMember::color, Plot::slot::meanattrs_color},
    {BundleMember::symbol, Plot::slot::meanattrs_symbol},
    {BundleMember::size, Plot::slot::meanattrs_size, Plot::slot::meanattrs_size_unit}};
template <class Plot>
inline constexpr BundleMemberSlot tpl_box_outlier_members[] = {
    {BundleMember::color, Plot::slot::outlierattrs_color},
    {BundleMember::symbol, Plot::slot::outlierattrs_symbol},
    {BundleMember::size, Plot::slot::outlierattrs_size, Plot::slot::outlierattrs_size_unit}};
template <class Plot>
inline constexpr BundleMemberSlot tpl_box_connect_members[] = {
    {BundleMember::color, Plot::slot::connectattrs_color},
    {BundleMember::thickness, Plot::slot::connectattrs_thickness, Plot::slot::connectattrs_thickness_unit},
    {BundleMember::pattern, Plot::slot::connectattrs_pattern}};
template <class Plot>
inline constexpr BundleMemberSlot tpl_box_median_members[] = {
    {BundleMember::color, Plot::slot::medianattrs_color},
    {BundleMember::thickness, Plot::slot::medianattrs_thickness, Plot::slot::medianattrs_thickness_unit},
    {BundleMember::pattern, Plot::slot::medianattrs_pattern}};
template <class Plot>
inline constexpr BundleMemberSlot tpl_box_whisker_members[] = {
    {BundleMember::color, Plot::slot::whiskerattrs_color},
    {BundleMember::thickness, Plot::slot::whiskerattrs_thickness, Plot::slot::whiskerattrs_thickness_unit},
    {BundleMember::pattern, Plot::slot::whiskerattrs_pattern}};

template <class Plot>
inline constexpr BundleSpec tpl_box_mean_attrs{" Meanattrs=", Plot::slot::meanattrs,
                                               tpl_box_mean_members<Plot>};
template <class Plot>
inline constexpr BundleSpec tpl_box_outlier_attrs{" Outlierattrs=", Plot::slot::outlierattrs,
                                                  tpl_box_outlier_members<Plot>};
template <class Plot>
inline constexpr BundleSpec tpl_box_connect_attrs{" Connectattrs=", Plot::slot::connectattrs,
                                                  tpl_box_connect_members<Plot>};
template <class Plot>
inline constexpr BundleSpec tpl_box_median_attrs{" Medianattrs=", Plot::slot::medianattrs,
                                                 tpl_box_median_members<Plot>};
template <class Plot>
inline constexpr BundleSpec tpl_box_whisker_attrs{" Whiskerattrs=", Plot::slot::whiskerattrs,
                                                  tpl_box_whisker_members<Plot>};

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
    .mean = &tpl_box_mean_attrs<Plot>,
    .outlier = &tpl_box_outlier_attrs<Plot>,
    .connect_line = &tpl_box_connect_attrs<Plot>,
    .median = &tpl_box_median_attrs<Plot>,
    .whisker = &tpl_box_whisker_attrs<Plot>};

// " display=(" and the parts drawn, ")", when any display flag or CONNECT= is given. A box
// with nothing else left to draw keeps its caps: NOCAPS is then cleared in the statement
// copy for the rest of the statement.
void tpl_write_box_display_list(TemplateOut& out, GraphState& state, const StatementOptions& options,
                                const BoxDisplayTable& table);

// CONNECT=, DISPLAYSTATS, the mean, outlier, connect and median bundles, the whisker
// percentile, the whisker bundle and CAPSHAPE=, in that order.
void tpl_write_box_statistics(TemplateOut& out, const GraphState& state, const StatementOptions& options,
                              const BoxDisplayTable& table);
