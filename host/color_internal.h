// What the recognition of colour texts (color_recognise.cpp) and the colour service
// (color.cpp) share. Internal to the colour code.
#pragma once

#include <array>
#include <cstdint>

#include "color.h"

namespace color_detail {

using Field = std::array<char, kColorFieldWidth>;

inline void set_rgb(ColorSpec& color_spec, double r, double g, double b) {
  color_spec.state = kColorRgb;
  color_spec.component[0] = r;
  color_spec.component[1] = g;
  color_spec.component[2] = b;
  color_spec.component[3] = 0;
}

inline void set_rgb_bytes(ColorSpec& color_spec, const uint8_t* rgb) {
  set_rgb(color_spec, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
}

// Recognises the upper-cased text (`n` characters of `field`); fills `entry` and returns the form.
int32_t recognise(const Field& field, size_t n, ColorCacheEntry& entry);

// A user colour of the active set in the host registry.
bool registry_color(const char* text, int64_t length, ColorSpec& color_spec);

}  // namespace color_detail
