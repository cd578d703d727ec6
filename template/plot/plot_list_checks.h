// Checks over the whole plot list of a step: plots that cannot share one cell or one
// orientation, and how the plots share the style's cycling elements.
#pragma once

#include <cstdint>

#include "host/abi_parse.h"

// How the plots of a cell share the style elements.
enum CyclingMode : uint32_t {
  kCyclingNone = 0,
  kCyclingSameKeyword = 1,
  kCyclingTwoFitsNoMarkers = 2,
  kCyclingManyFitsNoMarkers = 3,
  kCyclingTwoDensities = 4,
  kCyclingManyDensities = 5,
  kCyclingLines = 6,
  kCyclingEllipses = 7,
  kCyclingTwoFits = 8,
  kCyclingManyFits = 9,
};

// 0 when the plots of the body can be drawn together; 1 after (854,22) or (854,24).
int32_t tpl_check_plot_mix(const ProcStatement* procedure);

// The cycling decision for the body; no message.
CyclingMode tpl_choose_cycling_mode(const ProcStatement* procedure);
