/*
 * Writes a parsed template back out as template text, two blanks of indent per nesting level. The
 * template overload prints the frame and hands the graph to the statement overload, which calls
 * itself for its children one level deeper. Values and entries recurse into each other: a list or
 * call prints its entries, and an entry prints its own value.
 */
#include "compiler/template_compiler.h"

namespace emu {
namespace {

// A quote inside the text is doubled so it cannot end the literal early: it's between single
// quotes becomes 'it''s'.
void append_quoted(std::string& out, std::string_view text, char quote) {
  out += quote;
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  out += quote;
}

void append_entries(std::string& out, const Entries& entries);

void append_entry(std::string& out, const Entry& e) {
  if (!e.name.empty()) {
    out += e.name;
    // A name without a value stands alone, with no "=" after it.
    if (e.value.kind == ValueKind::None) return;
    out += '=';
  }
  out += dump(e.value);
}

void append_entries(std::string& out, const Entries& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) out += ' ';
    append_entry(out, entries[i]);
  }
}

// Known kinds take the table's spelling and unknown ones pass through. The result may view the
// caller's text, so it must not outlive it.
std::string_view canonical_layout_kind(std::string_view kind) {
  const LayoutKind* known = find_layout_kind(kind);
  return known != nullptr ? known->name : kind;
}

}  // namespace

std::string dump(const Value& value) {
  std::string out;
  switch (value.kind) {
    case ValueKind::None: break;
    case ValueKind::String: append_quoted(out, value.text, value.quote ? value.quote : '"'); break;
    case ValueKind::HexLiteral: out = "'" + value.text + "'x"; break;
    case ValueKind::NameLiteral:
      append_quoted(out, value.text, '\'');
      out += 'n';
      break;
    case ValueKind::Dynamic: out = "$" + value.text; break;
    case ValueKind::List:
      out += '(';
      append_entries(out, value.entries);
      out += ')';
      break;
    case ValueKind::Call:
      out = value.text + "(";
      append_entries(out, value.entries);
      out += ')';
      break;
    default: out = value.text; break;
  }
  return out;
}

std::string dump(const Statement& statement, int depth) {
  // The depth must not be negative: the cast would turn it into an enormous length.
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  std::string out = indent;
  out += statement.keyword ? std::string(statement.keyword->name) : statement.spelling;
  if (!statement.kind.empty()) out += " " + std::string(canonical_layout_kind(statement.kind));
  if (statement.range) {
    const RangeSpec& r = *statement.range;
    out += ' ';
    if (!r.whole_row_word.empty()) {
      out += r.whole_row_word;
    } else {
      // The "<" sits beside the dash on the side it excludes: 0 to 10 prints as 0<-10 without its
      // low end and 0-<10 without its high end.
      out += dump(r.low) + (r.exclude_low ? "<" : "") + "-" + (r.exclude_high ? "<" : "") + dump(r.high);
    }
  }
  if (!statement.items.empty()) {
    out += ' ';
    append_entries(out, statement.items);
  }
  // Tested apart from the options themselves, so a "/" with nothing after it is still printed.
  if (statement.has_options) {
    out += " /";
    if (!statement.options.empty()) {
      out += ' ';
      append_entries(out, statement.options);
    }
  }
  out += '\n';
  for (const Statement& child : statement.children) out += dump(child, depth + 1);
  // The end keyword comes from the table and follows the children at the opening statement's
  // indent.
  if (statement.keyword && !statement.keyword->closed_by.empty())
    out += indent + std::string(statement.keyword->closed_by) + "\n";
  return out;
}

std::string dump(const Template& tmpl) {
  std::string out = "define statgraph " + tmpl.name + "\n";
  if (!tmpl.dynamics.empty()) {
    out += "  dynamic";
    for (const auto& d : tmpl.dynamics) out += " " + d.name;
    out += '\n';
  }
  out += dump(tmpl.graph, 1);
  out += "end\n";
  return out;
}

}  // namespace emu
