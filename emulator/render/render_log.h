// One JSON object a line in stepK.renders.jsonl for every publication and render.
#pragma once

#include <string>

#include "render/plot_driver.h"
#include "render/produced_table.h"

namespace emu::render {

struct RenderRecord {
  std::string action;         // "publish" or "render"
  std::string template_name;  // compiled template, or the class atom's text
  std::string output_name;
  std::string output_label;
  const DynamicValues* dynamics = nullptr;
  const Table* table = nullptr;
  // The step's file holds the table's rows already, as the rows of this table or of an
  // earlier one holding the same values: the record names that table ("rows_of") instead
  // of repeating them. Set by append_render_record.
  std::string rows_of{};
};

// The record as one line of JSON (no line break); the same input gives the same text.
std::string render_record_json(const RenderRecord& record);
// Appends the record to the current step's file when an output folder is set, through
// one buffer; a produced table whose rows the file already holds is referred to by the
// name of the table written with them.
void append_render_record(RenderRecord record);

}  // namespace emu::render
