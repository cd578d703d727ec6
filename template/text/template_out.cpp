/*
 * Appends pieces of template text to a stream or to a caller's string, formatting numbers, sizes,
 * colours, names and user text on the way. The writing calls return the object, so a statement is
 * built as a chain. Their text passes through one private append, which keeps the first failure
 * and drops later pieces; a caller can therefore write a whole chain and check the status once at
 * the end.
 */
#include "template/text/template_out.h"

#include <array>

#include "host/object_handles.h"
#include "template/template_status.h"
#include "template/text/color_text.h"
#include "template/text/template_numbers.h"
#include "template/text/text_escape.h"

namespace {

// Indexed by SizeUnit, so the order must follow that enum's values: 2 gives in, 5 gives %.
constexpr std::array<std::string_view, 7> kSizeUnitWords{"", "px", "in", "cm", "mm", "%", "pt"};

}  // namespace

std::string_view tpl_size_unit_text(int32_t unit) {
  return unit >= 0 && unit < static_cast<int32_t>(kSizeUnitWords.size())
             ? kSizeUnitWords[static_cast<size_t>(unit)]
             : std::string_view();
}

void TemplateOut::append(std::string_view piece) {
  if (status_.failed()) return;
  // Exactly one target is set by the constructors; appending to a string records no failure of its
  // own.
  if (text_ != nullptr) {
    text_->append(piece);
    return;
  }
  status_ = stream_->write(piece);
}

void TemplateOut::fail(host::Status status) {
  if (status_.ok()) status_ = status;
}

TemplateOut& TemplateOut::text(std::string_view piece) {
  append(piece);
  return *this;
}

TemplateOut& TemplateOut::word(std::string_view word) {
  append(" ");
  append(word);
  return *this;
}

TemplateOut& TemplateOut::option(std::string_view name) {
  append(" ");
  append(name);
  append("=");
  return *this;
}

TemplateOut& TemplateOut::number(double value) {
  append(tpl_format_g(value));
  return *this;
}

TemplateOut& TemplateOut::data_number(double value) {
  append(tpl_format_exact(value));
  return *this;
}

TemplateOut& TemplateOut::integer(int64_t value) {
  append(std::to_string(value));
  return *this;
}

TemplateOut& TemplateOut::size(double value, int32_t unit) {
  append(tpl_format_g(value));
  append(tpl_size_unit_text(unit));
  return *this;
}

TemplateOut& TemplateOut::color(std::string_view colour_text) {
  // The cache must be ready before the colour is looked up; if it is not, the failure is recorded
  // and no colour is written.
  if (host::Status ready = tpl_color_cache_ready(); ready.failed()) {
    fail(ready);
    return *this;
  }
  char cx_text[kCxTextLength];
  (void)color_text_to_cx(colour_text.data(), static_cast<int64_t>(colour_text.size()), cx_text);
  // The text has a fixed length and is passed with it, not as a terminated string.
  append(std::string_view(cx_text, kCxTextLength));
  return *this;
}

TemplateOut& TemplateOut::data_color(std::string_view colour_text, const DataColorPlace& place,
                                     bool as_given) {
  char cx_text[kCxTextLength];
  bool known = false;
  if (host::Status read = tpl_data_color_to_cx(colour_text, place, cx_text, known); read.failed()) {
    fail(read);
    return *this;
  }
  append(known && as_given ? colour_text : std::string_view(cx_text, kCxTextLength));
  return *this;
}

TemplateOut& TemplateOut::cx(const char* cx_text) {
  append(std::string_view(cx_text, kCxTextLength));
  return *this;
}

TemplateOut& TemplateOut::quoted_text(std::string_view user_text) {
  if (status_.failed()) return *this;
  // Escaping comes before the opening quote, so a lack of memory leaves no half-written string.
  HostAtom escaped = text_escape_markup(user_text.data(), static_cast<int64_t>(user_text.size()));
  if (escaped == nullptr) {
    fail(host::Status(kStatusOutOfMemory));
    return *this;
  }
  append("\"");
  append(tpl_atom_text(escaped));
  append("\"");
  return *this;
}

TemplateOut& TemplateOut::quoted_name(std::string_view name) { return quoted_text(name); }

TemplateOut& TemplateOut::name_literal(std::string_view name) {
  append(tpl_name_literal(name));
  return *this;
}

TemplateOut& TemplateOut::name(std::string_view name) {
  // Both branches must have one type, so the plain name is copied into a string.
  append(tpl_is_plain_name(name) ? std::string(name) : tpl_name_literal(name));
  return *this;
}

void tpl_write_name_literal(host::Stream& stream, HostAtom name) {
  (void)stream.write(tpl_name_literal(tpl_atom_text(name)));
}
