// The "DATE" record of the sequential interface files.
#include <array>
#include <string_view>

#include "results/sequential_lines.hpp"
#include "runtime/identification.hpp"
#include "toolkit/sequential_records.hpp"

namespace torvi {

void KAFWDT(std::int32_t IUNIT, bool FORMTD, std::string_view PRGNAM, std::string_view PRGVER,
            std::string_view PRGDAT, std::int32_t& NLINE, std::int32_t& IOS) {
  constexpr std::int32_t kLines = 4;
  std::array<char, kLines * kTextLine> text{};
  // IDHEAD fills TEXT with four lines of kTextLine characters each, and the loop views each line
  // as its own string for KAFWRC.
  IDHEAD(PRGNAM, PRGVER, PRGDAT, kLines, text, kTextLine);
  std::array<std::string_view, kLines> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i] = std::string_view(text.data() + i * kTextLine, kTextLine);
  }
  std::array<float, 4> words = {1.0F, 0.0F, 4.0F, 72.0F};
  // The four words and the four text lines are written as one DATE record; NLINE and IOS come back
  // from KAFWRC.
  KAFWRC(IUNIT, FORMTD, "DATE", words, 4, lines, NLINE, IOS);
}

}  // namespace torvi
