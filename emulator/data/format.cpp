/*
 * Turns format text such as "F8.2" into a specification, settles it against a table of known
 * formats, and renders numbers, dates and texts with the result. Parsing rejects malformed text
 * and widths outside the table's range, while resolving replaces unknown names and clamps widths,
 * leaving a note for the caller. Rendering expects a resolved format: numbers are right-aligned in
 * their width and become stars when no notation fits, and texts are cut or padded on the right.
 * The table is constant and shared by parsing and resolving, so a new format needs an entry there
 * as well as a rendering case.
 */
#include "data/format.h"

#include "data/stored_number.h"
#include "host/abi.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace emu {

namespace {

// A default width of 0 means no width at all, so a text keeps its own length. The limits are
// inclusive.
struct FormatRule {
  std::string_view name;
  FormatKind kind;
  int default_width;
  int min_width;
  int max_width;
};

// The formats that stand in for an unknown name, of numbers and of text.
constexpr std::string_view kBestFormat = "BEST";
constexpr std::string_view kCharacterFormat = "$";

// The formats this host knows; "" is the plain w.d form.
constexpr std::array kFormatRules{
    FormatRule{"", FormatKind::Fixed, 8, 1, kWidestNumericFormat},
    FormatRule{"F", FormatKind::Fixed, 8, 1, kWidestNumericFormat},
    FormatRule{kBestFormat, FormatKind::Best, 12, 1, kWidestNumericFormat},
    FormatRule{kCharacterFormat, FormatKind::Character, 0, 1, 32767},
    FormatRule{"DATE", FormatKind::Date, 9, 5, 11},
    FormatRule{"DATETIME", FormatKind::DateTime, 18, 13, 40},
};

// The comparison is exact and the table is in upper case, so names must arrive folded, as
// parse_format leaves them. The empty name matches the plain w.d entry.
const FormatRule* rule_named(std::string_view name) {
  const auto rule = std::find_if(kFormatRules.begin(), kFormatRules.end(),
                                 [&](const FormatRule& r) { return r.name == name; });
  return rule == kFormatRules.end() ? nullptr : &*rule;
}

constexpr int kBestDefaultWidth = 12;
// A double carries 15 decimal digits reliably; more would show noise from its binary form.
constexpr int kSignificantDigits = 15;

constexpr std::array<std::string_view, 12> kMonthAbbreviations{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Digits are excluded so that "BEST12" splits into a name and a width.
bool is_name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Text that is already too long comes back uncut, so callers must check the width themselves.
std::string right_align(std::string text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return text;
  return std::string(w - text.size(), ' ') + text;
}

std::string stars(int width) { return std::string(static_cast<std::size_t>(std::max(width, 1)), '*'); }

// The pattern must take an int precision through "*" and then a double. snprintf reports the
// length it wanted, hence the limit to what the buffer holds.
std::string printf_text(const char* pattern, int precision, double value) {
  std::array<char, 512> buffer{};
  const int n = std::snprintf(buffer.data(), buffer.size(), pattern, precision, value);
  if (n < 0) return {};
  return std::string(buffer.data(), std::min(static_cast<std::size_t>(n), buffer.size() - 1));
}

void strip_fraction_zeros(std::string& text) {
  const auto dot = text.find('.');
  // Without a point the zeros belong to the integer, as in "100", and must stay.
  if (dot == std::string::npos) return;
  auto end = text.find_first_of("Ee", dot);
  // The exponent is set aside so that its zeros survive: "1.500E+10" becomes "1.5E+10".
  const std::string exponent = end == std::string::npos ? std::string() : text.substr(end);
  std::string mantissa = text.substr(0, end == std::string::npos ? text.size() : end);
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  text = mantissa + exponent;
}

// Most digits first: fixed notation when it shows at least as many significant
// digits as scientific notation would, scientific otherwise.
std::string best_text(double value, int width) {
  // Zero must leave here because its logarithm is not finite.
  if (value == 0) return "0";
  const double magnitude = std::fabs(value);
  const int sign = value < 0 ? 1 : 0;
  const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));

  std::string fixed;
  int fixed_significant = -1;
  // Below 1 the leading "0" takes one place. For 1234.5678 in width 8 the exponent is 3, so there
  // are 4 integer digits, and 8 - 4 - 1 for the point leaves 3 decimals: "1234.568".
  const int int_digits = exponent >= 0 ? exponent + 1 : 1;
  if (sign + int_digits <= width) {
    int decimals = width - sign - int_digits - 1;
    // This caps the output at 15 significant digits. For 0.05 the exponent is -2, giving 16
    // decimals, the first of which is a zero that does not count.
    const int max_decimals =
        exponent >= 0 ? kSignificantDigits - int_digits : kSignificantDigits - exponent - 1;
    decimals = std::clamp(decimals, 0, std::max(max_decimals, 0));
    for (; decimals >= 0; --decimals) {
      std::string text = printf_text("%.*f", decimals, value);
      strip_fraction_zeros(text);
      // The width is checked on the rounded text, since rounding can add a digit: 99.9 in width 2
      // becomes "100", and fixed stays empty.
      if (static_cast<int>(text.size()) <= width) {
        fixed = text;
        fixed_significant = exponent >= 0 ? int_digits + decimals : decimals + exponent + 1;
        break;
      }
    }
    // A small value that shows as plain zero has no significant digits, so that any scientific
    // text beats it.
    if (fixed == "0" || fixed == "-0") fixed_significant = 0;
  }

  std::string scientific;
  int scientific_significant = -1;
  // Counts the "E", the sign and at least two exponent digits: 4 for E-07, 5 for E+100.
  const int exponent_length = 2 + std::max(2, static_cast<int>(std::to_string(std::abs(exponent)).size()));
  // The further 2 places are the leading digit and the point. 1.23456E-7 in width 8 gets 8 - 4 - 2
  // = 2 decimals: "1.23E-07".
  for (int mantissa_decimals = std::min(width - sign - exponent_length - 2, kSignificantDigits - 1);
       mantissa_decimals >= 0; --mantissa_decimals) {
    std::string text = printf_text("%.*E", mantissa_decimals, value);
    strip_fraction_zeros(text);
    if (static_cast<int>(text.size()) <= width) {
      scientific = text;
      scientific_significant = mantissa_decimals + 1;
      break;
    }
  }
  // Covers a width with room for one digit and the exponent but no point, such as "1E-07" in width
  // 5, where the loop above does not run.
  if (scientific.empty() && sign + 1 + exponent_length <= width) {
    scientific = printf_text("%.*E", 0, value);
    scientific_significant = 1;
    // Rounding can lengthen the exponent: 9.6E+99 turns into "1E+100".
    if (static_cast<int>(scientific.size()) > width) scientific.clear();
  }

  // From 1 upwards fixed notation wins whenever it fits. Below 1 the digit counts decide and a tie
  // goes to fixed: 0.00123 in width 8 counts 4 digits against 3 and shows as "0.00123".
  if (!fixed.empty() && (exponent >= 0 || fixed_significant >= scientific_significant)) return fixed;
  if (!scientific.empty()) return scientific;
  return fixed;
}

// The width picks the form: "05-MAR-2024" from 11 with a dash, "05MAR2024" from 9, "05MAR24" from
// 7, otherwise "05MAR". Callers have already limited the year to 1 to 9999.
std::string date_text(std::chrono::year_month_day date, int width, char separator) {
  const unsigned day = static_cast<unsigned>(date.day());
  const auto month = kMonthAbbreviations[static_cast<unsigned>(date.month()) - 1];
  const int year = static_cast<int>(date.year());
  std::array<char, 32> buffer{};
  if (width >= 11 && separator == '-')
    std::snprintf(buffer.data(), buffer.size(), "%02u-%.3s-%04d", day, month.data(), year);
  else if (width >= 9)
    std::snprintf(buffer.data(), buffer.size(), "%02u%.3s%04d", day, month.data(), year);
  else if (width >= 7)
    std::snprintf(buffer.data(), buffer.size(), "%02u%.3s%02d", day, month.data(), year % 100);
  else
    std::snprintf(buffer.data(), buffer.size(), "%02u%.3s", day, month.data());
  return buffer.data();
}

constexpr double kSecondsPerDay = 86400.0;
// Day counts and datetimes count from 1960-01-01; the calendar shown covers years 1..9999.
constexpr double kFirstDay = -715'509.0;  // 0001-01-01
constexpr double kLastDay = 2'936'547.0;  // 9999-12-31

std::chrono::year_month_day civil_from_days(long day_count) {
  using namespace std::chrono;
  return year_month_day{sys_days{year{1960} / January / 1} + days{day_count}};
}

std::string format_date(double value, int width) {
  // Rounding down keeps times before the epoch on the right day: -0.5 falls on day -1, 31 December
  // 1959.
  const double day = std::floor(value);
  // The range must be checked before the cast to long, which is undefined for a double that does
  // not fit.
  if (day < kFirstDay || day > kLastDay) return stars(width);
  return date_text(civil_from_days(static_cast<long>(day)), width, width >= 11 ? '-' : ' ');
}

std::string format_datetime(double value, int width, int decimals) {
  const double day = std::floor(value / kSecondsPerDay);
  if (day < kFirstDay || day > kLastDay) return stars(width);
  // Since the day was rounded down, the remainder is not negative: value -1 gives day -1 and
  // second 86399, that is 23:59:59.
  double seconds_of_day = value - day * kSecondsPerDay;
  const int whole = static_cast<int>(std::floor(seconds_of_day));
  const int hour = whole / 3600;
  const int minute = whole / 60 % 60;
  const int second = whole % 60;
  // Nine date characters plus nine for ":hh:mm:ss" need 18 places. Narrower widths use the
  // two-digit year, which needs 16, or 13 once the seconds are dropped below.
  std::string text = date_text(civil_from_days(static_cast<long>(day)), width >= 18 ? 9 : 7, ' ');
  std::array<char, 64> buffer{};
  if (width < 16) {
    std::snprintf(buffer.data(), buffer.size(), ":%02d:%02d", hour, minute);
    return text + buffer.data();
  }
  std::snprintf(buffer.data(), buffer.size(), ":%02d:%02d:%02d", hour, minute, second);
  text += buffer.data();
  // One place is kept for the decimal point. Width 21 leaves 21 - 18 - 1 = 2 decimals, even if
  // more were asked for.
  const int room = width - static_cast<int>(text.size()) - 1;
  const int shown = std::min(decimals, room);
  if (shown > 0) {
    const double fraction = seconds_of_day - whole;
    std::string digits = printf_text("%.*f", shown, fraction);  // "0.xxx"
    if (digits.size() > 1 && digits[0] == '0') text += digits.substr(1);
  }
  return text;
}

}  // namespace

std::string FormatSpec::text() const {
  std::string result = name;
  if (width > 0) result += std::to_string(width);
  result += '.';
  // Zero decimals are not written, so "F8.0" reads back as "F8.".
  if (has_decimals && decimals > 0) result += std::to_string(decimals);
  return result;
}

std::optional<FormatSpec> parse_format(std::string_view text, std::string* why) {
  // A reason is given for a width out of range; other failures return nullopt with why empty.
  if (why != nullptr) why->clear();
  text = trim_blanks(text);
  FormatSpec format_spec;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') format_spec.name += text[i++];
  while (i < text.size() && is_name_char(text[i])) format_spec.name += upper(text[i++]);
  const std::size_t width_at = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const std::string_view width = text.substr(width_at, i - width_at);
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::size_t start = i;
    long long decimals = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      decimals = decimals * 10 + (text[i] - '0');
      // Stopping here also keeps the running number from overflowing on a long string of digits.
      if (decimals > 32767) return std::nullopt;
    }
    format_spec.decimals = static_cast<int>(decimals);
    format_spec.has_decimals = i > start;
  }
  // Leftover characters reject the whole text, and so does a lone "." or ".2", which has neither
  // name nor width. The point itself is optional.
  if (i != text.size() || (format_spec.name.empty() && width.empty())) return std::nullopt;
  if (width.empty()) return format_spec;
  // The width must lie in its format's range, or in that of the format that stands in for
  // an unknown name; a width of 0 is no more a width than one of 400.
  const FormatRule* rule = rule_named(format_spec.name);
  if (rule == nullptr) rule = rule_named(format_spec.is_character() ? kCharacterFormat : kBestFormat);
  // Leading zeros are dropped but one digit is kept: "008" becomes "8" and "000" becomes "0",
  // which then fails the minimum.
  const std::string_view digits = width.substr(std::min(width.find_first_not_of('0'), width.size() - 1));
  int value = 0;
  const bool read = digits.size() <= 5 &&
                    std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc();
  if (!read || value < rule->min_width || value > rule->max_width) {
    // For "DATE3." the reason reads "its width 3 is outside 5 to 11".
    if (why != nullptr)
      *why = "its width " + std::string(digits) + " is outside " + std::to_string(rule->min_width) + " to " +
             std::to_string(rule->max_width);
    return std::nullopt;
  }
  format_spec.width = value;
  return format_spec;
}

ResolvedFormat resolve_format(const FormatSpec& format_spec) {
  const FormatRule* rule = rule_named(format_spec.name);
  ResolvedFormat resolved;
  if (rule == nullptr) {
    resolved.kind = format_spec.is_character() ? FormatKind::Character : FormatKind::Best;
    // An unknown text format keeps its width as given, even 0 for no width, while a numeric one is
    // capped or gets the BEST default.
    resolved.width =
        format_spec.is_character()
            ? format_spec.width
            : (format_spec.width > 0 ? std::min(format_spec.width, kWidestNumericFormat) : kBestDefaultWidth);
    resolved.note = "Format " + format_spec.text() + " is not known; " +
                    (format_spec.is_character()
                         ? std::string("$") + (resolved.width > 0 ? std::to_string(resolved.width) : "") + "."
                         : "BEST" + std::to_string(resolved.width) + ".") +
                    " is used instead.";
    return resolved;
  }
  resolved.kind = rule->kind;
  resolved.width = format_spec.width > 0 ? format_spec.width : rule->default_width;
  // A specification need not come from parse_format, so its width is checked again, here by
  // clamping: DATE with width 20 becomes 11 and a note says so. Width 0 is let through for "$".
  if (resolved.width != 0 && (resolved.width < rule->min_width || resolved.width > rule->max_width)) {
    const int clamped = std::clamp(resolved.width, rule->min_width, rule->max_width);
    resolved.note = "Width " + std::to_string(resolved.width) + " of format " + format_spec.text() +
                    " is out of range; " + std::to_string(clamped) + " is used instead.";
    resolved.width = clamped;
  }
  // Decimals are held below the width: width 5 with 9 decimals asked for gives 4.
  resolved.decimals =
      format_spec.has_decimals ? std::min(format_spec.decimals, std::max(resolved.width - 1, 0)) : 0;
  return resolved;
}

ResolvedFormat default_number_format() { return ResolvedFormat{FormatKind::Best, kBestDefaultWidth, 0, {}}; }

std::string format_number(double value, const ResolvedFormat& format) {
  const int width = format.width > 0 ? format.width : kBestDefaultWidth;
  // Missing values leave before any arithmetic or rounding is tried on them.
  if (is_missing(value)) return right_align(".", width);
  std::string text;
  switch (format.kind) {
    case FormatKind::Fixed: {
      // Ties round away from zero, as users of a w.d format expect (2.25 at one decimal is 2.3).
      const double scale = std::pow(10.0, format.decimals);
      // 2.25 is scaled to 22.5, rounded to 23 and divided back to 2.3. Near 9.0e15 and beyond,
      // doubles have almost no room for a fraction, so larger values are left alone.
      if (std::fabs(value * scale) < 9.0e15) value = std::round(value * scale) / scale;
      text = printf_text("%.*f", format.decimals, value);
      if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-')
        text.erase(0, 1);  // no "-0.00"
      // Decimals are given up before the value is: 12345.678 with width 6 and 2 decimals does not
      // fit as "12345.68" and is shown as "12346".
      if (static_cast<int>(text.size()) > width) text = best_text(value, width);
      break;
    }
    case FormatKind::Best:
    case FormatKind::Character: text = best_text(value, width); break;
    case FormatKind::Date: text = format_date(value, width); break;
    case FormatKind::DateTime: text = format_datetime(value, width, format.decimals); break;
  }
  // The last resort when nothing fits: 123456 in width 3 gives "***".
  if (text.empty() || static_cast<int>(text.size()) > width) return stars(width);
  return right_align(std::move(text), width);
}

std::string format_text(std::string_view value, const ResolvedFormat& format) {
  if (format.width <= 0) return std::string(value);
  // The width counts bytes. "Zoë" takes 4, so at width 3 the loop below backs up to 2, and the
  // padding then gives "Zo" and one blank.
  auto cut = std::min(value.size(), static_cast<std::size_t>(format.width));
  // never split a multi-byte character
  while (cut > 0 && cut < value.size() && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  std::string text(value.substr(0, cut));
  text.resize(static_cast<std::size_t>(format.width), ' ');
  return text;
}

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Text made of blanks alone gives an empty view. Tabs and other white space are not trimmed, and
  // the result points into the caller's text.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace emu
