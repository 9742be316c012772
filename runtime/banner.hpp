// The start-up banner of the print file, block letters, and the host facts
// that the banner and the identification lines show.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Writes the start-up banner to UNIT: the family logo, the program name in
// block letters, the description in a frame of stars, the identification
// block, special notes and notice lines. STYLE "LONG" or "WIDE" gives the
// large paged layout, "SHORT", "SHORT/SMALL", "NARROW" and "NARROW/SMALL" the
// compact ones, "NONE" nothing; any other style the large layout in batch
// mode and the compact one otherwise. The lines do not count toward the page
// line counter; on the print unit they go through PRTLIN.
void BANNER(std::int32_t UNIT, std::string_view PRGNAM, std::string_view DESCR,
            std::string_view VERSN, std::string_view IMPUPD, std::string_view NOTES,
            std::string_view RELDAT, std::string_view STYLE);

// Draws TEXT in block letters of 7 rows with the character DRAW into PICTURE,
// 7 rows of ROW_LENGTH characters one after the other, with two blank columns
// between letters. Characters without a glyph are left out; the text is cut
// at the last glyph that fits. WIDTH receives the columns used.
void BIGTXT(std::string_view TEXT, char DRAW, std::span<char> PICTURE, std::int32_t& WIDTH,
            std::int32_t ROW_LENGTH);

// Writes the first LENGTH characters of TEXT as one line to the print unit
// when SUPPRESS is 0; nothing otherwise.
void PRTLIN(std::int32_t SUPPRESS, std::string_view TEXT, std::int32_t LENGTH);

// The installation text (the first INSTALLATION value of the configuration, a
// blank and the computer name), the processor and operating-system texts and
// the letter-case flag, each cut to the caller's length. Decided on the first
// call and kept.
void SYSINF(std::span<char> INSTALLATION, std::span<char> PROCESSOR, std::span<char> OPSYS,
            bool& LETTER_CASE);

// The user name, the account text and whether the run is a batch run.
void USRINF(std::span<char> USER, std::span<char> ACCOUNT, bool& BATCH);

// The computer name, at most 49 characters; blank when the host does not tell.
void HSTNAM(std::span<char> TEXT);

// The processor-type number as a decimal integer; blank when the host does
// not tell.
void CPUTYP(std::span<char> TEXT);

// The operating system and its release: "Linux" and the major and minor
// release and build number, as "Linux 6.1 [76]"; blank when the host does not
// tell.
void OSVERS(std::span<char> TEXT);

// The account text: this platform has none, so always blank.
void ACCNAM(std::span<char> TEXT);

// The upper-case form of a letter a to z; any other character unchanged.
char UPCHAR(char C);

namespace detail {
// Part of reset_runtime_state: forgets the host facts, so that they are asked
// again.
void reset_banner();
}  // namespace detail

}  // namespace torvi
