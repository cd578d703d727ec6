// A host with the renderer, a run record of the panel procedure whose input is split into
// panel cells (its BY variables are the panel variables), and the tables the data steps
// published, read from the render log.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "template/graph_state.h"
#include "tests/emulator/render/render_fixture.h"

namespace matrixtest {

using Json = nlohmann::json;

struct Published {
  std::string output;
  std::vector<std::string> names;
  std::vector<std::string> formats;
  std::vector<std::string> labels;
  Json rows;
  Json dynamic;
  std::string template_name;  // compiled template, or the class atom's text
  size_t column(const std::string& name) const;
  double number(size_t row, const std::string& name) const;
  std::string text(size_t row, const std::string& name) const;
  bool is_null(size_t row, const std::string& name) const;
};

class MatrixTest : public rendertest::RenderFixture {
 protected:
  MatrixTest();
  void TearDown() override;

  // Opens the input; `panels` are its panel (and BY) variables, entered into key_vars.
  void open(const std::vector<emu::Variable>& variables, const std::vector<std::vector<std::string>>& rows,
            const std::vector<std::string>& panels);
  int32_t var(const std::string& name) const;
  // Publications of this step whose output is `output`, in order.
  std::vector<Published> published(const std::string& output) const;
  std::vector<std::string> results();
  long message_count(const std::string& id);
  void finish();

  GraphState state_;
  AxisExtents extents_;
  host::Object manager_;
  host::List result_;
  DataSetHandle* input_ = nullptr;
  bool finished_ = false;
};

}  // namespace matrixtest
