// A host with the renderer, a run record of the panel procedure whose input is split into
// panel cells (its BY variables are the panel variables), and the tables the data steps
// published, read from the render log.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "template/graph_state.h"
#include "tests/template/data/data_step_fixture.h"

namespace matrixtest {

using Json = nlohmann::json;
using vutest::PublishedTable;

class MatrixTest : public vutest::DataStepTest {
 protected:
  MatrixTest();

  // Opens the input; `panels` are its panel (and BY) variables, entered into key_vars.
  void open(const std::vector<emu::Variable>& variables, const std::vector<std::vector<std::string>>& rows,
            const std::vector<std::string>& panels);
};

}  // namespace matrixtest
