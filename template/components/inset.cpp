/*
 * Turns a statement's inset options into nested GTL text: an outer Layout Gridded with border,
 * background and place, an optional title Entry, and an inner Layout Gridded with one Entry for
 * each non-empty text. The texts are collected first, because their lengths set the column gutter
 * and one special character in the title or an item changes the default font family of them all.
 * The block grows in one string whose writing failures gather in the TemplateOut. The stream gets
 * it in a single write at the end, so an earlier failure leaves no half-open layout there.
 */
#include "template/components/inset.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/services.h"
#include "host/statement.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/rich_text.h"
#include "template/text/template_out.h"

namespace {

// The leading space matters, since this is appended straight after the border, background or
// opaque option.
constexpr std::string_view kAutoAlign =
    " autoAlign=(TopLeft TopRight BottomRight BottomLeft Bottom Top Right Left)";
// A style reference, so it goes out unquoted, while a family from the options is quoted by
// write_members.
constexpr std::string_view kUnicodeFamily = "family=GraphUnicodeText:FontFamily";

// The inset's texts in order; an item of the pair list without an atom is absent.
struct InsetTexts {
  // When set, items alternate: even indexes are labels, odd ones values. Absent items keep their
  // place in the vector so that this parity holds for the later ones.
  bool pairs = false;
  std::vector<std::optional<std::string_view>> items;
};

// A pair list wins: the plain texts are read only when the pairs slot holds no collection.
host::Status collect_texts(const StatementOptions& options, const InsetTable& table, InsetTexts& texts) {
  if (const OptionSlot* pairs = options.slot(table.pairs);
      pairs != nullptr && pairs->kind == SlotCollection) {
    texts.pairs = true;
    host::List list;
    (void)list.adopt(static_cast<HostObject*>(slot_value_pointer(*pairs)), host::ReleaseStyle::plain);
    int32_t count = 0;
    // The first failing call stops the walk but does not return at once, because the list must
    // still be detached below.
    host::Status walked = list.count(count);
    for (int32_t i = 1; walked.ok() && i <= count; ++i) {
      host::Value item;
      bool found = false;
      walked = list.get(i, item, found);
      const HostAtom atom = found ? item.as_atom() : nullptr;
      texts.items.push_back(atom != nullptr ? std::optional(host::atom_text(atom)) : std::nullopt);
    }
    (void)list.detach();  // the statement owns its pair list
    return walked;
  }
  if (const OptionSlot* plain = options.slot(table.texts); plain != nullptr && plain->kind == SlotText) {
    const int32_t count = host::slot_text_list_count(*plain);
    for (int32_t i = 0; i < count; ++i)
      texts.items.push_back(host::slot_text_list_item(*plain, i).value_or(""));
  }
  return {};
}

// Characters of a UTF-8 text (continuation bytes do not count).
int64_t characters(std::string_view text) {
  // Lead bytes and ASCII count, bytes of the form 10xxxxxx do not: "é" is C3 A9 and gives 1.
  return std::count_if(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// A size unit only when the slot holds one: with pairs the grammar passes each pair through
// the slots of the two size units on its way into the list.
int32_t unit_of(const StatementOptions& options, int32_t unit_option) {
  if (!options.holds_number(unit_option)) return 0;
  const int32_t code = options.code(unit_option);
  return tpl_size_unit_text(code).empty() ? 0 : code;
}

// Option numbers of one set of text attributes, used for the title and for the entries. Both are
// filled by position and every field is an int32_t, so a changed order here compiles silently and
// must be repeated at both places in tpl_write_inset.
struct TextBundle {
  int32_t style, color, size, size_unit, family, weight, style_code;
  int32_t bold, italic;  // the weight's code of BOLD, the style's of ITALIC
};

// The style element is left out because it stands before the parentheses, not in them; a size unit
// alone does not open them either.
bool has_members(const StatementOptions& options, const TextBundle& bundle) {
  return options.given(bundle.color) || options.given(bundle.size) || options.given(bundle.family) ||
         options.given(bundle.weight) || options.given(bundle.style_code);
}

void write_members(TemplateOut& out, const StatementOptions& options, const TextBundle& bundle,
                   bool unicode) {
  if (options.given(bundle.color)) out.text(" Color=").color(options.text(bundle.color));
  if (options.holds_number(bundle.size)) {
    out.text(" Size=");
    write_number_with_unit(out, options.number(bundle.size), unit_of(options, bundle.size_unit));
  }
  // A family from the options takes precedence over the Unicode font, even when the texts hold
  // special characters.
  if (options.given(bundle.family))
    out.text(" Family=").quoted_text(options.text(bundle.family));
  else if (unicode)
    out.text(" ").text(kUnicodeFamily);
  if (options.given(bundle.weight))
    out.text(" Weight=").text(font_weight_word(options.code(bundle.weight), bundle.bold));
  if (options.given(bundle.style_code))
    out.text(" Style=").text(font_style_word(options.code(bundle.style_code), bundle.italic));
}

void write_title_bundle(TemplateOut& out, const StatementOptions& options, const TextBundle& bundle,
                        bool unicode) {
  const bool members = has_members(options, bundle);
  if (!members && !options.given(bundle.style)) {
    out.text(" textattrs=GraphLabelText");
    if (unicode) out.text("(").text(kUnicodeFamily).text(")");
    return;
  }
  out.text(" textattrs=").text(options.given(bundle.style) ? options.text(bundle.style) : "GraphLabelText");
  // The parentheses open only when something goes in them, a member or the Unicode family.
  if (!members && !unicode) return;
  out.text("(");
  write_members(out, options, bundle, unicode);
  out.text(")");
}

void write_entry_bundle(TemplateOut& out, const StatementOptions& options, const TextBundle& bundle,
                        bool unicode) {
  if (!has_members(options, bundle)) {
    out.text(options.given(bundle.style) ? options.text(bundle.style) : "GraphValueText");
    if (unicode) out.text("(").text(kUnicodeFamily).text(")");
    return;
  }
  // With members only the style option's own text precedes the parentheses; GraphValueText is the
  // default just for the case without members.
  out.text(options.text(bundle.style)).text("(");
  write_members(out, options, bundle, unicode);
  out.text(")");
}

void write_rich(TemplateOut& out, const TextContext* context, std::string_view text) {
  // A failure is handed to the TemplateOut, so callers go on writing and the status check before
  // the stream write reports it.
  if (const host::Status written =
          text_write_rich_items(context, out, text.data(), static_cast<int64_t>(text.size()));
      written.failed())
    out.fail(written);
}

// The first text that needs the Unicode font: the title, then the items.
bool needs_unicode(const TextContext* context, std::string_view title, const InsetTexts& texts) {
  auto special = [&](std::string_view text) {
    return !text.empty() &&
           text_has_special_unicode(context, text.data(), static_cast<int64_t>(text.size())) != 0;
  };
  if (special(title)) return true;
  return std::any_of(texts.items.begin(), texts.items.end(),
                     [&](const std::optional<std::string_view>& item) { return item && special(*item); });
}

}  // namespace

int32_t tpl_inset_column_gutter(int64_t title_length, int64_t longest_label, int64_t longest_value) {
  const double sum = static_cast<double>(longest_label + longest_value);
  const double title = static_cast<double>(title_length);
  // Also keeps the division below from a zero title, as the sum is never negative.
  if (title <= sum) return 0;
  // The excess of the title is scaled by its share of the title, so a small excess adds little.
  // Title 40 over columns of 20 gives 7 * 20 * 0.5 = 70; title 11 over 10 gives 0.63, cut to 0.
  return static_cast<int32_t>(7.0 * (title - sum) * (1.0 - sum / title));
}

host::Status tpl_write_inset(const StatementNode& statement, GraphState& state, host::Stream& stream,
                             const InsetTable& table) {
  const StatementOptions options(statement, table.slot_count);
  // The texts are rich texts: without the host's text context they cannot be written as
  // the user gave them.
  const TextContext* context = host_create_text_context(0);
  if (context == nullptr) return host::Status(kStatusNotFound);
  InsetTexts texts;
  VU_TRY(collect_texts(options, table, texts));
  const std::string_view title = options.text(table.title);
  // TITLE='' asks for no title: an Entry needs a text.
  const bool titled = !title.empty();

  std::string text;
  TemplateOut out(text);
  out.text("Layout Gridded /").text(state.flag(table.border_flag) ? " Border=true" : " Border=false");
  const bool background = options.given(table.back_color);
  if (background) out.text(" BackgroundColor=").color(options.text(table.back_color));
  // A background colour turns Opaque on by itself, since GTL does not show the colour of a
  // transparent layout.
  if (background || tpl::has_flag(&statement, static_cast<unsigned>(table.opaque_flag)))
    out.text(" Opaque=true");
  // Three outcomes: a known position writes its word, no position writes the autoAlign list, and a
  // position without a word in the table writes neither.
  const std::string_view place =
      options.holds_number(table.position) ? enum_word_of(table.positions, options.code(table.position)) : "";
  if (!place.empty())
    out.text(place);
  else if (!options.given(table.position))
    out.text(kAutoAlign);
  out.text(";");

  const bool unicode = needs_unicode(context, title, texts);
  if (unicode) (void)table.needs_unicode_font();

  if (titled) {
    out.text(" Entry");
    write_rich(out, context, title);
    out.text(" /");
    write_title_bundle(
        out, options,
        {table.title_attrs, table.title_color, table.title_size, table.title_size_unit, table.title_family,
         table.title_weight, table.title_style, table.title_bold, table.title_italic},
        unicode);
    out.text(";");
  }

  out.text("Layout Gridded");
  if (texts.pairs) {
    // The title sits in the outer layout, so it spans both columns instead of taking a cell.
    out.text(" / columns=2");
    if (!titled) {
      out.text(" columngutter=5");
    } else {
      int64_t longest[2] = {0, 0};  // labels, values
      for (size_t i = 0; i < texts.items.size(); ++i)
        if (texts.items[i]) longest[i % 2] = std::max(longest[i % 2], characters(*texts.items[i]));
      // A gutter of 0 writes no option, which leaves the layout's own default.
      if (const int32_t gutter = tpl_inset_column_gutter(characters(title), longest[0], longest[1]);
          gutter > 0)
        out.text(" columngutter=").integer(gutter);
    }
  }
  out.text(";");

  const TextBundle entry_bundle{table.text_attrs,     table.text_color,  table.text_size,
                                table.text_size_unit, table.text_family, table.text_weight,
                                table.text_style,     table.text_bold,   table.text_italic};
  const int32_t label_align = options.holds_number(table.label_align) ? options.code(table.label_align) : 0;
  const int32_t value_align = options.holds_number(table.value_align) ? options.code(table.value_align) : 0;
  for (size_t i = 0; i < texts.items.size(); ++i) {
    // The index still advances past a skipped item, so later items keep their label or value role.
    if (!texts.items[i] || texts.items[i]->empty()) continue;
    const bool label = texts.pairs && i % 2 == 0;
    out.text("Entry");
    // Plain texts follow the value alignment, as only pairs have labels. Without a word for the
    // code, values of pairs go right, labels and plain texts left.
    const std::string_view align = enum_word_of(table.align.words, label ? label_align : value_align);
    out.text(" halign=").text(!align.empty() ? align : texts.pairs && !label ? "right" : "left");
    write_rich(out, context, *texts.items[i]);
    out.text(" / textattrs=");
    write_entry_bundle(out, options, entry_bundle, unicode);
    // A left-aligned value and a right-aligned label lose the padding on the side where they face
    // each other, so the gutter alone separates them.
    if (texts.pairs && !label && value_align == table.align.left) out.text(" pad=(left=0)");
    if (label && label_align == table.align.right) out.text(" pad=(right=0)");
    out.text(";");
  }
  // Closes the inner layout, then the outer one.
  out.text("endlayout;endlayout;");
  VU_TRY(out.status());
  VU_TRY(stream.write(text));
  return {};
}
