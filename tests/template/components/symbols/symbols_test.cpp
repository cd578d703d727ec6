// The SYMBOLCHAR and SYMBOLIMAGE writer: the character code or Greek name, the image path,
// the offsets, scale and rotation, and the text attributes of a character symbol.
#include <cstring>
#include <string>

#include "host/pool.h"
#include "template/components/symbols.h"
#include "template/text/template_out.h"
#include "tests/support/message_id.h"
#include "tests/template/text/fixture.h"

using vutest::id;

namespace {

using namespace std::string_literals;

// One step on a host with object and graphics services, as the text writers' tests run.
using SymbolsTest = TemplateTextTest;

// A SYMBOLCHAR or SYMBOLIMAGE statement as the parser leaves it.
class SymbolStatement {
 public:
  SymbolStatement() {
    node_.options = slots_;
    std::memcpy(node_.keyword, "SYMBOLCHAR", 10);
  }
  SymbolStatement& text(int slot, const char* text, uint8_t kind = SlotText) {
    slots_[slot].kind = kind;
    slot_set_count(slots_[slot], static_cast<int32_t>(std::strlen(text)));
    slots_[slot].pointer_word = const_cast<char*>(text);
    return *this;
  }
  SymbolStatement& number(int slot, double value) {
    slots_[slot].kind = SlotNumber;
    slot_set_number(slots_[slot], value);
    return *this;
  }
  // The character code in a block of the host's allocator B, as the option-value callback stores it.
  SymbolStatement& char_code(const std::string& literal) {
    auto* block = static_cast<char*>(util_pool_alloc_flags(
        host::g_context->pool_b, static_cast<int64_t>(literal.size()), pool_flags::kLarge));
    std::memcpy(block, literal.data(), literal.size());
    slots_[kSymbolSlots.char_code].kind = SlotName;
    slot_set_count(slots_[kSymbolSlots.char_code], static_cast<int32_t>(literal.size()));
    slots_[kSymbolSlots.char_code].pointer_word = block;
    return *this;
  }
  std::string written() {
    std::string text;
    TemplateOut out(text);
    EXPECT_TRUE(tpl_write_symbol_definition(&node_, out, kSymbolSlots).ok());
    return text;
  }
  OptionSlot& slot(int index) { return slots_[index]; }

 private:
  StatementNode node_{};
  OptionSlot slots_[13]{};
};

TEST_F(SymbolsTest, SymbolCharWithCodeFreesAndClearsTheCodeSlot) {
  char name[] = "up";
  SymbolStatement statement;
  statement.char_code("'2191'X").text(kSymbolSlots.name, name, SlotName).number(kSymbolSlots.scale, 2);
  statement.text(kSymbolSlots.family, "Arial", SlotName);
  EXPECT_EQ(statement.written(), "SymbolChar char='2191'X NAME=UP /  scale=2 textattrs=( Family=\"Arial\");");
  EXPECT_EQ(statement.slot(kSymbolSlots.char_code).kind, SlotAbsent);
  EXPECT_EQ(statement.slot(kSymbolSlots.char_code).pointer_word, nullptr);
  EXPECT_STREQ(name, "up");  // the parser's record is not changed
  // Written once more, the statement no longer refers to the freed block.
  EXPECT_EQ(statement.written(), " NAME=UP /  scale=2 textattrs=( Family=\"Arial\");"s);
}

TEST_F(SymbolsTest, SymbolCharGreekNames) {
  const char* const expected[48] = {
      "alpha",  "alpha_u",  "beta", "beta_u", "gamma", "gamma_u", "delta", "delta_u", "epsilon", "epsilon_u",
      "zeta",   "zeta_u",   "eta",  "eta_u",  "theta", "theta_u", "iota",  "iota_u",  "kappa",   "kappa_u",
      "lambda", "lambda_u", "mu",   "mu_u",   "nu",    "nu_u",    "xi",    "xi_u",    "omicron", "omicron_u",
      "pi",     "pi_u",     "rho",  "rho_u",  "sigma", "sigma_u", "tau",   "tau_u",   "upsilon", "upsilon_u",
      "phi",    "phi_u",    "chi",  "chi_u",  "psi",   "psi_u",   "omega", "omega_u"};
  for (int value = 1; value <= 48; ++value) {
    SymbolStatement statement;
    statement.number(kSymbolSlots.char_greek, value).text(kSymbolSlots.name, "g", SlotName);
    EXPECT_EQ(statement.written(), "SymbolChar char="s + expected[value - 1] + " NAME=G / ;") << value;
  }
  for (double outside : {0.0, 49.0, -1.0}) {
    SymbolStatement statement;
    statement.number(kSymbolSlots.char_greek, outside).text(kSymbolSlots.name, "g", SlotName);
    EXPECT_EQ(statement.written(), "SymbolChar char= NAME=G / ;") << outside;
  }
}

TEST_F(SymbolsTest, SymbolImageAndOptions) {
  // A file name is written as given: "&" and "%" are part of it.
  SymbolStatement image;
  image.text(kSymbolSlots.image, "c:\\pics\\a&b 100%.png").text(kSymbolSlots.name, "Pic", SlotName);
  image.number(kSymbolSlots.hoffset, -0.5).number(kSymbolSlots.voffset, 1).number(kSymbolSlots.rotate, 45);
  EXPECT_EQ(image.written(),
            "SymbolImage image=\"c:\\pics\\a&b 100%.png\" NAME=PIC /  hOffset=-0.5 vOffset=1 rotate=45;");
  EXPECT_TRUE(message_ids().empty());

  // One that cannot stand between double quotes as given leaves the symbol out, with a warning.
  for (const char* path : {"a\"1\".png", "a\tb.png", "a\x7F.png"}) {
    SCOPED_TRACE(path);
    host_.messages().clear();
    SymbolStatement refused;
    refused.text(kSymbolSlots.image, path).text(kSymbolSlots.name, "Pic", SlotName);
    EXPECT_EQ(refused.written(), "");
    ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::symbol_image_unsafe)});
    EXPECT_EQ(
        host_.messages().front().text,
        "WARNING: The IMAGE= file name of symbol Pic holds a double quote or a control character; the symbol is not defined, and markers that name it are drawn with their default symbol.");
  }

  SymbolStatement element;
  element.number(kSymbolSlots.char_greek, 3).text(kSymbolSlots.name, "b", SlotName);
  element.text(kSymbolSlots.text_style_element, "GraphValueText", SlotName)
      .text(kSymbolSlots.family, "Arial", SlotName);
  EXPECT_EQ(element.written(), "SymbolChar char=beta NAME=B /  textattrs=GraphValueText( Family=\"Arial\");");

  SymbolStatement weight;
  weight.number(kSymbolSlots.char_greek, 48).text(kSymbolSlots.name, "w", SlotName);
  weight.number(kSymbolSlots.weight, 2).number(kSymbolSlots.style, 1);
  EXPECT_EQ(weight.written(), "SymbolChar char=omega_u NAME=W /  textattrs=( Weight=bold Style=normal);");

  SymbolStatement italic;
  italic.number(kSymbolSlots.char_greek, 1).text(kSymbolSlots.name, "i", SlotName);
  italic.number(kSymbolSlots.weight, 1).number(kSymbolSlots.style, 2).number(kSymbolSlots.scale, 0.25);
  EXPECT_EQ(italic.written(),
            "SymbolChar char=alpha NAME=I /  scale=0.25 textattrs=( Weight=normal Style=italic);");
}

}  // namespace
