/*
 * Turns one reference-line statement into template text, with one "ReferenceLine" entry for each
 * literal value or a single entry for a variable. The writer object reads the values and the axis
 * once when it is built, then write() repeats the same shared options for every line; only the
 * position and the label depend on the line index. Along the way it records columns, literal
 * positions and the legend name in the shared GraphState. tpl_widen_by_line_positions later reads
 * those positions, so it has an effect only after the lines have been written.
 */
#include "template/components/reference_lines.h"

#include <vector>

#include "host/dataset.h"
#include "host/statement.h"
#include "template/plot/role_writer.h"
#include "template/text/template_out.h"

namespace {

// The limit is inclusive on both sides: 0.5 and -0.5 are accepted, 0.51 is refused.
constexpr double kLargestOffset = 0.5;
constexpr std::string_view kDefaultLegendLabel = "Reference Line";
constexpr std::string_view kEmptyEntry = "<Empty>";

// The values of the statement: a list of numbers, a list of texts, or one variable.
struct LineValues {
  enum class Kind { none, numbers, texts, variable } kind = Kind::none;
  // Points at the slot held by the statement's options, so the options object must outlive these
  // values. It is null only when the option has no slot, and then kind stays none and text() must
  // not be called.
  const OptionSlot* slot = nullptr;
  std::span<const double> numbers;
  double single = 0;  // a lone number that came without a list
  int32_t variable = 0;
  // Number of lines to write: the list length for literals, 1 for a variable, 0 when nothing
  // usable was given.
  int32_t count = 0;

  bool literal() const { return kind == Kind::numbers || kind == Kind::texts; }
  // An index for which the list has no item gives an empty text, not a failure.
  std::string_view text(int32_t index) const {
    return host::slot_text_list_item(*slot, index).value_or(std::string_view());
  }
};

LineValues read_values(const StatementOptions& options, int32_t option) {
  LineValues values;
  values.slot = options.slot(option);
  if (values.slot == nullptr) return values;
  // The variable test comes before the tests of the slot kind, so a slot that holds a variable is
  // never read as a list of numbers or texts.
  if (options.holds_variable(option)) {
    values.kind = LineValues::Kind::variable;
    values.variable = options.variable(option);
    values.count = 1;
  } else if (values.slot->kind == SlotNumber) {
    values.kind = LineValues::Kind::numbers;
    values.numbers = host::slot_read_numbers(*values.slot);
    if (values.numbers.empty() && values.slot->pointer_word == nullptr) {
      values.single = slot_number(*values.slot);
      values.numbers = std::span<const double>(&values.single, 1);
    }
    values.count = static_cast<int32_t>(values.numbers.size());
  } else if (values.slot->kind == SlotText) {
    values.kind = LineValues::Kind::texts;
    values.count = host::slot_text_list_count(*values.slot);
  }
  return values;
}

// Looks up the axis code in the table's rows and hands back both the axis and the matching row.
// With no numeric axis option or an unlisted code, the row is null and the default LineAxis means
// the primary Y axis.
LineAxis axis_of(const StatementOptions& options, const ReferenceLineTable& table,
                 const ReferenceAxisRow*& row) {
  row = nullptr;
  if (!options.holds_number(table.axis)) return {};
  const int32_t code = options.code(table.axis);
  for (const ReferenceAxisRow& candidate : table.axes) {
    if (candidate.code != code) continue;
    row = &candidate;
    return candidate.axis;
  }
  return {};
}

// Appends a variable number to a run-wide list, creating the list on first use. Nothing here
// checks for a number already in the list.
host::Status add_variable(host::List& list, int32_t variable) {
  VU_TRY(ensure_list(list));
  return list.add(host::Value::int32(variable));
}

// Writes the reference lines of one statement; the statement's shared facts are read once.
class ReferenceLineWriter {
 public:
  // Members are initialised in the order they are declared, not in the order of this list.
  // options_ must therefore stay declared before values_, which is read from it.
  ReferenceLineWriter(const StatementNode& statement, GraphState& state, host::Stream& plot_section,
                      const ReferenceLineTable& table, RoleWriter write_role)
      : state_(state),
        table_(table),
        write_role_(write_role),
        options_(statement, table.slot_count),
        out_(plot_section),
        values_(read_values(options_, table.values)) {
    // Done in the body because axis_of also fills axis_row_. That member is declared after axis_,
    // so if this call sat in the initialiser list, its default of nullptr would be applied
    // afterwards and wipe out the row found.
    axis_ = axis_of(options_, table, axis_row_);
  }

  host::Status write() {
    // A statement without usable values writes nothing and is no error; the axis mark is not set
    // either.
    if (values_.count <= 0) return {};
    // Must come before the first line is written, since the role writer receives this state and
    // looks at the mark.
    if (axis_.secondary) state_.set_flag(axis_.x ? table_.x2axis_mark : table_.y2axis_mark);
    for (int32_t line = 0; line < values_.count; ++line) {
      VU_TRY(write_line(line));
    }
    return out_.status();
  }

 private:
  // Writes one complete entry, from the keyword to the semicolon. The position goes before the
  // slash and the options after it. A failure part way returns at once, leaving the text written
  // so far in the stream without its semicolon.
  host::Status write_line(int32_t line) {
    out_.text("ReferenceLine");
    VU_TRY(write_position(line));
    out_.text(" /");
    VU_TRY(tpl_write_discrete_offset(out_, options_, table_.discrete_offset, "discreteOffset",
                                     table_.offset_out_of_range));
    out_.text(flag(table_.noclip_flag) ? " clip=false" : " clip=true");
    if (options_.holds_number(table_.discrete_thickness))
      out_.text(" useDiscreteThickness=true")
          .option("discreteLineThickness")
          .number(options_.number(table_.discrete_thickness));
    (void)write_enum_word_row(out_, options_, table_.dataskin);
    // The row is null when the axis was defaulted, and then no axis option is written.
    if (axis_row_ != nullptr) out_.text(axis_row_->option_text);
    VU_TRY(write_names(line));
    (void)write_attribute_bundle(out_, options_, table_.line_attributes);
    if (flag(table_.label_flag)) {
      VU_TRY(write_label(line));
    }
    const CurveLabelTable& curve = table_.curve_label;
    (void)tpl_write_curve_label_split(out_, options_, state_.stmt_flags, curve.split);
    (void)write_attribute_bundle(out_, options_, curve.attributes);
    tpl_write_curve_label_place(out_, options_, curve);
    if (options_.holds_number(table_.transparency))
      out_.option("DataTransparency").number(options_.number(table_.transparency));
    out_.text(";");
    return {};
  }

  // Writes the X or Y argument in the form that the kind of value needs. A variable goes through
  // the procedure's role writer, while numbers and texts are written in place; only numbers can
  // add to the literal positions.
  host::Status write_position(int32_t line) {
    switch (values_.kind) {
      case LineValues::Kind::variable: {
        VU_TRY(write_role_(out_, axis_.x ? " X=" : " Y=", values_.variable, state_, options_.keyword()));
        VU_TRY(add_variable(state_.ref_value_columns, values_.variable));
        return {};
      }
      case LineValues::Kind::numbers: {
        const double value = values_.numbers[static_cast<size_t>(line)];
        out_.option(axis_.x ? "x" : "y").data_number(value);
        host::List& positions = literal_positions(state_, axis_);
        VU_TRY(ensure_list(positions));
        // Only unclipped lines are recorded, because only they may widen the axis. With clipping
        // the list exists but gains no entry from this line.
        if (flag(table_.noclip_flag)) VU_TRY(positions.add(host::Value::real(value)));
        return {};
      }
      case LineValues::Kind::texts:
        out_.option(axis_.x ? "x" : "y").text(" ").quoted_text(values_.text(line));
        return {};
      case LineValues::Kind::none: return {};
    }
    return {};
  }

  // Every line of the statement carries the same name, and a name without a legend label gets the
  // default label.
  host::Status write_names(int32_t line) {
    const bool named = options_.has_text(table_.name);
    if (named) {
      const std::string_view name = options_.text(table_.name);
      out_.option("NAME").quoted_name(name);
      // The name is registered for the first line only: a statement with three values writes NAME
      // three times but adds one legend entry, whose value starts as the empty marker.
      if (line == 0 && state_.legend_names)
        VU_TRY(state_.legend_names.add(host::Value::atom(host::make_atom(name)),
                                       host::Value::atom(host::make_atom(kEmptyEntry))));
    }
    if (options_.given(table_.legend_label))
      out_.option("LegendLabel").quoted_text(options_.text(table_.legend_label));
    else if (named)
      out_.option("LegendLabel").quoted_text(kDefaultLegendLabel);
    return {};
  }

  // Chooses the curve label. For a variable position, a label column wins, and with no label at
  // all the position variable's own name is used. All remaining cases write quoted text, taken
  // first from the label text, then from the label list, then from the value itself.
  host::Status write_label(int32_t line) {
    const bool label_variable = options_.holds_variable(table_.label_list);
    if (values_.kind == LineValues::Kind::variable) {
      if (label_variable) {
        const int32_t label = options_.variable(table_.label_list);
        VU_TRY(write_role_(out_, " CURVELABEL=", label, state_, options_.keyword()));
        // When the label column is also the position column, it is already in ref_value_columns
        // and is not recorded a second time.
        if (label != values_.variable) VU_TRY(add_variable(state_.ref_label_columns, label));
        return {};
      }
      if (!options_.given(table_.label_text) && !options_.given(table_.label_list)) {
        const VarInfo* info = nullptr;
        VU_TRY(describe_variable(state_, values_.variable, info));
        // A variable that cannot be described ends the statement as a user error.
        if (info == nullptr) return host::Status::user_error();
        out_.option("CURVELABEL");
        write_variable_name(out_, state_, host::variable_name(*info), table_.name_literals_mark);
        return {};
      }
    }
    out_.option("CURVELABEL");
    if (options_.given(table_.label_text)) {
      out_.quoted_text(options_.text(table_.label_text));
    } else if (const OptionSlot* list = options_.slot(table_.label_list);
               list != nullptr && !label_variable) {
      // Labels pair with values by index. With values 10, 20, 30 and the list ("a" "b"), the third
      // line has no item and gets an empty label.
      out_.quoted_text(host::slot_text_list_item(*list, line).value_or(std::string_view()));
    } else if (values_.kind == LineValues::Kind::texts) {
      out_.quoted_text(values_.text(line));
    } else if (values_.kind == LineValues::Kind::numbers) {
      // The number is put in quotes because the option takes text here: the value 5 gives "5".
      out_.text("\"").number(values_.numbers[static_cast<size_t>(line)]).text("\"");
    } else {
      out_.text("\"\"");
    }
    // The message concerns the whole statement, so the member flag keeps it to one issue however
    // many values there are. The lines are still written, labelled as if the column had not been
    // given.
    if (label_variable && values_.literal() && !label_variable_reported_) {
      label_variable_reported_ = true;
      table_.label_variable_unused();
    }
    return {};
  }

  bool flag(int number) const { return flag_is_set(state_.stmt_flags, number); }

  GraphState& state_;
  const ReferenceLineTable& table_;
  RoleWriter write_role_;
  StatementOptions options_;
  TemplateOut out_;
  LineValues values_;
  LineAxis axis_;
  const ReferenceAxisRow* axis_row_ = nullptr;
  bool label_variable_reported_ = false;
};

}  // namespace

host::Status tpl_write_discrete_offset(TemplateOut& out, const StatementOptions& options, int32_t option,
                                       std::string_view name, const host::MessageRef<>& out_of_range) {
  // An absent or non-numeric option is simply left out. The range check comes before any output,
  // so a refused offset leaves no partial option behind.
  if (!options.holds_number(option)) return {};
  const double offset = options.number(option);
  if (offset > kLargestOffset || offset < -kLargestOffset) {
    out_of_range();
    return host::Status::user_error();
  }
  out.option(name).number(offset);
  return {};
}

// Returns a reference into the state, so callers can create or extend the list in place.
host::List& literal_positions(GraphState& state, LineAxis axis) {
  if (axis.x) return axis.secondary ? state.ref_values_x2 : state.ref_values_x;
  return axis.secondary ? state.ref_values_y2 : state.ref_values_y;
}

host::Status ensure_list(host::List& list) {
  if (list) return {};
  return host::List::create(list);
}

// Reads back the positions recorded by write_position and widens the matching extents. For
// example, in a horizontal chart a vertical line at x=100 sits in the X list but widens the Y
// pair.
host::Status tpl_widen_by_line_positions(GraphState& state, AxisExtents& extents, bool horizontal) {
  struct Axis {
    LineAxis lines;
    uint8_t role;
    uint8_t horizontal_role;
  };
  constexpr Axis kAxes[] = {{{true, false}, kRoleX, kRoleY},
                            {{false, false}, kRoleY, kRoleX},
                            {{true, true}, kRoleX2, kRoleY2},
                            {{false, true}, kRoleY2, kRoleX2}};
  for (const Axis& axis : kAxes) {
    host::List& list = literal_positions(state, axis.lines);
    const uint8_t role = horizontal ? axis.horizontal_role : axis.role;
    // Skips an axis without lines as well as one without data, which must not get a range from its
    // lines alone.
    if (!list || extents.empty(role)) continue;
    int32_t count = 0;
    VU_TRY(list.count(count));
    // List items are counted from 1, so the loop includes count itself.
    for (int32_t i = 1; i <= count; ++i) {
      host::Value value;
      bool found = false;
      VU_TRY(list.get(i, value, found, kArgDouble));
      if (found) extents.widen(role, value.as_double());
    }
  }
  return {};
}

host::Status tpl_write_reference_lines(const StatementNode& statement, GraphState& state,
                                       host::Stream& plot_section, const ReferenceLineTable& table,
                                       RoleWriter write_role) {
  ReferenceLineWriter writer(statement, state, plot_section, table, write_role);
  return writer.write();
}
