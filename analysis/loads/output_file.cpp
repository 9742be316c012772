/*
 * Opens the output files of the loads on the model unit. It reports write and close failures under
 * the name of the file the unit holds.
 */
#include "analysis/loads/output_file.hpp"

#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/files.hpp"

namespace torvi {

OutputFile open_load_output(std::string_view NAME, std::string_view EXTENSION, std::string_view STATUS,
                            bool formatted, std::int32_t& IOSTAT) {
  // The file is returned whatever IOSTAT says; the caller checks IOSTAT.
  const OutputFile file{ANCTRL.model_unit, formatted};
  open_output_file(file.unit, text_view(ANCTRL.FWAV), NAME, EXTENSION, STATUS,
                   formatted ? "FORMATTED" : "UNFORMATTED", IOSTAT);
  return file;
}

namespace {

void report_file_failure(const std::string& file, std::int32_t IOSTAT) {
  const std::string line = note_output_write_failure(file, IOSTAT);
  // A failure is printed only when the note comes back non-empty.
  if (!line.empty()) print_block({"     " + line});
}

}  // namespace

void report_write_failure(std::int32_t UNIT, std::int32_t IOSTAT) {
  report_file_failure(io::inquire_unit(UNIT).name, IOSTAT);
}

void close_output(std::int32_t UNIT, std::int32_t& IOSTAT, bool WRITES_FAILED) {
  // The unit forgets its file when closed.
  const std::string file = io::inquire_unit(UNIT).name;
  CLSFIL(UNIT, IOSTAT);
  // The close status is reported only when no write failed.
  if (!WRITES_FAILED) report_file_failure(file, IOSTAT);
}

}  // namespace torvi
