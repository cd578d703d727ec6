// Joins the section streams into the VUCHART graph template, shows and files it, and has
// the host compile it under the name "vuchart".
#pragma once

#include <cstdint>

#include "chart/chart_run.h"

// 0 to go on with run.compiled_template, run.description and run.template_text set;
// otherwise the completion code of a stop (112, or 1016 when memory ran out).
int32_t chart_assemble_template(ChartRun& run);
