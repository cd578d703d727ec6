// A host with the object, data-set and render services, an output folder of its own,
// and small helpers that call the host objects the way the procedure drivers do.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "emulator/data/data_set.h"
#include "host/object_handles.h"
#include "tests/support/host_session.h"

namespace rendertest {

class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture();
  ~RenderFixture() override;

  emu::Host& host() { return session_.host(); }
  // Ends the open step; the report must be clean.
  void end_step_clean();
  // Lines of stepK.renders.jsonl (K = the current step).
  std::vector<std::string> render_lines() const;
  std::string template_file() const;

  // A numeric and a character variable maker for small data sets.
  static emu::Variable numeric(std::string name);
  static emu::Variable character(std::string name, size_t length);
  // Opens a data set built from rows of cells ("" or "." is missing for a number).
  DataSetHandle* open_rows(const std::vector<emu::Variable>& variables,
                           const std::vector<std::vector<std::string>>& rows);

  std::filesystem::path out_dir_;
  int step_ = 1;

 private:
  vutest::HostSession session_;
};

// The render manager of a step, made on the object root as a driver makes it; a failure is a
// test failure.
host::Object make_manager();

// The compile call of a driver: root create of proc/template, then compile.
struct Compiled {
  host::Object compiler;
  HostObject* compiled = nullptr;
  host::Status status;
};
Compiled compile_template(const std::string& text, const std::string& name = "vuchart");

// A renderer data object with numeric columns bound to cells of its own, fed row by row
// as the drivers feed the input rows.
class NumericFeeder {
 public:
  explicit NumericFeeder(const std::vector<std::string>& columns, const std::string& name = "VUChart");
  void add_row(const std::vector<double>& row);
  HostObject* get() const { return data.get(); }
  host::Object data;

 private:
  std::vector<double> cells_;
};

// What the read-back passes see of a produced table: per column its name, type,
// "___NOBS___" property, the document's reference word (-1 when absent) and the values
// the walker delivers for rows 1 to "___NOBS___".
struct ProducedColumn {
  std::string name;
  int32_t type = 0;
  double observations = 0;
  int reference = -1;
  std::vector<double> numbers;
  std::vector<std::string> texts;
};
std::vector<ProducedColumn> read_back(const std::string& path, HostObject* compiled);
const ProducedColumn* find_column(const std::vector<ProducedColumn>& columns, const std::string& name);

// Publishes the rows of `feeder` through `manager` with `compiled` (or the class atom
// "Base.Document.Table" when null); returns the produced table's name.
struct DynamicValue {
  DynamicValue(std::string n, double v, std::string t = "")
      : name(std::move(n)), number(v), text(std::move(t)) {}
  std::string name;
  double number = 0;
  std::string text;  // used when not empty
};
std::string publish_rows(host::Object& manager, NumericFeeder& feeder, HostObject* compiled,
                         const std::vector<std::vector<double>>& rows,
                         const std::vector<DynamicValue>& dynamics = {});

// What the summary steps pass the summary engine ("stat"/"summary"): the statistic codes
// and the orders of a class variable's levels that these tests request.
enum SummaryStat : int64_t {
  kStatN = 1,
  kStatSum = 8,
  kStatMean = 13,
  kStatStdErr = 20,
  kStatUpperClm = 24,
  kStatLowerClm = 25,
  kStatMedian = 35,
};
enum ClassOrder : int64_t { kClassOrderData = 1, kClassOrderInternal = 3 };

inline constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
double missing_double();
HostAtom atom(const std::string& text);
std::string atom_text(HostAtom atom);

}  // namespace rendertest
