/*
 * Keeps numbered integer arrays in fixed-size blocks of the CD-file, reached through index blocks
 * in the master file and cached in pool buffers chained to each array's directory entry. The
 * public calls NCDR01, NCDW01, CDAC01, SCDW00 and ICDR00 check their arguments, then find a word's
 * block through block_of: a quick scan of the array's chain, else IWRB01. IWRB01 lends the array's
 * chain to the CD-file entry while BlockSearch scans it, walks or extends the index blocks and
 * creates any missing data blocks in order. All of them share cd_store, the work array DHSWRK and
 * the DHSPAR words current_buffer and direction, and do nothing new once KELE.IERR is negative.
 */
#include "dhs/cd_arrays.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dhs/buffer_pool.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/pool_words.hpp"

namespace torvi {

// Set by the system open; detail::reset_cd_store puts it back to its start values, which closes
// the store for store_open.
CdStore cd_store;

using pool::fmt;
using pool::print;

namespace {

// Word addresses and word numbers must fit a 32-bit signed word; any transfer whose last word
// would lie beyond this is refused.
constexpr std::int64_t kLargestWord = std::numeric_limits<std::int32_t>::max();

// The sentinel is the last word of the array's 4-word entry: with D = 100, array 3 has its entry
// in words 109 to 112.
std::int32_t directory_index(std::int32_t ia) { return cd_store.cd_file + 4 * ia; }
std::int32_t& written_length(std::int32_t e) { return DHSWRK.at(e); }
// Each block spends 3 words on its header, so NWR = 128 leaves 125 array words per block.
std::int32_t array_words() { return DHSWRK.NWR - 3; }
std::int32_t first_word_number(std::int32_t b) { return pool::data(b)[0]; }

bool store_open() {
  return DHSWRK.cd_files == 2 && cd_store.cd_file > 0 && cd_store.arrays > 0;
}

// Moves the whole chain of sentinel FROM (possibly empty) to sentinel TO,
// which must be empty; FROM is left empty.
void move_chain(std::int32_t from, std::int32_t to) {
  const std::int32_t head = pool::next(from);
  const std::int32_t tail = pool::prev(from);
  if (head == from || head == 0) {
    pool::next(to) = pool::prev(to) = to;
  } else {
    pool::next(to) = head;
    pool::prev(to) = tail;
    pool::prev(head) = to;
    pool::next(tail) = to;
  }
  pool::next(from) = pool::prev(from) = from;
}

// One word of a file of the store through the pool; the channel result.
std::int32_t read_word(std::int32_t k, std::int64_t address, std::int32_t& value) {
  // Only addresses 1 to kLargestWord are passed on to the channel read; others give -4 without a
  // transfer.
  if (address < 1 || address > kLargestWord) return -4;
  std::array<std::int32_t, 1> word{};
  std::int32_t ip = static_cast<std::int32_t>(address);
  const std::int32_t n = IBRD02(k, 1, word, ip);
  value = word[0];
  return n;
}

std::int32_t write_words(std::int32_t k, std::int64_t address, std::span<const std::int32_t> words) {
  // The last word, address + size - 1, must fit; -20 here is what the callers turn into flag -4.
  if (address < 1 || address + static_cast<std::int64_t>(words.size()) - 1 > kLargestWord) return -20;
  std::int32_t ip = static_cast<std::int32_t>(address);
  return IBWT02(k, static_cast<std::int32_t>(words.size()), words, ip);
}

std::int32_t write_word(std::int32_t k, std::int64_t address, std::int32_t value) {
  return write_words(k, address, std::span<const std::int32_t>(&value, 1));
}

// Address of a new block at the next free block of entry K's file, or 0 when
// it would lie beyond the file's largest size.
std::int32_t new_block(std::int32_t k, std::int32_t& next_block) {
  const std::int64_t nwr = DHSWRK.NWR;
  // Blocks are numbered from 0 and addresses from 1: with NWR = 128, block 2 starts at 257 and
  // ends at 384.
  const std::int64_t address = static_cast<std::int64_t>(next_block) * nwr + 1;
  const std::int64_t limit = pool::maximum_length(k);
  // A file limit of 0 or less means no limit beyond kLargestWord. The counter advances only when
  // the block fits, so a refusal uses up nothing.
  if (address + nwr - 1 > kLargestWord || (limit > 0 && address + nwr - 1 > limit)) return 0;
  ++next_block;
  return static_cast<std::int32_t>(address);
}

// The block search of IWRB01 on the chain lent to the CD-file entry.
class BlockSearch {
 public:
  BlockSearch(std::int32_t ia, std::int32_t jj, std::int32_t indi) : ia_(ia), jj_(jj), indi_(indi) {}

  std::int32_t run() {
    const std::int32_t d = cd_store.cd_file;
    const std::int32_t bs = array_words();
    // Short search among the cached blocks, head first.
    std::int32_t counted = 0;
    // The chain is walked from D because IWRB01 has lent the array's chain to it. The count stops
    // a damaged chain from looping.
    for (std::int32_t b = pool::next(d); b != d && b != 0; b = pool::next(b)) {
      if (!pool::is_buffer(b) || ++counted > DHSWRK.buffers) return fail(-2, 0, true);
      // With 125 words per block and a cached block starting at word 251, JJ = 300 gives offset
      // 49, a hit. JJ = 200 gives -51, the previous block. JJ = 400 gives 149, the next block.
      const std::int64_t offset = static_cast<std::int64_t>(jj_) - first_word_number(b);
      if (offset >= 0 && offset < bs) {
        DHSPAR.current_buffer = b;
        return static_cast<std::int32_t>(offset);
      }
      if (offset >= -bs && offset < 0) {
        const std::int32_t previous = pool::data(b)[1];
        return previous > 0 ? load(previous) : fail(-2, 0, true);
      }
      if (offset >= bs && offset < 2 * static_cast<std::int64_t>(bs)) {
        const std::int32_t following = pool::data(b)[2];
        if (following > 0) return load(following);
        if (following < 0) return fail(-2, 0, true);
        // A next link of 0 means the following block is not made yet, so the index walk decides
        // whether to create it.
        break;
      }
    }
    return descend();
  }

 private:
  std::int32_t descend() {
    const std::int32_t m = cd_store.master;
    const std::int32_t nwr = DHSWRK.NWR;
    const std::int32_t bs = array_words();
    // q is the block's ordinal and p the forward-link word of the array's first index block, which
    // sits at block IA - 1 of the master file.
    std::int32_t q = (jj_ - 1) / bs;
    std::int32_t p = (ia_ - 1) * nwr + 3;
    // Each index block holds bs slots. With bs = 125 and JJ = 20000, q = 159, so one forward hop
    // leaves q = 34 in the second index block.
    while (q >= bs) {
      std::int32_t link = 0;
      if (read_word(m, p, link) < 0 || link < 0) return fail(-2, 0, true);
      // A missing index block is made empty, with its back link at the block just left, and is
      // chained in before the walk goes on.
      if (link == 0) {
        const std::int32_t address = new_block(m, cd_store.master_next_block);
        if (address == 0) return fail(-4, 0, false);
        if (const std::int32_t r = write_word(m, p, address); r < 0) return fail(r == -20 ? -4 : -3, r, true);
        std::vector<std::int32_t> block(static_cast<std::size_t>(nwr), 0);
        block[1] = p - 2;
        if (const std::int32_t r = write_words(m, address, block); r < 0)
          return fail(r == -20 ? -4 : -3, r, true);
        link = address;
      }
      p = link + 2;
      q -= bs;
    }
    std::int32_t address = 0;
    // The slot of q lies at index address + 3 + q, which is p + q + 1.
    if (const std::int32_t r = read_word(m, static_cast<std::int64_t>(p) + q + 1, address); r < 0)
      return fail(r == -20 ? -4 : -3, r, true);
    if (address > 0) return load(address);
    if (address < 0) return fail(-2, 0, true);
    return create(p - 2, q);
  }

  // Creates the data blocks up to the one of JJ; INDEX is the address of the
  // index block whose slot SLOT is empty.
  std::int32_t create(std::int32_t index, std::int32_t slot) {
    const std::int32_t m = cd_store.master;
    const std::int32_t d = cd_store.cd_file;
    const std::int32_t nwr = DHSWRK.NWR;
    const std::int32_t bs = array_words();
    // Look back for the nearest existing block.
    std::int32_t block_index = index;
    // Searches from the slot before the empty one, then through back-linked index blocks. The hop
    // count is bounded by the master file's block count so that a looping back chain ends.
    std::int32_t j = slot - 1;
    std::int32_t found = 0;
    for (std::int32_t hops = 0; found == 0; ++hops) {
      for (; j >= 0; --j) {
        std::int32_t v = 0;
        if (const std::int32_t r = read_word(m, static_cast<std::int64_t>(block_index) + 3 + j, v); r < 0)
          return fail(-3, r, true);
        if (v < 0) return fail(-2, 0, true);
        if (v > 0) {
          found = v;
          break;
        }
      }
      if (found != 0) break;
      std::int32_t back = 0;
      if (const std::int32_t r = read_word(m, static_cast<std::int64_t>(block_index) + 1, back); r < 0)
        return fail(-3, r, true);
      if (back <= 0 || hops > cd_store.master_next_block) break;
      block_index = back;
      j = bs - 1;
    }
    std::int32_t first = 0;
    if (found == 0) {
      // The array has no block yet: block 0 goes into slot 0 of its first
      // index block.
      if (block_index != (ia_ - 1) * nwr + 1) return fail(-2, 0, true);
      found = new_block(d, cd_store.cd_next_block);
      if (found == 0) return fail(-4, 0, false);
      // Block 0 starts at word 1 and has no neighbours.
      const std::array<std::int32_t, 3> header{1, 0, 0};
      if (const std::int32_t r = write_words(d, found, header); r < 0) return fail(r == -20 ? -4 : -3, r, true);
      if (const std::int32_t r = write_word(m, static_cast<std::int64_t>(block_index) + 3, found); r < 0)
        return fail(-3, r, true);
      first = 1;
      j = 0;
    } else {
      // The first word number of the nearest block tells from which block ordinal the creation
      // goes on.
      if (const std::int32_t r = read_word(d, found, first); r < 0) return fail(-3, r, true);
      if (first < 1) return fail(-2, 0, true);
    }
    // Create each following block up to the one wanted.
    const std::int32_t wanted = (jj_ - 1) / bs;
    // Blocks are made one by one so every block between the last existing one and the wanted one
    // is linked both ways and indexed. With bs = 125, an existing block starting at 126 and JJ =
    // 400, blocks starting at 251 and 376 are made.
    for (std::int32_t block = (first - 1) / bs; block < wanted; ++block) {
      const std::int32_t address = new_block(d, cd_store.cd_next_block);
      if (address == 0) return fail(-4, 0, false);
      if (const std::int32_t r = write_word(d, static_cast<std::int64_t>(found) + 2, address); r < 0)
        return fail(r == -20 ? -4 : -3, r, true);
      const std::array<std::int32_t, 3> header{first + bs, found, 0};
      if (const std::int32_t r = write_words(d, address, header); r < 0) return fail(r == -20 ? -4 : -3, r, true);
      // When the slots of this index block run out, the next one must already exist, as descend
      // created the index blocks up to the wanted slot.
      if (++j >= bs) {
        std::int32_t forward = 0;
        if (const std::int32_t r = read_word(m, static_cast<std::int64_t>(block_index) + 2, forward); r < 0)
          return fail(-3, r, true);
        if (forward <= 0) return fail(-2, 0, true);
        block_index = forward;
        j = 0;
      }
      if (const std::int32_t r = write_word(m, static_cast<std::int64_t>(block_index) + 3 + j, address); r < 0)
        return fail(-3, r, true);
      found = address;
      first += bs;
    }
    return load(found);
  }

  // Brings the block at ADDRESS of the CD-file into a buffer.
  std::int32_t load(std::int32_t address) {
    std::int32_t word = 0;
    // A one-word pooled read of the block's first word brings the block in and leaves its buffer
    // in the current-buffer word, which the lines below check.
    const std::int32_t r = read_word(cd_store.cd_file, address, word);
    if (r == -20) {
      // The address lies beyond the CD-file's data: the store is damaged.
      if (KELE.IERR > 0) KELE.IERR = 0;
      for (int i = 0; i < 3; ++i) print("");
      print(" *** WARNING FROM IWRB01 ***");
      print(fmt("(A,I6)", {"     FLAG =", -20}));
      print(arguments());
      return fail(-2, r, true);
    }
    if (r < 0) return fail(-2, r, true);
    const std::int32_t b = DHSPAR.current_buffer;
    if (!pool::is_buffer(b)) return fail(-2, r, true);
    const std::int64_t offset = static_cast<std::int64_t>(jj_) - first_word_number(b);
    // The loaded block must hold JJ. Otherwise the address led to the wrong block and the links
    // are reported as damaged.
    if (offset < 0 || offset >= array_words()) return fail(-2, r, true);
    return static_cast<std::int32_t>(offset);
  }

  std::string arguments() const {
    return fmt("(5X,A,I4,A,I8,A,I5)", {"INPUT ARGUMENTS : IA=", ia_, " JJ=", jj_, " INDI=", indi_});
  }

  std::int32_t fail(std::int32_t flag, std::int32_t status, bool with_cause) {
    // A status of 0 keeps the last channel status for the printed cause line.
    if (status != 0) DHSPAR.last_status = status;
    if (with_cause && flag == -2)
      print(fmt("(A,I6)", {"     Error reading from CD-file. ISTUS=", DHSPAR.last_status}));
    if (with_cause && flag == -3)
      print(fmt("(A,I6)", {"     Error reading from Master-file. ISTUS=", DHSPAR.last_status}));
    DhsErrorReport report;
    report.routine = "IWRB01";
    report.flag = flag;
    report.argument_line = arguments();
    report.walk_back = false;
    report_dhs_error(report);
    return flag;
  }

  std::int32_t ia_, jj_, indi_;
};

// The entering line of the transfer routines.
std::string entering(const char* routine, std::int32_t ia, std::int32_t ip, std::int32_t nw,
                     const char* ip_format) {
  // NCDR01 prints IP as I8 and NCDW01 as I7.
  return fmt(std::string("(5X,A,I4,A,") + ip_format + ",A,I6)",
             {std::string("ENTERING ") + routine + " : IA=", ia, " IP=", ip, " NW=", nw});
}

// The search of word IP in the chain of array entry E, head first: the
// buffer, or 0 when no cached block holds it.
std::int32_t cached_block(std::int32_t e, std::int32_t ip) {
  // Only exact hits count here, offsets 0 to NWR - 4. A broken chain just gives 0, leaving the
  // checks to IWRB01.
  const std::int32_t limit = DHSWRK.NWR - 4;
  std::int32_t counted = 0;
  for (std::int32_t b = pool::next(e); b != e && b != 0; b = pool::next(b)) {
    if (!pool::is_buffer(b) || ++counted > DHSWRK.buffers) return 0;
    const std::int64_t d = static_cast<std::int64_t>(ip) - first_word_number(b);
    if (d >= 0 && d <= limit) return b;
  }
  return 0;
}

// Finds or creates the block of word IP of array IA; the buffer and the
// offset of IP in it, or a flag of the caller (-4 or -1) with buffer 0.
std::int32_t block_of(std::int32_t ia, std::int32_t ip, std::int32_t& offset) {
  const std::int32_t e = directory_index(ia);
  if (const std::int32_t b = cached_block(e, ip); b != 0) {
    offset = ip - first_word_number(b);
    return b;
  }
  const std::int32_t r = IWRB01(ia, ip, e);
  // Every failure of IWRB01 other than -4 is passed on as -1.
  if (r < 0) {
    offset = r == -4 ? -4 : -1;
    return 0;
  }
  offset = r;
  return DHSPAR.current_buffer;
}

void use(std::int32_t b) {
  // A buffer is not re-stamped when its stamp already equals use_clock - 1.
  if (pool::stamp(b) != DHSPAR.use_clock - 1) pool::stamp_now(b);
}

// The transfer of NCDR01: reads into OUT, or writes from IN when IN is given.
void transfer(std::int32_t IA, std::int32_t& IP, std::int32_t NW, std::int32_t* out,
              const std::int32_t* in, std::size_t room) {
  const bool writing = in != nullptr;
  const std::string enter = entering("NCDR01", IA, IP, NW, "I8");
  if (KELE.IPSWCD >= 2 || KELE.IERR > 0) {
    print("");
    print(enter);
  }
  // Each failure also resets the direction word, so the next NCDR01 reads again.
  auto fail = [&](std::int32_t flag, const char* cause) {
    if (cause != nullptr) print(cause);
    fail_with_report({.routine = "NCDR01", .flag = flag, .argument_line = enter});
    DHSPAR.direction = 2;
  };
  // Arguments are checked before any transfer, even for NW = 0. IP + NW must fit so that the moved
  // IP is still a valid word number.
  if (!store_open() || IA < 1 || IA > cd_store.arrays || IP < 1 || NW < 0 ||
      static_cast<std::size_t>(NW) > room || static_cast<std::int64_t>(IP) + NW > kLargestWord) {
    fail(-2, " *** Input argument in error.");
    return;
  }
  const std::int32_t e = directory_index(IA);
  if (NW > 0) {
    // Reading up to the written length only: with 500 words written, IP = 490 and NW = 20 reaches
    // word 509 and is refused.
    if (!writing && static_cast<std::int64_t>(IP) + NW - 1 > written_length(e)) {
      fail(-3, " *** Attempt to read outside written data.");
      return;
    }
    const std::int32_t bs = array_words();
    std::int32_t ip = IP;
    std::int32_t done = 0;
    while (done < NW) {
      std::int32_t offset = 0;
      const std::int32_t b = block_of(IA, ip, offset);
      if (b == 0) {
        if (offset == -4) fail(-4, " *** Attempt to write outside file limit.");
        else fail(-1, nullptr);
        return;
      }
      // A transfer is split at block ends. With 125 words per block, IP = 120 and NW = 10 moves 6
      // words from one block and 4 from the next.
      const std::int32_t m = std::min(bs - offset, NW - done);
      std::span<std::int32_t> words = pool::data(b).subspan(static_cast<std::size_t>(3 + offset));
      if (writing) {
        std::copy_n(in + done, m, words.begin());
        pool::owner(b) = cd_store.cd_file;
      } else {
        std::copy_n(words.begin(), m, out + done);
      }
      // The buffer just used goes to the head of the array's chain, where the head-first searches
      // look first.
      if (pool::next(e) != b) {
        pool::unlink(b);
        pool::link_head(e, b);
      }
      use(b);
      done += m;
      ip += m;
    }
  }
  IP += NW;
  // The written length only grows, to the last word written.
  if (writing && IP - 1 > written_length(e)) written_length(e) = IP - 1;
  if (KELE.IPSWCD >= 2) {
    print(fmt("(5X,A,I8)", {"LEAVING NCDR01 : IP=", IP}));
    if (KELE.IPSWCD >= 3 && NW < 50 && NW > 0) {
      const std::int32_t* words = writing ? in : out;
      // Words are dumped ten to a line, after 25 blanks.
      for (std::int32_t i = 0; i < NW; i += 10) {
        std::string line(25, ' ');
        for (std::int32_t j = i; j < std::min(NW, i + 10); ++j) line += fmt("(I8)", {words[j]});
        print(line);
      }
    }
  }
  // Direction 1 holds for one transfer only.
  DHSPAR.direction = 2;
}

}  // namespace

std::int32_t IWRB01(std::int32_t IA, std::int32_t JJ, std::int32_t INDI) {
  const std::int32_t d = cd_store.cd_file;
  // Each end of the chain must be the sentinel itself or a buffer above it. Any other link ends
  // the call with -1.
  for (const std::int32_t end : {pool::prev(INDI), pool::next(INDI)}) {
    if (end != INDI && (end < INDI || !pool::is_buffer(end))) {
      print("     A buffer pointer has an impossible value.");
      print(fmt("(A,I6,A,I6,A,I6)", {" INDX=", d, " INDI=", INDI, " LAD =", end}));
      DhsErrorReport report;
      report.routine = "IWRB01";
      report.flag = -1;
      report.argument_line =
          fmt("(5X,A,I4,A,I8,A,I5)", {"INPUT ARGUMENTS : IA=", IA, " JJ=", JJ, " INDI=", INDI});
      report_dhs_error(report);
      return -1;
    }
  }
  // A closed store or JJ < 1 gives -2 without a report.
  if (!store_open() || JJ < 1) return -2;
  // The CD-file entry's chain must be empty here. The array's chain is put there for the search
  // and the pooled reads of the CD-file, then whatever D holds is handed back to INDI and D is
  // left empty.
  move_chain(INDI, d);
  const std::int32_t result = BlockSearch(IA, JJ, INDI).run();
  move_chain(d, INDI);
  return result;
}

void NCDR01(std::int32_t IA, std::int32_t& IP, std::int32_t NW, std::span<std::int32_t> A) {
  // After an earlier error nothing is moved, but the direction word is still reset.
  if (KELE.IERR < 0) {
    DHSPAR.direction = 2;
    return;
  }
  if (DHSPAR.direction == 1) transfer(IA, IP, NW, nullptr, A.data(), A.size());
  else transfer(IA, IP, NW, A.data(), nullptr, A.size());
}

void NCDW01(std::int32_t IA, std::int32_t& IP, std::int32_t NW, std::span<const std::int32_t> A) {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWCD >= 2) print(entering("NCDW01", IA, IP, NW, "I7"));
  // Makes the shared transfer write. It resets the direction to 2 on both success and failure.
  DHSPAR.direction = 1;
  transfer(IA, IP, NW, nullptr, A.data(), A.size());
  if (KELE.IERR < 0) {
    for (int i = 0; i < 3; ++i) print("");
    print(" *** ERROR RETURN FROM NCDW01 ***");
  }
  if (KELE.IPSWCD >= 2 || KELE.IERR > 0) print(fmt("(5X,A,I7)", {"LEAVING NCDW01 : IP=", IP}));
}

void CDAC01(std::int32_t IARR, std::int32_t& IP, std::int32_t NW, std::int32_t ICD) {
  if (KELE.IERR < 0) return;
  const std::string enter = fmt("(5X,A,I6,A,I6,A,I6,A,I6)", {"ENTERING CDAC01 : IARR=", IARR, " IP=", IP,
                                                              " NW=", NW, " ICD=", ICD});
  if (KELE.IPSWCD > 0) {
    print("");
    print(enter);
  }
  // With NW = 700 the calls write 300, 300 and then 100 words, each moving IP on. A negative NW
  // reaches NCDW01 unchanged and is refused there.
  std::array<std::int32_t, 300> fill{};
  fill.fill(ICD);
  constexpr std::int32_t chunk = 300;
  if (NW <= chunk) {
    NCDW01(IARR, IP, NW, std::span<const std::int32_t>(fill).first(static_cast<std::size_t>(std::max(NW, 0))));
  } else {
    // Stops at the first chunk whose write sets a negative IERR.
    for (std::int32_t i = 0; i < NW / chunk && KELE.IERR >= 0; ++i) NCDW01(IARR, IP, chunk, fill);
    if (KELE.IERR >= 0 && NW % chunk > 0)
      NCDW01(IARR, IP, NW % chunk, std::span<const std::int32_t>(fill).first(static_cast<std::size_t>(NW % chunk)));
  }
  if (KELE.IERR < 0) {
    fail_call("CDAC01", -1, enter);
  }
  if (KELE.IPSWCD > 0) print(fmt("(5X,A,I6)", {"LEAVING CDAC01 : IP=", IP}));
}

void SCDW00(std::int32_t IA, std::int32_t& IP, std::int32_t I) {
  if (KELE.IERR < 0) {
    ++IP;
    return;
  }
  const std::string enter = fmt("(5X,A,I4,A,I7)", {"ENTERING SCDW00 : IA=", IA, " IP=", IP});
  if (KELE.IPSWCD > 0) print(enter);
  auto fail = [&](std::int32_t flag) {
    fail_call("SCDW00", flag, enter);
    ++IP;
  };
  // IP may not be the largest word number, so IP + 1 still fits.
  if (!store_open() || IA < 1 || IA > cd_store.arrays || IP < 1 || IP == kLargestWord) {
    fail(-2);
    return;
  }
  std::int32_t offset = 0;
  const std::int32_t b = block_of(IA, IP, offset);
  if (b == 0) {
    fail(offset == -4 ? -4 : -1);
    return;
  }
  // The array's words follow the 3 header words of the block.
  pool::data(b)[static_cast<std::size_t>(3 + offset)] = I;
  // The buffer is stamped but, unlike in NCDR01 and ICDR00, not moved to the head of the chain.
  pool::stamp_now(b);
  pool::owner(b) = cd_store.cd_file;
  std::int32_t& written = written_length(directory_index(IA));
  if (IP > written) written = IP;
  ++IP;
  if (KELE.IPSWCD > 0) print(fmt("(5X,A,I7)", {"LEAVING SCDW00 : IP=", IP}));
}

std::int32_t ICDR00(std::int32_t IA, std::int32_t IP) {
  if (KELE.IERR < 0) return 0;
  const std::string enter = fmt("(5X,A,I4,A,I15)", {"ENTERING ICDR00 : IA=", IA, " IP=", IP});
  if (KELE.IPSWCD > 0) {
    print("");
    print(enter);
  }
  auto fail = [&](std::int32_t flag) {
    fail_with_report(
        {.routine = "ICDR00", .flag = flag, .argument_line = enter, .blank_before_flag = true, .walk_back = false});
    return 0;
  };
  // Each refusal returns 0, so a stored 0 can only be told apart from a failure through the error
  // report.
  if (!store_open() || IA < 1 || IA > cd_store.arrays || IP < 1) return fail(-2);
  const std::int32_t e = directory_index(IA);
  if (IP > written_length(e)) return fail(-3);
  std::int32_t offset = 0;
  const std::int32_t b = block_of(IA, IP, offset);
  if (b == 0) return fail(-1);
  if (pool::next(e) != b) {
    pool::unlink(b);
    pool::link_head(e, b);
  }
  use(b);
  const std::int32_t word = pool::data(b)[static_cast<std::size_t>(3 + offset)];
  if (KELE.IPSWCD > 0) {
    print("");
    print(fmt("(5X,A,I8)", {"LEAVING ICDR00 : ICDR00=", word}));
  }
  return word;
}

namespace detail {
// Leaves master, cd_file and arrays at 0, so store_open fails until the system open sets them
// again.
void reset_cd_store() { cd_store = {}; }
}  // namespace detail

}  // namespace torvi
