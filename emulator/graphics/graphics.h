// The graphics family of the emulated host: graphics and system options, the colour
// registry, the clock, display colours, the title store and the step's graphics records.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emulator/core/program.h"
#include "host/genv.h"

namespace emu {

class Host;

struct FixedClock {
  int32_t year = 2026;
  int32_t month = 1;  // host_today gives the month first, then the day
  int32_t day = 1;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

struct RegistryKey;

class GraphicsHost {
 public:
  explicit GraphicsHost(Host& host);
  ~GraphicsHost();
  // Whether a new step gets the graphics control block, sub-library and run-mode records.
  void set_place_step_records(bool place) { place_step_records_ = place; }
  GraphicsHost(const GraphicsHost&) = delete;
  GraphicsHost& operator=(const GraphicsHost&) = delete;

  // Options read by name ("DEVICE", "DEBUG", "MISSING"); names ignore case.
  void set_graphics_option(const std::string& name, std::string value);
  const std::string* graphics_option(const std::string& name) const;
  // Options read by number (4429, 4163) and numeric options read by name ("RVXLANGCHG").
  void set_system_option(int32_t number, std::string value);
  void clear_system_option(int32_t number);
  const std::string* system_option(int32_t number) const;
  void set_numeric_option(const std::string& name, double value);
  std::optional<double> numeric_option(const std::string& name) const;

  // The registry key "COLORNAMES": value "ACTIVE" names the active set of user colours.
  void set_active_color_set(std::string name);
  void set_user_color(const std::string& set, const std::string& name, std::array<uint8_t, 3> rgb);
  int open_registry_keys() const;
  const std::string& active_set_name() const { return active_set_; }
  const std::map<std::string, std::array<uint8_t, 3>>* user_colors_of(const std::string& set) const {
    auto it = user_colors_.find(set);
    return it == user_colors_.end() ? nullptr : &it->second;
  }

  void fix_clock(FixedClock clock) { clock_ = clock; }
  FixedClock now() const;

  // Run-mode flags placed in "__EXECUTIVE_RUNMODE" at step start (2: colours come from the display).
  void set_run_mode(int32_t flags) { run_mode_ = flags; }
  // Where the sub-library record is kept ("__RVX_GSUBLIB" or "__GCB_GSUBLIB"); empty: none.
  void set_sublibrary_slot(std::string name) { sublibrary_slot_ = std::move(name); }

  // Fills the step table with the host's graphics records; called at each step start.
  void begin_step();
  GraphControlBlock* control_block() { return control_.get(); }
  GraphSubLibrary* sublibrary() { return sublibrary_.get(); }

  // Host statements TITLE[n], FOOTNOTE[n], NOTE and OPTIONS. Errors are logged with the line;
  // a keyword that only begins like one of them is Unknown.
  ProgramRunner::StatementResult handle_statement(const ProgramStatement& statement);
  // A default first title: its first item "X" holds the text length.
  void set_default_title(const std::string& text);
  TitleStore* title_store(bool create);

  // Counters and state for tests.
  int prepare_calls = 0;
  int display_opens = 0;
  int display_depth = 0;

  Host& host() { return host_; }
  RegistryKey* registry_key(bool root, const std::string& set);
  void registry_close(RegistryKey* key);

 private:
  bool place_step_records_ = true;
  void options_statement(const ProgramStatement& statement);
  void title_statement(const ProgramStatement& statement, char kind, int32_t number, size_t words_at);
  void note_statement(const ProgramStatement& statement, size_t words_at);
  void clear_lines(char kind, int32_t from_number);

  Host& host_;
  std::map<std::string, std::string> graphics_options_;
  std::map<int32_t, std::string> system_options_;
  std::map<std::string, double> numeric_options_;
  std::string active_set_;
  std::map<std::string, std::map<std::string, std::array<uint8_t, 3>>> user_colors_;
  std::vector<std::unique_ptr<RegistryKey>> registry_keys_;
  std::optional<FixedClock> clock_;
  int32_t run_mode_ = 0;
  std::string sublibrary_slot_ = "__RVX_GSUBLIB";
  char device_color_code_ = 'C';
  std::unique_ptr<GraphControlBlock> control_;
  std::unique_ptr<GraphSubLibrary> sublibrary_;
  std::unique_ptr<ExecutiveRunMode> run_mode_record_;
};

// Installs the graphics services on the host and makes its GraphicsHost.
void install_graphics_services(Host& host);
// The GraphicsHost of the host on which the services were installed last.
GraphicsHost& graphics_host();
// Step start: the runner calls this right after Host::begin_step.
void graphics_begin_step(Host& host);
// TITLE, FOOTNOTE, NOTE and OPTIONS statements of a program.
void register_graphics_statements(ProgramRunner& runner, Host& host);

}  // namespace emu
