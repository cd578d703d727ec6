// An emulated host with every service for the annotation tests: rows made by the test for
// the statement writers, annotation data sets written as small CSV files for the driver,
// and the wrapper that has the host's template compiler check what they wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "template/components/annotation_columns.h"
#include "tests/support/host_session.h"

namespace annotation_test {

using Messages = std::vector<std::string>;

// A missing numeric value.
inline const double kMissing = std::numeric_limits<double>::quiet_NaN();

// A numeric or a character value of one column.
AnnoValue number(double value);
AnnoValue text(std::string_view value);
using Cells = std::vector<std::pair<AnnoColumn, AnnoValue>>;
// The row is row 1 of its data set.
AnnoRow make_row(const Cells& cells);

// The statements inside the overlay layout of a whole template.
std::string in_template(const std::string& statements);
// The compiler's complaint about them, or "" when it takes them.
std::string compile_problem(const std::string& statements);

class AnnotationTest : public ::testing::Test {
 protected:
  AnnotationTest();
  ~AnnotationTest() override;
  void TearDown() override;

  // Writes NAME.csv (and NAME.json when a sidecar is given) and opens it.
  DataSetHandle* open_data(const std::string& name, const std::string& csv, const std::string& sidecar = {});
  // Runs the annotation driver over the data set into a fresh section and returns the
  // section's text; `result` receives the driver's result. With `fail_at` n above 0 the
  // driver's n-th failable host call fails. `driver_calls_` receives the number of
  // failable host calls the driver made.
  std::string write_annotations(DataSetHandle* data, int32_t* result = nullptr, int64_t fail_at = 0);
  std::string write_annotations(const std::string& csv, const std::string& sidecar = {});

  // "SET-NUMBER" of each message issued so far, and the arguments of the n-th one.
  std::vector<std::string> messages() { return vutest::message_ids(session_.host()); }
  std::vector<std::string> message_args(size_t index);
  void clear_messages() { session_.host().messages().clear(); }
  emu::Host& host() { return session_.host(); }

  // Closes the data sets, ends the step and checks that nothing is left.
  void end_clean();

  vutest::HostSession session_;
  std::filesystem::path library_;
  std::vector<DataSetHandle*> opened_;
  bool ended_ = false;
  int64_t driver_calls_ = 0;
};

// Escapes of a percent sign, an ampersand and a double quote inside quoted user text.
inline constexpr char kPercent[] = "(*ESC*){unicode '0025'x}";
inline constexpr char kAmpersand[] = "(*ESC*){unicode '0026'x}";
inline constexpr char kQuote[] = "(*ESC*){unicode '0022'x}";

}  // namespace annotation_test
