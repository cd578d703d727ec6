#include "fixture.h"

#include <cstring>
#include <set>

#include "chart/plot_kinds.h"
#include "chart/plot_writer.h"
#include "chart_options.h"
#include "data/data_library.h"
#include "emulator/dataservices/data_services.h"
#include "emulator/graphics/graphics.h"
#include "emulator/objects/objects.h"
#include "host/object_handles.h"
#include "host/service_types.h"
#include "host/stub.h"
#include "template/text/template_out.h"

namespace vutest {

namespace {

// The text lists of the statements made by hand, which the host's list services read.
std::set<const void*>& known_text_lists() {
  static std::set<const void*> lists;
  return lists;
}

const std::vector<std::string>* text_list_of(const OptionSlot* slot) {
  if (slot == nullptr || slot->kind != SlotText || !known_text_lists().count(slot->pointer_word)) {
    ADD_FAILURE() << "a list service was asked for a slot that holds no text list";
    return nullptr;
  }
  return static_cast<const std::vector<std::string>*>(slot->pointer_word);
}

int32_t test_list_count(const OptionSlot* slot) {
  const auto* list = text_list_of(slot);
  return list == nullptr ? 0 : static_cast<int32_t>(list->size());
}

const char* test_list_item(const OptionSlot* slot, int32_t index, int64_t* out_length) {
  if (out_length != nullptr) *out_length = 0;
  const auto* list = text_list_of(slot);
  if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
  const std::string& item = (*list)[static_cast<size_t>(index)];
  if (out_length != nullptr) *out_length = static_cast<int64_t>(item.size());
  return item.c_str();
}

}  // namespace

TestStatement::TestStatement(std::string_view keyword) : slots_(315) {
  std::memcpy(node_.keyword, keyword.data(), std::min(keyword.size(), sizeof node_.keyword));
  node_.options = slots_.data();
}

TestStatement::~TestStatement() {
  for (const std::vector<std::string>& list : text_lists_) known_text_lists().erase(&list);
}

TestStatement& TestStatement::number(int slot, double value) {
  slots_.at(static_cast<size_t>(slot)).kind = SlotNumber;
  slot_set_number(slots_[static_cast<size_t>(slot)], value);
  return *this;
}

TestStatement& TestStatement::name(int slot, std::string_view text) {
  this->text(slot, text);
  slots_[static_cast<size_t>(slot)].kind = SlotName;
  return *this;
}

TestStatement& TestStatement::text(int slot, std::string_view text) {
  texts_.emplace_back(text);
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotText;
  slot_set_count(target, static_cast<int32_t>(text.size()));
  target.pointer_word = texts_.back().data();
  return *this;
}

TestStatement& TestStatement::variable(int slot, int32_t number) {
  variables_.push_back(number);
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotVariables;
  slot_set_count(target, 1);
  target.pointer_word = &variables_.back();
  return *this;
}

TestStatement& TestStatement::variables(int slot, std::vector<int32_t> numbers) {
  variable_lists_.push_back(std::move(numbers));
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotVariables;
  slot_set_count(target, static_cast<int32_t>(variable_lists_.back().size()));
  target.pointer_word = variable_lists_.back().data();
  return *this;
}

TestStatement& TestStatement::numbers(int slot, std::vector<double> values) {
  number_lists_.push_back(std::move(values));
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotNumber;
  slot_set_count(target, static_cast<int32_t>(number_lists_.back().size()));
  target.pointer_word = number_lists_.back().data();
  return *this;
}

TestStatement& TestStatement::texts(int slot, std::vector<std::string> items) {
  text_lists_.push_back(std::move(items));
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotText;
  slot_set_count(target, static_cast<int32_t>(text_lists_.back().size()));
  target.pointer_word = &text_lists_.back();
  known_text_lists().insert(target.pointer_word);
  return *this;
}

TestStatement& TestStatement::flag(int bit) {
  statement_set_flag(node_.flags.bytes, static_cast<unsigned>(bit));
  return *this;
}

void xy_roles(TestStatement& statement) {
  statement.variable(chart_options::plot::slot::x, kSales).variable(chart_options::plot::slot::y, kCost);
}
void category_roles(TestStatement& statement) {
  statement.variable(chart_options::plot::slot::x, kRegion).variable(chart_options::plot::slot::y, kSales);
}

namespace {

const char* const kInputCsv =
    "Region,Sales,Cost,Day,Month,Year,Weight,A_response_name_of_thirty_chrs,Shop,Note\n"
    "East,10,4,100,100,100,1,5,a,1\n"
    "West,20,6,200,200,200,2,6,b,2\n";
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

PlotWriterTest::PlotWriterTest() {
  host::g_context = host_.context();
  emu::install_object_services(host_);
  emu::install_data_services(host_);
  emu::install_graphics_services(host_);
  host_.install<host::svc::host_list_count>(test_list_count);
  host_.install<host::svc::host_list_item>(test_list_item);
  host_.begin_step("plot writer");
  const std::string sidecar = kInputSidecar;
  input_ =
      emu::open_data_set(host_, emu::parse_data_set("input", kInputCsv, "input.csv", &sidecar, "input.json"));
  EXPECT_NE(input_, nullptr);
  state_.input_data = input_;
  state_.style_index = 1;
}

PlotWriterTest::~PlotWriterTest() {
  EXPECT_TRUE(graph_state_release(state_).ok());
  if (input_ != nullptr) emu::close_data_set(host_, input_);
  if (host_.in_step()) {
    const emu::StepReport report = host_.end_step();
    for (const std::string& problem : report.problems) ADD_FAILURE() << "step left a problem: " << problem;
  }
  // The colour cache's cleanup calls the host: run it while the binding still points here.
  host_.discard_outer_table();
  host_.discard_top_table();
  host::g_context = nullptr;
}

int32_t PlotWriterTest::write(const TestStatement& statement, bool primary) {
  std::memcpy(state_.stmt_flags.data(), statement.node().flags.bytes, state_.stmt_flags.size());
  TemplateOut out(text_);
  return chart_write_plot_statement(statement.node(), state_, out, primary ? 1 : 0);
}

std::string PlotWriterTest::take() {
  std::string taken;
  taken.swap(text_);
  return taken;
}

void PlotWriterTest::expect_written(std::span<const WrittenCase> cases) {
  for (const WrittenCase& c : cases) {
    TestStatement statement(c.keyword);
    c.fill(statement);
    EXPECT_EQ(write(statement), 0) << c.what;
    EXPECT_EQ(take(), c.written) << c.what;
  }
}

std::vector<std::string> PlotWriterTest::message_ids() const {
  std::vector<std::string> ids;
  for (const emu::MessageRecord& record : const_cast<emu::Host&>(host_).messages())
    ids.push_back(std::to_string(record.set) + "-" + std::to_string(record.number));
  return ids;
}

std::vector<std::string> PlotWriterTest::message_args(size_t index) const {
  return const_cast<emu::Host&>(host_).messages().at(index).args;
}

std::vector<int32_t> PlotWriterTest::entries(host::List& list) {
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

GroupRun::GroupRun(const TestStatement& statement, GraphState& state)
    : out_(text_), context_(statement.node(), state, out_, false) {
  std::memcpy(state.stmt_flags.data(), statement.node().flags.bytes, state.stmt_flags.size());
  if (const PlotKindRow* row = chart_plot_kind(context_.keyword)) apply_plot_kind(context_, *row);
}

std::string wrap_in_template(std::string_view plot_text) {
  return "define statgraph vuchart;begingraph;layout overlay;" + std::string(plot_text) +
         "endlayout;endgraph;end;";
}

}  // namespace vutest
