// The emulated host's summary engine ("stat"/"summary"), template compiler
// ("proc"/"template"), renderer ("rvx"/"manager" with "rvx"/"data"), table walker
// ("Rvx"/"Table_helper"), output-item opener and the services of interface 329
// they need. Publications, renders and compilations are counted and, when the
// run names an output folder, written to stepK.template and stepK.renders.jsonl.
#pragma once

#include <cstdint>
#include <string>

namespace emu {

class Host;
class ProgramRunner;

// Installs the object services first when they are not installed yet.
void install_render_services(Host& host);

struct RenderCounters {
  int64_t compiles = 0;         // compile calls that produced a compiled template
  int64_t failed_compiles = 0;  // compile calls rejected with a message
  int64_t publishes = 0;        // publications completed with take_result
  int64_t renders = 0;          // render calls that drew a table
  int64_t summary_runs = 0;
};
RenderCounters render_counters();

// Folder for stepK.template and stepK.renders.jsonl: the current host's output folder (the
// running program's --out); a run without one writes nothing.
std::string render_output_dir();

// Adds the host's TEMPLATE procedure to a program runner: a PROC TEMPLATE step compiles
// the template definition it holds and ends with return code 0, or 112 after an error
// naming the line and column in the program.
void register_template_procedure(ProgramRunner& runner);

// Message set of the texts these services issue.
inline constexpr int32_t kRenderMessageSet = 970;

}  // namespace emu
