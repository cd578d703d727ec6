#pragma once

// The VUCHART procedure's main routine; the host calls it once per procedure step.
void chart_main();
