/*
 * Tests how colour texts are parsed, converted to a wanted colour model and cached. Most tests go
 * through parse_bytes, which asks for the result as RGB bytes and returns the recognised form
 * beside them; the model tests set another wanted state and read the components. The parameterised
 * suites hold the expected values in tables, while the later tests count blocks in the host's top
 * table to see what the cache keeps. The failure tests make one host call after another fail and
 * then require that discarding the tables leaves no finding.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host/color.h"
#include "host/genv.h"
#include "tests/host/genv/fixture.h"

namespace {

// The defaulted equality lets EXPECT_EQ compare a whole colour in one go, and the stream operator
// below makes a failure print its three numbers.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& rgb) {
  return out << "(" << rgb.r << ", " << rgb.g << ", " << rgb.b << ")";
}

struct Parsed {
  int32_t form;
  Rgb rgb;
};

// The state field works in both directions: it carries the wanted model into the parser and must
// come back unchanged, so the check on it proves that the conversion was done. The bytes are
// copied into the result while color_spec is still alive.
Parsed parse_bytes(const std::string& text) {
  ColorSpec color_spec{};
  color_spec.state = kColorRgbBytes;
  int32_t form = color_parse_spec(text.data(), static_cast<int64_t>(text.size()), &color_spec, 0);
  EXPECT_EQ(color_spec.state, kColorRgbBytes);
  const uint8_t* bytes = color_rgb_bytes(color_spec);
  return {form, {bytes[0], bytes[1], bytes[2]}};
}

// The rgb member is not read when form is kFormNone, so those rows leave it as {}.
struct FormCase {
  const char* text;
  int32_t form;
  Rgb rgb;
};

// GraphicsTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class ColorFormTest : public GraphicsTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ColorFormTest, RecognisedWithItsComponents) {
  Parsed parsed = parse_bytes(GetParam().text);
  EXPECT_EQ(parsed.form, GetParam().form);
  if (GetParam().form != kFormNone) {
    EXPECT_EQ(parsed.rgb, GetParam().rgb);
  } else {
    // A text that is not recognised still yields a usable colour, a gray with 105 in each
    // component, so form is what tells a caller that the parse failed.
    EXPECT_EQ(parsed.rgb, (Rgb{105, 105, 105}));
  }
}

// Components written from the rules: pairs / 255, then x 255 + 0.5 truncated.
INSTANTIATE_TEST_SUITE_P(
    Forms, ColorFormTest,
    ::testing::Values(
        // CX and "#"
        FormCase{"CXFF0000", kFormCx, {255, 0, 0}}, FormCase{"cxff0000", kFormCx, {255, 0, 0}},
        FormCase{"CX12ZZ56", kFormNone, {}}, FormCase{"#00FF80", kFormHash, {0, 255, 128}},
        FormCase{"#00FF8", kFormNone, {}},
        // CMYK: c = 128/255 gives red 127/255
        FormCase{"80FF0000", kFormCmyk, {127, 0, 255}}, FormCase{"CMYK00FF0000", kFormCmyk, {255, 0, 255}},
        FormCase{"K0000FF80", kFormCmyk, {127, 127, 0}}, FormCase{"CMYK0000000000000", kFormNone, {}},
        FormCase{"CMYK00FF00ZZ", kFormNone, {}},
        // RGBA
        FormCase{"RGBA11223344", kFormRgba, {17, 34, 51}}, FormCase{"A80FF0000", kFormRgba, {128, 255, 0}},
        FormCase{"RGBA11223344X", kFormNone, {}},
        // HLS "H" hue 078 hex = 120 (red), lightness 7F, saturation FF: m2 = 0.498 x 2
        FormCase{"H0787FFF", kFormHls, {254, 0, 0}}, FormCase{"HOTPINK1", kFormNone, {}},
        // HSV "V": hue 0, saturation 7F, value FF
        FormCase{"V0007FFF", kFormHsv, {255, 128, 128}},
        // gray levels
        FormCase{"GRAY80", kFormGray, {128, 128, 128}}, FormCase{"grey4f", kFormGray, {79, 79, 79}},
        FormCase{"GRAYZZ", kFormNone, {}},
        // named colours, first seven characters
        FormCase{"CHARCOAL", kFormNamed, {79, 79, 79}}, FormCase{"lime", kFormNamed, {192, 255, 129}},
        FormCase{"YELLOW", kFormNamed, {255, 255, 0}}, FormCase{"RBK", kFormNamed, {25, 25, 25}},
        // display colours without a display: the named colour
        FormCase{"DMRED", kFormDisplay, {255, 0, 0}}, FormCase{"SYSSECB", kFormDisplay, {128, 128, 128}},
        // colour words: DARK RED is lightness 0.37 at hue 120, saturation 1: red 0.74
        FormCase{"DARK RED", kFormColorWords, {189, 0, 0}},
        // GREENISH BLUE hue 330
        FormCase{"GREENISH BLUE", kFormColorWords, {0, 128, 255}},
        // BLUE GREEN and GREEN BLUE hue 300
        FormCase{"BLUE GREEN", kFormColorWords, {0, 255, 255}},
        FormCase{"green-blue", kFormColorWords, {0, 255, 255}},
        // two words are colour words, not the first named colour: hue (180 + 240) / 2 = 210
        FormCase{"YELLOW GREEN", kFormColorWords, {128, 255, 0}},
        // GRAYISH BLUE: saturation 0.25 at hue 0 (blue)
        FormCase{"GRAYISH BLUE", kFormColorWords, {96, 96, 159}}, FormCase{"VERY DARK", kFormNone, {}},
        // short codes: the known rows
        FormCase{"BL R", kFormShortCode, {25, 23, 23}}, FormCase{"BL G", kFormShortCode, {23, 25, 24}},
        FormCase{"VIV", kFormShortCode, {83, 9, 140}}, FormCase{"VDA BL", kFormNone, {}},
        // the style marker
        FormCase{"_STYLE_", kFormRegistry, {0, 0, 0}}, FormCase{"", kFormNone, {}}));

// The two texts are 123 and 200 characters long, both past the limit. The first keeps its meaning
// because just blanks are cut off after RED; the second has to fail as an ordinary unknown text.
TEST_F(GraphicsTest, TextLongerThanTheFieldIsRecognisedByItsFirst80Characters) {
  EXPECT_EQ(parse_bytes("RED" + std::string(120, ' ')).form, kFormNamed);
  EXPECT_EQ(parse_bytes(std::string(200, 'Q')).form, kFormNone);
}

// The name is stored as Brand and found as brand, so case does not matter, and its value is read
// as hex pairs: 10, 20, 30 are 16, 32, 48. Unbranded must fail although it contains the name.
TEST_F(GraphicsTest, RegistryUserColorsOfTheActiveSet) {
  statement("options colorset=mine usercolor='Brand 102030'");
  Parsed parsed = parse_bytes("brand");
  EXPECT_EQ(parsed.form, kFormRegistry);
  EXPECT_EQ(parsed.rgb, (Rgb{16, 32, 48}));
  // The lookup has to close each registry key it opened, also when it found the colour.
  EXPECT_EQ(gfx().open_registry_keys(), 0);
  EXPECT_EQ(parse_bytes("Unbranded").form, kFormNone);
}

TEST_F(GraphicsTest, DisplayColorsComeFromTheDisplayWhenTheRunModeAsks) {
  // The fixture has already begun a step, so that one is closed first and the run mode is set
  // before the next step starts.
  end_step_clean();
  gfx().set_run_mode(2);
  begin_step("display");
  Parsed parsed = parse_bytes("DMBLUE");
  EXPECT_EQ(parsed.form, kFormDisplay);
  EXPECT_EQ(parsed.rgb, (Rgb{0, 0, 255}));
  // One open and a depth of zero afterwards mean that the display was used for this lookup and
  // released again.
  EXPECT_EQ(gfx().display_opens, 1);
  EXPECT_EQ(gfx().display_depth, 0);
}

// ---------------------------------------------------------------- conversion to the wanted model

struct ModelCase {
  // The wanted model goes into the state field before the call, and c0 to c3 are the components
  // expected back; those a model does not use are expected to be 0.
  const char* text;
  int32_t wanted;
  double black_fraction;
  double c0, c1, c2, c3;
};

class ColorModelTest : public GraphicsTest, public ::testing::WithParamInterface<ModelCase> {};

// Black_fraction must be set before the parse, since the conversion to CMYK uses it. For CX808080
// each ink starts as 1 - 128/255 = 0.498: with fraction 1 all of it moves to black and the others
// become 0, with 0.5 black takes 0.249 and 0.249 stays in each ink.
TEST_P(ColorModelTest, ConvertedToTheWantedModel) {
  const ModelCase& c = GetParam();
  ColorSpec color_spec{};
  color_spec.state = c.wanted;
  color_spec.black_fraction = c.black_fraction;
  color_parse_spec(c.text, static_cast<int64_t>(std::strlen(c.text)), &color_spec, 0);
  EXPECT_EQ(color_spec.state, c.wanted);
  EXPECT_NEAR(color_spec.component[0], c.c0, 1e-4);
  EXPECT_NEAR(color_spec.component[1], c.c1, 1e-4);
  EXPECT_NEAR(color_spec.component[2], c.c2, 1e-4);
  EXPECT_NEAR(color_spec.component[3], c.c3, 1e-4);
}

constexpr double k128 = 128 / 255.0;

// The two hue models have different origins: HLS puts blue at 0 and red at 120, while the HSV row
// has green at 120. In the RGBA row the fourth component is 1 although the text gives none.
INSTANTIATE_TEST_SUITE_P(Models, ColorModelTest,
                         ::testing::Values(ModelCase{"CXFF0000", kColorRgb, 0, 1, 0, 0, 0},
                                           ModelCase{"CXFF0000", kColorCmy, 0, 0, 1, 1, 0},
                                           ModelCase{"CX808080", kColorCmyk, 1, 0, 0, 0, 1 - k128},
                                           ModelCase{"CX808080", kColorCmyk, 0.5, (1 - k128) / 2,
                                                     (1 - k128) / 2, (1 - k128) / 2, (1 - k128) / 2},
                                           // HLS: red at 120, blue at 0
                                           ModelCase{"CXFF0000", kColorHls, 0, 120, 0.5, 1, 0},
                                           ModelCase{"CX0000FF", kColorHls, 0, 0, 0.5, 1, 0},
                                           ModelCase{"CX00FF00", kColorHsv, 0, 120, 1, 1, 0},
                                           ModelCase{"GRAY80", kColorGray, 0, k128, 0, 0, 0},
                                           ModelCase{"CX00FF00", kColorRgba, 0, 0, 1, 0, 1},
                                           // a text that is not a colour: 105/255 gray
                                           ModelCase{"NOSUCHCOLOUR", kColorRgb, 0, 105 / 255.0, 105 / 255.0,
                                                     105 / 255.0, 0}));

// Asking for gray from a text with colour succeeds but leaves a message, which carries the text in
// upper case and the gray level. The level is cut, not rounded: 0.3005 x 255 = 76.6 is reported as
// 76.
TEST_F(GraphicsTest, GrayFromAColouredTextIsReported) {
  ColorSpec color_spec{};
  color_spec.state = kColorGray;
  color_parse_spec("red", 3, &color_spec, 0);
  EXPECT_NEAR(color_spec.component[0], 0.3005, 1e-9);
  // An ASSERT, because back() on an empty list is undefined and the checks below depend on it.
  ASSERT_FALSE(host.messages().empty());
  EXPECT_EQ(host.messages().back().set, 249);
  EXPECT_EQ(host.messages().back().number, 121);
  EXPECT_EQ(host.messages().back().args.at(0), "RED");
  EXPECT_EQ(host.messages().back().args.at(1), "76");
}

struct HlsCase {
  double h, l, s;
  double r, g, b;
};

// The conversion works on the ColorSpec alone, so this suite needs no host and takes the plain
// parameterised base.
class HlsToRgbTest : public ::testing::TestWithParam<HlsCase> {};

// The function converts in place and must also change state, since the components would otherwise
// be read in the wrong model. For hue 120, lightness 0.75, saturation 1 the upper bound is 0.75 +
// 1 - 0.75 = 1 and the lower 2 x 0.75 - 1 = 0.5, hence (1, 0.5, 0.5).
TEST_P(HlsToRgbTest, Converts) {
  const HlsCase& c = GetParam();
  ColorSpec color_spec{kColorHls, 0, {c.h, c.l, c.s, 0}};
  color_hls_to_rgb(&color_spec);
  EXPECT_EQ(color_spec.state, kColorRgb);
  EXPECT_NEAR(color_spec.component[0], c.r, 1e-9);
  EXPECT_NEAR(color_spec.component[1], c.g, 1e-9);
  EXPECT_NEAR(color_spec.component[2], c.b, 1e-9);
}

// With saturation 0 the hue has no effect, so hue 77 gives plain gray at the lightness. Hue 300
// lies 180 past red and gives its complement.
INSTANTIATE_TEST_SUITE_P(Hues, HlsToRgbTest,
                         ::testing::Values(HlsCase{120, 0.5, 1, 1, 0, 0}, HlsCase{240, 0.5, 1, 0, 1, 0},
                                           HlsCase{0, 0.5, 1, 0, 0, 1}, HlsCase{77, 0.3, 0, 0.3, 0.3, 0.3},
                                           HlsCase{120, 0.75, 1, 1, 0.5, 0.5},
                                           HlsCase{300, 0.5, 1, 0, 1, 1}));

// ---------------------------------------------------------------- the cache

size_t top_blocks(emu::Host& host) { return host.top_table().pool->blocks.size(); }

// Block counts stand in for a view into the cache: a repeated text that allocates nothing was
// answered from what is already there.
TEST_F(GraphicsTest, CacheLivesInTheTopTableAndAnswersRepeatedTexts) {
  EXPECT_EQ(parse_bytes("red").form, kFormNamed);
  size_t after_first = top_blocks(host);
  EXPECT_EQ(after_first, 3u);  // root, entry, text copy
  EXPECT_EQ(parse_bytes("red").form, kFormNamed);
  EXPECT_EQ(parse_bytes("NOTACOLOR").form, kFormNone);
  // Taken after the first failed text, so the alternating lookups below show that a repeat adds no
  // block, whether the text is a colour or not.
  size_t after_miss = top_blocks(host);
  EXPECT_EQ(parse_bytes("NOTACOLOR").form, kFormNone);
  EXPECT_EQ(parse_bytes("red").form, kFormNamed);
  EXPECT_EQ(parse_bytes("NOTACOLOR").form, kFormNone);
  EXPECT_EQ(top_blocks(host), after_miss);
  // The cache must stay out of the outer table, which has a shorter life in these tests' terms: it
  // is discarded separately.
  EXPECT_EQ(host.outer_table().pool->blocks.size(), 0u);
}

// The two spellings differ as texts, so a plain text comparison would miss and add an entry; the
// unchanged count shows that the match is made on the CX code.
TEST_F(GraphicsTest, CxCodeOfTheRootAnswersTheSameCodeInAnotherCase) {
  EXPECT_EQ(parse_bytes("CXFF0000").form, kFormCx);
  size_t blocks = top_blocks(host);
  EXPECT_EQ(parse_bytes("cxFF0000").form, kFormCx);
  EXPECT_EQ(top_blocks(host), blocks);
  // An empty text is not answered by an entry whose code is blank.
  EXPECT_EQ(parse_bytes("blue").form, kFormNamed);
  EXPECT_EQ(parse_bytes("").form, kFormNone);
}

TEST_F(GraphicsTest, CacheSurvivesStepsAndIsFreedOnceWithTheTopTable) {
  parse_bytes("red");
  parse_bytes("DARK RED");
  end_step_clean();
  begin_step("second");
  size_t blocks = top_blocks(host);
  EXPECT_EQ(parse_bytes("DARK RED").form, kFormColorWords);
  EXPECT_EQ(top_blocks(host), blocks);
  end_step_clean();
  // Discarding the table runs its cleanup, so a block left over or freed twice would show up as a
  // finding in the log.
  host.discard_top_table();
  EXPECT_EQ(host_findings(), 0);
}

}  // namespace

namespace {

// Each failable host call of a first lookup fails in turn; the next lookup still works
// and discarding the tables frees everything once.
TEST_F(GraphicsTest, EveryFailingCallOfAFirstLookupLeavesNothingBehind) {
  // The loop begins and ends a step of its own in each round, so the fixture's step has to be
  // closed first.
  end_step_clean();
  for (int n = 1; n <= 6; ++n) {
    begin_step("fail");
    host.set_fail_call(n);
    int32_t form = parse_bytes("red").form;
    // Which form comes back depends on the call that failed, so both are accepted; a crash or any
    // other form is not.
    EXPECT_TRUE(form == kFormNone || form == kFormNamed) << n;
    host.set_fail_call(0);
    // A text other than the failed one, so that an entry left by red cannot answer it and a real
    // parse has to work.
    EXPECT_EQ(parse_bytes("blue").form, kFormNamed) << n;
    end_step_clean();
    // Both tables go in each round, which makes the next round's lookup a first one again with the
    // full run of host calls.
    host.discard_outer_table();
    host.discard_top_table();
    EXPECT_EQ(host_findings(), 0) << n;
  }
}

TEST_F(GraphicsTest, EveryFailingCallOfTheOptionsBlockLeavesNothingBehind) {
  end_step_clean();
  for (int n = 1; n <= 4; ++n) {
    begin_step("fail");
    host.set_fail_call(n);
    GraphicsOptionsBlock* block = genv_get_graph_block(nullptr, nullptr);
    host.set_fail_call(0);
    if (block == nullptr) {
      // The retry starts from an empty options pointer and, with failures switched off, must
      // produce a block.
      gfx().control_block()->options = nullptr;
      block = genv_get_graph_block(nullptr, nullptr);
    }
    ASSERT_NE(block, nullptr) << n;
    // One of the defaults, checked to show that the block was filled in, not just allocated,
    // whichever call failed.
    EXPECT_EQ(std::string_view(block->names[15], 8), "ORVWTR  ") << n;
    end_step_clean();
    host.discard_outer_table();
    EXPECT_EQ(host_findings(), 0) << n;
  }
}

}  // namespace

namespace {

TEST_F(GraphicsTest, NameToCxCodeWarnsOncePerEntryUntilReset) {
  char code[16];
  // The function may upper-case the text where it stands, so it needs a writable buffer and not a
  // literal.
  std::string red = "red";
  color_name_to_cx_code(red.data(), 3, code);
  EXPECT_EQ(std::string(code, 16), "CXFF0000        ");

  // Counts over the whole message list, so the expected numbers below are running totals.
  auto warnings = [&] {
    return std::count_if(host.messages().begin(), host.messages().end(),
                         [](const emu::MessageRecord& m) { return m.set == 280 && m.number == 8; });
  };
  std::string bad = "nosuch";
  color_name_to_cx_code(bad.data(), 6, code);
  EXPECT_EQ(std::string(code, 16), "GRAY            ");
  EXPECT_EQ(bad, "NOSUCH");  // upper-cased in place with the warning
  // A new lower-case copy is needed, because the first call has turned bad into upper case.
  std::string again = "nosuch";
  color_name_to_cx_code(again.data(), 6, code);
  std::string upper_again = "NOSUCH";
  color_name_to_cx_code(upper_again.data(), 6, code);
  EXPECT_EQ(warnings(), 2);  // "nosuch" once, "NOSUCH" (a text of its own) once

  char out[16];
  // The reset makes an already reported text warn again, which raises the total from 2 to 3. Both
  // arguments are 16 characters wide and padded with blanks.
  color_cache_lookup_reset("$RESET$$        ", out);
  std::string after_reset = "NOSUCH";
  color_name_to_cx_code(after_reset.data(), 6, code);
  EXPECT_EQ(warnings(), 3);

  color_cache_lookup_reset("CXFF0000        ", out);
  EXPECT_EQ(std::string(out, 16),
            "CXFF0000        ");  // the CX text itself was never parsed: no entry has it as code
  // Once this text has been parsed, the same lookup returns it as it was typed, in lower case,
  // instead of echoing its argument.
  std::string cx = "cxff0000";
  parse_bytes(cx);
  color_cache_lookup_reset("CXFF0000        ", out);
  EXPECT_EQ(std::string(out, 16), "cxff0000        ");
}

}  // namespace
