#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace emu {

// A format as written in a sidecar or statement: [$]NAME[w][.[d]].
struct FormatSpec {
  std::string name;  // upper case, "$" kept for character formats; empty for w.d
  int width = 0;     // 0 = the format's default
  int decimals = 0;
  bool has_decimals = false;

  bool is_character() const { return !name.empty() && name.front() == '$'; }
  std::string text() const;  // canonical form, e.g. "BEST12." or "8.2"
};

// The format a text writes; none when it writes none, or when the width it writes lies
// outside the width range of its format (0 and 400 alike: `BEST0.`, `400.2`), which `why`
// then names ("its width 400 is outside 1 to 32"; an unknown name is judged by the format
// that stands in for it). A format without a width takes its default.
std::optional<FormatSpec> parse_format(std::string_view text, std::string* why = nullptr);

enum class FormatKind { Fixed, Best, Character, Date, DateTime };

// A format ready to apply: known kind, width and decimals resolved. note holds a
// text for the log when the format was not known and BEST stands in for it, or when a width a
// caller gives outside the format's range is held at its nearer end.
struct ResolvedFormat {
  FormatKind kind = FormatKind::Best;
  int width = 12;
  int decimals = 0;
  std::string note;
};

ResolvedFormat resolve_format(const FormatSpec& format_spec);
// No format at all: BEST12. for numbers, $ of the value's own length for text.
ResolvedFormat default_number_format();

// Numeric result is exactly width characters, right-aligned; a value that cannot
// be shown in the width gives width asterisks.
std::string format_number(double value, const ResolvedFormat& format);
// Character result: padded with blanks or cut to width (width 0 keeps the value).
std::string format_text(std::string_view value, const ResolvedFormat& format);

// The formatted text without leading and trailing blanks.
std::string_view trim_blanks(std::string_view text);

}  // namespace emu
