// Single records of the sequential interface files, written and read directly
// on a numbered unit that the caller opens and closes. FORMTD true means the
// formatted form (72-column lines), false the unformatted form (one record
// per line).
//
// A record is an 8-character name and a list of 4-byte reals, four to a line:
// the first line carries the name, continuation lines 8 blanks. "TEXT" and
// "DATE" records are followed by text lines of 72 columns (word 3 the number
// of lines, word 4 the characters of the last one); records whose name begins
// with "TD" by a name line and text lines (words 3 and 4 are 100 x lines +
// characters of the name part and of the text part). The unformatted form of
// "BNWALO" and "BEWALO1" holds words 5 to N as one record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Writes the record RNAME with the NDATA words of RDATA and, for text records,
// the lines of TLINES (other records pass none). The words after NDATA up to
// the next multiple of four are set to zero in RDATA, as far as it reaches,
// and written as zeros. NLINE counts every line or record written except the
// unformatted body of "BNWALO" and "BEWALO1"; IOS is 0 or the status of the
// first transfer that failed (that line is counted). NDATA below 1 or beyond
// RDATA, a word that is NaN or infinite, or fewer TLINES than the record's
// text lines, give IOS 48 and write nothing.
void KAFWRC(std::int32_t IUNIT, bool FORMTD, std::string_view RNAME, std::span<float> RDATA,
            std::int32_t NDATA, std::span<const std::string_view> TLINES, std::int32_t& NLINE,
            std::int32_t& IOS);

// Writes a "DATE" record of four identification lines (date and time, program
// and version, computer and installation, user and account) made from the
// program's name (10), version (10) and release date (11, DD-MMM-YYYY): one
// data line 1.0, 0.0, 4.0, 72.0 and four text lines. NLINE and IOS as for
// KAFWRC.
void KAFWDT(std::int32_t IUNIT, bool FORMTD, std::string_view PRGNAM, std::string_view PRGVER,
            std::string_view PRGDAT, std::int32_t& NLINE, std::int32_t& IOS);

// Reads the next record with one line of look-ahead: the first call of a file
// returns a dummy record (blank name, four words 1.0) and reads the file's
// first line ahead; each further call returns the record whose first line the
// previous call read.
//
// RNAME receives the name (8 characters), RDATA NDATA words (at most MAXDAT,
// which must be 4 or more and within RDATA), TLINES up to MAXTXT text lines
// (within TLINES). IEOF is -1 when the end of the file was met (the record
// read so far is returned and the look-ahead starts afresh for the next
// file), else 0. ICOMPL is -1 when the record was read to its end, 0 when it
// was cut at MAXDAT words and its further lines come back as records with a
// blank name. NLINE counts the lines read. IOS is 0 or a status: an I/O error
// blanks RNAME; 66 refuses a record whose counts exceed the caller's arrays
// (an unformatted "BNWALO" or "BEWALO1" body beyond MAXDAT, a "TD" record
// with more lines than MAXTXT), with the record's first line in RNAME and
// RDATA(1..4); 48 refuses MAXDAT or MAXTXT outside the arrays and reads
// nothing.
void KAFRRC(std::int32_t IUNIT, bool FORMTD, std::span<char> RNAME, std::span<float> RDATA,
            std::int32_t MAXDAT, std::int32_t& NDATA, std::span<std::array<char, 72>> TLINES,
            std::int32_t MAXTXT, std::int32_t& IEOF, std::int32_t& ICOMPL, std::int32_t& NLINE,
            std::int32_t& IOS);

namespace detail {
// Part of reset_toolkit_state: the reader's look-ahead back to its start.
void reset_sequential_reader();
}  // namespace detail

}  // namespace torvi
