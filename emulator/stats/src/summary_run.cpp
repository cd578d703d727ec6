// The summary engine's run: each table's class combinations formed from the rows, their
// values gathered in passes over the rows, block by block on several threads, and the
// result rows in class order.
#include "emu/stats/summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <unordered_map>

#include "emu/stats/missing.h"
#include "parallel/parallel.h"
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

// Rows are read in blocks of this many, whatever the number of threads: a block is the
// unit of work of a thread, and its sums are added to the table's in the order of the
// blocks, so that the results do not depend on the threads.
constexpr std::size_t kBlockRows = std::size_t{1} << 14;
// Blocks read at once per thread: their values wait to be added to the table's.
constexpr std::size_t kBlocksPerThread = 4;

// What the run of one table reads of the rows: its classes, and its analysis variables
// one after the other ("slots").
struct TableRequest {
  struct Slot {
    int variable = 0;  // 0: none (the count only)
    bool median = false;
  };
  std::vector<const SummaryEngine::ClassSpec*> classes;
  std::vector<Slot> slots;
  std::vector<std::vector<std::size_t>> slot_of;  // [analysis of the table][variable index]
  int frequency_variable = 0;
  int weight_variable = 0;
  bool squares = false;  // a statistic needs the squares about the means
};

// A class combination present in the rows.
struct Cell {
  std::vector<std::size_t> levels;
  std::size_t first_row = 0;
  double frequency = 0;
  std::vector<Accumulator> values;  // per slot
};

// The levels of one class, in the order of their first rows.
struct ClassLevels {
  std::unordered_map<std::string, std::size_t> index;  // formatted value -> level
  std::vector<Level> levels;
  std::unordered_map<std::uint64_t, std::size_t> by_key;  // value key -> level or kLeftOut
};

// Cells found by their levels: by the level itself for one class, by the list of levels
// for more.
class CellIndex {
 public:
  explicit CellIndex(std::size_t classes) : classes_(classes) {}
  // The cell of the levels, and whether it is new (then it is numbered `next`).
  std::pair<std::uint32_t, bool> find_or_add(const std::vector<std::size_t>& levels, std::uint32_t next) {
    if (classes_ == 0) {
      if (only_ != kNoCell) return {only_, false};
      only_ = next;
      return {next, true};
    }
    if (classes_ == 1) {
      const std::size_t level = levels.front();
      if (level >= by_level_.size()) by_level_.resize(std::max(level + 1, by_level_.size() * 2), kNoCell);
      if (by_level_[level] != kNoCell) return {by_level_[level], false};
      by_level_[level] = next;
      return {next, true};
    }
    const auto [found, added] = by_levels_.try_emplace(levels, next);
    return {found->second, added};
  }

 private:
  std::size_t classes_;
  std::uint32_t only_ = kNoCell;
  std::vector<std::uint32_t> by_level_;
  std::unordered_map<std::vector<std::size_t>, std::uint32_t, LevelsHash> by_levels_;
};

// What one block of rows gathers on its own: its levels and cells, numbered in the order it
// meets them, the cell of each of its rows, and once the block is added to the table, the
// table's number of each of its cells.
struct Block {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<ClassLevels> classes;
  std::vector<Cell> cells;
  // Per row: its cell here, kNoCell when it gives no values; kept from the first pass when
  // the squares need them.
  std::unique_ptr<std::uint32_t[]> row_cells;
  std::vector<std::uint32_t> table_cell;  // per cell here
};

// The rows as one table reads them.
class RowReader {
 public:
  RowReader(const RowSource& rows, const TableRequest& request) : rows_(rows), request_(request) {}

  // The row's frequency; false when the row is left out entirely.
  bool frequency(std::size_t row, double& f) const {
    f = 1;
    if (!request_.frequency_variable) return true;
    if (rows_.is_missing(row, request_.frequency_variable)) return false;
    f = std::trunc(rows_.number(row, request_.frequency_variable));
    return f >= 1;
  }
  // The row's weight; false when the row is left out of the statistics.
  bool weight(std::size_t row, double& w) const {
    w = 1;
    if (!request_.weight_variable) return true;
    if (rows_.is_missing(row, request_.weight_variable)) return false;
    w = rows_.number(row, request_.weight_variable);
    return !(w < 0);
  }
  // The level of the row's value of class c among `levels`, or kLeftOut.
  std::size_t level(std::size_t row, std::size_t c, ClassLevels& levels) const {
    const SummaryEngine::ClassSpec& class_variable = *request_.classes[c];
    const std::optional<std::uint64_t> value_key = rows_.value_key(row, class_variable.variable);
    if (value_key) {
      const auto known = levels.by_key.find(*value_key);
      if (known != levels.by_key.end()) return known->second;
    }
    std::size_t level = kLeftOut;
    if (class_variable.include_missing || !rows_.is_missing(row, class_variable.variable)) {
      auto [it, inserted] =
          levels.index.try_emplace(rows_.formatted(row, class_variable.variable), levels.levels.size());
      if (inserted) levels.levels.push_back({row, it->first});
      level = it->second;
    }
    if (value_key && levels.by_key.size() < kKeyCacheLimit) levels.by_key.emplace(*value_key, level);
    return level;
  }
  // The analysis value of the slot; false when the row has none.
  bool value(std::size_t row, std::size_t slot, double& x) const {
    const int variable = request_.slots[slot].variable;
    if (variable == 0 || rows_.is_missing(row, variable)) return false;
    x = rows_.number(row, variable);
    return true;
  }

 private:
  const RowSource& rows_;
  const TableRequest& request_;
};

// The first pass over a block (`first`): levels, cells, frequencies and sums, and the cell
// of each row when a later pass needs it. Otherwise only the cell of each row, for a later
// pass that needs them where the first did not keep them: the rows meet their cells in the
// same order again, so the numbers are those of the first pass.
void gather(const RowReader& reader, const TableRequest& request, Block& block, bool first) {
  const std::size_t class_count = request.classes.size();
  const std::size_t slot_count = request.slots.size();
  block.classes.resize(class_count);
  if (!first || request.squares)
    block.row_cells = std::make_unique_for_overwrite<std::uint32_t[]>(block.end - block.begin);
  CellIndex index(class_count);
  std::uint32_t cells = 0;
  std::vector<std::size_t> key(class_count);
  // The row's cell, kNoCell when it gives no values.
  auto take_row = [&](std::size_t row) {
    double f = 1;
    if (!reader.frequency(row, f)) return kNoCell;
    for (std::size_t c = 0; c < class_count; ++c) {
      key[c] = reader.level(row, c, block.classes[c]);
      if (key[c] == kLeftOut) return kNoCell;
    }
    const auto [number, added] = index.find_or_add(key, cells);
    cells += added;
    if (first && added) {
      Cell cell;
      cell.levels = key;
      cell.first_row = row;
      cell.values.resize(slot_count);
      block.cells.push_back(std::move(cell));
    }
    if (first) block.cells[number].frequency += f;

    double w = 1;
    if (!reader.weight(row, w)) return kNoCell;
    for (std::size_t s = 0; first && s < slot_count; ++s) {
      double x = 0;
      if (!reader.value(row, s, x)) continue;
      Accumulator& values = block.cells[number].values[s];
      values.add(f, w, x);
      if (request.slots[s].median) values.samples.push_back({x, f, w});
    }
    return number;
  };
  for (std::size_t row = block.begin; row < block.end; ++row) {
    const std::uint32_t cell = take_row(row);
    if (block.row_cells) block.row_cells[row - block.begin] = cell;
  }
  if (!first) block.classes = {};
}

// The table's levels and cells, in the order of their first rows.
struct TableCells {
  explicit TableCells(std::size_t classes) : classes(classes), index(classes) {}
  std::vector<ClassLevels> classes;
  CellIndex index;
  std::vector<Cell> cells;
};

// Adds a block's levels and cells to the table's, after those of the blocks before it.
void add_block(Block& block, TableCells& table) {
  std::vector<std::vector<std::size_t>> level_here(block.classes.size());
  for (std::size_t c = 0; c < block.classes.size(); ++c) {
    ClassLevels& levels = table.classes[c];
    for (Level& level : block.classes[c].levels) {
      auto [it, inserted] = levels.index.try_emplace(level.formatted, levels.levels.size());
      if (inserted) levels.levels.push_back(std::move(level));
      level_here[c].push_back(it->second);
    }
  }
  block.table_cell.resize(block.cells.size());
  std::vector<std::size_t> key(block.classes.size());
  for (std::size_t k = 0; k < block.cells.size(); ++k) {
    Cell& cell = block.cells[k];
    for (std::size_t c = 0; c < key.size(); ++c) key[c] = level_here[c][cell.levels[c]];
    const auto [number, added] = table.index.find_or_add(key, static_cast<std::uint32_t>(table.cells.size()));
    if (added) {
      if (table.cells.size() >= kNoCell) throw StatsError("summary run: too many class combinations");
      cell.levels = key;
      table.cells.push_back(std::move(cell));
    } else {
      Cell& into = table.cells[number];
      into.frequency += cell.frequency;
      for (std::size_t s = 0; s < cell.values.size(); ++s)
        into.values[s].add_block(std::move(cell.values[s]));
    }
    block.table_cell[k] = number;
  }
  block.classes = {};
  block.cells = {};
}

// A later pass over a block: for each of its cells and slots, an accumulator set up as the
// table's (`for_block`), into which `add` takes each row that gives a value.
template <typename Add>
std::vector<Accumulator> pass_over(const RowReader& reader, const TableRequest& request, const Block& block,
                                   const TableCells& table, const Add& add) {
  const std::size_t slot_count = request.slots.size();
  std::vector<Accumulator> values;
  values.reserve(block.table_cell.size() * slot_count);
  for (const std::uint32_t number : block.table_cell)
    for (const Accumulator& whole : table.cells[number].values) values.push_back(whole.for_block());
  for (std::size_t row = block.begin; row < block.end; ++row) {
    const std::uint32_t here = block.row_cells[row - block.begin];
    if (here == kNoCell) continue;
    double f = 1, w = 1;
    // Rows with a cell have a frequency and a weight.
    (void)reader.frequency(row, f);
    (void)reader.weight(row, w);
    const Cell& cell = table.cells[block.table_cell[here]];
    for (std::size_t s = 0; s < slot_count; ++s) {
      double x = 0;
      if (reader.value(row, s, x))
        add(cell.values[s], values[here * slot_count + s], request.slots[s], f, w, x);
    }
  }
  return values;
}

// Runs `task` on every block in waves of a few blocks per thread, then `take` on each block
// of the wave in the order of the blocks.
template <typename Task, typename Take>
void in_waves(std::vector<Block>& blocks, std::size_t threads, const Task& task, const Take& take) {
  const std::size_t wave = std::max<std::size_t>(threads, 1) * kBlocksPerThread;
  for (std::size_t first = 0; first < blocks.size(); first += wave) {
    const std::size_t count = std::min(wave, blocks.size() - first);
    parallel_for(count, threads, [&](std::size_t i) { task(first + i); });
    for (std::size_t i = 0; i < count; ++i) take(first + i);
  }
}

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

// One table's run over the rows, in the order of its phases: the numbers its analyses need
// checked, the passes that gather its cells, the order of its levels and cells, and its
// result rows.
class TableRun {
 public:
  using ClassSpec = SummaryEngine::ClassSpec;
  using AnalysisSpec = SummaryEngine::AnalysisSpec;
  using CarrySpec = SummaryEngine::CarrySpec;
  using StatRequest = SummaryEngine::StatRequest;
  using ResultRow = SummaryEngine::ResultRow;
  using TableSpec = SummaryEngine::TableSpec;

  // What the run reads of the engine.
  struct Engine {
    const std::vector<ClassSpec>& classes;
    const std::vector<AnalysisSpec>& analyses;
    const std::vector<CarrySpec>& carried;
    int frequency_variable;
    int weight_variable;
    std::size_t threads;
  };

  TableRun(const RowSource& rows, const TableSpec& table, const Engine& engine)
      : rows_(rows),
        table_(table),
        engine_(engine),
        request_(request_of(table, engine)),
        reader_(rows, request_),
        cells_of_table_(table.classes.size()) {}

  // Appends the table's result rows to `out`, and to `notes` each statistic beyond range.
  void run(std::vector<ResultRow>& out, std::vector<BeyondRange>& notes) {
    check_analysis_variables();
    first_pass();
    rescue_pass();
    squares_pass();
    std::vector<Block>().swap(blocks_);
    rank_levels();
    for (std::size_t index : cell_order()) out.push_back(result_row(cells_of_table_.cells[index], notes));
  }

 private:
  void check_analysis_variables() const {
    for (std::size_t a : table_.analyses) {
      for (int variable : engine_.analyses[a].variables) {
        if (variable != 0 && rows_.type(variable) != VarType::Numeric) {
          throw StatsError("summary run: analysis variable " + std::to_string(variable) + " is not numeric");
        }
      }
    }
  }

  // The table's classes, and its analysis variables one after the other.
  static TableRequest request_of(const TableSpec& table, const Engine& engine) {
    TableRequest request;
    request.frequency_variable = engine.frequency_variable;
    request.weight_variable = engine.weight_variable;
    for (const std::size_t c : table.classes) request.classes.push_back(&engine.classes[c]);
    for (const std::size_t a : table.analyses) {
      const AnalysisSpec& analysis = engine.analyses[a];
      std::vector<std::size_t>& slots = request.slot_of.emplace_back();
      for (const int variable : analysis.variables) {
        slots.push_back(request.slots.size());
        request.slots.push_back({variable, analysis.is_median});
      }
      for (const StatRequest& stat : analysis.requests)
        request.squares = request.squares || needs_squares(stat.code);
    }
    return request;
  }

  // The levels, cells, frequencies and sums, block by block.
  void first_pass() {
    blocks_.resize((rows_.row_count() + kBlockRows - 1) / kBlockRows);
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      blocks_[b].begin = b * kBlockRows;
      blocks_[b].end = std::min(rows_.row_count(), blocks_[b].begin + kBlockRows);
    }
    in_waves(
        blocks_, engine_.threads, [&](std::size_t b) { gather(reader_, request_, blocks_[b], true); },
        [&](std::size_t b) { add_block(blocks_[b], cells_of_table_); });
  }

  // Adds each block's values of a later pass (`add` takes a row's value) to the table's
  // (`take` adds a block's accumulator to the table's).
  template <typename Add, typename Take>
  void later_pass(const Add& add, const Take& take) {
    const std::size_t slot_count = request_.slots.size();
    std::vector<std::vector<Accumulator>> values(blocks_.size());
    in_waves(
        blocks_, engine_.threads,
        [&](std::size_t b) {
          if (!blocks_[b].row_cells) gather(reader_, request_, blocks_[b], false);
          values[b] = pass_over(reader_, request_, blocks_[b], cells_of_table_, add);
        },
        [&](std::size_t b) {
          for (std::size_t k = 0; k < blocks_[b].table_cell.size(); ++k) {
            Cell& cell = cells_of_table_.cells[blocks_[b].table_cell[k]];
            for (std::size_t s = 0; s < slot_count; ++s) take(cell.values[s], values[b][k * slot_count + s]);
          }
          values[b] = {};
        });
  }

  // Sums that left the double range are taken again on scaled values, although the mean
  // and the other statistics may well fit: a pass of their own, needed only then.
  void rescue_pass() {
    bool rescue = false;
    for (Cell& cell : cells_of_table_.cells)
      for (Accumulator& values : cell.values)
        rescue = values.choose_scales(engine_.weight_variable != 0) || rescue;
    if (!rescue) return;
    later_pass(
        [](const Accumulator& whole, Accumulator& part, const TableRequest::Slot&, double f, double w,
           double x) {
          if (whole.rescaled) part.add_scaled(f, w, x);
        },
        [](Accumulator& whole, const Accumulator& part) {
          if (whole.rescaled) whole.add_scaled_block(part);
        });
  }

  // The squares about each mean; taken about the mean rather than summed as they come, they
  // keep the variance of data with a large offset.
  void squares_pass() {
    if (!request_.squares) return;
    for (Cell& cell : cells_of_table_.cells)
      for (Accumulator& values : cell.values)
        if (values.sumw.value() > 0) values.start_squares();
    later_pass(
        [](const Accumulator& whole, Accumulator& part, const TableRequest::Slot& slot, double f, double w,
           double x) {
          if (!slot.median && whole.sumw.value() > 0) part.add_square(f, w, x);
        },
        [](Accumulator& whole, const Accumulator& part) { whole.add_squares_block(part); });
  }

  const ClassSpec& class_spec(std::size_t c) const { return engine_.classes[table_.classes[c]]; }

  // Rank the levels of each class by its order code.
  void rank_levels() {
    const std::size_t class_count = table_.classes.size();
    levels_.resize(class_count);
    for (std::size_t c = 0; c < class_count; ++c) levels_[c] = std::move(cells_of_table_.classes[c].levels);
    rank_.resize(class_count);
    for (std::size_t c = 0; c < class_count; ++c) {
      const ClassSpec& carry_spec = class_spec(c);
      const std::vector<Level>& lv = levels_[c];
      auto internal_less = [&](std::size_t a, std::size_t b) {
        if (rows_.type(carry_spec.variable) == VarType::Numeric) {
          const bool ma = rows_.is_missing(lv[a].first_row, carry_spec.variable);
          const bool mb = rows_.is_missing(lv[b].first_row, carry_spec.variable);
          if (ma != mb) return ma;  // missing values sort first
          if (!ma) {
            const double va = rows_.number(lv[a].first_row, carry_spec.variable);
            const double vb = rows_.number(lv[b].first_row, carry_spec.variable);
            if (va != vb) return va < vb;
          }
        } else {
          const int order = compare_padded(rows_.text(lv[a].first_row, carry_spec.variable),
                                           rows_.text(lv[b].first_row, carry_spec.variable));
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
      rank_[c].resize(lv.size());
      for (std::size_t position = 0; position < order.size(); ++position)
        rank_[c][order[position]] = position;
    }
  }

  // The cells in the order of their levels' ranks, class by class.
  std::vector<std::size_t> cell_order() const {
    const std::vector<Cell>& cells = cells_of_table_.cells;
    std::vector<std::size_t> order(cells.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      for (std::size_t c = 0; c < rank_.size(); ++c) {
        const std::size_t ra = rank_[c][cells[a].levels[c]];
        const std::size_t rb = rank_[c][cells[b].levels[c]];
        if (ra != rb) return ra < rb;
      }
      return false;
    });
    return order;
  }

  // "C=A, G=x": the class variables and their formatted levels.
  std::string category_of(const Cell& cell) const {
    std::string text;
    for (std::size_t c = 0; c < levels_.size(); ++c) {
      if (c > 0) text += ", ";
      text += rows_.variable_name(class_spec(c).variable);
      text += '=';
      text += trimmed(levels_[c][cell.levels[c]].formatted);
    }
    return levels_.empty() ? std::string("all rows") : text;
  }

  // A cell's result row: its class values, carried values and statistics.
  ResultRow result_row(const Cell& cell, std::vector<BeyondRange>& notes) const {
    ResultRow result;
    result.frequency = cell.frequency;
    for (std::size_t c = 0; c < levels_.size(); ++c) {
      const int variable = class_spec(c).variable;
      result.class_bytes.push_back(value_bytes(rows_, levels_[c][cell.levels[c]].first_row, variable));
    }
    if (table_.carry) {
      for (const CarrySpec& carry_spec : engine_.carried) {
        result.carried_bytes.push_back(value_bytes(rows_, cell.first_row, carry_spec.variable));
      }
    }
    for (std::size_t a = 0; a < table_.analyses.size(); ++a) {
      const AnalysisSpec& analysis = engine_.analyses[table_.analyses[a]];
      std::vector<double> values;
      for (const StatRequest& stat : analysis.requests) {
        const int variable = analysis.variables[stat.variable_index];
        if (variable == 0) {
          // Without an analysis variable only the count is defined.
          values.push_back(stat.code == StatCode::Count ? cell.frequency : missing_value());
        } else {
          const StatValue value =
              statistic(stat.code, cell.values[request_.slot_of[a][stat.variable_index]], analysis.alpha);
          values.push_back(value.value);
          if (value.beyond)
            notes.push_back({stat_word(stat.code), rows_.variable_name(variable), category_of(cell)});
        }
      }
      result.values.push_back(std::move(values));
    }
    return result;
  }

  const RowSource& rows_;
  const TableSpec& table_;
  const Engine& engine_;
  const TableRequest request_;
  const RowReader reader_;
  std::vector<Block> blocks_;
  TableCells cells_of_table_;
  std::vector<std::vector<Level>> levels_;      // per class, taken from the table's cells
  std::vector<std::vector<std::size_t>> rank_;  // per class and level, its place in the class's order
};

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
  const TableRun::Engine engine{classes_,         analyses_,
                                carried_,         frequency_variable_,
                                weight_variable_, threads_ != 0 ? threads_ : worker_threads()};
  TableRun(rows, table, engine).run(table.rows, notes);
}

}  // namespace emu
