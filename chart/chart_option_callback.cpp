#include "chart/chart_option_callback.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "chart_options.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/pool.h"
#include "host/services.h"
#include "host/stub.h"
#include "template/components/character_code.h"

namespace {

namespace opt = chart_options;

// A collection that a slot owns, used here without taking it over.
template <typename Collection>
class BorrowedCollection {
 public:
  explicit BorrowedCollection(HostObject* object) {
    (void)collection_.adopt(object, host::ReleaseStyle::plain);
  }
  ~BorrowedCollection() { collection_.detach(); }
  BorrowedCollection(const BorrowedCollection&) = delete;
  BorrowedCollection& operator=(const BorrowedCollection&) = delete;
  Collection& operator*() { return collection_; }
  Collection* operator->() { return &collection_; }

 private:
  Collection collection_;
};

// Every collection the callback made in the current step's parse. A statement that fails
// to parse is dropped by the host parser with whatever the callback hung into it, so the
// run's clean-up cannot find all of them through the statements: it releases these.
struct MadeCollections {
  const ParseControlBlock* parse = nullptr;  // the parse that made them
  std::vector<HostObject*> objects;
};

MadeCollections& made_collections() {
  static MadeCollections made;
  return made;
}

// The collection in `slot`, made and stored there when the slot has none yet.
template <typename Collection>
host::Status slot_collection(OptionSlot& slot, HostObject*& object) {
  object = nullptr;
  if (slot.kind == SlotCollection) {
    object = static_cast<HostObject*>(slot_value_pointer(slot));
    return {};
  }
  MadeCollections& made_list = made_collections();
  const ParseControlBlock* parse = tpl_current_control_block();
  // Entries of an earlier parse went with its step.
  if (made_list.parse != parse) made_list = {parse, {}};
  made_list.objects.reserve(made_list.objects.size() + 1);
  Collection made;
  VU_TRY(Collection::create(made, host::object_root_direct()));
  made_list.objects.push_back(made.get());
  object = made.detach();
  slot.kind = SlotCollection;
  slot_set_value_pointer(slot, object);
  slot.pointer_word = nullptr;
  return {};
}

// SYMBOLCHAR CHAR='hhhh'x: four hexadecimal digits in a quoted string with a suffix letter.
constexpr CharacterCodeForm kCharacterCode{host::MessageRef<>(msg::chart::symbol_code_form),
                                           host::MessageRef<>(msg::chart::symbol_code_digits),
                                           kChartCallbackErrorState};

host::Status add_text_atom(host::List& list, const OptionSlot& slot) {
  if (slot.kind != SlotText) return {};
  const auto* text = static_cast<const char*>(slot.pointer_word);
  return list.add(host::Value::atom(host::make_atom(
      std::string_view(text ? text : "", text ? static_cast<std::size_t>(slot_count(slot)) : 0))));
}

// INSET ( 'label' = 'value' ... ): each pair adds its two texts to the list in slot 4.
// A list that could not be made or extended fails: a pair left out would be drawn as a
// shorter inset without a word.
host::Status store_inset_pair(OptionBlock* options) {
  HostObject* object = nullptr;
  VU_TRY(slot_collection<host::List>(options[opt::inset::slot::pairs], object));
  BorrowedCollection<host::List> list(object);
  VU_TRY(add_text_atom(*list, options[opt::inset::slot::pair_label]));
  return add_text_atom(*list, options[opt::inset::slot::pair_value]);
}

// The form codes of one side of a range: the open bound (MIN or MAX) and the negated number;
// any other form is the number as given.
struct BoundForms {
  int open;
  int negative;
  double open_bound;
};

// A bound of a range by its form code. Compared as a double so that no stored value can make
// a cast undefined.
double range_bound(const OptionSlot& value, const OptionSlot& form, const BoundForms& forms) {
  const double code = slot_number(form);
  if (code == forms.open) return forms.open_bound;
  if (code == forms.negative) return -slot_number(value);
  return slot_number(value);
}

// RANGES=( low - high ... ): each range maps its low bound to its high bound in slot 47.
host::Status store_axis_range(OptionBlock* options) {
  HostObject* object = nullptr;
  VU_TRY(slot_collection<host::Map>(options[opt::axis::slot::ranges], object));
  BorrowedCollection<host::Map> ranges(object);
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr BoundForms kLow{opt::axis::code::range_low_form_min, opt::axis::code::range_low_form_negative,
                            -kLargest};
  constexpr BoundForms kHigh{opt::axis::code::range_high_form_max, opt::axis::code::range_high_form_negative,
                             kLargest};
  const double low =
      range_bound(options[opt::axis::slot::range_low], options[opt::axis::slot::range_low_form], kLow);
  const double high =
      range_bound(options[opt::axis::slot::range_high], options[opt::axis::slot::range_high_form], kHigh);
  return ranges->add(host::Value::real(low), host::Value::real(high));
}

}  // namespace

int chart_store_option_value(void* /*host_word*/, TokenRecord* token, std::int16_t* action_record,
                             void* /*host_word2*/) {
  ParseControlBlock* control = tpl_current_control_block();
  if (!control || control->error_state != 0 || !action_record) return 0;
  StatementNode* statement = control->current_statement;
  if (!statement || !statement->options) return 0;
  OptionBlock* options = statement->options;
  host::Status stored;
  switch (action_record[0]) {
    case OpModuleCallback41: stored = store_inset_pair(options); break;
    case OpModuleCallback42:
      if (token && action_record[1] >= 1 && action_record[2] >= 0)
        tpl_store_character_code(*control, options, *token, action_record[2], kCharacterCode);
      break;
    case OpModuleCallback43: stored = store_axis_range(options); break;
    default: break;
  }
  // A collection that could not be made or extended fails the parse, as lack of memory does.
  if (stored.failed()) tpl_fail_parse(*control, stored, kChartCallbackErrorState);
  return 0;
}

host::Status chart_release_option_collections(StatementNode* first) {
  // The statements whose slot the callback fills with a collection of its own: their slots
  // are marked absent, so that nothing refers to a released collection.
  struct Owner {
    std::string_view keyword;
    int slot;
  };
  static constexpr Owner kOwners[] = {{"XAXIS", opt::axis::slot::ranges},
                                      {"YAXIS", opt::axis::slot::ranges},
                                      {"X2AXIS", opt::axis::slot::ranges},
                                      {"Y2AXIS", opt::axis::slot::ranges},
                                      {"INSET", opt::inset::slot::pairs}};
  MadeCollections& made_list = made_collections();
  if (made_list.parse != tpl_current_control_block()) made_list = {};
  for (StatementNode* node = first; node != nullptr; node = node->next) {
    if (node->options == nullptr) continue;
    const std::string_view keyword(node->keyword, strnlen(node->keyword, sizeof node->keyword));
    for (const Owner& owner : kOwners) {
      if (keyword.substr(0, keyword.find(' ')) != owner.keyword) continue;
      OptionSlot& slot = node->options[owner.slot];
      if (slot.kind != SlotCollection) continue;
      auto* object = static_cast<HostObject*>(slot_value_pointer(slot));
      // A collection the list does not know (none should be) is released all the same.
      if (std::find(made_list.objects.begin(), made_list.objects.end(), object) == made_list.objects.end())
        made_list.objects.push_back(object);
      slot_set_value_pointer(slot, nullptr);
      slot.kind = SlotAbsent;
    }
  }
  host::Status result;
  for (HostObject* object : std::exchange(made_list.objects, {})) {
    host::Object collection;
    (void)collection.adopt(object, host::ReleaseStyle::clear_first);
    const host::Status released = collection.reset();
    if (result.ok()) result = released;
  }
  made_list = {};
  return result;
}

void chart_release_character_code(OptionSlot& slot) { tpl_release_character_code(slot); }
