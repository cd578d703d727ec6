// Automatic group attribute maps: one DiscreteAttrMap per group variable listing every
// value the data scan found in the whole input, so that each BY group cycles the
// attributes over the same list. A map goes to the section in one piece, closed, also
// when a host call fails while it is made.
#include <string>

#include "host/object_handles.h"
#include "template/components/attribute_map_data.h"
#include "template/components/attribute_maps.h"
#include "template/data/collection_values.h"
#include "template/plot/group_attribute_maps.h"
#include "template/text/template_out.h"
#include "template/text/unique_name.h"

namespace {

constexpr std::string_view kMapBase = "__ATTRMAP__";

// "__ATTRMAP__", then "__ATTRMAP__1", "__ATTRMAP__2", ...: a name a discrete map of the run
// already took (its identifier may be a number) is passed by.
// A failing counter call fails: a name kept without it could be one another map took.
host::Status unique_map_name(host::Map& name_use_counter, std::string& name) {
  for (;;) {
    name = kMapBase;
    VU_TRY(tpl_make_unique_name(name_use_counter, name));
    if (name == kMapBase || !name_use_counter) return {};
    bool taken = false;
    VU_TRY(name_use_counter.contains(host::Value::atom(host::make_atom(name)), taken));
    if (!taken) return {};
  }
}

class GroupMapWriter {
 public:
  GroupMapWriter(GraphState& state, host::Stream& section, int name_literals_mark)
      : state_(state), section_(section), name_literals_mark_(name_literals_mark) {}

  host::Status run(int32_t entries) {
    host::Iterator it;
    VU_TRY(state_.group_values.iterate(it));
    VU_TRY(it.first());
    for (int32_t i = 0; i < entries; ++i) {
      if (i > 0) VU_TRY(it.next());
      std::string map;
      const host::Status status = entry(it, map);
      // Also after a failure: the map made so far is written, closed.
      if (!map.empty()) {
        map += "EndDiscreteAttrMap;";
        VU_TRY(section_.write(map));
      }
      VU_TRY(status);
    }
    return host::Status();
  }

 private:
  // The map of one group variable into `map` (empty when the variable needs none).
  host::Status entry(host::Iterator& it, std::string& map) {
    host::Value key, values;
    VU_TRY(it.key(key));
    VU_TRY(it.value(values));
    const std::string_view name = host::atom_text(key.as_atom());
    host::Value attr_var;
    bool found = false;
    VU_TRY(state_.group_attr_vars.get(key, attr_var, found, kArgAtom));
    // Decided for each variable on its own.
    const bool literal_names = state_.flag(name_literals_mark_);
    // A fit line of an input not sorted by the group binds the sorted variable instead; it
    // may be the only plot that binds the variable (a fit without markers).
    const std::string sorted = tpl_group_sort_expression(name, literal_names);
    host::Value sorted_attr_var;
    bool sorted_found = false;
    VU_TRY(state_.group_attr_vars.get(host::Value::atom(host::make_atom(sorted)), sorted_attr_var,
                                      sorted_found, kArgAtom));
    // A variable that no plot binds to an attribute variable needs no map.
    if (!found && !sorted_found) return host::Status();
    std::string map_name;
    VU_TRY(unique_map_name(state_.name_use_counter, map_name));
    uint32_t type = 0;
    VU_TRY(attrmap::input_variable_type(state_.input_data, name, type));

    std::string text;
    TemplateOut out(text);
    if (found) {
      out.text("DiscreteAttrVar attrvar=").name(host::atom_text(attr_var.as_atom())).text(" var=");
      if (literal_names)
        out.name_literal(name);
      else
        out.name(name);
      out.text(" attrmap=").quoted_name(map_name).text(";");
    }
    if (sorted_found) {
      out.text("DiscreteAttrVar attrvar=").name(host::atom_text(sorted_attr_var.as_atom()));
      out.text(" var=").text(sorted).text(" attrmap=").quoted_name(map_name).text(";");
    }
    out.text("DiscreteAttrMap name=").quoted_name(map_name).text(" / autocycleattrs=1;");
    VU_TRY(out.status());
    map = std::move(text);

    host::List list;
    VU_TRY(list.adopt(values.as_object(), host::ReleaseStyle::plain));
    const host::Status listed = value_statements(list, type, map);
    (void)list.detach();  // the run owns the list
    return listed;
  }

  host::Status value_statements(host::List& list, uint32_t type, std::string& map) {
    int32_t count = 0;
    VU_TRY(list.count(count));
    const std::string_view missing_text = attrmap::trim(host::atom_text(state_.missing_text));
    for (int32_t i = 1; i <= count; ++i) {
      std::string_view value;
      VU_TRY(list_text(list, i, value));
      // Formatted values stand at their format width: the value is the text inside it.
      value = attrmap::trim(value);
      if (value.empty()) value = !missing_text.empty() ? missing_text : type == kVarCharacter ? " " : ".";
      std::string statement;
      TemplateOut out(statement);
      out.text("Value ").quoted_text(value).text(";");
      VU_TRY(out.status());
      map += statement;
    }
    return host::Status();
  }

  GraphState& state_;
  host::Stream& section_;
  const int name_literals_mark_;
};

}  // namespace

host::Status attrmap_write_group_maps(GraphState& state, host::Stream& map_section, int32_t,
                                      int name_literals_mark) {
  int32_t entries = 0;
  VU_TRY(collection_count(state.group_values, entries));
  if (entries <= 0) return {};
  GroupMapWriter writer(state, map_section, name_literals_mark);
  // A failed host call ends the maps; what was written stays, every block closed.
  return writer.run(entries);
}
