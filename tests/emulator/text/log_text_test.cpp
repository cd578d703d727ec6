// How the log shows a line: every character a reader cannot see by its bytes, the rest as
// it stands. The bytes of each character below are its UTF-8 encoding, worked out from its
// code point (U+00A0 is 1100_0010 1010_0000: C2 A0; U+200B is 1110_0010 1000_0000 1000_1011:
// E2 80 8B).
#include <gtest/gtest.h>

#include <string>

#include "emulator/text/log_text.h"

namespace {

struct Shown {
  const char* what;
  std::string line;
  std::string shown;
};

TEST(LogTextTest, CharactersAReaderCannotSeeAreShownByTheirBytes) {
  const Shown cases[] = {
      // clang-format off
      {"plain text", "ERROR: line 1: nothing hidden.", "ERROR: line 1: nothing hidden."},
      {"a tab and a delete", "a\tb\x7f", "a\\x09b\\x7f"},
      {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
      {"a no-break space", "vuchart\xc2\xa0" "data", "vuchart\\xc2\\xa0data"},
      {"a next-line control (U+0085)", "a\xc2\x85" "b", "a\\xc2\\x85b"},
      {"a soft hyphen (U+00AD)", "co\xc2\xadop", "co\\xc2\\xadop"},
      {"an en quad and a hair space (U+2000, U+200A)", "\xe2\x80\x80|\xe2\x80\x8a", "\\xe2\\x80\\x80|\\xe2\\x80\\x8a"},
      {"a zero-width space and joiner (U+200B, U+200D)", "a\xe2\x80\x8b" "b\xe2\x80\x8d", "a\\xe2\\x80\\x8bb\\xe2\\x80\\x8d"},
      {"a right-to-left mark and override (U+200F, U+202E)", "\xe2\x80\x8f\xe2\x80\xae", "\\xe2\\x80\\x8f\\xe2\\x80\\xae"},
      {"a narrow no-break space (U+202F)", "1\xe2\x80\xaf" "000", "1\\xe2\\x80\\xaf000"},
      {"a word joiner (U+2060)", "a\xe2\x81\xa0" "b", "a\\xe2\\x81\\xa0b"},
      {"an ideographic space (U+3000)", "\xe3\x80\x80", "\\xe3\\x80\\x80"},
      {"a byte-order mark inside a line (U+FEFF)", "x\xef\xbb\xbf", "x\\xef\\xbb\\xbf"},
      {"a tag character (U+E0041)", "\xf3\xa0\x81\x81", "\\xf3\\xa0\\x81\\x81"},
      // Characters that show are kept, also right beside the ranges.
      {"letters and signs", "caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5", "caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5"},
      {"an inverted exclamation mark (U+00A1)", "\xc2\xa1", "\xc2\xa1"},
      {"a hyphen (U+2010) and a per mille sign (U+2030)", "\xe2\x80\x90\xe2\x80\xb0", "\xe2\x80\x90\xe2\x80\xb0"},
      // Bytes that are no well-formed character stay as they are.
      {"a byte that begins nothing", "a\xff" "b", "a\xff" "b"},
      {"an overlong blank", "\xc0\xa0", "\xc0\xa0"},
      {"a no-break space cut short", "a\xc2", "a\xc2"},
      {"an encoded surrogate", "\xed\xa0\x80", "\xed\xa0\x80"},
      // clang-format on
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(emu::log_text(c.line), c.shown);
  }
}

TEST(LogTextTest, TheHiddenRangesEndWhereTheyShould) {
  struct Code {
    char32_t code;
    bool hidden;
  };
  const Code codes[] = {
      {0x1F, true},    {0x20, false},    {0x7E, false},   {0x7F, true},    {0x9F, true},    {0xA0, true},
      {0xA1, false},   {0xAC, false},    {0xAD, true},    {0xAE, false},   {0x1FFF, false}, {0x2000, true},
      {0x200F, true},  {0x2010, false},  {0x2027, false}, {0x2028, true},  {0x202F, true},  {0x2030, false},
      {0x205E, false}, {0x205F, true},   {0x2064, true},  {0x2065, false}, {0x2066, true},  {0x206F, true},
      {0x2070, false}, {0x2FFF, false},  {0x3000, true},  {0x3001, false}, {0xFEFE, false}, {0xFEFF, true},
      {0xFFFC, false}, {0xDFFFF, false}, {0xE0000, true}, {0xE007F, true}, {0xE0080, false}};
  for (const Code& c : codes) {
    SCOPED_TRACE(static_cast<unsigned>(c.code));
    EXPECT_EQ(emu::hidden_in_log(c.code), c.hidden);
  }
}

}  // namespace
