// Naming, opening and reading the sequential interface files of a model: the
// results-file names (KAFRNM), the open of a model or loads file with the
// detection of its form (KAFOPF), and the copy of the top superelement's file
// (KAFREH), of a lower superelement's file (KAFRET) and of a superelement's
// loads file (KAFREL) into the working database, whose pointer tables are then
// saved under the superelement's hierarchy reference.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace torvi {

// The results-file name of superelement number ISENUM at hierarchy reference
// IHREF: "R" n for reference 1, else "R" n "H" h, or "H" h when that alone
// fits FNAME. IERR 0; -1 the name does not fit; -2 IHREF < 1; -3 ISENUM <= 0.
// FNAME is blank on every error.
void KAFRNM(std::int32_t IHREF, std::int32_t ISENUM, std::span<char> FNAME, std::int32_t& IERR);

// Opens the file FLETTER + ISENUM (FLETTER alone as the name when ISENUM < 1)
// with the FEM extension under PREFIX on IUNIT as an old file in the form
// FFORM ("FORMATTED" or "UNFORMATTED"), test-reads its first record and
// rewinds. A read error in the form asked for switches the form once (with a
// two-line note when IPRINT > 0). FFORM returns the form used, FULLNM the
// joined name, IOS the status: 0, -1 (the file is empty) or an I/O error. The
// unit is left open on success and on end of file, closed on an error after
// the open.
void KAFOPF(std::string_view PREFIX, std::string_view FLETTER, std::int32_t ISENUM,
            std::span<char> FFORM, std::int32_t IUNIT, std::int32_t IPRINT, std::span<char> FULLNM,
            std::int32_t& IOS);

// Copies the file of the top superelement (hierarchy reference 1) into the
// working database IFKAQ: the model file "T" + ISENUM for FILTYP "FEM", the
// results interface file KAFRNM(1, ISENUM) for "KAF" (formatted) and "KAU"
// (unformatted); FNAME is the name when ISENUM <= 0. LFORM "FORMATTED" or
// "UNFORMATTED" reads the loads file too, "NONE" does not. IERR 0 or -1.
void KAFREH(std::string_view PREFIX, std::string_view FNAME, std::int32_t ISENUM,
            std::string_view FILTYP, std::string_view LFORM, std::int32_t IFKAQ, std::int32_t IFIN,
            std::int32_t IPRINT, std::int32_t& IERR);

// Copies the file of the superelement at hierarchy reference IHREF with the
// superelement number ISENUM (taken from the database when ISENUM <= 0) into
// the working database. IERR 0 or -1.
void KAFRET(std::string_view PREFIX, std::int32_t IHREF, std::int32_t ISENUM,
            std::string_view FILTYP, std::int32_t IFKAQ, std::int32_t IFIN, std::int32_t IPRINT,
            std::int32_t& IERR);

// Copies the loads file "L" n of the superelement at hierarchy reference
// IHREF in the form LFORM. IERR 0; 1 (a note) when the file cannot be opened;
// -1 on failure. IPRINT negative suppresses the "Cannot read" report, not 0
// prints "Reading".
void KAFREL(std::string_view PREFIX, std::int32_t IHREF, std::string_view LFORM,
            std::int32_t IFKAQ, std::int32_t IFIN, std::int32_t IPRINT, std::int32_t& IERR);

// The model file of superelement number ISENUM under PREFIX, as the readers
// open it ("T1.FEM").
std::string model_file_name(std::string_view PREFIX, std::int32_t ISENUM);

// The model file last read for hierarchy reference IHREF (the top is 1), as
// opened; empty when none was. The file of a superelement is named by the
// MODE card or by GELMNT2, and its IDENT may give another number.
std::string model_file_of_reference(std::int32_t IHREF);

// "FILE line LINE" for a line of a formatted file, FILE alone for line 0.
std::string model_file_place(std::string_view file, std::int64_t line);

// Where the copy of the model file FILE read a record of NAME with a negative
// word 1 as the declaration of the group NAME (an unformatted file declares
// a group so, whatever its name), said as "; record 1, IDENT with word 1 =
// -1, is the declaration ...", for the message of a record of NAME that the
// model lacks; empty when it read none so.
std::string declared_instead(std::string_view file, std::string_view name);

// The place of record NAME with first reference value REFERENCE (for a group
// without one, the value of its word 2; 0 its first record) in the model FILE
// as the transfer read it: "FILE line N", "FILE record N" for the record
// ordinal of an unformatted file, FILE alone when it is not known.
std::string model_record_place(std::string_view file, std::string_view name, std::int64_t reference);
// The same of the record whose first reference value is written as WRITTEN:
// one that is not a whole number names that record's own place, not that of
// the record of the whole number it rounds to.
std::string model_record_place_written(std::string_view file, std::string_view name, float written);

// The error of a model FILE that gives a keyed record of a group for which
// COUNTS is true twice with other words, naming the two places and the
// number (empty when it does not): the database keeps the first and drops
// the second, where another program reading the file may take the other.
std::string repeated_record_error(const std::string& file,
                                  const std::function<bool(std::string_view, std::int64_t)>& counts);

// The groups the run reads whose word 1 is the record's own number of words:
// the set and structure-concept records.
inline constexpr std::array<std::string_view, 6> kSelfCountedGroups{"GSETMEMB", "SCONMESH", "SCONCEPT",
                                                                    "SCONPLIS", "SPROSELE", "SPROHYDR"};

// Whether NAME is one of kSelfCountedGroups.
bool counts_its_own_words(std::string_view name);

// The keyed groups that the run reads for some of their numbers only:
// RSUPTRAN for a superelement placed in a model of superelements, GCOORD for
// the file's nodes 1..N, GELREF1 for its beams, GUNIVEC and GECCEN for the
// vectors and eccentricities the beams name. A record of such a group given
// twice with other words is refused by the model check, for a number the run
// reads; the database keeps the first, and a number never read is no fault.
inline constexpr std::array<std::string_view, 5> kRepeatsRefusedWhereRead{"RSUPTRAN", "GCOORD", "GELREF1",
                                                                          "GUNIVEC", "GECCEN"};

// A model file that cannot serve: TEXT (which names the file, the record and
// what the file needs) is printed in the listing and kept as the run's model
// file error, which ends the run with status 2 and is named first on standard
// error.
void report_model_file_error(const std::string& text);

namespace detail {
// Part of reset_toolkit_state: no model file read, no test read status kept.
void reset_model_files();
}  // namespace detail

}  // namespace torvi
