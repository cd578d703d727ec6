// msgnames CATALOGUE HEADER: names the messages the modules issue, from the host's message
// catalogue. A catalogue line "SET NUMBER SIGNATURE @name TEXT" names message (SET, NUMBER);
// "@names SET NAMESPACE" says which namespace under msg:: holds the names of SET; the
// "@file_not_written SET NUMBER" lines are for the host alone. The header declares each named
// message as a host::MessageNumber and lists the signatures of all of them
// (host::kMessageSignatures), so that a call is checked against the catalogue's text. A name
// that starts with "word_" names a word the modules fetch into what they write, never issue:
// it is declared as a host::CatalogueWord, takes no arguments and has no signature to check.
// Each namespace also holds `names`, a type whose members are the set's names, over which a
// table that both procedures fill alike is made once.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Named {
  int set;
  int number;
  std::string signature;
  std::string name;
  bool word;  // fetched as text, not issued
};

constexpr std::string_view kWordPrefix = "word_";
// The type in each set's namespace whose members are the set's names; no message takes its name.
constexpr std::string_view kSetType = "names";

bool is_identifier(const std::string& word) {
  if (word.empty() || !(std::islower(static_cast<unsigned char>(word[0])) || word[0] == '_')) return false;
  for (char c : word) {
    if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
          c == '_'))
      return false;
  }
  return true;
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: msgnames CATALOGUE HEADER\n";
    return 2;
  }
  const std::string path = argv[1];
  std::ifstream in(path);
  if (!in) fail(path, "cannot be read");
  std::map<int, std::string> namespaces;  // set -> namespace
  std::vector<Named> named;
  std::set<std::pair<std::string, std::string>> taken;  // namespace, name
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    const std::string where = path + ":" + std::to_string(line_number);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    if (line[0] == '@') {
      std::string directive, space;
      int set = 0;
      // The host's own marks name no message for the modules.
      if (line.starts_with("@file_not_written ") || line.starts_with("@refuses_character ")) continue;
      if (!(fields >> directive >> set >> space) || directive != "@names" || !is_identifier(space))
        fail(where, "expected @names SET NAMESPACE");
      if (!namespaces.emplace(set, space).second)
        fail(where, "set " + std::to_string(set) + " is named twice");
      continue;
    }
    int set = 0, number = 0;
    std::string signature, word;
    if (!(fields >> set >> number >> signature)) fail(where, "expected SET NUMBER SIGNATURE TEXT");
    if (signature != "-" && signature.find_first_not_of("TZID") != std::string::npos)
      fail(where, "bad argument letters '" + signature + "'");
    if (!(fields >> word) || word[0] != '@') continue;
    const std::string name = word.substr(1);
    if (!is_identifier(name)) fail(where, "'" + name + "' is not a name of lower-case letters, digits and _");
    if (name == kSetType) fail(where, "'" + name + "' names the type of a set's names, not a message");
    const bool is_word = name.starts_with(kWordPrefix);
    // A word is put into a template as it stands: nothing fills it in.
    if (is_word && signature != "-")
      fail(where, "the word " + name + " takes no arguments; its signature is -");
    named.push_back({set, number, signature == "-" ? "" : signature, name, is_word});
  }
  // Sets are declared before or after their messages; the names are checked once all are read.
  std::map<std::string, std::vector<const Named*>> by_space;
  for (const Named& entry : named) {
    const auto space = namespaces.find(entry.set);
    if (space == namespaces.end())
      fail(path, "message " + std::to_string(entry.set) + " " + std::to_string(entry.number) +
                     " is named, but no @names line says where the names of its set go");
    if (!taken.insert({space->second, entry.name}).second)
      fail(path, "the name " + entry.name + " is given twice in msg::" + space->second);
    by_space[space->second].push_back(&entry);
  }

  std::ostringstream out;
  out << "// Made by tools/msgnames from the message catalogue; edit the catalogue, not this file.\n"
      << "#pragma once\n\n#include \"host/message_number.h\"\n\nnamespace msg {\n";
  for (const auto& [space, entries] : by_space) {
    out << "\nnamespace " << space << " {\n";
    for (const Named* entry : entries)
      out << "inline constexpr ::host::" << (entry->word ? "CatalogueWord " : "MessageNumber ") << entry->name
          << "{" << entry->set << ", " << entry->number << "};\n";
    // The same names as members of one type, so that a table both procedures fill alike is
    // made once over either set (`tpl_..._table<msg::chart::names>`).
    out << "struct " << kSetType << " {\n";
    for (const Named* entry : entries)
      out << "  static constexpr auto " << entry->name << " = ::msg::" << space << "::" << entry->name
          << ";\n";
    out << "};\n}  // namespace " << space << "\n";
  }
  out << "\n}  // namespace msg\n\nnamespace host {\n\n"
      << "// Every message the modules issue, with the arguments its catalogue text reads.\n"
      << "inline constexpr MessageSignature kMessageSignatures[] = {\n";
  for (const Named& entry : named)
    if (!entry.word)
      out << "    {" << entry.set << ", " << entry.number << ", \"" << entry.signature << "\"},\n";
  out << "};\n\n}  // namespace host\n";

  // An unchanged header is left as it is, so that what includes it is not compiled again.
  const std::string text = out.str();
  {
    std::ifstream old(argv[2]);
    std::stringstream was;
    was << old.rdbuf();
    if (old && was.str() == text) return 0;
  }
  std::ofstream header(argv[2]);
  header << text;
  if (!header.flush()) fail(argv[2], "cannot be written");
  return 0;
}
