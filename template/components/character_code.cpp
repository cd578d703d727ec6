#include "template/components/character_code.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "host/pool.h"
#include "host/services.h"
#include "host/stub.h"
#include "host/text_util.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"

namespace {

constexpr std::int16_t kQuotedString = 3;
constexpr std::size_t kCharacterCodeDigits = 4;

// Every code block stored in the current step's parse. The host parser drops a statement
// that fails to parse with whatever the callback hung into it, so the run's clean-up cannot
// find every block through the statements: it frees those left here.
struct StoredCodes {
  const ParseControlBlock* parse = nullptr;  // the parse that stored them
  std::vector<std::pair<void*, int32_t>> blocks;
};

StoredCodes& stored_codes() {
  static StoredCodes stored;
  return stored;
}

void forget_block(const void* block) {
  std::vector<std::pair<void*, int32_t>>& blocks = stored_codes().blocks;
  const auto found =
      std::find_if(blocks.begin(), blocks.end(), [&](const auto& entry) { return entry.first == block; });
  if (found != blocks.end()) blocks.erase(found);
}

void reject(ParseControlBlock& control, const CharacterCodeForm& form, const host::MessageRef<>& message) {
  message();
  control.error_state = form.error_state;
}

}  // namespace

void tpl_fail_parse(ParseControlBlock& control, host::Status status, std::int16_t error_state) {
  if (is_out_of_memory(status))
    host_report_no_memory(0);
  else
    host_report_object_error(0, status.code());
  control.error_state = error_state;
}

ParseControlBlock* tpl_current_control_block() {
  HostContext* context = host::g_context;
  if (!context || !context->step) return nullptr;
  return static_cast<ParseControlBlock*>(context->step->parse_control_slot);
}

void tpl_store_character_code(ParseControlBlock& control, OptionBlock* options, const TokenRecord& token,
                              int slot_number, const CharacterCodeForm& form) {
  if (token.terminal != kQuotedString || !token.text) {
    reject(control, form, form.not_hexadecimal);
    return;
  }
  MemPool* pool = host::g_context->pool_b;
  const std::size_t measured = std::strlen(token.text);
  // A string that ends in its quote has no suffix letter, so it is no hexadecimal literal,
  // whatever its digits.
  if (measured > 0 && (token.text[measured - 1] == '\'' || token.text[measured - 1] == '"')) {
    reject(control, form, form.not_hexadecimal);
    return;
  }
  // The quoted part, without the suffix letter.
  const std::size_t quoted = measured > 0 ? measured - 1 : measured;
  if (quoted < 2) {  // not even the two quotes
    reject(control, form, form.wrong_length);
    return;
  }
  auto* work =
      static_cast<char*>(util_pool_alloc_flags(pool, static_cast<int64_t>(quoted + 1), pool_flags::kGeneral));
  if (!work) {
    tpl_fail_parse(control, host::Status(kStatusOutOfMemory), form.error_state);
    return;
  }
  std::memcpy(work, token.text, quoted);
  const int64_t unquoted = util_unquote(work, static_cast<int64_t>(quoted));
  const bool four = unquoted == static_cast<int64_t>(kCharacterCodeDigits);
  const bool hexadecimal =
      four && std::all_of(work, work + kCharacterCodeDigits, [](char c) {
        return (host::g_context->char_class[static_cast<unsigned char>(c)] & kCharHexDigit) != 0;
      });
  util_pool_free(pool, work, static_cast<int64_t>(quoted + 1), 0);
  if (!four || !hexadecimal) {
    reject(control, form, four ? form.not_hexadecimal : form.wrong_length);
    return;
  }
  // The length field and the text may disagree; never read past either.
  const std::size_t stored_length = std::min<std::size_t>(token.length, measured);
  StoredCodes& stored = stored_codes();
  // Entries of an earlier parse went with its step.
  if (stored.parse != &control) stored = {&control, {}};
  stored.blocks.reserve(stored.blocks.size() + 1);
  auto* block = static_cast<char*>(
      util_pool_alloc_flags(pool, static_cast<int64_t>(stored_length), pool_flags::kLarge));
  if (!block) {
    tpl_fail_parse(control, host::Status(kStatusOutOfMemory), form.error_state);
    return;
  }
  stored.blocks.emplace_back(block, static_cast<int32_t>(stored_length));
  std::memcpy(block, token.text, stored_length);
  host_convert_case(block, static_cast<int64_t>(stored_length));
  OptionSlot& slot = options[slot_number];
  slot.kind = SlotName;
  slot_set_count(slot, static_cast<std::int32_t>(stored_length));
  slot.pointer_word = block;
}

void tpl_release_character_code(OptionSlot& slot) {
  if (slot.kind != SlotName || !slot.pointer_word) return;
  forget_block(slot.pointer_word);
  util_pool_free(host::g_context->pool_b, slot.pointer_word, slot_count(slot), 0);
  slot.pointer_word = nullptr;
  slot_set_count(slot, 0);
}

void tpl_release_character_codes(StatementNode* first, int slot) {
  for (StatementNode* node = first; node != nullptr; node = node->next)
    if (tpl::keyword_is(node, "SYMBOLCHAR") && node->options != nullptr)
      tpl_release_character_code(node->options[slot]);
  // The blocks of statements that the parser dropped.
  StoredCodes& stored = stored_codes();
  if (stored.parse == tpl_current_control_block())
    for (const auto& [block, length] : stored.blocks)
      util_pool_free(host::g_context->pool_b, block, length, 0);
  stored = {};
}
