#include "template/components/annotation.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/read_pass.h"
#include "host/services.h"
#include "template/components/annotation_columns.h"
#include "template/components/annotation_writers.h"
#include "template/text/template_out.h"

namespace {

// Rows that together make one statement.
enum class AnnoRun : uint8_t { none, polygon, polyline, text };

constexpr uint8_t run_bit(AnnoRun run) { return static_cast<uint8_t>(1u << static_cast<unsigned>(run)); }

enum class AnnoAction : uint8_t { text, text_continuation, statement };
using AnnoWriter = host::Status (*)(const AnnoRow&, TemplateOut&);

struct AnnoFunction {
  std::string_view keyword;  // the `function` value, ignoring case
  AnnoAction action;
  AnnoWriter writer;  // for statements
  AnnoRun opens;      // the run that a written statement opens
  uint8_t continues;  // the runs that the row goes on with
};

constexpr AnnoFunction kAnnoFunctions[] = {
    {"TEXT", AnnoAction::text, nullptr, AnnoRun::text, 0},
    {"TEXTCONT", AnnoAction::text_continuation, nullptr, AnnoRun::none, run_bit(AnnoRun::text)},
    {"LINE", AnnoAction::statement, anno_write_draw_line, AnnoRun::none, 0},
    {"ARROW", AnnoAction::statement, anno_write_draw_arrow, AnnoRun::none, 0},
    {"RECTANGLE", AnnoAction::statement, anno_write_draw_rectangle, AnnoRun::none, 0},
    {"OVAL", AnnoAction::statement, anno_write_draw_oval, AnnoRun::none, 0},
    {"POLYGON", AnnoAction::statement, anno_write_begin_polygon, AnnoRun::polygon, 0},
    {"POLYLINE", AnnoAction::statement, anno_write_begin_polyline, AnnoRun::polyline, 0},
    {"POLYCONT", AnnoAction::statement, anno_write_draw_vertex, AnnoRun::none,
     static_cast<uint8_t>(run_bit(AnnoRun::polygon) | run_bit(AnnoRun::polyline))},
    {"IMAGE", AnnoAction::statement, anno_write_draw_image, AnnoRun::none, 0},
};

// What ends a block run; a text run ends with the options that waited for its last piece.
constexpr std::string_view kRunEnds[] = {"", "EndPolygon;", "EndPolyline;", ""};

constexpr std::string_view kFunctionColumn = "function";
constexpr std::string_view kFunctionName = "FUNCTION";  // as messages name it

std::string_view without_trailing_blanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Leading blanks are kept, so " TEXT" names no function.
const AnnoFunction* find_function(std::string_view value) {
  for (const AnnoFunction& function : kAnnoFunctions)
    if (anno_same_word(function.keyword, value)) return &function;
  return nullptr;
}

// A known column whose type is not the one it needs.
struct MistypedColumn {
  std::string_view name;
  bool numeric;
};

// Where each known column and the `function` column stand in the data set (0: absent or
// not used), and the columns left out for their type, in data-set order.
struct AnnoLayout {
  std::array<int32_t, kAnnoColumnCount> variable{};
  int32_t function = 0;
  std::vector<MistypedColumn> mistyped;
};

// A column whose type is not the one it needs is not used: its rows go on as if it were
// absent. It is reported once, before the first row.
AnnoLayout find_columns(const host::ReadPass& pass) {
  AnnoLayout layout;
  bool function_seen = false;
  std::array<bool, kAnnoColumnCount> seen{};
  for (int32_t number = 1; number <= pass.variable_count(); ++number) {
    const VarInfo& info = *pass.variable(number);
    const std::string_view name = host::variable_name(info);
    const bool numeric = info.type == kVarNumeric;
    AnnoColumn column{};
    if (anno_same_word(name, kFunctionColumn)) {
      if (function_seen) continue;
      function_seen = true;
      // Only a character column can name a function.
      if (numeric)
        layout.mistyped.push_back({kFunctionName, true});
      else
        layout.function = number;
    } else if (anno_find_column(name, column) && !seen[static_cast<size_t>(column)]) {
      seen[static_cast<size_t>(column)] = true;
      const AnnoColumnInfo& known = anno_column_info(column);
      const int32_t type = numeric ? kAnnoNumeric : kAnnoCharacter;
      if (known.expected_type != kAnnoAnyType && known.expected_type != type)
        layout.mistyped.push_back({known.name, numeric});
      else
        layout.variable[static_cast<size_t>(column)] = number;
    }
  }
  return layout;
}

void load_row(const host::ReadPass& pass, const AnnoLayout& layout, AnnoRow& row) {
  for (size_t i = 0; i < kAnnoColumnCount; ++i) {
    AnnoValue& value = row.values[i];
    const int32_t number = layout.variable[i];
    value = AnnoValue{};
    if (number == 0) continue;
    value.present = true;
    value.numeric = pass.variable(number)->type == kVarNumeric;
    if (value.numeric)
      value.number = pass.number(number);
    else
      value.text = without_trailing_blanks(pass.text(number));
  }
}

}  // namespace

host::Status anno_write_annotations(HostObject*, DataSetHandle* annotation_data, GraphState&,
                                    host::Stream& annotation_section) {
  host::ReadPass pass(annotation_data);
  if (pass.status().failed()) return pass.status();
  const AnnoLayout layout = find_columns(pass);

  std::string statements;  // all rows' statements, handed to the section at the end
  TemplateOut out(statements);
  std::string waiting;  // the options of the open text run
  TemplateOut options(waiting);
  const TextContext* context = nullptr;
  AnnoRun run = AnnoRun::none;
  auto end_run = [&] {
    if (run == AnnoRun::text) {
      out.text(waiting);
      waiting.clear();
    } else {
      out.text(kRunEnds[static_cast<size_t>(run)]);
    }
    run = AnnoRun::none;
  };

  AnnoRow row;
  while (pass.next() != nullptr) {
    if (row.number == 0)
      for (const MistypedColumn& column : layout.mistyped)
        anno_report_column_type(column.name, column.numeric);
    load_row(pass, layout, row);
    ++row.number;
    const std::string_view value =
        layout.function != 0 ? without_trailing_blanks(pass.text(layout.function)) : std::string_view();
    const AnnoFunction* function = find_function(value);
    if (run != AnnoRun::none && (function == nullptr || (function->continues & run_bit(run)) == 0)) end_run();
    if (function == nullptr) {
      if (value.find_first_not_of(' ') == std::string_view::npos)
        (void)host::message<msg::chart::annotation_no_function>(row.number);
      else
        (void)host::message<msg::chart::annotation_unknown_function>(value, row.number);
      continue;
    }
    if (function->action != AnnoAction::statement && context == nullptr) {
      context = host_create_text_context(0);
      if (context == nullptr) return host::Status(kStatusNotFound);
    }
    switch (function->action) {
      case AnnoAction::text:
        // Only a written head opens a run: pieces of a failed TEXT row would join the
        // next statement.
        if (anno_write_draw_text(row, context, out, options).ok()) run = AnnoRun::text;
        break;
      case AnnoAction::text_continuation:
        if (run == AnnoRun::text)
          (void)anno_write_text_continuation(row, context, out);
        else
          (void)host::message<msg::chart::textcont_without_text>(row.number);
        break;
      case AnnoAction::statement:
        if (function->writer(row, out).ok() && function->opens != AnnoRun::none) run = function->opens;
        break;
    }
    if (out.status().failed()) return out.status();
    if (options.status().failed()) return options.status();
  }
  if (pass.status().failed()) return pass.status();
  if (run != AnnoRun::none) end_run();
  if (out.status().failed()) return out.status();
  if (statements.empty()) return {};
  TemplateOut section(annotation_section);
  section.text(statements);
  return section.status();
}
