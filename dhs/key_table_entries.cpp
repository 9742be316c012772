/*
 * Writes one entry of an MD-file's key table as a single raw transfer: the key packed into three
 * words, a length word and the data words, all handed to MAWS02 as floats that carry the integers'
 * bits unchanged.
 */
#include "dhs/key_table_entries.hpp"

#include <bit>
#include <vector>

#include "dhs/md_transfers.hpp"
#include "dhs/packed_text.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {

std::array<std::int32_t, 3> packed_key(std::string_view key) {
  std::array<char, 8> text{};
  assign_text(text, key);
  std::array<std::int32_t, 3> words{};
  std::int32_t nchar = 0, nwords = 0;
  TPAK73(text, nchar, words, nwords, 1);
  return words;
}

void write_entry(std::int32_t file, std::int32_t& ip, std::string_view key,
                 std::span<const std::int32_t> data) {
  std::vector<float> words;
  for (const std::int32_t w : packed_key(key)) words.push_back(std::bit_cast<float>(w));
  // The length word counts itself with the data: three data words give 4.
  words.push_back(std::bit_cast<float>(static_cast<std::int32_t>(data.size()) + 1));
  for (const std::int32_t w : data) words.push_back(std::bit_cast<float>(w));
  MAWS02(file, ip, static_cast<std::int32_t>(words.size()), words);
}

}  // namespace torvi
