/*
 * Handles symbol definitions in two steps that share the same test of an image path.
 * tpl_forget_refused_symbols collects the names whose image cannot be used and removes references
 * to them from the statements, and tpl_write_symbol_definition writes one definition or, for such
 * an image, only a message. Both steps alter the option slots in place by marking them absent, so
 * whatever reads the slots later sees the option as not given.
 */
#include "template/components/symbols.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/messages.h"
#include "host/pool.h"
#include "host/services.h"
#include "host/stub.h"
#include "template/components/character_code.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/statement_access.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"

namespace {

bool given(const OptionSlot& slot) { return slot.kind != SlotAbsent; }

// The view refers to the slot's own memory and is valid only as long as that block is. A null
// pointer or a length of zero or less gives an empty view.
std::string_view slot_text(const OptionSlot& slot) {
  const int32_t length = slot_count(slot);
  if (slot.pointer_word == nullptr || length <= 0) return {};
  return {static_cast<const char*>(slot.pointer_word), static_cast<size_t>(length)};
}

// Converting an infinite, NaN or very large double to int32_t is undefined, so those give 0.
// Fractions are cut off: 3.7 gives 3.
int32_t slot_code(const OptionSlot& slot) {
  const double value = slot_number(slot);
  return std::isfinite(value) && std::fabs(value) < 1e9 ? static_cast<int32_t>(value) : 0;
}

// Pairs a template option name with the SymbolSlots member that holds its slot number, so one loop
// can serve all numeric options.
struct NumberOption {
  int SymbolSlots::*slot;
  std::string_view name;
};

// The order here is the order in which the options are written.
constexpr NumberOption kNumberOptions[] = {
    {&SymbolSlots::hoffset, "hOffset"},
    {&SymbolSlots::voffset, "vOffset"},
    {&SymbolSlots::scale, "scale"},
    {&SymbolSlots::rotate, "rotate"},
};

// The callback's block belongs to the slot until it is written; afterwards the slot no
// longer refers to it.
void release_char_code(OptionSlot& slot) {
  tpl_release_character_code(slot);
  slot.kind = SlotAbsent;
}

// Sizes are compared first, so the host routine can take one length for both texts. Two empty
// names count as equal without a call.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         (a.empty() || host_compare_ignore_case(a.data(), b.data(), static_cast<int64_t>(a.size())) == 0);
}

}  // namespace

bool tpl_is_legend_item(const StatementNode& statement) { return tpl::keyword_is(&statement, "LEGENDITEM"); }

bool tpl_symbol_refused(const std::vector<std::string>& refused, std::string_view name) {
  return std::any_of(refused.begin(), refused.end(),
                     [name](const std::string& entry) { return same_name(entry, name); });
}

// Works in two passes, since a use may come before its definition. The first sorts the defined
// names into usable and refused; the second clears the uses of names that stay refused.
void tpl_forget_refused_symbols(StatementNode* first, const SymbolSlots& numbers,
                                std::span<const SymbolNameOption> uses, std::vector<std::string>& refused) {
  refused.clear();
  std::vector<std::string> defined;
  for (const StatementNode* statement = first; statement != nullptr; statement = statement->next) {
    if (!tpl::keyword_is(statement, "SYMBOL") || statement->options == nullptr) continue;
    const OptionSlot* slots = statement->options;
    if (!given(slots[numbers.name])) continue;
    const std::string name(slot_text(slots[numbers.name]));
    // Only an image can make a definition unusable; one without an image counts as defined.
    const bool unusable = given(slots[numbers.image]) && !tpl_link_usable(slot_text(slots[numbers.image]));
    (unusable ? refused : defined).push_back(name);
  }
  // A name defined twice, once with a refused image and once usably, stays valid. With A refused,
  // B refused and a defined, only B remains, as case is ignored.
  std::erase_if(refused, [&defined](const std::string& name) { return tpl_symbol_refused(defined, name); });
  if (refused.empty()) return;
  for (StatementNode* statement = first; statement != nullptr; statement = statement->next) {
    if (statement->options == nullptr) continue;
    for (const SymbolNameOption& use : uses) {
      // Asked before indexing, because the option number has a meaning only in the statements this
      // use applies to.
      if (!use.holds(*statement)) continue;
      OptionSlot& slot = statement->options[use.option];
      if (given(slot) && tpl_symbol_refused(refused, slot_text(slot))) slot.kind = SlotAbsent;
    }
  }
}

// Writes a definition from the first source given, in the order image, character code, Greek
// character; the others are then ignored. Name, numeric options and text attributes follow.
host::Status tpl_write_symbol_definition(StatementNode* statement, TemplateOut& out,
                                         const SymbolSlots& numbers) {
  if (statement == nullptr || statement->options == nullptr) return host::Status();
  OptionSlot* slots = statement->options;
  if (given(slots[numbers.image])) {
    // The file name is written as given: an escape would name another file.
    const std::string_view path = slot_text(slots[numbers.image]);
    // Checked before any text is written, so a refused definition leaves no trace in the output
    // and the call still returns success.
    if (!tpl_link_usable(path)) {
      (void)host::message<msg::chart::symbol_image_unsafe>(slot_text(slots[numbers.name]));
      return host::Status();
    }
    out.text("SymbolImage image=\"").text(path).text("\"");
  } else if (given(slots[numbers.char_code])) {
    out.text("SymbolChar char=").text(slot_text(slots[numbers.char_code]));
    // Must follow the write above, whose text is read straight from the block released here.
    release_char_code(slots[numbers.char_code]);
  } else if (given(slots[numbers.char_greek])) {
    out.text("SymbolChar char=");
    const int32_t value = slot_code(slots[numbers.char_greek]);
    // Codes count from 1 and the array from 0, so code 1 picks entry 0. The bounds check keeps the
    // 0 that slot_code returns for unusable numbers from indexing before the array.
    if (value >= 1 && value <= static_cast<int32_t>(GreekSymbolNames.size()))
      out.text(GreekSymbolNames[static_cast<size_t>(value - 1)]);
  }
  if (given(slots[numbers.name])) {
    // Upcasing works in place, so it is done on a copy and the slot keeps the name as given.
    std::string name(slot_text(slots[numbers.name]));
    (void)host_upcase(name.data(), static_cast<int64_t>(name.size()));
    out.option("NAME").text(name);
  }
  out.text(" / ");
  for (const NumberOption& option : kNumberOptions)
    if (given(slots[numbers.*option.slot]))
      out.option(option.name).number(slot_number(slots[numbers.*option.slot]));
  const bool element = given(slots[numbers.text_style_element]);
  const bool family = given(slots[numbers.family]);
  const bool weight = given(slots[numbers.weight]);
  const bool style = given(slots[numbers.style]);
  // A style element comes first and the single attributes follow in brackets. With an element and
  // a weight the text is the element name directly followed by the bracketed weight; with an
  // element alone there are no brackets.
  if (element || family || weight || style) {
    out.text(" textattrs=");
    if (element) out.text(slot_text(slots[numbers.text_style_element]));
    if (family || weight || style) {
      out.text("(");
      if (family) out.option("Family").quoted_text(slot_text(slots[numbers.family]));
      if (weight) out.option("Weight").text(font_weight_word(slot_code(slots[numbers.weight]), numbers.bold));
      if (style) out.option("Style").text(font_style_word(slot_code(slots[numbers.style]), numbers.italic));
      out.text(")");
    }
  }
  out.text(";");
  return out.status();
}
