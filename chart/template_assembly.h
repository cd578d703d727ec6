// Joins the section streams into the VUCHART graph template, shows and files it, and has
// the host compile it under the name "vuchart".
#pragma once

#include <cstdint>

#include "chart/chart_run.h"

// Goes on with run.compiled_template, run.description and run.template_text set.
host::Status chart_assemble_template(ChartRun& run);
