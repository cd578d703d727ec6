#include "render/render_log.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "core/host.h"
#include "render/arguments.h"
#include "render/render.h"

namespace emu::render {
namespace {

nlohmann::ordered_json cell_json(const Cell& cell) {
  if (std::holds_alternative<double>(cell)) {
    double v = std::get<double>(cell);
    if (std::isnan(v)) return nullptr;  // missing
    return v;
  }
  std::string text = std::get<std::string>(cell);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::string render_record_json(const RenderRecord& record) {
  nlohmann::ordered_json out;
  out["action"] = record.action;
  out["template"] = record.template_name;
  out["output"] = record.output_name;
  out["label"] = record.output_label;
  nlohmann::ordered_json dynamics = nlohmann::ordered_json::array();
  if (record.dynamics != nullptr)
    for (const auto& [name, value] : *record.dynamics)
      dynamics.push_back({{"name", name}, {"value", cell_json(value)}});
  out["dynamic"] = std::move(dynamics);
  nlohmann::ordered_json columns = nlohmann::ordered_json::array();
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  if (record.table != nullptr) {
    out["table"] = record.table->name;
    const Table& table = *record.table;
    for (size_t c = 0; c < table.columns.size(); ++c) {
      const ColumnDescription& column = table.columns[c];
      nlohmann::ordered_json entry{{"name", column.name},
                                   {"label", column.label},
                                   {"type", is_text_type(column.type) ? "character" : "numeric"}};
      if (!column.format.empty()) {
        entry["format"] = column.format;
        if (column.format_width > 0) {
          entry["width"] = column.format_width;
          entry["decimals"] = column.format_decimals;
        }
      }
      if (c < table.value_counts.size()) entry["nobs"] = table.value_counts[c];
      for (const auto& [name, value] : column.properties) entry["properties"][name] = cell_json(value);
      columns.push_back(std::move(entry));
    }
    for (uint64_t r = 0; r < table.row_count(); ++r) {
      nlohmann::ordered_json values = nlohmann::ordered_json::array();
      for (size_t c = 0; c < table.columns.size(); ++c) {
        if (is_text_type(table.columns[c].type))
          values.push_back(std::string(table.text(r, c)));  // kept without trailing blanks
        else
          values.push_back(cell_json(table.number(r, c)));
      }
      rows.push_back(std::move(values));
    }
  }
  out["columns"] = std::move(columns);
  out["rows"] = std::move(rows);
  // Bytes that are not UTF-8 (from data or from a module) become U+FFFD instead of
  // stopping the host: the record is always written.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void append_render_record(const RenderRecord& record) {
  // The first record of a step in this process starts the file afresh.
  static std::set<std::string> started;
  // Without an output folder nothing is written: the record is not even built.
  if (render_output_dir().empty()) return;
  std::string name = "step" + std::to_string(Host::current().step_number()) + ".renders.jsonl";
  bool append = !started.insert(render_output_dir() + "/" + name).second;
  write_output_file(name, render_record_json(record) + "\n", append);
}

}  // namespace emu::render
