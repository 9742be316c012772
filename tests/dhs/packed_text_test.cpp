/*
 * Tests TPAK73, which in mode 1 packs a text into a header word followed by four characters per
 * word, and in mode 2 unpacks those words into a fixed-width field. The header holds the character
 * count times 256 plus the word count including the header. Refused headers and targets too small
 * to hold the text yield blank or untouched results.
 */
#include "dhs/packed_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace torvi {
namespace {

// A text word as the layout defines it: the first character in the lowest byte.
constexpr std::int32_t text_word(char c1, char c2, char c3, char c4) {
  // Place values 1, 256, 65536 and 16777216 put c1 in the lowest byte and c4 in the highest.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(c1) + 256u * static_cast<std::uint32_t>(c2) +
                                   65536u * static_cast<std::uint32_t>(c3) +
                                   16777216u * static_cast<std::uint32_t>(c4));
}

// Both counts start at -1 so a test can see that TPAK73 wrote them.
struct Packed {
  std::int32_t nchar = -1, nwords = -1;
  std::array<std::int32_t, 25> words{};
};

Packed pack(std::string text) {
  Packed p;
  // Mode 1 packs TEXT into the words and sets both counts.
  TPAK73(text, p.nchar, p.words, p.nwords, 1);
  return p;
}

TEST(PackedText, PackKeepsTheFieldLength) {
  const Packed key = pack("FILENAME");
  EXPECT_EQ(key.nchar, 8);
  EXPECT_EQ(key.nwords, 3);
  // 2051 = 8 * 256 + 3, meaning eight characters held in three words: the header and two text
  // words.
  EXPECT_EQ(key.words[0], 2051);
  EXPECT_EQ(key.words[1], text_word('F', 'I', 'L', 'E'));
  EXPECT_EQ(key.words[2], text_word('N', 'A', 'M', 'E'));

  const Packed five = pack("ABCDE");
  // Five characters need two text words, and the last of them is padded with blanks.
  EXPECT_EQ(five.words[0], 5 * 256 + 3);
  EXPECT_EQ(five.words[2], text_word('E', ' ', ' ', ' '));

  const Packed padded = pack("IEND    ");  // trailing blanks count
  EXPECT_EQ(padded.nchar, 8);

  const Packed hundred = pack(std::string(100, 'Z'));
  // The 100 characters are kept as 80, in 20 text words plus the header, which gives 21 words.
  EXPECT_EQ(hundred.words[0], 80 * 256 + 21);
  EXPECT_EQ(hundred.nwords, 21);
  EXPECT_EQ(hundred.words[21], 0);  // nothing beyond the packed text

  const Packed empty = pack("");
  EXPECT_EQ(empty.nchar, 0);
  // Even an empty text reports a two-word length in its header.
  EXPECT_EQ(empty.nwords, 2);
  EXPECT_EQ(empty.words[0], 2);
}

TEST(PackedText, UnpackRoundTripAndShorterField) {
  Packed key = pack("FILENAME");
  std::string field(8, '?');
  std::int32_t nchar = -1, nwords = -1;
  // Mode 2 reads the header and unpacks the text into FIELD.
  TPAK73(field, nchar, key.words, nwords, 2);
  EXPECT_EQ(field, "FILENAME");
  EXPECT_EQ(nchar, 8);
  EXPECT_EQ(nwords, 3);

  std::string wide(12, '?');
  Packed five = pack("ABCDE");
  TPAK73(wide, nchar, five.words, nwords, 2);
  // A wider field is filled with blanks after the five characters.
  EXPECT_EQ(wide, "ABCDE       ");
  EXPECT_EQ(nchar, 5);

  std::string narrow(3, '?');
  TPAK73(narrow, nchar, key.words, nwords, 2);
  // A narrower field keeps only as many characters as it holds.
  EXPECT_EQ(narrow, "FIL");
}

TEST(PackedText, RefusedHeadersGiveBlankText) {
  // The refused headers are: zero, 9 characters in one text word, 4 characters with no text word,
  // a negative header, and 84 characters.
  for (std::int32_t header : {0, 9 * 256 + 2, 4 * 256 + 1, -(8 * 256 + 3), 84 * 256 + 22}) {
    std::array<std::int32_t, 25> words{};
    words.fill(text_word('X', 'X', 'X', 'X'));
    words[0] = header;
    std::string field(8, '?');
    std::int32_t nchar = -1, nwords = -1;
    TPAK73(field, nchar, words, nwords, 2);
    EXPECT_EQ(field, std::string(8, ' ')) << header;
    EXPECT_EQ(nchar, 0) << header;
    // Even a refused header still reports its low byte as the word count.
    EXPECT_EQ(nwords, header % 256) << header;
  }
  // A header claiming more words than the array holds is refused too.
  std::array<std::int32_t, 2> short_words{8 * 256 + 3, text_word('A', 'B', 'C', 'D')};
  std::string field(8, '?');
  std::int32_t nchar = -1, nwords = -1;
  TPAK73(field, nchar, short_words, nwords, 2);
  EXPECT_EQ(nchar, 0);
}

TEST(PackedText, TooSmallTargetAndOtherModes) {
  std::string text = "FILENAME";
  std::array<std::int32_t, 2> two{7, 7};
  std::int32_t nchar = -1, nwords = -1;
  // FILENAME needs three words but the target has only two, so nwords is 0 and the target is left
  // unchanged.
  TPAK73(text, nchar, two, nwords, 1);
  EXPECT_EQ(nwords, 0);
  EXPECT_EQ(two, (std::array<std::int32_t, 2>{7, 7}));
  // Mode 3 leaves the text as it was and reports no words.
  TPAK73(text, nchar, two, nwords, 3);
  EXPECT_EQ(text, "FILENAME");
  EXPECT_EQ(nwords, 0);
}

}  // namespace
}  // namespace torvi
