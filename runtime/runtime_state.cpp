/*
 * Puts the run-time services back to their state at program start by calling, one after another,
 * the reset routine that each service declares in its detail namespace.
 */
#include "runtime/runtime_state.hpp"

#include "runtime/arguments.hpp"
#include "runtime/banner.hpp"
#include "runtime/commit_journal.hpp"
#include "runtime/configuration.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/dates.hpp"
#include "runtime/files.hpp"
#include "runtime/folder_lock.hpp"
#include "runtime/frame_windows.hpp"
#include "runtime/message_module.hpp"
#include "runtime/model_file_error.hpp"
#include "runtime/named_routines.hpp"
#include "runtime/output_commit.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/program_entry.hpp"
#include "runtime/run_control.hpp"
#include "runtime/tagged_messages.hpp"
#include "runtime/unit_register.hpp"
#include "runtime/windup.hpp"

namespace torvi {

void reset_runtime_state() {
  detail::reset_arguments();
  detail::reset_banner();
  detail::reset_configuration();
  detail::reset_data_write_failure();
  detail::reset_dates_and_timers();
  detail::reset_commit_journal();
  detail::reset_file_routines();
  detail::reset_folder_lock();
  detail::reset_frame_windows();
  detail::reset_message_module();
  detail::reset_model_file_error();
  detail::reset_named_routines();
  detail::reset_output_commit();
  detail::reset_print_pages();
  detail::reset_program_entry();
  // Empties the named value store, blanks the program name and forgets the batch-mode decision and
  // the print file, so a later run start decides them afresh.
  detail::reset_run_control();
  detail::reset_tagged_messages();
  detail::reset_unit_register();
  detail::reset_windup();
}

}  // namespace torvi
