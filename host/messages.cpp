/*
 * Fetches a catalogue word as a view of the host's own text, without copying it.
 */
#include "messages.h"

namespace host {

std::string_view catalogue_word(CatalogueWord word, size_t capacity) {
  const char* text = nullptr;
  int64_t length = 0;
  if (host_get_message_text(word.set, word.number, &text, &length) != 0 || text == nullptr || length <= 0)
    return {};
  std::string_view view(text, static_cast<size_t>(length));
  // Cutting comes before trimming, so blanks exposed by the cut go too.
  view = view.substr(0, capacity);
  while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  return view;
}

}  // namespace host
