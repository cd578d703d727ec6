// Appends template text to a section stream. Every writer goes through it, so the rules
// for options, numbers, colours, quoted user text and names live in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/abi.h"
#include "host/status.h"
#include "template/text/template_names.h"

namespace host {
class Stream;
}
struct DataColorPlace;

// Size units as the grammars code them.
enum SizeUnit : int32_t {
  kUnitNone = 0,
  kUnitPx = 1,
  kUnitIn = 2,
  kUnitCm = 3,
  kUnitMm = 4,
  kUnitPercent = 5,
  kUnitPt = 6,
};

// The template word of a size unit; empty for none or an unknown code.
std::string_view tpl_size_unit_text(int32_t unit);

class TemplateOut {
 public:
  // Appends to an open section stream.
  explicit TemplateOut(host::Stream& stream) : stream_(&stream) {}
  // Appends to a text held by the caller (pieces assembled before they go to a stream).
  explicit TemplateOut(std::string& text) : text_(&text) {}
  TemplateOut(const TemplateOut&) = delete;
  TemplateOut& operator=(const TemplateOut&) = delete;

  // A piece as it stands.
  TemplateOut& text(std::string_view piece);
  // A blank, then the word: " word".
  TemplateOut& word(std::string_view word);
  // A blank, the option name and "=": " name=". The value follows with the calls below.
  TemplateOut& option(std::string_view name);
  // A presentation number: "%g".
  TemplateOut& number(double value);
  // A number that identifies data: "%g" when it reads back exactly, else the shortest exact form.
  TemplateOut& data_number(double value);
  TemplateOut& integer(int64_t value);
  // A size and its unit word (no unit for kUnitNone).
  TemplateOut& size(double value, int32_t unit);
  // The colour text of a colour colour_text; an unknown colour is reported by message
  // (854, 79) and written as CX808080.
  TemplateOut& color(std::string_view colour_text);
  // A colour given in a data set, read as every colour is: a known colour as it stands when
  // `as_given` (the caller has made sure the template takes it as one word), else its colour
  // text; an unknown colour is reported by message (854, 77) naming its place and written as
  // CX808080. A colour that could not be read at all (no memory) fails the stream.
  TemplateOut& data_color(std::string_view colour_text, const DataColorPlace& place, bool as_given);
  // An 8-character colour text already made.
  TemplateOut& cx(const char* cx_text);
  // User text between double quotes, escaped.
  TemplateOut& quoted_text(std::string_view user_text);
  // A name between double quotes, escaped like user text.
  TemplateOut& quoted_name(std::string_view name);
  // 'name'n with each single quote doubled; an empty name writes nothing.
  TemplateOut& name_literal(std::string_view name);
  // A name as it stands when it is a plain name, else as a name literal.
  TemplateOut& name(std::string_view name);

  // The first failure of an append, or Status(). After a failure nothing more is appended.
  host::Status status() const { return status_; }
  // Records a failure found by a caller (for example of an escape) so that later pieces stop.
  void fail(host::Status status);

 private:
  void append(std::string_view piece);
  host::Stream* stream_ = nullptr;
  std::string* text_ = nullptr;
  host::Status status_;
};

// Appends the name of an atom as a name literal; an empty or unreadable name appends an empty piece.
void tpl_write_name_literal(host::Stream& stream, HostAtom name);
