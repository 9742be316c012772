/*
 * Turns a results-interface status into its fixed message text for a caller's character field. The
 * sign of the status is ignored when the text is chosen. Texts come from a table of 56 entries
 * indexed from 7301. Statuses outside that range, and table entries with no message of their own,
 * get the placeholder text; its run of "$" is overwritten by the status number, sign included.
 */
#include "results/error_texts.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/fixed_text.hpp"
#include "platform/format.hpp"

namespace torvi {

namespace {

// The placeholder is 27 characters of text followed by nine "$" in columns 28 to 36, the field
// that EMSG73 overwrites.
constexpr std::string_view kUndefined = "ERROR MESSAGE NOT DEFINED, $$$$$$$$$";

// Texts of the statuses 7301 to 7356, in order.
constexpr std::array<std::string_view, 56> kTexts = {
    "End of result file.",
    "End of superelement.",
    "End of data group type.",
    "Data group longer than buffer.",
    "Reference outside pointer table.",
    "Record is empty or not established.",
    "Record is already established with same reference.",
    "Impossible file type for operation.",
    "Pointer table is not established.",
    "Pointer table already exists.",
    "Scratch array not located.",
    "Failure to create pointer table.",
    "Error in allocation of pointer table.",
    "Error writing to pointer table.",
    "Error writing to addressable results file.",
    "Error writing to formatted results file.",
    "Error writing to unformatted results file.",
    "Error in allocation of result file record.",
    "Writing is not allowed on this file.",
    kUndefined,  // 7320
    "Pointer table is temporary and not completed.",
    "Failure to release pointer table.",
    kUndefined,  // 7323
    "Error reading pointer table.",
    "Error reading addressable result file.",
    "Error reading from formatted results file.",
    "Error reading from unformatted results file.",
    "Failure to release record.",
    kUndefined,  // 7329
    kUndefined,  // 7330
    "Unknown data group type.",
    "Pointer is outside record size.",
    "Attempt to reduce pointer table size is ignored.",
    "Maximum number of pointer table headers exceeded.",
    "Maximum reference value exceeded.",
    "Reference value is zero or negative.",
    "Pointer table is empty or corrupted.",
    "Wrong number of Reference values.",
    "Unsupported data group type.",
    kUndefined,  // 7340
    "File does not contain result data base.",
    "Result data with same reference already exists.",
    kUndefined,  // 7343
    "Impossible to update file key table.",
    "Specified Reference not found.",
    "Result data not found.",
    "Result data with same reference already exists.",
    kUndefined,  // 7348
    "Error closing direct access results file.",
    kUndefined,  // 7350
    "More records with same identification.",
    "Last record with this identification.",
    "Record type 5 cannot be extended by PREM73.",
    "Data precision has changed.",
    kUndefined,  // 7355
    "Record is empty or destroyed.",
};

}  // namespace

void EMSG73(std::int32_t IERR, std::span<char> ETEXT) {
  // The full text is built first, so that a caller's field of any length is
  // only ever cut or padded.
  std::array<char, 60> text{};
  // The status is widened before llabs, so the magnitude of the most negative 32-bit status cannot
  // overflow.
  const std::int64_t magnitude = std::llabs(static_cast<long long>(IERR));
  if (magnitude >= 7301 && magnitude <= 7356) {
    // The index is the magnitude less 7301, so -7331 and 7331 both give index 30, "Unknown data
    // group type.".
    assign_text(text, kTexts[static_cast<std::size_t>(magnitude - 7301)]);
  } else {
    assign_text(text, kUndefined);
  }

  const std::string_view view = text_view(text);
  // A "$" appears only in the placeholder, so this covers both out-of-range statuses and the
  // kUndefined entries. For example, -7320 gives "ERROR MESSAGE NOT DEFINED, " followed by "
  // -7320", right-justified in the nine columns.
  const auto dollar = view.find('$');
  if (dollar != std::string_view::npos) {
    // The status goes over the run of "$" in columns 28 to 36.
    io::format_text(std::span<char>(text).subspan(27, 9), "(I9)", {IERR});
  }
  // The finished 60-character text is then cut or blank-padded to the length of ETEXT.
  assign_text(ETEXT, text_view(text));
}

}  // namespace torvi
