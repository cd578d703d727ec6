#pragma once

// The VUMATRIX procedure's main routine; the host calls it once per procedure step.
void matrix_main();
