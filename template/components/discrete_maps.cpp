// Discrete attribute maps from the DATTRMAP data set: for every map that a registered
// reference uses, its DiscreteAttrVar statements and a DiscreteAttrMap block with one
// Value statement per row. A row without a value is the entry of the missing value: a blank
// for a map of a character variable, a period for a numeric one. A row with a value an
// earlier row of its map lists is left out with a warning: the first row that lists a value
// gives its attributes. A map goes to the section in one piece, closed, also when a host call
// fails while it is read, so the section always compiles.
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/messages.h"
#include "host/read_pass.h"
#include "host/services.h"
#include "template/components/attribute_map_data.h"
#include "template/components/attribute_maps.h"
#include "template/text/color_text.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

using attrmap::MapColumns;
using attrmap::Reference;

enum class AttrKind : uint8_t {
  style,         // sets the group's pending style element
  color,         // converted to colour text
  word,          // written bare: one plain word
  size,          // a number
  transparency,  // a number from 0 to 1
  pattern,       // a pattern name, or a pattern number written as an integer
  family,        // quoted text
};

struct AttrColumn {
  const char* column;  // zero-ended: the messages name it so
  AttrKind kind;
  std::string_view option;
};

struct AttrGroup {
  std::string_view prefix;
  std::span<const AttrColumn> columns;
};

constexpr AttrColumn kMarkerColumns[] = {
    {"MARKERSTYLE", AttrKind::style, {}},
    {"MARKERSTYLEELEMENT", AttrKind::style, {}},
    {"MARKERCOLOR", AttrKind::color, " color="},
    {"MARKERSYMBOL", AttrKind::word, " symbol="},
    {"MARKERSIZE", AttrKind::size, " size="},
    {"MARKERTRANSPARENCY", AttrKind::transparency, " transparency="},
};
constexpr AttrColumn kLineColumns[] = {
    {"LINESTYLE", AttrKind::style, {}},
    {"LINESTYLEELEMENT", AttrKind::style, {}},
    {"LINECOLOR", AttrKind::color, " color="},
    {"LINETHICKNESS", AttrKind::size, " thickness="},
    {"LINEPATTERN", AttrKind::pattern, " pattern="},
};
constexpr AttrColumn kFillColumns[] = {
    {"FILLSTYLE", AttrKind::style, {}},
    {"FILLSTYLEELEMENT", AttrKind::style, {}},
    {"FILLCOLOR", AttrKind::color, " color="},
    {"FILLTRANSPARENCY", AttrKind::transparency, " transparency="},
};
constexpr AttrColumn kTextColumns[] = {
    {"TEXTSTYLEELEMENT", AttrKind::style, {}},    {"TEXTCOLOR", AttrKind::color, " color="},
    {"TEXTFAMILY", AttrKind::family, " family="}, {"TEXTSTYLE", AttrKind::word, " style="},
    {"TEXTWEIGHT", AttrKind::word, " weight="},
};

// In the order the statement writes them.
constexpr AttrGroup kAttrGroups[] = {
    {" markerattrs=", kMarkerColumns},
    {" lineattrs=", kLineColumns},
    {" fillattrs=", kFillColumns},
    {" textattrs=", kTextColumns},
};

constexpr std::string_view kDataSetName = "DATTRMAP";  // as messages name the data set

// Normalizes an attribute-variable name that holds "(" through the host, as the writers
// that register such names do.
host::Status normalized(std::string& name, bool& changed) {
  changed = name.find('(') != std::string::npos;
  if (!changed) return host::Status();
  const int32_t status = host_normalize_name(2, name.data(), static_cast<int64_t>(name.size()));
  return host::Status(status < 0 ? status : 0);
}

class DiscreteMapWriter {
 public:
  DiscreteMapWriter(GraphState& state, host::Stream& section, host::ReadPass& pass,
                    std::vector<Reference> references, int name_literals_mark)
      : state_(state),
        section_(section),
        pass_(pass),
        columns_(pass),
        references_(std::move(references)),
        name_literals_mark_(name_literals_mark) {}

  host::Status run() {
    id_ = columns_.find("ID");
    value_ = columns_.find("VALUE");
    if (id_ == 0 || value_ == 0) return host::Status();
    for (size_t g = 0; g < std::size(kAttrGroups); ++g) {
      for (const AttrColumn& column : kAttrGroups[g].columns)
        group_columns_[g].push_back(columns_.find(column.column));
    }
    show_ = columns_.find("SHOW");
    nocase_ = columns_.find("NOCASE");
    int64_t length = 0;
    const char* missing = host_get_graphics_option("MISSING", &length);
    // Without the option the missing value of numeric data shows as its usual period.
    missing_char_ = missing != nullptr && *missing != '\0' ? std::string(1, *missing) : std::string(".");
    literal_names_ = state_.flag(name_literals_mark_);

    host::Status status;
    while (pass_.next() != nullptr) {
      ++row_;
      status = row();
      if (status.failed()) break;
    }
    if (status.ok()) status = pass_.status();
    // Also after a failure: the map read so far is written, closed.
    const host::Status written = finish_map();
    return status.failed() ? status : written;
  }

 private:
  host::Status row() {
    const std::string_view id = columns_.text(id_);
    if (!current_ || !attrmap::same_ignoring_case(id, previous_id_)) {
      bool started = false;
      VU_TRY(start_map(id, started));
      if (!started) return host::Status();
    }
    std::string statement;
    TemplateOut out(statement);
    bool kept = false;
    VU_TRY(value_statement(id, out, kept));
    if (!kept) return host::Status();
    attribute_groups(out);
    out.text(";");
    VU_TRY(out.status());
    pending_ += statement;
    return host::Status();
  }

  // The current map goes to the section in one piece, closed.
  host::Status finish_map() {
    if (!current_) return host::Status();
    current_ = false;
    pending_ += "EndDiscreteAttrMap;";
    const host::Status written = section_.write(pending_);
    pending_.clear();
    return written;
  }

  // A new identifier: closes the current map and opens this one when a reference uses it.
  host::Status start_map(std::string_view id, bool& started) {
    VU_TRY(finish_map());
    previous_id_ = attrmap::upper(id);
    const std::string map_name = "__ATTRMAP__" + previous_id_;
    std::string text;
    TemplateOut out(text);
    for (const Reference& reference : references_) {
      std::string joined = previous_id_ + "_" + reference.key;
      if (literal_names_)
        for (char& c : joined)
          if (c == ' ') c = '_';
      bool was_normalized = false;
      VU_TRY(normalized(joined, was_normalized));
      // The registering writer kept the identifier as the statement gave it.
      if (!attrmap::same_ignoring_case(joined, reference.attr_var)) continue;
      out.text("DiscreteAttrVar attrvar=").name(reference.attr_var).text(" var=");
      if (was_normalized)  // a sort expression stands as written
        out.text(reference.key);
      else if (literal_names_)
        out.name_literal(reference.key);
      else
        out.name(reference.key);
      out.text(" attrmap=").quoted_name(map_name).text(";");
      started = true;
      // The missing value's entry is written as the variable's type has it.
      if (reference.key_type != 0) last_type_ = reference.key_type;
    }
    if (!started) return host::Status();

    out.text("DiscreteAttrMap name=").quoted_name(map_name).text(" /");
    if (character_value_begins(show_, "ATTRMAP")) out.text(" discreteLegendEntryPolicy=attrmap");
    ignore_case_ = character_value_begins(nocase_, "TRUE");
    if (ignore_case_) out.text(" ignoreCase=true");
    out.text(";");
    VU_TRY(out.status());
    pending_ = std::move(text);
    current_ = true;
    first_rows_.clear();
    return attrmap::claim_map_name(state_.name_use_counter, map_name);
  }

  bool character_value_begins(int32_t column, std::string_view word) const {
    if (column == 0 || columns_.numeric(column)) return false;
    const std::string value = attrmap::upper(columns_.text(column));
    return value.starts_with(word);
  }

  // The head of the row's Value statement, up to " /"; `kept` false when the row is left out
  // for a value an earlier row of the map lists (named by message).
  host::Status value_statement(std::string_view id, TemplateOut& out, bool& kept) {
    std::string head;
    TemplateOut head_out(head);
    std::string shown;  // the value as messages name it: as the statement writes it
    if (columns_.numeric(value_)) {
      const double number = columns_.number(value_);
      if (!is_missing_value(number)) {
        head_out.text("Value \"").data_number(number).text("\" /");
        shown = tpl_format_as_held(number);
      }
    } else if (const std::string_view text = columns_.text(value_); !text.empty()) {
      shown = text;
      if (text.size() == 7 && attrmap::same_ignoring_case(text, "_OTHER_")) {
        head_out.text("Value Other /");
      } else if (text.size() == 9 && attrmap::same_ignoring_case(text, "_MISSING_")) {
        // The blank of character data and the missing value of numeric data.
        head_out.text("Value ").quoted_text(" ").text(" ").quoted_text(missing_char_).text(" /");
      } else {
        head_out.text("Value ").quoted_text(text).text(" /");
      }
    }
    // No value: the missing value of the map's variable, a blank text or a missing number.
    if (head.empty()) {
      shown = last_type_ == static_cast<uint32_t>(kVarCharacter) ? " " : ".";
      head_out.text("Value ").quoted_text(shown).text(" /");
    }
    VU_TRY(head_out.status());
    kept = false;
    // Values that the map cannot tell apart are one value: with ignoreCase=true, also two
    // that differ in case only.
    const auto [first, added] = first_rows_.try_emplace(ignore_case_ ? attrmap::upper(head) : head, row_);
    if (!added) {
      host::message<msg::chart::dattrmap_value_repeated>(attrmap::trim(id), std::string_view(shown),
                                                         first->second, row_);
      return host::Status();
    }
    out.text(head);
    kept = true;
    return host::Status();
  }

  void attribute_groups(TemplateOut& out) {
    for (size_t g = 0; g < std::size(kAttrGroups); ++g) {
      const AttrGroup& group = kAttrGroups[g];
      std::string pending;
      bool open = false;
      auto open_group = [&] {
        if (open) return;
        out.text(group.prefix).text(pending).text("(");
        pending.clear();
        open = true;
      };
      for (size_t i = 0; i < group.columns.size(); ++i) {
        const int32_t column = group_columns_[g][i];
        if (column != 0) attribute(out, group.columns[i], column, pending, open_group);
      }
      if (open)
        out.text(")");
      else if (!pending.empty())
        out.text(group.prefix).text(pending);
    }
  }

  template <typename Open>
  void attribute(TemplateOut& out, const AttrColumn& attr, int32_t column, std::string& pending,
                 Open& open_group) {
    const bool numeric = columns_.numeric(column);
    const std::string_view text = numeric ? std::string_view() : columns_.text(column);
    switch (attr.kind) {
      case AttrKind::style:
        // Each style column replaces what an earlier one set, also with a blank.
        pending.clear();
        if (!text.empty() && attrmap::plain_or_reported(attr.column, text, kDataSetName, row_))
          pending = text;
        return;
      case AttrKind::color: {
        std::string scratch;
        const std::string_view color = columns_.color(column, scratch);
        if (color.empty()) return;
        open_group();
        out.text(attr.option).data_color(color, {kDataSetName, attr.column, row_}, false);
        return;
      }
      case AttrKind::word:
        if (text.empty() || !attrmap::plain_or_reported(attr.column, text, kDataSetName, row_)) return;
        open_group();
        out.text(attr.option).text(text);
        return;
      case AttrKind::family:
        if (text.empty()) return;
        open_group();
        out.text(attr.option).quoted_text(text);
        return;
      case AttrKind::size:
      case AttrKind::transparency: {
        // A blank text gives no size, as a missing number gives none.
        if (!numeric) {
          if (!text.empty())
            host::message<msg::chart::dattrmap_column_not_numeric>(host::ZText{attr.column}, text, row_);
          return;
        }
        const double value = columns_.number(column);
        if (attr.kind == AttrKind::transparency && (is_missing_value(value) || value < 0 || value > 1)) {
          const std::string shown = is_missing_value(value) ? std::string(".") : tpl_format_as_held(value);
          host::message<msg::chart::dattrmap_value_not_fraction>(host::ZText{attr.column},
                                                                 std::string_view(shown), row_);
          return;
        }
        // A missing size or thickness is no size: the attribute is left out.
        if (is_missing_value(value)) return;
        open_group();
        out.text(attr.option).number(value);
        return;
      }
      case AttrKind::pattern: {
        if (!numeric) {
          if (text.empty() || !attrmap::plain_or_reported(attr.column, text, kDataSetName, row_)) return;
          open_group();
          out.text(attr.option).text(text);
          return;
        }
        const double value = columns_.number(column);
        // Truncated toward zero; a missing number or one beyond any pattern number is left out.
        if (is_missing_value(value) || !(std::fabs(value) < 2147483648.0)) return;
        open_group();
        out.text(attr.option).integer(static_cast<int64_t>(std::trunc(value)));
        return;
      }
    }
  }

  GraphState& state_;
  host::Stream& section_;
  host::ReadPass& pass_;
  MapColumns columns_;
  std::vector<Reference> references_;
  int32_t id_ = 0, value_ = 0, show_ = 0, nocase_ = 0;
  std::array<std::vector<int32_t>, std::size(kAttrGroups)> group_columns_;
  std::string missing_char_;
  const int name_literals_mark_;
  bool literal_names_ = false;
  bool current_ = false;  // a map is being read into pending_
  std::string pending_;   // its statements so far
  std::string previous_id_;
  bool ignore_case_ = false;  // of the current map
  // The type of the input variable a reference most recently matched: 1 numeric, 2 character.
  uint32_t last_type_ = 0;
  // The first row of each value of the current map, by the head of its Value statement.
  std::unordered_map<std::string, int64_t> first_rows_;
  int64_t row_ = 0;  // the data set's row being read, from 1
};

}  // namespace

host::Status attrmap_write_discrete_maps(HostObject*, DataSetHandle* map_data, GraphState& state,
                                         host::Stream& map_section, int name_literals_mark) {
  std::vector<Reference> references;
  VU_TRY(attrmap::read_references(state.discrete_attr_vars, state.input_data, references));
  if (references.empty()) return {};
  host::ReadPass pass(map_data);
  host::Status status = pass.status();
  if (status.ok()) {
    DiscreteMapWriter writer(state, map_section, pass, std::move(references), name_literals_mark);
    // A failed host call ends the maps; what was written stays, every block closed.
    status = writer.run();
  }
  const host::Status finished = pass.finish();
  return status.failed() ? status : finished;
}
