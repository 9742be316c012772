// Element properties of the current superelement occurrence: fields of an
// element's reference record (KAFGF1), the record of a section number
// (KAFSEC), the outer size and area of a section (GEOSEC), the eccentric end
// points and length of a beam (KAFLEN) and the property records that the
// selectors of a structure concept choose (GETCAT). All read the input
// database as GEOCUR selected it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// One field of the GELREF1 record of element IELNO (0: the record of the
// previous call). OPTION names the field ("MATNO" .. "TRANSNO", any letter
// case, unambiguous abbreviations accepted). Out: NVAL values in IVAL (at
// most MXVAL and the size of IVAL). IERR 0; 1 the per-node list was cut;
// -1 the record cannot be read; -2 illegal OPTION; -3 IELNO 0 before any
// record; -4 the element's type cannot be read; -5 undefined element type;
// -6 MXVAL not positive.
void KAFGF1(std::string_view OPTION, std::int32_t IELNO, std::int32_t MXVAL, std::int32_t& NVAL,
            std::span<std::int32_t> IVAL, std::int32_t& IERR);

// The GELREF1 words that may give one number per node instead: GEONO (word
// 9), FIXNO, ECCNO and TRANSNO (word 12), words counted as the file counts
// them (ELNO word 1). A negative word says its numbers follow word 12 in a
// list of one per node; the lists come in the order of their words.
inline constexpr std::int32_t kFirstListedReferenceWord = 9;
inline constexpr std::int32_t kLastReferenceWord = 12;

// The word (counted as the file counts them) that holds the first number of
// the per-node list of the GELREF1 word FIELD_WORD (9-12), for an element of
// NODES nodes: WORD(k) gives word k rounded, and each earlier word that is
// negative puts its own list first.
template <class Word>
std::int32_t reference_list_word(std::int32_t FIELD_WORD, std::int32_t NODES, Word WORD) {
  std::int32_t first = kLastReferenceWord + 1;
  for (std::int32_t k = kFirstListedReferenceWord; k < FIELD_WORD; ++k)
    if (WORD(k) < 0) first += NODES;
  return first;
}

// The record of section number ISECT: OPTION "SECTION" searches every section
// datatype of the dictionary (GBEAMG last), another value the one datatype of
// that name. Out: SECNAM the datatype found, NWR its words in RECORD (LENREC
// words); NWR 0 and SECNAM blank when none.
void KAFSEC(std::string_view OPTION, std::int32_t ISECT, std::span<char> SECNAM, std::int32_t& NWR,
            std::span<float> RECORD, std::int32_t LENREC);

// The section records that a beam's GEONO may name, in the order GEOSEC
// looks for them.
inline constexpr std::array<std::string_view, 8> kSectionRecords{"GBARM", "GIORH", "GUSYI", "GCHAN",
                                                                 "GBOX",  "GPIPE", "GLSEC", "GBEAMG"};

// Outer size SECDIM and area SECAREA of section ISECT, and the datatype of its
// record; -999999.0, 0.0 and a blank name when there is none. The size of an
// I or H section is negative when its diagonal exceeds its largest dimension.
void GEOSEC(std::int32_t ISECT, float& SECDIM, float& SECAREA, std::span<char> SECNAM);

// Length ELLEN and end points XEND (x, y, z of end 1, then end 2) of beam
// element IELNO in its local coordinates with the end eccentricities added.
// A non-beam is reported and gives length 0. IERR 0 or the status of a read
// that failed (reported).
void KAFLEN(std::int32_t IELNO, float& ELLEN, std::span<float> XEND, std::int32_t& IERR);

// The property codes of SPROHYDR that the load pass reads, each code word
// taken as its nearest whole number: 500 the flooding, 501-503 the drag and
// 504-506 the inertia coefficients along the local axes. The load pass
// passes over the others, and the model check looks at these only.
inline constexpr std::int32_t kFirstHydroCode = 500;
inline constexpr std::int32_t kLastHydroCode = 506;

// Collects into RARR (NRARR words) the data words (4 on) of every property
// record of category CATNAM chosen by the selectors of structure concept
// property list ISCON. NDATA words; IERR 0 or -1 (reported).
void GETCAT(std::int32_t ISCON, std::string_view CATNAM, std::span<float> RARR, std::int32_t NRARR,
            std::int32_t& NDATA, std::int32_t& IERR);

namespace detail {
// Forgets the element reference record that KAFGF1 keeps.
void reset_element_properties();
}  // namespace detail

}  // namespace torvi
