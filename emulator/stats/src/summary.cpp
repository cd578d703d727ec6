// Summary engine. Weighting rule (also in README.md), with f the frequency
// and w the weight of a row and x the analysis value:
//   rows whose frequency is missing or below 1 after truncation to an integer
//   are dropped entirely (not counted in the class frequency either);
//   rows whose weight is missing or negative, or whose x is missing, are left
//   out of that variable's statistics but still counted in the frequency;
//   N = sum f, sum = sum f*w*x, mean = sum / sum f*w,
//   variance = sum f*w*(x - mean)^2 / (N - 1), std = sqrt(variance),
//   stderr = sqrt(variance / sum f*w), limits mean +- t(df = N - 1) * stderr,
//   median = weighted median over weights f*w (average of the two middle
//   values when the cumulative weight hits exactly half).

#include "emu/stats/summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "emu/stats/missing.h"
#include "emu/stats/student_t.h"

namespace emu {
namespace {

// The kind sits in the top bits of a handle. Numbering starts at 1, so a zero handle matches no
// kind. Analysis and Median handles both index analyses_ but differ in kind, which keeps one from
// being passed where the other is expected.
enum class HandleKind : std::int64_t { Table = 1, Class, Analysis, Median, Variable, Carried };

// Handle layout: index + 1 in bits 0 to 19, the owner in bits 20 to 39, the kind from bit 40 up.
// The owner and index fields have the same width, so kFieldMask serves both.
constexpr int kKindShift = 40;
constexpr int kOwnerShift = 20;
constexpr std::int64_t kFieldMask = (std::int64_t{1} << kOwnerShift) - 1;

// The index is stored plus one so that an empty field can be told from index 0. For example the
// second class (index 1) gives (2 << 40) | 2, and the first variable of analysis 3 gives (5 << 40)
// | (3 << 20) | 1.
SummaryHandle make_handle(HandleKind kind, std::size_t index, std::size_t owner = 0) {
  return (static_cast<std::int64_t>(kind) << kKindShift) | (static_cast<std::int64_t>(owner) << kOwnerShift) |
         static_cast<std::int64_t>(index + 1);
}

// Reverses make_handle for one expected kind. A zero index field is refused before the
// subtraction, which would otherwise wrap to a huge index. Whether the index exists is left to the
// caller, which compares it with the size of its own vector.
std::optional<std::size_t> handle_index(SummaryHandle handle, HandleKind kind) {
  if ((handle >> kKindShift) != static_cast<std::int64_t>(kind)) return std::nullopt;
  const std::int64_t field = handle & kFieldMask;
  if (field == 0) return std::nullopt;
  return static_cast<std::size_t>(field - 1);
}

// Meaningful for Variable handles, whose owner is the index of their analysis; the other kinds are
// made with owner 0.
std::size_t handle_owner(SummaryHandle handle) {
  return static_cast<std::size_t>((handle >> kOwnerShift) & kFieldMask);
}

std::string handle_text(SummaryHandle handle) { return std::to_string(handle); }

// The codes that request_stat accepts. The median is absent because it has its own request method
// and its own kind of handle.
constexpr StatCode kKnownStats[] = {
    StatCode::Count,
    StatCode::Sum,
    StatCode::Mean,
    StatCode::StdDev,
    StatCode::StdErr,
    StatCode::UpperClm,
    StatCode::LowerClm,
    StatCode::LowerClmOneSided,
    StatCode::UpperClmOneSided,
};

// Compares blank-padded texts as the host does: the shorter one is padded.
int compare_padded(std::string_view a, std::string_view b) {
  // Running to the longer length makes trailing blanks count for nothing: "A" and "A  " compare
  // equal, while a byte below the blank still sorts before the padding.
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned bytes, so that characters above 127 sort after the ASCII ones whether
    // or not plain char is signed.
    const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

// One row kept for a weighted median. Frequency and weight stay apart because weighted_median
// scales the weight alone before it multiplies them.
struct Sample {
  double x;
  double f;
  double w;
};

// A distinct formatted value of one class. first_row is the row that showed it first; the raw
// value is read from there again for sorting and for output, so it stands for every raw value
// sharing this text.
struct Level {
  std::size_t first_row;
  std::string formatted;
};

// Values whose magnitudes lie within 2^-kPlainRange and 2^kPlainRange are summed as they
// are: their products, squares and sums over billions of rows stay inside the double range.
// Beyond it they are scaled by a power of two that brings the largest to about 1 (exact, so
// a sum taken scaled and scaled back is the sum taken plainly wherever that one is finite).
constexpr int kPlainRange = 256;

// ilogb is the floor of the base-2 logarithm, so the scaled value lands in [0.5, 1): for 8 it is
// 3, the exponent becomes -4, and 8 * 2^-4 = 0.5. Zero, infinite and NaN input gives 0, which
// means no scaling.
int scale_to_one(double largest) {
  return largest > 0 && std::isfinite(largest) ? -std::ilogb(largest) - 1 : 0;
}

// Suppresses scaling inside the plain range: 2^100 would need -101 and gets 0, while 2^300 gets
// -301.
int scale_exponent(double largest) {
  const int exponent = scale_to_one(largest);
  return exponent < -kPlainRange || exponent > kPlainRange ? exponent : 0;
}

// Weights take even powers, so that the square root of a weighted sum of squares scales back exactly.
int even(int exponent) { return exponent % 2 == 0 ? exponent : exponent - 1; }

// a + b * c without an overflow on the way: infinite only when the result itself is beyond
// the double range.
double add_product(double a, double b, double c) {
  // The plain result stands when it is finite, or when an operand was already infinite or NaN. The
  // longer way below is for finite operands whose product or sum overflowed.
  const double plain = a + b * c;
  if (std::isfinite(plain) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return plain;
  int ea = 0, eb = 0, ec = 0;
  const double ma = std::frexp(a, &ea), mb = std::frexp(b, &eb), mc = std::frexp(c, &ec);
  // Both terms are brought to the larger exponent, so their sum stays small and only the last
  // ldexp can overflow. With a = -1.5 * 2^1023, b = 2^1000 and c = 2^24 the product alone is
  // infinite; here top is 1026, the terms are -0.1875 and 0.25, and 0.0625 * 2^1026 gives 2^1022.
  const int top = std::max(ea, eb + ec);
  return std::ldexp(std::ldexp(ma, ea - top) + std::ldexp(mb * mc, eb + ec - top), top);
}

// What one class combination gathers of one analysis variable over its rows, in row
// order: the sums of the first pass, the squares about the mean of the second, and the
// values themselves where a median needs them. With x' = x 2^x_scale and w' = w 2^w_scale,
// the squares are sum f*w'*(x' - mean')^2; the sums are plain (sum f*w*x, sum f*w) unless
// they left the double range, when a pass of their own takes them again scaled
// (`rescaled`: sum f*w'*x' and sum f*w').
struct Accumulator {
  // Counts only rows with a usable weight and a value of this variable, so it can be smaller than
  // the frequency of the cell.
  double n = 0;     // sum f
  double sumw = 0;  // sum f*w
  double sum = 0;   // sum f*w*x
  // Filled by add_square once the sums are final; it stays 0 for median analyses and where no
  // statistic needs it.
  double squares = 0;
  double largest_x = 0;  // of |x|
  double largest_w = 0;
  int x_scale = 0;
  int w_scale = 0;
  bool rescaled = false;
  std::vector<Sample> samples;  // median analyses only

  // The first pass, in plain arithmetic. The largest magnitudes are noted on the way because
  // choose_scales needs them before anything can be scaled. The weight needs no fabs, as
  // row_weight has turned negative ones away.
  void add(double f, double w, double x) {
    n += f;
    sumw += f * w;
    sum += f * w * x;
    largest_x = std::max(largest_x, std::fabs(x));
    largest_w = std::max(largest_w, w);
  }
  // After the first pass: the scales of the squares, and whether the sums need a pass of
  // their own (true then).
  bool choose_scales(bool weighted) {
    // An overflow shows up as an infinity, or as NaN once infinities of both signs have met;
    // isfinite catches both.
    rescaled = !std::isfinite(sum) || !std::isfinite(sumw);
    x_scale = rescaled ? scale_to_one(largest_x) : scale_exponent(largest_x);
    // Without a weight variable each weight is 1 and needs no scale. The exponent is made even
    // because the standard deviation later takes half of it.
    w_scale = weighted ? even(rescaled ? scale_to_one(largest_w) : scale_exponent(largest_w)) : 0;
    // The sums restart from zero for add_scaled. n is kept, since a frequency does not depend on
    // the scales and the extra pass does not count it again.
    if (rescaled) sum = sumw = 0;
    return rescaled;
  }
  // Valid only after choose_scales has returned true: the scales must be fixed and the sums
  // cleared, or scaled and plain terms would be mixed.
  void add_scaled(double f, double w, double x) {
    const double scaled_w = std::ldexp(w, w_scale);
    sumw += f * scaled_w;
    sum += f * scaled_w * std::ldexp(x, x_scale);
  }
  // Gives sum f*w' in either state: the sum is already scaled after a rescue, otherwise it is
  // scaled here. The standard error divides squares by this, so both must carry the same factor
  // 2^w_scale.
  double scaled_sumw() const { return rescaled ? sumw : std::ldexp(sumw, w_scale); }
  // The mean of x': within the double range whenever sum f*w is positive.
  double scaled_mean() const { return rescaled ? sum / sumw : std::ldexp(sum / sumw, x_scale); }
  // Needs the final sums, as each call takes the mean from them again; a row added to the sums
  // afterwards would leave the squares taken about different means.
  void add_square(double f, double w, double x) {
    if (!rescaled && x_scale == 0 && w_scale == 0) {
      const double mean = sum / sumw;
      squares += f * w * (x - mean) * (x - mean);
      return;
    }
    // Scaling comes before squaring: a deviation near 2^600 would overflow when squared, while the
    // scaled x is below 1 in magnitude.
    const double d = std::ldexp(x, x_scale) - scaled_mean();
    squares += f * std::ldexp(w, w_scale) * d * d;
  }
};

// One combination of class levels. levels holds one level number per class, in the table's class
// order; first_row supplies the carried values; frequency also counts rows whose weight cannot be
// used.
struct Cell {
  std::vector<std::size_t> levels;
  std::size_t first_row = 0;
  double frequency = 0;
  std::vector<std::vector<Accumulator>> values;  // [analysis][variable]
};

// The statistics that need the squares about the mean (a second pass over the rows).
bool needs_squares(StatCode code) {
  // Decides whether compute_table goes through the rows again. A table asking only for these four
  // does without the pass for squares and without the per-row cell numbers.
  return code != StatCode::Count && code != StatCode::Sum && code != StatCode::Mean &&
         code != StatCode::Median;
}

// A statistic's value; missing where it is not defined (`beyond` false) or where it is
// defined but beyond the double range (`beyond` true).
struct StatValue {
  double value = missing_value();
  bool beyond = false;
};

// An infinity means that the value exists but is too large, so it is flagged and later gets a
// note. NaN means undefined and becomes missing without one.
StatValue representable(double value) {
  if (std::isfinite(value)) return {value, false};
  return {missing_value(), !std::isnan(value)};
}

// Takes the samples by value because it drops and sorts them, and the accumulator is const to its
// caller.
StatValue weighted_median(std::vector<Sample> samples) {
  // Rows without weight must go before the search, or one could be taken as the upper middle
  // value. With x = 1, 2, 3 and weights 1, 0, 1 the median is (1 + 3) / 2 = 2; keeping the middle
  // row would give 1.5.
  std::erase_if(samples, [](const Sample& s) { return s.f * s.w <= 0; });
  if (samples.empty()) return {};
  std::stable_sort(samples.begin(), samples.end(),
                   [](const Sample& a, const Sample& b) { return a.x < b.x; });
  // Weights scaled to about 1 keep their total inside the double range.
  double largest_w = 0;
  for (const Sample& s : samples) largest_w = std::max(largest_w, s.w);
  const int w_scale = even(scale_exponent(largest_w));
  auto weight = [w_scale](const Sample& s) { return s.f * std::ldexp(s.w, w_scale); };
  double total = 0;
  for (const Sample& s : samples) total += weight(s);
  // With x = 1, 2, 3 and weights 1, 1, 2 the half is 2; the cumulative weight hits it exactly at x
  // = 2, so the result is 2.5. With weights 1, 1, 1 the half is 1.5, which is passed at x = 2, and
  // 2 is returned.
  const double half = total / 2;
  double cumulative = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    cumulative += weight(samples[i]);
    // This test must precede the >= test, which would also accept an exact hit and return the
    // lower value alone. midpoint averages without overflowing for large values of the same sign.
    if (cumulative == half && i + 1 < samples.size()) return {std::midpoint(samples[i].x, samples[i + 1].x)};
    if (cumulative >= half) return {samples[i].x};
  }
  return {samples.back().x};
}

// The tests go from the least demanding statistic to the most: the count is always defined, the
// sum needs a row, the mean a positive weight, and the rest N above 1. Moving a branch up or down
// changes when its statistic is missing.
StatValue statistic(StatCode code, const Accumulator& values, double alpha) {
  if (code == StatCode::Median) return weighted_median(values.samples);
  if (code == StatCode::Count) return representable(values.n);
  if (code == StatCode::Sum) {
    // A sum over no usable rows is missing, whereas the count of the same rows is 0.
    if (!(values.n > 0)) return {};
    return representable(values.rescaled ? std::ldexp(values.sum, -values.x_scale - values.w_scale)
                                         : values.sum);
  }
  // Rows that all weigh zero still have a sum, namely 0, but no mean, no deviation and no limits.
  if (!(values.sumw > 0)) return {};
  // The weight scale cancels in the quotient, so only the x scale is undone here; the sum above
  // has to undo both.
  if (code == StatCode::Mean)
    return representable(values.rescaled ? std::ldexp(values.sum / values.sumw, -values.x_scale)
                                         : values.sum / values.sumw);
  // N is the sum of frequencies, not the number of rows: one row with frequency 2 passes and has
  // variance 0, while one with frequency 1 would divide by zero.
  if (!(values.n > 1)) return {};
  // Of x' and w': 2^(2 x_scale + w_scale) times the variance.
  const double scaled_variance = values.squares / (values.n - 1);
  // The root halves the exponent: the variance carries 2 * x_scale + w_scale, so its root carries
  // x_scale + w_scale / 2. The division by 2 is exact because w_scale is even.
  if (code == StatCode::StdDev)
    return representable(std::ldexp(std::sqrt(scaled_variance), -values.x_scale - values.w_scale / 2));
  // Squares and weight sum both carry 2^w_scale, which cancels here, so the result is in units of
  // x' and only x_scale remains to be undone.
  const double scaled_se = std::sqrt(scaled_variance / values.scaled_sumw());
  if (code == StatCode::StdErr) return representable(std::ldexp(scaled_se, -values.x_scale));
  const bool two_sided = code == StatCode::UpperClm || code == StatCode::LowerClm;
  // Two-sided limits split alpha between the tails. With alpha 0.05 they use the 0.975 quantile
  // and one-sided limits the 0.95 quantile.
  const double t = t_quantile(two_sided ? 1 - alpha / 2 : 1 - alpha, values.n - 1);
  if (is_missing(t)) return {};
  const bool upper = code == StatCode::UpperClm || code == StatCode::UpperClmOneSided;
  // Mean and margin are added while both are in scaled units and the limit is scaled back once, so
  // a limit is lost only if it is itself beyond the double range.
  const double limit = add_product(values.scaled_mean(), upper ? t : -t, scaled_se);
  return representable(std::ldexp(limit, -values.x_scale));
}

// The words of the statistics in a note.
struct StatWord {
  StatCode code;
  const char* word;
};
// One-sided and two-sided limits share their words. Since run compares notes by these words, both
// limits beyond the range for the same variable and category give a single note.
constexpr StatWord kStatWords[] = {
    {StatCode::Count, "count"},
    {StatCode::Sum, "sum"},
    {StatCode::Mean, "mean"},
    {StatCode::StdDev, "standard deviation"},
    {StatCode::StdErr, "standard error"},
    {StatCode::UpperClm, "upper confidence limit"},
    {StatCode::LowerClm, "lower confidence limit"},
    {StatCode::LowerClmOneSided, "lower confidence limit"},
    {StatCode::UpperClmOneSided, "upper confidence limit"},
    {StatCode::Median, "median"},
};

std::string stat_word(StatCode code) {
  for (const StatWord& entry : kStatWords)
    if (entry.code == code) return entry.word;
  // Keeps a note readable for a code that has no entry in the table above.
  return "statistic " + std::to_string(static_cast<int>(code));
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // An all-blank text has no first non-blank, and the length computed below would be meaningless
  // for it.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Hashes the level numbers in order, so that (1, 2) and (2, 1) generally differ. A table without
// classes has an empty key for each row, which puts all its rows into one cell.
struct LevelsHash {
  std::size_t operator()(const std::vector<std::size_t>& levels) const {
    std::size_t h = levels.size();
    for (const std::size_t level : levels) h = h * 0x9E3779B97F4A7C15ULL + level;
    return h;
  }
};

// Class levels of the value keys met so far; kLeftOut marks a value whose rows are left out.
constexpr std::size_t kLeftOut = static_cast<std::size_t>(-1);
// Past this many keys a class stops remembering new ones (their rows are formatted).
constexpr std::size_t kKeyCacheLimit = std::size_t{1} << 16;
// The row contributes no values (left out, or without a usable weight).
constexpr std::uint32_t kNoCell = static_cast<std::uint32_t>(-1);

// The bytes of a value as they go into a result row: the memory image of the double for a numeric
// variable, the text for a character one.
std::string value_bytes(const RowSource& rows, std::size_t row, int variable) {
  if (rows.type(variable) == VarType::Numeric) {
    const double value = rows.number(row, variable);
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
  }
  std::string bytes(rows.text(row, variable));
  // Pads or cuts the text to the variable's length, so that the field has the same width in each
  // result row; required_row_size relies on that.
  bytes.resize(rows.length(variable), ' ');
  return bytes;
}

void put_bytes(std::span<std::byte> buffer, std::size_t offset, const void* data, std::size_t size,
               const char* what) {
  // The offset is tested first so that the subtraction cannot wrap. Adding offset and size instead
  // could overflow and let a huge offset through.
  if (offset > buffer.size() || size > buffer.size() - offset) {
    throw StatsError("summary result field (" + std::string(what) + ") at offset " + std::to_string(offset) +
                     " with " + std::to_string(size) + " bytes does not fit a row buffer of " +
                     std::to_string(buffer.size()) + " bytes");
  }
  std::memcpy(buffer.data() + offset, data, size);
}

}  // namespace

// Each defining method calls this first, so the specifications stay fixed once prepare has been
// called. Results are stored by position in them, and a later addition would put the two out of
// step.
void SummaryEngine::require_defining(const char* method) const {
  if (prepared_) throw StatsError(std::string(method) + ": requests are closed by prepare");
}

// Handles hold positions, not pointers, so they stay valid while the vectors grow. The range test
// refuses a well-formed handle whose table does not exist here.
std::size_t SummaryEngine::table_index(SummaryHandle handle) const {
  const auto index = handle_index(handle, HandleKind::Table);
  if (!index || *index >= tables_.size())
    throw StatsError("unknown summary table handle " + handle_text(handle));
  return *index;
}

std::size_t SummaryEngine::class_index(SummaryHandle handle) const {
  const auto index = handle_index(handle, HandleKind::Class);
  if (!index || *index >= classes_.size())
    throw StatsError("unknown summary class handle " + handle_text(handle));
  return *index;
}

// Analyses and medians share one vector, so an index alone cannot tell them apart. The kind can: a
// median handle is refused where an analysis is asked for, even though its slot exists.
std::size_t SummaryEngine::analysis_index(SummaryHandle handle, bool median) const {
  const auto index = handle_index(handle, median ? HandleKind::Median : HandleKind::Analysis);
  if (!index || *index >= analyses_.size()) {
    throw StatsError(std::string("unknown summary ") + (median ? "median" : "analysis") + " handle " +
                     handle_text(handle));
  }
  return *index;
}

std::size_t SummaryEngine::analysis_variable_index(SummaryHandle analysis, SummaryHandle variable_handle,
                                                   bool median) const {
  const std::size_t owner = analysis_index(analysis, median);
  const auto index = handle_index(variable_handle, HandleKind::Variable);
  // The owner must match as well as the index. Otherwise the first variable of one analysis would
  // pass for the first variable of another, and the request would go to the wrong data.
  if (!index || handle_owner(variable_handle) != owner || *index >= analyses_[owner].variables.size()) {
    throw StatsError("summary variable handle " + handle_text(variable_handle) +
                     " does not belong to analysis " + handle_text(analysis));
  }
  return *index;
}

std::size_t SummaryEngine::carry_index(SummaryHandle handle) const {
  const auto index = handle_index(handle, HandleKind::Carried);
  if (!index || *index >= carried_.size())
    throw StatsError("unknown carried-variable handle " + handle_text(handle));
  return *index;
}

void SummaryEngine::set_frequency_variable(int variable) {
  require_defining("set_frequency_variable");
  // Zero is accepted and means no FREQ variable: run and compute_table use the number itself as
  // the flag, and each row then counts once.
  if (variable < 0) throw StatsError("invalid FREQ variable number " + std::to_string(variable));
  frequency_variable_ = variable;
}

void SummaryEngine::set_weight_variable(int variable) {
  require_defining("set_weight_variable");
  // As with FREQ, zero switches the variable off, and each row then has weight 1.
  if (variable < 0) throw StatsError("invalid WEIGHT variable number " + std::to_string(variable));
  weight_variable_ = variable;
}

SummaryHandle SummaryEngine::new_table() {
  require_defining("summary_new_table");
  tables_.emplace_back();
  return make_handle(HandleKind::Table, tables_.size() - 1);
}

SummaryHandle SummaryEngine::add_class(int variable, int order_code, bool include_missing) {
  require_defining("summary_add_class");
  if (variable < 1)
    throw StatsError("summary_add_class: invalid variable number " + std::to_string(variable));
  // The range is checked before the cast below, so that no value outside the three known orders
  // reaches the sorting.
  if (order_code < 1 || order_code > 3) {
    throw StatsError("summary_add_class: class order code " + std::to_string(order_code) +
                     " is not 1, 2 or 3");
  }
  // The offset starts empty. The class groups and sorts the rows all the same, but its value goes
  // into a result row only after class_option has given it a place.
  classes_.push_back({variable, static_cast<ClassOrder>(order_code), include_missing, std::nullopt});
  return make_handle(HandleKind::Class, classes_.size() - 1);
}

void SummaryEngine::class_option(SummaryHandle class_handle, std::size_t offset) {
  require_defining("summary_class_option");
  classes_[class_index(class_handle)].offset = offset;
}

void SummaryEngine::table_add_class(SummaryHandle table, SummaryHandle class_handle) {
  require_defining("summary_table_add_class");
  // The order of these calls is the sort order of the results: the first class added is the major
  // key, the last one varies fastest.
  tables_[table_index(table)].classes.push_back(class_index(class_handle));
}

SummaryHandle SummaryEngine::new_analysis() {
  require_defining("summary_new_analysis");
  analyses_.push_back({});
  return make_handle(HandleKind::Analysis, analyses_.size() - 1);
}

SummaryHandle SummaryEngine::new_median() {
  require_defining("summary_new_median");
  AnalysisSpec median;
  // Makes compute_table keep each value of the analysis and leave it out of the pass for squares.
  median.is_median = true;
  analyses_.push_back(std::move(median));
  return make_handle(HandleKind::Median, analyses_.size() - 1);
}

SummaryHandle SummaryEngine::set_analysis(SummaryHandle analysis, int variable) {
  require_defining("summary_set_analysis");
  // Zero is allowed here, unlike for a class: it stands for an analysis without a variable, for
  // which the count is the class frequency and other statistics are missing.
  if (variable < 0)
    throw StatsError("summary_set_analysis: invalid variable number " + std::to_string(variable));
  const std::size_t owner = analysis_index(analysis, false);
  analyses_[owner].variables.push_back(variable);
  // The analysis index travels in the handle as its owner, so that a later request can be checked
  // against the analysis it names.
  return make_handle(HandleKind::Variable, analyses_[owner].variables.size() - 1, owner);
}

SummaryHandle SummaryEngine::set_median(SummaryHandle median, int variable) {
  require_defining("summary_set_median");
  if (variable < 0)
    throw StatsError("summary_set_median: invalid variable number " + std::to_string(variable));
  const std::size_t owner = analysis_index(median, true);
  analyses_[owner].variables.push_back(variable);
  return make_handle(HandleKind::Variable, analyses_[owner].variables.size() - 1, owner);
}

void SummaryEngine::set_alpha(SummaryHandle analysis, double alpha) {
  require_defining("summary_set_alpha");
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  if (!(alpha > 0 && alpha < 1)) {
    throw StatsError("summary_set_alpha: alpha " + std::to_string(alpha) + " is not between 0 and 1");
  }
  analyses_[analysis_index(analysis, false)].alpha = alpha;
}

void SummaryEngine::request_stat(SummaryHandle analysis, int code, SummaryHandle variable_handle,
                                 std::size_t offset) {
  require_defining("summary_request_stat");
  const auto known = std::find(std::begin(kKnownStats), std::end(kKnownStats), static_cast<StatCode>(code));
  if (known == std::end(kKnownStats)) {
    throw StatsError("summary_request_stat: unknown statistic code " + std::to_string(code));
  }
  // Resolved before anything is stored, so a foreign variable handle leaves the request list
  // unchanged.
  const std::size_t variable = analysis_variable_index(analysis, variable_handle, false);
  analyses_[analysis_index(analysis, false)].requests.push_back({*known, variable, offset});
}

void SummaryEngine::request_median_stat(SummaryHandle median, int code, SummaryHandle variable_handle,
                                        std::size_t offset) {
  require_defining("summary_request_median_stat");
  // The median is the one code allowed here; statistic answers it from the stored samples, which
  // only median analyses collect.
  if (code != static_cast<int>(StatCode::Median)) {
    throw StatsError("summary_request_median_stat: statistic code " + std::to_string(code) +
                     " is not the median (35)");
  }
  const std::size_t variable = analysis_variable_index(median, variable_handle, true);
  analyses_[analysis_index(median, true)].requests.push_back({StatCode::Median, variable, offset});
}

void SummaryEngine::table_add_analysis(SummaryHandle table, SummaryHandle analysis) {
  require_defining("summary_table_add_analysis");
  tables_[table_index(table)].analyses.push_back(analysis_index(analysis, false));
}

void SummaryEngine::table_add_median(SummaryHandle table, SummaryHandle median) {
  require_defining("summary_table_add_median");
  tables_[table_index(table)].analyses.push_back(analysis_index(median, true));
}

void SummaryEngine::new_carry_group(int group) {
  require_defining("summary_new_carry_group");
  if (group < 1) throw StatsError("summary_new_carry_group: invalid group " + std::to_string(group));
  // Creating a group twice leaves one entry and is not an error.
  if (std::find(carry_groups_.begin(), carry_groups_.end(), group) == carry_groups_.end()) {
    carry_groups_.push_back(group);
  }
}

SummaryHandle SummaryEngine::add_carry_var(int group, int variable) {
  require_defining("summary_add_carry_var");
  // The group has to be created first. The new entry has no offset yet, so its value is not
  // written until set_carry_var gives it one.
  if (std::find(carry_groups_.begin(), carry_groups_.end(), group) == carry_groups_.end()) {
    throw StatsError("summary_add_carry_var: carry group " + std::to_string(group) + " was not created");
  }
  if (variable < 1)
    throw StatsError("summary_add_carry_var: invalid variable number " + std::to_string(variable));
  carried_.push_back({group, variable, std::nullopt});
  return make_handle(HandleKind::Carried, carried_.size() - 1);
}

void SummaryEngine::set_carry_var(int group, SummaryHandle carried, int which, std::size_t offset) {
  require_defining("summary_set_carry_var");
  CarrySpec& carry_spec = carried_[carry_index(carried)];
  if (carry_spec.group != group) {
    throw StatsError("summary_set_carry_var: handle " + handle_text(carried) + " is not in carry group " +
                     std::to_string(group));
  }
  if (which != 1) throw StatsError("summary_set_carry_var: unknown value kind " + std::to_string(which));
  carry_spec.offset = offset;
}

void SummaryEngine::table_option(SummaryHandle table, int option) {
  require_defining("summary_table_option");
  if (option != 1) throw StatsError("summary_table_option: unknown option " + std::to_string(option));
  // Lets compute_table store carried values with each result row of this table. Without it
  // carried_bytes stays empty and write_result_row has none to write.
  tables_[table_index(table)].carry = true;
}

void SummaryEngine::table_flag(SummaryHandle table, int flag) {
  require_defining("summary_table_flag");
  tables_[table_index(table)].flag = flag;
}

void SummaryEngine::prepare() {
  require_defining("summary_prepare");
  // Closes the definitions and opens the way to run. A second call throws, because the check above
  // then finds the flag set.
  prepared_ = true;
}

void SummaryEngine::check_variable(const RowSource& rows, int variable, const char* role) const {
  // Definitions can check only the lower bound; the number of variables is known once there is an
  // input, so the upper bound is checked at the start of run.
  if (variable < 1 || variable > rows.variable_count()) {
    throw StatsError(std::string("summary run: ") + role + " variable " + std::to_string(variable) +
                     " is not in the input (" + std::to_string(rows.variable_count()) + " variables)");
  }
}

void SummaryEngine::run(const RowSource& rows) {
  if (!prepared_) throw StatsError("summary run before summary_prepare");
  if (frequency_variable_) check_variable(rows, frequency_variable_, "FREQ");
  if (weight_variable_) check_variable(rows, weight_variable_, "WEIGHT");
  for (const ClassSpec& carry_spec : classes_) check_variable(rows, carry_spec.variable, "class");
  for (const CarrySpec& carry_spec : carried_) check_variable(rows, carry_spec.variable, "carried");
  for (const AnalysisSpec& carry_spec : analyses_) {
    for (int variable : carry_spec.variables) {
      // Zero marks an analysis without a variable, so there is nothing to look up.
      if (variable != 0) check_variable(rows, variable, "analysis");
    }
  }
  // The type is asked for only after the range checks above, so rows.type gets a number that
  // exists in the input.
  if (frequency_variable_ && rows.type(frequency_variable_) != VarType::Numeric) {
    throw StatsError("summary run: FREQ variable " + std::to_string(frequency_variable_) + " is not numeric");
  }
  if (weight_variable_ && rows.type(weight_variable_) != VarType::Numeric) {
    throw StatsError("summary run: WEIGHT variable " + std::to_string(weight_variable_) + " is not numeric");
  }
  // Drops the open table and the notes of an earlier run; compute_table does the same for each
  // table's rows and cursor.
  open_table_.reset();
  beyond_range_.clear();
  for (TableSpec& table : tables_) compute_table(rows, table, beyond_range_);
  // A statistic that several tables ask for is told once.
  std::vector<BeyondRange> told;
  for (BeyondRange& note : beyond_range_) {
    const bool seen = std::any_of(told.begin(), told.end(), [&](const BeyondRange& other) {
      return other.statistic == note.statistic && other.variable == note.variable &&
             other.category == note.category;
    });
    // Keeping the first of equal notes preserves the order of the tables. The search is linear, as
    // it runs over notes and not over rows.
    if (!seen) told.push_back(std::move(note));
  }
  beyond_range_ = std::move(told);
}

void SummaryEngine::compute_table(const RowSource& rows, TableSpec& table,
                                  std::vector<BeyondRange>& notes) const {
  // The cursor is invalidated along with the rows, so row_data cannot go on with a position from
  // an earlier run.
  table.rows.clear();
  table.cursor_valid = false;
  for (std::size_t a : table.analyses) {
    for (int variable : analyses_[a].variables) {
      if (variable != 0 && rows.type(variable) != VarType::Numeric) {
        throw StatsError("summary run: analysis variable " + std::to_string(variable) + " is not numeric");
      }
    }
  }

  const std::size_t class_count = table.classes.size();
  // Levels are numbered in order of first appearance. level_index finds the number from the
  // formatted text, levels holds the text and first row by number, and key_levels is a shortcut
  // from the raw value key that avoids formatting.
  std::vector<std::map<std::string, std::size_t>> level_index(class_count);
  std::vector<std::vector<Level>> levels(class_count);
  std::vector<std::unordered_map<std::uint64_t, std::size_t>> key_levels(class_count);
  std::unordered_map<std::vector<std::size_t>, std::size_t, LevelsHash> cell_index;
  std::vector<Cell> cells;
  // A shared work area: row_key fills it, and the passes below read it to find the cell. Its
  // content counts only after row_key has returned true.
  std::vector<std::size_t> key(class_count);

  bool second_pass = false;
  for (std::size_t a : table.analyses)
    for (const StatRequest& request : analyses_[a].requests)
      second_pass = second_pass || needs_squares(request.code);
  // The cell of each row, for the second pass.
  std::vector<std::uint32_t> row_cells;
  // Remembering the cell number per row saves the second pass from working out class levels again.
  // Rows that keep kNoCell are skipped there.
  if (second_pass) row_cells.assign(rows.row_count(), kNoCell);

  // The level of the row's value of class c, or kLeftOut.
  auto level_of = [&](std::size_t row, std::size_t c) {
    const ClassSpec& class_spec = classes_[table.classes[c]];
    const std::optional<std::uint64_t> value_key = rows.value_key(row, class_spec.variable);
    if (value_key) {
      const auto known = key_levels[c].find(*value_key);
      if (known != key_levels[c].end()) return known->second;
    }
    std::size_t level = kLeftOut;
    // A missing value is a level of its own only if the class asks for it; otherwise the whole row
    // is left out, its frequency included.
    if (class_spec.include_missing || !rows.is_missing(row, class_spec.variable)) {
      // The formatted text decides the level, so raw values that format alike share one. A new
      // text gets the current level count as its number, which is also the position where the next
      // line stores it.
      auto [it, inserted] =
          level_index[c].try_emplace(rows.formatted(row, class_spec.variable), levels[c].size());
      if (inserted) levels[c].push_back({row, it->first});
      level = it->second;
    }
    // kLeftOut is remembered too, so repeated missing values are settled without another test.
    // Beyond the limit the result is the same, only slower.
    if (value_key && key_levels[c].size() < kKeyCacheLimit) key_levels[c].emplace(*value_key, level);
    return level;
  };

  // The row's frequency and class levels (in `key`); false when the row is left out.
  auto row_key = [&](std::size_t row, double& f) {
    f = 1;
    if (frequency_variable_) {
      if (rows.is_missing(row, frequency_variable_)) return false;
      // Truncates toward zero: 2.9 counts as 2, while 0.7 becomes 0 and fails the next test. The
      // negated form of that test also turns NaN away.
      f = std::trunc(rows.number(row, frequency_variable_));
      if (!(f >= 1)) return false;
    }
    for (std::size_t c = 0; c < class_count; ++c) {
      key[c] = level_of(row, c);
      // Leaves the key partly filled, with entries of the previous row behind this one; callers
      // must not use it after a false return.
      if (key[c] == kLeftOut) return false;
    }
    return true;
  };
  // The row's weight; false when the row is left out of the statistics.
  auto row_weight = [&](std::size_t row, double& w) {
    w = 1;
    if (!weight_variable_) return true;
    if (rows.is_missing(row, weight_variable_)) return false;
    w = rows.number(row, weight_variable_);
    // A zero weight passes: the row raises N and so the degrees of freedom, but adds nothing to
    // sum f*w.
    return !(w < 0);
  };

  for (std::size_t row = 0; row < rows.row_count(); ++row) {
    double f = 1;
    if (!row_key(row, f)) continue;

    // cells.size() is the number the new cell will get if the key is new; for a known key it is
    // ignored and the stored number stays.
    auto [it, inserted] = cell_index.try_emplace(key, cells.size());
    if (inserted) {
      // Cell numbers are stored in 32 bits per row, and the highest one is taken by kNoCell.
      if (cells.size() >= kNoCell) throw StatsError("summary run: too many class combinations");
      Cell cell;
      cell.levels = key;
      cell.first_row = row;
      cell.values.resize(table.analyses.size());
      for (std::size_t a = 0; a < table.analyses.size(); ++a) {
        cell.values[a].resize(analyses_[table.analyses[a]].variables.size());
      }
      cells.push_back(std::move(cell));
    }
    // Taken after the push_back above, which may move the cells and would leave an earlier
    // reference dangling.
    Cell& cell = cells[it->second];
    // Added before the weight is looked at, so a row without a usable weight still counts in the
    // class frequency.
    cell.frequency += f;

    double w = 1;
    if (!row_weight(row, w)) continue;
    if (second_pass) row_cells[row] = static_cast<std::uint32_t>(it->second);
    for (std::size_t a = 0; a < table.analyses.size(); ++a) {
      const AnalysisSpec& analysis = analyses_[table.analyses[a]];
      for (std::size_t v = 0; v < analysis.variables.size(); ++v) {
        // A missing value leaves the row out of this variable alone; the other variables of the
        // same row are still taken.
        if (analysis.variables[v] == 0 || rows.is_missing(row, analysis.variables[v])) continue;
        const double x = rows.number(row, analysis.variables[v]);
        Accumulator& values = cell.values[a][v];
        values.add(f, w, x);
        if (analysis.is_median) values.samples.push_back({x, f, w});
      }
    }
  }

  // Sums that left the double range are taken again on scaled values, although the mean
  // and the other statistics may well fit: a pass of their own, needed only then.
  bool rescue = false;
  // choose_scales stands before the || because it must run for each accumulator; the other way
  // round, the first one needing a rescue would stop the rest from getting their scales.
  for (Cell& cell : cells)
    for (std::vector<Accumulator>& analysis_values : cell.values)
      for (Accumulator& values : analysis_values)
        rescue = values.choose_scales(weight_variable_ != 0) || rescue;
  for (std::size_t row = 0; rescue && row < rows.row_count(); ++row) {
    double f = 1, w = 1;
    // Applies the same tests as the first pass so that the same rows are taken. The remembered
    // cell numbers cannot serve here, as they exist only when a second pass is due.
    if (!row_key(row, f) || !row_weight(row, w)) continue;
    Cell& cell = cells[cell_index.at(key)];
    for (std::size_t a = 0; a < table.analyses.size(); ++a) {
      const AnalysisSpec& analysis = analyses_[table.analyses[a]];
      for (std::size_t v = 0; v < analysis.variables.size(); ++v) {
        Accumulator& values = cell.values[a][v];
        // Accumulators whose sums stayed finite are passed over; their sums are complete, and
        // adding to them again would count the rows twice.
        if (!values.rescaled || analysis.variables[v] == 0 || rows.is_missing(row, analysis.variables[v]))
          continue;
        values.add_scaled(f, w, rows.number(row, analysis.variables[v]));
      }
    }
  }

  // The squares about each mean, in row order as the sums were taken; this keeps the
  // variance accurate for data with a large offset.
  if (second_pass) {
    // Has to follow the rescue pass, since add_square takes the mean from the sums and those are
    // final only now.
    for (std::size_t row = 0; row < row_cells.size(); ++row) {
      if (row_cells[row] == kNoCell) continue;
      Cell& cell = cells[row_cells[row]];
      // Frequency and weight need no tests here: a row has a cell number only if both passed in
      // the first pass.
      const double f = frequency_variable_ ? std::trunc(rows.number(row, frequency_variable_)) : 1;
      const double w = weight_variable_ ? rows.number(row, weight_variable_) : 1;
      for (std::size_t a = 0; a < table.analyses.size(); ++a) {
        const AnalysisSpec& analysis = analyses_[table.analyses[a]];
        if (analysis.is_median) continue;
        for (std::size_t v = 0; v < analysis.variables.size(); ++v) {
          if (analysis.variables[v] == 0 || rows.is_missing(row, analysis.variables[v])) continue;
          Accumulator& values = cell.values[a][v];
          // Without positive weight there is no mean to measure from, and 0 / 0 would put NaN into
          // the squares.
          if (!(values.sumw > 0)) continue;
          values.add_square(f, w, rows.number(row, analysis.variables[v]));
        }
      }
    }
  }

  // Rank the levels of each class by its order code.
  std::vector<std::vector<std::size_t>> rank(class_count);
  for (std::size_t c = 0; c < class_count; ++c) {
    const ClassSpec& carry_spec = classes_[table.classes[c]];
    const std::vector<Level>& lv = levels[c];
    // Compares two levels by the raw value of their first rows. Levels whose raw values tie, two
    // kinds of missing value for instance, fall back to the formatted text, which differs between
    // levels, so the order is definite.
    auto internal_less = [&](std::size_t a, std::size_t b) {
      if (rows.type(carry_spec.variable) == VarType::Numeric) {
        const bool ma = rows.is_missing(lv[a].first_row, carry_spec.variable);
        const bool mb = rows.is_missing(lv[b].first_row, carry_spec.variable);
        if (ma != mb) return ma;  // missing values sort first
        if (!ma) {
          const double va = rows.number(lv[a].first_row, carry_spec.variable);
          const double vb = rows.number(lv[b].first_row, carry_spec.variable);
          if (va != vb) return va < vb;
        }
      } else {
        const int order = compare_padded(rows.text(lv[a].first_row, carry_spec.variable),
                                         rows.text(lv[b].first_row, carry_spec.variable));
        if (order != 0) return order < 0;
      }
      return lv[a].formatted < lv[b].formatted;
    };
    std::vector<std::size_t> order(lv.size());
    // Starts from the order of first appearance; an order other than the two sorted ones below
    // keeps it.
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (carry_spec.order == ClassOrder::Formatted) {
      std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Texts that differ only in trailing blanks are separate levels but compare equal here, so
        // the raw values settle their order.
        const int cmp = compare_padded(lv[a].formatted, lv[b].formatted);
        return cmp != 0 ? cmp < 0 : internal_less(a, b);
      });
    } else if (carry_spec.order == ClassOrder::Unformatted) {
      std::sort(order.begin(), order.end(), internal_less);
    }
    rank[c].resize(lv.size());
    // Inverts the order into ranks, so that cells can be compared by number: order {2, 0, 1} makes
    // level 2 first, level 0 second and level 1 third.
    for (std::size_t position = 0; position < order.size(); ++position) rank[c][order[position]] = position;
  }
  std::vector<std::size_t> cell_order(cells.size());
  std::iota(cell_order.begin(), cell_order.end(), std::size_t{0});
  // Compares class by class, the first class deciding first. Two cells never tie, as each has its
  // own key and the ranks within a class are distinct.
  std::sort(cell_order.begin(), cell_order.end(), [&](std::size_t a, std::size_t b) {
    for (std::size_t c = 0; c < class_count; ++c) {
      const std::size_t ra = rank[c][cells[a].levels[c]];
      const std::size_t rb = rank[c][cells[b].levels[c]];
      if (ra != rb) return ra < rb;
    }
    return false;
  });

  // "C=A, G=x": the class variables and their formatted levels.
  auto category_of = [&](const Cell& cell) {
    std::string text;
    for (std::size_t c = 0; c < class_count; ++c) {
      if (c > 0) text += ", ";
      text += rows.variable_name(classes_[table.classes[c]].variable);
      text += '=';
      text += trimmed(levels[c][cell.levels[c]].formatted);
    }
    return class_count == 0 ? std::string("all rows") : text;
  };
  for (std::size_t index : cell_order) {
    const Cell& cell = cells[index];
    ResultRow result;
    result.frequency = cell.frequency;
    for (std::size_t c = 0; c < class_count; ++c) {
      const int variable = classes_[table.classes[c]].variable;
      // Read from the first row of the level in the whole table, not of this cell, so a level
      // shows the same raw value in each result row where it appears.
      result.class_bytes.push_back(value_bytes(rows, levels[c][cell.levels[c]].first_row, variable));
    }
    if (table.carry) {
      for (const CarrySpec& carry_spec : carried_) {
        // Taken from the first row counted in this cell, in input order, even if that row had no
        // usable weight.
        result.carried_bytes.push_back(value_bytes(rows, cell.first_row, carry_spec.variable));
      }
    }
    for (std::size_t a = 0; a < table.analyses.size(); ++a) {
      const AnalysisSpec& analysis = analyses_[table.analyses[a]];
      std::vector<double> values;
      for (const StatRequest& request : analysis.requests) {
        const int variable = analysis.variables[request.variable_index];
        if (variable == 0) {
          // Without an analysis variable only the count is defined.
          values.push_back(request.code == StatCode::Count ? cell.frequency : missing_value());
        } else {
          const StatValue value =
              statistic(request.code, cell.values[a][request.variable_index], analysis.alpha);
          values.push_back(value.value);
          // The value itself is stored as missing; the note is what tells an overflow from an
          // undefined statistic.
          if (value.beyond)
            notes.push_back({stat_word(request.code), rows.variable_name(variable), category_of(cell)});
        }
      }
      result.values.push_back(std::move(values));
    }
    table.rows.push_back(std::move(result));
  }
}

void SummaryEngine::open_results(SummaryHandle table) {
  TableSpec& carry_spec = tables_[table_index(table)];
  // Opening puts the cursor before the first row: row_data throws until first_row has been called.
  carry_spec.cursor = 0;
  carry_spec.cursor_valid = false;
  open_table_ = table_index(table);
}

std::optional<double> SummaryEngine::first_row(SummaryHandle table) {
  TableSpec& carry_spec = tables_[table_index(table)];
  carry_spec.cursor = 0;
  carry_spec.cursor_valid = !carry_spec.rows.empty();
  // An empty result gives no value. Otherwise the return value is the frequency of the row, which
  // also tells the caller that a current row exists.
  if (!carry_spec.cursor_valid) return std::nullopt;
  return carry_spec.rows.front().frequency;
}

std::optional<double> SummaryEngine::next_row(SummaryHandle table) {
  TableSpec& carry_spec = tables_[table_index(table)];
  // Once past the end the cursor stays invalid, and further calls return nothing until first_row
  // starts over.
  if (!carry_spec.cursor_valid) return std::nullopt;
  ++carry_spec.cursor;
  carry_spec.cursor_valid = carry_spec.cursor < carry_spec.rows.size();
  if (!carry_spec.cursor_valid) return std::nullopt;
  return carry_spec.rows[carry_spec.cursor].frequency;
}

void SummaryEngine::row_data(SummaryHandle table, std::span<std::byte> buffer) const {
  const TableSpec& carry_spec = tables_[table_index(table)];
  if (!carry_spec.cursor_valid) throw StatsError("summary_row_data: no current result row");
  // Writes the current row without moving on, so repeated calls give the same data.
  write_result_row(table, carry_spec.cursor, buffer);
}

// Forgets which table is open; the result rows and their cursors are kept.
void SummaryEngine::close_results() { open_table_.reset(); }

std::size_t SummaryEngine::result_row_count(SummaryHandle table) const {
  return tables_[table_index(table)].rows.size();
}

double SummaryEngine::result_frequency(SummaryHandle table, std::size_t row) const {
  const TableSpec& carry_spec = tables_[table_index(table)];
  if (row >= carry_spec.rows.size())
    throw StatsError("summary result row " + std::to_string(row) + " does not exist");
  return carry_spec.rows[row].frequency;
}

void SummaryEngine::write_result_row(SummaryHandle table, std::size_t row,
                                     std::span<std::byte> buffer) const {
  const TableSpec& carry_spec = tables_[table_index(table)];
  if (row >= carry_spec.rows.size())
    throw StatsError("summary result row " + std::to_string(row) + " does not exist");
  const ResultRow& result = carry_spec.rows[row];
  for (std::size_t c = 0; c < carry_spec.classes.size(); ++c) {
    const ClassSpec& cls = classes_[carry_spec.classes[c]];
    // A class without an offset is skipped. Only the requested fields are written, so the other
    // bytes of the buffer keep what the caller put there.
    if (cls.offset)
      put_bytes(buffer, *cls.offset, result.class_bytes[c].data(), result.class_bytes[c].size(),
                "class value");
  }
  for (std::size_t a = 0; a < carry_spec.analyses.size(); ++a) {
    const AnalysisSpec& analysis = analyses_[carry_spec.analyses[a]];
    for (std::size_t r = 0; r < analysis.requests.size(); ++r) {
      // Values were stored in the order of the requests, so the same index finds the offset that
      // belongs to each.
      const double value = result.values[a][r];
      put_bytes(buffer, analysis.requests[r].offset, &value, sizeof value, "statistic");
    }
  }
  // Runs over the stored bytes, not over carried_, so nothing is written for a table without the
  // carry option. Entry k matches carried_[k], since both follow the order of definition.
  for (std::size_t k = 0; k < result.carried_bytes.size(); ++k) {
    if (carried_[k].offset) {
      put_bytes(buffer, *carried_[k].offset, result.carried_bytes[k].data(), result.carried_bytes[k].size(),
                "carried value");
    }
  }
}

std::size_t SummaryEngine::required_row_size(SummaryHandle table) const {
  // Sizes are known only after a run for character values; numeric fields take 8.
  const TableSpec& carry_spec = tables_[table_index(table)];
  std::size_t size = 0;
  // Keeps the end of the field reaching farthest: a field of 8 bytes at offset 16 asks for 24.
  // Gaps and overlaps between fields make no difference.
  auto cover = [&size](std::size_t offset, std::size_t length) { size = std::max(size, offset + length); };
  for (std::size_t a : carry_spec.analyses) {
    for (const StatRequest& request : analyses_[a].requests) cover(request.offset, sizeof(double));
  }
  // One row is enough, as value_bytes gives a variable the same width in each row. Without result
  // rows the size covers the statistics alone.
  if (!carry_spec.rows.empty()) {
    const ResultRow& first = carry_spec.rows.front();
    for (std::size_t c = 0; c < carry_spec.classes.size(); ++c) {
      if (classes_[carry_spec.classes[c]].offset)
        cover(*classes_[carry_spec.classes[c]].offset, first.class_bytes[c].size());
    }
    for (std::size_t k = 0; k < first.carried_bytes.size(); ++k) {
      if (carried_[k].offset) cover(*carried_[k].offset, first.carried_bytes[k].size());
    }
  }
  return size;
}

}  // namespace emu
