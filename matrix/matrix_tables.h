// The VUMATRIX numbers that the shared template library reads: each table gives a shared
// routine the catalogue entries and messages of this procedure.
#pragma once

#include "template/data/readback_common.h"
#include "template/data/summary_step.h"

const SummaryStepTable& matrix_summary_step_table();
const ReadBackTable& matrix_readback_table();
