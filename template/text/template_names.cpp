/*
 * Decides whether a name can stand bare in template text and builds the quoted literal for one
 * that cannot: it's becomes 'it''s'n.
 */
#include "template/text/template_names.h"

bool tpl_is_plain_name(std::string_view name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !letter(name.front())) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

std::string tpl_name_literal(std::string_view name) {
  if (name.empty()) return {};
  std::string literal = "'";
  for (char c : name) {
    literal += c;
    if (c == '\'') literal += '\'';
  }
  literal += "'n";
  return literal;
}
