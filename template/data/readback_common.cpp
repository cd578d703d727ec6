#include "template/data/readback_common.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "host/dataset.h"
#include "host/object_keys.h"
#include "host/objects.h"
#include "host/services.h"
#include "host/stub.h"
#include "template/data/group_reader.h"
#include "template/template_status.h"

namespace readback {
namespace {

constexpr uint64_t kMissingBits = 0xFFFFD10000000000ull;

size_t cell_width(const OwnColumn& column) {
  switch (column.type) {
    case kTypeInt16: return sizeof(int16_t);
    case kTypeInt32:
    case kTypeInt32b: return sizeof(int32_t);
    case kTypeDouble: return sizeof(double);
    case kTypePointer: return sizeof(void*);
    default: return static_cast<size_t>(std::max(column.length, 1));
  }
}

}  // namespace

bool is_character_type(int32_t type) {
  return type == kTypeChar1 || type == kTypeChar || type == kTypeCharProduced;
}

ScratchMark::ScratchMark() {
  if (host::g_context != nullptr && host::g_context->step != nullptr) pool_ = host::g_context->step->scratch;
  if (pool_ != nullptr) mark_ = pool_->mark(pool_);
}

ScratchMark::~ScratchMark() {
  if (pool_ != nullptr) pool_->release_to(pool_, mark_);
}

void* ScratchMark::allocate(int64_t size) {
  if (pool_ == nullptr || size <= 0) return nullptr;
  void* block = pool_->allocate(pool_, size);
  if (block != nullptr) std::memset(block, 0, static_cast<size_t>(size));
  return block;
}

RenderState::RenderState(HostObject* manager) : manager_(manager) { status_ = set(1); }

RenderState::~RenderState() {
  if (!ended_) (void)set(0);  // a pass that stopped early already has its failure
}

host::Status RenderState::end() {
  ended_ = true;
  return set(0);
}

host::Status RenderState::set(int32_t value) {
  host::Args args;
  args.int32(host::key::state, value);
  return host::invoke(manager_, host::method::set_state, args);
}

host::Status feed_group_rows(GraphState& graph) {
  return feed_rows({graph.input_data, graph.input_binding, graph.render_data.get()});
}

host::Status feed_rows(const RowSource& source) {
  DataSetHandle* input = source.rows;
  ObsBinding* binding = source.binding;
  RowCursor cursor{};
  cursor.handle = input;
  host::Status status;
  host::Args none;
  while (fetch_next_row(input, cursor, status) != nullptr) {
    if (binding != nullptr) {
      if ((binding->flags & kBindingFastCopy) != 0 && binding->fast_copy != nullptr)
        binding->fast_copy(binding);
      else
        VU_TRY(host::load_row(binding));
    }
    VU_TRY(host::invoke(source.data, host::method::add_row, none));
  }
  return status;
}

host::Status publish_group(HostObject* manager, HostObject* compiled, GraphState& graph, HostObject* context,
                           const ObjArg* dynamics, int64_t dynamic_count, const ReadBackTable& table,
                           HostAtom& location) {
  return publish_rows(manager, compiled, {graph.input_data, graph.input_binding, graph.render_data.get()},
                      context, dynamics, dynamic_count, table, location);
}

host::Status publish_rows(HostObject* manager, HostObject* compiled, const RowSource& source,
                          HostObject* context, const ObjArg* dynamics, int64_t dynamic_count,
                          const ReadBackTable& table, HostAtom& location) {
  location = nullptr;
  host::Args publish;
  publish.out_object(host::key::positional)
      .object(host::key::data, source.data)
      .object(host::key::compiled, compiled)
      .atom(host::key::name, host::make_atom(table.output_name))
      .atom(host::key::label, host::make_atom(table.procedure_label))
      .object(host::key::context, context)
      .int32(host::key::final, 1)
      .typed_values(host::key::dynamics, dynamics, dynamic_count);
  VU_TRY(host::invoke(manager, host::method::publish, publish));
  HostObject* output = publish.result(0).as_object();
  host::Status fed = feed_rows(source);
  host::Args commit;
  commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
  const host::Status committed = host::invoke(source.data, host::method::commit, commit);
  host::Args take;
  take.object(host::key::positional, output).result_location(host::key::location, &location);
  // The publication is taken even after a failed feed, so the manager keeps nothing open.
  const host::Status taken = host::invoke(manager, host::method::take_result, take);
  VU_TRY(fed);
  VU_TRY(committed);
  return taken;
}

host::Status ProducedItem::open(HostObject* opener, const char* path, int64_t path_length,
                                HostObject* context, HostObject* compiled) {
  host::Args args;
  args.record(host::key::positional, nullptr)
      .out_object(host::key::positional)
      .text_ref(host::key::path, path, path_length)
      .object(host::key::context, context);
  VU_TRY(host::invoke(opener, host::method::open_item, args));
  opener_ = opener;
  item_record_ = args.at(0).value;
  item_ = args.result(1).as_object();
  if (item_ == nullptr) return host::Status(kStatusNotFound);
  host::Args item_attributes;
  item_attributes.out_kind(host::key::item_table, kArgRawPointer).out_object(host::key::data);
  VU_TRY(host::get_attributes(item_, item_attributes));
  row_data_ = item_attributes.result_of(host::key::item_table).as_pointer();
  table_ = item_attributes.result_of(host::key::data).as_object();
  if (table_ == nullptr) return host::Status(kStatusNotFound);
  VU_TRY(column_chain(table_, chain_));
  return rendered_document(compiled, document_);
}

host::Status rendered_document(HostObject* compiled, HostObject*& document) {
  host::Args take;
  take.out_object(host::key::document);
  VU_TRY(host::invoke(compiled, host::method::take_document, take));
  document = take.result_of(host::key::document).as_object();
  return host::Status();
}

host::Status ProducedItem::close() {
  if (opener_ == nullptr) return host::Status();
  host::Status status;
  if (item_ != nullptr) status = host::Status(host::host_release_object(item_));
  host::Args close;
  close.raw(ObjArg{0, kArgRecord, {}, item_record_, 0, nullptr});
  const host::Status closed = host::invoke(opener_, host::method::close_item, close);
  opener_ = nullptr;
  item_ = nullptr;
  table_ = nullptr;
  chain_ = nullptr;
  return status.failed() ? status : closed;
}

host::Status column_chain(HostObject* table, RenderedColumnInfo*& out) {
  host::Args args;
  args.out_kind(host::key::chain, kArgRecord);
  VU_TRY(host::get_attributes(table, args));
  out = static_cast<RenderedColumnInfo*>(args.result_of(host::key::chain).as_pointer());
  return host::Status();
}

host::Status table_row_count(HostObject* table, int64_t& out) {
  host::Args args;
  args.out_int32(host::key::count);
  const host::Status status = host::get_attributes(table, args);
  if (status.code() == kStatusNoMethod || status.code() == kStatusNotFound) return host::Status();
  VU_TRY(status);
  out = std::max<int64_t>(args.result(0).as_int32(), 0);
  return host::Status();
}

host::Status column_wanted(HostObject* document, const RenderedColumnInfo& column, bool& wanted) {
  return column_wanted(document, column.name, wanted);
}

host::Status column_wanted(HostObject* document, HostAtom name, bool& wanted) {
  wanted = true;
  if (document == nullptr) return host::Status();
  host::Args get;
  get.atom(host::key::positional, name).out_kind(host::key::positional, kArgRecord);
  const host::Status status = host::invoke(document, host::method::get, get);
  if ((static_cast<uint32_t>(status.code()) & kStatusMask) == static_cast<uint32_t>(kStatusNotFound))
    return host::Status();
  VU_TRY(status);
  const auto* entry = static_cast<const uint16_t*>(get.result(1).as_pointer());
  wanted = entry == nullptr || *entry != 0;
  return host::Status();
}

host::Status mark_wanted(HostObject* document, HostAtom name) {
  if (document == nullptr) return {};
  host::Args get;
  get.atom(host::key::positional, name).out_kind(host::key::positional, kArgRecord);
  const host::Status status = host::invoke(document, host::method::get, get);
  if ((static_cast<uint32_t>(status.code()) & kStatusMask) == static_cast<uint32_t>(kStatusNotFound))
    return {};
  VU_TRY(status);
  if (auto* entry = static_cast<uint16_t*>(get.result(1).as_pointer())) *entry = 1;
  return {};
}

host::Status property_entries(HostObject* properties, std::vector<PropertyEntry>& out) {
  out.clear();
  if (properties == nullptr) return {};
  host::Args args;
  args.out_object(host::key::positional);
  VU_TRY(host::invoke(properties, host::method::iterate, args));
  host::Iterator it;
  if (HostObject* made = args.result(0).as_object()) VU_TRY(it.adopt(made, host::ReleaseStyle::plain));
  if (!it) return {};
  int32_t count = 0;
  VU_TRY(it.count(count));
  VU_TRY(it.first());
  for (int32_t i = 0; i < count; ++i) {
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    out.push_back({key.as_atom(), value});
    VU_TRY(it.next());
  }
  return it.reset();
}

host::Status column_row_count(const RenderedColumnInfo& column, HostAtom nobs_atom, int64_t& rows) {
  rows = 0;
  if (column.properties == nullptr) return {};
  ObjArg property{};
  int32_t status = 0;
  host::host_get_pst_property(&property, column.properties, nobs_atom, 1, &status);
  // A failing lookup, not an absent property.
  if (status != 0 && !host::is_not_found(status)) return host::Status(status);
  const double count = std::bit_cast<double>(property.value);
  if (!(count >= 1)) return {};
  rows = count > 9.0e15 ? static_cast<int64_t>(9.0e15) : static_cast<int64_t>(count);
  return {};
}

host::Status add_column_like(HostObject* table, const RenderedColumnInfo& column, HostAtom name) {
  host::Args args;
  args.atom(host::key::name, name != nullptr ? name : column.name)
      .atom(host::key::label, column.label)
      .int32(host::key::column_type, column.type == kTypeCharProduced ? kTypeChar : column.type)
      .atom(host::key::format, column.format)
      .int32(host::key::length, column.length)
      .int32(host::key::format_width, column.format_width)
      .int32(host::key::format_decimals, column.format_decimals)
      .int32(host::key::further, column.further);
  return host::invoke(table, host::method::add_column, args);
}

host::Status finish_columns(HostObject* table, ScratchMark& scratch, std::vector<OwnColumn>& columns,
                            std::byte*& row) {
  host::Args none;
  VU_TRY(host::invoke(table, host::method::end_columns, none));
  host::Args read;
  read.out_int32(host::key::row_length).out_kind(host::key::chain, kArgRecord);
  VU_TRY(host::get_attributes(table, read));
  const int64_t row_length = read.result_of(host::key::row_length).as_int64();
  columns.clear();
  size_t place = 0;
  for (auto* column = static_cast<RenderedColumnInfo*>(read.result_of(host::key::chain).as_pointer());
       column != nullptr; column = column->next) {
    OwnColumn own{column->name, column->type, column->length, place};
    columns.push_back(own);
    place += (cell_width(own) + 7) / 8 * 8;
  }
  // Cells of the module's own layout; the table is pointed at each of them.
  const int64_t size = std::max<int64_t>({static_cast<int64_t>(place), row_length, 8});
  row = static_cast<std::byte*>(scratch.allocate(size));
  if (row == nullptr) return host::Status(kStatusOutOfMemory);
  for (size_t k = 0; k < columns.size(); ++k) {
    write_missing(columns[k], row + columns[k].offset);
    host::Args set;
    set.int32(host::key::column, static_cast<int32_t>(k + 1))
        .pointer(host::key::value_pointer, row + columns[k].offset);
    VU_TRY(host::invoke(table, host::method::set_column, set));
  }
  return host::Status();
}

void write_missing(const OwnColumn& column, std::byte* cell) {
  switch (column.type) {
    case kTypeInt16: {
      const int16_t zero = 0;
      std::memcpy(cell, &zero, sizeof zero);
      break;
    }
    case kTypeInt32:
    case kTypeInt32b: {
      const int32_t zero = 0;
      std::memcpy(cell, &zero, sizeof zero);
      break;
    }
    case kTypeDouble: std::memcpy(cell, &kMissingBits, sizeof kMissingBits); break;
    case kTypePointer: {
      const void* none = nullptr;
      std::memcpy(cell, &none, sizeof none);
      break;
    }
    default: std::memset(cell, ' ', static_cast<size_t>(std::max(column.length, 0))); break;
  }
}

bool copyable(const RenderedColumnInfo& produced, const OwnColumn& own) {
  if (produced.type == own.type) return true;
  return produced.type == kTypeCharProduced && own.type == kTypeChar && produced.length == own.length;
}

void copy_value(const RenderedColumnInfo& produced, const OwnColumn& own, std::byte* cell) {
  if (produced.value == nullptr) {
    write_missing(own, cell);
    return;
  }
  if (is_character_type(own.type)) {
    const size_t room = static_cast<size_t>(std::max(own.length, 0));
    const size_t have = std::min(room, static_cast<size_t>(std::max(produced.length, 0)));
    std::memcpy(cell, produced.value, have);
    std::memset(cell + have, ' ', room - have);
    return;
  }
  std::memcpy(cell, produced.value, cell_width(own));
}

bool present_double(const RenderedColumnInfo& produced, double& out) {
  if (produced.type != kTypeDouble || produced.value == nullptr) return false;
  std::memcpy(&out, produced.value, sizeof out);
  return !is_missing_value(out);
}

host::Status listed(host::List& names, HostAtom name, bool& found) {
  int32_t position = 0;
  VU_TRY(names.find(host::Value::atom(name), position));
  found = position > 0;
  return host::Status();
}

}  // namespace readback
