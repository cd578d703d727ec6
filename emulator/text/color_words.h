// Colours named in words ("very light blue", "grayish purple", "dark reddish orange"), as
// the host's template compiler reads them where a colour stands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace emu {

// The parts of such a colour: at most one of each, in this order; a second hue may follow
// the first when no modifier stands before it ("blue green").
enum class ColorPart : std::uint8_t { Lightness, Saturation, Modifier, Hue };
struct ColorWord {
  std::string_view words;  // one word, or two separated by a blank
  ColorPart part;
};
// Each part's words are tried in the order given.
inline constexpr auto kColorWords = std::to_array<ColorWord>({
    {"black", ColorPart::Lightness},      {"very dark", ColorPart::Lightness},
    {"dark", ColorPart::Lightness},       {"medium", ColorPart::Lightness},
    {"very light", ColorPart::Lightness}, {"light", ColorPart::Lightness},
    {"white", ColorPart::Lightness},      {"verydark", ColorPart::Lightness},
    {"verylight", ColorPart::Lightness},  {"grayish", ColorPart::Saturation},
    {"gray", ColorPart::Saturation},      {"moderate", ColorPart::Saturation},
    {"strong", ColorPart::Saturation},    {"vivid", ColorPart::Saturation},
    {"greyish", ColorPart::Saturation},   {"grey", ColorPart::Saturation},
    {"bluish", ColorPart::Modifier},      {"purplish", ColorPart::Modifier},
    {"reddish", ColorPart::Modifier},     {"orangish", ColorPart::Modifier},
    {"brownish", ColorPart::Modifier},    {"yellowish", ColorPart::Modifier},
    {"greenish", ColorPart::Modifier},    {"blue", ColorPart::Hue},
    {"purple", ColorPart::Hue},           {"red", ColorPart::Hue},
    {"orange", ColorPart::Hue},           {"brown", ColorPart::Hue},
    {"yellow", ColorPart::Hue},           {"green", ColorPart::Hue},
});
// Words that make a colour alone, without a hue: the lightness and saturation that have none.
inline constexpr std::string_view kHuelessColorWords = "black white gray grey";
// The most words a colour has: very light, a saturation, a modifier and two hues.
inline constexpr std::size_t kMostColorWords = 6;

// Reads the words of one colour, one colour word after another (case is ignored).
class ColorWordReader {
 public:
  struct Found {
    ColorPart part = ColorPart::Hue;
    std::size_t span = 0;  // words the colour word spans; 0: no colour word may come next
  };
  // The colour word of one or two words at `words[at]` that may come next.
  Found next(std::span<const std::string_view> words, std::size_t at) const;
  // Takes the colour word `next` found at `words[at]`.
  void take(std::span<const std::string_view> words, std::size_t at, Found found);

  // The words taken make a colour: a hue, a modifier, or white, black or gray alone.
  bool colour() const { return colour_; }
  bool has_hue() const { return hue_; }
  // The last word taken is a modifier, which waits for its hue.
  bool waits_for_hue() const { return last_ == ColorPart::Modifier; }

 private:
  int part_ = 0;  // the earliest part the next word may be; past the hue after the last hue
  bool hue_ = false, modifier_ = false, colour_ = false;
  ColorPart last_ = ColorPart::Lightness;
};

// Whether the words, read from the first, make a colour; as the host reads a colour, the
// words after those that make one are not looked at (red sky is red).
bool words_make_color(std::span<const std::string_view> words);

}  // namespace emu
