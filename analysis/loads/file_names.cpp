#include "analysis/loads/file_names.hpp"

#include <string>

#include "analysis/common/print_forms.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {

namespace {

// The numbers refused with the limit of the name's original layout, and the
// narrower range whose digits fit the seven characters after the letter.
constexpr std::int32_t kNameLimit = 100000000;
constexpr std::int32_t kSevenDigitLimit = 10000000;
constexpr std::int32_t kSixDigitNegativeLimit = -1000000;

void refuse(std::int32_t number, std::string_view relation, std::int32_t limit) {
  print_block({edit_line("(' *** ERROR *** INTEGER PART OF FILENAME =',I12)", {number}),
               edit_line("('               MUST BE ',A,'      ',I12)", {std::string(relation), limit})});
}

}  // namespace

void FNAM84(char PREFIX, std::int32_t NUMBER, std::span<char> NAME, std::int32_t& IERR) {
  blank_text(NAME);
  if (NUMBER >= kNameLimit) {
    refuse(NUMBER, "SMALLER THAN", kNameLimit);
    IERR = -1;
    return;
  }
  // An eighth digit (or a seventh after a minus sign) would not fit beside
  // the letter: such a name would be cut into the name of another file.
  if (NUMBER >= kSevenDigitLimit) {
    refuse(NUMBER, "SMALLER THAN", kSevenDigitLimit);
    IERR = -1;
    return;
  }
  if (NUMBER <= kSixDigitNegativeLimit) {
    refuse(NUMBER, "GREATER THAN", kSixDigitNegativeLimit);
    IERR = -1;
    return;
  }
  assign_text(NAME, std::string(1, PREFIX) + std::to_string(NUMBER));
}

}  // namespace torvi
