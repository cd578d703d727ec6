// Reference lines: straight lines across the graph at listed values or at the values of an
// input column, one template "ReferenceLine" per value. Both procedures write them through
// this core with their own numbers; the drop-line core shares the literal-value bookkeeping.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/components/curve_labels.h"
#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// The axis that a line is drawn against.
struct LineAxis {
  bool x = false;          // the X direction (a vertical line)
  bool secondary = false;  // X2 or Y2
};

// The run's list of literal positions of one axis (X, Y, X2 or Y2); the driver widens that
// axis, and only that axis, by the positions of lines drawn without clipping.
host::List& literal_positions(GraphState& state, LineAxis axis);
// Creates the list of the axis when the run has none yet.
host::Status ensure_list(host::List& list);

// Widens the data range of each axis by the literal positions of its lines drawn without
// clipping, so that a view range made from the data takes the lines in. An axis that has no
// data range gets none from its lines: a range made of the lines alone would cut off the
// data, and the renderer takes unclipped lines into the range it finds itself. In horizontal
// charts the extents keep the range drawn on X in the Y pair and that drawn on Y in the X
// pair (`horizontal`), and the lines widen the pair of the axis they are drawn on.
host::Status tpl_widen_by_line_positions(GraphState& state, AxisExtents& extents, bool horizontal);

// " name=" and DISCRETEOFFSET= when it is given within -0.5 to 0.5. A value outside that
// range issues the message and is a user error: the caller ends the statement with it.
host::Status tpl_write_discrete_offset(TemplateOut& out, const StatementOptions& options, int32_t option,
                                       std::string_view name, const host::MessageRef<>& out_of_range);

// One value of the AXIS= option.
struct ReferenceAxisRow {
  int32_t code;
  LineAxis axis;
  std::string_view option_text;  // written among the options (" yaxis=y2"); may be empty
};

struct ReferenceLineTable {
  int32_t slot_count;
  int32_t values;  // numbers, quoted texts or one variable
  int32_t axis;
  std::span<const ReferenceAxisRow> axes;  // a code not listed, or no AXIS=, is the Y axis
  int32_t name;
  int32_t legend_label;
  int32_t label_text;  // LABEL="text"
  int32_t label_list;  // LABEL=("text" ...) or LABEL=variable
  int32_t discrete_offset;
  int32_t discrete_thickness;
  int32_t transparency;
  EnumWordRow dataskin;
  int label_flag;  // every form of LABEL
  int noclip_flag;
  int name_literals_mark;
  // Set in the statement copy while a line on X2 or Y2 is written, so that the role writer
  // records its variable under the secondary axis.
  int x2axis_mark;
  int y2axis_mark;
  BundleSpec line_attributes;
  CurveLabelTable curve_label;
  host::MessageRef<> offset_out_of_range;    // DISCRETEOFFSET= outside -0.5 to 0.5
  host::MessageRef<> label_variable_unused;  // a label column cannot label literal values
};

// What the procedures hold apart in their reference lines.
struct ReferenceLineOwn {
  std::span<const ReferenceAxisRow> axes;
  std::string_view dataskin_name;  // the spelling of the skin option
  int name_literals_mark;
  int x2axis_mark;
  int y2axis_mark;
  BundleSpec line_attributes;
  std::span<const BundleMemberSlot> label_members;  // in the procedure's order
  // The word of a label position without one, and the automatic position: as in
  // `CurveLabelTable`.
  std::string_view other_position_word;
  int32_t auto_position;
  std::string_view auto_inside_word;
  std::string_view auto_inside_argument;
  host::MessageRef<std::string_view> auto_inside;
  host::MessageRef<> offset_out_of_range;
  host::MessageRef<> label_variable_unused;
};

// The table over a procedure's REFLINE names (its generated `names`) and what it holds
// apart. A statement without LABELLOC= has no label location (0).
template <class Names>
constexpr ReferenceLineTable tpl_reference_line_table(const ReferenceLineOwn& own) {
  using slot = typename Names::slot;
  using flag = typename Names::flag;
  int32_t location = 0, inside = 0;
  std::span<const EnumWord> location_words;
  if constexpr (requires { slot::labelloc; }) {
    location = slot::labelloc;
    inside = Names::code::labelloc_inside;
    location_words = keyword_words<typename Names::keyword::labelloc, WordCase::camel>;
  }
  return {
      .slot_count = Names::slot_count,
      .values = slot::values,
      .axis = slot::axis,
      .axes = own.axes,
      .name = slot::name,
      .legend_label = slot::legendlabel,
      .label_text = slot::label_31,
      .label_list = slot::label_32,
      .discrete_offset = slot::discreteoffset,
      .discrete_thickness = slot::discretethickness,
      .transparency = slot::transparency,
      .dataskin = {slot::dataskin, own.dataskin_name,
                   keyword_words<typename Names::keyword::dataskin, WordCase::lower>},
      .label_flag = flag::label,
      .noclip_flag = flag::noclip,
      .name_literals_mark = own.name_literals_mark,
      .x2axis_mark = own.x2axis_mark,
      .y2axis_mark = own.y2axis_mark,
      .line_attributes = own.line_attributes,
      .curve_label =
          {
              .split = tpl_curve_label_split_slots<Names>,
              .attributes = {" CurveLabelAttrs=", slot::labelattrs, own.label_members, kBundleCloseWithBlank},
              .location = location,
              .location_inside = inside,
              .location_words = location_words,
              .position = slot::labelpos,
              .position_words = keyword_words<typename Names::keyword::labelpos, WordCase::camel>,
              .other_position_word = own.other_position_word,
              .auto_position = own.auto_position,
              .auto_inside_word = own.auto_inside_word,
              .auto_inside_argument = own.auto_inside_argument,
              .auto_inside = own.auto_inside,
          },
      .offset_out_of_range = own.offset_out_of_range,
      .label_variable_unused = own.label_variable_unused,
  };
}

// Writes one "ReferenceLine" statement per value of the statement and records the value and
// label columns, the literal positions and the legend name in the run record. Returns
// Status(), Status::user_error() after the offset message, the role writer's failure, or a
// host failure.
host::Status tpl_write_reference_lines(const StatementNode& statement, GraphState& state,
                                       host::Stream& plot_section, const ReferenceLineTable& table,
                                       RoleWriter write_role);
