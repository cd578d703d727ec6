// A run record with a section stream for the attribute-map writers, references registered
// as the plot writers register them, and a check that the section compiles.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/template/data/fixture.h"

namespace vutest {

class AttributeMapTest : public RunRecordTest {
 protected:
  // The name-literal flag of the test's own procedure table.
  static constexpr int kNameLiterals = 55;

  AttributeMapTest();
  ~AttributeMapTest() override;
  void TearDown() override {
    (void)section_.reset();
    RunRecordTest::TearDown();
  }

  // The section's text so far; the section starts again empty.
  std::string take();
  // Writes the maps of one kind over `map` with `writer` (result 0): the section's text,
  // which must compile.
  using MapWriter = host::Status (*)(HostObject*, DataSetHandle*, GraphState&, host::Stream&, int);
  std::string write_maps(MapWriter writer, DataSetHandle* map);
  // Registers variable (or expression) key -> attribute variable in a reference map.
  void refer(host::Map& references, const std::string& key, const std::string& attr_var);
  // Messages as "SET-NUMBER", and the arguments of the i-th one.
  std::vector<std::string> messages();
  std::vector<std::string> message_args(size_t i);
  void clear_messages();
  void set_graphics_option(const std::string& name, const std::string& value);
  // Walks every failable host call of `run` after `setup`, each failing in turn, and hands
  // the section's text of each run to `check`; every run must leave nothing behind.
  void walk_sections(const std::function<void()>& setup, const std::function<void()>& run,
                     const std::function<void(const std::string&)>& check);

  host::MemoryStream section_;
};

// Compiles the attribute-map text inside a template frame; the error, or "" when it compiles.
std::string compile_error(const std::string& maps);

}  // namespace vutest
