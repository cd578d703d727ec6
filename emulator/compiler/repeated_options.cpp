#include "compiler/repeated_options.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace emu::compiler {
namespace {

bool is_member_list(const Value& v) {
  return v.kind == ValueKind::List &&
         std::all_of(v.entries.begin(), v.entries.end(), [](const Entry& e) { return !e.name.empty(); });
}

// Joins inside a member list already stored; a new list is stored only where something
// was joined.
bool join_inside(Value& member_list, TreeBuilder& tree) {
  std::vector<Entry> entries(member_list.entries.begin(), member_list.entries.end());
  if (!join_repeated(entries, tree)) return false;
  member_list.entries = tree.list(entries);
  return true;
}

}  // namespace

// So "yaxisopts=(type=linear) yaxisopts=(linearopts=(Integer=true))" is one Y axis list.
// Each entry is looked at once on its level, so that a long text joins in linear time.
bool join_repeated(std::vector<Entry>& entries, TreeBuilder& tree) {
  if (entries.size() < 2) {  // nothing to join on this level (the common case)
    return !entries.empty() && is_member_list(entries.front().value) &&
           join_inside(entries.front().value, tree);
  }
  std::vector<Entry> joined;
  std::vector<char> member_list;  // joined[k] holds a member list (appending keeps it one)
  // joined[k]'s members gathered from two or more lists; empty while it holds its own
  std::vector<std::vector<Entry>> appended;
  joined.reserve(entries.size());
  std::unordered_map<std::string, std::size_t> place;  // lower-case name -> index in `joined`
  for (const Entry& e : entries) {
    const bool list = is_member_list(e.value);
    std::string key(e.name);
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const auto [at, first] =
        e.name.empty() ? std::pair(place.end(), true) : place.try_emplace(std::move(key), joined.size());
    if (first) {
      joined.push_back(e);
      member_list.push_back(list);
      appended.emplace_back();
      continue;
    }
    const std::size_t k = at->second;
    if (member_list[k] && list) {
      std::vector<Entry>& members = appended[k];
      if (members.empty()) members.assign(joined[k].value.entries.begin(), joined[k].value.entries.end());
      members.insert(members.end(), e.value.entries.begin(), e.value.entries.end());
    } else {
      joined[k].value = e.value;
      member_list[k] = list;
      appended[k].clear();
    }
  }
  bool changed = joined.size() < entries.size();
  for (std::size_t k = 0; k < joined.size(); ++k) {
    if (!member_list[k]) continue;
    if (appended[k].empty()) {
      changed = join_inside(joined[k].value, tree) || changed;
    } else {
      join_repeated(appended[k], tree);
      joined[k].value.entries = tree.list(appended[k]);
    }
  }
  if (changed) entries = std::move(joined);
  return changed;
}

}  // namespace emu::compiler
