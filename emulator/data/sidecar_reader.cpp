// The sidecar x.json of a data set: its variables' labels, formats, lengths and types and
// the data set's attributes, checked as they are read.
#include "data/data_library_internal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace emu::data_library_detail {

namespace {

using Json = nlohmann::json;

std::uint64_t line_at(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<std::uint64_t>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Sidecar values go at most this deep; a deeper one is refused while it is read.
constexpr int kSidecarDepthLimit = 32;

// Works in two passes. The parser callback in read() checks what the finished tree no longer
// shows, repeated keys and nesting depth; the walk over the tree then checks key names, value
// types and ranges. The first problem throws through fail(), so a partly filled Sidecar never
// leaves the class. The text is held as a view and must outlive the reader; the label is copied.
class SidecarReader {
 public:
  SidecarReader(std::string_view text, std::string_view label) : text_(text), label_(label) {}

  Sidecar read() {
    Json root;
    // The key of each open container, to name the one that nests too deep.
    std::vector<std::string> keys;
    // The keys each open container has given so far (none in an array): the parser would
    // keep the last of a repeated key's values without a word.
    std::vector<std::set<std::string, std::less<>>> given;
    // How often each text has stood in the file as a key or a text value, to find the line of
    // a repeated key.
    std::map<std::string, std::size_t, std::less<>> seen;
    auto check = [&](int depth, Json::parse_event_t event, Json& parsed) {
      const auto level = static_cast<std::size_t>(depth);
      if (event == Json::parse_event_t::key) {
        // The parser reports a key one level below the container it stands in, so a key of the
        // root has level 1. Cutting to level - 1 drops the previous sibling and leaves only the
        // enclosing keys. Array levels have no key, and the resize fills them with empty strings:
        // a key of an object inside the list "sorted_by" has level 3 and sees "sorted_by" and "".
        // That is why the searches for a name skip empty entries.
        keys.resize(level > 0 ? level - 1 : 0);
        const auto enclosing =
            std::find_if(keys.rbegin(), keys.rend(), [](const auto& k) { return !k.empty(); });
        const std::string& key = parsed.get_ref<const std::string&>();
        // Counted before the repeat check, so the number includes this very place. With "label":
        // "length", "length": 8, "length": 9 the second key is the third "length" in the file, and
        // line_of looks for the third quoted one.
        const std::size_t occurrence = ++seen[key];
        if (!given.empty() && !given.back().insert(key).second)
          fail(line_of(key, occurrence), "the key \"" + key + "\" is given more than once" +
                                             (enclosing == keys.rend() ? "" : " in \"" + *enclosing + "\""));
        // Pushed only after the check above, which needs `enclosing` to point at the surrounding
        // key and not at this one.
        keys.push_back(key);
      } else if (event == Json::parse_event_t::value && parsed.is_string()) {
        ++seen[parsed.get_ref<const std::string&>()];
      } else if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end) {
        // An end event carries the level of the container itself, so this drops the keys inside it
        // but keeps the key that holds it.
        if (keys.size() > level) keys.resize(level);
        if (!given.empty()) given.pop_back();
      } else if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
        // The root starts at depth 0, so 32 nested containers pass and the 33rd is refused. Its
        // own key is already in `keys` and is the first one the message can name.
        if (depth >= kSidecarDepthLimit) {
          const auto key = std::find_if(keys.rbegin(), keys.rend(), [](const auto& k) { return !k.empty(); });
          const std::string limit = " nests deeper than " + std::to_string(kSidecarDepthLimit) + " levels";
          if (key == keys.rend()) fail(0, "the sidecar" + limit);
          fail(line_of(*key), "\"" + *key + "\"" + limit);
        }
        given.emplace_back();
      }
      // True keeps the value in the tree; false would make the parser drop it silently.
      return true;
    };
    try {
      root = Json::parse(text_.begin(), text_.end(), check);
    } catch (const Json::parse_error& e) {
      // The parser counts bytes from 1, line_at from 0. Only parse errors are caught here: a
      // DataError thrown by the callback passes through with its own line.
      throw DataError(label_, line_at(text_, e.byte > 0 ? e.byte - 1 : 0),
                      "invalid JSON: " + std::string(e.what()));
    }
    if (!root.is_object()) fail(0, "the sidecar must be a JSON object");
    Sidecar sidecar;
    // Json objects iterate in sorted key order, not file order. Attributes are therefore read
    // before variables, the variables land in the sidecar sorted by name, and of several problems
    // the one reported need not be the first in the file.
    for (auto& [key, value] : root.items()) {
      if (key == "variables")
        read_variables(value, sidecar);
      else if (key == "attributes")
        read_attributes(value, sidecar);
      else
        fail(line_of(key), "unknown key \"" + key + "\"");
    }
    return sidecar;
  }

 private:
  [[noreturn]] void fail(std::uint64_t line, std::string problem) const {
    throw DataError(label_, line, std::move(problem));
  }

  // JSON values carry no positions; the first place the quoted key appears is
  // where the user will look (for a key given again, its `occurrence`-th place, counting the
  // texts equal to it; the first place when the file spells them otherwise).
  std::uint64_t line_of(std::string_view key, std::size_t occurrence = 1) const {
    // Searching with the quotes keeps a key from matching inside a longer one: "label" is not
    // found in "labels". A key the file writes with escapes is not found in this form, and the
    // result is then 0, meaning no known line.
    const std::string quoted = "\"" + std::string(key) + "\"";
    auto at = text_.find(quoted);
    for (std::size_t k = 1; k < occurrence && at != std::string_view::npos; ++k)
      at = text_.find(quoted, at + quoted.size());
    // Retries with the default occurrence of 1, so the call recurses once at most.
    if (at == std::string_view::npos && occurrence > 1) return line_of(key);
    return at == std::string_view::npos ? 0 : line_at(text_, at);
  }

  std::int64_t integer(const Json& value, const std::string& key) const {
    // Goes by how the number is written: 8 passes, while 8.0, "8" and true are refused.
    if (!value.is_number_integer()) fail(line_of(key), "\"" + key + "\" must be an integer");
    return value.get<std::int64_t>();
  }

  std::string text(const Json& value, const std::string& key) const {
    if (!value.is_string()) fail(line_of(key), "\"" + key + "\" must be a text");
    return value.get<std::string>();
  }

  void read_variables(const Json& variables, Sidecar& sidecar) const {
    if (!variables.is_object())
      fail(line_of("variables"), "\"variables\" must be an object of variable names");
    for (auto& [name, entry] : variables.items()) {
      SidecarVariable v;
      v.name = name;
      v.line = line_of(name);
      if (!entry.is_object()) fail(v.line, "the entry of variable " + name + " must be an object");
      for (auto& [key, value] : entry.items()) {
        if (key == "label") {
          v.label = text(value, key);
        } else if (key == "format") {
          const auto format_spec = text(value, key);
          std::string why;
          v.format = parse_format(format_spec, &why);
          // `why` is filled only when the text reads as a format but its width is out of range;
          // otherwise the message ends without a reason.
          if (!v.format)
            fail(line_of(format_spec), "variable " + name + ": \"" + format_spec + "\" is not a format" +
                                           (why.empty() ? "" : ": " + why));
        } else if (key == "length") {
          const auto length = integer(value, key);
          // Checked while still a signed 64-bit number, so a negative length is refused here and
          // cannot turn into a huge size in the cast below.
          if (length < 1 || length > 32767)
            fail(line_of(key),
                 "variable " + name + ": length " + std::to_string(length) + " is out of range");
          v.length = static_cast<std::size_t>(length);
        } else if (key == "type") {
          const auto type = text(value, key);
          if (type == "numeric")
            v.type = VarType::Numeric;
          else if (type == "character")
            v.type = VarType::Character;
          else
            fail(line_of(type),
                 "variable " + name + ": type \"" + type + "\" is neither \"numeric\" nor \"character\"");
        } else {
          fail(line_of(key), "variable " + name + ": unknown key \"" + key + "\"");
        }
      }
      sidecar.variables.push_back(std::move(v));
    }
  }

  void read_attributes(const Json& attributes, Sidecar& sidecar) const {
    if (!attributes.is_object()) fail(line_of("attributes"), "\"attributes\" must be an object");
    auto& a = sidecar.attributes;
    auto flag = [&](const Json& value, const std::string& key) {
      // Stores 0 or 1 whatever integer is given, so 7 becomes 1. JSON true and false are not
      // integers and are refused.
      return static_cast<std::int32_t>(integer(value, key) != 0);
    };
    for (auto& [key, value] : attributes.items()) {
      if (key == "observation_count")
        a.observation_count = integer(value, key);
      else if (key == "alternate_observation_count")
        a.alternate_observation_count = integer(value, key);
      else if (key == "observation_count_known")
        a.observation_count_known = flag(value, key);
      else if (key == "use_alternate_count")
        a.use_alternate_count = flag(value, key);
      else if (key == "observation_limit")
        a.observation_limit = integer(value, key);
      else if (key == "check_variables")
        a.check_variables = flag(value, key);
      else if (key == "unusable")
        a.unusable = flag(value, key);
      else if (key == "read_path") {
        a.read_path = text(value, key);
        if (a.read_path != "fast" && a.read_path != "reader" && a.read_path != "forced")
          fail(line_of(key), "\"read_path\" must be \"fast\", \"reader\" or \"forced\"");
      } else if (key == "fast_copy")
        a.fast_copy = flag(value, key) != 0;
      else if (key == "sorted_by") {
        if (!value.is_array()) fail(line_of(key), "\"sorted_by\" must be a list of variable names");
        // Only names are kept: the value itself is never copied.
        std::vector<std::string> names;
        for (const auto& item : value) {
          if (!item.is_string()) {
            // An item that is not a text is recorded, not refused, and ends the list: ["a", 3,
            // "b"] keeps only "a" and sets the mark.
            sidecar.sorted_by_has_other_item = true;
            break;
          }
          names.push_back(item.get<std::string>());
        }
        sidecar.sorted_by = std::move(names);
        sidecar.sorted_by_line = line_of(key);
      } else
        fail(line_of(key), "unknown attribute \"" + key + "\"");
    }
  }

  std::string_view text_;
  std::string label_;
};

}  // namespace

Sidecar read_sidecar(std::string_view text, std::string_view label) {
  return SidecarReader(text, label).read();
}

}  // namespace emu::data_library_detail
