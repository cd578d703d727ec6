// Declarations shared by the render services' source files.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/objects.h"

namespace emu {
struct Template;
}

namespace emu::render {

// Message numbers of set kRenderMessageSet (texts in emulator/messages.catalog).
inline constexpr int32_t kMessageCompileError = 1;       // name, line, column, statement, problem, text
inline constexpr int32_t kMessageSummaryError = 2;       // method, problem
inline constexpr int32_t kMessageRenderError = 3;        // method, problem
inline constexpr int32_t kMessageTemplateStepError = 5;  // line, column, problem
inline constexpr int32_t kMessageTemplateCompiled = 6;   // template name
inline constexpr int32_t kMessageSummaryBeyond = 7;      // statistic, variable, category
// The renderer's warnings and notes name the statement and then the place (BY group and
// panel cell, see reading_place_suffix) before what they say.
inline constexpr int32_t kMessageComputeWarning = 4;  // plot, place, what became of its values
// plot, place, group ("in its group G=a, " or nothing), what ("what it draws", "its STD"),
// variable, the roles it is weighted by (", weighted by FREQ=f and WEIGHT=w," or nothing)
inline constexpr int32_t kMessageBeyondRange = 22;
inline constexpr int32_t kMessageUnknownName = 8;             // statement, place, option, name, effect
inline constexpr int32_t kMessageUnknownLegendEntry = 9;      // legend, place, entry
inline constexpr int32_t kMessageUnknownAttributeMap = 10;    // attribute variable, place, map
inline constexpr int32_t kMessageCharacterFitRole = 11;       // fit, place, role, variable
inline constexpr int32_t kMessageTimeAxisFallback = 12;       // axis, place, variable, plot
inline constexpr int32_t kMessageLogAxisFallback = 13;        // axis, place, value, variable, plot
inline constexpr int32_t kMessageViewRangeReversed = 14;      // axis, place, minimum, maximum
inline constexpr int32_t kMessageCharacterNumericRole = 16;   // plot, place, role, variable
inline constexpr int32_t kMessageUnknownFormat = 17;          // statement, place, option, format
inline constexpr int32_t kMessageClassVariableRepeated = 30;  // layout, place, options, variable
// statement, place, option, format, variable
inline constexpr int32_t kMessageUnknownVariableFormat = 18;
// The same for a format whose width the host refuses, with the reason before the variable.
inline constexpr int32_t kMessageRefusedFormat = 23;
inline constexpr int32_t kMessageRefusedVariableFormat = 24;
inline constexpr int32_t kMessageTickValuesNoValue = 19;  // axis, place, values, variable
// axis, place, values, the type they are for, the variable's kind, the variable, the axis type
inline constexpr int32_t kMessageTickValuesOtherType = 20;
inline constexpr int32_t kMessageTickValuesNotDrawn = 21;  // axis, place, values, variable
// attribute map, place, its values, the variable, a formatted value of the variable
inline constexpr int32_t kMessageMapValuesUnused = 40;
// What FREQ= (WEIGHT=) does to the step's rows: variable, rows left out, rows, their causes,
// and the rows it counts by their whole part (that weigh 0).
inline constexpr int32_t kMessageFrequencyLeavesOut = 50;
inline constexpr int32_t kMessageFrequencyLeavesOutAndCuts = 51;
inline constexpr int32_t kMessageFrequencyCuts = 52;  // variable, rows cut, rows
inline constexpr int32_t kMessageWeightLeavesOut = 53;
inline constexpr int32_t kMessageWeightLeavesOutAndZero = 54;
inline constexpr int32_t kMessageWeightZero = 55;  // variable, rows of weight 0, rows

// The step's return code when a host procedure stops on an error.
inline constexpr int32_t kReturnCodeStopped = 112;

void use_host_data_services(emu::Host& host);
// A binding of the data services that loads variables of `handle` into the buffers given.
struct BoundVariable {
  int32_t number;  // from 1
  void* buffer;
  int32_t length;
};
::ObsBinding* make_row_binding(DataSetHandle* handle, const std::vector<BoundVariable>& variables);
void define_summary_class(ObjectSystem& system);
void define_template_classes(ObjectSystem& system);
void define_renderer_classes(ObjectSystem& system);

void note_summary_run();
// Tells once per step and variable what FREQ= or WEIGHT= does to the rows of the step's data
// set (the variable's values `at_hand`, where it is read, when that data set lacks it).
enum class RowWeightRole { frequency, weight };
using ValuesAtHand = std::function<std::vector<double>()>;
void tell_row_weights(RowWeightRole role, const std::string& variable, const ValuesAtHand& at_hand);
// True the first time in a step that `text` is told: the passes of a step that summarize the
// same data (percent totals, the summary itself) tell a statistic beyond range once.
bool first_time_in_step(const std::string& text);
// Issues a renderer message once per step for the template drawn (by its serial) and the
// message's words, the place among them: a template drawn again for the same place (a panel
// cell read for its computed values, then drawn with them; a page repeating its cells) says
// what it found there once.
void issue_once(uint64_t template_serial, int32_t number, const std::vector<std::string>& args);
void note_compile(bool ok);
// The pages a publication or render drew, in the page counter of the limits record, where the
// procedure that set it before reads it.
void note_pages_drawn(int64_t pages);
void note_publish();
void note_render();
// The compiled template of the latest publication or render (root take_document).
void note_template_used(HostObject* compiled);

// The document of a compiled template: one entry per column name the renderer produced
// for it, with the reference word the read-back passes test (0: passed over).
struct DocumentEntry {
  uint16_t reference = 0;
  uint16_t pad[3] = {};
};

class Table;

// A compiled template as the renderer sees it.
struct CompiledTemplateView {
  const Template* tmpl = nullptr;
  std::map<std::string, int64_t>* settings = nullptr;  // set-attributes template_setting, no_column_counts
  std::string name;                                    // the name it was compiled under
  // Records that `column` appeared in a table produced with this template.
  std::function<void(const std::string& column, bool referenced)> note_column;
  // The document object of the compiled template (made at first use).
  std::function<HostObject*()> document;
  // Tells what the compiler found in the template wherever it is drawn (a format the host does
  // not know, a class variable named twice), once per BY group, which it names: at each
  // publication and render that draws, before the checks of the table. A format it gives a variable by a
  // list (tipformat=(_tipvar1_=...)) is told where the table holds the variable's column: only
  // the table says which variable a made column stands for ("_Sum1_price_" for price).
  std::function<void(const Table& table)> tell_findings;
};
// Null when `handle` is not a live compiled template.
std::optional<CompiledTemplateView> compiled_template(HostObject* handle);

// Host-lifetime objects behind the services of interface 329.
HostObject* make_output_context(ObjectSystem& system);
HostObject* make_output_registry(ObjectSystem& system);

// Produced tables by name, for render, open, open_item and host_release_named.
std::map<std::string, std::shared_ptr<const Table>>& produced_tables();
// Keeps a table as the produced table of its name; when an earlier table of the step
// holds the same values, the two share them.
const Table* store_produced_table(Table table);
// A name not yet used for a produced table: BASE#N.
std::string unique_table_name(const std::string& base);

}  // namespace emu::render
