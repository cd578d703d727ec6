/*
 * Answers a parser's questions about data sets and text lists from memory. Data sets are
 * registered with add_data_set, found again by name and handed out as untyped pointers, which
 * variables() casts back to DataSet. Text lists live in lists_; an option slot holds a pointer to
 * its list and the count.
 */
#include "statement_parser.h"

#include "statement_parser_internal.h"

namespace vu::parser {

using detail::upper;

void BasicParserHost::add_data_set(DataSet data_set) {
  data_set.name = upper(data_set.name);
  data_sets_.push_back(std::move(data_set));
}

void* BasicParserHost::open_data_set(std::string_view name, std::string_view options,
                                     std::span<const std::int16_t>, std::string*) {
  opened_options.emplace_back(options);
  std::string wanted = upper(name);
  // A name without a period also finds its WORK member: sales matches SALES or WORK.SALES,
  // whichever was added first.
  for (auto& data_set : data_sets_)
    if (data_set.name == wanted ||
        (wanted.find('.') == std::string::npos && data_set.name == "WORK." + wanted))
      return &data_set;
  return nullptr;
}

void* BasicParserHost::default_data_set(std::span<const std::int16_t> parameters) {
  if (default_name.empty()) return nullptr;
  return open_data_set(default_name, "", parameters, nullptr);
}

std::vector<VariableInfo> BasicParserHost::variables(void* data_set) {
  if (!data_set) return {};
  return static_cast<DataSet*>(data_set)->variables;
}

void BasicParserHost::text_list_append(OptionSlot& slot, std::string_view item) {
  // The first append gives the slot a list of its own; later ones find SlotText with a pointer and
  // add to that list.
  if (slot.kind != SlotText || !slot.pointer_word) {
    lists_.emplace_back();
    slot.kind = SlotText;
    slot.pointer_word = &lists_.back();
  }
  auto* list = static_cast<std::vector<std::string>*>(slot.pointer_word);
  list->emplace_back(item);
  slot_set_count(slot, static_cast<std::int32_t>(list->size()));
}

std::int32_t BasicParserHost::list_count(const OptionSlot& slot) {
  if (slot.kind != SlotText || !slot.pointer_word) return 0;
  return static_cast<std::int32_t>(static_cast<const std::vector<std::string>*>(slot.pointer_word)->size());
}

std::string_view BasicParserHost::list_item(const OptionSlot& slot, std::int32_t index) {
  // A slot without a list counts 0, so this test refuses every index before the pointer is used.
  if (index < 0 || index >= list_count(slot)) return {};
  return (*static_cast<const std::vector<std::string>*>(slot.pointer_word))[static_cast<std::size_t>(index)];
}

const BasicParserHost::DataSet* BasicParserHost::data_set_of(const OptionSlot& slot) const {
  return static_cast<const DataSet*>(slot_value_pointer(slot));
}

}  // namespace vu::parser
