/*
 * Turns a statement text into the text a component writer makes of it. The statement is parsed,
 * its flags are copied into the run record, the writer runs on a fresh memory stream, and the
 * stream is read back. The write overloads and write_axis end in write_stream, which stores the
 * writer's status code in result_. The run record lives as long as the fixture, so what one write
 * leaves there is seen by the next.
 */
#include "tests/matrix/components/component_fixture.h"

#include <cstring>

#include "host/service_types.h"
#include "statement_parser.h"

namespace vutest {

namespace {

// The host's list services over the text lists of the statements the test parsed.
int32_t parsed_list_count(const OptionSlot* slot) {
  return slot == nullptr ? 0 : vu::parser::BasicParserHost::list_count(*slot);
}

// The text is not necessarily null-terminated, so the length has to be used with it. A null slot
// gives length 0.
const char* parsed_list_item(const OptionSlot* slot, int32_t index, int64_t* out_length) {
  const std::string_view item =
      slot == nullptr ? std::string_view() : vu::parser::BasicParserHost::list_item(*slot, index);
  if (out_length != nullptr) *out_length = static_cast<int64_t>(item.size());
  return item.data();
}

}  // namespace

// The list services must be in place before a writer asks for list items, and the two maps must
// exist before the add functions below fill them.
MatrixComponentTest::MatrixComponentTest() {
  host_.install<host::svc::host_list_count>(parsed_list_count);
  host_.install<host::svc::host_list_item>(parsed_list_item);
  EXPECT_TRUE(host::Map::create(state_.legend_names).ok());
  EXPECT_TRUE(host::Map::create(state_.color_response_plots).ok());
}

const StatementNode* MatrixComponentTest::parse(std::string_view statements) {
  const StatementNode* node = parsed_.parse(statements);
  EXPECT_NE(node, nullptr) << statements;
  return node;
}

std::string MatrixComponentTest::write_stream(const std::function<host::Status(host::Stream&)>& write) {
  host::MemoryStream stream;
  EXPECT_TRUE(host::MemoryStream::create(stream).ok());
  EXPECT_TRUE(stream.open_write().ok());
  // The text is read back even when the writer fails, so a test can check what a failed call left
  // in the stream.
  result_ = write(stream).code();
  std::string text;
  EXPECT_TRUE(stream.close().ok());
  EXPECT_TRUE(stream.open_read().ok());
  EXPECT_TRUE(stream.read_all(text).ok());
  EXPECT_TRUE(stream.close().ok());
  return text;
}

std::string MatrixComponentTest::write(const StatementNode& statement, const StreamWriter& write,
                                       std::initializer_list<int> marks) {
  // Overwrites the flags of the previous write, so the marks must be set after this copy and last
  // for one call.
  std::memcpy(state_.stmt_flags.data(), statement.flags.bytes, state_.stmt_flags.size());
  for (int mark : marks) state_.set_flag(mark);
  return write_stream([&](host::Stream& stream) { return write(statement, state_, stream); });
}

std::string MatrixComponentTest::write(std::string_view statements, const StreamWriter& write,
                                       std::initializer_list<int> marks) {
  const StatementNode* statement = parse(statements);
  // The marker makes a comparison with real output fail. result_ keeps its earlier value.
  if (statement == nullptr) return "<not parsed>";
  // The parameter hides the member function of the same name, hence this->.
  return this->write(*statement, write, marks);
}

std::string MatrixComponentTest::write_axis(std::string_view statements, uint32_t kind, bool horizontal,
                                            const std::vector<int>& marks) {
  state_.axis_kind_x = state_.axis_kind_y = kind;
  const StatementNode* statement = parse(statements);
  if (statement == nullptr) return "<not parsed>";
  std::memcpy(state_.stmt_flags.data(), statement->flags.bytes, state_.stmt_flags.size());
  for (int mark : marks) state_.set_flag(mark);
  return write_stream([&](host::Stream& stream) {
    return matrix_write_axis_options(*statement, state_, stream, horizontal ? 1 : 0);
  });
}

void MatrixComponentTest::add_legend_name(std::string_view name, std::string_view owner) {
  EXPECT_TRUE(state_.legend_names
                  .add(host::Value::atom(host::make_atom(name)), host::Value::atom(host::make_atom(owner)))
                  .ok());
}

void MatrixComponentTest::add_color_plot(std::string_view name, std::string_view title) {
  // An empty title is stored as a null atom, not as an empty text.
  const HostAtom title_atom = title.empty() ? nullptr : host::make_atom(title);
  EXPECT_TRUE(
      state_.color_response_plots.add(host::Value::atom(host::make_atom(name)), host::Value::atom(title_atom))
          .ok());
}

}  // namespace vutest
