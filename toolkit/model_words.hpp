// The words of model records that the check reads as numbers: whether a word
// that numbers, counts or chooses holds a whole number, and whether the count
// words of a record that counts its own words agree with the words it holds.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace torvi {

// V is a whole number, within the rounding of a single-precision word
// (2^-22 of its size): a finite real that a record may hold for an integer.
bool whole_number(float V);

// A real of a model record as a message gives it: NaN, Infinity or its
// shortest digits that read back as the same real ("2.4", "1e+15").
std::string model_real_text(float V);

// The fault of the count words of record REC (its words, word 1 the record's
// own number of words) of group NAME: SCONMESH's number of groups and the
// count of each group, the number of pairs of SCONPLIS and SPROSELE, the
// five words before the members of GSETMEMB. Empty when they agree with the
// words that follow (words of zero after the counted pairs or groups are
// padding), or for another group. A count is bounded by the record's words
// before anything is computed from it, and named as the file gives it.
std::string count_words_fault(std::string_view NAME, std::span<const float> REC);

}  // namespace torvi
