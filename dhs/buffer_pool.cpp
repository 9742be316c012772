/*
 * Caches NWR-word blocks of files in pool buffers. Each buffer sits in the doubly linked chain of
 * its owner entry and is found through a hashing table keyed by entry and block address. An owner
 * word's sign tells the buffer's state: positive means modified, negative clean, zero free. IBRD02
 * and IBWT02 split a transfer into blocks. They ask IBTS02 where the pool holds the range and get
 * buffers from IBGT02, which takes an untouched or free buffer or steals the oldest. Large aligned
 * transfers can go straight to the file. After each transfer, write_behind may start writing a
 * chain's oldest buffer; finish_write_behind completes it before that buffer or chain is used
 * again.
 */
#include "dhs/buffer_pool.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dhs/buffer_flush.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/pool_index.hpp"
#include "dhs/pool_words.hpp"
#include "platform/units.hpp"

namespace torvi {

namespace pool {

std::string fmt(std::string_view format, std::initializer_list<io::FmtArg> items) {
  std::vector<std::string> records;
  io::format_records(format, items, records);
  // Only the first record that the format produces is returned.
  return records.empty() ? std::string() : records.front();
}

void print(std::string_view line) { io::write_line(KELE.IW, line); }

}  // namespace pool

using namespace pool;

namespace {

// Counts every block written to a file, read through pool_block_writes.
std::int64_t block_writes = 0;

// Writes buffer B's block to the file of entry K; returns the channel result.
std::int32_t write_block(std::int32_t k, std::int32_t b) {
  ++block_writes;
  return IOUT00(unit_index_word(k), DHSWRK.NWR, data(b), block_address(b), unit_index_word(k));
}

// The file-size line after a failed write to a file.
void print_write_failure(std::int32_t k, std::int64_t offset, std::int32_t length) {
  std::int32_t nbyin = 4;
  IDHS00("NBYIN", nbyin, 2);
  // Size in GB from the kilo-words reached times NBYIN bytes per word. Example: offset 2097152 and
  // length 1024 give 2050 × 4 / 1048576 ≈ 0.008.
  const double size =
      static_cast<double>((offset + length) / 1024 + 1) * nbyin / 1048576.0;
  std::string line = fmt("(A,I2,A,I20,A,I10,A,F8.3,A)",
                         {" *** Error writing to file", k / 19, " at pointer", offset, " length",
                          length, " file size", size, "GB"});
  std::vector<char> text(line.begin(), line.end());
  PRNT00(text, static_cast<std::int32_t>(text.size()));
}

// For example, 38 names MD-file 2; 40 is not an entry, and 19 × (md_files+1) is past the MD-files.
bool is_md_entry(std::int32_t k) { return k % 19 == 0 && k / 19 >= 1 && k / 19 <= DHSWRK.md_files; }

// Gives a buffer that holds nothing useful back to the free chain.
void release_buffer(std::int32_t b) {
  // Only buffers with an owner are registered in the hashing table.
  if (owner(b) != 0) detail::hash_remove(b);
  block_address(b) = 0;
  owner(b) = 0;
  stamp(b) = 0;
  // The buffer is unlinked only while both links are positive, that is, while it is in some chain;
  // it then joins the tail of the free chain.
  if (prev(b) > 0 && next(b) > 0) unlink(b);
  link_tail(header(), b);
}

// Reads the block of buffer B (block address already set) from the file of
// entry K; short and empty reads are completed with IZERO. Returns 0 or the
// failing channel status.
std::int32_t read_block(std::int32_t k, std::int32_t b) {
  const std::int32_t nwr = DHSWRK.NWR;
  std::span<std::int32_t> words = data(b);
  const std::int32_t n = IINP00(unit_index_word(k), nwr, words, block_address(b), unit_index_word(k));
  // Status -3 fills the whole block with IZERO and counts as success.
  if (n == -3) {
    std::fill(words.begin(), words.end(), DHSPAR.IZERO);
    return 0;
  }
  // A count above NWR is turned into -1 so that the caller always sees a failure.
  if (n < 0 || n > nwr) return n < 0 ? n : -1;
  // A short read is padded: with NWR 512 and n 100, words 100 to 511 become IZERO.
  std::fill(words.begin() + n, words.end(), DHSPAR.IZERO);
  return 0;
}

// The report of IBRD02.
void report_read(std::int32_t flag, std::int32_t k, std::int32_t nw, std::int32_t ip,
                 std::vector<std::string> causes = {}) {
  DhsErrorReport report;
  report.routine = "IBRD02";
  report.flag = flag;
  report.causes = std::move(causes);
  report.argument_line =
      fmt("(5X,A,I4,A,I5,A,I15)", {"INPUT ARGUMENTS : INDX=", k, " NW=", nw, " IP=", ip});
  report_dhs_error(report);
}

// The report of IBWT02: the error-return lines, the cause lines, the trace
// and walk-back when asked, and the argument line.
void report_write(std::int32_t flag, std::int32_t k, std::int32_t nw, std::int32_t ip,
                  std::vector<std::string> causes, bool trace_and_walk) {
  DhsErrorReport report;
  report.routine = "IBWT02";
  report.flag = flag;
  report.causes = std::move(causes);
  report.walk_back = false;
  report_dhs_error(report);
  if (trace_and_walk) {
    TRAC00(3);
    ABRT00();
  }
  print(fmt("(5X,A,I4,A,I8,A,I12)", {"Input arguments: INDX=", k, " NW=", nw, " IP=", ip}));
}

// The sector-start test of the direct paths.
bool at_sector_start(std::int32_t k, std::int64_t a) {
  const std::int32_t s = sector_length(k);
  // With sector length 128, offset 256 qualifies. With sector length 0 or 1, only multiples of NWR
  // qualify.
  return s > 1 ? a % s == 0 : a % DHSWRK.NWR == 0;
}

// Starts the write-behind of entry K's least recently used buffer (LASY).
std::int32_t write_behind(std::int32_t k, const char* routine) {
  // Only one write-behind per entry is kept, and only for MD-files while LASY is set.
  if (DHSPAR.LASY == 0 || !is_md_entry(k) || async_state(k) < 0) return 0;
  // Hits move buffers to the head of the chain, so the tail prev(k) is the least recently used.
  const std::int32_t t = prev(k);
  // The tail must be modified, linked and not also the head, so that at least one buffer stays in
  // the chain.
  if (t == k || next(k) == t || owner(t) <= 0 || prev(t) <= 0 || next(t) <= 0) return 0;
  const std::int32_t successor = next(t);
  next(prev(t)) = successor;
  prev(successor) = prev(t);
  // Both links hold -successor. This marks the buffer as in flight and records where
  // finish_write_behind must put it back.
  prev(t) = next(t) = -successor;
  async_state(k) = -t;
  ISTR00(unit_index_word(k));
  const std::int32_t n = write_block(k, t);
  // A full NWR count means the write was accepted; the buffer stays out of the chain until it is
  // finished.
  if (n == DHSWRK.NWR) return 0;
  // The block did not reach the file: the buffer goes back into its chain,
  // still modified, so that nothing is lost.
  async_state(k) = 0;
  IWAT00(unit_index_word(k));
  prev(t) = next(t) = 0;
  link_before(successor, t);
  std::vector<std::string> causes;
  if (n == -7) {
    KELE.IERR = -7;
    causes.push_back(fmt("(A,A,I8,A,I5,A,I12)", {"Unable to extend file size.", " IST=", n,
                                                 " INDF=", unit_index_word(k), " L=", length_in_use(k)}));
  }
  DhsErrorReport report;
  report.routine = routine;
  report.flag = n == -7 ? -7 : -12;
  report.causes = std::move(causes);
  report_dhs_error(report);
  print_write_failure(k, block_address(t), DHSWRK.NWR);
  return n == -7 ? -7 : -12;
}

// The chain search has found buffer B of entry K, whose block's slot is
// FIRST_INDEX: a slot left at -1 names the buffer again, an empty one too (the
// table had lost the buffer: walk-back); B moves to the head of the chain.
std::int32_t chain_search_hit(std::int32_t k, std::int32_t first_index, std::int32_t b, std::int32_t& N) {
  // The slot is taken by reference, so the repairs below change the table itself.
  std::int32_t& first = slot(first_index);
  if (first == 0) {
    first = b;
    // A zero slot while the chain holds the buffer means the table had lost it: the slot lists are
    // marked untrusted and the loss reported.
    slot_lists_distrust();
    ABRT00();
  } else if (first == -1) {
    first = b;
  }
  unlink(b);
  link_head(k, b);
  // N 0 tells the caller that the buffer holds word A itself.
  N = 0;
  return b;
}

// The chain search of IBTS02 for a buffered MD-file, whose buffers are all in
// its own chain: the buffers the walk would meet in the range of N words from
// word offset A are those of the file in the slot lists of the range's blocks,
// so they are looked up there, among the few buffers of each slot.
std::int32_t search_slot_lists(std::int32_t k, std::int64_t a, std::int32_t first_index, std::int32_t& N) {
  const std::int32_t nwr = DHSWRK.NWR;
  const std::int64_t a0 = a - a % nwr;
  if (a0 - a < N) {
    if (const std::int32_t b = slot_list_find(first_index, k, a0); b != 0)
      return chain_search_hit(k, first_index, b, N);
  }
  // The blocks starting inside the range are looked up in their own slots. Example: A 1000, NWR
  // 512, N 100 finds block 1024 and sets N 24.
  for (std::int64_t block = a0 + nwr; block - a < N; block += nwr) {
    if (const std::int32_t b = slot_list_find(hash_index(k, block), k, block); b != 0) {
      N = static_cast<std::int32_t>(block - a);
      return -b;
    }
  }
  return 0;
}

// The transfer state of NW words of entry INDX from word IP, and its trace
// line when tracing is on; OPERATION 2 reads, 1 writes.
void begin_transfer(std::int32_t INDX, std::int32_t NW, std::int32_t IP, std::int32_t operation) {
  DHSPAR.current_entry = INDX;
  DHSPAR.count = NW;
  // DHSPAR keeps a zero-based word address; IP is one-based.
  DHSPAR.address = IP - 1;
  DHSPAR.array_position = 1;
  DHSPAR.current_buffer = 0;
  DHSPAR.trace_operation = operation;
  if (KELE.IPSWMD != 0) TRAC00(operation);
}

}  // namespace

namespace detail {

std::int64_t pool_block_writes() { return block_writes; }

void hash_add(std::int32_t k, std::int32_t a0, std::int32_t b) {
  const std::int32_t index = hash_index(k, a0);
  std::int32_t& s = slot(index);
  // A second buffer turns a named slot into -2, and each further one lowers it by 1.
  if (s == 0) s = b;
  else if (s > 0) s = -2;
  else s -= 1;
  slot_list_add(index, b);
}

bool hash_remove(std::int32_t b) {
  const std::int32_t index = hash_index(std::abs(owner(b)), block_address(b));
  std::int32_t& s = slot(index);
  // Removing from a shared slot only raises the count, so removing from -2 leaves -1 with no
  // buffer named. A slot naming another buffer makes the lists untrusted.
  if (s == b) s = 0;
  else if (s < 0) s += 1;
  else {
    slot_lists_distrust();
    return false;
  }
  slot_list_remove(index, b);
  return true;
}

std::int32_t finish_write_behind(std::int32_t k, const char* routine) {
  const std::int32_t t = -async_state(k);
  // Without a pending write, the call returns 0 with no other effect.
  if (t <= 0) return 0;
  const std::int32_t indu = unit_index_word(k);
  const std::int32_t status = ICHK00(indu, indu);
  IWAT00(indu);
  async_state(k) = 0;
  if (is_buffer(t)) {
    // The successor comes from the negative link that write_behind stored.
    const std::int32_t successor = -next(t);
    prev(t) = next(t) = 0;
    // The block is now on the file, so the buffer is marked clean.
    if (owner(t) > 0) owner(t) = -owner(t);
    // The buffer goes back to its old place before the successor, or to the chain's head when no
    // successor was stored.
    if (successor > 0) link_before(successor, t);
    else link_head(k, t);
  }
  if (status >= 0) return 0;
  DhsErrorReport report;
  report.routine = routine;
  report.flag = status;
  if (status == -7) {
    KELE.IERR = -7;
    report.causes = {"Unable to extend file size."};
  } else {
    report.causes = {"Wrong status from asynchronous IO ",
                     fmt("(A,I8,A,I12,A,I12)", {"Buffer index", t, " File address",
                                                is_buffer(t) ? block_address(t) : 0, " MRC",
                                                length_in_use(k)})};
  }
  report_dhs_error(report);
  return status;
}

}  // namespace detail

void CPWD02(std::span<const std::int32_t> FROM, std::span<std::int32_t> TO, std::int32_t N) {
  if (N <= 0) return;
  // At most the shorter of N and either span is copied; zero or negative N copies nothing.
  const auto n = std::min({static_cast<std::size_t>(N), FROM.size(), TO.size()});
  std::copy_n(FROM.begin(), n, TO.begin());
}

std::int32_t IBTS02(std::int32_t INDX, std::int32_t IP, std::int32_t IOP, std::int32_t& N) {
  (void)IOP;
  const std::int32_t h = header();
  const std::int32_t size = table_size();
  if (h < 1 || size < 1) {
    print(fmt("(A,A,I8,A,I8)", {" *** ERROR Hashing table is corrupted.", " IXHASH:", h,
                                " NWHASH:", size}));
    ABRT00();
    return 0;
  }
  const std::int32_t nwr = DHSWRK.NWR;
  if (nwr < 1) {
    print(fmt("(A,I8)", {" *** ERROR NWR is wrong: ", nwr}));
    ABRT00();
    return 0;
  }
  const std::int64_t a = IP;
  // IP is a zero-based word offset here. Example: IP 1000 with NWR 512 gives off 488 and a0 512.
  const std::int64_t off = a % nwr;
  const std::int64_t a0 = a - off;
  const std::int32_t first_index = hash_index(INDX, a0);
  const std::int32_t s = slot(first_index);
  auto holds_block = [&](std::int32_t b, std::int64_t block) {
    return is_buffer(b) && owner(b) != 0 && std::abs(owner(b)) == INDX && block_address(b) == block;
  };

  // A negative slot is shared, so only a search can tell which buffer holds the block.
  bool chain_search = s < 0;
  if (s > 0 && holds_block(s, a0)) {
    // A hit on the buffer being written behind first finishes that write, so the buffer is back in
    // the chain before it is moved to the head.
    if (async_state(INDX) == -s) detail::finish_write_behind(INDX, "IBTS02");
    if (prev(s) > 0 && next(s) > 0) unlink(s);
    link_head(INDX, s);
    N = 0;
    return s;
  }
  if (!chain_search) {
    // Look ahead through the blocks that start inside the range.
    for (std::int64_t block = a0 + nwr; block - a0 < off + N; block += nwr) {
      const std::int32_t v = slot(hash_index(INDX, block));
      if (v < 0) {
        chain_search = true;
        break;
      }
      if (v > 0 && holds_block(v, block)) {
        N = static_cast<std::int32_t>(block - a);
        return -v;
      }
    }
    // When no slot of the range names a buffer or is shared, none of the range's blocks is in the
    // pool.
    if (!chain_search) return 0;
  }

  // For an MD entry the trusted slot lists replace the walk of the whole chain.
  if (slot_lists_trusted() && is_md_entry(INDX)) return search_slot_lists(INDX, a, first_index, N);

  // Chain search, head first.
  std::int32_t nearest = 0;
  std::int32_t counted = 0;
  for (std::int32_t b = next(INDX); b != INDX && b != 0; b = next(b)) {
    if (!is_buffer(b)) {
      KELE.IERR = -1;
      print(fmt("(5X,A,I4)", {"ERROR RETURN FROM IBTS02 ERROR FLAG:", -1}));
      print(fmt("(5X,A,A,I8,A,I8)", {"A buffer in front of control packet.", " INDX:", INDX, " LAD:", b}));
      ABRT00();
      KELE.IPSWMD = 4;
      DHSPAR.trace_operation = 3;
      TRAC00(3);
      return 0;
    }
    if (++counted > DHSWRK.buffers) {
      KELE.IERR = -2;
      print(fmt("(5X,A,I4)", {"ERROR RETURN FROM IBTS02 ERROR FLAG:", -2}));
      print(fmt("(5X,A,I8)", {"Chain of buffers is linked in loop. N:", counted}));
      ABRT00();
      return 0;
    }
    // d is the distance of the buffer's block from A. A block with d < N and d > -NWR overlaps the
    // range. d ≤ 0 means it holds A: with NWR 512, A 1000, a block at 512 gives d -488, a hit.
    const std::int64_t d = static_cast<std::int64_t>(block_address(b)) - a;
    if (d < N && nwr + d > 0) {
      if (d <= 0) return chain_search_hit(INDX, first_index, b, N);
      nearest = b;
      // Shrinking N keeps only buffers that start nearer to A later in the walk.
      N = static_cast<std::int32_t>(d);
    }
  }
  return nearest > 0 ? -nearest : 0;
}

std::int32_t IBGT02(std::int32_t INDX, std::int32_t IP, std::int32_t IBUF) {
  const std::int32_t h = header();
  std::int32_t chosen = 0;
  if (IBUF > 0) {
    if (is_untouched(IBUF)) link_untouched();
    chosen = IBUF;
  } else if (untouched_count() > 0) {
    // The free chain begins with the buffers never handed out, in layout
    // order; the trace shows the links the chain gives the buffer.
    chosen = take_untouched();
    if (KELE.IPSWMD <= -4) {
      const std::int32_t following = untouched_count() > 0 ? next_untouched() : next(h);
      print(fmt("(A,I6,A,I6,A,3I8)", {" IBGT02 FREE BUFFER: I=", INDX, " K=", owner(chosen),
                                       " LAD=", chosen, following, h}));
    }
    link_head(INDX, chosen);
    return chosen;
  } else if (prev(h) > h && next(h) > h) {
    chosen = next(h);
    if (KELE.IPSWMD <= -4)
      print(fmt("(A,I6,A,I6,A,3I8)", {" IBGT02 FREE BUFFER: I=", INDX, " K=", owner(chosen),
                                       " LAD=", chosen, next(chosen), prev(chosen)}));
    unlink(chosen);
    link_head(INDX, chosen);
    return chosen;
  } else {
    // Steal: the first buffer, then the tails of the buffered MD-files, the
    // master file and the CD-arrays; the smallest stamp, ties to the first met.
    auto consider = [&](std::int32_t b) {
      if (!is_buffer(b)) return;
      if (chosen == 0 || stamp(b) < stamp(chosen)) chosen = b;
    };
    consider(first_buffer());
    for (std::int32_t i = 1; i <= DHSWRK.md_files; ++i)
      if (sector_length(19 * i) >= 0) consider(prev(19 * i));
    if (DHSWRK.cd_files == 2) {
      const std::int32_t start = (DHSWRK.md_files + DHSWRK.save_files) * 19;
      consider(prev(start + 19));
      for (std::int32_t j = 1; j <= KELE.NCDA; ++j) consider(prev(start + 38 + 4 * j));
    }
    // With no candidate at all, the caller gets -1.
    if (chosen == 0) return -1;
    if (KELE.IPSWMD <= -4)
      print(fmt("(A,I6,A,I6,A,3I8)", {" IBGT02 STOLEN BUFFER: I=", INDX, " K=", owner(chosen),
                                       " LAD=", chosen, next(chosen), prev(chosen)}));
  }

  // A pending write-behind of the owner is completed first.
  std::int32_t k_owner = std::abs(owner(chosen));
  // The owner's pending write-behind is finished first. Its buffer may replace the choice when its
  // stamp is not newer.
  if (k_owner > 0 && entry_known(k_owner) && async_state(k_owner) != 0) {
    const std::int32_t t = -async_state(k_owner);
    const std::int32_t status = detail::finish_write_behind(k_owner, "IBGT02");
    if (status < 0) return status;
    if (is_buffer(t) && stamp(t) <= stamp(chosen)) chosen = t;
    k_owner = std::abs(owner(chosen));
  }

  // A modified block is written back before the buffer is reused; while the
  // write fails the buffer stays where it is, so its data is kept.
  if (owner(chosen) > 0) {
    const std::int32_t n = write_block(k_owner, chosen);
    if (KELE.IPSWMD != 0) {
      DHSPAR.current_entry = k_owner;
      TRAC00(1);
    }
    if (n != DHSWRK.NWR) {
      print(" *** ERROR FROM IBGT02 ***");
      print(fmt("(A,3I10)", {" ERROR WRITING BUFFER TO FILE", n, IP, DHSWRK.NWR}));
      KELE.IPSWMD = 3;
      DHSPAR.trace_operation = 3;
      TRAC00(3);
      KELE.IPSWMD = 0;
      ABRT00();
      print_write_failure(k_owner, block_address(chosen), DHSWRK.NWR);
      if (n == -7) KELE.IERR = -7;
      // Status 0 becomes -1 and any other status becomes negative; a short count of 100 returns
      // -100.
      return n == 0 ? -1 : -std::abs(n);
    }
    owner(chosen) = -k_owner;
  }
  // Unlinking and zeroed links leave the buffer in no chain before it is linked to INDX.
  if (prev(chosen) > 0 && next(chosen) > 0) unlink(chosen);
  prev(chosen) = next(chosen) = 0;
  if (owner(chosen) != 0) {
    // A buffer the table cannot remove is kept in INDX's chain and the table is checked and
    // printed; the caller gets -255.
    if (!detail::hash_remove(chosen)) {
      const std::int32_t index = hash_index(std::abs(owner(chosen)), block_address(chosen));
      print(fmt("(A,4I10)", {" IBGT02 Undetected error in hashing table.", slot(index), chosen,
                             index, h}));
      ABRT00();
      link_head(INDX, chosen);  // kept in a chain rather than lost
      HCHK02();
      return -255;
    }
  }
  // The buffer is handed out free: no block, owner or stamp. The caller sets them.
  block_address(chosen) = 0;
  owner(chosen) = 0;
  stamp(chosen) = 0;
  link_head(INDX, chosen);
  return chosen;
}

std::int32_t IBRD02(std::int32_t INDX, std::int32_t NW, std::span<std::int32_t> A,
                    std::int32_t& IP) {
  const std::int32_t nwr = DHSWRK.NWR;
  begin_transfer(INDX, NW, IP, 2);
  // NW must fit the caller's array, IP must be at least 1, and INDX must be a known entry.
  if (NW < 0 || static_cast<std::size_t>(NW) > A.size() || IP < 1 || !entry_known(INDX)) {
    report_read(-4, INDX, NW, IP);
    return -4;
  }
  // Reading may reach one word past the length in use. With 100 words in use, IP 100 and NW 2
  // pass, while NW 3 fails.
  if (static_cast<std::int64_t>(IP) - 1 + NW > static_cast<std::int64_t>(length_in_use(INDX)) + 1) {
    report_read(-20, INDX, NW, IP);
    return -20;
  }
  std::int64_t a = static_cast<std::int64_t>(IP) - 1;
  std::int32_t remaining = NW;
  std::size_t pos = 0;
  bool direct_allowed = true;
  while (remaining > 0) {
    const std::int64_t off = a % nwr;
    const std::int64_t a0 = a - off;
    std::int32_t n = remaining;
    // IBTS02 gives a buffer holding A, a negative index of one starting N words later, or 0 with
    // none in range.
    std::int32_t b = IBTS02(INDX, static_cast<std::int32_t>(a), 2, n);
    if (KELE.IERR < 0 && b == 0 && KELE.IERR != -7) return -1;
    // A pending write-behind is finished and the same position searched again, since its buffer
    // may be the one wanted.
    if (b <= 0 && async_state(INDX) < 0) {
      if (detail::finish_write_behind(INDX, "IBRD02") < 0) {
        report_read(-11, INDX, NW, IP);
        return -11;
      }
      continue;
    }
    // The direct read needs DIRTRA not negative, at least DIRTRA and NWR words left, and a
    // sector-aligned start.
    if (b <= 0 && direct_allowed && DHSPAR.DIRTRA >= 0 && remaining >= DHSPAR.DIRTRA &&
        remaining >= nwr && at_sector_start(INDX, a)) {
      // The direct part ends on a block boundary. With NWR 512, off 128 and 1300 words left, q =
      // 1024 - 128 = 896.
      const std::int32_t q =
          static_cast<std::int32_t>(nwr * ((remaining + off) / nwr) - off);
      std::int32_t got = 0;
      bool abandoned = false;
      while (got < q) {
        const std::int32_t m = IINP00(unit_index_word(INDX), q - got, A.subspan(pos + got),
                                      static_cast<std::int32_t>(a + got), unit_index_word(INDX));
        // Status -3 gives up direct reading for the rest of the call, and the same words are read
        // through the pool.
        if (m == -3) {
          abandoned = true;
          break;
        }
        if (m < 1) {
          report_read(-1, INDX, NW, IP);
          return -1;
        }
        got += m;
      }
      if (abandoned) {
        direct_allowed = false;
        continue;
      }
      // The pool may hold newer data than the file for blocks of the range.
      std::int64_t p = a;
      std::int32_t rest = q;
      while (rest > 0) {
        std::int32_t span_n = rest;
        const std::int32_t c = IBTS02(INDX, static_cast<std::int32_t>(p), 2, span_n);
        if (c == 0) break;
        if (c < 0) {
          p += span_n;
          rest -= span_n;
          continue;
        }
        const std::int64_t within = p % nwr;
        const std::int32_t m = static_cast<std::int32_t>(std::min<std::int64_t>(nwr - within, rest));
        // Words of modified buffers (positive owner) replace the file's older words; clean buffers
        // only get a new stamp.
        if (owner(c) == 0) {
          report_read(-7, INDX, NW, IP);
          return -7;
        }
        if (owner(c) > 0)
          std::copy_n(data(c).begin() + within, m, A.begin() + static_cast<std::ptrdiff_t>(pos + (p - a)));
        stamp_now(c);
        p += m;
        rest -= m;
      }
      a += q;
      pos += static_cast<std::size_t>(q);
      remaining -= q;
      continue;
    }
    if (b <= 0) {
      // The block is not in the pool: a buffer is registered for it before the read, and released
      // again if the read fails.
      b = IBGT02(INDX, static_cast<std::int32_t>(a0), 0);
      if (b < 1) {
        const std::int32_t flag = b == -7 ? -7 : -6;
        report_read(flag, INDX, NW, IP, flag == -7 ? std::vector<std::string>{"Unable to extend file size."}
                                                   : std::vector<std::string>{});
        return flag;
      }
      block_address(b) = static_cast<std::int32_t>(a0);
      owner(b) = -INDX;
      detail::hash_add(INDX, static_cast<std::int32_t>(a0), b);
      if (read_block(INDX, b) != 0) {
        release_buffer(b);
        report_read(-3, INDX, NW, IP);
        return -3;
      }
    }
    const std::int32_t m = static_cast<std::int32_t>(std::min<std::int64_t>(nwr - off, remaining));
    std::copy_n(data(b).begin() + off, m, A.begin() + static_cast<std::ptrdiff_t>(pos));
    DHSPAR.current_buffer = b;
    stamp_now(b);
    a += m;
    pos += static_cast<std::size_t>(m);
    remaining -= m;
  }
  // IP is returned one-based, just past the last word read.
  IP = static_cast<std::int32_t>(a + 1);
  // A failed write-behind turns the result into its negative status even though all words were
  // read.
  const std::int32_t behind = write_behind(INDX, "IBRD02");
  return behind < 0 ? behind : NW;
}

std::int32_t IBWT02(std::int32_t INDX, std::int32_t NW, std::span<const std::int32_t> A,
                    std::int32_t& IP) {
  const std::int32_t nwr = DHSWRK.NWR;
  begin_transfer(INDX, NW, IP, 1);
  if (NW < 0 || static_cast<std::size_t>(NW) > A.size() || IP < 1 || !entry_known(INDX)) {
    report_write(-4, INDX, NW, IP, {}, false);
    return -4;
  }
  std::int64_t a = static_cast<std::int64_t>(IP) - 1;
  std::int32_t remaining = NW;
  std::size_t pos = 0;
  const std::int32_t indu = unit_index_word(INDX);
  while (remaining > 0) {
    const std::int64_t off = a % nwr;
    const std::int64_t a0 = a - off;
    // The search starts at the block start a0, so the range is widened by off.
    std::int32_t n = static_cast<std::int32_t>(off + remaining);
    std::int32_t b = IBTS02(INDX, static_cast<std::int32_t>(a0), 1, n);
    if (KELE.IERR < 0 && b == 0 && KELE.IERR != -7) return -1;
    if (b <= 0 && async_state(INDX) < 0) {
      if (detail::finish_write_behind(INDX, "IBWT02") < 0) {
        report_write(-11, INDX, NW, IP, {}, false);
        return -11;
      }
      continue;
    }
    if (b <= 0) {
      const std::int64_t used = length_in_use(INDX);
      if (used < 0) {
        report_write(-9, INDX, NW, IP, {}, false);
        return -9;
      }
      // end is the first block boundary at or above the length in use: 1000 words with NWR 512
      // give 1024; 0 words give 0.
      const std::int64_t end = used == 0 ? 0 : (used - 1) / nwr * nwr + nwr;
      // With LZERO set, a direct write must not begin past the end, or it would leave a hole of
      // unwritten blocks.
      if ((DHSPAR.LZERO == 0 || a0 <= end) && DHSPAR.DIRTRA >= 0 && remaining >= DHSPAR.DIRTRA &&
          remaining >= nwr && at_sector_start(INDX, a)) {
        const std::int64_t q = static_cast<std::int64_t>(nwr) * ((remaining + off) / nwr);
        // Drop the pool's copies of the blocks the direct write replaces.
        bool through_pool = false;
        // Buffers starting later in the range are dropped, since the direct write replaces their
        // blocks. A buffer holding a0 sends the write through the pool instead.
        for (;;) {
          std::int32_t range = static_cast<std::int32_t>(q);
          const std::int32_t c = IBTS02(INDX, static_cast<std::int32_t>(a0), 1, range);
          if (c == 0) break;
          if (c > 0) {
            b = c;
            through_pool = true;
            break;
          }
          const std::int32_t dropped = -c;
          if (!detail::hash_remove(dropped)) {
            report_write(-255, INDX, NW, IP,
                         {fmt("(A,4I10)", {" Undetected error in hashing table.",
                                           slot(hash_index(INDX, block_address(dropped))), dropped,
                                           hash_index(INDX, block_address(dropped)), header()})},
                         true);
            return -255;
          }
          block_address(dropped) = 0;
          owner(dropped) = 0;
          stamp(dropped) = 0;
          unlink(dropped);
          link_tail(header(), dropped);
        }
        if (!through_pool) {
          const std::int32_t words = static_cast<std::int32_t>(q - off);
          std::int32_t done = 0;
          while (done < words) {
            const std::int32_t m = IOUT00(indu, words - done, A.subspan(pos + done),
                                          static_cast<std::int32_t>(a + done), indu);
            if (m < 1) {
              const std::int32_t flag = m == -7 ? -7 : -1;
              if (flag == -7) {
                KELE.IERR = -7;
                report_write(-7, INDX, NW, IP,
                             {fmt("(A,A,I8,A,I5,A,I12,A,I12)",
                                  {"Unable to extend file. ", "IST=", m, " INDF=", indu, " MRC=",
                                   length_in_use(INDX), " KMAX=", maximum_length(INDX)})},
                             false);
              } else {
                report_write(-1, INDX, NW, IP,
                             {fmt("(A,A,I8,A,I5,A,I12,A,I8)",
                                  {"Error from direct transfer. ", "IST=", m, " INDF=", indu,
                                   " IP=", static_cast<std::int32_t>(a + done), " NO=", words - done})},
                             true);
              }
              print_write_failure(INDX, a + done, words - done);
              return flag;
            }
            // Each pass advances by the count written, capped at what was left.
            done += std::min(m, words - done);
          }
          a += words;
          pos += static_cast<std::size_t>(words);
          remaining -= words;
          // The length in use grows to the last word written, never shrinks.
          if (length_in_use(INDX) < a) length_in_use(INDX) = static_cast<std::int32_t>(a);
          continue;
        }
      }
      if (b <= 0) {
        b = IBGT02(INDX, static_cast<std::int32_t>(a0), 0);
        if (b < 1) {
          report_write(-6, INDX, NW, IP, {}, false);
          return -6;
        }
        block_address(b) = static_cast<std::int32_t>(a0);
        owner(b) = -INDX;
        detail::hash_add(INDX, static_cast<std::int32_t>(a0), b);
        std::span<std::int32_t> words = data(b);
        // A block at or past the end has nothing on the file, so it starts as IZERO instead of
        // being read.
        if (a0 >= end) {
          std::fill(words.begin(), words.end(), DHSPAR.IZERO);
          if (DHSPAR.LZERO != 0 && a0 > end) {
            // Clear the gap blocks on the file so that it has no holes.
            for (std::int64_t gap = end; gap < a0; gap += nwr) {
              ++block_writes;
              const std::int32_t m = IOUT00(indu, nwr, words, static_cast<std::int32_t>(gap), indu);
              if (m != nwr) {
                release_buffer(b);
                const std::int32_t flag = m == -7 ? -7 : -2;
                if (flag == -7) KELE.IERR = -7;
                report_write(flag, INDX, NW, IP,
                             {fmt("(A,A,I8,A,I5,A,I12,A,I8)",
                                  {"Error clearing a block on file. ", "IST=", m, " INDF=", indu,
                                   " L=", static_cast<std::int32_t>(gap), " NWR=", nwr})},
                             true);
                print_write_failure(INDX, gap, nwr);
                return flag;
              }
            }
          }
        } else if (off != 0 || remaining < nwr) {
          if (read_block(INDX, b) != 0) {
            release_buffer(b);
            report_write(-3, INDX, NW, IP, {}, true);
            return -3;
          }
        }
      }
    }
    const std::int32_t m = static_cast<std::int32_t>(std::min<std::int64_t>(nwr - off, remaining));
    std::copy_n(A.begin() + static_cast<std::ptrdiff_t>(pos), m, data(b).begin() + off);
    // A positive owner marks the buffer modified, so a later flush or steal writes it.
    owner(b) = INDX;
    DHSPAR.current_buffer = b;
    stamp_now(b);
    a += m;
    pos += static_cast<std::size_t>(m);
    remaining -= m;
    if (length_in_use(INDX) < a) length_in_use(INDX) = static_cast<std::int32_t>(a);
  }
  IP = static_cast<std::int32_t>(a + 1);
  const std::int32_t behind = write_behind(INDX, "IBWT02");
  return behind < 0 ? behind : NW;
}

}  // namespace torvi
