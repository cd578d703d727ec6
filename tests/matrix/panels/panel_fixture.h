// A run record over a small input whose key variables are panel variables, for the panel
// steps called without the driver.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/dataset.h"
#include "template/data/collection_values.h"
#include "template/data/group_reader.h"
#include "tests/matrix/data/matrix_fixture.h"
#include "tests/support/render_data.h"

namespace matrixtest {

class PanelDataTest : public MatrixTest {
 protected:
  // Opens the input with `by` as its BY variables and `panels` as the key variables.
  void open_panels(const std::vector<emu::Variable>& variables,
                   const std::vector<std::vector<std::string>>& rows, const std::vector<std::string>& panels,
                   const std::vector<std::string>& by = {}) {
    open(variables, rows, by);
    if (!by.empty()) {
      ASSERT_TRUE(state_.key_vars.clear().ok());
    }
    if (!state_.key_vars) {
      ASSERT_TRUE(host::List::create(state_.key_vars).ok());
    }
    for (const std::string& name : panels)
      ASSERT_TRUE(state_.key_vars.add(host::Value::int32(var(name))).ok());
  }
  std::vector<int32_t> entries(host::List& list) {
    std::vector<int32_t> out;
    int32_t n = 0;
    EXPECT_TRUE(collection_count(list, n).ok());
    for (int32_t i = 1; i <= n; ++i) {
      int32_t v = 0;
      EXPECT_TRUE(list_int(list, i, v).ok());
      out.push_back(v);
    }
    return out;
  }
  void make_renderer_objects() {
    ASSERT_TRUE(vutest::make_render_manager(state_.render_manager).ok());
    ASSERT_TRUE(vutest::make_render_data(state_.render_data, "VUMatrix", state_.render_manager.get()).ok());
  }
  // Every row's value of `column` in `table`, keyed by the text of variable `by`.
  std::vector<std::pair<std::string, double>> column_by(DataSetHandle* table, const std::string& by,
                                                        const std::string& column) {
    int32_t key = 0, value = 0;
    EXPECT_TRUE(host::find_variable(table, by, &key).ok());
    EXPECT_TRUE(host::find_variable(table, column, &value).ok());
    std::vector<std::pair<std::string, double>> out;
    GroupReader reader(table);
    while (reader.next_group())
      while (reader.next() != nullptr) {
        std::string text(reader.text(key));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out.emplace_back(text, reader.number(value));
      }
    EXPECT_TRUE(reader.status().ok());
    return out;
  }
};

}  // namespace matrixtest
