// Colours where a colour stands: a code (CXrrggbb, #rrggbb, eight hexadecimal digits), a name
// of one word, or a colour named in words (very light blue, dark reddish orange), which is one
// value; in a list of colours each colour is as short as it can be.
#pragma once

#include <string_view>

#include "compiler/template_compiler.h"
#include "compiler/token_cursor.h"
#include "compiler/tree_builder.h"

namespace emu::compiler {

// The text of a name that is a colour code: CXrrggbb, #rrggbb, or eight hexadecimal digits
// (80FF0000; the tokens read codes that are numbers as numbers).
bool is_color_text(std::string_view text);

// A number written as eight digits (00000000, 12345E67) where a colour stands is a colour
// code: the colour of a code of eight hexadecimal digits.
void take_digits_as_color(Value& v);

// A colour named in words that goes on after the word `v` just read ("very light blue",
// "dark reddish orange", "very-light blue") becomes the one value v, its texts joined by
// blanks (ColorWordReader: each part once and in its order), and the tokens move past it.
// In a list of colours (`in_list`) each value is as short as it can be: once its words make a
// colour (a hue, or white, black or gray alone) a text after a blank starts the next colour,
// unless a modifier waits for its hue; so (white red) is two colours and (very light blue red)
// two as well, while a text without a blank (white-red, blue_green) is one colour whatever its
// words. Words joined by '-' whose first words make no colour (light-medium) are refused.
void join_color_words(TokenCursor& tokens, TreeBuilder& tree, Value& v, bool in_list);

}  // namespace emu::compiler
