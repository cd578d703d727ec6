/*
 * Sets up a host with the emulated object, data and render services and a temporary output folder,
 * and gives the render tests helpers to drive it. A template is compiled to an object, a feeder
 * describes numeric columns, and publishing sends the feeder's rows through a manager and returns
 * the location of the result, which can then be opened and read back column by column. The helpers
 * share the host, so its services must be installed before any of them creates an object. They
 * report failures through EXPECT and carry on, so a test may see an empty result after a failed
 * call.
 */
#include "tests/emulator/render/render_fixture.h"

#include <unistd.h>
#include <bit>
#include <cmath>
#include <fstream>
#include <random>

#include "emulator/dataservices/data_services.h"
#include "emulator/objects/objects.h"
#include "emulator/render/render.h"
#include "host/abi.h"
#include "host/objects.h"
#include "host/service_types.h"
#include "tests/support/render_data.h"

namespace rendertest {

RenderFixture::RenderFixture() {
  emu::install_object_services(host());
  emu::install_data_services(host());
  emu::install_render_services(host());
  std::random_device random;
  // The process id and a random number keep the folders of tests that run at the same time apart.
  out_dir_ = std::filesystem::temp_directory_path() /
             ("render_test_" + std::to_string(getpid()) + "_" + std::to_string(random()));
  std::filesystem::create_directories(out_dir_);
  // The second entry is the folder where render_lines and template_file look for the files of a
  // step.
  host().set_run_folders({".", out_dir_.string()});
}

// The host is taken off the folder before the folder is removed.
RenderFixture::~RenderFixture() {
  host().set_run_folders({});
  // With an error code remove_all reports a failed removal instead of throwing, and an exception
  // leaving a destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(out_dir_, ignored);
}

void RenderFixture::end_step_clean() { vutest::expect_clean(session_.end_step()); }

// Gives one entry for each line of the current step's file. A file that does not exist gives an
// empty list, the same as a step without renders.
std::vector<std::string> RenderFixture::render_lines() const {
  std::ifstream in(out_dir_ / ("step" + std::to_string(step_) + ".renders.jsonl"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads the bytes unchanged, in binary mode; a missing file gives an empty string.
std::string RenderFixture::template_file() const {
  std::ifstream in(out_dir_ / ("step" + std::to_string(step_) + ".template"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

emu::Variable RenderFixture::numeric(std::string name) {
  emu::Variable v;
  v.name = std::move(name);
  v.type = emu::VarType::Numeric;
  v.length = 8;
  return v;
}

emu::Variable RenderFixture::character(std::string name, size_t length) {
  emu::Variable v;
  v.name = std::move(name);
  v.type = emu::VarType::Character;
  v.length = length;
  return v;
}

// Cells are given as text and converted by the type of their variable. Each row needs a cell for
// every variable, as the cells are taken by position. The caller closes the returned handle with
// close_data_set.
DataSetHandle* RenderFixture::open_rows(const std::vector<emu::Variable>& variables,
                                        const std::vector<std::vector<std::string>>& rows) {
  emu::DataSet data("work", variables);
  for (size_t r = 0; r < rows.size(); ++r) {
    data.append_row();
    for (size_t v = 0; v < variables.size(); ++v) {
      const std::string& cell = rows[r][v];
      // An empty cell or a single "." becomes the missing value, so "1" is stored as 1 and "." as
      // missing. Other text in a numeric cell has to start with a number, or std::stod throws.
      // Rows count from 0 here but variables from 1.
      if (variables[v].is_numeric())
        data.set_number(r, v + 1, cell.empty() || cell == "." ? missing_double() : std::stod(cell));
      else
        data.set_text(r, v + 1, cell);
    }
  }
  return emu::open_data_set(host(), std::move(data));
}

// Uses EXPECT because ASSERT returns without a value and cannot be used in a function that returns
// an object.
host::Object make_manager() {
  host::Object manager;
  EXPECT_TRUE(vutest::make_render_manager(manager).ok());
  return manager;
}

Compiled compile_template(const std::string& text, const std::string& name) {
  Compiled result;
  host::Args none;
  result.status = host::create_object("proc", "template", none, result.compiler);
  // Without a compiler there is nothing to invoke; the caller finds the reason in the status, and
  // compiled stays as constructed.
  if (result.status.failed()) return result;
  host::Args args;
  // The text is passed as a pointer and a length, so it has to stay in place until the call
  // returns.
  args.pointer(host::key::text, text.data())
      .int32(host::key::length, static_cast<int32_t>(text.size()))
      .atom(host::key::template_name, host::make_atom(name))
      .out_object(host::key::created);
  result.status = result.compiler.invoke(host::method::compile, args);
  result.compiled = args.result_of(host::key::created).as_object();
  return result;
}

// Registers the address of a cell for each column, and add_row later passes its values through
// these cells. The cells are therefore sized before the first address is taken, and the vector
// must not be resized afterwards.
NumericFeeder::NumericFeeder(const std::vector<std::string>& columns, const std::string& name)
    : cells_(columns.size(), 0.0) {
  host::Args create;
  create.int32(host::key::data_option, -1)
      .atom(host::key::name, atom(name))
      .atom(host::key::label, atom(name + " data"));
  EXPECT_TRUE(host::create_object("rvx", "data", create, data).ok());
  for (size_t c = 0; c < columns.size(); ++c) {
    host::Args add;
    add.int32(host::key::column_type, kColumnNumeric)
        .atom(host::key::name, atom(columns[c]))
        .atom(host::key::label, atom(columns[c]))
        .pointer(host::key::value_pointer, &cells_[c])
        .int32(host::key::length, 8);
    EXPECT_TRUE(data.invoke(host::method::add_column, add).ok());
  }
  // Closes the list of columns, so it follows the last add_column and comes before any row.
  host::Args end;
  EXPECT_TRUE(data.invoke(host::method::end_columns, end).ok());
}

// Writes the values into the registered cells and then signals the row without arguments. A NaN is
// turned into the missing value. Values beyond the columns are ignored, and a row that is too
// short leaves the remaining cells as they were.
void NumericFeeder::add_row(const std::vector<double>& row) {
  for (size_t c = 0; c < cells_.size() && c < row.size(); ++c)
    cells_[c] = std::isnan(row[c]) ? missing_double() : row[c];
  host::Args none;
  EXPECT_TRUE(data.invoke(host::method::add_row, none).ok());
}

// The order is fixed: publish opens the output, the rows follow, commit ends them, and only then
// is the result taken. Without a compiled template one is named instead.
std::string publish_rows(host::Object& manager, NumericFeeder& feeder, HostObject* compiled,
                         const std::vector<std::vector<double>>& rows,
                         const std::vector<DynamicValue>& dynamics) {
  // Each dynamic takes two records, its name under the property key and then its value, so two
  // dynamics give four. A dynamic with an empty text is sent as its number. The vector must live
  // until publish has been invoked, as only its address is passed.
  std::vector<ObjArg> pairs;
  for (const DynamicValue& d : dynamics) {
    pairs.push_back(host::Value::atom(atom(d.name)).record());
    pairs.back().key = host::key::property;
    pairs.push_back(d.text.empty() ? host::Value::real(d.number).record()
                                   : host::Value::atom(atom(d.text)).record());
    pairs.back().key = host::key::value;
  }
  HostObject* context = host::svc::host_get_output_context::call();
  host::Args publish;
  publish.out_object(host::key::positional).object(host::key::data, feeder.get());
  if (compiled)
    publish.object(host::key::compiled, compiled);
  else
    publish.atom(host::key::compiled, atom("Base.Document.Table"));
  publish.atom(host::key::name, atom("VUChart"))
      .atom(host::key::label, atom("The VUChart Procedure"))
      .object(host::key::context, context)
      .int32(host::key::final, 1)
      .typed_values(host::key::dynamics, pairs.data(), static_cast<int64_t>(pairs.size()));
  EXPECT_TRUE(manager.invoke(host::method::publish, publish).ok());
  HostObject* output = publish.result(0).as_object();
  for (const auto& row : rows) feeder.add_row(row);
  host::Args commit;
  commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
  EXPECT_TRUE(feeder.data.invoke(host::method::commit, commit).ok());
  // Stays null if no location is delivered, which is returned as an empty string.
  HostAtom location = nullptr;
  host::Args take;
  take.object(host::key::positional, output).result_location(host::key::location, &location);
  EXPECT_TRUE(manager.invoke(host::method::take_result, take).ok());
  return location ? atom_text(location) : std::string();
}

std::vector<ProducedColumn> read_back(const std::string& path, HostObject* compiled) {
  std::vector<ProducedColumn> columns;
  HostObject* context = host::svc::host_get_output_context::call();
  TextContext* limits = host::svc::host_get_limits_context::call(0);
  EXPECT_NE(limits, nullptr);
  // EXPECT does not stop the function, so the null case needs its own return before the pointer is
  // used.
  if (limits == nullptr || limits->member == nullptr) return columns;
  host::Args registry;
  registry.out_object(host::key::opener);
  EXPECT_TRUE(host::get_attributes(limits->member, registry).ok());
  HostObject* opener = registry.result_of(host::key::opener).as_object();
  host::Args open;
  open.record(host::key::positional, nullptr)
      .out_object(host::key::positional)
      .text(host::key::path, path)
      .object(host::key::context, context);
  EXPECT_TRUE(host::invoke(opener, host::method::open_item, open).ok());
  // The first argument went in as a null record and now holds the one for the opened item. It is
  // kept because close_item needs it at the end.
  uint64_t item_record = open.at(0).value;
  HostObject* item = open.result(1).as_object();
  if (item == nullptr) return columns;
  host::Args item_attributes;
  item_attributes.out_kind(host::key::item_table, kArgRawPointer).out_object(host::key::data);
  EXPECT_TRUE(host::get_attributes(item, item_attributes).ok());
  HostObject* table = item_attributes.result_of(host::key::data).as_object();
  void* row_data = item_attributes.result_of(host::key::item_table).as_pointer();
  host::Args chain_args;
  chain_args.out_kind(host::key::chain, kArgRecord);
  EXPECT_TRUE(host::get_attributes(table, chain_args).ok());
  auto* chain = static_cast<RenderedColumnInfo*>(chain_args.result_of(host::key::chain).as_pointer());
  HostObject* document = nullptr;
  // Only with a compiled template can the columns be looked up in its document; otherwise their
  // references stay as constructed.
  if (compiled != nullptr) {
    host::Args take;
    take.out_object(host::key::document);
    EXPECT_TRUE(host::invoke(compiled, host::method::take_document, take).ok());
    document = take.result_of(host::key::document).as_object();
  }
  HostAtom nobs = host::svc::host_make_context_atom::call(context, "___NOBS___", 10);
  size_t rows = 0;
  for (RenderedColumnInfo* column = chain; column != nullptr; column = column->next) {
    ProducedColumn produced;
    produced.name = atom_text(column->name);
    produced.type = column->type;
    ObjArg property{};
    host::host_get_pst_property(&property, column->properties, nobs, 1);
    // The count arrives as the bits of a double, so it is reinterpreted and not converted.
    produced.observations = std::bit_cast<double>(property.value);
    // Columns may differ in length, and the walk has to cover the longest: with counts of 4 and 2
    // it takes four rows.
    rows = std::max(rows, static_cast<size_t>(produced.observations));
    if (document != nullptr) {
      host::Args get;
      get.atom(host::key::positional, column->name).out_kind(host::key::positional, kArgRecord);
      if (host::invoke(document, host::method::get, get).ok())
        produced.reference = *static_cast<const uint16_t*>(get.result(1).as_pointer());
    }
    columns.push_back(produced);
  }
  host::Object walker;
  host::Args none;
  EXPECT_TRUE(
      host::create_object("Rvx", "Table_helper", none, walker, host::ReleaseStyle::table_helper).ok());
  host::Args bind;
  bind.object(host::key::positional, table)
      .object(host::key::positional, context)
      .pointer(host::key::positional, row_data);
  EXPECT_TRUE(walker.invoke(host::method::bind_table, bind).ok());
  for (size_t r = 0; r < rows; ++r) {
    host::Args next;
    // Needed before the first row as well: it puts the values of a row where the value pointers of
    // the columns point.
    EXPECT_TRUE(walker.invoke(host::method::next, next).ok());
    size_t c = 0;
    for (RenderedColumnInfo* column = chain; column != nullptr; column = column->next, ++c) {
      // Skips columns that have ended; with a count of 2 only rows 0 and 1 are taken. The loop
      // still advances c, so the index stays in step with the chain.
      if (r >= static_cast<size_t>(columns[c].observations)) continue;
      // Anything but type 5 is copied as text of the column's full length, without looking for a
      // terminating zero.
      if (column->type == 5)
        columns[c].numbers.push_back(*static_cast<const double*>(column->value));
      else
        columns[c].texts.emplace_back(static_cast<const char*>(column->value),
                                      static_cast<size_t>(column->length));
    }
  }
  host::Args first;
  EXPECT_TRUE(walker.invoke(host::method::first, first).ok());
  // The walker is finished while the table is still held; then the item is released, and its
  // record is closed last.
  host::Args finish;
  EXPECT_TRUE(walker.invoke(host::method::finish, finish).ok());
  EXPECT_EQ(host::host_release_object(item), 0);
  host::Args close;
  close.raw(ObjArg{0, kArgRecord, {}, item_record, 0, nullptr});
  EXPECT_TRUE(host::invoke(opener, host::method::close_item, close).ok());
  return columns;
}

// Compares names exactly and returns the first match, or null. The pointer leads into the given
// vector and is valid only as long as that is unchanged.
const ProducedColumn* find_column(const std::vector<ProducedColumn>& columns, const std::string& name) {
  for (const ProducedColumn& column : columns)
    if (column.name == name) return &column;
  return nullptr;
}

// The exponent bits are all set, so this is a NaN and compares unequal even to itself; a test has
// to use isnan or compare the bits.
double missing_double() { return std::bit_cast<double>(uint64_t{0xFFFFD10000000000ULL}); }
HostAtom atom(const std::string& text) { return host::make_atom(text); }
std::string atom_text(HostAtom a) { return std::string(host::atom_text(a)); }

}  // namespace rendertest
