// Entries of the file key table at the head of an MD-file: an 8-character key
// packed into 3 words, a length word and the entry's data words.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// The key packed into 3 words as packed text.
std::array<std::int32_t, 3> packed_key(std::string_view key);

// Writes one entry (key, length word, DATA) at word IP of MD-file FILE as raw
// words, and moves IP past it.
void write_entry(std::int32_t file, std::int32_t& ip, std::string_view key,
                 std::span<const std::int32_t> data);

}  // namespace torvi
