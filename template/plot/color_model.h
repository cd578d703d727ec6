// The colour model of a plot coloured by a response (the colours its gradient runs through),
// which both procedures write alike from their own option numbers.
#pragma once

#include <cstdint>

#include "template/plot/option_rows.h"

class TemplateOut;

// COLORMODEL= as a style element (" ColorModel=name") or a list of colours
// (" ColorModel=(CX... CX... )").
void tpl_write_color_model(TemplateOut& out, const StatementOptions& options, int32_t style_option,
                           int32_t list_option);
