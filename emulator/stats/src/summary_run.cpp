// The summary engine's run: each table's class combinations formed from the rows, their
// values gathered in passes over the rows, and the result rows in class order.
#include "emu/stats/summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>

#include "emu/stats/missing.h"
#include "summary_internal.h"

namespace emu {
namespace {

using namespace summary_detail;

// Compares blank-padded texts as the host does: the shorter one is padded.
int compare_padded(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

struct Level {
  std::size_t first_row;
  std::string formatted;
};

struct Cell {
  std::vector<std::size_t> levels;
  std::size_t first_row = 0;
  double frequency = 0;
  std::vector<std::vector<Accumulator>> values;  // [analysis][variable]
};

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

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

std::string value_bytes(const RowSource& rows, std::size_t row, int variable) {
  if (rows.type(variable) == VarType::Numeric) {
    const double value = rows.number(row, variable);
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
  }
  std::string bytes(rows.text(row, variable));
  bytes.resize(rows.length(variable), ' ');
  return bytes;
}

}  // namespace

void SummaryEngine::check_variable(const RowSource& rows, int variable, const char* role) const {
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
      if (variable != 0) check_variable(rows, variable, "analysis");
    }
  }
  if (frequency_variable_ && rows.type(frequency_variable_) != VarType::Numeric) {
    throw StatsError("summary run: FREQ variable " + std::to_string(frequency_variable_) + " is not numeric");
  }
  if (weight_variable_ && rows.type(weight_variable_) != VarType::Numeric) {
    throw StatsError("summary run: WEIGHT variable " + std::to_string(weight_variable_) + " is not numeric");
  }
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
    if (!seen) told.push_back(std::move(note));
  }
  beyond_range_ = std::move(told);
}

void SummaryEngine::compute_table(const RowSource& rows, TableSpec& table,
                                  std::vector<BeyondRange>& notes) const {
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
  std::vector<std::map<std::string, std::size_t>> level_index(class_count);
  std::vector<std::vector<Level>> levels(class_count);
  std::vector<std::unordered_map<std::uint64_t, std::size_t>> key_levels(class_count);
  std::unordered_map<std::vector<std::size_t>, std::size_t, LevelsHash> cell_index;
  std::vector<Cell> cells;
  std::vector<std::size_t> key(class_count);

  bool second_pass = false;
  for (std::size_t a : table.analyses)
    for (const StatRequest& request : analyses_[a].requests)
      second_pass = second_pass || needs_squares(request.code);
  // The cell of each row, for the second pass.
  std::vector<std::uint32_t> row_cells;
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
    if (class_spec.include_missing || !rows.is_missing(row, class_spec.variable)) {
      auto [it, inserted] =
          level_index[c].try_emplace(rows.formatted(row, class_spec.variable), levels[c].size());
      if (inserted) levels[c].push_back({row, it->first});
      level = it->second;
    }
    if (value_key && key_levels[c].size() < kKeyCacheLimit) key_levels[c].emplace(*value_key, level);
    return level;
  };

  // The row's frequency and class levels (in `key`); false when the row is left out.
  auto row_key = [&](std::size_t row, double& f) {
    f = 1;
    if (frequency_variable_) {
      if (rows.is_missing(row, frequency_variable_)) return false;
      f = std::trunc(rows.number(row, frequency_variable_));
      if (!(f >= 1)) return false;
    }
    for (std::size_t c = 0; c < class_count; ++c) {
      key[c] = level_of(row, c);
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
    return !(w < 0);
  };

  for (std::size_t row = 0; row < rows.row_count(); ++row) {
    double f = 1;
    if (!row_key(row, f)) continue;

    auto [it, inserted] = cell_index.try_emplace(key, cells.size());
    if (inserted) {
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
    Cell& cell = cells[it->second];
    cell.frequency += f;

    double w = 1;
    if (!row_weight(row, w)) continue;
    if (second_pass) row_cells[row] = static_cast<std::uint32_t>(it->second);
    for (std::size_t a = 0; a < table.analyses.size(); ++a) {
      const AnalysisSpec& analysis = analyses_[table.analyses[a]];
      for (std::size_t v = 0; v < analysis.variables.size(); ++v) {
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
  for (Cell& cell : cells)
    for (std::vector<Accumulator>& analysis_values : cell.values)
      for (Accumulator& values : analysis_values)
        rescue = values.choose_scales(weight_variable_ != 0) || rescue;
  for (std::size_t row = 0; rescue && row < rows.row_count(); ++row) {
    double f = 1, w = 1;
    if (!row_key(row, f) || !row_weight(row, w)) continue;
    Cell& cell = cells[cell_index.at(key)];
    for (std::size_t a = 0; a < table.analyses.size(); ++a) {
      const AnalysisSpec& analysis = analyses_[table.analyses[a]];
      for (std::size_t v = 0; v < analysis.variables.size(); ++v) {
        Accumulator& values = cell.values[a][v];
        if (!values.rescaled || analysis.variables[v] == 0 || rows.is_missing(row, analysis.variables[v]))
          continue;
        values.add_scaled(f, w, rows.number(row, analysis.variables[v]));
      }
    }
  }

  // The squares about each mean, in row order as the sums were taken; this keeps the
  // variance accurate for data with a large offset.
  if (second_pass) {
    for (std::size_t row = 0; row < row_cells.size(); ++row) {
      if (row_cells[row] == kNoCell) continue;
      Cell& cell = cells[row_cells[row]];
      const double f = frequency_variable_ ? std::trunc(rows.number(row, frequency_variable_)) : 1;
      const double w = weight_variable_ ? rows.number(row, weight_variable_) : 1;
      for (std::size_t a = 0; a < table.analyses.size(); ++a) {
        const AnalysisSpec& analysis = analyses_[table.analyses[a]];
        if (analysis.is_median) continue;
        for (std::size_t v = 0; v < analysis.variables.size(); ++v) {
          if (analysis.variables[v] == 0 || rows.is_missing(row, analysis.variables[v])) continue;
          Accumulator& values = cell.values[a][v];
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
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (carry_spec.order == ClassOrder::Formatted) {
      std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int cmp = compare_padded(lv[a].formatted, lv[b].formatted);
        return cmp != 0 ? cmp < 0 : internal_less(a, b);
      });
    } else if (carry_spec.order == ClassOrder::Unformatted) {
      std::sort(order.begin(), order.end(), internal_less);
    }
    rank[c].resize(lv.size());
    for (std::size_t position = 0; position < order.size(); ++position) rank[c][order[position]] = position;
  }
  std::vector<std::size_t> cell_order(cells.size());
  std::iota(cell_order.begin(), cell_order.end(), std::size_t{0});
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
      result.class_bytes.push_back(value_bytes(rows, levels[c][cell.levels[c]].first_row, variable));
    }
    if (table.carry) {
      for (const CarrySpec& carry_spec : carried_) {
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
          if (value.beyond)
            notes.push_back({stat_word(request.code), rows.variable_name(variable), category_of(cell)});
        }
      }
      result.values.push_back(std::move(values));
    }
    table.rows.push_back(std::move(result));
  }
}

}  // namespace emu
