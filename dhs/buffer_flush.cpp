/*
 * Keeps the MD-files consistent on disk and checks the pool's bookkeeping. FLSH02 follows a file
 * and its continuation links. For each file it finishes any write-behind, writes every modified
 * buffer of the entry's chain and commits. For buffered files it then brings the key table's
 * length in use and the allocation account up to date, and writes and commits a second time.
 * HCHK02 counts the hashing-table slot states, then walks every chain to restore slots left at -1
 * and aborts on a mismatch. ICHK02 settles a direct file's pending transfer. IOPK02 and IARL02
 * hand out and free 19-word I/O packet slots, counted down from word LENGT.
 */
#include "dhs/buffer_flush.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

#include "dhs/buffer_pool.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/packed_text.hpp"
#include "dhs/pool_words.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {

using namespace pool;

namespace {

void flush_error(std::int32_t flag, std::vector<std::string> causes) {
  fail_with_report({.routine = "FLSH02", .flag = flag, .causes = std::move(causes)});
}

// The identification keys a file key table may begin with.
bool identification_key(std::string_view key) {
  for (std::string_view known : {"QUELBA", "QUELBAS", "SCRATCH", "UNKNOWN", "EMPTY"})
    if (text_equal(key, known)) return true;
  return false;
}

// Brings the length in use in the identification entry of file IFILE up to
// date. A file whose first words are not an identification entry (a file used
// raw from word 1) is left as it is: writing there would overwrite data.
void refresh_key_table(std::int32_t ifile) {
  // File entries are 19 words long and are addressed by their last word, so file 2 is entry 38.
  const std::int32_t k = 19 * ifile;
  std::int32_t nspi = 1;
  IDHS00("NSPI", nspi, 2);
  const std::int32_t used = length_in_use(k);
  // A file with fewer than 6 words in use has no room for an identification entry, and a negative
  // maximum length also leaves the file alone.
  if (used < 6 || maximum_length(k) < 0) return;
  std::array<float, 16> head{};
  std::int32_t ip = 1;
  // The words are read as floats and reinterpreted bit for bit as integers below; no value is
  // converted.
  MARS02(ifile, ip, 6, std::span<float>(head).first(6));
  if (KELE.IERR < 0) return;
  std::array<std::int32_t, 16> words{};
  for (std::size_t i = 0; i < 6; ++i) words[i] = std::bit_cast<std::int32_t>(head[i]);
  // The low byte of the first word gives the header length w. Only 2 to 4 is accepted, and the
  // second word must be nonzero.
  const std::int32_t w = words[0] % 256;
  if (w < 2 || w > 4 || words[1] == 0) return;
  std::array<char, 8> key{};
  std::int32_t nchar = 0, nwords = 0;
  // TPAK73 turns the first w words into up to 8 key characters. No characters, or a key that is
  // not in the known list, means the file is used raw and stays untouched.
  TPAK73(key, nchar, std::span<std::int32_t>(words).first(static_cast<std::size_t>(w)), nwords, 2);
  if (nchar == 0 || !identification_key(text_view(key))) return;
  // The word after the key, words[w], is the entry length l. It must be 3 to 10 and lie wholly
  // inside the words in use.
  const std::int32_t l = words[static_cast<std::size_t>(w)];
  if (l < 3 || l > 10 || w + l > used) return;
  // Only an entry of 4 or more words carries a precision word (entry[3]); shorter entries count as
  // precision 1.
  const std::int32_t precision = l >= 4 ? 0 : 1;
  std::array<float, 16> entry{};
  ip = w + 1;
  MARS02(ifile, ip, l, std::span<float>(entry).first(static_cast<std::size_t>(l)));
  if (KELE.IERR < 0) return;
  const std::int32_t file_precision =
      precision == 1 ? 1 : std::bit_cast<std::int32_t>(entry[3]);
  // The single-word form is used unless the entry has at least 5 words and precision 2. Example:
  // used 1000 and NSPI 2 store 2000 at word w+2.
  if (l < 4 || file_precision != 2 || l < 5) {
    const float value = std::bit_cast<float>(used * nspi);
    ip = w + 2;
    MAWS02(ifile, ip, 1, std::span<const float>(&value, 1));
  } else {
    // The double-precision form keeps the length in use and a zero word at
    // the entry's fifth word.
    const std::array<float, 2> value{std::bit_cast<float>(used), std::bit_cast<float>(0)};
    ip = w + 5;
    MAWS02(ifile, ip, 2, value);
  }
}

// Writes the allocation account of FILE, when it is also kept in the file's
// "ALLOCATE" entry (state above 1), to its place ISAV in the file.
void refresh_account(std::int32_t file) {
  // The accounts live in CD-array 10, so both counts must reach 10 before it can be read.
  if (KELE.NCDA < 10 || cd_store.arrays < 10) return;
  // The first account word is its state. Only state 2 or above, where the account is also kept in
  // the file, is written back.
  if (ICDR00(10, 10 * file + 1) <= 1 || KELE.IERR < 0) return;
  std::array<std::int32_t, 10> account{};
  std::int32_t ip = 10 * file + 1;
  NCDR01(10, ip, 10, account);
  if (KELE.IERR < 0) return;
  std::int32_t nspi = 1;
  IDHS00("NSPI", nspi, 2);
  // For these files the pointer words IPSL1 to IPLU (account[2..6]) are mapped p to 2p-1 before
  // storing; for example, 11 becomes 21.
  if (MDIP02(file) == 1 && nspi == 2)
    for (std::size_t w = 2; w <= 6; ++w) account[w] = 2 * account[w] - 1;
  std::array<float, 10> values{};
  for (std::size_t w = 0; w < 10; ++w) values[w] = std::bit_cast<float>(account[w]);
  // account[1] is ISAV, the account's place in the file; below 1 there is nowhere to write.
  std::int32_t at = account[1];
  if (at < 1) return;
  MAWS02(file, at, 10, values);
}

// Completes a write-behind pending on entry K; false after a failure.
bool finish_pending_write(std::int32_t k) {
  // A negative async state is -t, where t is the buffer whose write-behind is still pending.
  if (async_state(k) >= 0) return true;
  const std::int32_t t = -async_state(k);
  const std::int32_t status = detail::finish_write_behind(k, "FLSH02");
  if (status >= 0) return true;
  // Status -7 is reported as a failure to extend the file; any other negative status is reported
  // as -11.
  if (status == -7) {
    flush_error(-7, {"Unable to extend file size.",
                     fmt("(A,I8,A,I12,A,I12)", {"Buffer index", t, " File address",
                                                is_buffer(t) ? block_address(t) : 0, " MRC", length_in_use(k)})});
  } else {
    flush_error(-11, {fmt("(A,I8,A,I8,A,I8)", {"ERROR RETURN FROM ICHK00. IST:", status, " INDX:", k, " INDT:", t})});
  }
  return false;
}

// Writes every modified buffer of entry K's chain, which then stays clean in
// the pool; false after a failure.
bool write_chain(std::int32_t k) {
  std::int32_t counted = 0;
  // The chain is circular through the entry itself, so the walk stops on returning to k, or on a
  // zero link.
  for (std::int32_t b = next(k); b != k && b != 0; b = next(b)) {
    // Counting more buffers than the pool holds proves a cycle, which would otherwise never end.
    if (!is_buffer(b) || ++counted > DHSWRK.buffers) {
      KELE.IERR = -2;
      print(fmt("(A,I4)", {"ERROR RETURN FROM FLSH02 ERROR FLAG:", -2}));
      print(fmt("(A,I8)", {"CHAIN OF BUFFERS IS LINKED IN LOOP. N:", counted}));
      ABRT00();
      return false;
    }
    // A positive owner marks a modified buffer; zero or negative owners need no write.
    if (owner(b) <= 0) continue;
    const std::int32_t n = IOUT00(unit_index_word(k), DHSWRK.NWR, data(b), block_address(b), unit_index_word(k));
    if (n != DHSWRK.NWR) {
      // The buffer stays modified: its data is written by a later flush.
      flush_error(-2, {fmt("(A,I8,A,I12)", {"Error writing buffer to file. IST=", n, " ADDRESS=", block_address(b)})});
      return false;
    }
    // Negating the owner marks the block clean while keeping it findable for its entry.
    owner(b) = -k;
  }
  return true;
}

// Forces the words written to entry K's file onto the disk; a failure is
// reported, since the words may then not be there.
bool commit(std::int32_t k) {
  const std::int32_t result = ICMT00(unit_index_word(k));
  if (result >= 0) return true;
  flush_error(-2, {fmt("(A,I8)", {"Error committing file to disk. IST=", result})});
  return false;
}

}  // namespace

void FLSH02(std::int32_t IFILE) {
  // A negative IERR left by earlier work stops the flush before anything is touched.
  if (KELE.IERR < 0) return;
  const bool traced = KELE.IPSWCD > 0 || KELE.IPSWMD > 0;
  if (traced) print("     ENTERING FLSH02");
  DHSPAR.trace_operation = 6;
  // High bits above 2^30 are dropped, so 2^30 + 3 flushes file 3.
  std::int32_t file = IFILE % (1 << 30);
  for (std::int32_t depth = 0;; ++depth) {
    // The depth bound stops a cycle of continuation links after at most md_files steps.
    if (file < 1 || file > DHSWRK.md_files || depth > DHSWRK.md_files) {
      flush_error(-1, {});
      return;
    }
    const std::int32_t k = 19 * file;
    // A maximum length of 0 marks a file that is not open, and it ends the walk.
    if (maximum_length(k) == 0) break;
    DHSPAR.current_entry = k;
    if (!finish_pending_write(k)) return;
    // The data blocks reach the disk before the key table that counts them:
    // a kill between the two leaves the table of the previous flush.
    if (!write_chain(k)) return;
    if (!commit(k)) return;
    // Only buffered files, with a positive sector length, get their key table and account
    // refreshed. What the refresh wrote is then written out and committed in a second pass.
    if (sector_length(k) > 0) {
      refresh_key_table(file);
      if (KELE.IERR < 0) return;
      if (DHSWRK.cd_files != 0) {
        refresh_account(file);
        if (KELE.IERR < 0) return;
      }
      if (!write_chain(k) || !commit(k)) return;
    }
    // The continuation word is the next file's entry index; dividing it by 19 gives the file
    // number.
    const std::int32_t link = continuation(k);
    if (link <= 0) break;
    file = link / 19;
  }
  if (traced) print("     LEAVING FLSH02");
}

void HCHK02() {
  const std::int32_t h = header();
  const std::int32_t size = table_size();
  // Without a hashing table there is nothing to check or count.
  if (h < 1 || size < 1) return;
  std::int32_t active = 0, leftover = 0, shared = 0, collisions = 0, unused = 0;
  for (std::int32_t i = 0; i < size; ++i) {
    // Slot values: a positive value names the one buffer there, -1 holds one buffer left unnamed
    // after a collision, -n counts n sharing buffers, and 0 is unused.
    const std::int32_t v = slot(i);
    if (v > 0) {
      ++active;
      // The hash is recomputed only for a named single buffer; a mismatch is printed but not
      // repaired.
      const std::int32_t computed =
          is_buffer(v) ? hash_index(std::abs(owner(v)), block_address(v)) : -1;
      if (computed != i)
        print(fmt("(A,A,I8,A,I8,A,I8,A,I8,A,I10)",
                  {" ERROR  HCHK02 Hash table entry is wrong.", "        IC =", computed,
                   " is not equal to  IH =", i, "        LAD=", v, " NRBUF=",
                   is_buffer(v) ? owner(v) : 0, " IBUF=", is_buffer(v) ? block_address(v) : 0}));
    } else if (v == -1) {
      ++leftover;
    } else if (v < -1) {
      shared += -v;
      ++collisions;
    } else {
      ++unused;
    }
  }
  (void)collisions;
  print(fmt("(A,I6)", {"     Hashing table size", size}));
  print(fmt("(A,I6)", {"     Active entries    ", active}));
  print(fmt("(A,I6)", {"     Previous collision", leftover}));
  print(fmt("(A,I6)", {"     Collision entries ", shared}));
  print(fmt("(A,I6)", {"     Unused entries    ", unused}));
  // Example: with 100 buffers, 40 active, 5 leftover and 12 shared, 43 are reported free.
  print(fmt("(A,I6)", {"     Free Buffers      ", DHSWRK.buffers - shared - (active + leftover)}));
  if (active + shared + leftover > DHSWRK.buffers)
    print(" ERROR  HCHK02 Number of Entries exceed Buffers.");
  if (KELE.IPSWMD >= 3) print(fmt("(5X,A,I6)", {"ENTERING HCHK02 : IFILE=", 1}));

  std::int32_t flag = 0;
  std::int32_t counted = 0;
  // Each chain's pending write-behind is finished first, so that the written buffer is back in the
  // chain before the walk.
  auto walk = [&](std::int32_t k) {
    if (async_state(k) < 0 && detail::finish_write_behind(k, "HCHK02") < 0) {
      flag = -211;
      print(fmt("(A,I8)", {" *** Error from finish of asyncronous transfer. IST:", -211}));
      return;
    }
    for (std::int32_t b = next(k); b != k && b != 0 && flag == 0; b = next(b)) {
      if (!is_buffer(b) || ++counted > DHSWRK.buffers) {
        flag = -204;
        print(fmt("(A,I8)", {"CHAIN OF BUFFERS IS LINKED IN LOOP. N:", counted}));
        return;
      }
      const std::int32_t index = hash_index(std::abs(owner(b)), block_address(b));
      std::int32_t& v = slot(index);
      // A slot naming this buffer, or a shared count, agrees with the chain. A -1 slot is given
      // this buffer's index, restoring the name the collision left out.
      if (v == b || v <= -2) continue;
      if (v == -1) {
        v = b;
        continue;
      }
      // A zero slot, or one naming another buffer, means the table lost this buffer: the table is
      // dumped and the run aborted.
      flag = -255;
      print(" HCHK02 Undetected error in hashing table.");
      print(fmt("(A,I8)", {"        Hash value", index}));
      print(fmt("(A,I8)", {"        Hash table index", header() + 3 + index}));
      print(fmt("(A,I8)", {"        Hash table entry L", v}));
      print(fmt("(A,I8)", {"        Buffer index   LAD", b}));
      print(fmt("(A,I8)", {"        NRBUF", owner(b)}));
      print(fmt("(A,I12)", {"        Record Address", block_address(b)}));
      DHSPAR.current_entry = k;
      TRAC00(3);
      print("     Hashing table");
      for (std::int32_t i = 0; i < size; ++i) print(fmt("(I8,I10)", {i, slot(i)}));
      ABRT00();
    }
  };
  for (std::int32_t i = 1; i <= DHSWRK.md_files && flag == 0; ++i) {
    const std::int32_t k = 19 * i;
    // Files with any length or maximum length that are buffered (sector length not negative) are
    // walked.
    if ((length_in_use(k) != 0 || maximum_length(k) != 0) && sector_length(k) >= 0) walk(k);
  }
  if (flag == 0 && DHSWRK.cd_files == 2)
    walk((DHSWRK.md_files + DHSWRK.save_files) * 19 + 19);
  if (flag != 0) {
    fail_with_report({.routine = "HCHK02", .flag = flag, .flag_width = 5, .walk_back = false});
  }
  if (KELE.IPSWMD > 0) print(fmt("(5X,A,I6)", {"LEAVING HCHK02 : NW=", counted}));
}

void ICHK02(std::int32_t IFILE) {
  if (IFILE < 1 || IFILE > DHSWRK.md_files) return;
  const std::int32_t k = 19 * IFILE;
  // Only direct files, with a negative sector length, have pending transfers to settle.
  if (sector_length(k) >= 0) return;
  if (KELE.IPSWMD >= 1) print(fmt("(5X,A,I6)", {"ENTERING ICHK02 : IFILE=", IFILE}));
  const std::int32_t pending = state_word(k);
  if (pending > 0) {
    const std::int32_t indu = unit_index_word(k);
    // The check must return exactly the word count recorded in the state word; anything else is
    // reported.
    const std::int32_t status = ICHK00(indu, indu);
    if (status != pending) {
      fail_with_report({.routine = "ICHK02",
                        .flag = -1,
                        .causes = {"Error status from chek of asynchronous transfer.",
                                   fmt("(A,I4,A,I8,A,I8,A,I8)",
                                       {"IFILE=", IFILE, "ISTAT=", status, " INDI=", indu, " NWTR=", pending})},
                        .walk_back = false});
    }
    // The pending count is cleared even after a report, so the same transfer is not checked twice.
    state_word(k) = 0;
  }
  if (KELE.IPSWMD >= 1) print("     LEAVING ICHK02");
}

namespace {

// The word below the packet area: the last word of the main-area buffers.
std::int32_t packet_floor() {
  const std::int64_t b1 = first_buffer();
  const std::int64_t size = DHSWRK.NWR + 5;
  if (b1 < 1 || size < 6) return DHSWRK.LENGT;
  // The count of main-area buffers of NWR+5 words is taken from the space below LENGT, less 199
  // words. Example: LENGT 10000, b1 102 and NWR 95 give 97 buffers and a floor of 9799.
  const std::int64_t main = (DHSWRK.LENGT - (b1 - 2) - 199) / size;
  return static_cast<std::int32_t>(b1 - 2 + std::max<std::int64_t>(main, 0) * size - 1);
}

bool slot_free(std::int32_t x) { return state_word(x) == 0 && prev(x) == 0 && next(x) == 0; }

}  // namespace

std::int32_t IOPK02(std::int32_t INDX) {
  const std::int32_t floor = packet_floor();
  if (entry_known(INDX)) {
    // Slot x occupies words x-18 to x. Slots step down by 19 from LENGT while they stay above the
    // floor.
    for (std::int32_t x = DHSWRK.LENGT; x - 18 > floor; x -= 19) {
      if (!slot_free(x)) continue;
      // The packet starts as a full copy of the entry, and is then linked at the head of the
      // entry's chain.
      for (std::int32_t w = 0; w < 19; ++w) DHSWRK.at(x - 18 + w) = DHSWRK.at(INDX - 18 + w);
      link_head(INDX, x);
      state_word(x) = 0;
      return x;
    }
  }
  DhsErrorReport report;
  report.routine = "IOPK02";
  report.flag = -1;
  report.causes = {fmt("(A,I8)", {"No free I/O packet for the file entry INDX=", INDX})};
  report.walk_back = false;
  report_dhs_error(report);
  return -1;
}

std::int32_t IARL02(std::int32_t INDX) {
  // An index whose 19 words fall outside the work area returns 0 and changes nothing.
  if (!DHSWRK.holds(INDX - 18, 19)) return 0;
  const std::int32_t state = state_word(INDX);
  state_word(INDX) = 0;
  const std::int32_t entries = 19 * (DHSWRK.md_files + DHSWRK.save_files);
  // File entries (up to 19 × (MD plus save files)) are not packets: only their state word is
  // cleared.
  if (INDX <= entries) return state;
  const std::int32_t forward = next(INDX), back = prev(INDX);
  // A packet must have two links to other packets inside the work area before it can be unlinked.
  if (forward == INDX || back == INDX || forward == 0 || back == 0 ||
      !DHSWRK.holds(forward - 18, 19) || !DHSWRK.holds(back - 18, 19)) {
    print(fmt("(A,I4)", {" *** ERROR RETURN FROM IARL02 *** ERROR FLAG:", -1}));
    print(fmt("(A,A,I8,A,I8,A,I8)", {"     Pointer error in chain of I/O packets.", " INDX=", INDX,
                                     " IPF=", forward, " IPB=", back}));
    return -1;
  }
  // The successor keeps the larger length in use, so the packet's progress is not lost when it is
  // freed.
  if (length_in_use(forward) < length_in_use(INDX)) length_in_use(forward) = length_in_use(INDX);
  unlink(INDX);
  // Unlinking leaves both links 0 and the state was cleared above, so the slot now counts as free
  // for IOPK02.
  length_in_use(INDX) = 0;
  return state;
}

}  // namespace torvi
