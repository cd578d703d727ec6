/*
 * Matches the kind of a parsed value against the bit set of forms in its option rule. check_value
 * asks fits, which switches on the kind and, for lists, tests the entries; a refusal becomes a
 * parse failure whose text describe_value helps to build. The check can also change the value: a
 * declared dynamic name turns into a reference on the way.
 */
#include "compiler/form_checks.h"

#include <algorithm>
#include <string_view>

#include "compiler/parse_failure.h"

namespace emu::compiler {
namespace {

// The text is cut after 40 characters to keep messages short. The kind names are indexed by the
// number of the ValueKind, so their order must follow that enum and a new kind needs its entry at
// the same place.
std::string describe_value(const Value& v) {
  std::string text = dump(v);
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  static constexpr std::string_view kKinds[] = {
      "nothing",          "quoted text",      "character code", "number", "name", "name literal", "colour",
      "dynamic variable", "in-line function", "operator",       "list",   "list", "range"};
  return std::string(kKinds[static_cast<std::size_t>(v.kind)]) + " " + quoted(text);
}

// A name that may be a declared dynamic variable becomes its reference.
bool refers_to_dynamic(const OptionRule& rule, Value& v, const Template& tmpl) {
  if (!(rule.forms & kDynamic) || !tmpl.declares(v.text)) return false;
  v.kind = ValueKind::Dynamic;
  return true;
}

// Returns false for a plain mismatch, but throws itself for an undeclared dynamic variable. Only
// the Name and NameLiteral cases break out of the switch to reach that test.
bool fits(const OptionRule& rule, Value& v, SourcePos at, const Template& tmpl) {
  const Forms f = rule.forms;
  // A named entry fails at once, so these tests hold only for lists of bare values. An empty list
  // would pass, which is why it is handled before they are used.
  const auto all = [&](auto&& test) {
    for (const Entry& e : v.entries)
      if (!e.name.empty() || !test(e.value)) return false;
    return true;
  };
  // A rule without words takes any name. Colours are let in because a listed word may have been
  // read as a colour.
  const auto word = [&](const Value& w) {
    return (w.kind == ValueKind::Name || w.kind == ValueKind::Color) &&
           (rule.words.empty() || listed(rule.words, w.text));
  };
  switch (v.kind) {
    case ValueKind::None: return f & kBare;
    case ValueKind::Number:
      // Tested before the unit: a missing value fits a number or a size, but not a format.
      if (v.is_missing()) return f & (kNumber | kSize);
      // A number with a unit can only be a size; one without may also be a format or one of the
      // rule's listed words.
      if (!v.unit.empty()) return f & kSize;
      return (f & (kNumber | kSize | kFormat)) || ((f & kWord) && listed(rule.words, v.text));
    case ValueKind::String: return f & kText;
    case ValueKind::HexLiteral: return f & kHex;
    case ValueKind::Name:
      // Comes first, so a declared dynamic wins over a column, style, colour or word of the same
      // name.
      if (refers_to_dynamic(rule, v, tmpl)) return true;
      if ((f & (kColumn | kStyle | kColor)) || ((f & kWord) && word(v))) return true;
      // A format as the user gave it: best8., dollar10.2, or a name alone (best, comma).
      if (f & kFormat) return true;
      break;
    case ValueKind::NameLiteral:
      if (refers_to_dynamic(rule, v, tmpl)) return true;
      if (f & kColumn) return true;
      break;
    case ValueKind::Color: return (f & kColor) || ((f & kWord) && rule.words.empty());
    case ValueKind::Function: return f & kFunction;
    case ValueKind::List:
      if (v.entries.empty())
        return f & (kMembers | kWords | kColumns | kTexts | kNumbers | kColors | kRanges);
      // Each entry must be named here, while the tests below want none named; a list that mixes
      // both is refused.
      if ((f & kMembers) &&
          std::all_of(v.entries.begin(), v.entries.end(), [](const Entry& e) { return !e.name.empty(); }))
        return true;
      if ((f & kWords) && all(word)) return true;
      if ((f & kColumns) &&
          all([](const Value& c) { return c.kind == ValueKind::Name || c.kind == ValueKind::NameLiteral; }))
        return true;
      if ((f & kTexts) && all([](const Value& t) { return t.kind == ValueKind::String; })) return true;
      if ((f & kNumbers) && all([](const Value& n) { return n.kind == ValueKind::Number && n.unit.empty(); }))
        return true;
      if ((f & kColors) &&
          all([](const Value& c) { return c.kind == ValueKind::Color || c.kind == ValueKind::Name; }))
        return true;
      if ((f & kRanges) && all([](const Value& r) { return r.kind == ValueKind::Range; })) return true;
      return false;
    case ValueKind::Call:
      // An eval call stands for a column; other calls need a rule that has members.
      if (equals_ignoring_case(v.text, "eval")) return f & kColumn;
      return (f & (kStyle | kCall)) && !rule.members.empty();
    case ValueKind::Dynamic: return true;
    case ValueKind::Operator:
    case ValueKind::Range: return false;
  }
  // A name that can only be a dynamic variable names one that is not declared.
  if ((f & kDynamic) && (v.kind == ValueKind::Name || v.kind == ValueKind::NameLiteral))
    fail(at, "dynamic variable " + quoted(v.text) + " is used but not declared");
  return false;
}

}  // namespace

void check_value(const OptionRule& rule, Value& v, SourcePos at, const std::string& what,
                 const Template& tmpl) {
  // A value is altered only when it is accepted, so the message shows it as it was read.
  if (!fits(rule, v, at, tmpl))
    fail(at, what + " must be " + describe_forms(rule) + "; found " + describe_value(v));
}

}  // namespace emu::compiler
