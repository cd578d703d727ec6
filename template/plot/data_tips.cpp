/*
 * Turns a plot statement's tip options into the template's tip list, tip formats and tip labels.
 * tpl_tip_role_name and tpl_tip_words produce the entries, and the writers take them as one
 * vector. Formats and labels are paired with that vector purely by index, so nothing may be
 * dropped from it or reordered between the calls. TipPairs holds back the opening text until a
 * first pair arrives, which lets the writers skip items freely without leaving an empty list
 * behind.
 */
#include "template/plot/data_tips.h"

#include <algorithm>

#include "host/statement.h"
#include "host/text_util.h"
#include "template/text/template_out.h"

namespace {

constexpr std::string_view kAuto = "AUTO";

// Upper-cases a copy because util_upcase works in place. "Auto" matches, while "AUTO " has five
// characters and fails the length test before anything is copied.
bool is_auto(std::string_view item) {
  if (item.size() != kAuto.size()) return false;
  std::string upper(item);
  util_upcase(upper.data(), static_cast<int64_t>(upper.size()));
  return upper == kAuto;
}

std::vector<std::string_view> text_items(const StatementOptions& options, int32_t option) {
  std::vector<std::string_view> items;
  const OptionSlot* slot = options.slot(option);
  if (slot == nullptr) return items;
  const int32_t count = host::slot_text_list_count(*slot);
  // An item without a value still takes its place as an empty view, so later items keep the index
  // that ties them to their entries.
  for (int32_t i = 0; i < count; ++i) items.push_back(host::slot_text_list_item(*slot, i).value_or(""));
  return items;
}

std::span<const double> number_items(const StatementOptions& options, int32_t option) {
  const OptionSlot* slot = options.slot(option);
  return slot == nullptr ? std::span<const double>() : host::slot_read_numbers(*slot);
}

// A list of " option=(", "entry=value" pairs and ")", opened by its first pair; a list
// without pairs writes nothing.
class TipPairs {
 public:
  // Both the stream and the opening text are only referenced, and the text is written later, so
  // both must outlive the object.
  TipPairs(TemplateOut& out, std::string_view opening) : out_(out), opening_(opening) {}
  TipPairs(const TipPairs&) = delete;
  TipPairs& operator=(const TipPairs&) = delete;
  // The closing bracket is written when the object leaves its scope, so nothing else may go to the
  // stream before then. Copying is deleted because a copy would close the list a second time.
  ~TipPairs() {
    if (opened_) out_.text(")");
  }
  // Writes the pair's "entry=" and gives the stream for its value.
  TemplateOut& pair(std::string_view entry) {
    if (!opened_) out_.text(opening_);
    opened_ = true;
    return out_.text(entry).text("=");
  }

 private:
  TemplateOut& out_;
  std::string_view opening_;
  bool opened_ = false;
};

}  // namespace

std::string tpl_tip_role_name(int32_t position) { return " _tipvar" + std::to_string(position) + "_"; }

std::vector<std::string> tpl_tip_words(const StatementOptions& options, int32_t option,
                                       std::span<const EnumWord> words) {
  std::vector<std::string> entries;
  for (const double value : number_items(options, option)) {
    const std::string_view word = enum_word_of(words, static_cast<int32_t>(value));
    // The leading blank belongs to the entry, which is why tpl_write_tip_list can join entries
    // without a separator. A code without a word keeps its empty place so that the positions hold.
    entries.emplace_back(word.empty() ? std::string() : " " + std::string(word));
  }
  return entries;
}

void tpl_write_tip_list(TemplateOut& out, std::span<const std::string> entries) {
  out.text(" tip=(");
  for (const std::string& entry : entries) out.text(entry);
  out.text(")");
}

void tpl_write_tip_formats(TemplateOut& out, const StatementOptions& options, int32_t format_option,
                           std::span<const std::string> entries, TipItemRefusal refuse) {
  const std::vector<std::string_view> formats = text_items(options, format_option);
  TipPairs pairs(out, " tipformat=(");
  // With three entries and the items "8.2", "auto" and "DATE", the first is written for entry 0,
  // the second is skipped and the third goes to `refuse`.
  for (size_t k = 0; k < std::min(formats.size(), entries.size()); ++k) {
    const std::string_view format = formats[k];
    if (format.find('.') != std::string_view::npos) {
      pairs.pair(entries[k]).text(format);
    } else if (!is_auto(format)) {
      refuse(format);
    }
  }
}

void tpl_write_tip_labels(TemplateOut& out, const StatementOptions& options,
                          const TipLabelOptions& label_options, std::span<const std::string> entries,
                          TipItemRefusal refuse) {
  const std::vector<std::string_view> labels = text_items(options, label_options.labels);
  const std::span<const double> kinds = number_items(options, label_options.kinds);
  TipPairs pairs(out, " tiplabel=(");
  for (size_t k = 0; k < std::min(labels.size(), entries.size()); ++k) {
    const std::string_view label = labels[k];
    // A label past the end of the kinds counts as quoted: with two labels and one kind, the second
    // is written whatever its text. A quoted AUTO is therefore an ordinary label.
    const bool quoted = k >= kinds.size() || static_cast<int32_t>(kinds[k]) != label_options.name_kind;
    if (quoted) {
      pairs.pair(entries[k]).quoted_text(label);
    } else if (!is_auto(label)) {
      refuse(label);
    }
  }
}
