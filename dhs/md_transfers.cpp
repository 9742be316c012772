/*
 * Moves words between caller arrays and MD-files, either through the buffer pool or, for files
 * whose sector-length word is negative, directly by whole sectors. The six transfer routines share
 * one frame, transfer. It checks the arguments and turns the item pointer IPT into a word range
 * using the file's words per item. It refuses writes past the file's limits, then picks the
 * buffered or the direct path, raises the length in use and moves IPT past the data. The real
 * routines pass through an integer word scratch, and the integer routines of precision-1 files
 * convert through them. The fill and accessor routines build on the same checks.
 */
#include "dhs/md_transfers.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dhs/buffer_pool.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/pool_words.hpp"

namespace torvi {

using namespace pool;

namespace {

// Raw is for MARD02/MAWT02, Real for MARS02/MAWS02 (words per item forced to 1, and a direct -7
// reported as -6), Integer for MARI02/MAWI02 (a write past the limit is always -4).
enum class Kind { Raw, Real, Integer };

// One constant row per public routine: the name goes into trace and error lines, and write selects
// IBWT02/IOUT00 over IBRD02/IINP00.
struct Routine {
  const char* name;
  bool write;
  Kind kind;
};

constexpr Routine kMARD02{"MARD02", false, Kind::Raw};
constexpr Routine kMAWT02{"MAWT02", true, Kind::Raw};
constexpr Routine kMARS02{"MARS02", false, Kind::Real};
constexpr Routine kMAWS02{"MAWS02", true, Kind::Real};
constexpr Routine kMARI02{"MARI02", false, Kind::Integer};
constexpr Routine kMAWI02{"MAWI02", true, Kind::Integer};

// MAWS02 alone gets its own trace formats, a wider flag field, MRC in the argument line, the -219
// check before the range check and the write on into a continuation file.
bool is_maws(const Routine& r) { return r.write && r.kind == Kind::Real; }

// The entering line (without its blank line) of a routine.
std::string entering_line(const Routine& r, std::int32_t ifile, std::int32_t ipt, std::int32_t nw) {
  const std::string name = r.name;
  // Writers other than MAWS02 print IPT in 12 columns and NW in 10; readers and MAWS02 print IPT
  // in 15 columns.
  if (r.write && !is_maws(r))
    return fmt("(5X,A,A,I4,A,I12,A,I10)",
               {"ENTERING " + name + ": ", "IFILE=", ifile, "  IPT=", ipt, "  NW=", nw});
  return fmt(is_maws(r) ? "(5X,A,I4,A,I15,A,I10)" : "(5X,A,I4,A,I15,A,I8)",
             {"ENTERING " + name + " : IFILE=", ifile, " IPT=", ipt, " NW=", nw});
}

// The transfer in progress of one call.
struct Call {
  // ipt refers to the caller's IPT, so advancing it updates the caller; ipt_in keeps the entry
  // value for the argument line. k stays 0 until the file number is validated.
  const Routine& r;
  std::int32_t ifile;
  std::int32_t& ipt;
  std::int32_t ipt_in;
  std::int32_t nw;
  std::int32_t k = 0;
};

// MAWT02 and MAWI02 trace from IPSWMD 2, all others from IPSWMD 1.
bool traced_entry(const Routine& r) {
  return r.write && !is_maws(r) ? KELE.IPSWMD >= 2 : KELE.IPSWMD >= 1;
}

void print_leaving(const Call& c) {
  const std::string name = c.r.name;
  if (c.r.write && !is_maws(c.r)) {
    print(fmt("(5X,A,I12)", {"LEAVING " + name + " : IPT=", c.ipt}));
  } else {
    print("");
    if (is_maws(c.r))
      print(fmt("(5X,A,I15,A,I15)", {"LEAVING " + name + " : IPT=", c.ipt, " IPV=", 0}));
    else
      print(fmt("(5X,A,I15)", {"LEAVING " + name + " : IPT=", c.ipt}));
  }
}

// The error report of a transfer routine; sets IERR to FLAG.
void fail(const Call& c, std::int32_t flag, std::vector<std::string> causes) {
  const Routine& r = c.r;
  // Length in use is read only for a known entry, because c.k is still 0 when the file number
  // itself was refused; MRC then prints as 0.
  const std::int32_t used = entry_known(c.k) ? length_in_use(c.k) : 0;
  DhsErrorReport report;
  report.routine = r.name;
  report.flag = flag;
  report.causes = std::move(causes);
  // The flag field is widened when the flag has more digits than it holds
  // (-219 in three columns would print as asterisks).
  report.flag_width = std::max<int>(is_maws(r) ? 5 : 3,
                                    static_cast<int>(std::to_string(flag).size()));
  // -219 prints neither an argument line nor a trace, and a -7 from a writer other than MAWS02
  // prints its arguments without trace or walk-back.
  const bool protected_file = flag == -219;
  const bool no_space_write = flag == -7 && r.write && !is_maws(r);
  if (!protected_file) {
    if (r.write && !is_maws(r))
      report.argument_line = fmt("(5X,A,A,I4,A,I12,A,I10,A,I12)",
                                 {"Input arguments: ", "IFILE=", c.ifile, "  IPT=", c.ipt_in,
                                  "  NW=", c.nw, "  MRC=", used});
    else if (is_maws(r))
      report.argument_line =
          entering_line(r, c.ifile, c.ipt_in, c.nw) + fmt("(A,I12)", {" MRC=", used});
    else
      report.argument_line = entering_line(r, c.ifile, c.ipt_in, c.nw);
    if (!no_space_write && (is_maws(r) || KELE.IPSWMD > 0)) report.trace = [] { TRAC00(3); };
  }
  report.walk_back = !no_space_write;
  fail_with_report(report);
  // After an error, writers other than MAWS02 print the leaving line unless the file was protected
  // or IPSWMD is at least 2; all other routines print it only at IPSWMD 1 and above.
  const bool leaving = r.write && !is_maws(r) ? (!protected_file || KELE.IPSWMD >= 2)
                                               : KELE.IPSWMD >= 1;
  if (leaving) print_leaving(c);
}

std::string cause_status(std::int32_t status) {
  return fmt("(A,I8)", {"Error status from direct transfer routine.", status});
}

std::string no_space_line(const Call& c, std::int32_t status) {
  return fmt("(A,A,I8,A,I5,A,I12,A,I12)",
             {"Unable to increase file size. ", "IST=", status, " INDF=", unit_index_word(c.k),
              " MRC=", length_in_use(c.k), "KMAX=", maximum_length(c.k)});
}

// Reads the words FIRST to FIRST + N - 1 of the buffered file K, going on in
// its continuation files past the length in use. Returns 0, the pool's flag,
// or -3 when the read runs past the last file of the chain.
std::int32_t read_buffered(std::int32_t k, std::int64_t first, std::int32_t n,
                           std::span<std::int32_t> a, std::int32_t depth) {
  const std::int64_t used = length_in_use(k);
  std::int32_t here = 0;
  // Only the words inside the length in use come from this file: with 100 words used, FIRST 95 and
  // N 10, six are read here and four from the continuation.
  if (first <= used) here = static_cast<std::int32_t>(std::min<std::int64_t>(n, used - first + 1));
  if (here > 0) {
    std::int32_t ip = static_cast<std::int32_t>(first);
    const std::int32_t got = IBRD02(k, here, a.first(static_cast<std::size_t>(here)), ip);
    // A zero from IBRD02 counts as a failure and becomes -1; a negative count is passed back as
    // the pool's flag.
    if (got <= 0) return got < 0 ? got : -1;
  }
  if (here == n) return 0;
  const std::int32_t link = continuation(k);
  // The depth bound stops the walk after md_files + 1 links, so a chain that links back on itself
  // ends with -3 instead of recursing without end.
  if (link <= 0 || !entry_known(link) || depth > DHSWRK.md_files || sector_length(link) <= 0)
    return -3;
  const std::int64_t m = maximum_length(k);
  // Word M + 1 of this file maps to word NWR + 1 of the continuation: with M 100 and NWR 64, FIRST
  // 95 and six words read here give 95 + 6 - 100 + 64 = 65.
  const std::int64_t rest_first = first + here - m + DHSWRK.NWR;
  if (rest_first < 1) return -3;
  return read_buffered(link, rest_first, n - here, a.subspan(static_cast<std::size_t>(here)),
                       depth + 1);
}

// The direct path: whole sectors between A and the file. Returns 0 or the flag
// (already reported); sets NEXT to the word after the last sector touched.
std::int32_t transfer_direct(Call& c, std::int64_t first, std::int32_t words,
                             std::span<std::int32_t> a, std::int64_t& next) {
  const std::int32_t k = c.k;
  // Direct files store their sector length negated, so s is the positive sector size.
  const std::int64_t s = -static_cast<std::int64_t>(sector_length(k));
  // FIRST must start a sector: with s 512, FIRST 513 passes and FIRST 514 gives -5.
  if ((first - 1) % s != 0) {
    fail(c, -5, {"Pointer is not a sector boundary on direct transfer."});
    return -5;
  }
  const std::int32_t indu = unit_index_word(k);
  // A positive state word is the word count of a transfer left pending. A status from ICHK00 that
  // differs from it only prints a warning; the state is cleared either way.
  if (state_word(k) > 0) {
    // A transfer left pending is checked before the next one starts.
    const std::int32_t status = ICHK00(indu, indu);
    if (status < 0) {
      // Real routines report a -7 status as -6.
      fail(c, c.r.kind != Kind::Real && status == -7 ? -7 : -6, {cause_status(status)});
      return KELE.IERR;
    }
    if (status != state_word(k)) {
      print(fmt("(A,A,A)", {" *** WARNING FROM ", c.r.name, " ***"}));
      print(fmt("(A,I4,A,I8,A,I8,A,I8)", {"Incomplete asynchronous transfer from MD-file", c.ifile,
                                          " FILE IDENTIFIER", indu, " STATUS=", status, " NWTR=",
                                          state_word(k)}));
    }
    state_word(k) = 0;
  }
  std::int64_t address = first - 1;
  std::int32_t remaining = words;
  std::size_t pos = 0;
  while (remaining > 0) {
    // During each chunk the state word holds the words still to move, and every exit from the loop
    // clears it.
    state_word(k) = remaining;
    if (!c.r.write && address + remaining > static_cast<std::int64_t>(length_in_use(k)) + 1) {
      state_word(k) = 0;
      fail(c, -3, {"Attempt to read outside written data."});
      return -3;
    }
    // These DHSPAR fields record the chunk for TRAC00 and for traces printed after a failure.
    DHSPAR.current_entry = k;
    DHSPAR.count = remaining;
    DHSPAR.address = static_cast<std::int32_t>(address);
    DHSPAR.array_position = static_cast<std::int32_t>(pos + 1);
    DHSPAR.trace_operation = c.r.write ? 4 : 5;
    const std::int32_t n =
        c.r.write ? IOUT00(indu, remaining, a.subspan(pos), static_cast<std::int32_t>(address), indu)
                  : IINP00(indu, remaining, a.subspan(pos), static_cast<std::int32_t>(address), indu);
    DHSPAR.last_status = n;
    if (KELE.IPSWMD != 0) TRAC00(DHSPAR.trace_operation);
    if (n < 1) {
      state_word(k) = 0;
      if (n == -7 && c.r.kind != Kind::Real) {
        if (c.r.write) fail(c, -7, {no_space_line(c, n)});
        else fail(c, -7, {cause_status(n)});
        return -7;
      }
      fail(c, -6, {cause_status(n)});
      return -6;
    }
    // When the channel reports more words than remain, the address advances by the full count but
    // the array position only by the words that remain.
    const std::int32_t moved = std::min(n, remaining);
    address += n;
    pos += static_cast<std::size_t>(moved);
    remaining -= moved;
    // Length in use rises to the highest word touched, on reads as well as writes.
    if (length_in_use(k) < address) length_in_use(k) = static_cast<std::int32_t>(address);
    state_word(k) = 0;
  }
  const std::int64_t last = first - 1 + words;  // last word moved, from 1
  // NEXT is rounded up to the start of the following sector: with s 512, FIRST 1 and 100 words,
  // LAST is 100 and NEXT is 513.
  next = s * ((last - 1) / s + 1) + 1;
  return 0;
}

// The common frame of the six transfer routines over raw words.
void transfer(const Routine& r, std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW,
              std::span<std::int32_t> A) {
  // With IERR already negative nothing moves and IPT is unchanged; only the direction word is set.
  if (KELE.IERR < 0) {
    DHSPAR.direction = 2;
    return;
  }
  Call c{r, IFILE, IPT, IPT, NW};
  if (traced_entry(r)) {
    print("");
    print(entering_line(r, IFILE, IPT, NW));
  }
  auto done = [&] { DHSPAR.direction = 2; };
  if (IFILE < 1 || IFILE > DHSWRK.md_files || !entry_known(19 * IFILE) || NW < 0) {
    fail(c, -2, {"Error in input argument."});
    return done();
  }
  c.k = 19 * IFILE;
  // NW 0 returns after the file check with IPT unchanged and before IPT itself is checked.
  if (NW == 0) return done();
  if (IPT < 1) {
    fail(c, -2, {"Error in input argument."});
    return done();
  }
  const std::int32_t k = c.k;
  // kk is the words per item, taken from the attribute word modulo 1000: with kk 2, IPT 3 and NW
  // 4, words 5 to 12 move.
  std::int32_t kk = attribute(k) % 1000;
  if (r.kind == Kind::Real) kk = 1;
  if (kk < 1) {
    fail(c, -8, {"Error in file control information."});
    return done();
  }
  const std::int64_t first = (static_cast<std::int64_t>(IPT) - 1) * kk + 1;
  const std::int64_t count = static_cast<std::int64_t>(kk) * NW;
  // The word count must fit in A and in 32 bits; a short caller array gives -2 rather than an
  // overrun.
  if (count > static_cast<std::int64_t>(A.size()) || count > 2147483647) {
    fail(c, -2, {"Error in input argument."});
    return done();
  }
  const auto words = static_cast<std::int32_t>(count);
  const std::int64_t last = first + count - 1;
  const std::int64_t m = maximum_length(k);
  const std::int32_t link = continuation(k);
  bool continue_write = false;
  if (r.write) {
    // MAWS02 refuses a file with negative maximum length even when the range would fit.
    if (is_maws(r) && m < 0) {
      fail(c, -219, {fmt("(A,I4)", {"File is protected against writing. IFILE=", IFILE})});
      return done();
    }
    // Past the maximum length, MAWS02 goes on only into a known continuation. Integer writers or a
    // positive maximum give -4, a negative maximum gives -219 and a zero maximum gives -218.
    if (last > m) {
      if (is_maws(r) && m > 0 && link > 0 && entry_known(link)) {
        continue_write = true;
      } else if (r.kind == Kind::Integer || m > 0) {
        fail(c, -4, {"Attempt to write outside file limit."});
        return done();
      } else if (m < 0) {
        fail(c, -219, {fmt("(A,I4)", {"File is protected against writing. IFILE=", IFILE})});
        return done();
      } else {
        fail(c, -218, {fmt("(A,I4)", {"File is not open. IFILE", IFILE})});
        return done();
      }
    }
    // A write of 10000 items or more at IPSWMD 1 and above prints its arguments and calls ABRT00
    // before the transfer.
    if (!is_maws(r) && KELE.IPSWMD >= 1 && NW >= 10000) {
      print("");
      print(fmt("(5X,A,A,I4,A,I12,A,I10)",
                {"Large MD transfer:", "  IFILE=", IFILE, "  IPT=", IPT, "  NW=", NW}));
      ABRT00();
    }
  }

  // NEXT defaults to the word after the last one; only the direct path rounds it to a sector.
  std::int64_t next = first + count;
  const std::int32_t s = sector_length(k);
  if (s < 0) {
    if (transfer_direct(c, first, words, A, next) != 0) return done();
  } else if (r.write) {
    std::int32_t here = words;
    // When continuing, only the words up to the maximum length are written here; the rest go down
    // the continuation chain.
    if (continue_write) here = static_cast<std::int32_t>(std::max<std::int64_t>(m - first + 1, 0));
    std::int32_t ip = static_cast<std::int32_t>(first);
    std::int32_t result = here;
    if (here > 0) result = IBWT02(k, here, A.first(static_cast<std::size_t>(here)), ip);
    // Same mapping as in read_buffered: with M 1000, NWR 64, FIRST 990 and 20 words, 11 are
    // written here and the rest start at 990 + 11 - 1000 + 64 = 65.
    std::int64_t rest_first = first + here - m + DHSWRK.NWR;
    for (std::int32_t target = link, depth = 0; result > 0 && continue_write && here < words;
         ++depth) {
      // The words past the maximum length go on in the continuation file.
      if (target <= 0 || !entry_known(target) || depth > DHSWRK.md_files) {
        fail(c, -4, {"Attempt to write outside file limit."});
        return done();
      }
      const std::int64_t tm = maximum_length(target);
      const std::int32_t left = words - here;
      std::int32_t take = left;
      // Each continuation takes only what fits below its own maximum length; a link with no room
      // takes nothing, and the loop moves on to the next one.
      if (rest_first + left - 1 > tm)
        take = static_cast<std::int32_t>(std::max<std::int64_t>(tm - rest_first + 1, 0));
      if (take > 0) {
        std::int32_t tip = static_cast<std::int32_t>(rest_first);
        result = IBWT02(target, take, A.subspan(static_cast<std::size_t>(here),
                                                static_cast<std::size_t>(take)), tip);
      }
      here += take;
      rest_first = rest_first + take - tm + DHSWRK.NWR;
      target = continuation(target);
    }
    if (result <= 0) {
      if (result == -7 && !is_maws(r)) fail(c, -7, {no_space_line(c, result)});
      else if (KELE.IERR < 0 && !r.write) fail(c, KELE.IERR, {});
      else fail(c, -1, {});
      return done();
    }
  } else {
    // Reading past the length in use is allowed only for a file with a continuation link and a
    // positive maximum length.
    if (first - 1 + count > length_in_use(k) && (link <= 0 || m <= 0)) {
      fail(c, -3, {"Attempt to read outside written data."});
      return done();
    }
    const std::int32_t result = read_buffered(k, first, words, A, 0);
    // A -3 from the chain is reported as -3 only when the request really passes the length in use;
    // other failures report the pool's IERR, or -1.
    if (result == -3 && first - 1 + count > length_in_use(k)) {
      fail(c, -3, {"Attempt to read outside written data."});
      return done();
    }
    if (result < 0) {
      fail(c, KELE.IERR < 0 ? KELE.IERR : -1, {});
      return done();
    }
  }
  // The length in use rises to the last word written, capped at the maximum length when that is
  // positive.
  if (r.write && length_in_use(k) < std::min<std::int64_t>(last, m > 0 ? m : last))
    length_in_use(k) = static_cast<std::int32_t>(std::min<std::int64_t>(last, m > 0 ? m : last));
  // IPT is turned back into items: with kk 2 and NEXT 13, IPT becomes 7.
  IPT = static_cast<std::int32_t>((next - 1) / kk + 1);
  if (traced_entry(r)) print_leaving(c);
  done();
}

// The words that a real transfer of NW values moves: no more than NW, so that
// a caller's span running far past them costs nothing. A span shorter than NW
// gives a shorter scratch, which the common frame then refuses.
std::size_t words_moved(std::size_t span_size, std::int32_t nw) {
  return std::min(span_size, static_cast<std::size_t>(std::max(nw, 0)));
}

// The words per real (NSPI). Every real transfer asks for it, so the word is
// read directly; only when IDHS00 traces its calls (IPSWAL 3 and above) is it
// asked through IDHS00, so that the trace keeps its lines.
std::int32_t words_per_real() {
  if (KELE.IPSWAL < 3) return dhs_parameter_words.NSPI;
  std::int32_t nspi = 1;
  IDHS00("NSPI", nspi, 2);
  return nspi;
}

// Reals of more than one word are not handled: refuse rather than guess.
bool single_word_reals(const Routine& r, std::int32_t ifile, std::int32_t& ipt, std::int32_t nw) {
  // A file number out of range leaves k at 0, so the report reads no entry.
  const std::int32_t nspi = words_per_real();
  if (nspi == 1) return true;
  Call c{r, ifile, ipt, ipt, nw};
  c.k = ifile >= 1 && ifile <= DHSWRK.md_files ? 19 * ifile : 0;
  fail(c, -1, {fmt("(A,I4)", {"Reals of more than one word are not handled. NSPI=", nspi})});
  DHSPAR.direction = 2;
  return false;
}

// Integers of a precision-1 file while reals are not one word: converted
// through the real routines, at most 1024 of them.
bool integers_convert(const Routine& r, std::int32_t ifile, std::int32_t& ipt, std::int32_t nw) {
  const std::int32_t nspi = words_per_real();
  if (nspi == 1 || ifile < 1 || ifile > DHSWRK.md_files) return false;
  // Only files whose attribute word has 1 in the thousands (MDIP02's value) are converted.
  if (attribute(19 * ifile) / 1000 != 1) return false;
  // More than 1024 integers sets -9 but still returns true, so the caller sees the negative IERR
  // and stops instead of taking the raw path.
  if (nw > 1024) {
    Call c{r, ifile, ipt, ipt, nw};
    c.k = 19 * ifile;
    fail(c, -9, {"Unable to convert integer data."});
    DHSPAR.direction = 2;
  }
  return true;
}

// The words of a real transfer: on the stack for the short transfers that
// are most of them, on the heap for longer ones.
class WordScratch {
 public:
  // Up to 64 words live in the object itself and more come from the heap. The span from words()
  // may point into the object, so it must not outlive it.
  explicit WordScratch(std::size_t n) : n_(n) {
    if (n > local_.size()) heap_.resize(n);
  }
  std::span<std::int32_t> words() { return {n_ > local_.size() ? heap_.data() : local_.data(), n_}; }

 private:
  std::size_t n_;
  std::array<std::int32_t, 64> local_{};
  std::vector<std::int32_t> heap_;
};

// One shared buffer of 1024 words, refilled with the fill value at every call of fill.
std::array<std::int32_t, 1024> fill_buffer{};

// The fill of MDAC02 and MDCI02 with the word VALUE.
void fill(const char* name, std::int32_t IFILE, std::int32_t& IP, std::int32_t NW,
          std::int32_t value, const std::string& value_text, bool integer) {
  if (KELE.IERR < 0) return;
  const std::string routine = name;
  const std::string entering = fmt("(5X,A,A,I6,A,I6,A,I6)", {"ENTERING " + routine + " :", " IFILE=",
                                                             IFILE, " IP=", IP, " NW=", NW}) + value_text;
  if (KELE.IPSWMD >= 3) {
    print("");
    print(entering);
  }
  // NWSI02 gives 0 for an unknown or unopened file, which becomes IERR -1 without any write.
  const std::int32_t s = NWSI02(IFILE);
  if (s == 0) {
    if (KELE.IERR >= 0) KELE.IERR = -1;
  } else if (NW > 0) {
    // Each chunk is the largest multiple of the items per sector not above 1024: 100 per sector
    // gives 1000. Above 1024 per sector, per is 0 and the chunk falls back to 1024.
    const std::int32_t per = 1024 / s * s;
    const std::int32_t chunk = per > 0 ? per : 1024;
    fill_buffer.fill(value);
    // Fills larger than 10 x NWORK write the same chunks as smaller ones:
    // the words are the same, only the number of calls differs.
    std::int32_t left = NW;
    // Each write call advances IP, and the loop stops at the first error.
    while (left > 0 && KELE.IERR >= 0) {
      const std::int32_t n = std::min(left, chunk);
      // An integer fill goes through MAWI02, which converts through the real routines for
      // precision-1 files; a real fill writes the float's bits raw through MAWT02.
      if (integer) MAWI02(IFILE, IP, n, fill_buffer);
      else MAWT02(IFILE, IP, n, fill_buffer);
      left -= n;
    }
  }
  if (KELE.IERR < 0) {
    fail_call(name, -1, entering);
  }
  if (KELE.IPSWMD >= 3) print(fmt("(5X,A,I6)", {"LEAVING " + routine + " : IP=", IP}));
}

std::int32_t accessor_check(const char* name, std::int32_t ifile, bool with_line) {
  if (KELE.IERR < 0) return 0;
  // The entry of MD-file i sits at word 19 i of the work array.
  if (ifile >= 1 && ifile <= DHSWRK.md_files && entry_known(19 * ifile)) return 19 * ifile;
  fail_call(name, -1, with_line ? fmt("(A,I5)", {" IFILE=", ifile}) : std::string());
  return 0;
}

}  // namespace

void MARD02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::span<std::int32_t> A) {
  transfer(kMARD02, IFILE, IPT, NW, A);
}

void MAWT02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW,
            std::span<const std::int32_t> A) {
  // The writers only read A; the common frame takes one mutable span type.
  transfer(kMAWT02, IFILE, IPT, NW,
           std::span<std::int32_t>(const_cast<std::int32_t*>(A.data()), A.size()));
}

void MARS02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::span<float> A) {
  if (KELE.IERR < 0) {
    DHSPAR.direction = 2;
    return;
  }
  if (!single_word_reals(kMARS02, IFILE, IPT, NW)) return;
  // The scratch holds at most NW words; a caller span shorter than NW makes it shorter, and
  // transfer refuses that with -2.
  WordScratch scratch(words_moved(A.size(), NW));
  const std::span<std::int32_t> w = scratch.words();
  transfer(kMARS02, IFILE, IPT, NW, w);
  // The bits are copied back unchanged, and only when the transfer succeeded.
  if (KELE.IERR >= 0 && !w.empty()) std::memcpy(A.data(), w.data(), w.size() * sizeof(float));
}

void MAWS02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::span<const float> A) {
  if (KELE.IERR < 0) {
    DHSPAR.direction = 2;
    return;
  }
  if (!single_word_reals(kMAWS02, IFILE, IPT, NW)) return;
  WordScratch scratch(words_moved(A.size(), NW));
  const std::span<std::int32_t> w = scratch.words();
  if (!w.empty()) std::memcpy(w.data(), A.data(), w.size() * sizeof(float));
  transfer(kMAWS02, IFILE, IPT, NW, w);
}

void MARI02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::span<std::int32_t> A) {
  if (KELE.IERR < 0) {
    DHSPAR.direction = 2;
    return;
  }
  if (integers_convert(kMARI02, IFILE, IPT, NW)) {
    if (KELE.IERR < 0) return;
    std::array<float, 1024> scratch{};
    // integers_convert has already refused NW above 1024, so the 1024-float scratch holds the
    // transfer.
    MARS02(IFILE, IPT, NW, std::span<float>(scratch).first(static_cast<std::size_t>(std::max(NW, 0))));
    if (KELE.IERR >= 0)
      std::memcpy(A.data(), scratch.data(), static_cast<std::size_t>(NW) * sizeof(float));
    return;
  }
  transfer(kMARI02, IFILE, IPT, NW, A);
}

void MAWI02(std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW,
            std::span<const std::int32_t> A) {
  if (KELE.IERR < 0) {
    DHSPAR.direction = 2;
    return;
  }
  if (integers_convert(kMAWI02, IFILE, IPT, NW)) {
    if (KELE.IERR < 0) return;
    std::array<float, 1024> scratch{};
    const std::size_t n = std::min(A.size(), static_cast<std::size_t>(std::max(NW, 0)));
    std::memcpy(scratch.data(), A.data(), n * sizeof(float));
    MAWS02(IFILE, IPT, NW, std::span<const float>(scratch).first(n));
    return;
  }
  transfer(kMAWI02, IFILE, IPT, NW,
           std::span<std::int32_t>(const_cast<std::int32_t*>(A.data()), A.size()));
}

void MDAC02(std::int32_t IFILE, std::int32_t& IP, std::int32_t NW, float E) {
  // E is passed as its bit pattern, so the stored words carry the float's exact bits.
  fill("MDAC02", IFILE, IP, NW, std::bit_cast<std::int32_t>(E), fmt("(A,E10.4)", {" E =", E}), false);
}

void MDCI02(std::int32_t IFILE, std::int32_t& IP, std::int32_t NW, std::int32_t I) {
  fill("MDCI02", IFILE, IP, NW, I, fmt("(A,I10)", {" I =", I}), true);
}

std::int32_t MDIP02(std::int32_t IFILE) {
  const std::int32_t k = accessor_check("MDIP02", IFILE, false);
  // The thousands of the attribute word: the precision code that integers_convert tests against 1.
  return k == 0 ? 0 : attribute(k) / 1000;
}

std::int32_t MDPR02(std::int32_t IFILE) {
  const std::int32_t k = accessor_check("MDPR02", IFILE, false);
  // The attribute word modulo 1000: the words per item that transfer scales IPT with.
  return k == 0 ? 0 : attribute(k) % 1000;
}

std::int32_t NWSI02(std::int32_t IFILE) {
  const std::int32_t k = accessor_check("NWSI02", IFILE, true);
  // Items per sector, for example 512-word sectors with 3 words per item give 170; 0 means an
  // unknown or unopened file, and an opened file gives at least 1.
  if (k == 0 || maximum_length(k) == 0) return 0;
  const std::int32_t kk = attribute(k) % 1000;
  if (kk < 1) return 1;
  const std::int32_t q = sector_length(k) / kk;
  return q == 0 ? 1 : q;
}

}  // namespace torvi
