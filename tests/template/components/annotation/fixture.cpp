/*
 * Builds annotation rows and data sets for the tests and runs the annotation driver against an
 * emulated host session. Rows made by hand go straight to a statement writer, while CSV text is
 * opened as a data set, driven into a memory section and read back as a string. Handles opened on
 * the way are collected in opened_, and they have to be closed before the session's step ends,
 * because the end of the step is checked for leftovers. Each fixture works in a temporary folder
 * of its own.
 */
#include "tests/template/components/annotation/fixture.h"

#include <unistd.h>

#include "compiler/template_compiler.h"
#include "emulator/dataservices/data_services.h"
#include "emulator/graphics/graphics.h"
#include "host/object_handles.h"
#include "template/components/annotation.h"

namespace annotation_test {

AnnoValue number(double value) {
  AnnoValue v;
  v.present = true;
  v.numeric = true;
  v.number = value;
  return v;
}

AnnoValue text(std::string_view value) {
  AnnoValue v;
  v.present = true;
  v.text = value;
  return v;
}

AnnoRow make_row(const Cells& cells) {
  AnnoRow row;
  row.number = 1;
  for (const auto& [column, value] : cells) row[column] = value;
  return row;
}

std::string in_template(const std::string& statements) {
  return "define statgraph t;begingraph;layout overlay;" + statements + "endlayout;endgraph;end;";
}

std::string compile_problem(const std::string& statements) {
  const emu::CompileResult compiled = emu::compile(in_template(statements));
  return compiled.ok() ? std::string() : compiled.error->message();
}

namespace {
// Counts the fixtures of this process; together with the process id it keeps folders apart, also
// when several test programs run at once.
int g_folder_counter = 0;
}

AnnotationTest::AnnotationTest() : session_(vutest::HostSession::Services::all) {
  emu::graphics_begin_step(session_.host());
  library_ = std::filesystem::temp_directory_path() /
             ("vu_annotation_" + std::to_string(::getpid()) + "_" + std::to_string(++g_folder_counter));
  std::filesystem::create_directories(library_);
}

AnnotationTest::~AnnotationTest() {
  // The error_code overload reports a failure instead of throwing, which would end the program
  // from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(library_, ignored);
}

void AnnotationTest::TearDown() {
  if (!ended_) end_clean();
}

DataSetHandle* AnnotationTest::open_data(const std::string& name, const std::string& csv,
                                         const std::string& sidecar) {
  DataSetHandle* handle = vutest::open_csv_data_set(session_.host(), library_, name, csv, sidecar);
  if (handle) opened_.push_back(handle);
  return handle;
}

std::string AnnotationTest::write_annotations(DataSetHandle* data, int32_t* result, int64_t fail_at) {
  host::MemoryStream section;
  EXPECT_TRUE(host::MemoryStream::create(section).ok());
  EXPECT_TRUE(section.open_write().ok());
  GraphState state;
  const int64_t before = host().failable_calls();
  // The host's count runs on from earlier calls, so fail_at is turned into an absolute number:
  // with 40 calls already made, 3 arms call 43.
  if (fail_at > 0) host().set_fail_call(before + fail_at);
  const int32_t written = anno_write_annotations(nullptr, data, state, section).code();
  // Disarmed before the section is closed and read back, so that a number the driver did not reach
  // cannot hit later calls.
  host().set_fail_call(0);
  driver_calls_ = host().failable_calls() - before;
  if (result != nullptr) *result = written;
  std::string text;
  EXPECT_TRUE(section.close().ok());
  EXPECT_TRUE(section.open_read().ok());
  EXPECT_TRUE(section.read_all(text).ok());
  EXPECT_TRUE(graph_state_release(state).ok());
  return text;
}

std::string AnnotationTest::write_annotations(const std::string& csv, const std::string& sidecar) {
  DataSetHandle* data = open_data("anno" + std::to_string(opened_.size()), csv, sidecar);
  if (data == nullptr) return {};
  int32_t result = -1;
  std::string written = write_annotations(data, &result);
  EXPECT_EQ(result, 0);
  return written;
}

std::vector<std::string> AnnotationTest::message_args(size_t index) {
  const auto& records = session_.host().messages();
  return index < records.size() ? records[index].args : std::vector<std::string>{};
}

void AnnotationTest::end_clean() {
  // Set first so that TearDown does not end the step a second time after a test has called this
  // itself.
  ended_ = true;
  for (DataSetHandle* handle : opened_) emu::close_data_set(session_.host(), handle);
  opened_.clear();
  vutest::expect_clean(session_.end_step());
}

}  // namespace annotation_test
