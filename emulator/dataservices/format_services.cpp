/*
 * Keeps loaded display formats and renders numbers and text with them for callers that pass raw
 * pointers. load_format parses a format name, stores the result in the host state's formats map
 * and hands out the entry's own address as the format word. The two formatting services look that
 * word up through find_format, apply the call's width and decimals to a copy, and write the result
 * through copy_formatted. A format must therefore be loaded before a value can be formatted with
 * it.
 */
#include "emulator/dataservices/data_services_internal.h"

#include <cstring>

namespace emu {
namespace data_services_detail {

// ---------------------------------------------------------------- formats

FormatEntry* find_format(const void* word) {
  // The word serves purely as a map key and is not dereferenced, so an unknown pointer ends in a
  // reported problem and nullptr. A null word returns nullptr without a report.
  State* state = state_of(H());
  if (state == nullptr || word == nullptr) return nullptr;
  auto it = state->formats.find(word);
  if (it == state->formats.end()) {
    H().problem("data services: a format call names a format that was not loaded");
    return nullptr;
  }
  return it->second.get();
}

int32_t load_format(NamedSlotTable*, const char* name, int32_t name_length, int32_t, void** out_format,
                    void** out_format_word) {
  // Both outputs are cleared before any check, so a caller sees null pointers after each failure
  // below.
  if (out_format) *out_format = nullptr;
  if (out_format_word) *out_format_word = nullptr;
  if (name == nullptr || name_length < 1 || out_format == nullptr || out_format_word == nullptr)
    return kFailure;
  const auto words = [&] { return "load format " + std::string(name, static_cast<size_t>(name_length)); };
  if (H().should_fail("load format", words, "")) return kFailure;
  const std::string text(name, static_cast<size_t>(name_length));
  std::string why;
  std::optional<FormatSpec> format_spec = parse_format(text, &why);
  if (!format_spec) {
    H().log("NOTE: host: the format " + text + " cannot be read" + (why.empty() ? "" : ": " + why) + ".");
    return kFailure;
  }
  const ResolvedFormat defaults = resolve_format(*format_spec);
  if (!defaults.note.empty()) H().log("NOTE: " + defaults.note);
  auto entry = std::make_unique<FormatEntry>();
  entry->format_spec = *format_spec;
  entry->base.default_width = defaults.width;
  entry->base.default_decimals = defaults.decimals;
  // Taken before the move below, because this address is both the map key and the word callers
  // pass back. The entry lives on the heap, so the address stays valid when the map grows.
  FormatEntry* raw = entry.get();
  state_of(H())->formats[raw] = std::move(entry);
  *out_format = &raw->base;
  *out_format_word = raw;
  return 0;
}

// Returns the number of bytes written, cut at kFormatBufferSize. No terminating null is added, so
// the caller has to go by the returned length.
int32_t copy_formatted(const std::string& text, char* out_buffer) {
  const size_t length = std::min(text.size(), kFormatBufferSize);
  std::memcpy(out_buffer, text.data(), length);
  return static_cast<int32_t>(length);
}

int32_t format_number_service(double value, int32_t width, int32_t decimals, void* format_word,
                              char* out_buffer) {
  FormatEntry* entry = find_format(format_word);
  if (entry == nullptr || out_buffer == nullptr) return kFailure;
  if (entry->format_spec.is_character()) {
    H().problem("data services: a number is formatted with the character format " +
                entry->format_spec.text());
    return kFailure;
  }
  // Works on a copy, so this call's width and decimals do not stick to the loaded entry. Values
  // below 1 keep what the format name gave: width 8 with decimals 0 replaces the width alone.
  FormatSpec format_spec = entry->format_spec;
  if (width >= 1) format_spec.width = width;
  if (decimals >= 1) {
    format_spec.decimals = decimals;
    format_spec.has_decimals = true;
  }
  return copy_formatted(emu::format_number(value, resolve_format(format_spec)), out_buffer);
}

int32_t format_char_service(const char* value, int32_t value_length, int32_t width, void* format_word,
                            char* out_buffer) {
  FormatEntry* entry = find_format(format_word);
  if (entry == nullptr || out_buffer == nullptr || value_length < 0 || (value == nullptr && value_length > 0))
    return kFailure;
  // Text under a numeric format does not fail, unlike a number under a character format; it falls
  // back to a bare "$" format.
  FormatSpec format_spec =
      entry->format_spec.is_character() ? entry->format_spec : FormatSpec{"$", 0, 0, false};
  if (width >= 1) format_spec.width = width;
  const std::string_view text(value ? value : "", static_cast<size_t>(value_length));
  return copy_formatted(format_text(text, resolve_format(format_spec)), out_buffer);
}

}  // namespace data_services_detail

}  // namespace emu
