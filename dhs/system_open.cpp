/*
 * Opens the data handling system. OPEN00 resets the counters of DHSWRK and checks counts and
 * arrays in a fixed order. It then runs MDOP00, SAOP00, CDOP00, BUOP01, the allocation step and
 * SCHD00, failing with flag -1 after the first step that leaves IERR negative. Each file takes a
 * 19-word entry in the work array (MD-files, then save files, then master file and CD-file),
 * followed by four words per CD-array. DHSWRK.next_free marks the first word left for the buffer
 * area. The file also gives the library identification and keeps the organisation mode between
 * ORGM00 calls.
 */
#include "dhs/system_open.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/md_open_steps.hpp"
#include "dhs/key_table_entries.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/packed_text.hpp"
#include "dhs/pool_words.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {

using pool::fmt;
using pool::print;

namespace {

constexpr std::string_view kLibraryName = "QUELBA";
constexpr std::string_view kLibraryTitle = "Data handling system of direct-access work files and databases";
constexpr std::string_view kLibraryVersion = "1.0-00";
constexpr std::string_view kCompilerLabel = "C++20";
constexpr std::string_view kReleaseDate = "14-DEC-2026";
// A save file on a positive unit gets this as its maximum length, and CDOP00 refuses a CD-store
// file whose reported largest length equals it, with flag -4.
constexpr std::int32_t kSequentialLength = 1000000000;

// Written by ORGM00 "PUT", read by "GET", set back to 0 by reset_system_open.
std::int32_t organisation_mode = 0;

bool printing() { return KELE.IPSWAL >= 0; }
void five_blanks() {
  if (printing()) print("     ");
}

// The values of an array, 20 to a line in 6 columns, after its heading.
void dump_array(const char* heading, std::span<const std::int32_t> values) {
  // An empty array prints nothing, not even its heading; each group of 20 values follows a blank
  // line.
  if (values.empty()) return;
  print("");
  print(std::string("     ") + heading);
  for (std::size_t i = 0; i < values.size(); i += 20) {
    std::string line = "     ";
    for (std::size_t j = i; j < std::min(values.size(), i + 20); ++j) line += fmt("(I6)", {values[j]});
    print("");
    print(line);
  }
}

// The code's mode set of ORGM00, empty for an unknown name.
std::vector<std::int32_t> mode_set(std::string_view mode) {
  // For example code 4 belongs to SPLIT, MATRIX and SPLIT+MATRIX but not to SPLIT+SUPER.
  if (text_equal(mode, "SPLIT")) return {1, 2, 4, 5};
  if (text_equal(mode, "SPLIT+SUPER")) return {2, 5};
  if (text_equal(mode, "SPLIT+SUPER+MATRIX")) return {5};
  if (text_equal(mode, "MATRIX")) return {3, 4, 5};
  if (text_equal(mode, "SPLIT+MATRIX")) return {4, 5};
  return {};
}



}  // namespace

void IDNT00(std::span<char> IDENT) {
  std::array<char, 7> name{}, version{};
  std::array<char, 100> title{}, blank{};
  std::array<char, 50> compiler{};
  std::array<char, 11> date{};
  LBID00(name, title, version, compiler, blank, date);
  // Only the first six characters of the name are printed, while the precision suffix depends on
  // the whole name field.
  std::string ident = std::string(text_view(name).substr(0, 6)) + " " + std::string(text_view(version)) + "/" +
                      std::string(text_view(date)) + (text_equal(text_view(name), "QUELBAS") ? "/SP" : "/DP") + " ";
  assign_text(IDENT, ident);
}

void LBID00(std::span<char> NAME, std::span<char> TITLE, std::span<char> VERSION,
            std::span<char> COMPILER, std::span<char> BLANK, std::span<char> DATE) {
  assign_text(NAME, kLibraryName);
  assign_text(TITLE, kLibraryTitle);
  assign_text(VERSION, kLibraryVersion);
  assign_text(COMPILER, kCompilerLabel);
  assign_text(BLANK, "");
  assign_text(DATE, kReleaseDate);
}

bool ORGM00(std::string_view CWHAT, std::string_view CMODE, std::int32_t& ICODE) {
  // PUT stores ICODE whatever CMODE says; a word other than PUT or GET leaves ICODE untouched.
  // Both answer false.
  if (text_equal(CWHAT, "PUT")) {
    organisation_mode = ICODE;
    return false;
  }
  if (!text_equal(CWHAT, "GET")) return false;
  // With stored code 3, GET "MATRIX" gives ICODE 3 and true, GET "SPLIT" gives ICODE 3 and false,
  // and an unknown mode name gives ICODE 0 and false.
  ICODE = 0;
  const std::vector<std::int32_t> codes = mode_set(CMODE);
  if (codes.empty()) return false;
  ICODE = organisation_mode;
  return std::find(codes.begin(), codes.end(), organisation_mode) != codes.end();
}

void SAOP00(std::int32_t NSF, std::span<const std::int32_t> MNWSR, std::span<const std::int32_t> MSFU) {
  if (KELE.IERR < 0) return;
  auto fail = [](std::int32_t flag) {
    fail_call("SAOP00", flag);
  };
  // Without MD-files the work array is cleared and laid out from word 1; a negative next_free then
  // is refused with flag -4.
  if (DHSWRK.md_files == 0) {
    if (DHSWRK.next_free < 0) return fail(-4);
    std::fill_n(DHSWRK.work.begin(), DHSWRK.LENGT, 0);
    DHSWRK.next_free = 1;
  }
  std::int32_t nspi = 1;
  IDHS00("NSPI", nspi, 2);
  for (std::int32_t i = 1; i <= NSF; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    // K is the last word of the save file's entry, placed after all MD-file entries: with 2
    // MD-files, save file 1 has k = 57 and occupies words 39 to 57.
    const std::int32_t k = 19 * (DHSWRK.md_files + i);
    const std::int32_t u = MSFU[at];
    pool::sector_length(k) = MNWSR[at];
    // Packs nspi in the thousands and the last three digits of NIPRL: nspi 2 and NIPRL 1234 give
    // 2234.
    pool::attribute(k) = nspi * 1000 + DHSPAR.NIPRL % 1000;
    pool::prev(k) = pool::next(k) = k;
    pool::length_in_use(k) = 0;
    // Unit 0 reserves the entry without opening a file: maximum length 0 and no unit index word.
    if (u == 0) {
      pool::maximum_length(k) = 0;
      pool::unit_index_word(k) = 0;
      if (KELE.IPSWSA >= 0)
        print(fmt("(5X,A,I3,A,A,I4)", {"SAVE-FILE", i, " RESERVED IO PACKET", " WITH INDEX", DHSWRK.next_free}));
    } else {
      // A positive unit is opened through ICSC00 as its negative and its length fixed at
      // kSequentialLength, with word k-9 marked -1. A negative unit is opened on its absolute
      // value with the length ICSC00 reports.
      const bool sequential = u > 0;
      std::int32_t unit = sequential ? -u : std::abs(u);
      std::int32_t largest = 0;
      if (ICSC00(unit, MNWSR[at], largest) < 0) return fail(-1);
      if (sequential) largest = kSequentialLength;
      pool::maximum_length(k) = largest;
      pool::unit_index_word(k) = k - 18;
      DHSWRK.at(k - 9) = sequential ? -1 : 0;
      ISTR00(k - 18);
      if (KELE.IPSWSA >= 0) {
        if (sequential)
          print(fmt("(5X,A,I3,A,I4,A,I4,A,A,I6,A)", {"SAVE-FILE", i, " OPENED ON UNIT", std::abs(u), " WITH INDEX",
                                                      k - 18, " ON MAGNETIC TAPE", " WITH BLOCKSIZE=", MNWSR[at],
                                                      " WORDS"}));
        else
          print(fmt("(5X,A,I3,A,I4,A,I4,A,I10,A,A,I6,A)",
                    {"SAVE-FILE", i, " OPENED ON UNIT", std::abs(u), " WITH INDEX", k - 18, " MAX LENGTH=",
                     largest, " WORDS", " AND BLOCKSIZE=", MNWSR[at], " WORDS"}));
      }
    }
    // Next_free moves one entry per save file, including reserved ones.
    DHSWRK.next_free += 19;
  }
  DHSWRK.save_files = NSF;
}

void CDOP00(std::int32_t NCDA, std::int32_t NWR, std::span<const std::int32_t> MCDFU) {
  if (KELE.IERR < 0) return;
  // A negative NCDA asks for a restart: the master file is not overwritten and the CD-file block
  // count is resumed.
  const bool restart = NCDA < 0;
  NCDA = std::abs(NCDA);
  DHSPAR.direction = 2;
  DHSPAR.trace_lines = 0;
  const std::int32_t entries = DHSWRK.md_files + DHSWRK.save_files;
  std::int32_t start = 1;
  // With no earlier entries the array is cleared and the layout starts at word 1; otherwise it
  // starts after the last 19-word entry.
  if (entries == 0) std::fill_n(DHSWRK.work.begin(), DHSWRK.LENGT, 0);
  else start = entries * 19 + 1;
  std::int32_t unit_m = MCDFU.size() > 0 ? MCDFU[0] : 0;
  std::int32_t unit_d = MCDFU.size() > 1 ? MCDFU[1] : 0;
  const std::string units_line = fmt("(5X,A,I4,A,I4,A,I5,A,A,I6)",
                                     {"MASTER-FILE AND CD-FILE OPENED ON UNITS", unit_m, " AND", unit_d, " FOR",
                                      NCDA, " CD-ARRAYS", " WITH BLOCKSIZE ", NWR});
  auto fail = [&](std::int32_t flag) {
    fail_call("CDOP00", flag, units_line);
  };
  // Two file entries plus four words per CD-array: start 1 and NCDA 10 give 1 + 38 + 40 = 79.
  const std::int64_t next = static_cast<std::int64_t>(start) + 2 * 19 + 4 * static_cast<std::int64_t>(NCDA);
  if (next > DHSWRK.LENGT) return fail(-2);
  cd_store = {};
  // A zero unit for either file leaves the CD-store without files; only the layout is reserved.
  if (unit_m == 0 || unit_d == 0) {
    DHSWRK.cd_files = 0;
    DHSWRK.next_free = static_cast<std::int32_t>(next);
    return;
  }
  std::int32_t nspi = 1;
  IDHS00("NSPI", nspi, 2);
  std::array<std::int32_t, 2> k{};
  for (int f = 0; f < 2; ++f) {
    DHSWRK.next_free = start + 19 * f;
    std::int32_t unit = f == 0 ? unit_m : unit_d;
    std::int32_t largest = 0;
    if (ICSC00(unit, NWR, largest) < 0) return fail(-1);
    if (largest == kSequentialLength) return fail(-4);
    // KK is the last word of file f's entry: from start 1 the master file ends at 19 and the
    // CD-file at 38.
    const std::int32_t kk = start + 19 * f + 18;
    k[static_cast<std::size_t>(f)] = kk;
    pool::state_word(kk) = 0;
    pool::attribute(kk) = nspi * 1000 + DHSPAR.NIPRL % 1000;
    pool::sector_length(kk) = NWR;
    pool::maximum_length(kk) = largest;
    pool::unit_index_word(kk) = kk - 18;
    pool::prev(kk) = pool::next(kk) = kk;
    pool::length_in_use(kk) = 0;
  }
  DHSWRK.cd_files = 2;
  const std::int32_t m = k[0], d = k[1];
  for (std::int32_t ia = 1; ia <= NCDA; ++ia) {
    // CD-array ia ends at d + 4*ia, with its first word pointing at the CD-file's first entry
    // word: with d = 38 array 1 takes words 39 to 42 and array 10 ends at 78, just before next.
    const std::int32_t e = d + 4 * ia;
    DHSWRK.at(e - 3) = d - 18;
    pool::prev(e) = pool::next(e) = e;
    DHSWRK.at(e) = 0;
    if (KELE.IPSWCD > 0) print(fmt("(5X,A,A,I8)", {"CD-ARRAY", " INDX=", e}));
  }
  DHSWRK.next_free = static_cast<std::int32_t>(next);
  const std::int64_t master_words = static_cast<std::int64_t>(NWR) * NCDA;
  // The master file must hold NWR words per CD-array. A fresh open writes one zeroed block per
  // array at word offset i*NWR; a short write fails with -7.
  if (pool::maximum_length(m) < master_words) return fail(-3);
  if (!restart) {
    const std::vector<std::int32_t> zeros(static_cast<std::size_t>(NWR), 0);
    for (std::int32_t i = 0; i < NCDA; ++i)
      if (IOUT00(m - 18, NWR, zeros, i * NWR, m - 18) != NWR) return fail(-7);
    pool::length_in_use(m) = static_cast<std::int32_t>(master_words);
  }
  cd_store.master = m;
  cd_store.cd_file = d;
  cd_store.arrays = NCDA;
  cd_store.master_next_block = NCDA;
  // On restart the next CD-file block is the words in use rounded up to whole blocks: 2500 words
  // with NWR 1000 give block 3.
  cd_store.cd_next_block = restart ? (pool::length_in_use(d) + NWR - 1) / NWR : 0;
  // More than two buffers of NWR + 5 words must fit in the words left after the layout, else -2.
  if ((DHSWRK.LENGT - DHSWRK.next_free + 1) / (NWR + 5) <= 2) return fail(-2);
  if (KELE.IPSWCD >= 0) {
    print(units_line);
    print("");
  }
}

// For each MD-file with a nonzero maximum length and a non-negative sector length, writes a
// SCRATCH entry, an ALLOCATE entry when CD-array 10 answers for that file, and an IEND entry, with
// ip carried between the writes.
void SCHD00(std::int32_t NWR, std::span<const std::int32_t> MMDFU, std::span<const std::int32_t> MXPHYS) {
  (void)NWR;
  (void)MMDFU;
  (void)MXPHYS;
  if (KELE.IERR < 0) return;
  std::int32_t nspi = 1;
  IDHS00("NSPI", nspi, 2);
  for (std::int32_t i = 1; i <= DHSWRK.md_files; ++i) {
    const std::int32_t k = 19 * i;
    if (pool::maximum_length(k) == 0 || pool::sector_length(k) < 0) continue;
    std::int32_t ip = 1;
    const std::array<std::int32_t, 5> scratch{pool::length_in_use(k), pool::attribute(k), nspi, 0, 0};
    write_entry(i, ip, "SCRATCH", scratch);
    // An account exists only where the CD-store holds array 10.
    const bool accounts = DHSWRK.cd_files == 2 && cd_store.arrays >= 10;
    if (accounts && ICDR00(10, 10 * i + 1) > 0) {
      std::array<std::int32_t, 10> account{};
      std::int32_t at = 10 * i + 1;
      NCDR01(10, at, 10, account);
      if (KELE.IERR < 0) return;
      // The ten account words are padded with zeros to 10*nspi words.
      std::vector<std::int32_t> data(static_cast<std::size_t>(10 * nspi), 0);
      std::copy(account.begin(), account.end(), data.begin());
      write_entry(i, ip, "ALLOCATE", data);
    }
    const std::array<std::int32_t, 4> end{0, 0, 0, 0};
    write_entry(i, ip, "IEND", end);
    if (KELE.IERR < 0) return;
  }
}

void OPEN00(std::int32_t NCDA, std::int32_t NMDF, std::int32_t& NSF, std::int32_t& NWR,
            std::span<const std::int32_t> MNWSR, std::span<std::int32_t> MNWS,
            std::span<const std::int32_t> MCDFU, std::span<const std::int32_t> MMDFU,
            std::span<const std::int32_t> MSFU) {
  // IERR is cleared first, so an error left by earlier calls does not stop this open; each step
  // returns at once while IERR is negative.
  KELE.IERR = 0;
  std::array<char, 30> ident{};
  IDNT00(ident);
  const bool restart = NSF < 0;
  if (restart) NSF = -NSF;

  // Clamps a count to 0 through the array's size, so the entry dump never reads past an array,
  // even one the checks below would refuse.
  auto count_of = [](std::int32_t n, std::size_t size) {
    return std::min(static_cast<std::size_t>(std::max(n, 0)), size);
  };
  auto entry_dump = [&]() {
    print("");
    print(fmt("(5X,A,I4,A,I4,A,I4,A,I5)",
              {"ENTERING OPEN00 : NCDA=", NCDA, " NMDF=", NMDF, " NSF=", NSF, " NWR=", NWR}));
    dump_array(" MNWSR=", MNWSR.first(count_of(NSF, MNWSR.size())));
    dump_array(" MNWS=", std::span<const std::int32_t>(MNWS).first(count_of(NMDF, MNWS.size())));
    dump_array(" MCDFU=", MCDFU.first(std::min<std::size_t>(2, MCDFU.size())));
    dump_array(" MMDFU=", MMDFU.first(count_of(NMDF, MMDFU.size())));
    dump_array(" MSFU=", MSFU.first(count_of(NSF, MSFU.size())));
  };
  auto leave = [&]() {
    if (KELE.IPSWAL >= 3) {
      print("");
      print("     LEAVING OPEN00");
    }
  };
  auto fail = [&](std::int32_t flag) {
    fail_with_report({.routine = "OPEN00", .flag = flag, .trace = entry_dump, .walk_back = false});
    leave();
  };

  if (printing()) {
    print("1    CONTROL INFORMATION FROM QUELBA DATA HANDLING SYSTEM.");
    print("     " + std::string(53, '*'));
    print("");
    print("     Subroutine library version : " + std::string(text_view(ident)));
    if (KELE.IPSWAL >= 3) entry_dump();
  }

  KELE.load_entry_length = std::max(KELE.load_entry_length, 3);
  KELE.NCDA = NCDA;
  KELE.NMDF = NMDF;
  KELE.NSF = NSF;
  DHSWRK.next_free = 0;
  DHSWRK.md_files = DHSWRK.save_files = DHSWRK.cd_files = 0;
  // NWR below 2 takes the current buffer length, returned to the caller through NWR.
  if (NWR < 2) NWR = DHSWRK.NWR;
  DHSPAR.last_status = 0;
  five_blanks();

  const auto md_count = static_cast<std::size_t>(std::max(NMDF, 0));
  const auto sf_count = static_cast<std::size_t>(std::max(NSF, 0));
  // The checks run in this order, so the first failing one chooses the flag: NCDA 300 with NMDF 30
  // gives -2.
  if (NCDA < 0 || NCDA > 200) return fail(-2);
  if (NMDF < 0 || NMDF > 25 || MNWS.size() < md_count || MMDFU.size() < md_count) return fail(-3);
  if (NSF < 0 || NSF > 25 || MNWSR.size() < sf_count || MSFU.size() < sf_count) return fail(-4);
  // NWR is checked only when buffers are needed: CD-arrays or an MD-file sector code of at least
  // 1.
  const bool buffered =
      NCDA >= 1 || std::any_of(MNWS.begin(), MNWS.begin() + static_cast<std::ptrdiff_t>(md_count),
                               [](std::int32_t c) { return c >= 1; });
  if (buffered && (NWR < 1 || NWR >= DHSWRK.LENGT)) return fail(-5);
  if (NSF >= 1)
    for (std::size_t i = 0; i < sf_count; ++i)
      if (MNWSR[i] < 1 || 2 * static_cast<std::int64_t>(MNWSR[i]) + 111 > KELE.NIWORK) return fail(-6);
  if (NCDA >= 1 && (MCDFU.size() < 2 || MCDFU[0] < 0 || MCDFU[1] < 0)) return fail(-8);
  // Accounts are kept in CD-array 10, so a positive MD-file unit needs at least 10 CD-arrays.
  if (NMDF >= 1 && NCDA < 10 &&
      std::any_of(MMDFU.begin(), MMDFU.begin() + static_cast<std::ptrdiff_t>(md_count),
                  [](std::int32_t u) { return u >= 1; }))
    return fail(-2);

  // Rewrites the caller's sector codes as their absolute values.
  if (DHSPAR.absolute_sectors != 0)
    for (std::size_t i = 0; i < md_count; ++i) MNWS[i] = std::abs(MNWS[i]);
  DHSWRK.NWR = NWR;

  auto step_failed = [&]() {
    if (KELE.IERR >= 0) return false;
    fail(-1);
    return true;
  };
  // Filled by MDOP00 and passed on to the allocation step.
  std::vector<std::int32_t> mxphys(md_count, 0);
  if (NMDF >= 1) {
    MDOP00(NMDF, NWR, MNWS.first(md_count), MMDFU.first(md_count), mxphys);
    if (step_failed()) return;
  }
  five_blanks();
  if (NSF >= 1) {
    SAOP00(NSF, MNWSR.first(sf_count), MSFU.first(sf_count));
    if (step_failed()) return;
  }
  five_blanks();
  if (NCDA >= 1) {
    CDOP00(restart ? -NCDA : NCDA, NWR, MCDFU);
    if (step_failed()) return;
  }
  if (DHSWRK.next_free < 1) {
    // Nothing was laid out: the buffer area starts at word 1.
    std::fill_n(DHSWRK.work.begin(), DHSWRK.LENGT, 0);
    DHSWRK.next_free = 1;
  }
  BUOP01();
  if (step_failed()) return;
  // The allocation step needs both CD-store units positive; a restart reloads the accounts instead
  // of starting them.
  if (NCDA >= 1 && MCDFU.size() >= 2 && MCDFU[0] > 0 && MCDFU[1] > 0) {
    if (restart) ALRE03(NWR, MMDFU.first(md_count), mxphys);
    else ALOP03(NWR, MMDFU.first(md_count), mxphys);
    if (step_failed()) return;
    five_blanks();
  }
  // Key tables are written only on a fresh open with CD-arrays.
  if (!restart && NCDA >= 1) {
    SCHD00(NWR, MMDFU.first(md_count), mxphys);
    if (step_failed()) return;
  }
  five_blanks();
  leave();
}

namespace detail {
void reset_system_open() { organisation_mode = 0; }
}  // namespace detail

}  // namespace torvi
