/*
 * Keeps the allocation accounts of the MD-files in core-data array 10: word 1 holds NWR, word 2
 * the free-list block size, and file F owns the ten words from 10*F+1. allocate and release read a
 * file's account into an Account, change it in memory through serve or free_in_account, and write
 * it back only when they succeed. Free space is tracked in three places: the current free stretch
 * [IPSL1, IPSL2), a linked list of (start, end) pairs in blocks of array 10, and the top of the
 * used area IPL1, which grows toward the limit IPL2. KELE.IERR is the shared error flag: a
 * negative value makes every entry point except ALFR03, ALTK03 and ALRE03 return at once, and
 * nothing can be allocated until ALOP03 has laid the accounts out.
 */
#include "dhs/allocation.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "dhs/cd_allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/pool_words.hpp"

namespace torvi {

using pool::fmt;
using pool::print;

namespace {

// Number of the core-data array that holds both the accounts and the free-list blocks. Every get,
// put, load and store addresses it.
constexpr std::int32_t kAccounts = 10;
// Word positions and results above this do not fit the 32-bit interface. Requests this large fail
// with -3, and results this large come back as 0.
constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();

enum Variant { kD = 0, kI = 1, kS = 2 };
constexpr std::array<const char*, 3> kAllocName{"IAMD03", "IAMI03", "IAMS03"};
constexpr std::array<const char*, 3> kReleaseName{"REMD03", "REMI03", "REMS03"};
// At most one "remaining space is small" warning per variant; detail::reset_allocation clears
// these flags.
std::array<bool, 3> warned{};

// The 10 words of an account, read and written as a whole.
struct Account {
  // File number. Its ten words sit at positions 10*file+1 to 10*file+10 of array 10.
  std::int32_t file = 0;
  std::array<std::int32_t, 10> w{};
  // Account state. Below 1 means the file has no allocation, and allocate refuses state 3 with
  // flag -319.
  std::int32_t& state() { return w[0]; }
  std::int32_t& ISAV() { return w[1]; }
  std::int32_t& IPSL1() { return w[2]; }
  // IPSL1..IPSL2 is the current free stretch [IPSL1, IPSL2). An IPSL1 below 1 means there is no
  // stretch.
  std::int32_t& IPSL2() { return w[3]; }
  // IPL1 is the first word above the used area, and IPL2 is the allocation limit for the file.
  std::int32_t& IPL1() { return w[4]; }
  std::int32_t& IPL2() { return w[5]; }
  // serve never hands out a start below IPLU: a free stretch is cut from whichever end lies at or
  // above it.
  std::int32_t& IPLU() { return w[6]; }
  // First block of the file's free list, or 0 when the list is empty.
  std::int32_t& IPRFI() { return w[7]; }
};

// Accounts exist only when array 10 exists in both the control area and the store, and exactly two
// CD-files are present.
bool accounts_exist() { return KELE.NCDA >= 10 && cd_store.arrays >= 10 && DHSWRK.cd_files == 2; }

// Success is judged only by IERR staying non-negative, so a positive warning flag left from an
// earlier call does not count as a failure.
bool load(Account& a, std::int32_t file) {
  a.file = file;
  std::int32_t ip = 10 * file + 1;
  NCDR01(kAccounts, ip, 10, a.w);
  return KELE.IERR >= 0;
}

bool store(const Account& a) {
  std::int32_t ip = 10 * a.file + 1;
  NCDW01(kAccounts, ip, 10, a.w);
  return KELE.IERR >= 0;
}

std::int32_t get(std::int32_t position) { return ICDR00(kAccounts, position); }
void put(std::int32_t position, std::int32_t value) {
  NCDW01(kAccounts, position, 1, std::span<const std::int32_t>(&value, 1));
}

// Size of a free-list block in words. open_accounts sets it to NWR-3. A block holds the next-block
// link, the entry count n, and then n pairs (start, end).
std::int32_t block_size() { return get(2); }

// Visits the list entries of an account: F(block, j, start, end, n) returns
// true to stop. Blocks are bounded by the written length of array 10, so a
// broken link ends the walk instead of looping.
template <typename F>
void for_entries(Account& a, F&& f) {
  const std::int32_t bs = block_size();
  if (KELE.IERR < 0 || bs < 3) return;
  // There cannot be more blocks than the written length of array 10 divided by the block size,
  // plus one. For example, 10000 words with 1021-word blocks gives 10 hops at most.
  const std::int32_t limit = DHSWRK.at(cd_store.cd_file + 4 * kAccounts) / bs + 1;
  std::int32_t hops = 0;
  for (std::int32_t block = a.IPRFI(); block > 0 && hops <= limit; ++hops) {
    const std::int32_t next = get(block);
    const std::int32_t n = get(block + 1);
    for (std::int32_t j = 1; j <= n && KELE.IERR >= 0; ++j) {
      const std::int32_t s = get(block + 2 * j);
      const std::int32_t e = get(block + 2 * j + 1);
      if (KELE.IERR < 0) return;
      // A true result from the visitor ends the whole walk, not just the current block.
      if (f(block, j, s, e)) return;
    }
    if (KELE.IERR < 0) return;
    block = next;
  }
}

// Empties entry J of BLOCK and trims the count: trailing entries whose word
// TEST (1 start, 2 end) is 0 are dropped.
void clear_entry(std::int32_t block, std::int32_t j, int test) {
  // An emptied entry in the middle stays in place as a hole with start and end 0. free_area reuses
  // such holes, and ALDP03 counts them as empty entries.
  put(block + 2 * j, 0);
  put(block + 2 * j + 1, 0);
  std::int32_t n = get(block + 1);
  if (j != n) return;
  // Only clearing the last entry shrinks the count. For example, with n=4, clearing entry 4 while
  // entry 3 is already a hole leaves n=2.
  --n;
  while (n >= 1 && get(block + 2 * n + test - 1) == 0) --n;
  put(block + 1, n);
}

// Puts [start, end) as the new current stretch when there is none. Otherwise it goes into the
// first hole in the list, else it is appended to a block with room, else it goes into a new block
// of array 10 linked after the last one.
void free_area(Account& a, std::int32_t start, std::int32_t end) {
  if (a.IPSL1() < 1) {
    a.IPSL1() = start;
    a.IPSL2() = end;
    return;
  }
  const std::int32_t bs = block_size();
  std::int32_t last = 0;
  bool placed = false;
  for (std::int32_t block = a.IPRFI(), hops = 0; block > 0 && !placed && KELE.IERR >= 0; ++hops) {
    last = block;
    const std::int32_t n = get(block + 1);
    for (std::int32_t j = 1; j <= n; ++j) {
      if (get(block + 2 * j) < 1) {
        put(block + 2 * j, start);
        put(block + 2 * j + 1, end);
        placed = true;
        break;
      }
    }
    // Room remains while the new pair's end word, 2(n+1)+1, is still inside the block. With a
    // block size of 1021 this allows up to 509 pairs per block.
    if (!placed && 2 * n + 3 < bs) {
      put(block + 2 * (n + 1), start);
      put(block + 2 * (n + 1) + 1, end);
      put(block + 1, n + 1);
      placed = true;
    }
    block = get(block);
    // This bound on hops is the whole written length of array 10, which is looser than the one
    // used in for_entries.
    if (hops > DHSWRK.at(cd_store.cd_file + 4 * kAccounts)) break;
  }
  if (placed || KELE.IERR < 0) return;
  // The new list block is itself allocated inside array 10. The following CDAC01 call sets it up
  // before its first entry is written.
  const std::int32_t block = IACD03(kAccounts, bs);
  if (KELE.IERR < 0) return;
  std::int32_t ip = block;
  CDAC01(kAccounts, ip, bs, 0);
  put(block + 1, 1);
  put(block + 2, start);
  put(block + 3, end);
  if (last > 0) put(last, block);
  else a.IPRFI() = block;
}

// Promotes the listed area with the highest start to be the current free stretch and removes it
// from the list. When the list is empty, the stretch is cleared.
void take_uppermost(Account& a) {
  std::int32_t best_block = 0, best_j = 0, best_s = 0, best_e = 0;
  for_entries(a, [&](std::int32_t block, std::int32_t j, std::int32_t s, std::int32_t e) {
    if (s > 0 && s > best_s) {
      best_block = block;
      best_j = j;
      best_s = s;
      best_e = e;
    }
    return false;
  });
  if (KELE.IERR < 0) return;
  if (best_block == 0) {
    a.IPSL1() = a.IPSL2() = 0;
    return;
  }
  clear_entry(best_block, best_j, 1);
  a.IPSL1() = best_s;
  a.IPSL2() = best_e;
}

// R is the request after rounding to whole quanta. It is the number of account words the
// allocation consumes.
struct Request {
  Variant variant;
  std::int32_t p = 1;  // integer type code of the file
  std::int64_t g = 1;  // quantum
  std::int64_t R = 0;  // words
};

// An allocation on one account: from the free stretch at either end, else
// from the first free-list entry that holds it, else from the top of the
// used area. True when served (START set).
bool serve(Account& a, const Request& q, bool eighty, bool end_only, std::int64_t& start) {
  const std::int64_t R = q.R;
  const std::int64_t iplu = a.IPLU();
  // With eighty set, the limit is IPL2 cut to whole tens, then taken at eight tenths. For example,
  // IPL2 1005 gives 800.
  const std::int64_t L = eighty ? static_cast<std::int64_t>(a.IPL2()) / 10 * 8 : a.IPL2();
  if (!end_only) {
    const std::int64_t A = a.IPSL1(), B = a.IPSL2();
    // The free stretch is cut from its low end when that is at or above IPLU, else from its high
    // end. For example, A=100, B=300, R=50 and IPLU 50 give start 100, and IPSL1 becomes 150.
    if (B - R >= A) {
      bool taken = true;
      if (A >= iplu) {
        start = A;
        a.IPSL1() = static_cast<std::int32_t>(A + R);
      } else if (B - R >= iplu) {
        start = B - R;
        a.IPSL2() = static_cast<std::int32_t>(B - R);
      } else {
        taken = false;
      }
      if (taken) {
        // A used-up stretch is replaced at once by the uppermost listed area, so a free stretch is
        // present whenever the list holds any area.
        if (a.IPSL2() - a.IPSL1() <= 0) take_uppermost(a);
        return KELE.IERR >= 0;
      }
    } else if (A > iplu) {
      bool found = false;
      for_entries(a, [&](std::int32_t block, std::int32_t j, std::int32_t s, std::int32_t e) {
        // Holes (0, 0) and entries that are too short are skipped, because e - R < s holds for
        // them whenever R > 0.
        if (static_cast<std::int64_t>(e) - R < s) return false;
        if (s >= iplu) {
          start = s;
          const std::int64_t ns = s + R;
          if (ns >= e) clear_entry(block, j, 2);
          else put(block + 2 * j, static_cast<std::int32_t>(ns));
        } else if (static_cast<std::int64_t>(e) - R >= iplu) {
          start = e - R;
          if (e - R <= s) clear_entry(block, j, 2);
          else put(block + 2 * j + 1, static_cast<std::int32_t>(e - R));
        } else {
          return false;
        }
        found = true;
        return true;
      });
      if (KELE.IERR < 0) return false;
      if (found) return true;
    }
  }
  // Last resort: the top of the used area, as long as H + R stays within the limit L.
  std::int64_t H = a.IPL1();
  if (L - R < H) return false;
  // If the top is still below IPLU, the old stretch moves to the list and [H, IPLU) becomes the
  // new stretch. The allocation then starts at IPLU.
  if (H < iplu) {
    if (L - R < iplu) return false;
    if (a.IPSL1() > 0) free_area(a, a.IPSL1(), a.IPSL2());
    if (KELE.IERR < 0) return false;
    a.IPSL1() = static_cast<std::int32_t>(H);
    a.IPSL2() = static_cast<std::int32_t>(iplu);
    H = iplu;
  }
  start = H;
  a.IPL1() = static_cast<std::int32_t>(H + R);
  return true;
}

// The quantum and type code of MD-file F.
void file_unit(std::int32_t f, std::int64_t& g, std::int32_t& p) {
  const std::int32_t k = 19 * f;
  p = pool::attribute(k) % 1000;
  if (p < 1) p = 1;
  if (pool::maximum_length(k) == 0) {
    g = 0;
    return;
  }
  g = pool::sector_length(k) / p;
  if (g == 0) g = 1;
}

// Values of NSPI below 1 are treated as 1.
std::int32_t nspi_value() {
  std::int32_t nspi = 1;
  IDHS00("NSPI", nspi, 2);
  return nspi < 1 ? 1 : nspi;
}

// Dump with IERR cleared and restored.
void dump_cleared(std::int32_t file) {
  // ALDP03 refuses to dump while IERR is negative, so the flag is cleared around the call and then
  // restored.
  const std::int32_t saved = KELE.IERR;
  KELE.IERR = 0;
  ALDP03(file);
  KELE.IERR = saved;
}

// An empty line is passed to PRNT00 as a single space.
void print_prnt(const std::string& line) {
  std::string text = line.empty() ? std::string(" ") : line;
  PRNT00(std::span<char>(text.data(), text.size()), static_cast<std::int32_t>(text.size()));
}

std::int32_t allocate(Variant v, std::int32_t& IFILE, std::int32_t NW) {
  // A negative flag from an earlier call stops the allocation. A positive warning flag is cleared
  // first.
  if (KELE.IERR < 0) return 0;
  if (KELE.IERR > 0) KELE.IERR = 0;
  const std::string name = kAllocName[v];
  const std::int32_t argument = IFILE;
  if (KELE.IPSWAL >= 3)
    print(fmt("(5X,A,I5,A,I8)", {"ENTERING " + name + " : IFILE=", IFILE, " NW=", NW}));
  // A negative IFILE allows the request to spill over to higher-numbered files with the same
  // quantum and type, under the eight-tenths limit.
  std::int32_t F = std::abs(IFILE);
  auto error_head = [&](std::int32_t flag) {
    print("");
    print("");
    print(" *** ERROR RETURN FROM " + name + " ***");
    print(fmt("(5X,A,I3,A,I5,A,I8)", {"ERROR FLAG =", flag, "  IFILE=", argument, "  NW=", NW}));
  };
  if (IFILE == 0 || F > KELE.NMDF || F > DHSWRK.md_files || NW < 1) {
    KELE.IERR = -2;
    error_head(-2);
    if (F > 0) IFILE = F;
    return 0;
  }
  Request q{v};
  file_unit(F, q.g, q.p);
  const std::int32_t nspi = nspi_value();
  const std::int64_t g = std::max<std::int64_t>(std::abs(q.g), 1);
  if (v == kD) q.R = g * ((static_cast<std::int64_t>(NW) * q.p - 1) / g + 1);
  else if (v == kI) q.R = g * ((static_cast<std::int64_t>(NW) - 1) / g + 1);
  else q.R = g * (((static_cast<std::int64_t>(NW) - 1) / nspi) / g + 1);

  std::int64_t start = 0;
  std::int32_t used = F;
  std::int32_t last_state = 0;
  std::int64_t limit_in_force = 0;
  bool served = false;
  bool transfer_failed = false;
  // Records the file tried, its state and its limit, so that the error report describes the last
  // file attempted. Files with state below 1 or equal to 3 are refused before serve runs.
  auto try_file = [&](std::int32_t f, bool eighty, bool end_only) {
    Account a;
    used = f;
    if (!load(a, f)) {
      transfer_failed = true;
      return false;
    }
    last_state = a.state();
    limit_in_force = eighty ? static_cast<std::int64_t>(a.IPL2()) / 10 * 8 : a.IPL2();
    if (a.state() < 1 || a.state() == 3) return false;
    if (KELE.IPSWAL >= 4) dump_cleared(f);
    if (q.g == 0 || !serve(a, q, eighty, end_only, start)) {
      if (KELE.IERR < 0) transfer_failed = true;
      return false;
    }
    if (!store(a)) {
      transfer_failed = true;
      return false;
    }
    if (KELE.IPSWAL >= 4) dump_cleared(f);
    return true;
  };

  std::int32_t flag = -3;
  // A request too large for the 32-bit word positions, or a system with no accounts, ends with
  // flag -3 and no attempt.
  if (accounts_exist() && q.R <= kLargest) {
    served = try_file(F, IFILE < 0, false);
    if (!served && !transfer_failed) {
      if (IFILE > 0) {
        // Without spill-over, a protected file (state 3) turns the failure into -319. Any other
        // failure stays -3.
        if (last_state == 3) flag = -319;
      } else {
        const std::int64_t g0 = q.g;
        const std::int32_t p0 = q.p;
        for (std::int32_t f = F + 1; f <= DHSWRK.md_files && !served && !transfer_failed; ++f) {
          std::int64_t gf = 0;
          std::int32_t pf = 1;
          file_unit(f, gf, pf);
          if (gf == g0 && g0 != 0 && pf == p0) served = try_file(f, true, false);
        }
        // Final attempt: file F with its full limit, but only from the top of the used area. IERR
        // stays 3 even when this succeeds.
        if (!served && !transfer_failed) {
          KELE.IERR = 3;
          if (!warned[v]) {
            warned[v] = true;
            print("   * WARNING from " + name + " * ");
            print(fmt("(5X,A,I5,A)", {"Remaining space in MD-file", argument, " is small."}));
          }
          served = try_file(F, false, true);
        }
      }
    }
  }
  // A failed transfer in array 10 outranks every other failure flag.
  if (transfer_failed) flag = -1;
  // The caller learns which file served the request, or which file was tried last.
  IFILE = used;
  if (served) {
    std::int64_t result = start;
    // The start is converted back to the caller's units. For D with p=2, start 1025 becomes
    // (1024/2)+1 = 513; for S it is multiplied by NSPI.
    if (v == kD) result = (start - 1) / q.p + 1;
    else if (v == kS) result = (start - 1) * nspi + 1;
    if (result > kLargest) result = 0;
    if (KELE.IPSWAL >= 3)
      print(fmt("(5X,A,I15,A,I4)", {"LEAVING " + name + " : " + name + "=", static_cast<std::int32_t>(result),
                                    " IFILE=", IFILE}));
    return static_cast<std::int32_t>(result);
  }
  KELE.IERR = flag;
  if (flag == -319) {
    print("");
    print("");
    print(" *** ERROR RETURN FROM " + name + " ***");
    const std::string line = fmt("(5X,A,I5)", {"File is protected against writing. IFILE=", IFILE});
    print(line);
    print_prnt(line);
    return 0;
  }
  // A negative IPSWAL silences the report for an ordinary lack of space. The flag stays set.
  if (KELE.IPSWAL < 0 && flag == -3) return 0;
  error_head(flag);
  if (flag == -3) {
    const std::string line =
        fmt("(5X,A,I5)", {"Allocation not possible or space not available in file", argument});
    print(line);
    print_prnt(" ");
    print_prnt(" *** Error in DHS file area allocation.");
    print_prnt(line);
    std::int32_t nbyin = 4;
    IDHS00("NBYIN", nbyin, 2);
    const std::int64_t L = limit_in_force;
    Account a;
    std::int64_t iplu = 0, ipl1 = 0;
    {
      const std::int32_t saved = KELE.IERR;
      KELE.IERR = 0;
      if (accounts_exist() && load(a, IFILE)) {
        iplu = a.IPLU();
        ipl1 = a.IPL1();
      }
      KELE.IERR = saved;
    }
    if (L - q.R < iplu || L - q.R < ipl1)
      print_prnt("     Previous allocation plus the present request will exceed");
    // The limit expressed in gigabytes. For example, L = 2^30 words gives (2^20+1)/2^20 = 1,
    // multiplied by NBYIN 4 to give 4.
    const std::int64_t G = ((L / 1024 + 1) / 1024 / 1024) * nbyin;
    print_prnt(fmt("(5X,A,I20,A,I10,A)", {"allocation limit", static_cast<std::int32_t>(std::min(L, kLargest)),
                                          " corresponding to", static_cast<std::int32_t>(G),
                                          v == kS ? "GByte file size." : "GB file size."}));
    print_prnt(fmt("(5X,A,I20,A)", {"Largest integer pointer is", 2147483647,
                                    v == kS ? " on the current version." : " on the current processor."}));
  }
  print(fmt("(5X,A,I5,A)", {"Dump of allocation account of file", IFILE, " is attempted"}));
  dump_cleared(IFILE);
  return 0;
}

// The words [S, E) of the account that a release of NW words at IP covers on
// a file of granule G and P words a unit; false when IP does not start a
// granule, NW is not positive or no accounts exist.
bool release_extent(Variant v, std::int32_t IFILE, std::int32_t IP, std::int32_t NW, std::int64_t g,
                    std::int32_t p, std::int32_t nspi, std::int64_t& S, std::int64_t& E) {
  // Converts IP to a word position in the account: (IP-1)*p+1 for D, and IP/NSPI+1 for S when NSPI
  // is not 1.
  std::int64_t S0 = IP;
  if (v == kD) S0 = (static_cast<std::int64_t>(IP) - 1) * p + 1;
  else if (v == kS && nspi != 1) S0 = IP / nspi + 1;
  // The start must be 1 more than a multiple of g. With g=512, 513 passes, but 514 aligns to 1025
  // and is refused.
  const std::int64_t S_aligned = (S0 >= 1 ? (S0 - 1 + g - 1) / g * g + 1 : S0);
  if (S_aligned != S0 || S0 < 1 || NW < 1 || !accounts_exist()) return false;
  std::int64_t R = 0;
  if (v == kD) R = g * ((static_cast<std::int64_t>(NW) * p - 1) / g + 1);
  else if (v == kI) R = g * ((static_cast<std::int64_t>(NW) - 1) / g + 1);
  else R = g * (((static_cast<std::int64_t>(NW) - 1) / nspi) / g + 1);
  S = S0;
  E = S + R;
  // For S with NSPI not 1, the end comes from the last word position covered by the release,
  // rounded to whole quanta, rather than from S + R. Single files, with thousands digit 1, count
  // that last position as IP+NW-1.
  if (v == kS && nspi != 1) {
    const bool single = pool::attribute(19 * IFILE) / 1000 == 1;
    const std::int64_t top = single ? (static_cast<std::int64_t>(NW) - 1 + IP) / nspi
                                    : (static_cast<std::int64_t>(IP) + NW) / nspi;
    E = g + top / g * g;
  }
  return true;
}

// not_allocated becomes warning flag 1 in release, and failed becomes error -1.
enum class Freed { done, not_allocated, failed };

// Gives the words [S, E) back to account A: to the top of the allocated
// words, to the current free area, or to the list of free areas, joined with
// the free areas it meets.
Freed free_in_account(Account& a, std::int64_t S, std::int64_t E) {
  // There are four cases. A range above the stretch must lie below H: it lowers IPL1, or else it
  // becomes the new stretch. A range that starts at B extends the stretch. A range that overlaps
  // the stretch is refused. A range below the stretch joins the stretch or the list.
  const std::int64_t A = a.IPSL1(), B = a.IPSL2(), H = a.IPL1();
  // An end beyond kLargest+1 cannot have been allocated.
  if (E > kLargest + 1) return Freed::not_allocated;
  if (S > B) {
    if (S >= H || E > H) return Freed::not_allocated;
    if (E == H) {
      a.IPL1() = static_cast<std::int32_t>(S);
    } else {
      if (a.IPSL1() > 0) free_area(a, a.IPSL1(), a.IPSL2());
      a.IPSL1() = static_cast<std::int32_t>(S);
      a.IPSL2() = static_cast<std::int32_t>(E);
    }
  } else if (S == B) {
    if (E > H) return Freed::not_allocated;
    // The stretch now reaches the top, so the used area drops back to A and the uppermost listed
    // area becomes the new stretch.
    if (E == H) {
      a.IPL1() = static_cast<std::int32_t>(A);
      take_uppermost(a);
    } else {
      a.IPSL2() = static_cast<std::int32_t>(E);
    }
  } else if ((A < S && S < B) || S == A || (S < A && A < E)) {
    return Freed::not_allocated;
  } else {
    // A range that ends where the stretch begins grows the stretch downward, to [S, B).
    const bool into_current = E == A;
    if (into_current) E = B;
    // The overlap test runs over the whole list before anything is joined,
    // so that a refused release leaves every listed area in place.
    bool overlap = false;
    for_entries(a, [&](std::int32_t, std::int32_t, std::int32_t s, std::int32_t e) {
      if (s < 1 && e == 0) return false;
      if (s < E && e > S) overlap = true;
      return overlap;
    });
    if (KELE.IERR < 0) return Freed::failed;
    if (overlap) return Freed::not_allocated;
    // A single pass joins listed areas that end at S or start at E, clearing each one and widening
    // [S, E) as it goes.
    for_entries(a, [&](std::int32_t block, std::int32_t j, std::int32_t s, std::int32_t e) {
      if (s < 1 && e == 0) return false;
      if (e == S) {
        S = s;
        clear_entry(block, j, 2);
      } else if (s == E) {
        E = e;
        clear_entry(block, j, 2);
      }
      return false;
    });
    if (into_current) {
      a.IPSL1() = static_cast<std::int32_t>(S);
      a.IPSL2() = static_cast<std::int32_t>(E);
    } else {
      free_area(a, static_cast<std::int32_t>(S), static_cast<std::int32_t>(E));
    }
  }
  return Freed::done;
}

void release(Variant v, std::int32_t IFILE, std::int32_t IP, std::int32_t NW) {
  if (KELE.IERR < 0) return;
  if (KELE.IERR > 0) KELE.IERR = 0;
  const std::string name = kReleaseName[v];
  const std::int32_t nspi = nspi_value();
  if (v == kI && nspi != 1 && IFILE >= 1 && IFILE <= DHSWRK.md_files &&
      pool::attribute(19 * IFILE) / 1000 == 1) {
    release(kS, IFILE, IP, NW);
    return;
  }
  const std::string arguments =
      fmt("(A,I5,A,I15,A,I10)", {" IFILE=", IFILE, " IP=", IP, " NW=", NW});
  if (KELE.IPSWAL >= 3) print("     ENTERING " + name + " :" + arguments);
  auto error = [&](std::int32_t flag) {
    KELE.IERR = flag;
    print("");
    print("");
    print(" *** ERROR RETURN FROM " + name + " ***");
    print(fmt("(5X,A,I3)", {"ERROR FLAG =", flag}) + arguments);
    if (IFILE >= 1 && IFILE <= DHSWRK.md_files) {
      print(fmt("(5X,A,I5,A)", {"DUMP OF ALLOCATION ACCOUNT OF FILE", IFILE, " IS ATTEMPTED"}));
      dump_cleared(IFILE);
    }
  };
  auto warning = [&](const char* text, std::int32_t status, const char* label) {
    print(" *** WARNING FROM " + name + " ***");
    print(std::string("     ") + text);
    print(fmt("(5X,A,I3)", {label, status}) + arguments);
  };
  if (IFILE < 1 || IFILE > KELE.NMDF || IFILE > DHSWRK.md_files) {
    error(-2);
    return;
  }
  std::int64_t g = 0;
  std::int32_t p = 1;
  file_unit(IFILE, g, p);
  if (g == 0) {
    if (v == kD) {
      warning("Attempt to release area on file that was not open.", 0, "STATUS FLAG =");
      return;
    }
    error(-2);
    return;
  }
  g = std::abs(g);
  std::int64_t S = 0, E = 0;
  if (!release_extent(v, IFILE, IP, NW, g, p, nspi, S, E)) {
    error(-2);
    return;
  }
  Account a;
  if (!load(a, IFILE)) {
    error(-1);
    return;
  }
  // For D, a file that has never had an account gives warning flag 2, not error -2.
  if (a.state() == 0 && v == kD) {
    KELE.IERR = 2;
    warning("Attempt to release area on file without allocation.", 2, "STATUS FLAG =");
    return;
  }
  if (a.state() < 1) {
    error(-2);
    return;
  }
  const Freed freed = free_in_account(a, S, E);
  if (freed == Freed::failed) return error(-1);
  // An unallocated range gives flag 1. With IPSWAL 4 or more, the account is dumped and the run is
  // aborted through ABRT00.
  if (freed == Freed::not_allocated) {
    KELE.IERR = 1;
    if (KELE.IPSWAL < 0) return;
    print(" *** WARNING FROM " + name + " ***");
    print("     Attempt to release area that was not allocated.");
    print(fmt("(5X,A,I3)", {"ERROR FLAG =", 1}) + arguments);
    if (KELE.IPSWAL >= 4) {
      dump_cleared(IFILE);
      ABRT00();
    }
    return;
  }
  // The account is written back only after the change has succeeded, so a refused release leaves
  // array 10 untouched.
  if (KELE.IERR < 0 || !store(a)) {
    error(-1);
    return;
  }
  if (KELE.IPSWAL >= 3) print("     LEAVING " + name);
}

// ALOP03 writes a new layout for array 10. ALRE03 only resets the limit IPL2 of each switched file
// that has a positive MAXLEN, using MAXLEN/p+1.
void open_accounts(bool restart, std::int32_t NWR, std::span<const std::int32_t> SWITCH,
                   std::span<const std::int32_t> MAXLEN) {
  const char* name = restart ? "ALRE03" : "ALOP03";
  auto fail = [&]() {
    fail_call(name, -1);
  };
  if (KELE.IERR < 0) return;
  const std::int32_t nmdf = static_cast<std::int32_t>(std::min(SWITCH.size(), MAXLEN.size()));
  const std::int32_t ncda = KELE.NCDA;
  // Accounts exist only with core-data array 10.
  if (ncda < 10) return;
  if (!accounts_exist()) {
    if (!restart) fail();
    return;
  }
  if (restart) {
    for (std::int32_t i = 1; i <= nmdf; ++i) {
      const auto at = static_cast<std::size_t>(i - 1);
      if (SWITCH[at] <= 0) continue;
      if (MAXLEN[at] > 0) {
        std::int32_t p = pool::attribute(19 * i) % 1000;
        if (p < 1) p = 1;
        put(10 * i + 6, MAXLEN[at] / p + 1);
        if (KELE.IERR < 0) return fail();
      }
      if (KELE.IPSWAL >= 0) print(fmt("(5X,A,I4)", {"ALLOCATION ACCOUNT MODIFIED FOR MD-FILE NO.", i}));
    }
    return;
  }
  // Account words for file i: base+1 state, base+5 IPL1 and base+7 IPLU (both NWR+1), base+6 IPL2
  // (MAXLEN+1, clipped), base+8 the first list block. The ncda array words start at word p.
  const std::int32_t bs = NWR - 3;
  const std::int32_t p = 10 * nmdf + 11;
  // The first list block lies past the header, on a whole multiple of bs. For example, with
  // nmdf=5, ncda=10 and NWR=1024, bs is 1021 and b1 is 1022.
  const std::int64_t b1 = (static_cast<std::int64_t>(10 * nmdf + ncda + 9) / bs + 1) * bs + 1;
  std::vector<std::int32_t> words(static_cast<std::size_t>(p + ncda - 1), 0);
  auto word = [&](std::int64_t n) -> std::int32_t& { return words[static_cast<std::size_t>(n - 1)]; };
  word(1) = NWR;
  word(2) = bs;
  word(10) = p;
  std::int64_t next_block = b1;
  for (std::int32_t i = 1; i <= nmdf; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    const std::int64_t base = 10 * i;
    // Sets IPL1 and IPLU together, so every file's allocations start at NWR+1.
    word(base + 5) = word(base + 7) = NWR + 1;
    word(base + 6) = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(MAXLEN[at]) + 1, kLargest));
    if (SWITCH[at] > 0) {
      word(base + 1) = 1;
      word(base + 8) = static_cast<std::int32_t>(next_block);
      next_block += bs;
    }
  }
  for (std::int32_t k = 1; k <= ncda; ++k) word(p + k - 1) = 1;
  if (next_block > kLargest) return fail();
  // Entry 10 of the array words is set to the first word after the blocks handed out, that is b1
  // plus one block per switched file.
  word(p + 9) = static_cast<std::int32_t>(next_block);
  std::int32_t ip = 1;
  NCDW01(kAccounts, ip, static_cast<std::int32_t>(words.size()), words);
  if (KELE.IERR < 0) return fail();
  ip = static_cast<std::int32_t>(b1);
  // The blocks handed to switched files are set up by CDAC01 only when at least one file is
  // switched.
  if (next_block > b1) CDAC01(kAccounts, ip, static_cast<std::int32_t>(next_block - b1), 0);
  if (KELE.IERR < 0) return fail();
  if (KELE.IPSWAL >= 0) {
    print(fmt("(5X,A,I4,A)", {"ALLOCATION ACCOUNT OPENED FOR", ncda, " CD-ARRAYS"}));
    for (std::int32_t i = 1; i <= nmdf; ++i)
      if (SWITCH[static_cast<std::size_t>(i - 1)] > 0)
        print(fmt("(5X,A,I4)", {"ALLOCATION ACCOUNT OPENED FOR MD-FILE NO.", i}));
  }
}

}  // namespace

std::int32_t IAMD03(std::int32_t& IFILE, std::int32_t NW) { return allocate(kD, IFILE, NW); }

std::int32_t IAMI03(std::int32_t& IFILE, std::int32_t NW) {
  // A single file (thousands digit 1) on a system with NSPI not 1 is allocated as S.
  if (KELE.IERR >= 0 && nspi_value() != 1) {
    const std::int32_t f = std::abs(IFILE);
    if (f >= 1 && f <= DHSWRK.md_files && pool::attribute(19 * f) / 1000 == 1) return allocate(kS, IFILE, NW);
  }
  return allocate(kI, IFILE, NW);
}

std::int32_t IAMS03(std::int32_t& IFILE, std::int32_t NW) { return allocate(kS, IFILE, NW); }

void REMD03(std::int32_t IFILE, std::int32_t IP, std::int32_t NW) { release(kD, IFILE, IP, NW); }
void REMI03(std::int32_t IFILE, std::int32_t IP, std::int32_t NW) { release(kI, IFILE, IP, NW); }
void REMS03(std::int32_t IFILE, std::int32_t IP, std::int32_t NW) { release(kS, IFILE, IP, NW); }

// Direct maintenance of an account. Failures are left in KELE.IERR and nothing is reported.
void ALFR03(std::int32_t IFILE, std::int32_t START, std::int32_t END) {
  Account a;
  if (!accounts_exist() || !load(a, IFILE)) return;
  free_area(a, START, END);
  store(a);
}

void ALTK03(std::int32_t IFILE) {
  Account a;
  if (!accounts_exist() || !load(a, IFILE)) return;
  take_uppermost(a);
  store(a);
}

void ALOP03(std::int32_t NWR, std::span<const std::int32_t> SWITCH, std::span<const std::int32_t> MAXLEN) {
  open_accounts(false, NWR, SWITCH, MAXLEN);
}

void ALRE03(std::int32_t NWR, std::span<const std::int32_t> SWITCH, std::span<const std::int32_t> MAXLEN) {
  open_accounts(true, NWR, SWITCH, MAXLEN);
}

void ALDP03(std::int32_t IFILE) {
  print("");
  print(fmt("(A,I3)", {" Dump of allocation account of file", IFILE}));
  if (KELE.IERR < 0) {
    print("     Dump is prohibited by the error flag");
    return;
  }
  Account a;
  if (!accounts_exist() || IFILE < 1 || IFILE > DHSWRK.md_files || !load(a, IFILE) || a.state() < 1) {
    // Clears the negative flag left by a failed load, so that the dump does not leave an error
    // behind.
    if (KELE.IERR < 0) KELE.IERR = 0;
    print("     This is a Non-Allocation file");
    return;
  }
  print(fmt("(5X,A,A,I6,A,I15,A,I15)", {"Main parameters:", " ISAV=", a.ISAV(), " IPSL1=", a.IPSL1(),
                                         " IPSL2=", a.IPSL2()}));
  print(fmt("(33X,A,I15,A,I15)", {" IPL1 =", a.IPL1(), " IPL2 =", a.IPL2()}));
  print(fmt("(21X,A,I6,A,I12)", {" IPLU=", a.IPLU(), " IPRFI=", a.IPRFI()}));
  print("");
  print("     Internal free areas:   START      LENGTH    DISTANCE");
  std::int64_t total = 0;
  if (a.IPSL1() > 0 && a.IPSL2() > a.IPSL1()) {
    print(fmt("(21X,2I12)", {a.IPSL1(), a.IPSL2() - a.IPSL1()}));
    total += a.IPSL2() - a.IPSL1();
  }
  std::int32_t rows = 0, empty = 0, previous_end = 0;
  bool any = false;
  for_entries(a, [&](std::int32_t, std::int32_t, std::int32_t s, std::int32_t e) {
    if (s < 1 && e == 0) {
      ++empty;
      return false;
    }
    // Beyond 999 rows, rows are printed only at IPSWAL 3 or more. They are still added to the
    // totals.
    if (rows < 999 || KELE.IPSWAL >= 3)
      print(fmt("(21X,3I12)", {s, e - s, any ? s - previous_end : 0}));
    any = true;
    ++rows;
    total += static_cast<std::int64_t>(e) - s;
    previous_end = e;
    return false;
  });
  if (!any) {
    print(std::string(26, ' ') + "None");
    return;
  }
  print(fmt("(5X,A,I10,3X,A,I6)", {"Internal free areas total length:", static_cast<std::int32_t>(std::min(total, kLargest)),
                                    "Number of empty entries", empty}));
}

// Returns the first word of a DHSWRK entry. Files use 19-word entries in the order MD-files, save
// files, CD-files. CD-arrays (IOP 4 or more) use 4-word entries from cd_file.
std::int32_t IFNW03(std::int32_t IFA, std::int32_t IOP) {
  if (KELE.IERR < 0) return 0;
  const std::string entering =
      fmt("(5X,A,15X,A,I4,5X,A,I4)", {"ENTERING IFNW03 :", "IFA =", IFA, "IOP =", IOP});
  if (KELE.IPSWAL >= 2) print(entering);
  auto fail = [&](std::int32_t flag) {
    fail_call("IFNW03", flag, entering);
  };
  std::int32_t index = 0;
  if (IFA >= 1 && IOP >= 1) {
    if (IOP == 1 && IFA <= DHSWRK.md_files) index = 19 * IFA;
    else if (IOP == 2 && IFA <= DHSWRK.save_files) index = 19 * (DHSWRK.md_files + IFA);
    else if (IOP == 3 && IFA <= DHSWRK.cd_files) index = 19 * (DHSWRK.md_files + DHSWRK.save_files + IFA);
    else if (IOP >= 4 && IFA <= cd_store.arrays && cd_store.cd_file > 0) index = cd_store.cd_file + 4 * IFA;
  }
  if (index == 0) {
    fail(-1);
    return 0;
  }
  const std::int32_t value = DHSWRK.at(index);
  const std::string leaving = fmt("(5X,A,15X,A,I8)", {"LEAVING IFNW03 :", "IFNW03 =", value});
  // A negative stored value gives flag -2, and the leaving line is printed even when IPSWAL is
  // low.
  if (value < 0) {
    fail(-2);
    print(leaving);
    return 0;
  }
  if (KELE.IPSWAL >= 2) print(leaving);
  return value;
}

namespace detail {
// Clears the one-time warning flags so that each run can warn again.
void reset_allocation() { warned = {}; }
}  // namespace detail

}  // namespace torvi
