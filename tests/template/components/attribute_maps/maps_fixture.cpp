/*
 * Gives the attribute-map tests a memory stream to write into and turns what was written back into
 * text. The constructor opens the stream, a test registers references with refer() and runs a
 * writer, and take() reads the text and puts a fresh open stream in place, so each call yields
 * only what came after the last. walk_sections() repeats this cycle under failing host calls, and
 * compile_error() tells whether a text is valid inside a template.
 */
#include "tests/template/components/attribute_maps/maps_fixture.h"

#include "compiler/template_compiler.h"
#include "graphics/graphics.h"

namespace vutest {

AttributeMapTest::AttributeMapTest() {
  emu::install_graphics_services(session_.host());
  EXPECT_TRUE(host::MemoryStream::create(section_).ok());
  EXPECT_TRUE(section_.open_write().ok());
}

AttributeMapTest::~AttributeMapTest() {
  // The colour cache's cleanup calls the host: run it while the binding still points here.
  if (session_.host().in_step()) (void)session_.end_step();
  session_.host().discard_outer_table();
  session_.host().discard_top_table();
}

// The stream must be closed before it can be reopened for reading, and the handle reset before a
// new stream is created in it. The checks are EXPECT because ASSERT needs a function that returns
// void.
std::string AttributeMapTest::take() {
  std::string text;
  EXPECT_TRUE(section_.close().ok());
  EXPECT_TRUE(section_.open_read().ok());
  EXPECT_TRUE(section_.read_all(text).ok());
  EXPECT_TRUE(section_.close().ok());
  EXPECT_TRUE(section_.reset().ok());
  EXPECT_TRUE(host::MemoryStream::create(section_).ok());
  EXPECT_TRUE(section_.open_write().ok());
  return text;
}

std::string AttributeMapTest::write_maps(MapWriter writer, DataSetHandle* map) {
  EXPECT_EQ(writer(nullptr, map, state_, section_, kNameLiterals).code(), 0);
  const std::string text = take();
  EXPECT_EQ(compile_error(text), "") << text;
  return text;
}

void AttributeMapTest::refer(host::Map& references, const std::string& key, const std::string& attr_var) {
  if (!references) {
    ASSERT_TRUE(host::Map::create(references).ok());
  }
  ASSERT_TRUE(
      references.add(host::Value::atom(host::make_atom(key)), host::Value::atom(host::make_atom(attr_var)))
          .ok());
}

std::vector<std::string> AttributeMapTest::messages() { return message_ids(session_.host()); }

// An index past the last message gives an empty list, so a comparison fails instead of reading out
// of bounds.
std::vector<std::string> AttributeMapTest::message_args(size_t i) {
  const auto& recorded = session_.host().messages();
  return i < recorded.size() ? recorded[i].args : std::vector<std::string>{};
}

void AttributeMapTest::clear_messages() { session_.host().messages().clear(); }

void AttributeMapTest::set_graphics_option(const std::string& name, const std::string& value) {
  emu::graphics_host().set_graphics_option(name, value);
}

void AttributeMapTest::walk_sections(const std::function<void()>& setup, const std::function<void()>& run,
                                     const std::function<void(const std::string&)>& check) {
  walk_failures(
      [&] {
        // On the first pass the constructor's stream is still there; later passes find the handle
        // empty, because the check step below resets it.
        if (!section_) {
          ASSERT_TRUE(host::MemoryStream::create(section_).ok());
          ASSERT_TRUE(section_.open_write().ok());
        }
        setup();
      },
      run,
      [&] {
        // take() leaves a new open stream behind; it is released here so that it does not outlast
        // the run.
        check(take());
        (void)section_.reset();
      });
}

// The maps go between begingraph and the layout. An empty text leaves just the frame, so a section
// with nothing in it passes as well.
std::string compile_error(const std::string& maps) {
  const emu::CompileResult result =
      emu::compile("define statgraph t;begingraph;" + maps + "layout overlay;endlayout;endgraph;end;");
  return result.ok() ? std::string() : result.error->message();
}

}  // namespace vutest
