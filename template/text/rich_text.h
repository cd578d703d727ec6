// Text with in-line functions of the host's output system ("^{unicode alpha}",
// "(*ESC*){sup 2}") as the template's run of quoted literals and brace items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/abi.h"
#include "host/status.h"

class TemplateOut;

struct RichTextItem {
  bool function = false;  // a brace item, braces included; else plain text
  std::string text;
};

struct RichTextSplit {
  std::vector<RichTextItem> items;
  bool unclosed = false;  // the text ended inside a function; its characters are plain text
};

// Splits a text into plain runs and in-line functions.
RichTextSplit tpl_split_rich_text(const TextContext& context, std::string_view text);

// Appends the items: each plain run as a blank and an escaped quoted literal, each function as
// a blank and the function. An unclosed function is reported by message (854, 17).
host::Status text_write_rich_items(const TextContext* context, TemplateOut& out, const char* text,
                                   int64_t length);

// 1 when the text holds a Unicode function naming a combining or overlay glyph, else 0.
int text_has_special_unicode(const TextContext* context, const char* text, int64_t length);
