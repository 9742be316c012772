#include "analysis/loads/output_file.hpp"

#include "analysis/areas/input_areas.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/files.hpp"

namespace torvi {

OutputFile open_load_output(std::string_view NAME, std::string_view EXTENSION, std::string_view STATUS,
                            bool formatted, std::int32_t& IOSTAT) {
  const OutputFile file{ANCTRL.model_unit, formatted};
  open_output_file(file.unit, text_view(ANCTRL.FWAV), NAME, EXTENSION, STATUS,
                   formatted ? "FORMATTED" : "UNFORMATTED", IOSTAT);
  return file;
}

}  // namespace torvi
