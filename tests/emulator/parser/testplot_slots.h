// The option slots of the test grammar (tests/emulator/parser/testplot.grammar), for the
// tests of the statement parser and of the module's readers over the records it builds.
#pragma once

namespace testplot {

enum ProcSlot {
  kData = 1,
  kUniform = 2,
  kDescription = 3,
  kPctndec = 4,
  kPad = 5,
  kPadUnit = 6,
  kPadLeft = 7,
  kPadLeftUnit = 8
};
enum PlotSlot {
  kLabelText = 1,
  kX = 2,
  kY = 3,
  kMarkerSize = 4,
  kTransparency = 5,
  kPosition = 6,
  kName = 7,
  kLegendLabel = 8,
  kColors = 9,
  kPatterns = 10,
  kSides = 11,
  kGroup = 12,
  kTips = 13,
  kTicks = 14,
  kLineAttrs = 15,
  kLineColor = 16,
  kLineThickness = 17,
  kLineThicknessUnit = 18,
  kChar = 19
};

}  // namespace testplot
