/*
 * Gives writer tests a host with its services, one open step and a data set of two rows, and the
 * means to run statements and read back text, messages and collections. The constructor binds the
 * global host pointer before it installs or opens anything; the destructor releases the run
 * record, closes the data set, ends the step, discards the tables and clears that pointer last.
 * Text gathers in text_ until take() empties it.
 */
#include "tests/support/writer_fixture.h"

#include <cstring>

#include "data/data_library.h"
#include "emulator/dataservices/data_services.h"
#include "emulator/graphics/graphics.h"
#include "emulator/objects/objects.h"
#include "tests/support/message_id.h"

namespace vutest {

namespace {

// The parser hosts of tests/support/parser_input.h know these variables in this order.
const char* const kInputCsv =
    "Region,Sales,Cost,Day,Month,Year,Weight,A_response_name_of_thirty_chrs,Shop,Note\n"
    "East,10,4,100,100,100,1,5,a,1\n"
    "West,20,6,200,200,200,2,6,b,2\n";
// The raw text is closed and reopened round the 300 letters, which become the label of Note.
const std::string kInputSidecar = R"({
  "variables": {
    "Note": {"label": ")" + std::string(300, 'n') +
                                  R"("},
    "Sales": {"label": "Sales in k$"},
    "Day": {"format": "DATE9."},
    "Month": {"format": "MONYY7."},
    "Year": {"format": "YEAR4."}
  }
})";

}  // namespace

WriterTest::WriterTest() {
  host::g_context = host_.context();
  emu::install_object_services(host_);
  emu::install_data_services(host_);
  emu::install_graphics_services(host_);
  install_test_list_services(host_);
  host_.begin_step("writer");
  const std::string sidecar = kInputSidecar;
  input_ =
      emu::open_data_set(host_, emu::parse_data_set("input", kInputCsv, "input.csv", &sidecar, "input.json"));
  EXPECT_NE(input_, nullptr);
  state_.input_data = input_;
  state_.style_index = 1;
}

WriterTest::~WriterTest() {
  // Released before the step ends, so that what the run record holds is not still open when the
  // step's report is made.
  EXPECT_TRUE(graph_state_release(state_).ok());
  if (input_ != nullptr) emu::close_data_set(host_, input_);
  // A test may have ended the step itself, so a report is asked for only while one is open.
  if (host_.in_step()) {
    const emu::StepReport report = host_.end_step();
    for (const std::string& problem : report.problems) ADD_FAILURE() << "step left a problem: " << problem;
  }
  // The colour cache's cleanup calls the host: run it while the binding still points here.
  host_.discard_outer_table();
  host_.discard_top_table();
  host::g_context = nullptr;
}

void WriterTest::copy_flags(const TestStatement& statement) {
  std::memcpy(state_.stmt_flags.data(), statement.node().flags.bytes, state_.stmt_flags.size());
}

std::string WriterTest::take() {
  std::string taken;
  taken.swap(text_);
  return taken;
}

void WriterTest::expect_written(std::span<const WrittenCase> cases) {
  for (const WrittenCase& c : cases) {
    // Each case starts from a new record, and take() runs even when the write failed, so one
    // case's text cannot run into the next.
    TestStatement statement(c.keyword);
    c.fill(statement);
    EXPECT_EQ(write(statement), 0) << c.what;
    EXPECT_EQ(take(), c.written) << c.what;
  }
}

std::vector<std::string> WriterTest::message_ids() const {
  std::vector<std::string> ids;
  for (const emu::MessageRecord& record : const_cast<emu::Host&>(host_).messages())
    ids.push_back(id({record.set, record.number}));
  return ids;
}

std::vector<std::string> WriterTest::message_args(size_t index) const {
  return const_cast<emu::Host&>(host_).messages().at(index).args;
}

// An empty handle or a failed count gives an empty vector, as an empty list does. Positions count
// from 1; one without an entry gives -999, so the result keeps its place for each position.
std::vector<int32_t> WriterTest::entries(host::List& list) {
  std::vector<int32_t> values;
  int32_t count = 0;
  if (!list || list.count(count).failed()) return values;
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(list.get(i, value, found, kArgInt32).ok());
    values.push_back(found ? value.as_int32() : -999);
  }
  return values;
}

void WriterTest::attribute_maps(std::initializer_list<std::string_view> ids) {
  state_.dattrmap_usable = 1;
  // A failed ASSERT leaves only this method; the test that called it runs on.
  ASSERT_TRUE(host::Map::create(state_.dattrmap_ids).ok());
  for (std::string_view id : ids)
    ASSERT_TRUE(state_.dattrmap_ids.add(host::Value::atom(host::make_atom(id)), host::Value::int32(1)).ok());
}

std::string WriterTest::stored(host::Map& map, std::string_view key) {
  // A map that was never created reads the same as a key that is absent.
  if (!map) return "<none>";
  host::Value value;
  bool found = false;
  EXPECT_TRUE(map.get(host::Value::atom(host::make_atom(key)), value, found, kArgAtom).ok());
  return found ? std::string(host::atom_text(value.as_atom())) : "<none>";
}

}  // namespace vutest
