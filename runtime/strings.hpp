// String routines of the run-time services.
//
// Two families. The frame's texts may be absent (a null text): they come in as
// OptionalText and go out as OwnedText, a new text that belongs to the caller.
// The record-oriented routines work on fixed-length blank-padded texts: inputs
// are string_views, outputs spans whose size is the caller's length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvi {

// A text of the frame that may be absent (null).
using OptionalText = std::optional<std::string_view>;
// A new text owned by the caller; empty optional for null.
using OwnedText = std::optional<std::string>;

// ASCII letter case; every other byte is returned unchanged.
char ascii_upper(char c);
char ascii_lower(char c);

// ------------------------------------------------------------ frame texts

// Length of the text; 0 for null.
std::int32_t TextLength(OptionalText text);
// A copy of the text; null for null.
OwnedText CopyText(OptionalText text);
// A copy of the first n characters (all of a shorter text, none for n <= 0);
// null for null.
OwnedText CopyTextN(OptionalText text, std::int32_t n);
// 1 when the text holds only white space (also when empty); 0 for null.
std::int32_t IsBlankText(OptionalText text);
// 1 when the text is null or empty.
std::int32_t IsEmptyText(OptionalText text);
// a followed by b; a copy of the other when one is null; null when both are.
OwnedText JoinText(OptionalText a, OptionalText b);
// Replaces the text in place by itself followed by b; nothing when either is
// null.
void AppendText(OwnedText& place, OptionalText b);
// A copy with a-z turned to A-Z; null for null.
OwnedText UpperText(OptionalText text);
// 1 when equal character for character; 0 when either is null.
std::int32_t SameText(OptionalText a, OptionalText b);
// 1 when equal ignoring letter case; 0 when either is null.
std::int32_t SameTextNoCase(OptionalText a, OptionalText b);
// 1 when the first n characters agree ignoring letter case, or when both texts
// end at the same place before n; 0 otherwise or when either is null.
std::int32_t SameTextPrefix(OptionalText a, OptionalText b, std::int32_t n);

// Matches a name that may abbreviate the keyword, each hyphen-separated word
// of the keyword on its own: -1 exact match, the keyword's length for an
// abbreviation, 0 for no match. The keyword "EXIT" matches only exactly.
std::int32_t KeywordMatch(OptionalText keyword, OptionalText name);

// Matches the name against the first count keywords of the list: the index
// (from 0) of the exact match, or of the only abbreviation match; -1 for two
// exact matches or several abbreviation matches; -2 for no match, a null name
// or a count of 0 or less. A count beyond the list is cut to the list.
std::int32_t KeywordListMatch(std::span<const std::string_view> keywords, std::int32_t count,
                              OptionalText name);

// n zeroed 4-byte words; none for n of 0 or less.
std::vector<std::int32_t> NewWords(std::int32_t n);

// Reads a decimal real ("d" and "D" taken as "e"). 1 when the text is a number
// followed by nothing but white space and below the largest double in
// magnitude; 0 otherwise. value receives what was read, when a number was read.
std::int32_t TextToReal(OptionalText text, double& value);
// As TextToReal; 1 only for a whole number strictly between -2147483647 and
// 2147483647, which value then receives.
std::int32_t TextToInteger(OptionalText text, std::int32_t& value);

// Releases the text held in the place and leaves the place null.
void ReleaseText(OwnedText& place);

// ------------------------------------------------------ fixed-length texts

// Position of the last character that is neither blank nor NUL; 0 for none.
std::int32_t LENTRM(std::string_view TEXT);
// Position of the first character that is neither blank nor NUL; length + 1
// when there is none.
std::int32_t FirstNonBlank(std::string_view TEXT);
// As FirstNonBlank, but -1 when there is none.
std::int32_t FirstNonBlankOrNone(std::string_view TEXT);

// The N-th field of TEXT between runs of the separator SEP (leading separators
// skipped) into FIELD, blank-padded or cut. STATUS 0, or -1 when TEXT holds
// fewer than N fields (FIELD blank). N <= 0 gives a blank FIELD and STATUS 0
// when TEXT holds a field. An empty SEP makes the whole TEXT one field.
void GETFLD(std::string_view TEXT, std::int32_t N, std::string_view SEP, std::span<char> FIELD,
            std::int32_t& STATUS);

// Edits TEXT in place by the operation that the first two characters of KIND
// name: "U" upper case, "LO" lower case, "I" initial capitals, "R" right-,
// "LE" left-justify, "C" centre (a seventh character "L" puts an odd blank on
// the left), "+H" inner blanks to hyphens, "-H" inner hyphens to blanks,
// "X:" remove the characters that follow in KIND, "-T" tabs to blanks.
void TXTADJ(std::span<char> TEXT, std::string_view KIND);

// Index (from 1) of NAME among the first COUNT keywords of LIST: an exact match
// at once, else the only candidate; otherwise minus the number of candidates
// (0 for none). Letter case and trailing blanks are ignored; each
// hyphen-separated word of a keyword may be abbreviated, and a keyword also
// matches a longer NAME that begins with it.
std::int32_t KEYMAT(std::string_view NAME, std::span<const std::string_view> LIST,
                    std::int32_t COUNT);

// Writes IVALUE into TEXT (blanked first). KIND "C" centres it in WIDTH
// positions, "R" right-justifies it in WIDTH positions, "Z" right-justifies it
// with leading zeros (a minus sign in position 1); LENGTH = WIDTH. Any other
// KIND left-justifies it; LENGTH = the number of characters. WIDTH is cut to
// the length of TEXT; a number that does not fit its positions is written as
// asterisks over them.
void INTTXT(std::int32_t IVALUE, std::string_view KIND, std::span<char> TEXT, std::int32_t WIDTH,
            std::int32_t& LENGTH);

// Turns a-z into A-Z in place.
void UPCASE(std::span<char> TEXT);

// ------------------------------------------------------------------ arrays

// Sets the M x N matrix A (by columns, leading dimension M) to the identity.
// Nothing when M or N is 0 or less, or when A holds fewer than M x N reals.
void UNITMX(std::span<float> A, std::int32_t M, std::int32_t N);

// Sets IARRAY(1) to IARRAY(N) to IVALUE (cut to the array's size).
void IFILL(std::int32_t N, std::int32_t IVALUE, std::span<std::int32_t> IARRAY);

}  // namespace torvi
