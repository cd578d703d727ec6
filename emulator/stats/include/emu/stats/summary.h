#pragma once

// Summary engine of the emulated host ("stat"/"summary"), independent of host
// records: rows come through RowSource, results are written at byte offsets
// into a buffer the caller owns. The handle-based calls mirror the host
// methods one to one, so the host object only translates argument records.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

// Misuse of the engine (unknown handle, bad code, offset outside the buffer).
class StatsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class VarType { Numeric, Character };

// Read access to the rows of one run (the host passes the current BY group).
// Variables are numbered from 1; 0 means "no variable" throughout. A run reads its rows
// on several threads at once: the methods must be safe to call so (methods that change
// nothing are).
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual std::size_t row_count() const = 0;
  virtual int variable_count() const = 0;
  virtual VarType type(int variable) const = 0;
  // Bytes of a character value (numeric values take 8).
  virtual std::size_t length(int variable) const = 0;
  virtual double number(std::size_t row, int variable) const = 0;
  // Raw character value; shorter texts are blank-padded when written.
  virtual std::string_view text(std::size_t row, int variable) const = 0;
  // Formatted value: class levels are formed from it and the formatted
  // order compares it byte by byte.
  virtual std::string formatted(std::size_t row, int variable) const = 0;
  virtual bool is_missing(std::size_t row, int variable) const = 0;
  // A key of the raw value, where the source has a cheap one: rows with equal keys hold
  // the same value, so the engine formats a value once. nullopt: no key.
  virtual std::optional<std::uint64_t> value_key(std::size_t, int) const { return std::nullopt; }
  // The variable's name, for notes.
  virtual std::string variable_name(int variable) const { return "variable " + std::to_string(variable); }
};

// A statistic that is defined but lies beyond the double range: its value is missing.
struct BeyondRange {
  std::string statistic;  // "sum", "mean", "standard deviation", ...
  std::string variable;   // the analysis variable's name
  std::string category;   // "C=A, G=x": class variables and formatted levels ("all rows" without)
};

// Statistic codes of the host summary engine.
enum class StatCode : int {
  Count = 1,
  Sum = 8,
  Mean = 13,
  StdDev = 17,
  StdErr = 20,
  UpperClm = 24,
  LowerClm = 25,
  LowerClmOneSided = 26,
  UpperClmOneSided = 27,
  Median = 35,
};

// Class order codes: 1 first appearance, 2 formatted text, 3 internal value.
enum class ClassOrder : int { Data = 1, Formatted = 2, Unformatted = 3 };

using SummaryHandle = std::int64_t;

class SummaryEngine {
 public:
  // Attribute-level settings (keys frequency_variable and weight_variable of the host object).
  void set_frequency_variable(int variable);
  void set_weight_variable(int variable);

  // Request definitions, in the order the host methods are called.
  SummaryHandle new_table();                                                    // 1164
  SummaryHandle add_class(int variable, int order_code, bool include_missing);  // 1167
  void class_option(SummaryHandle class_handle, std::size_t offset);            // 1195
  void table_add_class(SummaryHandle table, SummaryHandle class_handle);        // 1175
  SummaryHandle new_analysis();                                                 // 1149
  SummaryHandle set_analysis(SummaryHandle analysis, int variable);             // 1150
  void set_alpha(SummaryHandle analysis, double alpha);                         // 1155
  void request_stat(SummaryHandle analysis, int code, SummaryHandle variable_handle,
                    std::size_t offset);                         // 1193
  SummaryHandle new_median();                                    // 1157
  SummaryHandle set_median(SummaryHandle median, int variable);  // 1162
  void request_median_stat(SummaryHandle median, int code, SummaryHandle variable_handle,
                           std::size_t offset);                          // 1194
  void table_add_analysis(SummaryHandle table, SummaryHandle analysis);  // 1178
  void table_add_median(SummaryHandle table, SummaryHandle median);      // 1180
  void new_carry_group(int group);                                       // 1171
  SummaryHandle add_carry_var(int group, int variable);                  // 1173
  // `which` 1 = the first value of the class (the only kind callers use).
  void set_carry_var(int group, SummaryHandle carried, int which, std::size_t offset);  // 1197
  // Option 1 attaches the carry groups to the table.
  void table_option(SummaryHandle table, int option);  // 1181
  void table_flag(SummaryHandle table, int flag);      // 1182
  void prepare();                                      // 1097
  // Whether WEIGHT= enters a statistic of the tables: one of them is of an analysis variable
  // (the count of a table without one, variable 0, counts rows, which no weight changes).
  bool weighs() const;

  // The threads a run reads its rows on; 0 (the default) takes worker_threads(). The
  // results are the same whatever the number.
  void set_threads(std::size_t threads) { threads_ = threads; }

  // Computes every table over all rows of the source (one BY group).
  void run(const RowSource& rows);  // 323
  // The statistics of the last run that lie beyond the double range, each once.
  const std::vector<BeyondRange>& beyond_range() const { return beyond_range_; }

  // Result walking, as the host methods deliver it.
  void open_results(SummaryHandle table);  // 1203
  // nullopt at the end; otherwise the row's observation count.
  std::optional<double> first_row(SummaryHandle table);                   // 1206
  std::optional<double> next_row(SummaryHandle table);                    // 1208
  void row_data(SummaryHandle table, std::span<std::byte> buffer) const;  // 1211
  void close_results();                                                   // 1219

  // Direct access for callers that do not walk: rows of the last run.
  std::size_t result_row_count(SummaryHandle table) const;
  void write_result_row(SummaryHandle table, std::size_t row, std::span<std::byte> buffer) const;
  // Smallest buffer that holds every requested field of a table; character
  // lengths are known after a run that gave at least one row.
  std::size_t required_row_size(SummaryHandle table) const;

  struct ClassSpec {
    int variable = 0;
    ClassOrder order = ClassOrder::Unformatted;
    bool include_missing = false;
    std::optional<std::size_t> offset;
  };
  struct StatRequest {
    StatCode code = StatCode::Count;
    std::size_t variable_index = 0;  // into AnalysisSpec::variables
    std::size_t offset = 0;
  };
  struct AnalysisSpec {
    bool is_median = false;
    double alpha = 0.05;
    std::vector<int> variables;
    std::vector<StatRequest> requests;
  };
  struct CarrySpec {
    int group = 0;
    int variable = 0;
    std::optional<std::size_t> offset;
  };
  // One computed result row: class level per class, statistic values in
  // request order per analysis, the source row of its first observation.
  // Values are captured at run time, so the source need not outlive run().
  struct ResultRow {
    std::vector<std::string> class_bytes;    // per class of the table
    std::vector<std::string> carried_bytes;  // per carried variable
    double frequency = 0;
    std::vector<std::vector<double>> values;  // [analysis of the table][request]
  };
  struct TableSpec {
    std::vector<std::size_t> classes;   // indexes into classes_
    std::vector<std::size_t> analyses;  // indexes into analyses_
    bool carry = false;
    int flag = 0;
    std::vector<ResultRow> rows;
    std::size_t cursor = 0;
    bool cursor_valid = false;
  };

 private:
  std::size_t table_index(SummaryHandle handle) const;
  std::size_t class_index(SummaryHandle handle) const;
  std::size_t analysis_index(SummaryHandle handle, bool median) const;
  std::size_t analysis_variable_index(SummaryHandle analysis, SummaryHandle variable_handle,
                                      bool median) const;
  std::size_t carry_index(SummaryHandle handle) const;
  void require_defining(const char* method) const;
  void check_variable(const RowSource& rows, int variable, const char* role) const;
  void compute_table(const RowSource& rows, TableSpec& table, std::vector<BeyondRange>& notes) const;

  int frequency_variable_ = 0;
  int weight_variable_ = 0;
  std::vector<TableSpec> tables_;
  std::vector<ClassSpec> classes_;
  std::vector<AnalysisSpec> analyses_;
  std::vector<int> carry_groups_;
  std::vector<CarrySpec> carried_;
  bool prepared_ = false;
  std::size_t threads_ = 0;
  std::optional<std::size_t> open_table_;
  std::vector<BeyondRange> beyond_range_;
};

}  // namespace emu
