// The spine of a run: the process entry, the application main routine with
// its run defaults and its identification routine, and the one exit through
// which every orderly end of the process passes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/windows_standin.hpp"
#include "runtime/strings.hpp"

namespace torvi {

// Run defaults.
struct RUNDEF {
  std::array<char, 10> fem_type{};     // ".FEM"
  std::array<char, 10> ser_type{};     // ".SER"
  float machine_constant = 0.0f;       // the largest single-precision value of the
                                       // machine constants, 2 to the power 127
  std::int32_t input_unit = 0;         // 5
  std::int32_t print_unit = 0;         // 6
};
extern struct RUNDEF RUNDEF;

// The program identification that the application main routine holds and
// hands to the run start.
struct ProgramIdentification {
  std::array<char, 10> name{};
  std::array<char, 100> description{};
  std::array<char, 10> version{};
  std::array<char, 10> update{};
  std::array<char, 100> notes{};
  std::array<char, 11> release_date{};
  std::array<char, 5> style{};
  std::int32_t ok = 0;  // logical: -1 true, 0 false; only the lowest bit counts
};

// How the analysis of a run ended; the analysis driver sets it.
enum class RunOutcome {
  Normal,       // "P R O G R A M   N O R M A L   E N D"
  InputErrors,  // the run stopped on input errors
  Aborted,      // "P R O G R A M   A B O R T"
};

// The process exit status of a run outcome: 0 for a normal end, 2 for a run
// that ended with input errors or aborted.
std::int32_t exit_status_of(RunOutcome outcome);

// The analysis driver, called once by AppMain after a successful run start.
using AnalysisDriver = void (*)(RunOutcome& outcome);

// Files the analysis driver; a later call replaces it, nullptr removes it.
void register_analysis_driver(AnalysisDriver driver);

// Clears the control area of the data handling system and sets its print
// unit; filed by the data handling system, which sits above the run-time
// services.
using ControlAreaReset = void (*)(std::int32_t print_unit);
void register_control_area_reset(ControlAreaReset reset);

// The identification texts of the program, each blank-padded or cut to the
// caller's length: name "TORVI", description blank, version, implementation
// update blank, special notes blank, release date DD-MMM-YYYY.
void PRGVER(std::span<char> NAME, std::span<char> DESCR, std::span<char> VERSN,
            std::span<char> IMPUPD, std::span<char> NOTES, std::span<char> RELDAT);

// The application main routine: run defaults, identification, default file
// names "TORVI.INP" and "TORVI.LIS", run start, the analysis driver, run stop.
void AppMain();

// The outcome of the last AppMain (Normal before any).
RunOutcome last_run_outcome();

// Ends the process with STATUS after every numbered unit is flushed and
// closed.
[[noreturn]] void ExitProgram(const std::int32_t& STATUS);

// Ends the run on an exception that no routine caught (memory the run could
// not take, or another failure of the standard library): the listing and
// standard error name it, " *** OUT OF MEMORY" for an allocation that
// failed, and the run ends through ExitProgram with status 1.
[[noreturn]] void ExitOnUncaughtException(bool out_of_memory, std::string_view what);

// The process entry. With a previous instance it returns 1 at once;
// otherwise it files the identification routine and AppMain in the named
// routine registry, hands "/NOHEADER /NAME=TORVI" with the command line
// appended directly to the frame, runs AppMain and ends the process with the
// run's exit status: it does not return.
std::int32_t ProgramEntry(winsys::Handle instance, winsys::Handle previous,
                          OptionalText command_line, std::int32_t show);

// The argument text that ProgramEntry hands to the frame.
std::string argument_text_for(OptionalText command_line);

namespace detail {
// Part of reset_runtime_state: run defaults cleared, no driver and no
// control-area reset filed, outcome normal.
void reset_program_entry();
}  // namespace detail

}  // namespace torvi
