// The process entry of the program: the one place that wires the libraries
// together. The command line is the program's arguments joined by single
// blanks, absent when there are none.
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "analysis/driver/analysis_driver.hpp"
#include "dhs/control_area.hpp"
#include "runtime/program_entry.hpp"

int main(int argc, char** argv) {
  // The run-time services sit below the data handling system, so the clearing
  // of its control area at run start is filed with them here.
  torvi::register_control_area_reset(&torvi::clear_control_area);
  // The application main routine calls the analysis driver, which sits above it.
  torvi::register_analysis_driver(&torvi::run_analysis_driver);
  std::optional<std::string> command_line;
  for (int i = 1; i < argc; ++i) {
    if (command_line) {
      *command_line += ' ';
      *command_line += argv[i];
    } else {
      command_line = std::string(argv[i]);
    }
  }
  // An exception that no routine caught ends the run through its one exit,
  // with the cause named and status 1, never as an abort.
  try {
    return torvi::ProgramEntry(1, 0, command_line ? torvi::OptionalText(*command_line) : std::nullopt, 0);
  } catch (const std::bad_alloc&) {
    torvi::ExitOnUncaughtException(true, "");
  } catch (const std::exception& error) {
    torvi::ExitOnUncaughtException(false, error.what());
  } catch (...) {
    torvi::ExitOnUncaughtException(false, "an exception of unknown type");
  }
}
