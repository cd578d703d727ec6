/*
 * Turns template text into an indented, runnable procedure step and writes it to a file. One scan
 * cuts the text into statements at semicolons; each statement is then scanned again with strings
 * and function items blanked, and the words left decide the indentation. The writer puts these
 * lines between a fixed opening and closing statement. Statements are views into the caller's
 * text, so that text must outlive them.
 */
#include "template/text/template_file.h"

#include <algorithm>

#include "host/messages.h"
#include "host/object_handles.h"
#include "host/services.h"

namespace {

// Both scans below share these states. A quote or brace counts only in the plain state, so a quote
// inside braces does not open a string; a doubled quote closes a string and reopens it at once.
enum class Scan { plain, double_quoted, single_quoted, function_item };

// The statement with its quoted strings and function items blanked out and its words in lower
// case, so that keyword tests see only template words, however the writers spelled them.
std::string words_outside_strings(std::string_view statement) {
  std::string words(statement);
  Scan state = Scan::plain;
  for (char& c : words) {
    const char original = c;
    switch (state) {
      case Scan::plain:
        if (original == '"')
          state = Scan::double_quoted;
        else if (original == '\'')
          state = Scan::single_quoted;
        else if (original == '{')
          state = Scan::function_item;
        else {
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
          // Skips the blanking after the switch, so only plain characters survive; the delimiters
          // themselves are blanked too.
          continue;
        }
        break;
      case Scan::double_quoted:
        if (original == '"') state = Scan::plain;
        break;
      case Scan::single_quoted:
        if (original == '\'') state = Scan::plain;
        break;
      case Scan::function_item:
        if (original == '}') state = Scan::plain;
        break;
    }
    c = ' ';
  }
  return words;
}

bool opens_layout(const std::string& words) {
  // The word endlayout itself contains layout, so the second test keeps a closing statement from
  // also opening a block.
  return words.find("layout ") != std::string::npos && words.find("endlayout") == std::string::npos;
}

bool closes_layout(const std::string& words) { return words.find("endlayout") != std::string::npos; }

}  // namespace

std::vector<TemplateFileLine> tpl_template_file_lines(std::string_view text) {
  std::vector<TemplateFileLine> lines;
  int depth = 0;
  auto add = [&](std::string_view statement) {
    const std::string words = words_outside_strings(statement);
    // Depth drops before a closing line is stored and rises after an opening one, so layout, a
    // plot statement and endlayout get 0, 3 and 0. A surplus endlayout stays at 0.
    if (closes_layout(words)) depth = std::max(0, depth - kTemplateIndentStep);
    // Only the stored indent is capped; depth goes on counting, so 11 nested blocks (33) are
    // written at 30 and closing them still balances.
    lines.push_back(TemplateFileLine{std::min(depth, kTemplateIndentField), statement});
    if (opens_layout(words)) depth += kTemplateIndentStep;
  };
  Scan state = Scan::plain;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (state) {
      case Scan::plain:
        if (c == '"')
          state = Scan::double_quoted;
        else if (c == '\'')
          state = Scan::single_quoted;
        else if (c == '{')
          state = Scan::function_item;
        else if (c == ';') {
          add(text.substr(start, i + 1 - start));
          start = i + 1;
        }
        break;
      case Scan::double_quoted:
        if (c == '"') state = Scan::plain;
        break;
      case Scan::single_quoted:
        if (c == '\'') state = Scan::plain;
        break;
      case Scan::function_item:
        if (c == '}') state = Scan::plain;
        break;
    }
  }
  const std::string_view rest = text.substr(start);
  if (rest.find_first_not_of(' ') != std::string_view::npos) add(rest);
  return lines;
}

bool tpl_template_path_usable(std::string_view path) {
  if (path.empty()) return false;
  return std::none_of(path.begin(), path.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

namespace {

host::Status write_file(HostObject* root, std::string_view path, std::string_view text,
                        host::FlatFileStream& stream) {
  char line_break_room[8] = {};
  const int32_t line_break_length = host_format_text(line_break_room, sizeof line_break_room, "\n");
  const std::string_view line_break(line_break_room,
                                    line_break_length > 0 ? static_cast<size_t>(line_break_length) : 0);
  VU_TRY(host::FlatFileStream::create(stream, path, root));
  VU_TRY(stream.open_write());
  VU_TRY(stream.write("proc template;"));
  VU_TRY(stream.write(line_break));
  // Stored indents never exceed this field's width, so a prefix of it serves every line.
  const std::string indent_field(kTemplateIndentField, ' ');
  for (const TemplateFileLine& line : tpl_template_file_lines(text)) {
    if (line.indent > 0)
      VU_TRY(stream.write(std::string_view(indent_field).substr(0, static_cast<size_t>(line.indent))));
    VU_TRY(stream.write(line.statement));
    VU_TRY(stream.write(line_break));
  }
  VU_TRY(stream.write("run;"));
  VU_TRY(stream.write(line_break));
  return stream.close();
}

}  // namespace

void tpl_write_template_file(HostObject* root, int32_t path_length, const char* path, const char* text,
                             int64_t length) {
  const std::string_view file_path(path != nullptr && path_length > 0 ? path : "",
                                   path != nullptr && path_length > 0 ? static_cast<size_t>(path_length) : 0);
  if (!tpl_template_path_usable(file_path)) {
    (void)host::message<msg::matrix::template_file_not_written>(file_path);
    return;
  }
  const std::string_view template_text(text != nullptr && length > 0 ? text : "",
                                       text != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
  host::FlatFileStream stream;
  if (write_file(root, file_path, template_text, stream).failed())
    (void)host::message<msg::matrix::template_file_not_written>(file_path);
  // The stream is held here rather than in write_file, so it is released after an early return
  // too, and a failing release is reported as well.
  if (stream && stream.reset().failed())
    (void)host::message<msg::matrix::template_file_not_written>(file_path);
}
