#include "runtime/program_entry.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/frame_windows.hpp"
#include "runtime/model_file_error.hpp"
#include "runtime/output_commit.hpp"
#include "runtime/named_routines.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/run_control.hpp"
#include "runtime/unit_register.hpp"

namespace torvi {

struct RUNDEF RUNDEF;

namespace {

constexpr std::string_view kProgramName = "TORVI";
// From the project version (CMakeLists.txt).
constexpr std::string_view kVersion = TORVI_VERSION_TEXT;
constexpr std::string_view kReleaseDate = "14-DEC-2026";

struct EntryState {
  AnalysisDriver driver = nullptr;
  ControlAreaReset control_area_reset = nullptr;
  RunOutcome outcome = RunOutcome::Normal;
};

EntryState& state() {
  static EntryState s;
  return s;
}

}  // namespace

std::int32_t exit_status_of(RunOutcome outcome) {
  return outcome == RunOutcome::Normal ? 0 : 2;
}

void register_analysis_driver(AnalysisDriver driver) { state().driver = driver; }

void register_control_area_reset(ControlAreaReset reset) { state().control_area_reset = reset; }

void PRGVER(std::span<char> NAME, std::span<char> DESCR, std::span<char> VERSN,
            std::span<char> IMPUPD, std::span<char> NOTES, std::span<char> RELDAT) {
  assign_text(NAME, kProgramName);
  blank_text(DESCR);
  assign_text(VERSN, kVersion);
  blank_text(IMPUPD);
  blank_text(NOTES);
  assign_text(RELDAT, kReleaseDate);
}

void AppMain() {
  EntryState& s = state();
  s.outcome = RunOutcome::Normal;

  // Run defaults.
  assign_text(RUNDEF.fem_type, ".FEM");
  assign_text(RUNDEF.ser_type, ".SER");
  RUNDEF.input_unit = 5;
  RUNDEF.print_unit = 6;
  PAGSTA.lines_per_page = 60;
  RUNDEF.machine_constant = std::ldexp(1.0f, 127);
  if (s.control_area_reset != nullptr) s.control_area_reset(RUNDEF.print_unit);

  ProgramIdentification id;
  PRGVER(id.name, id.description, id.version, id.update, id.notes, id.release_date);
  NAMVAL("PUT", "INPNAME", "TORVI.INP");
  NAMVAL("PUT", "OUTNAME", "TORVI.LIS");
  assign_text(id.style, "LONG");
  id.ok = 0;
  IOUNIT(1, RUNDEF.input_unit, RUNDEF.print_unit);

  PRGBGN(text_view(id.name), text_view(id.description), text_view(id.version),
         text_view(id.update), text_view(id.notes), text_view(id.release_date),
         text_view(id.style), id.ok);
  if ((id.ok & 1) != 0) {
    if (s.driver != nullptr) s.driver(s.outcome);
    PRGEND(text_view(id.name));
  } else {
    // A run start that did not succeed is a failed run, not a stop that
    // reports success.
    PRGEND(text_view(id.name));
    ExitProgram(1);
  }
}

RunOutcome last_run_outcome() { return state().outcome; }

namespace {

// Where the print file of the run is, for the line that ends a failed run.
std::string print_file_reference() {
  const std::string file = print_file_name();
  return file.empty() ? "no print file was written" : "see " + file;
}

// The line on standard error that tells how a failed run ended.
std::string failed_end_line(std::int32_t status) {
  const std::string file = print_file_name();
  if (status == 2 && state().outcome == RunOutcome::InputErrors) {
    return file.empty() ? "Input errors detected; no print file was written"
                        : "Input errors detected; they are listed in " + file;
  }
  if (status == 2 && state().outcome == RunOutcome::Aborted) {
    return "Execution errors detected, program aborted; " + print_file_reference();
  }
  return "Run stopped on an error (exit status " + std::to_string(status) + "); " + print_file_reference();
}

// The output files that a failed run leaves as they were (or, for names
// without an earlier file, did not write), with the names of what it wrote
// of them: its partial files, or its whole files when they could not be put
// in place. A temporary file that was never made (its open failed) is not
// among them.
std::string unchanged_outputs_line(bool whole) {
  std::string unchanged, unwritten, temporaries;
  for (const PendingOutput& p : pending_outputs()) {
    if (p.replaced) continue;  // its own line says that it holds this run's file
    std::error_code error;
    std::string& names = std::filesystem::exists(io::host_path(p.name), error) ? unchanged : unwritten;
    names += (names.empty() ? "" : ", ") + p.name;
    // A temporary name that another run or user took over holds no file of
    // this run, and one never made holds none at all.
    if (!p.lost && std::filesystem::exists(std::filesystem::symlink_status(io::host_path(p.temporary), error)))
      temporaries += (temporaries.empty() ? "" : ", ") + p.temporary;
  }
  std::string line = "Output files ";
  if (!unchanged.empty()) line += "left unchanged: " + unchanged + (unwritten.empty() ? "" : "; ");
  if (!unwritten.empty()) line += "not written: " + unwritten;
  if (temporaries.empty()) return line;
  return line + " (this run's " + (whole ? "files" : "partial files") + ": " + temporaries + ")";
}

}  // namespace

void ExitProgram(const std::int32_t& STATUS) {
  // A print file that lost records makes the run a failed one, whatever
  // status it was ending with.
  std::int32_t status = close_print_unit() ? STATUS : 1;
  // So does a write error of the data handling system or of an output file:
  // the file may lack data, whatever phase the run reached.
  if (const auto& failure = data_write_failure()) {
    MSGBOX(102, *failure);
    status = 1;
  }
  // So does an output refused because of its folder (another run holds it,
  // or it cannot be synced), whatever the run made of the refusal.
  if (output_refused_by_folder()) status = 1;
  if (status == 0) {
    for (const std::string& line : model_file_warnings()) MSGBOX(101, line);
    // The output files take their names only now, so that a run that fails
    // or is killed before never leaves a cut file under one of them.
    const std::vector<std::string> trouble = put_outputs_in_place();
    for (const std::string& line : trouble) MSGBOX(102, line);
    if (!trouble.empty()) status = 1;
    // A commit that failed leaves every output as it was, but for a name
    // that could not be given back, which its own line names.
    if (std::any_of(pending_outputs().begin(), pending_outputs().end(), [](const PendingOutput& p) { return !p.replaced; }))
      MSGBOX(102, unchanged_outputs_line(true));
  } else {
    // A wrong model file is named first, in the words of the listing.
    if (const auto& error = model_file_error()) MSGBOX(102, *error);
    for (const std::string& line : model_file_warnings()) MSGBOX(101, line);
    if (!run_end_reported()) MSGBOX(102, failed_end_line(status));
    if (!pending_outputs().empty()) MSGBOX(102, unchanged_outputs_line(false));
  }
  io::exit_process(status);
}

void ExitOnUncaughtException(bool out_of_memory, std::string_view what) {
  // Memory may still be short (the listing's first write takes its block):
  // a report that cannot be made is left out, and a failure of the exit
  // itself still ends the process with status 1, never with an abort.
  try {
    MSGBOX(102, out_of_memory ? std::string("OUT OF MEMORY") : "Internal error: " + std::string(what));
  } catch (...) {
  }
  try {
    io::write_line(RUNDEF.print_unit, out_of_memory ? std::string(" *** OUT OF MEMORY")
                                                    : " *** Internal error: " + std::string(what));
  } catch (...) {
  }
  try {
    ExitProgram(1);
  } catch (...) {
    io::exit_process(1);
  }
}

std::string argument_text_for(OptionalText command_line) {
  std::string text = "/NOHEADER /NAME=" + std::string(kProgramName);
  if (command_line) text += *command_line;
  return text;
}

std::int32_t ProgramEntry(winsys::Handle instance, winsys::Handle previous,
                          OptionalText command_line, std::int32_t show) {
  (void)show;
  const std::string program_name(kProgramName);
  if (previous != 0) return 1;
  // A file-size limit then fails the write that passes it, which the run
  // reports and ends on, instead of killing the process with a cut file.
  std::signal(SIGXFSZ, SIG_IGN);
  RegisterVersionRoutine(&PRGVER);
  std::int32_t status = 0;
  RegisterFixedName(PlainRoutine(&AppMain), "AppMain", status);
  status = 0;
  {
    const std::string argument_text = argument_text_for(command_line);
    if (FrameMain(instance, program_name, argument_text, 1) != 0) {
      status = 1;
    } else {
      AppMain();
      status = exit_status_of(state().outcome);
    }
  }
  ExitProgram(status);
}

namespace detail {
void reset_program_entry() {
  state() = EntryState();
  RUNDEF = {};
}
}  // namespace detail

}  // namespace torvi
