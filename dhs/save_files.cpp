/*
 * Keeps save records in fixed-size blocks on a save file and reads them back. SADM04 lays out the
 * two block buffers and the scratch area in WORK and clears them, and SCON04 writes the control
 * block of a record. Other code fills the data blocks, and CLOS04 and SDUM04 write the block in
 * hand and the empty blocks that end a record; LCON04 reads forward to the next control block. The
 * TP routines move one block at a time, sequentially or directly by the position word, and keep
 * the high-water mark; the shared state lies in SAVCTL and the work area. The block and record
 * routines return at once while IERR is negative.
 */
#include "dhs/save_files.hpp"

#include <algorithm>
#include <string>

#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/pool_words.hpp"
#include "dhs/work_areas.hpp"

namespace torvi {

struct SAVCTL SAVCTL;

using pool::fmt;
using pool::print;

namespace {

// Position word of a save-file entry: -1 for a sequential file.
std::int32_t& position(std::int32_t k) { return DHSWRK.at(k - 9); }
// A negative position word marks a sequential file; 0 and above are word addresses of a direct
// file.
bool sequential(std::int32_t k) { return position(k) < 0; }

bool in_range(std::int32_t isfile) { return isfile >= 1 && isfile <= DHSWRK.save_files; }

// The NWSR words of buffer N, taken from its first word in WORK; WORK numbers its words from 1,
// the span from 0.
std::span<std::int32_t> block_buffer(std::int32_t n) {
  return real_work_area().subspan(static_cast<std::size_t>(SAVCTL.buffer(n) - 1),
                                  static_cast<std::size_t>(SAVCTL.NWSR));
}

void warn(const char* routine, std::int32_t flag) {
  print("");
  print(std::string(" *** WARNING FROM ") + routine + " ***");
  print(fmt("(5X,A,I3)", {"ERROR FLAG =", flag}));
}

}  // namespace

// Entries take 19 words each and the save files follow the MD files, so with 3 MD files save file
// 2 has its last word at 19 * 5 = 95.
std::int32_t save_file_entry(std::int32_t ISFILE) { return 19 * (DHSWRK.md_files + ISFILE); }

void SAPK04(std::int32_t identifier) {
  if (KELE.IPSWSA >= 4) detail::print_save_control(identifier);
}

namespace detail {

void print_save_control(std::int32_t identifier) {
  const auto& s = SAVCTL;
  // The word counts of the buffers are read only once a block size is set, since the buffer
  // pointers mean nothing before SADM04.
  const std::int32_t ndwr1 = s.NWSR > 0 ? WORK(s.IPBUF1 + 2) : 0;
  const std::int32_t ndwr2 = s.NWSR > 0 ? WORK(s.IPBUF2 + 2) : 0;
  print(fmt("(I3,A,I3,A,I6,A,I2,A,I8,A,I6,A,I2,A,I8,A,I8,A,I6,A,I8,A,I6)",
            {identifier, " ISFILE:", s.ISFILE, " NWSR:", s.NWSR, " NWBLKH:", s.NWBLKH, " IPAID:", s.IPAID,
             " NDBR:", s.NDBR, " IPOBUF:", s.IPOBUF, " IPPBUF:", s.IPPBUF, " IPBUF1:", s.IPBUF1,
             " NDWR1:", ndwr1, " IPBUF2:", s.IPBUF2, " NDWR2:", ndwr2}));
}

void recover_full_save_file() {
  const std::int32_t b = SAVCTL.buffer(SAVCTL.IPOBUF);
  print("     SAVE FILE IS TOO SMALL");
  // The type of the block in the buffer in hand tells what the failed write lost; for a data block
  // its number less 2 is printed as the blocks saved.
  const std::int32_t type = WORK(b);
  if (type == kDataBlock)
    print(fmt("(5X,I6,A)", {WORK(b + 1) - 2, " DATA BLOCKS HAVE BEEN SAVED FOR THE PRESENT RECORD"}));
  else if (type == kControlBlock)
    print("     THE LAST DATA BLOCK OF THE PREVIOUS SAVED RECORD HAVE ALSO BEEN DESTROYED");
  else
    print("     THE ONE OR TWO LAST DATA BLOCKS OF THE PRESENT RECORD HAVE BEEN DESTROYED");
  // IERR is cleared because TPMB04 returns at once on a negative IERR; after the two moves back it
  // is set to -1 again.
  KELE.IERR = 0;
  TPMB04(SAVCTL.ISFILE);
  TPMB04(SAVCTL.ISFILE);
  // The buffer in hand starts again with no data words.
  WORK(b + 2) = 0;
  KELE.IERR = -1;
}

void reset_save_files() { SAVCTL = {}; }

}  // namespace detail

void SADM04(std::int32_t ISFILE) {
  if (KELE.IERR < 0) return;
  const std::string entering = fmt("(5X,A,I4)", {"ENTERING SADM04 : ISFILE =", ISFILE});
  if (KELE.IPSWSA >= 3) print(entering);
  SAVCTL.ISFILE = ISFILE;
  std::int32_t flag = 0;
  const std::int32_t k = save_file_entry(ISFILE);
  // The block size is read only for a file in range, since the entry of a file out of range is
  // never touched.
  if (!in_range(ISFILE) || pool::sector_length(k) < 0) {
    flag = -2;
  } else {
    auto& s = SAVCTL;
    s.NWSR = pool::sector_length(k);
    s.NWBLKH = 3;
    // Buffer 1 is in hand; with NWSR = 512, buffer 2 starts at word 513 and the scratch area at
    // 1025.
    s.IPOBUF = 1;
    s.IPBUF1 = 1;
    s.IPBUF2 = s.NWSR + 1;
    s.IPAID = 2 * s.NWSR + 1;
    // The two buffers, the scratch area of 2 MAXSUB * MAXSUB words and one more word, counted in
    // 64 bits; NWSR = 512 and MAXSUB = 10 give 1225 words.
    const std::int64_t need = 2 * static_cast<std::int64_t>(s.NWSR) + 1 +
                              2 * static_cast<std::int64_t>(KELE.MAXSUB) * KELE.MAXSUB;
    if (need > KELE.NWORK) {
      flag = -3;
    } else if (KELE.NIWORK < 111) {
      flag = -4;
    } else {
      // The data of buffer 1 start after its three header words.
      s.IPPBUF = 4;
      s.NDBR = 0;
      // Clearing from word 1 leaves both headers at 0, which is an empty block, until SCON04
      // builds a control block.
      std::fill_n(real_work_area().begin(), need, 0);
    }
  }
  if (flag != 0) fail_call("SADM04", flag, entering);
  if (KELE.IPSWSA >= 3) print("     LEAVING SADM04");
}

void TPWT04(std::int32_t ISFILE, std::span<const std::int32_t> block) {
  if (KELE.IERR < 0) return;
  const std::string entering = fmt("(5X,A,I4)", {"ENTERING TPWT04 : ISFILE=", ISFILE});
  if (KELE.IPSWSA >= 4) print(entering);
  if (!in_range(ISFILE)) return fail_call("TPWT04", -1, entering);
  const std::int32_t k = save_file_entry(ISFILE);
  const std::int32_t unit = pool::unit_index_word(k);
  const std::int32_t nwsr = pool::sector_length(k);
  // The room left: the words already in the file up to the position of this
  // block (direct) or the length of the sequential unit.
  const std::int32_t used = sequential(k) ? ITPC00(unit) : position(k);
  // A negative count from the unit skips the check. Example: NWSR = 512, 1536 words used and a
  // maximum of 2000 give 1536 + 512 > 2000, flag -5, and the line "3 BLOCKS (1536 WORDS)".
  if (used >= 0 && static_cast<std::int64_t>(used) + nwsr > pool::maximum_length(k)) {
    fail_call("TPWT04", -5, "");
    print(fmt("(5X,A,I3,A,I4,A,I10,A)", {"SAVE FILE NO.", ISFILE, " ON UNIT NO.", unit,
                                         " IS TOO SMALL ( ASSIGNED WITH", pool::maximum_length(k), " WORDS)"}));
    print(fmt("(5X,I8,A,I10,A)", {nwsr > 0 ? used / nwsr : 0, " BLOCKS (", used,
                                  " WORDS ) HAVE BEEN STORED ON THE FILE"}));
    return;
  }
  std::int32_t status = 0;
  if (sequential(k)) {
    status = ITPO00(unit, block);
    // A sequential unit reports its length through the status, which raises the high-water mark
    // MRC.
    if (status > 0) pool::length_in_use(k) = std::max(pool::length_in_use(k), status);
  } else {
    status = IOUT00(unit, nwsr, block, position(k), unit);
    // A direct file moves its position on by the words moved, and MRC follows the position.
    if (status > 0) position(k) += status;
    pool::length_in_use(k) = std::max(pool::length_in_use(k), position(k));
  }
  if (status < 0) return fail_call("TPWT04", status, entering);
  if (KELE.IPSWSA >= 4)
    print(fmt("(5X,A,I8,A,I10)", {"LEAVING TPWT04 : ISTAT=", status, " IPOS=", position(k)}));
}

void TPRD04(std::int32_t ISFILE, std::span<std::int32_t> block) {
  if (KELE.IERR < 0) return;
  const std::string entering = fmt("(5X,A,I4)", {"ENTERING TPRD04 : ISFILE=", ISFILE});
  if (KELE.IPSWSA >= 4) print(entering);
  if (!in_range(ISFILE)) return fail_call("TPRD04", -1, entering);
  const std::int32_t k = save_file_entry(ISFILE);
  const std::int32_t unit = pool::unit_index_word(k);
  std::int32_t status = 0;
  if (sequential(k)) {
    status = ITPI00(unit, block);
  } else {
    status = IINP00(unit, pool::sector_length(k), block, position(k), unit);
    if (status > 0) position(k) += status;
  }
  if (status < 0) return fail_call("TPRD04", status, entering);
  if (KELE.IPSWSA >= 4)
    print(fmt("(5X,A,I8,A,I10)", {"LEAVING TPRD04 : ISTAT=", status, " IPOS=", position(k)}));
}

void TPMB04(std::int32_t ISFILE) {
  if (KELE.IERR < 0) return;
  const std::string entering = fmt("(5X,A,I4)", {"ENTERING TPMB04 : ISFILE=", ISFILE});
  if (KELE.IPSWSA >= 4) print(entering);
  if (!in_range(ISFILE)) return fail_call("TPMB04", -1, entering);
  const std::int32_t k = save_file_entry(ISFILE);
  const std::int32_t unit = pool::unit_index_word(k);
  std::int32_t status = 0;
  if (sequential(k)) {
    status = ITPB00(unit);
  } else {
    // Never before the start of the file.
    position(k) = std::max(0, position(k) - pool::sector_length(k));
    // Only a direct file with a maximum length asks its unit through ICMT00; otherwise the status
    // stays 0.
    if (pool::maximum_length(k) > 0) status = ICMT00(unit);
  }
  if (status < 0) return fail_call("TPMB04", status, entering);
  if (KELE.IPSWSA >= 4)
    print(fmt("(5X,A,I8,A,I10,A,I10)", {"LEAVING TPMB04 : ISTAT=", status, " IPOS=", position(k), " MRC=",
                                        pool::length_in_use(k)}));
}

void TPRW04(std::int32_t ISFILE) {
  if (KELE.IERR < 0) return;
  const std::string entering = fmt("(5X,A,I4)", {"ENTERING TPRW04 : ISFILE=", ISFILE});
  if (KELE.IPSWSA >= 4) print(entering);
  if (!in_range(ISFILE)) return fail_call("TPRW04", -1, entering);
  const std::int32_t k = save_file_entry(ISFILE);
  std::int32_t status = 0;
  // A direct file is rewound by setting its position to 0, with no call to the unit.
  if (sequential(k))
    status = ITPR00(pool::unit_index_word(k));
  else
    position(k) = 0;
  if (status < 0) return fail_call("TPRW04", status, entering);
  if (KELE.IPSWSA >= 4) print(fmt("(5X,A,I8)", {"LEAVING TPRW04 : ISTAT=", status}));
}

void ICHK04(std::int32_t ISFILE) {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWSA >= 4) print(fmt("(5X,A,I4)", {"ENTERING ICHK04 : ISFILE=", ISFILE}));
  // A status of -1 stands for a file out of range.
  std::int32_t status = -1;
  if (in_range(ISFILE)) {
    const std::int32_t k = save_file_entry(ISFILE);
    const std::int32_t unit = pool::unit_index_word(k);
    if (sequential(k)) {
      status = ITPC00(unit);
      if (status >= 0) pool::length_in_use(k) = std::max(pool::length_in_use(k), status);
    } else {
      status = ICHK00(unit, unit);
      pool::length_in_use(k) = std::max(pool::length_in_use(k), position(k));
    }
  }
  if (status < 0) {
    // The status itself becomes IERR, which LCON04 sorts into failures (-1, -2) and ends of file
    // (below -2).
    KELE.IERR = status;
    for (int i = 0; i < 3; ++i) print("");
    print(" *** ERROR RETURN FROM ICHK04 ***");
    print(fmt("(A,I8,A,I4)", {" ISTAT =", status, " ISFILE =", ISFILE}));
    return;
  }
  if (KELE.IPSWSA >= 4) print(fmt("(5X,A,I8)", {"LEAVING ICHK04 : ISTAT=", status}));
}

void SCON04(std::span<const std::int32_t> MARK, std::int32_t NMASK, std::span<const std::int32_t> MASK) {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWSA >= 3) print("     ENTERING SCON04");
  auto& s = SAVCTL;
  // The control block must hold its header, the mask count and the mask.
  if (MARK.size() < 2 || NMASK < 1 || NMASK > 100 || MASK.size() < static_cast<std::size_t>(NMASK) ||
      4 + NMASK > s.NWSR) {
    fail_call("SCON04", -1, "");
    return;
  }
  // The control block is built in buffer 1 whatever buffer was in hand.
  s.IPOBUF = 1;
  const std::int32_t b = s.IPBUF1;
  WORK(b) = kControlBlock;
  WORK(b + 1) = MARK[0];
  WORK(b + 2) = MARK[1];
  WORK(b + 3) = NMASK;
  for (std::int32_t i = 0; i < NMASK; ++i) WORK(b + 4 + i) = MASK[static_cast<std::size_t>(i)];
  // CLOS04 writes the control block, since its type is not a data block, and puts a data-block
  // header numbered NDBR into buffer 1; the lines below renumber that block 1.
  CLOS04();
  if (KELE.IERR < 0) {
    fail_call("SCON04", -1, "");
    return;
  }
  WORK(b) = kDataBlock;
  WORK(b + 1) = 1;
  WORK(b + 2) = 0;
  s.NDBR = 1;
  if (KELE.IPSWSA >= 3) print("     LEAVING SCON04");
}

void CLOS04() {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWSA >= 3) print("     ENTERING CLOS04");
  auto& s = SAVCTL;
  ICHK04(s.ISFILE);
  const std::int32_t b = s.buffer(s.IPOBUF);
  // Type 0 after a failed ICHK04, so nothing is written.
  const std::int32_t type = KELE.IERR < 0 ? 0 : WORK(b);
  // A data block without words is not written, so a second SDUM04 in a row writes only one more
  // empty block.
  if (KELE.IERR >= 0 && !(type == kDataBlock && WORK(b + 2) == 0)) {
    SAPK04(1);
    TPWT04(s.ISFILE, block_buffer(s.IPOBUF));
    ICHK04(s.ISFILE);
    // Only data blocks count toward NDBR; control and empty blocks do not.
    if (KELE.IERR >= 0 && type == kDataBlock) ++s.NDBR;
  }
  if (KELE.IERR < 0) {
    // This is taken before the report, because the recovery depends on whether the write was
    // refused for room (-5).
    const bool full = KELE.IERR == -5;
    fail_with_report(
        {.routine = "CLOS04", .flag = -1, .trace = [] { detail::print_save_control(-1); }, .walk_back = false});
    if (full) detail::recover_full_save_file();
    return;
  }
  // After a close, buffer 1 is the one in hand: a data block numbered NDBR with no words, and
  // IPPBUF just past its header.
  s.IPOBUF = 1;
  s.IPPBUF = s.IPBUF1 + s.NWBLKH;
  WORK(s.IPBUF1) = kDataBlock;
  WORK(s.IPBUF1 + 1) = s.NDBR;
  WORK(s.IPBUF1 + 2) = 0;
  SAPK04(0);
  if (KELE.IPSWSA >= 3) print("     LEAVING CLOS04");
}

void SDUM04() {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWSA >= 3) print("     ENTERING SDUM04");
  CLOS04();
  if (KELE.IERR >= 0) {
    const std::int32_t b = SAVCTL.IPBUF1;
    // Zeroing type, number and count makes an empty block, which CLOS04 writes because it is not a
    // data block.
    WORK(b) = WORK(b + 1) = WORK(b + 2) = 0;
    CLOS04();
  }
  if (KELE.IERR < 0) return fail_call("SDUM04", -1, "");
  if (KELE.IPSWSA >= 3) print("     LEAVING SDUM04");
}

void LCON04(std::int32_t& ICON, std::span<std::int32_t> MARK) {
  if (KELE.IERR < 0) return;
  auto& s = SAVCTL;
  if (KELE.IPSWSA >= 3) print(fmt("(5X,A,I4)", {"ENTERING LCON04 : ICON =", ICON}));
  // Each way out passes through leave, which sets NDBR to 1 and traces ICON and both marks; MARK
  // must hold at least two words.
  auto leave = [&] {
    s.NDBR = 1;
    if (KELE.IPSWSA >= 3)
      print(fmt("(5X,A,I4,A,2I8)", {"LEAVING LCON04 : ICON =", ICON, " MARK =", MARK[0], MARK[1]}));
  };
  if (ICON > 2) {
    fail_call("LCON04", -1, "");
    ICON = 0;
    return leave();
  }
  std::int32_t empties = 0;
  std::int32_t fault = 0;
  bool have_control = false;
  // With ICON 2 the block already in hand is checked first: a control block is taken without
  // reading, and an empty block counts as the first of the two that end the file.
  if (ICON == 2) {
    const std::int32_t type = WORK(s.buffer(s.IPOBUF));
    if (type == kControlBlock) have_control = true;
    if (type == kEmptyBlock) empties = 1;
  }
  for (;;) {
    if (!have_control) {
      s.IPOBUF = 1;
      SAPK04(2);
      TPRD04(s.ISFILE, block_buffer(1));
      ICHK04(s.ISFILE);
      // -1 and -2 from the read or from ICHK04 are failures; lower statuses are taken as the end
      // of the file, with IERR cleared.
      if (KELE.IERR == -1 || KELE.IERR == -2) {
        fail_call("LCON04", -1, "");
        ICON = 0;
        return leave();
      }
      if (KELE.IERR < -2) {
        KELE.IERR = 0;
        warn("LCON04", -1);
        print("     ERROR INTERPRETED AS END OF SAVE FILE");
        ICON = -1;
        return leave();
      }
      const std::int32_t b = s.IPBUF1;
      const std::int32_t type = WORK(b);
      // The two empty blocks must come in a row, because any other block sets the count back to 0.
      if (type == kEmptyBlock) {
        if (++empties == 2) {
          ICON = 1;
          return leave();
        }
        continue;
      }
      if (type != kControlBlock) {
        empties = 0;
        if (type == kDataBlock) {
          // With ICON 0, a data block with a positive number met before the control block is fault
          // -2; with ICON 1 such blocks are passed over silently. Type 3 is passed over, and other
          // types are fault -3.
          if (!(ICON > 0 || WORK(b + 1) <= 0)) {
            fault = -2;
            warn("LCON04", fault);
          }
        } else if (type != 3) {
          fault = -3;
          warn("LCON04", fault);
        }
        continue;
      }
    }
    // From here buffer IPOBUF holds the control block: buffer 1 after a read, or the one in hand
    // for ICON 2.
    have_control = false;
    empties = 0;
    const std::int32_t b = s.buffer(s.IPOBUF);
    MARK[0] = WORK(b + 1);
    MARK[1] = WORK(b + 2);
    const std::int32_t nmask = WORK(b + 3);
    if (nmask >= 1 && nmask <= 100 && 4 + nmask <= s.NWSR) {
      s.NMASK = nmask;
      for (std::int32_t i = 0; i < nmask; ++i) s.MASK[static_cast<std::size_t>(i)] = WORK(b + 4 + i);
      // ICON returns the last fault met on the way, or 0 if there was none.
      ICON = fault;
      return leave();
    }
    // A mask count out of range: the record is passed over with its data.
    ICON = 1;
    // Setting ICON to 1 also keeps the data blocks of the record passed over from counting as
    // faults in the next rounds.
    fault = -4;
    warn("LCON04", fault);
  }
}

}  // namespace torvi
