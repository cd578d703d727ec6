// Random user text through every helper that quotes it: the host's template tokenizer must
// see exactly the expected string tokens, each the original text once unescaped.
#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <string>

#include "compiler/template_tokenizer.h"
#include "template/components/symbols.h"
#include "template/text/rich_text.h"
#include "template/text/template_out.h"
#include "template/text/titles.h"
#include "tests/template/text/fixture.h"

namespace {

// Characters that matter to quoting, escaping and in-line functions, plus multi-byte ones.
const std::vector<std::string> kPieces = {
    "a",
    "Z",
    "0",
    " ",
    "%",
    "&",
    "\"",
    "'",
    "''",
    ";",
    "/",
    "=",
    "(",
    ")",
    "{",
    "}",
    "*",
    "ESC",
    "(*ESC*)",
    "{unicode",
    "unicode '0025'x",
    "x",
    "n",
    "#",
    "\\",
    "\t",
    "\n",
    std::string(1, '\0'),
    "\x01",
    "\x7F",
    "\xCE\xB1",
    "\xE2\x82\xAC",
    "\xF0\x9F\x98\x80",
    "end;",
    "layout ",
};

// True when the text already holds an in-line Unicode escape, which unescaping would turn
// into a character: such texts are outside what the escaping can keep apart.
bool holds_unicode_escape(std::string_view text) {
  for (size_t at = text.find("(*ESC*){"); at != std::string_view::npos; at = text.find("(*ESC*){", at + 1)) {
    size_t i = at + 8;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string word(text.substr(i, 7));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "unicode") return true;
  }
  return false;
}

std::string random_text(std::mt19937& random, std::string_view excluded = {}) {
  for (;;) {
    std::uniform_int_distribution<size_t> count(0, 12);
    std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
    std::string text;
    for (size_t n = count(random); n > 0; --n) text += kPieces[pick(random)];
    if (holds_unicode_escape(text)) continue;
    if (text.find_first_of(excluded) != std::string::npos) continue;
    return text;
  }
}

// The string tokens of a template text; a text the tokenizer rejects fails the test.
std::vector<std::string> string_tokens(const std::string& text) {
  const emu::TokenizeResult result = emu::tokenize(text);
  EXPECT_TRUE(result.ok()) << (result.error ? result.error->message() : "") << " in: " << text;
  std::vector<std::string> strings;
  for (const emu::Token& token : result.tokens)
    if (token.kind == emu::TokenKind::String) strings.push_back(emu::unescape_template_string(token.value));
  return strings;
}

using Writer = std::function<void(TemplateOut&, const std::string&)>;

// `before`: the fixed string tokens that the writer puts in front of the user's text.
void check_writer(std::mt19937& random, const char* name, const Writer& writer,
                  std::string_view excluded = {}, const std::vector<std::string>& before = {}) {
  for (int round = 0; round < 300; ++round) {
    const std::string user = random_text(random, excluded);
    std::string text;
    TemplateOut out(text);
    writer(out, user);
    ASSERT_TRUE(out.status().ok()) << name;
    std::vector<std::string> expected = before;
    expected.push_back(user);
    EXPECT_EQ(string_tokens(text), expected) << name << ": " << text;
  }
}

TEST_F(TemplateTextTest, EveryQuotedTextComesBackAsOneStringToken) {
  std::mt19937 random(20261214);
  check_writer(random, "quoted_text", [](TemplateOut& out, const std::string& user) {
    out.text("Entry").option("label").quoted_text(user).text(";");
  });
  check_writer(random, "quoted_name", [](TemplateOut& out, const std::string& user) {
    out.text("Legend").option("name").quoted_name(user).text(";");
  });
  check_writer(random, "plain title", [](TemplateOut& out, const std::string& user) {
    ASSERT_TRUE(tpl_write_plain_title_line(out, 'T', 2, user, nullptr).ok());
  });
  check_writer(random, "title segment", [](TemplateOut& out, const std::string& user) {
    TitleItem item{};
    item.code = 'T';
    item.length = static_cast<int64_t>(user.size());
    ASSERT_TRUE(tpl_write_title_line(out, 'F', 1, static_cast<int32_t>(user.size()), user.data(),
                                     static_cast<int32_t>(sizeof item), &item, nullptr)
                    .ok());
  });
  // The font name ends at "/" or "%", so those stay out of it.
  check_writer(random, "title font",
               [](TemplateOut& out, const std::string& user) {
                 TitleItem items[2]{};
                 items[0].code = 'F';
                 items[0].value = static_cast<int64_t>(user.size());
                 items[0].block = const_cast<char*>(user.data());
                 items[1].code = 'T';
                 ASSERT_TRUE(tpl_write_title_line(out, 'T', 1, 0, "", static_cast<int32_t>(sizeof items),
                                                  items, nullptr)
                                 .ok());
                 if (user.empty()) out.text("\"\"");  // an empty font name is no font
               },
               "/%", {""});
  constexpr TextContext caret{'^', '{', '}', nullptr, nullptr};
  // A plain text (no escape character, no "(*ESC*)" prefix) is one literal.
  check_writer(
      random, "rich text",
      [&](TemplateOut& out, const std::string& user) {
        if (user.empty()) {
          out.text("\"\"");  // an empty text writes no item at all
          return;
        }
        ASSERT_TRUE(text_write_rich_items(&caret, out, user.data(), static_cast<int64_t>(user.size())).ok());
      },
      "^(");
  // A file name holding a double quote or a control character is refused (the symbols test
  // covers that); every other one comes back as written.
  check_writer(
      random, "symbol image",
      [](TemplateOut& out, const std::string& user) {
        OptionSlot slots[13]{};
        StatementNode node{};
        node.options = slots;
        slots[kSymbolSlots.image].kind = SlotText;
        slot_set_count(slots[kSymbolSlots.image], static_cast<int32_t>(user.size()));
        slots[kSymbolSlots.image].pointer_word = const_cast<char*>(user.data());
        ASSERT_TRUE(tpl_write_symbol_definition(&node, out, kSymbolSlots).ok());
      },
      std::string_view("\"\t\n\0\x01\x7F", 6));
  check_writer(random, "symbol family", [](TemplateOut& out, const std::string& user) {
    OptionSlot slots[13]{};
    StatementNode node{};
    node.options = slots;
    slots[kSymbolSlots.family].kind = SlotName;
    slot_set_count(slots[kSymbolSlots.family], static_cast<int32_t>(user.size()));
    slots[kSymbolSlots.family].pointer_word = const_cast<char*>(user.data());
    ASSERT_TRUE(tpl_write_symbol_definition(&node, out, kSymbolSlots).ok());
  });
}

TEST_F(TemplateTextTest, RichTextPlainSegmentsComeBackAroundFunctions) {
  std::mt19937 random(7);
  constexpr TextContext caret{'^', '{', '}', nullptr, nullptr};
  for (int round = 0; round < 300; ++round) {
    const std::string before = random_text(random, "^({}");
    const std::string after = random_text(random, "^({}");
    const std::string user = before + "^{sup 2}" + after;
    std::string text;
    TemplateOut out(text);
    ASSERT_TRUE(text_write_rich_items(&caret, out, user.data(), static_cast<int64_t>(user.size())).ok());
    std::vector<std::string> expected;
    if (!before.empty()) expected.push_back(before);
    if (!after.empty()) expected.push_back(after);
    EXPECT_EQ(string_tokens(text), expected) << text;
  }
}

}  // namespace
