/*
 * Keeps the table of superelements and trans-elements, NIAS words per entry in CD-array
 * ISELTY.array, and moves superelement data to and from a save file. Word 1 of an entry is the
 * superelement number (negative for a trans-element), word 2 the element number IELT, and for a
 * trans-element word 4 is the negated element number of its parent. SSES09 writes one mask item of
 * an element through STOR04 and SCMD09. LSES09 reads the same item back in the same word order
 * through LOAD04 and LCMD09, calling LIAS09 to merge the saved entry into the table. FSEL09 looks
 * entries up, PIAS05 prints the table, and errors travel in the shared KELE.IERR, which makes each
 * item routine return at once while negative.
 */
#include "dhs/superelement_table.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/cd_allocation.hpp"
#include "dhs/element_types.hpp"
#include "dhs/error_report.hpp"
#include "dhs/loading.hpp"
#include "dhs/saving.hpp"
#include "dhs/pool_words.hpp"

namespace torvi {

// The single table description shared by every routine here: its CD-array number, entry length
// NIAS and entry count.
struct ISELTY ISELTY;

using pool::fmt;
using pool::print;

namespace {

// The whole table (entries x NIAS words); nullopt when a read failed.
std::optional<std::vector<std::int32_t>> read_table() {
  // The size is clamped at 0, so no entries or a zero NIAS give an empty vector, returned as a
  // valid empty table without reading the CD-array.
  std::vector<std::int32_t> words(static_cast<std::size_t>(std::max(0, ISELTY.entries * ISELTY.NIAS)));
  if (words.empty()) return words;
  std::int32_t ip = 1;
  NCDR01(ISELTY.array, ip, static_cast<std::int32_t>(words.size()), words);
  // On a failed read IERR is left negative; LIAS09 and PIAS05 restore their own saved IERR
  // afterwards.
  if (KELE.IERR < 0) return std::nullopt;
  return words;
}

// The start of an item routine: IAMASK 1, the item's code (0 for an empty
// item) and the entry line when tracing; false when an error stands already.
bool start_item(std::string_view entry_line, std::int32_t IELT, std::span<const std::int32_t> ITEM,
                std::int32_t& IAMASK, std::int32_t IFLAG, std::int32_t& code) {
  // IAMASK is set to 1 even when a standing error makes the routine return at once.
  IAMASK = 1;
  if (KELE.IERR < 0) return false;
  // An empty ITEM gives code 0, which neither item routine handles, so it ends in their
  // unknown-code error.
  code = ITEM.empty() ? 0 : ITEM[0];
  if (KELE.IPSWSA >= 3) print(fmt("(A,A,3I8)", {entry_line, " IELT,ICODE,IFLAG  =", IELT, code, IFLAG}));
  return true;
}

// The failure of an item routine: FLAG into IERR and the report under
// HEADING with the cause.
void item_failure(std::string_view heading, std::int32_t flag, const std::string& cause) {
  // Setting the shared flag makes every later item routine return at once until IERR is cleared.
  KELE.IERR = flag;
  print("");
  print(heading);
  print(fmt("(A,I3)", {"     ERROR FLAG =", flag}));
  print("     " + cause);
}

// Prints only; LIAS09 hands its flag back through IER instead of KELE.IERR.
void lias_error(std::int32_t flag, const std::string& cause) {
  print(" *** ERROR RETURN FROM LSES09 ***");
  print(fmt("(5X,A,I3)", {"ERROR FLAG =", flag}));
  print("     " + cause);
}

}  // namespace

namespace detail {
// Value-initializes the shared description, so entries, NIAS and the array number start at zero.
void reset_superelement_table() { ISELTY = {}; }
}  // namespace detail

// Scans entries in order and returns word 1 of the first whose word 2 equals IELT; with NIAS 5,
// entry 3 has word 1 at position 11 and word 2 at 12. A read error is cleared rather than left in
// IERR, so callers only see 0, as for no match.
std::int32_t FSEL09(std::int32_t IELT) {
  if (IELT <= 0 || KELE.IERR < 0) return 0;
  const std::int32_t nias = ISELTY.NIAS;
  for (std::int32_t k = 1; k <= ISELTY.entries; ++k) {
    const std::int32_t first = (k - 1) * nias + 1;
    const std::int32_t word2 = ICDR00(ISELTY.array, first + 1);
    if (KELE.IERR < 0) {
      KELE.IERR = 0;
      return 0;
    }
    if (word2 == IELT) {
      const std::int32_t word1 = ICDR00(ISELTY.array, first);
      if (KELE.IERR < 0) {
        KELE.IERR = 0;
        return 0;
      }
      return word1;
    }
  }
  return 0;
}


namespace {

namespace et = element_types;

// The position of the table entry whose word 2 is IELT; 0 when none.
std::int32_t entry_position(std::int32_t ielt) {
  // Unlike FSEL09, a read error is left in IERR for the caller to report; the result is the
  // entry's first word position, ready for NCDR01.
  for (std::int32_t k = 1; k <= ISELTY.entries; ++k) {
    const std::int32_t first = (k - 1) * ISELTY.NIAS + 1;
    const std::int32_t word2 = ICDR00(ISELTY.array, first + 1);
    if (KELE.IERR < 0) return 0;
    if (word2 == ielt) return first;
  }
  return 0;
}

// What saving and loading know of an element: its subelement count, its
// descriptor and, for a superelement, its area in CD-array 13.
struct ElementData {
  // Word 1 of the element's entry: 0 makes item 101 do nothing, a negative value stops it after
  // the table entry, positive values go on to the areas.
  std::int32_t nsub = 0;
  // Start of the element's descriptor in et::kDescriptors, from the second-to-last word of its
  // element entry; 0 or below means none.
  std::int32_t descriptor = 0;
  // Taken from the last word of the element entry; bounds dword.
  std::int32_t descriptor_length = 0;
  // KELE.superelement_area words of CD-array 13 from descriptor word 13; empty unless nsub is
  // positive and that word is positive.
  std::vector<std::int32_t> a13;
  // Descriptor word K (0 beyond the descriptor).
  std::int32_t dword(std::int32_t k) const {
    // An out-of-range K gives 0, which callers treat as no position, so a short descriptor reads
    // like an absent area.
    if (descriptor <= 0 || k < 1 || k > descriptor_length) return 0;
    return ICDR00(et::kDescriptors, descriptor + k - 1);
  }
};

// With element entry length 20 and the entry at start, nsub is word start, the descriptor position
// start+18 and its length start+19.
ElementData element_data(std::int32_t ielt) {
  ElementData d;
  if (ielt < 1) return d;
  const std::int32_t start = et::entry_start(ielt);
  const std::int32_t length = KELE.element_entry_length;
  d.nsub = ICDR00(et::kElementTable, start);
  d.descriptor = ICDR00(et::kElementTable, start + length - 2);
  d.descriptor_length = ICDR00(et::kElementTable, start + length - 1);
  // A failed read leaves a13 empty; both callers check IERR right after this returns.
  if (KELE.IERR >= 0 && d.nsub > 0) {
    const std::int32_t p13 = d.dword(13);
    if (p13 > 0) {
      d.a13.resize(static_cast<std::size_t>(KELE.superelement_area));
      std::int32_t ip = p13;
      NCDR01(13, ip, KELE.superelement_area, d.a13);
    }
  }
  return d;
}

// The further areas of a superelement's item 101 and their lengths.
struct Area {
  // The CD-array number, which is also the descriptor word holding its position.
  std::int32_t array;
  std::int32_t length;  // -1: taken as it comes
};
// This list's order is the order of the words on the file, walked identically by SSES09 and
// LSES09; lengths come from a13 words, e.g. array 55 takes words 13 to 15 summed, 85 twice word 1,
// and 54 and 76 take nsub.
std::vector<Area> further_areas(const ElementData& d) {
  auto w = [&](std::int32_t i) { return et::w(d.a13, i); };
  return {{55, w(13) + w(14) + w(15)}, {77, w(1)}, {61, w(34)}, {53, w(35)}, {54, d.nsub},
          {76, d.nsub}, {82, w(24)}, {84, -1}, {85, 2 * w(1)}};
}

}  // namespace

// Saves one mask item of IELT, ITEM[0] being its code: 101 the table entry and areas, 107 area 69
// alone, 102 and 103 a directory of kind 1 or 2, 104 a plain area, 105 and 106 N words of CD-array
// K at a relative or absolute position. IAMASK ends as the count of ITEM words the code reads: 1,
// 3 or 4.
void SSES09(std::int32_t IELT, std::span<const std::int32_t> ITEM, std::int32_t& IAMASK, std::int32_t IFLAG) {
  std::int32_t code = 0;
  if (!start_item(" ENTERING SSES09", IELT, ITEM, IAMASK, IFLAG, code)) return;
  std::int32_t array = 0;
  auto failure = [](std::int32_t flag, const std::string& cause) {
    item_failure(" *** ERROR RETRUN FROM SSES09 ***", flag, cause);
  };
  auto pointer_fault = [&](std::int32_t k) {
    failure(-2, fmt("(A,A,I4,A)", {"ERROR IN THE DATA OF THE ELEMENT TYPE. POINTER", " TO ARRAY NO.", k,
                                    " EQUAL TO ZERO OR NEGATIVE."}));
  };
  // IERR is cleared first so the report's flag -1 replaces the lower routine's flag.
  auto called = [&](std::int32_t k) {
    KELE.IERR = 0;
    failure(-1, fmt("(A,A,I4)", {"ERROR DETECTED BY ROUTINE CALLED FROM SSES09,", " SAVING ARRAY NO.", k}));
  };
  // STOR04 with ISTYP 0 takes the word from ARRAY, so IF and IP play no part.
  auto store = [](std::int32_t word) {
    std::int32_t ip = 0;
    const std::int32_t one[1] = {word};
    STOR04(1, 0, ip, one, 0);
  };
  const ElementData d = element_data(IELT);
  // A failed element-table read is reported against array 11, a missing descriptor against 12.
  if (KELE.IERR < 0) return called(11);
  if (d.descriptor <= 0) return pointer_fault(12);
  // An area as its length and its words, or one word 0 without a position.
  auto area = [&](std::int32_t k, std::int32_t length) {
    array = k;
    std::int32_t at = d.dword(k);
    if (KELE.IERR < 0) return false;
    if (at <= 0) {
      // A missing position goes out as a single 0, which LSES09 reads as an empty area.
      store(0);
    } else {
      // With no given length it comes from the data: the word at AT plus the word that many plus
      // one words further on, plus one; 3 at AT and 2 at AT+4 give 6.
      if (length < 0) length = ICDR00(k, at) + ICDR00(k, at + ICDR00(k, at) + 1) + 1;
      // The length word goes first so LSES09 can check it and allocate room before the words
      // arrive.
      store(length);
      STOR04(length, k, at, {}, 1);
    }
    return KELE.IERR >= 0;
  };
  // Writes the NW-word directory at descriptor word K and the areas it names, or a single 0;
  // LSES09 checks the directory length against the same a13 word.
  auto directory = [&](std::int32_t k, std::int32_t kind, std::int32_t nw) {
    array = k;
    const std::int32_t at = d.dword(k);
    if (KELE.IERR < 0) return false;
    if (at <= 0) store(0);
    else SCMD09(k, at, nw, kind, IFLAG);
    return KELE.IERR >= 0;
  };
  // Missing ITEM words read as 0, so a short item gives array 0 and a pointer fault rather than an
  // out-of-range read.
  auto item = [&](std::size_t n) { return n < ITEM.size() ? ITEM[n] : 0; };
  switch (code) {
    case 101: {
      // A plain element writes nothing for item 101, and LSES09 reads nothing either, so both stay
      // in step.
      if (d.nsub == 0) break;
      const std::int32_t at = entry_position(IELT);
      if (KELE.IERR < 0) return called(ISELTY.array);
      if (at == 0) return pointer_fault(ISELTY.array);
      std::vector<std::int32_t> e(static_cast<std::size_t>(ISELTY.NIAS));
      std::int32_t ip = at;
      NCDR01(ISELTY.array, ip, ISELTY.NIAS, e);
      // The entry goes out as NIAS followed by its NIAS words; LIAS09 rejects a file whose count
      // differs from its own NIAS.
      store(ISELTY.NIAS);
      ip = 0;
      STOR04(ISELTY.NIAS, 0, ip, e, 0);
      if (KELE.IERR < 0) return called(ISELTY.array);
      // A negative nsub ends the item after the table entry, the same point where LSES09 stops.
      if (d.nsub < 0) break;
      // The order 60, 57, 67, 69, then further_areas, must match LSES09 word for word.
      if (!directory(60, 1, et::w(d.a13, 31)) || !directory(57, 2, et::w(d.a13, 32)) ||
          !directory(67, 2, et::w(d.a13, 33)) || !area(69, d.nsub))
        return called(array);
      for (const Area& a : further_areas(d))
        if (!area(a.array, a.length)) return called(array);
      break;
    }
    case 107:
      if (d.nsub > 0) {
        if (!area(69, d.nsub)) return called(69);
      } else {
        store(0);
        if (KELE.IERR < 0) return called(69);
      }
      break;
    case 102: case 103: case 104: {
      IAMASK = 3;
      const std::int32_t k = item(1), n = item(2);
      // K outside 1..NCDA is treated as a missing position and reported as a pointer fault.
      const std::int32_t at = k >= 1 && k <= KELE.NCDA ? d.dword(k) : 0;
      if (KELE.IERR < 0) return called(k);
      if (at <= 0) return pointer_fault(k);
      array = k;
      if (code == 104) {
        std::int32_t ip = at;
        store(n);
        STOR04(n, k, ip, {}, 1);
      } else {
        // The kind is code minus 101: 1 for 102, 2 for 103.
        SCMD09(k, at, n, code - 101, IFLAG);
      }
      if (KELE.IERR < 0) return called(k);
      break;
    }
    case 105: case 106: {
      IAMASK = 4;
      const std::int32_t k = item(1), n = item(3);
      std::int32_t at = item(2);
      if (code == 105) {
        // For 105, ITEM[2] counts from 1 inside a base: the element entry for array 11, the
        // descriptor for 12, else descriptor word K; base 40 and ITEM[2] 3 give position 42.
        const std::int32_t base = k == 11 ? et::entry_start(IELT) : (k == 12 ? d.descriptor : d.dword(k));
        if (KELE.IERR < 0) return called(k);
        if (base <= 0) return pointer_fault(k);
        at = base + at - 1;
      }
      if (at <= 0) return pointer_fault(k);
      // Codes 105 and 106 also write their count first, which LSES09 compares with its own
      // ITEM[3].
      store(n);
      STOR04(n, k, at, {}, 1);
      if (KELE.IERR < 0) return called(k);
      break;
    }
    default:
      return failure(-3, fmt("(A,I6)", {"ERROR IN INPUT ARGUMENT. ICODE =", code}));
  }
  if (KELE.IPSWSA >= 3) print(fmt("(A,A,I4)", {" LEAVING  SSES09", " IAMASK  =", IAMASK}));
}

// Loads one mask item of IELT written by SSES09 with the same code, reading words in the same
// order. Areas go into newly allocated room and their positions into the element's descriptor;
// codes 105 and 106 instead overwrite words at positions taken from ITEM.
void LSES09(std::int32_t IELT, std::span<const std::int32_t> ITEM, std::int32_t& IAMASK, std::int32_t IFLAG) {
  std::int32_t code = 0;
  if (!start_item(" ENTERING LSES09", IELT, ITEM, IAMASK, IFLAG, code)) return;
  auto failure = [](std::int32_t flag, const std::string& cause) {
    item_failure(" *** ERROR RETURN FROM LSES09 ***", flag, cause);
  };
  // The flag of a routine called, IERR cleared first.
  auto called = [&](std::int32_t k) {
    // Lower flags -3 and -4 become -2 (non-data block) and -3 (out of sequence); any other becomes
    // -1.
    const std::int32_t f = KELE.IERR;
    KELE.IERR = 0;
    if (f == -3) return failure(-2, "A NON-DATA BLOCK ENCOUNTERED.");
    if (f == -4) return failure(-3, "DATA BLOCK NUMBER OUT OF SEQUENCE.");
    failure(-1, fmt("(A,A,I4)", {"NEGATIVE ERROR FLAG RETURNED FROM SUBROUTINE WHEN", " LOADING CD-ARRAY", k}));
  };
  auto wrong_length = [&](std::int32_t k) {
    failure(-4, fmt("(A,I4,A)", {"LENGTH OF CD-ARRAY NO.", k, " ON SAVE-FILE IS WRONG."}));
  };
  auto load_word = [] {
    std::int32_t word[1] = {0};
    std::int32_t ip = 0;
    LOAD04(1, 0, ip, word, 0);
    return word[0];
  };
  ElementData d = element_data(IELT);
  if (KELE.IERR < 0) return called(11);
  // A missing descriptor is reported as -1 naming array 12, in the same words as a failed load.
  if (d.descriptor <= 0) return failure(-1, fmt("(A,A,I4)", {"NEGATIVE ERROR FLAG RETURNED FROM SUBROUTINE WHEN",
                                                             " LOADING CD-ARRAY", 12}));
  auto set_descriptor = [&](std::int32_t k, std::int32_t value) {
    std::int32_t at = d.descriptor + k - 1;
    SCDW00(et::kDescriptors, at, value);
  };
  // An area: its count, new room for it, the position into descriptor word
  // K and the words. LENGTH -1: any count.
  enum class Step { ok, failed };
  auto area = [&](std::int32_t k, std::int32_t length) {
    const std::int32_t count = load_word();
    if (KELE.IERR < 0) return (called(k), Step::failed);
    if (count == 0) return Step::ok;
    // With LENGTH 5, a count of 5 passes and 4 gives -4; LENGTH -1 accepts any positive count, and
    // a count of 0 leaves descriptor word K unchanged.
    if (count < 0 || (length >= 0 && count != length)) return (wrong_length(k), Step::failed);
    // Every non-empty area gets new room from IACD03, and descriptor word K is pointed there
    // before the words are read.
    std::int32_t at = IACD03(k, count);
    if (KELE.IERR < 0) return (called(k), Step::failed);
    set_descriptor(k, at);
    LOAD04(count, k, at, {}, 1);
    if (KELE.IERR < 0) return (called(k), Step::failed);
    return Step::ok;
  };
  auto directory = [&](std::int32_t k, std::int32_t kind, std::int32_t expected) {
    std::int32_t ipa = 0, nwa = 0;
    LCMD09(k, kind, ipa, nwa, IFLAG);
    if (KELE.IERR < 0) return (called(k), Step::failed);
    if (nwa == 0) return Step::ok;
    // A zero directory length passes whatever was expected; any other must equal the a13 word.
    if (nwa != expected) return (wrong_length(k), Step::failed);
    set_descriptor(k, ipa);
    if (KELE.IERR < 0) return (called(k), Step::failed);
    return Step::ok;
  };
  auto item = [&](std::size_t n) { return n < ITEM.size() ? ITEM[n] : 0; };
  switch (code) {
    case 101: {
      if (d.nsub == 0) break;
      if (d.nsub > 0) {
        // Positions saved with the descriptor belong to the saving run: the
        // ones this item rewrites are cleared first.
        for (const std::int32_t k : {53, 54, 55, 57, 60, 61, 67, 69, 76, 77, 82, 84, 85}) set_descriptor(k, 0);
        if (KELE.IERR < 0) return called(12);
      }
      std::int32_t ipias = 0, ier = 0;
      // Reads NIAS and the entry that SSES09 wrote and merges it into the table; only a negative
      // IER stops here, so IER 1 goes on.
      LIAS09(IELT, ipias, ier);
      if (ier < 0) return called(ISELTY.array);
      if (d.nsub < 0) break;
      // Area 69 accepts any count here, while SSES09 writes nsub words; failures are reported
      // inside the helpers, so a plain return follows.
      if (directory(60, 1, et::w(d.a13, 31)) == Step::failed || directory(57, 2, et::w(d.a13, 32)) == Step::failed ||
          directory(67, 2, et::w(d.a13, 33)) == Step::failed || area(69, -1) == Step::failed)
        return;
      for (const Area& a : further_areas(d))
        if (area(a.array, a.length) == Step::failed) return;
      break;
    }
    case 107:
      // A plain element's saved single 0 loads as nothing.
      if (area(69, -1) == Step::failed) return;
      break;
    case 102: case 103: {
      IAMASK = 3;
      const std::int32_t k = item(1);
      std::int32_t ipa = 0, nwa = 0;
      LCMD09(k, code - 101, ipa, nwa, IFLAG);
      if (KELE.IERR < 0) return called(k);
      // Unlike the directory helper, a zero length passes only when ITEM[2] is 0 as well.
      if (nwa != item(2)) return wrong_length(k);
      set_descriptor(k, ipa);
      if (KELE.IERR < 0) return called(12);
      break;
    }
    case 104:
      IAMASK = 3;
      // K and the length come from ITEM; a count of 0 on file leaves descriptor word K as it was.
      if (area(item(1), item(2)) == Step::failed) return;
      break;
    case 105: case 106: {
      IAMASK = 4;
      const std::int32_t k = item(1), n = item(3);
      std::int32_t at = item(2);
      if (code == 105) {
        const std::int32_t base = k == 11 ? et::entry_start(IELT) : (k == 12 ? d.descriptor : d.dword(k));
        if (KELE.IERR < 0) return called(k);
        // No base check here: base 0 with ITEM[2] 1 gives position 0, rejected next as a wrong
        // length.
        at = base + at - 1;
      }
      const std::int32_t count = load_word();
      if (KELE.IERR < 0) return called(k);
      // The words go straight into existing positions; no new room is taken.
      if (count != n || at <= 0) return wrong_length(k);
      LOAD04(n, k, at, {}, 1);
      if (KELE.IERR < 0) return called(k);
      break;
    }
    default:
      return failure(-1, fmt("(A,I6)", {"DATA TYPE NOT RECOGNIZED, ICODE=", code}));
  }
  if (KELE.IPSWSA >= 3) print(" LEAVING  LSES09");
}

// Reads one saved table entry and merges it into the table, IPIAS getting its first word position.
// IER: -1 table read or write failed, -2 stream read failed, -3 saved length differs from NIAS, -4
// saved element number is not IELT, -5 NIAS above 10, -6 IELT held by another superelement; 1 a
// trans-element whose parent has no entry, left out.
void LIAS09(std::int32_t IELT, std::int32_t& IPIAS, std::int32_t& IER) {
  IPIAS = 0;
  IER = 0;
  const std::int32_t nias = ISELTY.NIAS;
  // This check runs before the standing-error test, so it can report even while IERR is negative.
  if (nias > 10) {
    IER = -5;
    lias_error(IER, fmt("(A,I6)", {"LOCAL SCRATCH ARRAY IS TOO SMALL. SHOULD BE", nias}));
    return;
  }
  if (KELE.IERR < 0) return;
  // The flag on entry is restored on every later exit, so LIAS09's own failures show only in IER.
  const std::int32_t ierr = KELE.IERR;
  if (KELE.IPSWSA >= 3) print(" ENTERING LIAS09");
  auto leave = [&] {
    KELE.IERR = ierr;
    if (KELE.IPSWSA >= 3) print(fmt("(A,A,2I8)", {" LEAVING  LIAS09", " IPIAS,IER =", IPIAS, IER}));
  };
  auto read_failed = [&] {
    IER = -2;
    lias_error(IER, "NEGATIVE ERROR FLAG RECEIVED FROM QUELBA LOAD04.");
    leave();
  };
  auto table_failed = [&] {
    IER = -1;
    lias_error(IER, "NEGATIVE ERROR FLAG RECEIVED FROM QUELBA-DHS.");
    leave();
  };
  std::int32_t length[1] = {0};
  std::int32_t ip = 0;
  LOAD04(1, 0, ip, length, 0);
  if (KELE.IERR < 0) return read_failed();
  if (length[0] != nias) {
    IER = -3;
    lias_error(IER, "LENGTH OF IAS ON SAVE FILE DIFFERS FROM NIAS IN COMMON/ISELTY/.");
    return leave();
  }
  // At least 5 words so e[3] and e[4] exist whatever NIAS is.
  std::vector<std::int32_t> e(static_cast<std::size_t>(std::max(nias, 5)), 0);
  LOAD04(nias, 0, ip, e, 0);
  if (KELE.IERR < 0) return read_failed();
  if (e[1] != IELT) {
    IER = -4;
    lias_error(IER, fmt("(A,I6,A,A,I6)", {"QUELBA ELEMENT NO.", e[1], " IN IAS IS NOT WHAT EXPECTED.",
                                          " IT SHOULD HAVE BEEN", IELT}));
    return leave();
  }
  auto table = read_table();
  if (!table) return table_failed();
  std::vector<std::int32_t>& t = *table;
  auto word = [&](std::int32_t k, std::int32_t w) -> std::int32_t& {
    return t[static_cast<std::size_t>((k - 1) * nias + w - 1)];
  };
  const std::int32_t count = ISELTY.entries;
  auto already_used = [&](std::int32_t k) {
    IER = -6;
    lias_error(IER, fmt("(A,I6,A,A,I6,A,I6,A)", {"QUELBA ELEMENT NO.", IELT, " IS ALREADY USED WITH SUPER",
                                                 "ELEMENT ", word(k, 1), ". (LOADING SUPERELEMENT", e[0], ")"}));
    leave();
  };
  std::int32_t replace = 0;  // entry to be replaced, 0 none
  std::int32_t kept = count;
  // A positive word 1 marks a built superelement.
  if (e[0] > 0) {
    // Nothing changes when the element number is held by another
    // superelement.
    for (std::int32_t k = 1; k <= count; ++k)
      if (word(k, 1) > 0 && word(k, 1) != e[0] && word(k, 2) == IELT) return already_used(k);
    std::vector<std::int32_t> compact;
    kept = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
      // Entries whose word 1 is the negated superelement number are dropped unless word 5 is -2;
      // with 6 entries and two dropped, kept ends at 4.
      if (word(k, 1) == -e[0] && word(k, 5) != -2) continue;  // a trans-element of the old one
      ++kept;
      if (word(k, 1) == e[0]) {
        // replace counts positions in the compacted table; if several entries had this number, the
        // last is replaced.
        replace = kept;
        print("");
        print(" *** WARNING FROM LIAS09 ***");
        print(fmt("(A,I6)", {" SUPERELEMENT NO.", e[0]}));
        print(fmt("(A,A,I6)", {" ALREADY EXISTS. THE OLD ONE ", "IS REPLACED BY ELEMENT WITH QUELBA NO.", IELT}));
      }
      compact.insert(compact.end(), t.begin() + (k - 1) * nias, t.begin() + k * nias);
    }
    t = std::move(compact);
  } else if (e[0] < 0) {
    bool parent = false;
    for (std::int32_t k = 1; k <= count; ++k) {
      if (word(k, 2) == -e[3]) parent = true;
      if (word(k, 2) == IELT) {
        if (word(k, 1) != e[0]) return already_used(k);
        replace = k;
      }
    }
    if (!parent) {
      IER = 1;
      print("");
      print(" *** WARNING FROM LIAS09 ***");
      print(fmt("(A,I6,A,A,I6,A)", {" TRANS ELEMENT (IELT =", IELT, ") IGNORED AS THE PARENT ", "ELEMENT (IELT=",
                                    -e[3], ") HAS NOT BEEN LOADED."}));
      return leave();
    }
  }
  // Word 5 of each loaded entry becomes -1; only -2 protects an entry from the drop above.
  e[4] = -1;
  if (replace == 0) {
    // With no entry to replace, the new one follows the kept entries.
    replace = kept + 1;
    t.resize(static_cast<std::size_t>(replace * nias));
  }
  std::copy_n(e.begin(), nias, t.begin() + (replace - 1) * nias);
  // Kept 4 and replace 5 give 5 entries, 25 words with NIAS 5.
  const std::int32_t entries = std::max(kept, replace);
  ip = 1;
  // The table is rewritten from position 1; words past the new count stay in the CD-array but no
  // longer count.
  NCDW01(ISELTY.array, ip, entries * nias, t);
  if (KELE.IERR < 0) return table_failed();
  ISELTY.entries = entries;
  // With NIAS 5 and replace 3, IPIAS is 11.
  IPIAS = (replace - 1) * nias + 1;
  if (KELE.IPSWSA >= 3) {
    std::int32_t ier = 0;
    PIAS05(ier);
  }
  leave();
}

// Prints the table with each built or trans entry's level and subelement count from CD-array 11.
// IER is -1 when a read fails, IERR being restored, and -2 when a trans-element's count differs
// from its word 4, which ends the listing.
void PIAS05(std::int32_t& IER) {
  IER = 0;
  if (KELE.IPSW08 > 1) print(" ENTERING PIAS05");
  print("1TABLE OF SUPERELEMENTS AND TRANS-ELEMENTS INCLUDED IN THIS RUN");
  print(" " + std::string(63, '*'));
  print("");
  print(" SELTYP - USER DEFINED NUMBER OF THE SUPERELEMENT");
  print("          IF NEGATIV, IT REFERES TO THE PARENT OF THE TRANS-ELEMENT.");
  print(" IELT   - ELEMENT NUMBER DEFINED BY QUELBA");
  print(" LEVEL  - LEVEL AS DEFINED BY THE USER");
  print(" NLEVEL - LEVEL AS DEFINED BY QUELBA");
  print(" NSE    - NUMBER OF SUBELEMENTS");
  print("          IF NEGATIV, THE QUELBA NUMBER OF THE PARENT.");
  print("");
  print(fmt("(A,5A10)", {" TYPE", "SELTYP", "IELT", "LEVEL", "NLEVEL", "NSE"}));
  print(" " + std::string(55, '*'));
  auto failure = [&](std::int32_t flag) {
    IER = flag;
    print(" ERROR RETURN FROM PIAS05");
    print(fmt("(A,I3)", {" ERROR FLAG =", flag}));
  };
  const std::int32_t ierr = KELE.IERR;
  const auto table = read_table();
  if (!table) {
    KELE.IERR = ierr;
    return failure(-1);
  }
  const std::int32_t nias = ISELTY.NIAS;
  const std::int32_t length = KELE.element_entry_length;
  for (std::int32_t k = 1; k <= ISELTY.entries; ++k) {
    const std::int32_t* w = table->data() + (k - 1) * nias;
    // Entries with word 2 at or below 0 print as EMPTY with their first three words; a valid
    // element with word 1 of 0 is skipped unprinted.
    if (w[1] <= 0) {
      print(fmt("(A,3I10)", {" EMPTY", w[0], w[1], w[2]}));
      continue;
    }
    if (w[0] == 0) continue;
    // With element entry length 20, IELT 3 starts at 41; its first two words are the subelement
    // count and level.
    const std::int32_t first = (w[1] - 1) * length + 1;
    const std::int32_t nse = ICDR00(11, first);
    const std::int32_t nlevel = ICDR00(11, first + 1);
    if (KELE.IERR < 0) {
      KELE.IERR = ierr;
      return failure(-1);
    }
    print(fmt("(A,5I10)", {w[0] > 0 ? " BUILT" : " TRANS", w[0], w[1], w[2], nlevel, nse}));
    // Checked after the line is printed, so the faulty entry still appears.
    if (w[0] < 0 && nse != w[3]) return failure(-2);
  }
  if (KELE.IPSW08 > 1) print(" LEAVING  PIAS05");
}

}  // namespace torvi
