// The output files of the load phase that are written on a numbered unit: the
// loads interface files, the card images and the global response files. They
// share one unit, the loads-file unit of the analysis control words, and are
// open one at a time.
//
// The routine that opens such a file keeps the unit and the form in an
// OutputFile; every writer of the file's records takes both from there and
// never looks them up itself. The loads file of the superelement type being
// walked is held by the LoadPhase (NEWTYP fills it, ENDTYP empties it); the
// card-image and global-response writers hold their own.
#pragma once

#include <cstdint>
#include <string_view>

namespace torvi {

// An output file open on a numbered unit.
struct OutputFile {
  std::int32_t unit = 0;   // 0 while no file is open
  bool formatted = false;  // records as formatted lines, else unformatted records
};

// Opens NAME + EXTENSION under the name part of the loads files (FWAV) on the
// loads-file unit with STATUS ("NEW" or "APPEND") and the form FORMATTED
// says; the file is written under a temporary name and put in place when the
// run ends well (open_output_file). Returns the unit and form, also when the
// open fails (the messages name the unit); IOSTAT the open status.
OutputFile open_load_output(std::string_view NAME, std::string_view EXTENSION, std::string_view STATUS,
                            bool formatted, std::int32_t& IOSTAT);

// A write to the output file open on UNIT that failed with IOSTAT: the print
// file gets a line naming the file and the cause ("     Error writing
// L1.FEM.tmp: 608:NO SPACE LEFT ON DEVICE"), and the run keeps it as its
// write failure, so that it ends with status 1 and says so first on standard
// error (note_output_write_failure). The status the writer passes up and
// prints is its own affair.
void report_write_failure(std::int32_t UNIT, std::int32_t IOSTAT);

// Closes the output file on UNIT (CLSFIL); IOSTAT the close status. A close
// that fails has lost what the unit still held for the file, and is reported
// as report_write_failure does, unless WRITES_FAILED: a failed write of the
// file was reported already, and the close gives its status again.
void close_output(std::int32_t UNIT, std::int32_t& IOSTAT, bool WRITES_FAILED = false);

}  // namespace torvi
