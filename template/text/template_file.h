// The template text as a template procedure step in a file that the user can edit and run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/abi.h"

// Indentation steps of 3 blanks, at most this many blanks.
inline constexpr int kTemplateIndentStep = 3;
inline constexpr int kTemplateIndentField = 30;

struct TemplateFileLine {
  int indent = 0;  // blanks in front of the statement
  std::string_view statement;
};

// The statements of a template text, each up to and including its ";" (a ";" inside a quoted
// string or an in-line function item does not end one), with their indentation: a "layout"
// block's statements stand 3 blanks further in than its "layout" and "endlayout" lines, in
// whatever case these words are written.
// Characters after the last ";" that are not blanks form a last line of their own.
std::vector<TemplateFileLine> tpl_template_file_lines(std::string_view text);

// True when the path can name a file: not empty, no control characters.
bool tpl_template_path_usable(std::string_view path);

// Writes "proc template;", the statements one per line and "run;" into the file named by the
// option value. Any failure, also of an unusable path, is reported by message (860, 45), which
// names the file as the option gives it; the host's flat-file stream leaves no partial file
// behind.
void tpl_write_template_file(HostObject* root, int32_t path_length, const char* path, const char* text,
                             int64_t length);
