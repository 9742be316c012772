// Channel I/O: the only place where the data handling system touches files.
//
// A caller catalogues a channel unit with ICAT00, which opens the file and
// writes the unit's 7-word entry into the main work array of DHSWRK at the
// unit index INDU:
//   INDU     mark: words known to be in the file (negative: end not tracked)
//   INDU+1   position: next word of a sequential unit, from 1
//   INDU+2   unit number
//   INDU+3   words per sector (NWS)
//   INDU+4   organisation: 1 sequential, 2 direct
//   INDU+5   transfer status: -1 idle, else the words of the transfer so far
//   INDU+6   descriptor of a direct unit, unit number of a sequential one
// Direct units are word files; sequential units are unformatted records of
// NWS words on the numbered unit. Routines return 0 or a count on success and
// a negative status on failure, and report their failures on the print unit
// KELE.IW. Only a full device sets IERR here (-7); every other error is left
// to the caller. Transfers complete inside the call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

inline constexpr std::int32_t kChannelEntryWords = 7;
inline constexpr std::size_t kChannelNameLength = 260;
inline constexpr std::int32_t kByteOrderSlots = 100;

// Catalogues a unit: ISTAT in 1 NEW, 2 OLD, 3 UNKNOWN, 5 SCRATCH, 6 READ;
// IORG 1 sequential, 2 direct. A blank name becomes "SCR" + unit in 4 digits
// for a scratch unit and "DHS" + unit otherwise; a scratch name without "/"
// gets the scratch prefix in front. A name longer than 260 characters is
// refused (-6). ISTAT comes back as the outcome: sequential 0 (5 for scratch);
// direct 3 file with data, 4 empty file, 0 empty file opened OLD or READ
// (mark -1), 5 scratch, 6 an OLD database file in the other byte order (read
// only). MXPHYS receives the largest word count the unit can hold.
std::int32_t ICAT00(std::int32_t INDU, std::int32_t NWS, std::int32_t& MXPHYS, std::int32_t IU,
                    std::string_view CNAME, std::int32_t& ISTAT, std::int32_t IORG);

// Catalogues a blank-named scratch unit at the next free word of DHSWRK. IU is
// the unit number on entry (negative for a sequential unit) and the unit index
// on return; the caller moves the next free word on.
std::int32_t ICSC00(std::int32_t& IU, std::int32_t NWS, std::int32_t& MXPHYS);

// Direct units. IOUT00 writes NW words of BUFFER at the 0-based word address IP
// (a multiple of NWS), rounded up to whole sectors with zeros; IINP00 reads up
// to NW words, no further than the mark, and returns -3 when there is nothing
// left to read. Both return the words moved and add them to the status word of
// INDI (when not negative).
std::int32_t IOUT00(std::int32_t INDU, std::int32_t NW, std::span<const std::int32_t> BUFFER,
                    std::int32_t IP, std::int32_t INDI);
std::int32_t IINP00(std::int32_t INDU, std::int32_t NW, std::span<std::int32_t> BUFFER,
                    std::int32_t IP, std::int32_t INDI);

// Sequential units: one record of NWS words written or read (returns NWS),
// rewind and backspace by one record (return 0).
std::int32_t ITPO00(std::int32_t INDU, std::span<const std::int32_t> BUFFER);
std::int32_t ITPI00(std::int32_t INDU, std::span<std::int32_t> BUFFER);
std::int32_t ITPR00(std::int32_t INDU);
std::int32_t ITPB00(std::int32_t INDU);

// Status words: ISTR00 sets 0 before a transfer, IWAT00 sets -1 (idle);
// ICHK00 gives 0 for an idle INDU, else the status word of INDI, which it
// resets to 0; ITPC00 resets a non-negative status word and gives the words in
// the file.
std::int32_t ISTR00(std::int32_t INDU);
std::int32_t IWAT00(std::int32_t INDU);
std::int32_t ICHK00(std::int32_t INDU, std::int32_t INDI);
std::int32_t ITPC00(std::int32_t INDU);

// Commit (direct units: the library's result; sequential: 0) and close.
std::int32_t ICMT00(std::int32_t INDU);
std::int32_t ICLS00(std::int32_t INDU, std::int32_t UNUSED);

// Before a NEW file (ISTAT 1) with a name is created, renames an existing file
// to the name with ".bak" appended; 0 or -205. An output of the run (see
// begin_output_file) is left alone: it is made under its temporary name.
std::int32_t DAOP00(std::string_view CNAME, std::int32_t ISTAT);

// Byte-order mode of file slot IFILE (1 to 100): -2 undecided, -1 native,
// 1 swapped (set by a caller), 2 swapped (detected at the open). IMODE 0
// returns the mode; any other IMODE stores it and returns it. A slot outside
// 1 to 100 has no mode: 0 is returned and nothing stored.
std::int32_t SWPM00(std::int32_t IMODE, std::int32_t IFILE);

// Puts the characters of a packed text read from a swapped file back into
// their order; returns the number of words (header included), or 0 when the
// file is not swapped.
std::int32_t SWTX00(std::int32_t IFILE, std::span<std::int32_t> TEXT);

// Writes one line of the I/O trace for the transfer in progress (the words of
// DHSPAR and the file-control entry whose last word is DHSPAR's current
// entry). IOP 7 to 9 are traced when |IPSWMD| is at least 3; IOP 1, 2 and 4 to
// 6 when |IPSWCD| or |IPSWMD| is; IOP 3 (an error) always, with the buffers of
// the entry's chain. A header line comes before every 25th traced line.
void TRAC00(std::int32_t IOP);

// Prints the first LEN characters of TEXT on the print unit (at most 131, with
// a warning when LEN is 133 or more) and blanks TEXT.
void PRNT00(std::span<char> TEXT, std::int32_t LEN);

// The fatal-error hook: prints the walk-back text; the caller then returns
// with IERR negative.
void ABRT00();

namespace detail {
// Part of reset_dhs_state: every byte-order slot undecided, every swap flag
// cleared.
void reset_channel_io();
}  // namespace detail

}  // namespace torvi
