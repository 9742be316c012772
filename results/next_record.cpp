/*
 * Hands out the records of one data group one at a time. Without an input database, the call goes
 * to sequential reading of a formatted or unformatted file. Otherwise IDGI73 finds the
 * pointer-table header, whose words kIDSEQ to kIDSEQ3 hold the reading position, so each call
 * continues where the last one stopped. A table of one reference is walked entry by entry; one of
 * two or three references is walked in a reading order chosen by header word kIDSTRT. Records of
 * type 5 also follow a chain kept in kIPSEQ. For each record found, the length word is read first,
 * then the whole record.
 */
#include "results/next_record.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "dhs/control_area.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/data_groups.hpp"
#include "results/record_fetch.hpp"
#include "results/report_lines.hpp"
#include "results/sequential_media.hpp"
#include "results/slot_table.hpp"
#include "results/text_records.hpp"

namespace torvi {
namespace {

using report::field;
using report::print;
using report::name8;

// Closing line printed after every error status.
void error_return(std::int32_t IERR) {
  print(" *** ERROR RETURN FROM GREC73, ERROR FLAG =" + field(IERR, 6));
}

// Moves position p (p[0] fastest ... as given by `order`) one step on within
// the bounds; false when it ran past the last position.
bool step(std::array<std::int32_t, 3>& r, const std::array<std::int32_t, 3>& bound,
          const std::array<int, 3>& order, std::int32_t NREF) {
  // A first component of 0 means there is no position yet, so the first call starts at (1,1,1)
  // without stepping.
  if (r[0] == 0) {
    r = {1, 1, 1};
    return true;
  }
  // An odometer step over the first NREF components, in the given order. The first listed moves
  // fastest and, at its bound, goes back to 1 and carries into the next. For example, with order
  // {1,0,2} and bounds (2,3), (1,3) becomes (2,1). Returns false once the slowest one also wraps.
  for (std::int32_t i = 0; i < NREF; ++i) {
    const std::size_t k = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
    if (r[k] < bound[k]) {
      ++r[k];
      return true;
    }
    r[k] = 1;
  }
  return false;
}

}  // namespace

void GREC73(std::span<char> IDGR, std::int32_t& NWR, std::span<float> RECORD, std::int32_t LENREC,
            std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t file_in = detail::input_database();
  // 0 means the selected input is not a database file.
  if (file_in == 0) {
    const Medium medium = slot_medium(RFPTAB.INSEL);
    if (medium == Medium::Formatted || medium == Medium::Unformatted) {
      std::int32_t room = LENREC;
      return read_sequential_record(caller_policy(), IDGR, NWR, RECORD, room, IERR);
    }
    IERR = -7308;
    print("     Impossible file type for operation.");
    return error_return(IERR);
  }
  const std::string nm = name8(text_view(IDGR));
  std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
  IDGI73(nm, IND, NREF, ITYPE, st);
  // The lookup status is not used: a predefined group and an unknown one both give IND 0 and are
  // reported as 7309.
  if (IND == 0) {
    IERR = 7309;
    if (RFPTAB.IPRINT >= 1) print("     Pointer table does not exist. IDGR: " + nm);
    return;
  }
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  const std::int32_t file = word(kIFTAB);
  // A hundreds digit of 2 in the code, the precision PTAB73 stores there, makes the records be
  // read as raw words.
  const bool raw = word(kNRTAB) / 100 == 2;
  auto exhausted = [&] {
    IERR = 7303;
    if (RFPTAB.IPRINT >= 1) print("     End of data group type. " + nm);
    // Clearing the position makes the next call start again at the first entry.
    word(kIDSEQ) = 0;
    word(kIDSEQ2) = 0;
    word(kIDSEQ3) = 0;
    word(kIPSEQ) = 0;
  };

  std::int32_t pointer = 0;
  // A type-5 chain left open by the last call is continued first, without moving in the table.
  if (ITYPE == 5 && word(kIPSEQ) > 0) {
    pointer = word(kIPSEQ);
  } else {
    // A table of two or more references whose allocated first dimension is below 1 is still a
    // temporary list, not yet indexed; PTAB73 marks it with -1.
    if (NREF >= 2 && word(kNWALL) < 1) {
      IERR = 7321;
      if (RFPTAB.IPRINT >= 1) print("     Pointer table is temporary and not completed. IDGR: " + nm);
      return;
    }
    std::array<int, 3> order{1, 0, 2};  // two references, order 1: second fastest
    bool moves = true;
    const std::int32_t how = word(kIDSTRT);
    if (NREF == 2) {
      // kIDSTRT picks the order. For two references, 1 moves the second fastest and 2 the first.
      // For three, 1 moves third, second, first; 2 moves third, first, second; 3 moves first,
      // second, third. Any other value keeps the position.
      if (how == 2) order = {0, 1, 2};
      else if (how != 1) moves = false;
    } else if (NREF == 3) {
      if (how == 1) order = {2, 1, 0};
      else if (how == 2) order = {2, 0, 1};
      else if (how == 3) order = {0, 1, 2};
      else moves = false;
    }
    // Missing second and third dimensions count as 1, so a table of two references has exactly one
    // position in its third.
    const std::array<std::int32_t, 3> bound{word(kNWALL), std::max(word(kNWALL2), 1), std::max(word(kNWALL3), 1)};
    std::array<std::int32_t, 3> r{word(kIDSEQ), word(kIDSEQ2), NREF == 3 ? word(kIDSEQ3) : 1};
    for (;;) {
      std::int32_t index = 0;
      if (NREF <= 1) {
        r[0] += 1;
        // With one reference this is a plain count from 1 up to the entries in use, kNWTAB.
        if (r[0] > word(kNWTAB) || r[0] < 1) return exhausted();
        index = r[0];
      } else {
        // A reading order that does not move keeps the position: the record
        // there is returned again, and an empty entry ends the group.
        if (moves) {
          if (!step(r, bound, order, NREF)) return exhausted();
        } else if (r[0] == 0) {
          r = {1, 1, 1};
        }
        // This also rejects a stored position that lies outside the current bounds.
        if (r[0] < 1 || r[0] > bound[0] || r[1] < 1 || r[1] > bound[1] || r[2] < 1 || r[2] > bound[2])
          return exhausted();
        // Row-major and 1-based. Two references with bound[1]=3 and r=(2,1) give 1 + 1*3 = 4.
        // Three references with bounds (.,2,3) and r=(1,2,3) give 3 + 3*(1 + 0) = 6.
        index = NREF == 2 ? r[1] + (r[0] - 1) * bound[1] : r[2] + bound[2] * ((r[1] - 1) + bound[1] * (r[0] - 1));
      }
      // The position is saved before the entry is read.
      word(kIDSEQ) = r[0];
      if (NREF >= 2) word(kIDSEQ2) = r[1];
      if (NREF >= 3) word(kIDSEQ3) = r[2];
      if (!detail::read_table_entry(IND, word(kIPTAB) + index, pointer)) {
        IERR = -7324;
        print("     Error reading pointer table.");
        return error_return(IERR);
      }
      // A zero entry is empty, and a moving order skips it.
      if (pointer > 0) break;
      if (!moves && NREF >= 2) return exhausted();
    }
  }
  auto read_failed = [&] {
    IERR = -7325;
    print("     Error reading addressable results file. " + nm + field(NREF, 8) + field(ITYPE, 8) + field(IND, 8) +
          field(word(kIDSEQ), 8));
    error_return(IERR);
  };
  if (ITYPE == 5) {
    // A positive link means more records on this reference (7351); zero means the last one (7352).
    // The link is stored in kIPSEQ so that the next call follows a positive link.
    std::int32_t link = 0;
    if (!detail::read_chain_word(file, raw, pointer, link)) return read_failed();
    word(kIPSEQ) = link;
    if (link > 0) IERR = 7351;
    else if (link == 0) IERR = 7352;
  }
  std::int32_t NWG = 0;
  if (!detail::read_length_word(file, raw, pointer, NWG)) return read_failed();
  // A length below 1 is reported as an empty or destroyed record.
  if (NWG < 1) {
    IERR = -7356;
    print("     Record is empty or destroyed. IDGR: " + nm);
    print("     POINTER:" + field(pointer, 12) + " NWG:" + field(NWG, 8));
    print("     NREF:" + field(NREF, 8) + " IREF:" + field(word(kIDSEQ), 8));
    return error_return(IERR);
  }
  if (!detail::read_whole_record(file, raw, pointer, NWG, LENREC, RECORD, NWR, IERR)) return read_failed();
  SWTX73(nm, file, RECORD, NWR);
  if (RFPTAB.IPRINT >= 4) print("     GREC73, IDGR: " + nm);
}

}  // namespace torvi
