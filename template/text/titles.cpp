/*
 * Writes the title and footnote statements of a template from the lines the host holds. Each line
 * comes either as plain text or as a list of coded items; the item walk gathers attributes into
 * two records, one for the whole line and one for the text segments, and writes a segment whenever
 * it meets a text item. The line's own options follow after a slash. Text holding a # sign can be
 * handed over as a dynamic variable: the statement then carries only a name, and the map passed by
 * the caller holds the text under it.
 */
#include "template/text/titles.h"

#include <array>
#include <optional>

#include "host/messages.h"
#include "host/object_handles.h"
#include "template/template_status.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"

namespace {

constexpr int32_t kTitleItemBytes = static_cast<int32_t>(sizeof(TitleItem));
// This form goes inside an open textattrs list; the next one stands as a whole option.
constexpr std::string_view kLabelFontSize = " size=GraphLabelText:fontsize";
constexpr std::string_view kLabelTextAttrs = " textattrs=(size=GraphLabelText:fontsize)";

// The dynamic variable `name` with its text into the map; a name or text the host could
// not make is a failure, not an entry without a key.
host::Status add_dynamic_value(host::Map& values, const std::string& name, HostAtom text) {
  const HostAtom key = host::make_atom(name);
  // Testing the text here lets a caller pass a freshly made atom unchecked, as the plain title
  // line does.
  if (key == nullptr || text == nullptr) return host::Status(kStatusOutOfMemory);
  return values.add(host::Value::atom(key), host::Value::atom(text));
}

enum class MeasureKind { size, pad };

// How a unit letter writes its number: factor, unit word, or the option left out.
struct TitleUnit {
  // The letter an item gives as its unit; a letter not in the table leaves the number without a
  // unit.
  char letter;
  double size_factor;
  std::string_view size_unit;
  double pad_factor;
  std::string_view pad_unit;
  bool omitted;
};

constexpr std::array<TitleUnit, 8> kTitleUnits{{
    {'A', 12, "pt", 12, "pt", false},
    {'C', 1, "cm", 1, "cm", false},
    {'I', 1, "in", 1, "in", false},
    {'P', 1, "pct", 1, "pct", false},
    {'T', 1, "pt", 1, "pt", false},
    {'L', 9, "pt", 2.7, "pct", false},
    {' ', 9, "pt", 2.7, "pct", false},
    {'D', 0, "", 0, "", true},
}};

// Number and unit of a measure; nothing when its unit leaves the option out.
std::optional<std::string> measure_text(double value, char unit, MeasureKind kind) {
  // A value of 2 with L gives 18pt as a size and 5.4pct as a pad; with D it gives nothing, and
  // with an unknown letter just 2.
  for (const TitleUnit& entry : kTitleUnits) {
    if (entry.letter != unit) continue;
    if (entry.omitted) return std::nullopt;
    const bool size = kind == MeasureKind::size;
    return tpl_format_g(value * (size ? entry.size_factor : entry.pad_factor)) +
           std::string(size ? entry.size_unit : entry.pad_unit);
  }
  return tpl_format_g(value);
}

std::string color_field(const char (&field)[16]) {
  if (field[0] == '\0') return {};
  // The field need not end in a zero byte, so all 16 bytes are taken and trailing blanks and zero
  // bytes cut: RED and 13 blanks become RED.
  std::string_view text(field, sizeof field);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return std::string(text);
}

std::string dynamic_name(char kind, int32_t line) {
  return (kind == 'T' ? "TITLE" : "FOOTNOTE") + std::to_string(line);
}

// Font text "Name/B/I": the name ends at the first "/" or "%"; the letter after each "/"
// sets bold, italic or normal in the segment record.
void read_font(const TitleItem& item, TitleSegmentAttrs& target, TitleSegmentAttrs& segment) {
  // The name goes into the record the caller chose, the style letters into the segment record, so
  // the styles of a font set before the first text apply to the segments and not to the line
  // options. Arial/bo/it gives the name Arial with bold and italic set.
  const auto* block = static_cast<const char*>(item.block);
  const std::string_view font(block != nullptr && item.value > 0 ? block : "",
                              block != nullptr && item.value > 0 ? static_cast<size_t>(item.value) : 0);
  target.font_name = std::string(font.substr(0, font.find_first_of("/%")));
  // A new font drops the styles set earlier, and without any slash it asks for normal.
  segment.bold = segment.italic = segment.normal = 0;
  if (font.find('/') == std::string_view::npos) {
    segment.normal = 1;
    return;
  }
  for (size_t slash = font.find('/'); slash != std::string_view::npos; slash = font.find('/', slash + 1)) {
    if (slash + 1 >= font.size()) break;
    switch (font[slash + 1]) {
      case 'B':
      case 'b': segment.bold = 1; break;
      case 'I':
      case 'i': segment.italic = 1; break;
      case 'N':
      case 'n': segment.normal = 1; break;
      default: break;
    }
  }
}

}  // namespace

// Segment 0 stands for the options of the whole line; numbers from 1 are text segments, which stop
// after the alignment and text attributes.
void tpl_write_title_attrs(TemplateOut& out, char kind, int32_t line, const TitleSegmentAttrs& attrs,
                           int32_t segment) {
  switch (attrs.justification) {
    case 'C': out.text(" halign=center"); break;
    case 'L': out.text(" halign=left"); break;
    case 'R': out.text(" halign=right"); break;
    default: break;
  }
  const bool line_options = segment == 0;
  // Titles from the second line on take the label font size when no size is given; title 1 and
  // footnotes get no such default.
  const bool later_title_line = line_options && kind == 'T' && line >= 2;
  const bool no_text_attrs = attrs.font_name.empty() && attrs.text_color.empty() && attrs.size == 0 &&
                             attrs.bold == 0 && attrs.italic == 0;
  if (no_text_attrs) {
    if (!line_options) return;
    if (later_title_line) out.text(kLabelTextAttrs);
  } else {
    out.text(" textattrs=(");
    if (!attrs.font_name.empty()) out.option("family").quoted_text(attrs.font_name);
    if (!attrs.text_color.empty()) {
      out.option("color");
      out.color(attrs.text_color);
    }
    if (attrs.normal != 0) out.text(" weight=normal style=normal");
    if (attrs.bold != 0) out.text(" weight=bold");
    if (attrs.italic != 0) out.text(" style=italic");
    if (attrs.size != 0) {
      if (auto size = measure_text(attrs.size, attrs.size_unit, MeasureKind::size))
        out.option("size").text(*size);
    } else if (later_title_line) {
      out.text(kLabelFontSize);
    }
    out.text(")");
    if (!line_options) return;
  }
  if (!attrs.background_color.empty()) {
    out.option("backgroundcolor");
    out.color(attrs.background_color);
    out.text(" opaque=true");
  }
  // Thickness 1 writes border=true alone; 3 adds borderattrs=(thickness=3). A negative pad counts
  // as not given and gets 1pct.
  if (attrs.border_thickness >= 1) {
    out.text(" border=true");
    if (attrs.border_thickness > 1)
      out.text(" borderattrs=(thickness=").integer(attrs.border_thickness).text(")");
    if (attrs.border_pad >= 0) {
      if (auto pad = measure_text(attrs.border_pad, attrs.border_pad_unit, MeasureKind::pad))
        out.option("pad").text(*pad);
    } else {
      out.text(" pad=1pct");
    }
  }
  if (attrs.center_on_graph != 0) out.text(" halignCenter=Graph");
  // Space is written only without a border, since the border branch has its own pad and the option
  // must not appear twice. A footnote with space 2 and letter C gets pad=(bottom=2cm).
  if (attrs.border_thickness < 1 && attrs.outer_space >= 0) {
    if (auto space = measure_text(attrs.outer_space, attrs.outer_space_unit, MeasureKind::pad))
      out.text(" pad=(").text(kind == 'T' ? "top=" : "bottom=").text(*space).text(")");
  }
}

host::Status tpl_write_title_line(TemplateOut& out, char kind, int32_t line, int32_t text_length,
                                  const char* text, int32_t item_bytes, const TitleItem* items,
                                  host::Map* dynamic_values) {
  if (items == nullptr || item_bytes < kTitleItemBytes) return host::Status();
  const std::string_view line_text(text != nullptr && text_length > 0 ? text : "",
                                   text != nullptr && text_length > 0 ? static_cast<size_t>(text_length) : 0);
  TitleSegmentAttrs line_record;
  TitleSegmentAttrs segment_record;
  enum class UnitTarget { none, size, space, pad };
  // A unit arrives as an item of its own; this tells which measure came last and takes it. A unit
  // before any measure is ignored.
  UnitTarget target = UnitTarget::none;
  TitleSegmentAttrs* size_record = nullptr;
  bool text_seen = false;
  int32_t segment = 0;
  int32_t dynamic_counter = 1;

  for (int32_t i = 0; i < item_bytes / kTitleItemBytes; ++i) {
    const TitleItem& item = items[i];
    // Items before the first text describe the line, later ones mostly the segments. Neither
    // record is cleared between texts, so an attribute set for one segment holds for the next
    // until an item changes it.
    TitleSegmentAttrs& current = text_seen ? segment_record : line_record;
    switch (item.code) {
      case 'F': read_font(item, current, segment_record); break;
      case 'C': current.text_color = color_field(item.color); break;
      case 'O': current.background_color = color_field(item.color); break;
      case 'H':
        current.size = item.number;
        // Remembers which record took the size, because a text item may come between the size and
        // its unit and change the current record.
        size_record = &current;
        target = UnitTarget::size;
        break;
      case 'S':
        line_record.outer_space = item.number;
        target = UnitTarget::space;
        break;
      case 'W':
        line_record.border_pad = item.number;
        target = UnitTarget::pad;
        break;
      case 'I':
        if (target == UnitTarget::size) size_record->size_unit = item.letter;
        if (target == UnitTarget::space) current.outer_space_unit = item.letter;
        if (target == UnitTarget::pad) current.border_pad_unit = item.letter;
        break;
      case 'J':
        segment_record.justification = item.letter;
        if (item.letter == 'C') line_record.center_on_graph = 1;
        break;
      case 'E': segment_record.bold = 1; break;
      case 'P': segment_record.italic = 1; break;
      case 'B': current.border_thickness = static_cast<int32_t>(item.value); break;
      case 'T': {
        if (!text_seen) {
          out.text(kind == 'T' ? "EntryTitle" : "EntryFootnote");
          text_seen = true;
          dynamic_counter = 1;
        }
        ++segment;
        tpl_write_title_attrs(out, kind, line, segment_record, segment);
        // A segment reaching past the line's text is cut at its end.
        const size_t offset =
            item.value > 0 ? std::min(static_cast<size_t>(item.value), line_text.size()) : 0;
        // The offset is held within the text because substr throws beyond it; the length may run
        // over. For 10 characters, offset 8 and length 5 give 2 characters.
        const size_t length = item.length > 0 ? static_cast<size_t>(item.length) : 0;
        const std::string_view raw = line_text.substr(offset, length);
        HostAtom escaped = text_escape_markup(raw.data(), static_cast<int64_t>(raw.size()));
        if (escaped == nullptr) {
          out.fail(host::Status(kStatusOutOfMemory));
          return host::Status(kStatusOutOfMemory);
        }
        if (dynamic_values != nullptr && raw.find('#') != std::string_view::npos) {
          // The counter moves only for segments with a # sign: of three segments in title 2, the
          // last two holding one, the names are TITLE2_1 and TITLE2_2.
          const std::string name = dynamic_name(kind, line) + "_" + std::to_string(dynamic_counter);
          VU_TRY(add_dynamic_value(*dynamic_values, name, escaped));
          out.word(name);
          ++dynamic_counter;
        } else {
          out.text(" \"").text(tpl_atom_text(escaped)).text("\"");
        }
        break;
      }
      default: break;
    }
  }
  // Options without any text make no statement.
  if (!text_seen) return host::Status();
  out.text(" /");
  tpl_write_title_attrs(out, kind, line, line_record, 0);
  out.text(";");
  return out.status();
}

host::Status tpl_write_plain_title_line(TemplateOut& out, char kind, int32_t line, std::string_view text,
                                        host::Map* dynamic_values) {
  out.text(kind == 'T' ? "EntryTitle " : "EntryFootnote ");
  if (dynamic_values == nullptr || text.find('#') == std::string_view::npos) {
    out.quoted_text(text);
  } else {
    // The whole line is one text here, so the name has no counter: TITLE3.
    const std::string name = dynamic_name(kind, line);
    VU_TRY(add_dynamic_value(*dynamic_values, name, host::make_atom(text)));
    out.text(name);
  }
  out.text(kind == 'T' && line >= 2 ? " / textattrs=(size=GraphLabelText:fontsize);" : ";");
  return out.status();
}

host::Status tpl_write_titles_and_footnotes(host::Stream& titles, host::Stream& footnotes,
                                            host::Map* dynamic_values, std::string_view by_line) {
  for (const char kind : {'T', 'F'}) {
    TemplateOut out(kind == 'T' ? titles : footnotes);
    int32_t count = 0;
    char* none_text = nullptr;
    int32_t none_length = 0, none_bytes = 0;
    TitleItem* none_items = nullptr;
    // Line number 0 goes in and the number of lines comes back in the same variable.
    const int32_t counted =
        genv_get_title_line(kind, &count, &none_length, &none_text, &none_bytes, &none_items);
    for (int32_t line = 1; counted == 0 && line <= count; ++line) {
      // The call takes a pointer to the number, so it gets a copy and the loop's own counter stays
      // as it is.
      int32_t number = line, length = 0, item_bytes = 0;
      char* text = nullptr;
      TitleItem* items = nullptr;
      // A line the host cannot give has nothing to write.
      if (genv_get_title_line(kind, &number, &length, &text, &item_bytes, &items) != 0) continue;
      if (items != nullptr && item_bytes > 0) {
        VU_TRY(tpl_write_title_line(out, kind, line, length, text, item_bytes, items, dynamic_values));
      } else if (text != nullptr && length > 0) {
        VU_TRY(tpl_write_plain_title_line(
            out, kind, line, std::string_view(text, static_cast<size_t>(length)), dynamic_values));
      }
    }
    // The by-line goes after the last title, also when there are no titles.
    if (kind == 'T') out.text(by_line);
    VU_TRY(out.status());
  }
  return host::Status();
}
