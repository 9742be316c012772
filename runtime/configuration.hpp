// The family configuration: the table of configuration lines read at run start
// from the configuration files below the family home directory, and the
// lookups into it.
//
// A configuration record holds its table line in columns 3 to 72; "." in
// column 1 makes it a comment. A line whose first character is not blank is a
// key line (its first word the key, the further words its values); a line
// beginning with a blank continues the key line before it; "@" and a file name
// includes that file after the current one ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace torvi {

constexpr std::int32_t kConfigLines = 2000;
constexpr std::int32_t kConfigLineLength = 70;

// Reads the configuration on UNIT into the line table, which is rebuilt: the
// private file (home + "\etc\lconfig.cfg"), then the family file (home +
// "\etc\z80cnfg", or the one below the default home "C:\zeplo\" when that
// cannot be opened), each with its include files. MSIZE lines of other
// programs than PRGNAM are dropped. STATUS 0 when the family file was read,
// else the negative open status of the last candidate tried. With PRGNAM
// "GET-STATUS" nothing is read: STATUS 1 when a reading call has been made in
// this process, -1 before. Opened and failed files are noted under the tag
// "CFGFIL" of the tagged message store.
void CFGFIL(std::int32_t UNIT, std::string_view PRGNAM, std::int32_t& STATUS);

// Looks KEY up in the table. VALUES holds MAXIMUM texts of equal length one
// after the other (its size divided by MAXIMUM is the length of each).
//  "GET" (any operation but the two below): the words after the key on the
//        first line that begins with the key and a blank, then the words of
//        its continuation lines; COUNT is the position of the last non-blank.
//  "GET-TAIL": the text after "KEY:" on the first line beginning with it: the
//        rest of the line when a blank follows the colon, else the one word.
//  "IDENTS": the first word of every line that begins with the key.
// Every slot still blank at the end holds ",".
void CFGVAL(std::string_view OPERATION, std::string_view KEY, std::span<char> VALUES,
            std::int32_t MAXIMUM, std::int32_t& COUNT);

// Word N (0 = the first) of the 70-character LINE, words being separated by
// runs of blanks. "GET" copies it into VALUE (blank when the line has fewer
// words); "PUT" replaces the line from word N to its end by VALUE, filling
// missing words before it with ",".
void CFGWRD(std::span<char> VALUE, std::string_view OPERATION, std::span<char> LINE,
            std::int32_t N);

// Configured size of the work area BUFFER: from the keys "MSIZE-<program>-
// <buffer>", "MSIZE-<program>" and "MSIZE", most specific first, a value
// "<computer>=<n>" for this computer before the plain value; 0 when nothing
// usable is configured.
void GETMSZ(std::string_view BUFFER, std::int32_t& SIZE);

// GETMSZ that also names the key the size came from ("MSIZE-TORVI-DHSBUF",
// "MSIZE-TORVI" or "MSIZE"); KEY is empty when nothing usable is configured.
void memory_size_setting(std::string_view BUFFER, std::int32_t& SIZE, std::string& KEY);

// True when the configuration key LETTER-CASE holds UPPER.
bool LETCAS();

// The family home directory from the ini files ("PELAGRON_HOME" in section
// "General" of "pelagron.ini", else "ZEPLO_HOME" in section "Zeplo" of
// "zeplo.ini"); "C:\zeplo\" when neither is set.
void HOMDIR(std::span<char> DIRECTORY);

// The value of KEY in SECTION of the ini file INI_FILE (at most 255
// characters); blank when absent.
void INIGET(std::string_view SECTION, std::string_view KEY, std::string_view INI_FILE,
            std::span<char> VALUE);

// The number in TEXT, read as a real without an implied decimal point. An
// empty text is 0 with STATUS 0; a text without a digit gives STATUS -3; a
// text that does not convert gives the read's status; 0 in both cases.
double TXTREA(std::string_view TEXT, std::int32_t& STATUS);

// The number in TEXT truncated toward zero: STATUS -2 when it had a fraction,
// -1 (and +-2147483647) when it is beyond the integer range, the status of
// TXTREA (and 0) when it does not convert.
std::int32_t TXTINT(std::string_view TEXT, std::int32_t& STATUS);

namespace detail {
// Part of reset_runtime_state: empty table, no reading call made.
void reset_configuration();
}  // namespace detail

}  // namespace torvi
