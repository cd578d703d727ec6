// "stat"/"summary": the host summary engine on the rows of the input's current BY group.
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "emu/stats/summary.h"
#include "render/arguments.h"
#include "render/produced_table.h"
#include "render/render_internal.h"

namespace emu::render {
namespace {

// The input group's rows as the engine reads them, straight from the data set's columns.
class GroupRowSource : public RowSource {
 public:
  explicit GroupRowSource(const GroupRows& rows) : columns_(rows) {}
  std::size_t row_count() const override { return columns_.row_count(); }
  // The engine counts variables with int, so the column count is narrowed here, and variable
  // numbers are widened again by variable().
  int variable_count() const override { return static_cast<int>(columns_.column_count()); }
  VarType type(int v) const override {
    return columns_.numeric(variable(v)) ? VarType::Numeric : VarType::Character;
  }
  std::size_t length(int v) const override {
    // A negative length is raised to 0 before the cast; as an unsigned size, -1 would turn into
    // the largest value the type holds.
    return static_cast<std::size_t>(std::max(columns_.column(variable(v)).length, 0));
  }
  double number(std::size_t row, int v) const override { return columns_.number(row, variable(v)); }
  std::string_view text(std::size_t row, int v) const override { return columns_.text(row, variable(v)); }
  std::string formatted(std::size_t row, int v) const override {
    // Both kinds of value go through the column's own description, so the format applied is the
    // one the column carries. Character values are formatted from their padded text, not from the
    // view that text() returns.
    const ColumnDescription& column = columns_.column(variable(v));
    if (columns_.numeric(variable(v))) return formatted_cell(column, number(row, v));
    return formatted_cell(column, columns_.padded_text(row, variable(v)));
  }
  bool is_missing(std::size_t row, int v) const override {
    // Numeric missing values are NaNs, so one isnan test covers them whatever their payload. A
    // character value is missing when text() gives an empty view.
    return columns_.numeric(variable(v)) ? std::isnan(number(row, v)) : text(row, v).empty();
  }
  std::string variable_name(int v) const override { return columns_.column(variable(v)).name; }
  std::optional<std::uint64_t> value_key(std::size_t row, int v) const override {
    // Uses the bits of the number as its key, so equal bits mean equal keys: 1.0 always gives
    // 0x3FF0000000000000. NaNs with different payloads get different keys, where a comparison of
    // doubles could not even match a NaN with itself.
    if (columns_.numeric(variable(v))) return std::bit_cast<std::uint64_t>(number(row, v));
    // Character values are keyed by a code from the columns instead of by their text, so the key
    // fits the same 64-bit type as the numeric one.
    return columns_.text_code(row, variable(v));
  }

 private:
  // Changes the type only and shifts nothing: the engine's variable number is the column number
  // that columns_ receives. tell_weights takes 1 to variable_count() as the valid numbers.
  static std::size_t variable(int v) { return static_cast<std::size_t>(v); }
  GroupColumns columns_;
};

// Holds one engine for the object's whole life. The define_ functions below put methods on the
// class that pass definitions to this engine, run it on the input and read its result rows, so
// state set by one call is there for the next.
class SummaryObject : public EmuObject {
 public:
  SummaryEngine engine;
  // Set through the summary_input attribute and read at each run. The object keeps just the
  // pointer and doesn't close the data set.
  DataSetHandle* input = nullptr;
  // Repeats the number given to the engine, because tell_weights needs it to find the variable's
  // name and values. 0 means that no variable is set.
  int frequency_variable = 0;
  int weight_variable = 0;

  // Runs `body`, turning the engine's complaints into a message and a negative status.
  template <class F>
  int32_t guarded(const char* method, F&& body) {
    // Only StatsError is turned into a status; an exception of another type passes through to the
    // caller. The body's own status is returned unchanged when nothing is thrown.
    try {
      return body();
    } catch (const StatsError& error) {
      issue(kMessageSummaryError, {method, error.what()});
      return kStatusBadArgument;
    }
  }
};

// An argument that is absent or not an integer reads as 0, so the handlers below pass 0 on to the
// engine in that case rather than refusing the call themselves.
int64_t positional_integer(Call& call, int n) { return integer_of(call.positional(n)).value_or(0); }

// FREQ= and WEIGHT= of a run are told once a step, over the rows of the step's data set;
// WEIGHT= only where a statistic of the summary applies it (a chart that counts rows does not,
// and its procedure says so).
void tell_weights(const SummaryObject& self, const GroupRowSource& source) {
  // Capturing the source by reference works because tell_row_weights calls the function it is
  // given, if at all, before it returns.
  const auto tell = [&source](RowWeightRole role, int variable) {
    // Filters out the unset variable, 0, along with numbers beyond the input. With 5 variables, 1
    // to 5 go on and 0 or 6 end here without a message.
    if (variable < 1 || variable > source.variable_count()) return;
    // The values are collected in a function so that the copy is made only on demand.
    // tell_row_weights skips it when the variable has been told in this step already, or when the
    // step's data set holds it as a numeric column.
    tell_row_weights(role, source.variable_name(variable), [&source, variable] {
      std::vector<double> values(source.row_count());
      for (std::size_t row = 0; row < values.size(); ++row) values[row] = source.number(row, variable);
      return values;
    });
  };
  tell(RowWeightRole::frequency, self.frequency_variable);
  if (self.engine.weighs()) tell(RowWeightRole::weight, self.weight_variable);
}

// Fetches the input's rows at the time of the call, so each run covers the BY group that is
// current then. The row source lives only inside this call; the methods that read results
// afterwards go to the engine alone.
int32_t run(SummaryObject& self, Call&) {
  return self.guarded("run", [&] {
    const DataAccess& access = data_access();
    // A host without the rows_of service and an input that yields no rows object both end as
    // nullopt, and so share one message.
    std::optional<GroupRows> rows = access.rows_of ? access.rows_of(self.input) : std::nullopt;
    if (!rows) {
      issue(kMessageSummaryError, {"run", "the summary object has no readable input data set (attribute " +
                                              std::to_string(key::summary_input) + ")"});
      return kStatusBadArgument;
    }
    const GroupRowSource source(*rows);
    self.engine.run(source);
    // Placed after the engine's run, so a run that ends in a StatsError is not noted.
    note_summary_run();
    tell_weights(self, source);
    for (const BeyondRange& beyond : self.engine.beyond_range()) {
      // The three parts together form the key, so the same statistic, variable and category are
      // reported once per step even when many BY groups run. The newline keeps the parts apart:
      // "ab" with "c" and "a" with "bc" would otherwise give the same key.
      if (first_time_in_step(beyond.statistic + '\n' + beyond.variable + '\n' + beyond.category))
        issue(kMessageSummaryBeyond, {beyond.statistic, beyond.variable, beyond.category});
    }
    return 0;
  });
}

// Out handle at positional `n`.
int32_t deliver_handle(Call& call, int n, SummaryHandle handle) {
  // The handle is an argument of this function, so the engine call that made it has already taken
  // effect when a missing out argument is refused.
  ObjArg* out = call.positional(n);
  if (out == nullptr) return kStatusBadArgument;
  put_integer(out, handle);
  return 0;
}

// Shared by the first-row and next-row methods. Running out of rows is a normal result: the status
// is 0 either way, and the caller learns of the end from the value at position 1.
int32_t result_row(SummaryObject& self, Call& call, bool first) {
  return self.guarded(first ? "summary_first_row" : "summary_next_row", [&] {
    SummaryHandle table = positional_integer(call, 0);
    // The value inside the optional is the row's frequency, and an empty optional means that there
    // is no such row. A frequency of 0 is therefore still a row.
    std::optional<double> frequency = first ? self.engine.first_row(table) : self.engine.next_row(table);
    // Writes 0 when a row was found and 1 when there is none, so a loop over the rows continues
    // while this value is 0.
    put_integer(call.positional(1), frequency ? 0 : 1);
    // The frequency cell is an optional named argument. At the end of the rows it isn't written,
    // so it keeps what the caller last had there.
    if (ObjArg* cell = call.find(key::frequency_cell); cell != nullptr && frequency) {
      // Copies the bytes because the caller's cell is an untyped address that need not be aligned
      // for a double.
      if (void* where = pointer_of(cell)) std::memcpy(where, &*frequency, sizeof(double));
    }
    return 0;
  });
}

using Self = SummaryObject;

// A method whose engine complaints become a message and a negative status, naming `name`.
auto guarded(const char* name, std::function<int32_t(Self&, Call&)> body) {
  // Builds the handler that is stored in the class, and leaves the catching to the object's own
  // guarded(). The closure owns the body but holds only the pointer to the name, so the name has
  // to outlive the class; the callers below pass string literals.
  return [name, body = std::move(body)](Self& self, Call& call) {
    return self.guarded(name, [&] { return body(self, call); });
  };
}

// The run's input data set, and its FREQ= and WEIGHT= variables.
void define_inputs(ClassBuilder<Self>& summary) {
  summary
      .setter(key::summary_input,
              [](Self& self, const ObjArg& in) {
                // Only stores the pointer. Whether it leads to readable rows is found out in run,
                // which reports an unusable input.
                self.input = static_cast<DataSetHandle*>(pointer_of(&in));
                return 0;
              })
      .setter(key::frequency_variable,
              [](Self& self, const ObjArg& in) {
                return self.guarded("FREQ", [&] {
                  const int variable = static_cast<int>(integer_of(&in).value_or(0));
                  // The engine comes first because it may throw StatsError. The field below then
                  // keeps its earlier number instead of taking one that the engine refused.
                  self.engine.set_frequency_variable(variable);
                  self.frequency_variable = variable;
                  return 0;
                });
              })
      .setter(key::weight_variable,
              [](Self& self, const ObjArg& in) {
                return self.guarded("WEIGHT", [&] {
                  const int variable = static_cast<int>(integer_of(&in).value_or(0));
                  // Same order as for the frequency variable: the object's copy changes only once
                  // the engine has accepted the number.
                  self.engine.set_weight_variable(variable);
                  self.weight_variable = variable;
                  return 0;
                });
              })
      .setter(key::summary_option, [](Self&, const ObjArg&) { return 0; });
}

// The end of the definitions (prepare), and the analyses and medians a run computes with
// their variables and alpha.
void define_analyses(ClassBuilder<Self>& summary) {
  summary
      .method(method::summary_prepare, guarded("summary_prepare",
                                               [](Self& s, Call&) {
                                                 s.engine.prepare();
                                                 return 0;
                                               }))
      .method(method::summary_new_analysis,
              guarded("summary_new_analysis",
                      [](Self& s, Call& c) { return deliver_handle(c, 0, s.engine.new_analysis()); }))
      .method(method::summary_set_analysis,
              guarded("summary_set_analysis",
                      [](Self& s, Call& c) {
                        // Positions 0 and 1 are inputs and the resulting handle is delivered at
                        // position 2, whereas the calls that create an analysis or median without
                        // inputs deliver theirs at position 0.
                        return deliver_handle(
                            c, 2,
                            s.engine.set_analysis(positional_integer(c, 0),
                                                  static_cast<int>(positional_integer(c, 1))));
                      }))
      .method(method::summary_set_alpha, guarded("summary_set_alpha",
                                                 [](Self& s, Call& c) {
                                                   // Without a readable number at position 1 alpha is
                                                   // 0.05, the usual level for 95% confidence limits.
                                                   s.engine.set_alpha(
                                                       positional_integer(c, 0),
                                                       double_of(c.positional(1)).value_or(0.05));
                                                   return 0;
                                                 }))
      .method(method::summary_new_median,
              guarded("summary_new_median",
                      [](Self& s, Call& c) { return deliver_handle(c, 0, s.engine.new_median()); }))
      .method(method::summary_set_median, guarded("summary_set_median", [](Self& s, Call& c) {
                // Takes its arguments as summary_set_analysis does: a handle, a number narrowed to
                // int, and the out argument at position 2.
                return deliver_handle(c, 2,
                                      s.engine.set_median(positional_integer(c, 0),
                                                          static_cast<int>(positional_integer(c, 1))));
              }));
}

// The tables: their classes, carried variables, analyses, options and statistics.
void define_tables(ClassBuilder<Self>& summary) {
  summary
      .method(method::summary_new_table,
              guarded("summary_new_table",
                      [](Self& s, Call& c) { return deliver_handle(c, 0, s.engine.new_table()); }))
      .method(method::summary_add_class,
              guarded("summary_add_class",
                      [](Self& s, Call& c) {
                        // Order and missing handling are named arguments that a caller may omit:
                        // the order is then 3 and missing is false. Any integer other than 0 turns
                        // missing on.
                        int order = static_cast<int>(integer_of(c.find(key::class_order)).value_or(3));
                        bool missing = integer_of(c.find(key::include_missing)).value_or(0) != 0;
                        return deliver_handle(
                            c, 1,
                            s.engine.add_class(static_cast<int>(positional_integer(c, 0)), order, missing));
                      }))
      .method(method::summary_new_carry_group,
              guarded("summary_new_carry_group",
                      [](Self& s, Call& c) {
                        // Delivers no handle, unlike the other summary_new_ methods. The caller
                        // supplies the number, and status 0 is the only answer.
                        s.engine.new_carry_group(static_cast<int>(positional_integer(c, 0)));
                        return 0;
                      }))
      .method(method::summary_add_carry_var,
              guarded("summary_add_carry_var",
                      [](Self& s, Call& c) {
                        // Both inputs are plain numbers narrowed to int; the handle that comes
                        // back is at position 2.
                        return deliver_handle(
                            c, 2,
                            s.engine.add_carry_var(static_cast<int>(positional_integer(c, 0)),
                                                   static_cast<int>(positional_integer(c, 1))));
                      }))
      .method(method::summary_table_add_class, guarded("summary_table_add_class",
                                                       [](Self& s, Call& c) {
                                                         // Ties two existing things together, so both
                                                         // arguments are handles passed at full width, the
                                                         // table first. Nothing but the status is returned.
                                                         s.engine.table_add_class(positional_integer(c, 0),
                                                                                  positional_integer(c, 1));
                                                         return 0;
                                                       }))
      .method(method::summary_table_add_analysis,
              guarded("summary_table_add_analysis",
                      [](Self& s, Call& c) {
                        s.engine.table_add_analysis(positional_integer(c, 0), positional_integer(c, 1));
                        return 0;
                      }))
      .method(method::summary_table_add_median, guarded("summary_table_add_median",
                                                        [](Self& s, Call& c) {
                                                          s.engine.table_add_median(positional_integer(c, 0),
                                                                                    positional_integer(c, 1));
                                                          return 0;
                                                        }))
      .method(method::summary_table_option, guarded("summary_table_option",
                                                    [](Self& s, Call& c) {
                                                      // The table's handle keeps its full width, while the
                                                      // option is narrowed to int.
                                                      s.engine.table_option(
                                                          positional_integer(c, 0),
                                                          static_cast<int>(positional_integer(c, 1)));
                                                      return 0;
                                                    }))
      .method(method::summary_table_flag, guarded("summary_table_flag",
                                                  [](Self& s, Call& c) {
                                                    s.engine.table_flag(
                                                        positional_integer(c, 0),
                                                        static_cast<int>(positional_integer(c, 1)));
                                                    return 0;
                                                  }))
      .method(method::summary_request_stat,
              guarded("summary_request_stat",
                      [](Self& s, Call& c) {
                        // Position 1 is narrowed to int, positions 0 and 2 stay at full width.
                        // Position 3 becomes an unsigned size, so it has to be 0 or more to keep
                        // its value; an omitted argument arrives as 0.
                        s.engine.request_stat(
                            positional_integer(c, 0), static_cast<int>(positional_integer(c, 1)),
                            positional_integer(c, 2), static_cast<std::size_t>(positional_integer(c, 3)));
                        return 0;
                      }))
      .method(method::summary_request_median_stat,
              guarded("summary_request_median_stat",
                      [](Self& s, Call& c) {
                        // Takes the same four positions and conversions as summary_request_stat,
                        // but asks for the statistic of a median.
                        s.engine.request_median_stat(
                            positional_integer(c, 0), static_cast<int>(positional_integer(c, 1)),
                            positional_integer(c, 2), static_cast<std::size_t>(positional_integer(c, 3)));
                        return 0;
                      }))
      .method(method::summary_class_option, guarded("summary_class_option",
                                                    [](Self& s, Call& c) {
                                                      s.engine.class_option(
                                                          positional_integer(c, 0),
                                                          static_cast<std::size_t>(positional_integer(c, 1)));
                                                      return 0;
                                                    }))
      .method(method::summary_set_carry_var, guarded("summary_set_carry_var", [](Self& s, Call& c) {
                // The argument order differs from the table methods: position 0 is an int,
                // position 1 keeps its full width, position 2 is an int again and position 3 an
                // unsigned size.
                s.engine.set_carry_var(static_cast<int>(positional_integer(c, 0)), positional_integer(c, 1),
                                       static_cast<int>(positional_integer(c, 2)),
                                       static_cast<std::size_t>(positional_integer(c, 3)));
                return 0;
              }));
}

// The run, and its result rows read table by table.
void define_results(ClassBuilder<Self>& summary) {
  // Registered without the guarded() wrapper because run calls the object's guarded() itself. The
  // first-row and next-row methods do the same through result_row, which picks the name for the
  // message.
  summary.method(method::run, run, "run summary")
      .method(method::summary_open_results, guarded("summary_open_results",
                                                    [](Self& s, Call& c) {
                                                      s.engine.open_results(positional_integer(c, 0));
                                                      return 0;
                                                    }))
      .method(method::summary_first_row, [](Self& s, Call& c) { return result_row(s, c, true); })
      .method(method::summary_next_row, [](Self& s, Call& c) { return result_row(s, c, false); })
      .method(method::summary_row_data,
              guarded("summary_row_data",
                      [](Self& s, Call& c) {
                        SummaryHandle table = positional_integer(c, 0);
                        auto* buffer = static_cast<std::byte*>(pointer_of(c.positional(1)));
                        // Tested here because the span below would otherwise be built on a null
                        // address.
                        if (buffer == nullptr) {
                          issue(kMessageSummaryError, {"summary_row_data", "no row buffer was given"});
                          return kStatusBadArgument;
                        }
                        // The caller passes an address without a size, so the span takes its
                        // length from the engine. The buffer must hold at least
                        // required_row_size(table) bytes for this table.
                        s.engine.row_data(table,
                                          std::span<std::byte>(buffer, s.engine.required_row_size(table)));
                        return 0;
                      }))
      .method(method::summary_close_results, guarded("summary_close_results", [](Self& s, Call&) {
                // Takes no table handle, although opening the results does.
                s.engine.close_results();
                return 0;
              }));
}

}  // namespace

// All four functions add to the same builder, so the class is complete only after the last of
// them. They are split by topic and each registers keys of its own.
void define_summary_class(ObjectSystem& system) {
  ClassBuilder<SummaryObject> summary = system.define<SummaryObject>("stat", "summary");
  define_inputs(summary);
  define_analyses(summary);
  define_tables(summary);
  define_results(summary);
}

}  // namespace emu::render
