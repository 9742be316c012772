/*
 * Converts between a character field and the packed form of a header word followed by
 * four-character words. pack_word and unpack_word move four characters into and out of one 32-bit
 * word, with the first character in the lowest byte. TPAK73 picks the direction by MODE and checks
 * sizes before it writes anything.
 */
#include "dhs/packed_text.hpp"

#include <algorithm>
#include <array>

#include "platform/fixed_text.hpp"

namespace torvi {

namespace {

std::int32_t pack_word(const char* characters) {
  std::uint32_t word = 0;
  // Walking from the last character to the first shifts character 0 into the lowest byte, so
  // "ABCD" has 'A' in bits 0 to 7.
  for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(characters[i]);
  return static_cast<std::int32_t>(word);
}

void unpack_word(std::int32_t word, char* characters) {
  const auto bits = static_cast<std::uint32_t>(word);
  for (int i = 0; i < 4; ++i) characters[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
}

}  // namespace

void TPAK73(std::span<char> CTEXT, std::int32_t& NCHAR, std::span<std::int32_t> IWORDS,
            std::int32_t& NWORDS, std::int32_t MODE) {
  if (MODE == 1) {
    const auto nchar = static_cast<std::int32_t>(
        std::min<std::size_t>(CTEXT.size(), kPackedTextMaxCharacters));
    // Needs one header word plus enough words for nchar characters. For example, 80 characters
    // give 79 / 4 + 2 = 21 words, and 5 characters give 3.
    const std::int32_t nwords = (nchar - 1) / 4 + 2;
    if (IWORDS.size() < static_cast<std::size_t>(nwords)) {
      NCHAR = 0;
      NWORDS = 0;
      return;
    }
    std::array<char, 4 * kPackedTextMaxWords> field;
    // The field is blank-padded, so the unused bytes of the last word pack as blanks.
    assign_text(field, std::string_view(CTEXT.data(), static_cast<std::size_t>(nchar)));
    // For example, 5 characters in 3 words gives a header of 5 * 256 + 3 = 1283.
    IWORDS[0] = nchar * 256 + nwords;
    for (std::int32_t i = 1; i < nwords; ++i)
      IWORDS[static_cast<std::size_t>(i)] = pack_word(field.data() + 4 * (i - 1));
    NCHAR = nchar;
    NWORDS = nwords;
  } else if (MODE == 2) {
    const std::int32_t header = IWORDS.empty() ? 0 : IWORDS[0];
    const std::int32_t nwords = header % 256;
    const std::int32_t nchar = header / 256;
    NWORDS = nwords;
    // nchar must fit in the nwords - 1 data words without leaving a whole word unused.
    const bool accepted = nwords > 1 && nchar > 0 && nwords - 1 <= nchar &&
                          nchar <= 4 * (nwords - 1) && nwords <= kPackedTextMaxWords &&
                          static_cast<std::size_t>(nwords) <= IWORDS.size();
    if (!accepted) {
      blank_text(CTEXT);
      NCHAR = 0;
      return;
    }
    std::array<char, 4 * kPackedTextMaxWords> field;
    field.fill(' ');
    for (std::int32_t i = 1; i < nwords; ++i)
      unpack_word(IWORDS[static_cast<std::size_t>(i)], field.data() + 4 * (i - 1));
    // All 4 * (nwords - 1) bytes are copied, so the blanks that fill the last word reach CTEXT as
    // well.
    assign_text(CTEXT, std::string_view(field.data(), static_cast<std::size_t>(4 * (nwords - 1))));
    NCHAR = nchar;
  }
}

}  // namespace torvi
