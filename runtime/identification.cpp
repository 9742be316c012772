/*
 * Fills caller-owned fixed-width text buffers with identification: USRNAM copies the user name,
 * asked of the host once and cached, and IDHEAD lays out up to four blank-padded header lines from
 * the date, time, system and user routines and then upper-cases them.
 */
#include "runtime/identification.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "platform/fixed_text.hpp"
#include "platform/host_facts.hpp"
#include "runtime/banner.hpp"
#include "runtime/dates.hpp"
#include "runtime/strings.hpp"

namespace torvi {

void USRNAM(std::span<char> USER) {
  // The user does not change during a run: ask the host once.
  static const std::string name = host_user_name().substr(0, 20);
  assign_text(USER, name);
}

void IDHEAD(std::string_view PRGNAM, std::string_view VERSION, std::string_view VERDAT,
            std::int32_t NLINES, std::span<char> LINES, std::int32_t LINE_LENGTH) {
  if (NLINES < 1 || LINE_LENGTH < 1) return;
  const auto length = static_cast<std::size_t>(LINE_LENGTH);
  // Only whole lines count: NLINES 5 of length 80 in a span of 300 characters gives 3 lines, all
  // blanked, and as 3 is below 4 nothing more is written.
  const std::size_t count = std::min(static_cast<std::size_t>(NLINES), LINES.size() / length);
  // Lines are numbered from 1, as in the caller's layout.
  auto line = [&](std::size_t n) { return LINES.subspan((n - 1) * length, length); };
  for (std::size_t n = 1; n <= count; ++n) blank_text(line(n));
  if (count < 4 || length < 72) return;

  std::array<char, 11> date{};
  std::array<char, 8> time{};
  GETDAT(date);
  GETTIM(time);
  std::array<char, 16> installation{}, processor{}, opsys{};
  bool letter_case = false;
  SYSINF(installation, processor, opsys, letter_case);
  std::array<char, 20> user{}, account{};
  bool batch = false;
  USRINF(user, account, batch);

  // Labels from columns 9 and 39, values of 20 characters from 19 and 53.
  auto put = [&](std::size_t n, std::size_t column, std::size_t width, std::string_view text) {
    assign_text(line(n).subspan(column - 1, width), text);
  };
  auto entry = [&](std::size_t n, std::string_view left_label, std::string_view left_value,
                   std::string_view right_label, std::string_view right_value) {
    put(n, 9, 10, left_label);
    put(n, 19, 20, left_value);
    put(n, 39, 14, right_label);
    // The right value covers columns 53 to 72, which is why a line must hold at least 72
    // characters.
    put(n, 53, 20, right_value);
  };
  const std::string trimmed_version(trim_text(VERSION));
  entry(1, "DATE:", text_view(date), "TIME:", text_view(time));
  entry(2, "PROGRAM:", "ZEPLO " + std::string(trim_text(PRGNAM)), "VERSION:",
        trimmed_version + " " + std::string(trim_text(VERDAT)));
  entry(3, "COMPUTER:",
        std::string(trim_text(text_view(processor))) + " " + std::string(text_view(opsys)),
        "INSTALLATION:", text_view(installation));
  entry(4, "USER:", text_view(user), "ACCOUNT:", text_view(account));
  // Upper-casing covers every line written, the date, user and account texts included.
  for (std::size_t n = 1; n <= count; ++n) UPCASE(line(n));
}

}  // namespace torvi
