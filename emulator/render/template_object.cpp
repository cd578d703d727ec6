// "proc"/"template": the template compiler. A compiled template belongs to the compiler
// that made it and goes with it; so does the document the renderer fills for it.
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/template_compiler.h"
#include "core/host.h"
#include "core/program.h"
#include "data/format.h"
#include "dataservices/data_services.h"
#include "render/arguments.h"
#include "render/reference_checks.h"
#include "render/render.h"
#include "render/render_internal.h"
#include "render/template_names.h"
#include "text/upper.h"

namespace emu::render {
namespace {

class DocumentObject : public EmuObject {
 public:
  std::map<std::string, DocumentEntry> entries;
};

// What the compiler found in a template that holds wherever it is drawn (a format the host
// does not know, a class variable named twice): told at each publication and render of the
// template, once per BY group, which it names as every finding of the renderer does (it holds
// for every panel cell and page of the group alike, so it names none of them).
struct TemplateFinding {
  int32_t message = 0;
  std::vector<std::string> args;  // the statement, then the rest: the place goes between them
  // A format a list gives a variable: the column the list's role stands for. Only a table
  // shows which variable that column is, and it is told where a table holds the column,
  // naming the variable last.
  std::string column;
};

class CompiledTemplateObject : public EmuObject {
 public:
  std::string name;
  Template tmpl;
  std::vector<TemplateFinding> findings;
  std::map<std::string, int64_t> settings;
  DocumentObject* document = nullptr;

  DocumentObject* take_document() {
    if (document == nullptr) {
      ClassInfo* info = system().find_class("proc", "document", false);
      document = info ? make_owned_as<DocumentObject>(*info, system()) : nullptr;
    }
    return document;
  }

 protected:
  void on_release() override { drop_owned(document); }
};

class TemplateCompilerObject : public EmuObject {
 public:
  std::vector<CompiledTemplateObject*> compiled;

 protected:
  void on_release() override {
    for (CompiledTemplateObject* object : compiled) drop_owned(object);
  }
};

// The formats a template names (TickValueFormat=, SegmentLabelFormat=, tipformat=(...) ...)
// as the user gave them, with or without a period. One the host does not know, or whose width
// it refuses (BEST400.), is a finding of the template, told once per format wherever it is
// drawn, and its values are drawn with the default format. A list that gives formats by
// variable (tipformat=(_tipvar1_=...)) names the variable, not the role standing for it:
// rolename=(_tipvar1_=height) says which column a role is, and the table it is drawn from
// which variable that column is.
class FormatCheck {
 public:
  explicit FormatCheck(std::vector<TemplateFinding>& findings) : findings_(findings) {}

  void statement(const Statement& statement) {
    if (statement.keyword != nullptr) {
      const std::string context = option_context(*statement.keyword, statement.kind);
      const std::string subject =
          statement.kind.empty() ? statement.spelling : statement.spelling + " " + statement.kind;
      const Where where{&statement, subject, {}};
      entries(statement.items, context, where);
      entries(statement.options, context, where);
    }
    for (const Statement& child : statement.children) this->statement(child);
  }

 private:
  struct Where {
    const Statement* statement;
    const std::string& subject;
    std::string_view list;  // the option whose list gives formats by variable; empty outside one
  };

  void entries(const Entries& list, const std::string& context, const Where& where) {
    for (const Entry& entry : list) {
      const OptionRule* rule = entry.name.empty() ? nullptr : find_option_rule(context, entry.name);
      if (rule == nullptr) continue;
      const Value& value = entry.value;
      if ((rule->forms & kFormat) && (value.kind == ValueKind::Name || value.kind == ValueKind::Number)) {
        std::string why;  // a width outside the range of its format; else the name is unknown
        if (known(value.text, why) || !warned_.insert(upper(value.text)).second) continue;
        if (rule->names == "*" && !where.list.empty()) {
          std::vector<std::string> args{where.subject, std::string(where.list) + "=",
                                        std::string(value.text)};
          if (!why.empty()) args.push_back(why);
          findings_.push_back({why.empty() ? kMessageUnknownVariableFormat : kMessageRefusedVariableFormat,
                               std::move(args), variable_of(*where.statement, entry.name)});
        } else {
          std::vector<std::string> args{where.subject, entry.name, value.text};
          if (!why.empty()) args.push_back(why);
          findings_.push_back(
              {why.empty() ? kMessageUnknownFormat : kMessageRefusedFormat, std::move(args), {}});
        }
      } else if (!rule->members.empty() && (value.kind == ValueKind::List || value.kind == ValueKind::Call)) {
        entries(value.entries, std::string(rule->members), {where.statement, where.subject, entry.name});
      }
    }
  }

  // The variable a role stands for by the statement's rolename=(ROLE=VARIABLE ...); a name
  // that is no role there is the variable itself.
  static std::string variable_of(const Statement& statement, std::string_view role) {
    if (const Entry* roles = statement.find("rolename");
        roles != nullptr && roles->value.kind == ValueKind::List)
      for (const Entry& named : roles->value.entries)
        if (same_word(named.name, role)) return named.value.text;
    return std::string(role);
  }

  // Whether the host takes the format; `why` says so of one whose width it refuses.
  static bool known(std::string_view text, std::string& why) {
    const std::optional<FormatSpec> format = parse_format(text, &why);
    if (!format) return false;
    FormatSpec name_only;  // its width and decimals aside: is the name one the host has?
    name_only.name = format->name;
    name_only.width = format->name.empty() ? format->width : 0;
    return resolve_format(name_only).note.empty();
  }

  std::vector<TemplateFinding>& findings_;
  std::set<std::string> warned_;
};

int32_t compile(TemplateCompilerObject& self, Call& call) {
  ObjArg* text_arg = call.find(key::text);
  std::optional<int64_t> length = integer_of(call.find(key::length));
  ObjArg* out = call.find(key::created);
  std::string name = text_of(call.find(key::template_name)).value_or("");
  const char* text = static_cast<const char*>(pointer_of(text_arg));
  if (out == nullptr || !length || *length < 0 || (*length > 0 && text == nullptr)) {
    issue(kMessageCompileError,
          {name, "0", "0", "",
           "compile needs the text " + key_number(key::text) + ", its length " + key_number(key::length) +
               " and an out argument " + key_number(key::created),
           ""});
    note_compile(false);
    return kStatusBadArgument;
  }
  put_pointer(out, nullptr);
  std::string_view source(text ? text : "", static_cast<size_t>(*length));
  write_output_file(step_file_name(Host::current().step_number(), StepFileKind::template_text), source,
                    false);
  CompileResult result = emu::compile(source);
  if (!result.ok()) {
    // The user never sees the text a procedure writes: the statement at fault and the text
    // around the fault say where the position points.
    const CompileError& error = *result.error;
    issue(kMessageCompileError,
          {name, std::to_string(error.pos.line), std::to_string(error.pos.column),
           error.statement.empty() ? std::string() : ", in the statement " + error.statement, error.problem,
           source.empty() ? std::string()
                          : " The text there: \"" + excerpt_around(source, error.pos.offset) + "\"."});
    note_compile(false);
    return kStatusFailed;
  }
  std::vector<TemplateFinding> findings;
  FormatCheck(findings).statement(result.tmpl->graph);
  ClassInfo* info = call.system.find_class("proc", "compiled_template", false);
  auto* compiled = info ? make_owned_as<CompiledTemplateObject>(*info, call.system) : nullptr;
  if (compiled == nullptr) return kStatusFailed;
  compiled->tmpl = std::move(*result.tmpl);
  compiled->name = name.empty() ? compiled->tmpl.name : name;
  self.compiled.push_back(compiled);
  put_pointer(out, compiled->handle());
  note_compile(true);
  // Messages name a panel cell by what the template draws its cells by, each variable once.
  PanelCellVariables panel = panel_cell_variables(compiled->tmpl);
  for (const PanelCellVariables::Repeat& repeat : panel.repeated)
    findings.push_back({kMessageClassVariableRepeated, {repeat.layout, repeat.options, repeat.name}, {}});
  compiled->findings = std::move(findings);
  set_panel_cell_variables(Host::current(), std::move(panel.names));
  return 0;
}

int32_t take_document(CompiledTemplateObject& self, Call& call) {
  ObjArg* out = call.find(key::document);
  if (out == nullptr) out = call.positional(0);
  DocumentObject* document = self.take_document();
  if (out == nullptr || document == nullptr) return kStatusBadArgument;
  put_pointer(out, document->handle());
  return 0;
}

int32_t document_get(DocumentObject& self, Call& call) {
  std::optional<std::string> key = text_of(call.positional(0));
  ObjArg* out = call.positional(1);
  if (!key || out == nullptr) return kStatusBadArgument;
  auto it = self.entries.find(*key);
  if (it == self.entries.end()) return kStatusNotFound;
  if (out->kind == kArgAny) out->kind = kArgRecord;
  put_pointer(out, &it->second);
  return 0;
}

// A PROC TEMPLATE step: the definition it holds, as TMPLOUT= writes it, is compiled by the
// same compiler the modules' templates go through. Its positions are those of the program.
void run_template_step(const ProgramStep& step) {
  Host& host = Host::current();
  const ProgramStatement& proc = step.statements.front();
  const size_t options_at = proc.text.find_first_not_of(" \t\r\n", std::string_view("template").size());
  if (options_at != std::string::npos) {
    SourcePos at{0, proc.line, proc.column};
    for (size_t i = 0; i < options_at; ++i)
      at = proc.text[i] == '\n' ? SourcePos{0, at.line + 1, 1} : SourcePos{0, at.line, at.column + 1};
    issue(kMessageTemplateStepError,
          {std::to_string(at.line), std::to_string(at.column),
           "PROC TEMPLATE takes no options, found \"" + proc.text.substr(options_at) + "\""});
    host.set_return_code(kReturnCodeStopped);
    return;
  }
  const std::string text = step_text_in_place(step, 1);
  write_output_file(step_file_name(host.step_number(), StepFileKind::template_text), text, false);
  CompileResult result = emu::compile(text);
  if (!result.ok()) {
    CompileError error = *result.error;
    // A step without statements has no place of its own: its PROC statement stands for it.
    if (step.statements.size() == 1) error.pos = {0, proc.line, proc.column};
    issue(kMessageTemplateStepError,
          {std::to_string(error.pos.line), std::to_string(error.pos.column), error.problem});
    note_compile(false);
    host.set_return_code(kReturnCodeStopped);
    return;
  }
  issue(kMessageTemplateCompiled, {result.tmpl->name});
  note_compile(true);
  host.set_return_code(0);
}

}  // namespace

void define_template_classes(ObjectSystem& system) {
  system.define<DocumentObject>("proc", "document", {.creatable = false}).method(method::get, document_get);
  auto setting = [](int16_t key) {
    return [key](CompiledTemplateObject& self, const ObjArg& in) {
      self.settings[std::to_string(key)] = integer_of(&in).value_or(0);
      return 0;
    };
  };
  auto reading = [](int16_t key) {
    return [key](CompiledTemplateObject& self, ObjArg& out) {
      auto it = self.settings.find(std::to_string(key));
      put_integer(&out, it == self.settings.end() ? 0 : it->second);
      return 0;
    };
  };
  system.define<CompiledTemplateObject>("proc", "compiled_template", {.creatable = false})
      .method(method::take_document, take_document)
      .setter(key::template_setting, setting(key::template_setting))
      .setter(key::no_column_counts, setting(key::no_column_counts))
      .getter(key::template_setting, reading(key::template_setting))
      .getter(key::no_column_counts, reading(key::no_column_counts));
  system.define<TemplateCompilerObject>("proc", "template", {.words = "template compiler"})
      .method(method::compile, compile);
  // The compiler says why it compiled nothing, also when the host failed it for its own reasons.
  system.find_class("proc", "template", false)
      ->add_failure_report(method::compile, [](EmuObject&, Call& call) {
        issue(kMessageCompileError, {text_of(call.find(key::template_name)).value_or(""), "0", "0", "",
                                     "the host could not run the compiler", ""});
        note_compile(false);
        return kStatusFailed;
      });
}

std::optional<CompiledTemplateView> compiled_template(HostObject* handle) {
  auto* object = object_system().find_as<CompiledTemplateObject>(handle);
  if (object == nullptr) return std::nullopt;
  CompiledTemplateView view;
  view.tmpl = &object->tmpl;
  view.settings = &object->settings;
  view.name = object->name;
  view.note_column = [object](const std::string& column, bool referenced) {
    DocumentObject* document = object->take_document();
    if (document == nullptr) return;
    DocumentEntry& entry = document->entries[column];
    if (referenced) entry.reference = 1;
  };
  view.document = [object]() -> HostObject* {
    DocumentObject* document = object->take_document();
    return document ? document->handle() : nullptr;
  };
  view.tell_findings = [object](const Table& table) {
    for (const TemplateFinding& finding : object->findings) {
      std::vector<std::string> args = finding.args;
      if (!finding.column.empty()) {
        const auto column =
            std::find_if(table.columns.begin(), table.columns.end(),
                         [&](const ColumnDescription& c) { return same_word(c.name, finding.column); });
        if (column == table.columns.end()) continue;
        args.push_back(column->variable());
      }
      // The finding holds for the whole template: it is told once per BY group, which it names,
      // not again for each panel cell or page of the group.
      args.insert(args.begin() + 1, place_suffix({Host::current().reading_place().by_group, {}}));
      issue_once(object->tmpl.serial, finding.message, args);
    }
  };
  return view;
}

}  // namespace emu::render

namespace emu {

void register_template_procedure(ProgramRunner& runner) {
  runner.on_procedure("TEMPLATE", render::run_template_step);
}

}  // namespace emu
