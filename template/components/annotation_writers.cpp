#include "template/components/annotation_writers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "host/messages.h"
#include "template/text/color_text.h"
#include "template/text/rich_text.h"
#include "template/text/template_out.h"

namespace {

using C = AnnoColumn;

// One annotation column and the option text it is written with (" X1" gives " X1=value").
struct AnnoOption {
  AnnoColumn column;
  std::string_view text;
};

// Options written inside parentheses: " fillAttrs=( COLOR=red)", or after a style element
// name, " fillAttrs=GraphData1( COLOR=red)".
struct AnnoGroup {
  std::string_view head;
  std::optional<AnnoColumn> style;                   // its value names a style element, before "("
  std::array<std::optional<AnnoColumn>, 5> opening;  // the first of these written opens the group
  std::optional<AnnoColumn> closing;                 // at its place an open group closes; none: at the end
  std::string_view close;                            // the text that closes it
  std::optional<AnnoColumn> member;                  // written only while the group is open
  std::string_view close_without_member = {};        // the close when `member` was not written
};

constexpr AnnoGroup group(std::string_view head, std::optional<AnnoColumn> style,
                          std::array<std::optional<AnnoColumn>, 5> opening, std::optional<AnnoColumn> closing,
                          std::string_view close = ")") {
  return AnnoGroup{head, style, opening, closing, close, std::nullopt, {}};
}

// A statement: its head, the positions it needs and the options after " /".
struct AnnoStatement {
  std::string_view keyword;  // the function value, named when a position is missing
  std::string_view head;
  std::span<const AnnoOption> positions;
  uint8_t required;
  std::span<const AnnoOption> options;
  std::span<const AnnoGroup> groups;
};

// ---------------------------------------------------------------- the statement map

constexpr AnnoOption kTextAttributes[] = {
    {C::TextStyleElement, " TEXTATTRS"},
    {C::TextColor, " COLOR"},
    {C::TextFont, " FAMILY"},
    {C::TextSize, " SIZE"},
    {C::TextWeight, " WEIGHT"},
    {C::TextStyle, " STYLE"},
};
constexpr AnnoGroup kTextAttributeGroups[] = {
    group(" TEXTATTRS=(", C::TextStyleElement,
          {C::TextColor, C::TextFont, C::TextSize, C::TextWeight, C::TextStyle}, std::nullopt, ") "),
};

// The option lists are joined from the runs that most statements share, in the order each
// statement writes its options.
template <size_t... N>
constexpr std::array<AnnoOption, (N + ...)> join(const AnnoOption (&... parts)[N]) {
  std::array<AnnoOption, (N + ...)> joined{};
  size_t at = 0;
  ((std::copy(std::begin(parts), std::end(parts), joined.begin() + at), at += N), ...);
  return joined;
}

// A point given by its numeric or its character coordinates.
constexpr AnnoOption kPointPositions[] = {{C::X1, " X"}, {C::Y1, " Y"}, {C::XC1, " X"}, {C::YC1, " Y"}};
constexpr AnnoOption kOneSpace[] = {{C::X1Space, " XSPACE"}, {C::Y1Space, " YSPACE"}};
constexpr AnnoOption kTwoSpaces[] = {
    {C::X1Space, " X1SPACE"}, {C::Y1Space, " Y1SPACE"}, {C::X2Space, " X2SPACE"}, {C::Y2Space, " Y2SPACE"}};
constexpr AnnoOption kLayering[] = {
    {C::DiscreteOffset, " DISCRETEOFFSET"}, {C::Layer, " LAYER"}, {C::Transparency, " TRANSPARENCY"}};
constexpr AnnoOption kAxes[] = {{C::XAxis, " XAXIS"}, {C::YAxis, " YAXIS"}};
constexpr AnnoOption kDrawSpace[] = {{C::DrawSpace, " DRAWSPACE"}};
constexpr AnnoOption kUrl[] = {{C::Url, " URL"}};
constexpr AnnoOption kFillAttributes[] = {
    {C::FillStyleElement, " fillAttrs"}, {C::FillColor, " COLOR"}, {C::FillTransparency, " TRANSPARENCY"}};
// The line attributes, after the style element's option under the name each statement gives it.
constexpr AnnoOption kLineAttributeMembers[] = {
    {C::LineColor, " COLOR"}, {C::LinePattern, " PATTERN"}, {C::LineThickness, " THICKNESS"}};

constexpr auto kTextOptions =
    join(kPointPositions, kOneSpace, kLayering, {{C::Justify, " JUSTIFY"}, {C::Border, " BORDER"}}, kAxes,
         kDrawSpace, {{C::FillColor, " COLOR"}, {C::FillTransparency, " TRANSPARENCY"}},
         {{C::LineStyleElement, " BORDERATTRS"}}, kLineAttributeMembers,
         {{C::Rotate, " ROTATE"}, {C::Anchor, " ANCHOR"}, {C::Width, " WIDTH"}, {C::WidthUnit, " WIDTHUNIT"}},
         kUrl);
constexpr AnnoGroup kBorderGroup =
    group(" borderAttrs=(", C::LineStyleElement, {C::LineColor, C::LinePattern, C::LineThickness}, C::Rotate);
// The background of a text: its transparency is written only inside it, and without one
// the background is drawn opaque.
constexpr AnnoGroup kBackgroundGroup = {" backgroundAttrs=(", std::nullopt, {C::FillColor},
                                        C::LineStyleElement,  ")",          C::FillTransparency,
                                        " transparency=0)"};
constexpr AnnoGroup kTextGroups[] = {kBackgroundGroup, kBorderGroup};

constexpr AnnoOption kLinePositions[] = {
    {C::X1, " X1"},  {C::Y1, " Y1"},  {C::X2, " X2"},  {C::Y2, " Y2"},
    {C::XC1, " X1"}, {C::YC1, " Y1"}, {C::XC2, " X2"}, {C::YC2, " Y2"},
};
constexpr auto kLineOptions = join(kTwoSpaces, kLayering, kAxes, {{C::LineStyleElement, " lineAttrs"}},
                                   kLineAttributeMembers, kDrawSpace, kUrl);
constexpr auto kArrowOptions = join(
    kTwoSpaces, kLayering, kAxes, kDrawSpace, {{C::LineStyleElement, " lineAttrs"}}, kLineAttributeMembers,
    {{C::Scale, " ARROWHEADSCALE"}, {C::Shape, " ARROWHEADSHAPE"}, {C::Direction, " ARROWHEADDIRECTION"}},
    kUrl);
constexpr std::array<std::optional<AnnoColumn>, 5> kLineAttributes = {C::LineColor, C::LinePattern,
                                                                      C::LineThickness};
constexpr AnnoGroup kLineGroups[] = {
    group(" lineAttrs=(", C::LineStyleElement, kLineAttributes, C::DrawSpace)};
constexpr AnnoGroup kArrowGroups[] = {group(" lineAttrs=(", C::LineStyleElement, kLineAttributes, C::Scale)};

constexpr AnnoOption kBoxPositions[] = {
    {C::X1, " X"},          {C::Y1, " Y"},  {C::Width, " WIDTH"},
    {C::Height, " HEIGHT"}, {C::XC1, " X"}, {C::YC1, " Y"},
};
constexpr auto kRectangleOptions = join(kOneSpace, kLayering, kAxes, kDrawSpace, kFillAttributes,
                                        {{C::LineStyleElement, " outlineAttrs"}}, kLineAttributeMembers,
                                        {{C::Rotate, " ROTATE"},
                                         {C::Display, " DISPLAY"},
                                         {C::CornerRadius, " CORNERRADIUS"},
                                         {C::Anchor, " ANCHOR"},
                                         {C::WidthUnit, " WIDTHUNIT"},
                                         {C::HeightUnit, " HEIGHTUNIT"}},
                                        kUrl);
// The same list without one column.
template <size_t N>
constexpr std::array<AnnoOption, N - 1> without_column(const std::array<AnnoOption, N>& list,
                                                       AnnoColumn dropped) {
  std::array<AnnoOption, N - 1> kept{};
  size_t at = 0;
  for (const AnnoOption& option : list)
    if (option.column != dropped) kept[at++] = option;  // no constant when `dropped` is not in the list
  return kept;
}
// An oval has no corners.
constexpr auto kOvalOptions = without_column(kRectangleOptions, C::CornerRadius);
constexpr AnnoGroup kBoxGroups[] = {
    group(" fillAttrs=(", C::FillStyleElement, {C::FillColor, C::FillTransparency}, C::LineStyleElement),
    group(" outlineAttrs=(", C::LineStyleElement, kLineAttributes, C::Rotate),
};

constexpr auto kPolygonOptions =
    join(kOneSpace, kLayering, kAxes, {{C::Display, " DISPLAY"}}, kFillAttributes,
         {{C::LineStyleElement, " outlineAttrs"}}, kLineAttributeMembers, kDrawSpace, kUrl);
// The transparency of a polygon opens no group: without a fill colour it stands alone.
constexpr AnnoGroup kPolygonGroups[] = {
    group(" fillAttrs=(", C::FillStyleElement, {C::FillColor}, C::LineStyleElement),
    group(" outlineAttrs=(", C::LineStyleElement, kLineAttributes, C::DrawSpace),
};
constexpr auto kPolylineOptions = join(kOneSpace, kLayering, kAxes, {{C::LineStyleElement, " lineAttrs"}},
                                       kLineAttributeMembers, kDrawSpace, kUrl);

constexpr auto kImageOptions =
    join(kPointPositions, kOneSpace, kLayering, {{C::ImageScale, " SCALE"}, {C::Border, " BORDER"}}, kAxes,
         kDrawSpace, {{C::LineStyleElement, " BORDERATTRS"}}, kLineAttributeMembers,
         {{C::Rotate, " ROTATE"},
          {C::Anchor, " ANCHOR"},
          {C::Width, " WIDTH"},
          {C::WidthUnit, " SIZEUNIT"},
          {C::Height, " HEIGHT"},
          {C::HeightUnit, " SIZEUNIT"}},
         kUrl);
constexpr AnnoGroup kImageGroups[] = {kBorderGroup};

constexpr uint8_t kTwoPoints = kAnnoX | kAnnoY | kAnnoX2 | kAnnoY2;
constexpr uint8_t kBox = kAnnoX | kAnnoY | kAnnoWidth | kAnnoHeight;
constexpr uint8_t kPoint = kAnnoX | kAnnoY;

constexpr AnnoStatement kLine{"LINE", " DrawLine", kLinePositions, kTwoPoints, kLineOptions, kLineGroups};
constexpr AnnoStatement kArrow{"ARROW",    " DrawArrow",  kLinePositions,
                               kTwoPoints, kArrowOptions, kArrowGroups};
constexpr AnnoStatement kRectangle{"RECTANGLE", " DrawRectangle",  kBoxPositions,
                                   kBox,        kRectangleOptions, kBoxGroups};
constexpr AnnoStatement kOval{"OVAL", " DrawOval", kBoxPositions, kBox, kOvalOptions, kBoxGroups};
constexpr AnnoStatement kPolygon{"POLYGON", " BeginPolygon", kPointPositions,
                                 kPoint,    kPolygonOptions, kPolygonGroups};
constexpr AnnoStatement kPolyline{"POLYLINE", " BeginPolyline", kPointPositions,
                                  kPoint,     kPolylineOptions, kLineGroups};
constexpr AnnoStatement kVertex{"POLYCONT", " Draw", kPointPositions, kPoint, kOneSpace, {}};

constexpr size_t kMostGroups = 2;
static_assert(std::size(kTextGroups) <= kMostGroups && std::size(kBoxGroups) <= kMostGroups &&
              std::size(kPolygonGroups) <= kMostGroups && std::size(kTextAttributeGroups) <= kMostGroups);

// ---------------------------------------------------------------- writing values

constexpr std::string_view kDataSetName = "annotation";  // as messages name the data set

// A colour the template reads as one word stands as given: a style reference
// (GraphData1:ContrastColor) or a known colour whose name is one name token; any other as its
// colour code, an unknown one gray and named with its row.
void write_color(const AnnoColumnInfo& info, std::string_view color, int64_t row_number, TemplateOut& out) {
  if (tpl_is_style_color_reference(color))
    out.text(color);
  else
    out.data_color(color, {kDataSetName, info.name, row_number}, anno_name_token(color));
}

void write_value(const AnnoColumnInfo& info, const AnnoValue& value, int64_t row_number, TemplateOut& out) {
  if (value.numeric && info.text_form == AnnoTextForm::Color) {
    // A colour column the data set reader read as numbers holds codes of eight digits.
    write_color(info, tpl_color_text_of_number(value.number), row_number, out);
    return;
  }
  if (value.numeric) {
    if (info.exact_number)
      out.data_number(value.number);
    else
      out.number(value.number);
    return;
  }
  switch (info.text_form) {
    case AnnoTextForm::Bare: out.text(value.text); return;
    case AnnoTextForm::Quoted: out.quoted_text(value.text); return;
    case AnnoTextForm::QuotedAsIs: out.text("\"").text(value.text).text("\""); return;
    case AnnoTextForm::Display:
      if (value.text.size() == 3)  // ALL; the check allows no other three-letter value
        out.text(value.text);
      else
        out.text("(").text(value.text).text(")");
      return;
    case AnnoTextForm::Color: write_color(info, value.text, row_number, out); return;
  }
}

bool in_group(const std::optional<AnnoColumn>& slot, AnnoColumn column) { return slot && *slot == column; }

struct GroupState {
  bool open = false;
  bool closed = false;
  bool style = false;
  bool member = false;
};

// Writes the entries that have a value, in list order, with their groups. A character
// coordinate stands back when its numeric column gave the coordinate; `checked` false
// writes values that were checked before.
void write_options(const AnnoRow& row, std::span<const AnnoOption> entries, std::span<const AnnoGroup> groups,
                   TemplateOut& out, uint8_t& coordinates, bool checked) {
  std::array<GroupState, kMostGroups> state{};
  auto close = [&](size_t g) {
    const AnnoGroup& group = groups[g];
    out.text(state[g].member || group.close_without_member.empty() ? group.close
                                                                   : group.close_without_member);
    state[g].open = false;
    state[g].closed = true;
  };
  for (const AnnoOption& entry : entries) {
    for (size_t g = 0; g < groups.size(); ++g)
      if (state[g].open && in_group(groups[g].closing, entry.column)) close(g);
    const AnnoValue& value = row[entry.column];
    if (value.empty()) continue;
    const AnnoColumnInfo& info = anno_column_info(entry.column);
    if (!value.numeric && (coordinates & info.coordinate) != 0) continue;
    bool dropped = false;
    for (size_t g = 0; g < groups.size(); ++g)
      if (in_group(groups[g].member, entry.column) && !state[g].open) dropped = true;
    if (dropped) continue;
    if (checked && !anno_column_value_usable(entry.column, value, {row.number})) continue;
    for (size_t g = 0; g < groups.size(); ++g) {
      const AnnoGroup& group = groups[g];
      if (in_group(group.style, entry.column)) state[g].style = true;
      const bool opens =
          std::any_of(group.opening.begin(), group.opening.end(),
                      [&](const std::optional<AnnoColumn>& c) { return in_group(c, entry.column); });
      if (opens && !state[g].open && !state[g].closed) {
        out.text(state[g].style ? std::string_view("(") : group.head);
        state[g].open = true;
      }
      if (in_group(group.member, entry.column)) state[g].member = true;
    }
    out.text(entry.text).text("=");
    write_value(info, value, row.number, out);
    coordinates |= info.coordinate;
  }
  for (size_t g = 0; g < groups.size(); ++g)
    if (state[g].open) close(g);
}

// The column a message names for a coordinate that no column gives.
constexpr std::pair<uint8_t, std::string_view> kCoordinateNames[] = {
    {kAnnoX, "X1"},  {kAnnoY, "Y1"},        {kAnnoX2, "X2"},
    {kAnnoY2, "Y2"}, {kAnnoWidth, "WIDTH"}, {kAnnoHeight, "HEIGHT"},
};

// A row that is left out for a value it lacks is reported with its number. One left out for a
// value the check refused has the check's message, which names the row.
host::Status row_lacks(std::string_view keyword, const AnnoRow& row, std::string_view column) {
  (void)host::message<msg::chart::annotation_value_missing>(keyword, row.number, column);
  return host::Status::user_error();
}

// Succeeds when every coordinate in `required` is given by a usable value of the position list.
host::Status check_positions(std::string_view keyword, std::span<const AnnoOption> positions,
                             uint8_t required, const AnnoRow& row) {
  uint8_t given = 0;
  for (const AnnoOption& position : positions) {
    const AnnoValue& value = row[position.column];
    // A missing number or a blank text gives no coordinate, nor does a value of the wrong type.
    if (value.empty() || !anno_value_of_its_type(position.column, value)) continue;
    if (!anno_column_value_usable(position.column, value, {row.number, keyword}))
      return host::Status::user_error();
    given |= anno_column_info(position.column).coordinate;
  }
  for (const auto& [coordinate, name] : kCoordinateNames)
    if ((required & coordinate) != 0 && (given & coordinate) == 0) return row_lacks(keyword, row, name);
  return {};
}

host::Status write_shape(const AnnoStatement& statement, const AnnoRow& row, TemplateOut& out) {
  VU_TRY(check_positions(statement.keyword, statement.positions, statement.required, row));
  out.text(statement.head);
  uint8_t written = 0;
  write_options(row, statement.positions, {}, out, written, false);
  out.text(" /");
  write_options(row, statement.options, statement.groups, out, written, true);
  out.text(";");
  return {};
}

// The label of a TEXT or TEXTCONT row is there and is text. A text starts with a label that
// is not blank; a blank piece may only go on with a text.
bool label_usable(const AnnoRow& row, std::string_view keyword, bool starts_text) {
  const AnnoValue& label = row[C::Label];
  const std::string_view column = anno_column_info(C::Label).name;
  if (!label.present || !anno_value_of_its_type(C::Label, label) || (starts_text && label.empty()))
    return row_lacks(keyword, row, column).ok();
  return anno_column_value_usable(C::Label, label, {row.number, keyword});
}

// The text attributes and the label of one piece of a text.
void write_label_piece(const AnnoRow& row, const TextContext* context, TemplateOut& out) {
  uint8_t unused = 0;
  write_options(row, kTextAttributes, kTextAttributeGroups, out, unused, true);
  const std::string_view label = row[C::Label].text;
  if (label.empty()) {
    out.text("' '");
  } else if (context != nullptr) {
    (void)text_write_rich_items(context, out, label.data(), static_cast<int64_t>(label.size()));
  } else {
    out.text(" ").quoted_text(label);
  }
}

}  // namespace

host::Status anno_write_draw_text(const AnnoRow& row, const TextContext* context, TemplateOut& out,
                                  TemplateOut& options) {
  if (!label_usable(row, "TEXT", true)) return host::Status::user_error();
  // A text is placed at its position: without one there is nowhere to draw it.
  VU_TRY(check_positions("TEXT", kPointPositions, kPoint, row));
  out.text("DrawText ");
  write_label_piece(row, context, out);
  options.text(" /");
  uint8_t coordinates = 0;
  write_options(row, kTextOptions, kTextGroups, options, coordinates, true);
  options.text(";");
  return {};
}

host::Status anno_write_text_continuation(const AnnoRow& row, const TextContext* context, TemplateOut& out) {
  if (!label_usable(row, "TEXTCONT", false)) return host::Status::user_error();
  write_label_piece(row, context, out);
  return {};
}

host::Status anno_write_draw_line(const AnnoRow& row, TemplateOut& out) {
  return write_shape(kLine, row, out);
}
host::Status anno_write_draw_arrow(const AnnoRow& row, TemplateOut& out) {
  return write_shape(kArrow, row, out);
}
host::Status anno_write_draw_rectangle(const AnnoRow& row, TemplateOut& out) {
  return write_shape(kRectangle, row, out);
}
host::Status anno_write_draw_oval(const AnnoRow& row, TemplateOut& out) {
  return write_shape(kOval, row, out);
}
host::Status anno_write_begin_polygon(const AnnoRow& row, TemplateOut& out) {
  return write_shape(kPolygon, row, out);
}
host::Status anno_write_begin_polyline(const AnnoRow& row, TemplateOut& out) {
  return write_shape(kPolyline, row, out);
}
host::Status anno_write_draw_vertex(const AnnoRow& row, TemplateOut& out) {
  return write_shape(kVertex, row, out);
}

host::Status anno_write_draw_image(const AnnoRow& row, TemplateOut& out) {
  const AnnoValue& image = row[C::Image];
  const std::string_view column = anno_column_info(C::Image).name;
  // A blank file name names no image.
  if (image.empty() || !anno_value_of_its_type(C::Image, image)) return row_lacks("IMAGE", row, column);
  if (!anno_column_value_usable(C::Image, image, {row.number, "IMAGE"})) return host::Status::user_error();
  out.text(" DrawImage ");
  write_value(anno_column_info(C::Image), image, row.number, out);
  out.text(" /");
  uint8_t coordinates = 0;
  write_options(row, kImageOptions, kImageGroups, out, coordinates, true);
  out.text(";");
  return {};
}
