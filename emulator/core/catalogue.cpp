#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host.h"
#include "text/shown_name.h"

namespace emu {

// One message a line: SET NUMBER SIGNATURE [@name] TEXT, where SIGNATURE is "-" for none,
// and TEXT holds %1, %2 ... for the arguments. Lines starting with # are comments. The names
// (@name, and the "@names SET NAMESPACE" lines) are for the modules' build; the host issues
// messages by number, so it passes over them. A mark "@MARK SET NUMBER" puts a message in one
// of the host's own sets (kMarks).
void MessageCatalogue::load_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open the message catalogue " + path);
  std::string line;
  int line_number = 0;
  struct MarkRow {
    std::string_view directive;
    std::set<std::pair<int32_t, int32_t>> MessageCatalogue::*members;
  };
  // @file_not_written: the message says a file the program asked for was not written.
  // @refuses_character: a procedure refuses a character variable with it where it needs numbers.
  static constexpr MarkRow kMarks[] = {
      {"@file_not_written", &MessageCatalogue::file_not_written_},
      {"@refuses_character", &MessageCatalogue::refusing_character_},
  };
  struct Marked {
    const MarkRow* mark;
    std::pair<int32_t, int32_t> message;
    int line;
  };
  std::vector<Marked> marked;
  while (std::getline(in, line)) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int32_t set = 0, number = 0;
    if (line[0] == '@') {
      std::string directive;
      fields >> directive;
      const auto* mark = std::find_if(std::begin(kMarks), std::end(kMarks),
                                      [&](const MarkRow& row) { return row.directive == directive; });
      if (mark == std::end(kMarks)) continue;
      if (!(fields >> set >> number))
        throw std::runtime_error(path + ":" + std::to_string(line_number) + ": expected " + directive +
                                 " SET NUMBER");
      marked.push_back({mark, {set, number}, line_number});
      continue;
    }
    std::string signature;
    if (!(fields >> set >> number >> signature))
      throw std::runtime_error(path + ":" + std::to_string(line_number) +
                               ": expected SET NUMBER SIGNATURE TEXT");
    if (signature == "-") signature.clear();
    for (char c : signature) {
      if (c != 'T' && c != 'Z' && c != 'I' && c != 'D')
        throw std::runtime_error(path + ":" + std::to_string(line_number) + ": bad argument letter '" +
                                 std::string(1, c) + "'");
    }
    fields >> std::ws;
    if (fields.peek() == '@') {
      std::string name;
      fields >> name >> std::ws;
    }
    std::string text;
    std::getline(fields, text);
    if (find(set, number) != nullptr)
      throw std::runtime_error(path + ":" + std::to_string(line_number) + ": message " + std::to_string(set) +
                               " " + std::to_string(number) + " is given twice");
    add(set, number, signature, text);
  }
  // A mark may stand before or after its message, but the message must be there.
  for (const auto& [mark, message, at] : marked) {
    if (find(message.first, message.second) == nullptr)
      throw std::runtime_error(path + ":" + std::to_string(at) + ": message " +
                               std::to_string(message.first) + " " + std::to_string(message.second) +
                               " is marked but not in the catalogue");
    (this->*(mark->members)).insert(message);
  }
}

bool MessageCatalogue::says_file_not_written(int32_t set, int32_t number) const {
  return file_not_written_.contains({set, number});
}

bool MessageCatalogue::refuses_character(int32_t set, int32_t number) const {
  return refusing_character_.contains({set, number});
}

std::optional<size_t> MessageCatalogue::first_named_argument(std::string_view text) {
  for (size_t at = text.find("%N"); at != std::string_view::npos; at = text.find("%N", at + 1))
    if (at + 2 < text.size() && text[at + 2] >= '1' && text[at + 2] <= '9')
      return static_cast<size_t>(text[at + 2] - '1');
  return std::nullopt;
}

void MessageCatalogue::add(int32_t set, int32_t number, std::string signature, std::string text) {
  entries_[{set, number}] = Entry{std::move(signature), std::move(text)};
}

const MessageCatalogue::Entry* MessageCatalogue::find(int32_t set, int32_t number) const {
  auto it = entries_.find({set, number});
  return it == entries_.end() ? nullptr : &it->second;
}

std::string MessageCatalogue::fill(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const bool name = text[i] == '%' && i + 2 < text.size() && text[i + 1] == 'N';
    const size_t digit = i + (name ? 2 : 1);
    if (text[i] != '%' || digit >= text.size() || text[digit] < '1' || text[digit] > '9') {
      out += text[i];
      continue;
    }
    const size_t k = static_cast<size_t>(text[digit] - '1');
    if (k < args.size()) out += name ? shown_name(args[k]) : args[k];
    i = digit;
  }
  return out;
}

std::optional<MessageRecord> MessageCatalogue::message(int32_t set, int32_t number,
                                                       std::vector<std::string> args) const {
  const Entry* entry = find(set, number);
  if (entry == nullptr) return std::nullopt;
  std::string text = fill(entry->text, args);
  return MessageRecord{set, number, std::move(text), std::move(args)};
}

std::string default_catalogue_path() { return VU_EMULATOR_SOURCE_DIR "/messages.catalog"; }

}  // namespace emu
