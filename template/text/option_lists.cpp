#include "template/text/option_lists.h"

#include <optional>
#include <vector>

namespace {

// One item of an option sequence, as views into the text it was read from.
struct OptionItem {
  std::string_view lead;   // the blanks before it
  std::string_view name;   // empty for a value standing alone
  std::string_view head;   // the name up to and with "=" and the blanks after it
  std::string_view value;  // the value as written
  bool list = false;       // the value is "(" options ")"
  std::vector<OptionItem> options;
  std::string_view tail;  // the blanks before the list's ")"
  bool joined = false;    // the list took options of another: written from `options`
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool starts_name(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool in_name(char c) { return starts_name(c) || (c >= '0' && c <= '9') || c == '.'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The end of the quoted text that begins at `at` (a doubled quote stands inside it), with
// the letters that may follow the closing quote ('name'n); npos when it is not closed.
size_t quoted_end(std::string_view text, size_t at) {
  const char quote = text[at];
  size_t i = at + 1;
  for (;;) {
    i = text.find(quote, i);
    if (i == std::string_view::npos) return i;
    if (i + 1 < text.size() && text[i + 1] == quote) {
      i += 2;
      continue;
    }
    ++i;
    while (i < text.size() && in_name(text[i])) ++i;
    return i;
  }
}

// The end of the parenthesized group that begins at `at`; npos when it is not closed.
size_t group_end(std::string_view text, size_t at) {
  int depth = 0;
  for (size_t i = at; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = quoted_end(text, i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return i + 1;
    ++i;
  }
  return std::string_view::npos;
}

// The end of the value that begins at `at`: a quoted text, a group, or a word up to a blank
// or a ")" (a group right after a word belongs to it: GraphData1(color=red)).
size_t value_end(std::string_view text, size_t at) {
  if (text[at] == '"' || text[at] == '\'') return quoted_end(text, at);
  size_t i = at;
  while (i < text.size() && !is_blank(text[i]) && text[i] != ')') {
    if (text[i] == '(') {
      i = group_end(text, i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    if (text[i] == '"' || text[i] == '\'') {
      i = quoted_end(text, i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    ++i;
  }
  return i;
}

std::optional<std::vector<OptionItem>> read_items(std::string_view text);

// Reads the value of `item`; a group whose items are all options is a list.
bool read_value(OptionItem& item) {
  if (item.name.empty() || item.value.size() < 2 || item.value.front() != '(' || item.value.back() != ')')
    return true;
  std::string_view inner = item.value.substr(1, item.value.size() - 2);
  size_t kept = inner.size();
  while (kept > 0 && is_blank(inner[kept - 1])) --kept;
  std::optional<std::vector<OptionItem>> options = read_items(inner.substr(0, kept));
  if (!options) return false;
  if (options->empty()) return true;
  for (const OptionItem& option : *options)
    if (option.name.empty()) return true;
  item.list = true;
  item.options = std::move(*options);
  item.tail = inner.substr(kept);
  return true;
}

std::optional<std::vector<OptionItem>> read_items(std::string_view text) {
  std::vector<OptionItem> items;
  size_t i = 0;
  while (i < text.size()) {
    OptionItem item;
    const size_t lead = i;
    while (i < text.size() && is_blank(text[i])) ++i;
    item.lead = text.substr(lead, i - lead);
    if (i == text.size()) break;
    if (text[i] == ')') return std::nullopt;
    if (starts_name(text[i])) {
      size_t end = i;
      while (end < text.size() && in_name(text[end])) ++end;
      size_t equals = end;
      while (equals < text.size() && is_blank(text[equals])) ++equals;
      if (equals < text.size() && text[equals] == '=') {
        size_t value = equals + 1;
        while (value < text.size() && is_blank(text[value])) ++value;
        item.name = text.substr(i, end - i);
        item.head = text.substr(i, value - i);
        i = value;
      }
    }
    if (i == text.size()) return std::nullopt;  // a name and "=" without a value
    const size_t end = value_end(text, i);
    if (end == std::string_view::npos || end == i) return std::nullopt;
    item.value = text.substr(i, end - i);
    if (!read_value(item)) return std::nullopt;
    items.push_back(std::move(item));
    i = end;
  }
  return items;
}

// Joins the items of one name; true when anything changed.
bool join(std::vector<OptionItem>& items) {
  bool changed = false;
  for (OptionItem& item : items)
    if (item.list && join(item.options)) item.joined = changed = true;
  for (size_t first = 0; first < items.size(); ++first) {
    if (items[first].name.empty()) continue;
    for (size_t later = first + 1; later < items.size();) {
      if (!same_name(items[first].name, items[later].name)) {
        ++later;
        continue;
      }
      OptionItem& kept = items[first];
      OptionItem& other = items[later];
      if (kept.list && other.list) {
        for (OptionItem& option : other.options) {
          if (option.lead.empty()) option.lead = " ";
          kept.options.push_back(std::move(option));
        }
        join(kept.options);
        kept.joined = true;
      } else {
        kept.value = other.value;
        kept.list = other.list;
        kept.options = std::move(other.options);
        kept.tail = other.tail;
        kept.joined = other.joined;
      }
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(later));
      changed = true;
    }
  }
  return changed;
}

void write_items(const std::vector<OptionItem>& items, std::string& out) {
  for (const OptionItem& item : items) {
    out.append(item.lead).append(item.head);
    if (!item.joined) {
      out.append(item.value);
      continue;
    }
    out.append("(");
    write_items(item.options, out);
    out.append(item.tail).append(")");
  }
}

}  // namespace

std::string tpl_join_option_lists(std::string_view text) {
  std::optional<std::vector<OptionItem>> items = read_items(text);
  if (!items || !join(*items)) return std::string(text);
  std::string joined;
  joined.reserve(text.size());
  write_items(*items, joined);
  // Blanks after the last item.
  size_t kept = text.size();
  while (kept > 0 && is_blank(text[kept - 1])) --kept;
  joined.append(text.substr(kept));
  return joined;
}
