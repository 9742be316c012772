// The superelement hierarchy of the working database: the transfer of a model
// given as a top superelement and the lower superelements its GELMNT2
// connections name (KAFHIR), the HIERARCH and HSUPTRAN records it creates
// (CREHIR, CREHSU), the IDENT and RSUPTRAN records of every superelement
// (KAFCPH, with the chained transformation of KAFCTR), the superelement
// indices (KAFUPH), the depth-first lists of a hierarchy (KAFGLS, GESLST) with
// their walk stack, and the copy of the superelements of a model that carries
// its own hierarchy (KAFKAQ).
//
// HIERARCH record (words): 1 length 8 + n, 2 hierarchy reference, 3
// superelement number, 4 superelement index, 5 level (1 = first level), 6 the
// reference of its HSUPTRAN record, 7 the reference of the superelement above
// it (1 for the top itself), 8 n, 9 onward the references of the n lower
// superelements. HSUPTRAN: 18 words, the 4 x 4 placement of a lower
// superelement in its assembly, column by column, from word 3.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Most superelements a hierarchy transfer takes (the list of the whole
// hierarchy that gives the superelement indices holds as many).
inline constexpr std::int32_t kMaxHierarchySuperelements = 1024;
// Most distinct superelement numbers that KAFKAQ keeps track of.
inline constexpr std::int32_t kMaxSuperelementNumbers = 1000;

// Puts the line saying that the hierarchy holds more than
// kMaxHierarchySuperelements superelements into the message buffer.
void put_hierarchy_too_large();

// The walk stack of the hierarchy lists: a count and 200 integers.
struct HIRSTK {
  static constexpr std::int32_t kSize = 200;
  std::int32_t count = 0;
  std::array<std::int32_t, kSize> values{};
};
extern struct HIRSTK HIRSTK;

// Empties the walk stack.
void IPRSET();
// Pushes IVAL; a full stack (or a damaged count) stops the run.
void IPUSH(std::int32_t IVAL);
// Pops into IVAL; an empty stack (or a damaged count) stops the run.
void IPOP(std::int32_t& IVAL);
// True when the walk stack is empty.
bool IPEMPT();

// Transfers superelement ISENUM (file FNAME when ISENUM <= 0) and its whole
// hierarchy into the working database IFKAQ; UPDOPT "UPDATE" also sets the
// superelement indices; LFORM as for KAFREH. A connection whose
// superelement number is 0 is left out: its reference gets no records and
// shows as 0 in its assembly's HIERARCH record. IERR 0; 1 when the top file
// carries hierarchy records of its own (nothing further built); -1 on failure,
// among them a hierarchy of more than kMaxHierarchySuperelements.
void KAFHIR(std::string_view UPDOPT, std::string_view PREFIX, std::string_view FNAME,
            std::int32_t ISENUM, std::string_view LFORM, std::int32_t IFKAQ, std::int32_t IFIN,
            std::int32_t IPRINT, std::int32_t& IERR);

// Creates the HIERARCH record of the superelement whose data are saved under
// IHREF, with parent IHPAR, its lower superelements numbered INEXT, INEXT + 1,
// ...; NSUB their number. RBUF is a work record of LRBUF words. IERR 0; 1 for
// a first-level superelement with IHREF 0; -1 on failure.
void CREHIR(std::int32_t IHPAR, std::int32_t IHREF, std::int32_t INEXT, std::int32_t& NSUB,
            std::int32_t LRBUF, std::span<float> RBUF, std::int32_t& IERR);

// Creates the HSUPTRAN record of the lower superelement IHREF (number
// ISENUM) from the IOCC-th connection of its assembly IHPAR. IERR 0 or -1.
void CREHSU(std::int32_t IHPAR, std::int32_t IHREF, std::int32_t ISENUM, std::int32_t IOCC,
            std::int32_t& IERR);

// Creates the RSUPTRAN record (and, for a superelement without data of its
// own, the IDENT record) of superelement IHREF; CPOPT "ALWAYS", "IFDATA" or
// "IFEMPTY". IERR 0 or -1.
void KAFCPH(std::int32_t IHREF, std::string_view CPOPT, std::int32_t& IERR);

// TMAT (4 x 4, column by column) = H(IHREF) x H(its assembly) x ... up to the
// superelement just below IHSTOP. IERR 0; -1 a failed read; -2 the top was
// reached without meeting IHSTOP.
void KAFCTR(std::int32_t IHREF, std::int32_t IHSTOP, std::span<float, 16> TMAT, std::int32_t& IERR);

// Gives superelement IHREF its superelement index ISEIDX (one more than the
// largest index among the superelements of its number). IERR 0 or the status
// of the failed access.
void KAFUPH(std::int32_t IHREF, std::int32_t& ISEIDX, std::int32_t& IERR);

// Lists the superelements below IHA depth first: LSTOPT "FIRST-LEVEL",
// "HIGHER-LEVEL" or "ALL"; at most MAXL entries (and no more than LIST
// holds). IERR 0; 1 (a note) when the list was full; negative on failure.
void KAFGLS(std::int32_t IHA, std::string_view LSTOPT, std::int32_t MAXL, std::span<std::int32_t> LIST,
            std::int32_t& NLIST, std::int32_t& IERR);

// Lists the first-level superelements below IHA depth first. IERR 0, or
// negative on failure: a failed read, or more superelements than LIST holds
// (NLIST 0 then).
void GESLST(std::int32_t IHA, std::span<std::int32_t> LIST, std::int32_t& NLIST, std::int32_t& IERR);

// Reads the model files of the listed superelements into the working
// database. TYPOPT "ONE" reads one superelement per superelement number;
// CPYOPT "ALL" (for "ALWAYS"), "IFDATA", "IFEMPTY" or "NONE" is passed to
// KAFCPH; UPDOPT "UPDATE" sets the superelement indices. IERR 0; -1 more
// distinct superelement numbers than kMaxSuperelementNumbers; -2 KAFUPH
// failed; -3 KAFCPH failed.
void KAFKAQ(std::span<const std::int32_t> LIST, std::int32_t NLIST, std::string_view TYPOPT,
            std::string_view CPYOPT, std::string_view UPDOPT, std::string_view PREFIX,
            std::string_view FILTYP, std::string_view LFORM, std::int32_t IFKAQ, std::int32_t IFIN,
            std::int32_t IPRINT, std::int32_t& IERR);

namespace detail {
// Part of the toolkit's reset: an empty walk stack.
void reset_hierarchy();
}  // namespace detail

}  // namespace torvi
