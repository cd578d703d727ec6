// INSET of the panel procedure: a small table of variable values drawn in every panel cell,
// one line per variable with its label and its value in that cell. The text is options of
// the panel layout statement (" inset=( ... ) insetOpts=( ... )"), and every variable
// becomes a renderer column so that the renderer reads its value per cell.
#include <array>
#include <span>
#include <string_view>

#include "host/messages.h"
#include "host/object_handles.h"
#include "host/statement.h"
#include "matrix/components/component_writers.h"
#include "matrix_options.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_names.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::inset::slot;
namespace flag = opt::inset::flag;
namespace code = opt::inset::code;

constexpr auto kPlacements = keyword_table<opt::inset::names::keyword::position, EnumWord>(
    "kPlacements", {{code::position_top, " halign=center valign=top"},
                    {code::position_topright, " halign=right valign=top"},
                    {code::position_right, " halign=right valign=center"},
                    {code::position_bottomright, " halign=right valign=bottom"},
                    {code::position_bottom, " halign=center valign=bottom"},
                    {code::position_bottomleft, " halign=left valign=bottom"},
                    {code::position_left, " halign=left valign=center"},
                    {code::position_topleft, " halign=left valign=top"}});
constexpr std::string_view kAutoAlign =
    " autoAlign=(TopRight TopLeft BottomRight BottomLeft Bottom Top Right Left)";

constexpr auto kTitleMembers = VU_TEXT_BUNDLE_MEMBERS(opt::inset::names, titleattrs);
constexpr auto kTextMembers = VU_TEXT_BUNDLE_MEMBERS(opt::inset::names, textattrs);

host::Status contains(host::List& list, int32_t variable, bool& found) {
  int32_t position = 0;
  if (list) VU_TRY(list.find(host::Value::int32(variable), position));
  found = position > 0;
  return {};
}

// One inset variable: listed, registered as a renderer column unless the run registered it
// already (a key variable or a plot's role), and named.
host::Status write_variable(TemplateOut& out, GraphState& state, int32_t variable) {
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));
  if (info == nullptr) return {};
  if (state.inset_vars) VU_TRY(state.inset_vars.add(host::Value::int32(variable)));
  bool key = false;
  VU_TRY(contains(state.key_vars, variable, key));
  if (!key) {
    uint8_t axis_bits = 0;
    VU_TRY(register_role_variable(state, variable, *info, axis_bits));
  }
  write_variable_name(out, state, host::variable_name(*info), opt::mark::name_literals);
  out.text(" ");
  return out.status();
}

host::Status write_inset(const StatementNode& statement, GraphState& state, host::Stream& section) {
  const StatementOptions options(statement, opt::inset::slot_count);
  const OptionSlot* listed = options.slot(slot::variables);
  const std::span<const int32_t> variables =
      listed != nullptr ? host::slot_read_variables(*listed) : std::span<const int32_t>();
  // A list that names no variable (_CHARACTER_ of numbers only, say): the graph is drawn
  // without an inset.
  if (variables.empty()) {
    host::message<msg::matrix::inset_names_no_variable>();
    return {};
  }

  TemplateOut out(section);
  out.text(" inset=(");
  for (const int32_t variable : variables) VU_TRY(write_variable(out, state, variable));
  out.text(")");

  out.text(" insetOpts=(").text(" dataScheme=matched");
  const std::string_view placement =
      options.holds_number(slot::position) ? enum_word_of(kPlacements, options.code(slot::position)) : "";
  out.text(placement.empty() ? kAutoAlign : placement);
  if (options.given(slot::backcolor)) {
    out.option("BackgroundColor").color(options.text(slot::backcolor));
    // A background shows only on an opaque inset.
    state.set_flag(flag::opaque);
  }
  if (options.has_text(slot::title)) out.option("Title").quoted_text(options.text(slot::title));
  if (options.given(slot::separator)) out.option("separator").quoted_text(options.text(slot::separator));
  (void)write_attribute_bundle(out, options, {" TitleAttrs=", slot::titleattrs, kTitleMembers});
  (void)write_attribute_bundle(out, options, {" TextAttrs=", slot::textattrs, kTextMembers});
  if (state.flag(flag::opaque)) out.text(" opaque=true");
  if (state.flag(flag::nolabel)) out.text(" contentDisplay=VALUE");
  if (state.flag(flag::border))
    out.text(" Border=true");
  else if (state.flag(flag::noborder))
    out.text(" Border=false");
  out.text(")");
  return out.status();
}

}  // namespace

host::Status matrix_write_inset(const StatementNode& statement, GraphState& state,
                                host::Stream& inset_section) {
  return write_inset(statement, state, inset_section);
}
