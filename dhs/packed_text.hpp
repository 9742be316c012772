// Packed text: up to 80 characters kept in 4-byte words after a header word
// of characters times 256 plus words (header included). The characters sit
// four to a word, the first in the lowest byte; positions after the last
// character are blanks.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

inline constexpr std::int32_t kPackedTextMaxCharacters = 80;
inline constexpr std::int32_t kPackedTextMaxWords = 21;

// MODE 1 packs the whole field CTEXT (at most its first 80 characters, trailing
// blanks included) into IWORDS; MODE 2 unpacks IWORDS into CTEXT, blank-padded
// or cut to its length. NCHAR and NWORDS receive the characters and the words
// (header included). A header that does not describe a packed text of at most
// 80 characters within IWORDS gives a blank CTEXT and NCHAR 0. Packing into an
// IWORDS too short for the text writes nothing and gives NCHAR and NWORDS 0.
// Any other MODE does nothing.
void TPAK73(std::span<char> CTEXT, std::int32_t& NCHAR, std::span<std::int32_t> IWORDS,
            std::int32_t& NWORDS, std::int32_t MODE);

}  // namespace torvi
