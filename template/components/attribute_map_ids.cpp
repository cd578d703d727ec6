// The identifier set of an attribute-map data set: every non-blank ID once, as the data
// set writes it (leading blanks and case kept), so that writers can check an identifier
// given in a statement before they register a map reference.
#include "host/read_pass.h"
#include "template/components/attribute_map_data.h"
#include "template/components/attribute_maps.h"

host::Status attrmap_collect_ids(HostObject*, DataSetHandle* map_data, GraphState&, host::Map& ids) {
  host::ReadPass pass(map_data);
  if (pass.status().failed()) {
    (void)pass.end_pass();
    return pass.status();
  }
  const attrmap::MapColumns columns(pass);
  const int32_t id = columns.find("ID");
  if (id == 0) {
    (void)pass.end_pass();
    return host::Status();  // the data-set check reported the missing columns: no identifiers
  }
  host::Status last;
  while (pass.next() != nullptr) {
    // Any type: a numeric ID gives keys of its raw bytes, which no statement matches.
    const std::string_view value = attrmap::trim_right(pass.text(id));
    if (value.empty()) continue;
    last = ids.add(host::Value::atom(host::make_atom(value)), host::Value::int32(kAttrMapUsable));
    if (last.host_failure()) break;
  }
  if (pass.status().failed() && last.ok()) last = pass.status();
  // The writers of the maps read the data set again from its first row.
  (void)pass.end_pass();
  return last;
}
