// The shared tables of the results file interface: the results-file slot
// table with the selected input and output slot, and the pointer-table
// headers with their data-group names.
//
// Texts live in RFTAB, numbers in RFPTAB; every routine of the interface reads
// and writes them, one instance each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace torvi {

inline constexpr std::int32_t kResultSlots = 10;         // results files known at once
inline constexpr std::int32_t kHeaderSlots = 200;        // pointer-table headers
inline constexpr std::int32_t kHeaderWords = 18;         // words per header
inline constexpr std::int32_t kScratchEntries = 10;      // scratch-list capacity

// Texts of the results interface. Slot k (1 to 10) is element k - 1 of the
// slot arrays; header name n (1 to 200) is element n of PTNAME, whose element
// 0 is the blank name 0 of the list.
struct RFTAB {
  std::array<std::array<char, 11>, kResultSlots> FTYPE;   // medium word; blank = free slot
  std::array<std::array<char, 8>, kResultSlots> SLNAME;   // last record name written or read ahead
  std::array<std::array<char, 8>, kHeaderSlots + 1> PTNAME;  // data-group name of each header
};
extern struct RFTAB RFTAB;

// Numbers of the results interface.
struct RFPTAB {
  // Slot table, slot k at element k - 1.
  std::array<std::int32_t, kResultSlots> FILNO;    // MD-file or unit number; 0 in a free slot
  std::array<std::int32_t, kResultSlots> RECSIZE;  // reals per body record, unformatted files
  std::array<std::int32_t, kResultSlots> FWIDTH;   // number field width: 0 (unknown), 16 or 24
  std::array<std::int32_t, kResultSlots> SELSE;    // selected superelement reference; -1 none
  std::array<std::int32_t, kResultSlots> SELPTR;   // pointer-table block of that superelement
  std::array<std::array<float, 4>, kResultSlots> SLVAL;   // values of the line read ahead
  std::array<std::array<float, 4>, kResultSlots> FMTVAL;  // values of the last format control record
  // Selection and control words.
  std::int32_t INSEL;        // selected input slot, 0 when none
  std::int32_t OUTSEL;       // selected output slot, 0 when none
  std::int32_t IPRINT;       // print switch of the interface
  std::int32_t LASTIN;       // last header slot found by the lookup for reading
  std::int32_t LASTOU;       // last header slot found by the lookup for writing
  std::int32_t start_value;  // reading start given to every new header
  std::int32_t ISCR0;        // first scratch array; 0 until set up
  std::int32_t NPTAB;        // headers in use
  // Scratch list: array numbers (negated while in use) and the header using each.
  std::int32_t NSCR;
  std::array<std::int32_t, kScratchEntries> ISCR;
  std::array<std::int32_t, kScratchEntries> ISCRH;
  std::int32_t ISCRC;
  // Header words: header n occupies words 18(n-1)+1 to 18n.
  std::array<std::int32_t, kHeaderSlots * kHeaderWords> HDR;

  // Word I (from 1) of the header table, as the interface numbers them.
  std::int32_t& hdr(std::int32_t I) { return HDR.at(static_cast<std::size_t>(I - 1)); }
  const std::int32_t& hdr(std::int32_t I) const { return HDR.at(static_cast<std::size_t>(I - 1)); }
};
extern struct RFPTAB RFPTAB;

// Header index IDGR of header slot k (1 to 200): the position of its first word.
constexpr std::int32_t header_index(std::int32_t k) { return kHeaderWords * k - (kHeaderWords - 1); }

// Words of a pointer-table header, counted from 1 from its header index.
enum HeaderWord : std::int32_t {
  kIATAB = 1, kIPTAB = 2, kNWTAB = 3, kNWALL = 4, kIDSEQ = 5, kIFTAB = 6, kNRTAB = 7,
  kIPSEQ = 8, kIDSTRT = 9, kIFAREA = 10, kIPLINK = 11, kISUPRF = 12, kNWTAB2 = 13,
  kNWTAB3 = 14, kNWALL2 = 15, kNWALL3 = 16, kIDSEQ2 = 17, kIDSEQ3 = 18
};

// Word W of header slot k.
inline std::int32_t& header_word(std::int32_t k, HeaderWord W) {
  return RFPTAB.hdr(header_index(k) + W - 1);
}

namespace detail {
// Part of reset_results_state: every slot free, no selection, no headers.
void reset_slot_table();
}  // namespace detail

}  // namespace torvi
