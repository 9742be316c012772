/*
 * Builds and walks the superelement hierarchy, which is kept as HIERARCH records in the database.
 * KAFHIR reads the top model file, then goes through its GELMNT2 connections breadth first. For
 * each lower superelement it reads the model file and writes a HIERARCH record (CREHIR), its
 * placement (CREHSU) and, through KAFCPH, a transformation to the top level. A HIERARCH record
 * holds its length, its own reference, the superelement number, an index, the level, the
 * transformation key, the parent, the count of lower superelements and their references. GESLST
 * and KAFGLS list references through one depth-first walk on the shared HIRSTK stack, and KAFCTR
 * chains placements upward.
 */
#include "toolkit/hierarchy.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "numerics/small_matrix.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "results/data_groups.hpp"
#include "results/next_record.hpp"
#include "results/record_fetch.hpp"
#include "results/record_store.hpp"
#include "results/sequential_media.hpp"
#include "results/superelements.hpp"
#include "runtime/message_module.hpp"
#include "toolkit/model_files.hpp"
#include "toolkit/model_words.hpp"

namespace torvi {

// The stack shared by IPUSH and IPOP. walk resets it, so only one walk can run at a time.
struct HIRSTK HIRSTK;

namespace {

constexpr std::int32_t kRecordTooLong = 7304;
constexpr std::int32_t kNoFurtherRecord = 7303;
constexpr std::int32_t kReferenceNotFound = 7345;
constexpr std::int32_t kBufferWords = 1024;

// Statuses 0 and kRecordTooLong both mean the words asked for were read.
bool fetched(std::int32_t st) { return st == 0 || st == kRecordTooLong; }

// Word w counted from 1, rounded; the caller makes sure at least w words were read.
std::int32_t word(std::span<const float> record, std::int32_t w) {
  return nint(record[static_cast<std::size_t>(w - 1)]);
}

std::int32_t select(std::int32_t ref) {
  std::int32_t r = ref, st = 0;
  CSEL73(r, st);
  return st;
}

std::int32_t release() {
  std::int32_t st = 0;
  RSEL73(st);
  return st;
}

// Record of data group NAME with the one reference value REF, LEN words at
// most.
std::int32_t fetch(std::string_view name, std::int32_t ref, std::span<float> record, std::int32_t& nwr) {
  // The whole span is offered as room, so the span's size limits the read.
  const std::array<std::int32_t, 1> key{ref};
  std::int32_t st = 0;
  GRES73(name, nwr, key, 1, record, static_cast<std::int32_t>(record.size()), st);
  return st;
}

// N words of that record from word FROM on.
std::int32_t fetch_part(std::string_view name, std::int32_t ref, std::int32_t from, std::span<float> part) {
  const std::array<std::int32_t, 1> key{ref};
  std::int32_t st = 0, nwr = 0;
  GREM73(name, nwr, key, 1, from, part, static_cast<std::int32_t>(part.size()), st);
  // A read that gives fewer words than asked returns -1. Example: asking for 16 words and getting
  // 10 is a failure even though the status was 0.
  if (fetched(st) && nwr < static_cast<std::int32_t>(part.size())) return -1;
  return st;
}

std::int32_t next_record(std::string_view name, std::span<float> record, std::int32_t& nwr) {
  std::array<char, 8> group{};
  assign_text(group, name);
  std::int32_t st = 0;
  GREC73(group, nwr, record, static_cast<std::int32_t>(record.size()), st);
  return st;
}

std::int32_t count_records(std::string_view name, std::int32_t& nrec) {
  std::array<std::int32_t, 3> dims{};
  std::int32_t nref = 0, st = 0;
  nrec = 0;
  GNRC73(name, nrec, dims, nref, st);
  return st;
}

// Why the data of the top superelement, read from FILE, give no hierarchy
// record: no IDENT record, or an IDENT of level 2 or more (a superelement made
// of others) without GELMNT2 records. Reported as the model file's error;
// nothing when neither is the cause.
void report_top_without_hierarchy(const std::string& file) {
  // The previous selection is released first, and then the top data (reference 0) is selected; if
  // that fails, nothing is reported.
  release();
  if (select(0) < 0) return;
  std::array<float, 5> ident{};
  std::int32_t st = 0, nwr = 0, connections = 0;
  RWND73("IDENT", 0, st);
  st = next_record("IDENT", ident, nwr);
  if (!fetched(st) || nwr < 3) {
    report_model_file_error(file + ": no IDENT record" + declared_instead(file, "IDENT") +
                            "; a model file holds one IDENT record: the level (1.0 for a model of beam elements) and "
                            "the superelement number");
    return;
  }
  const std::int32_t level = word(ident, 2);
  // Level 0 or 1, or a level of 2 or more with GELMNT2 records present, is not the cause, so
  // nothing is reported.
  if (level < 2 || (count_records("GELMNT2", connections) == 0 && connections > 0)) return;
  report_model_file_error(model_record_place(file, "IDENT", 0) + ": IDENT gives level " +
                          std::to_string(level) +
                          ", a superelement made of others, but the file holds no GELMNT2 record; a model of beam "
                          "elements has level 1.0");
}

// The IDENT record of the data under reference IHREF, read from FILE: a
// level of 0 or less has no meaning, and a superelement number of 0 or less
// names no loads file that a structural program reads. False after such an
// IDENT is reported as the model file's error; a missing IDENT is left to
// the hierarchy's own message.
bool ident_accepted(const std::string& file, std::int32_t IHREF) {
  release();
  // If the reference cannot be selected, the answer is true and the problem is left to the
  // hierarchy's own message.
  if (select(IHREF) < 0) return true;
  std::array<float, 5> ident{};
  std::int32_t st = 0, nwr = 0;
  RWND73("IDENT", 0, st);
  st = next_record("IDENT", ident, nwr);
  // Released straight after the read, so the caller starts from no selection.
  release();
  if (!fetched(st) || nwr < 3) return true;
  const std::int32_t level = word(ident, 2), number = word(ident, 3);
  const std::string place = model_record_place(file, "IDENT", 0) + ": IDENT gives ";
  // Words 2 and 3 (indices 1 and 2) must hold whole numbers before their rounded values are
  // trusted.
  for (const auto& [k, name] : {std::pair<std::size_t, const char*>{1, "SLEVEL, the level"},
                                {2, "SELTYP, the superelement number"}}) {
    if (whole_number(ident[k])) continue;
    report_model_file_error(place + model_real_text(ident[k]) + " in word " + std::to_string(k) + " (" + name +
                            "); a word that numbers, counts or chooses holds a whole number");
    return false;
  }
  if (level <= 0) {
    report_model_file_error(place + "level " + std::to_string(level) +
                            "; the level is 1.0 for a model of beam elements, 2.0 or more for a superelement made "
                            "of others (GELMNT2)");
    return false;
  }
  if (number <= 0) {
    report_model_file_error(place + "superelement number " + std::to_string(number) +
                            "; the superelement number is 1 or more, the n of the loads file L<n>.FEM");
    return false;
  }
  return true;
}

std::int32_t store(std::string_view name, std::span<const float> record) {
  std::int32_t len = static_cast<std::int32_t>(record.size()), st = 0;
  // The record's length is passed both as its word count and as the room.
  PRES73(name, len, record, len, st);
  return st;
}

// A message with one "$" field, released at the message module's default
// level.
void report(std::string_view text, std::int32_t value) {
  MSGPUT(text);
  MSGFIN(value);
  MSGUSE(-1);
}

// A message with a value appended after one blank, at the default level.
void report_value(std::string_view text, std::int32_t value) {
  MSGPUT(text);
  MSGADI(1, value);
  MSGUSE(-1);
}

using Matrix = std::array<float, 16>;  // 4 x 4, column by column

// Diagonal indices 0, 5, 10 and 15 of a 4 x 4 matrix stored by columns.
Matrix identity() {
  Matrix m{};
  for (std::size_t i = 0; i < 4; ++i) m[i * 5] = 1.0f;
  return m;
}

// C = A B.
Matrix product(const Matrix& a, std::span<const float, 16> b) {
  Matrix c{};
  MATPRD(a, b, c, 4, 4, 4);
  return c;
}

// Trailing blanks in the option are trimmed before it is compared.
bool option_is(std::string_view option, std::string_view word) { return text_equal(trim_text(option), word); }

// The depth-first walk below IHA shared by the two lists. Each superelement
// met is offered to TAKE with its record; TAKE answers false to end the walk
// early. A failed read returns its status (the reference in FAILED_AT).
template <typename Take>
std::int32_t walk(std::int32_t IHA, Take take, std::int32_t& failed_at) {
  // A record longer than the buffer is refused rather than cut, so that no
  // lower superelement is silently left out.
  std::vector<float> record(kBufferWords + 8);
  // Resets the shared stack. Each descent pushes position and then reference, and each return pops
  // them in the reverse order.
  IPRSET();
  std::int32_t current = IHA, position = 0, nwr = 0;
  auto read = [&](std::int32_t ref) {
    const std::int32_t st = fetch("HIERARCH", ref, record, nwr);
    // A record shorter than 8 words has no count of lower superelements, so it fails with -1 even
    // when the read status is 0.
    if (st != 0 || nwr < 8) {
      failed_at = ref;
      return st == 0 ? -1 : st;
    }
    return 0;
  };
  if (const std::int32_t st = read(current); st != 0) return st;
  // The starting superelement is offered to take before any of its lower ones.
  if (!take(current, std::span<const float>(record).first(static_cast<std::size_t>(nwr)))) return 0;
  for (;;) {
    const std::int32_t count = word(record, 8);
    // Follows only the lower references that were actually read. Example: a count of 5 in a record
    // of 11 words gives 3.
    const std::int32_t held = std::min(count, nwr - 8);
    ++position;
    // When this record's lower references are used up, the parent and its position are popped and
    // the parent's record is read again, because the descent overwrote the buffer.
    if (position > held) {
      if (IPEMPT()) return 0;
      IPOP(current);
      IPOP(position);
      if (const std::int32_t st = read(current); st != 0) return st;
      continue;
    }
    const std::int32_t lower = word(record, 8 + position);
    // A lower reference of 0, as left by clear_lower, is passed over.
    if (lower == 0) continue;
    IPUSH(position);
    IPUSH(current);
    current = lower;
    position = 0;
    if (const std::int32_t st = read(current); st != 0) return st;
    if (!take(current, std::span<const float>(record).first(static_cast<std::size_t>(nwr)))) return 0;
  }
}

// The failure of a list: the message with the reference where the walk
// stopped, an empty list and a negative status.
void report_list_failure(std::string_view text, std::int32_t failed_at, std::int32_t st, std::int32_t& NLIST,
                         std::int32_t& IERR) {
  MSGPUT(text);
  MSGFIN(failed_at);
  MSGUSE(2);
  NLIST = 0;
  // IERR is always negative: a positive status is returned with its sign flipped.
  IERR = st < 0 ? st : -st;
}

// Shows 0 in place of lower superelement POSITION in the HIERARCH record of
// ASSEMBLY: the connection there names no superelement, and the walks pass a
// lower reference of 0 over.
std::int32_t clear_lower(std::int32_t assembly, std::int32_t position) {
  if (const std::int32_t st = select(0); st < 0) return st;
  std::array<float, 1> length{};
  // Reads word 1 of the assembly's record, which is its length, needed to address the record for
  // the write.
  if (const std::int32_t st = fetch_part("HIERARCH", assembly, 1, length); !fetched(st)) return st;
  const std::array<std::int32_t, 1> key{assembly};
  const std::array<float, 1> none{0.0f};
  std::int32_t st = 0;
  // Writes 0 at word 8 + position. Example: position 2 clears word 10, the assembly's second lower
  // reference.
  PREM73("HIERARCH", word(length, 1), key, 1, 8 + position, none, 1, st);
  return st < 0 ? st : 0;
}

}  // namespace

void put_hierarchy_too_large() {
  MSGPUT("THE HIERARCHY HOLDS MORE THAN");
  MSGADI(1, kMaxHierarchySuperelements);
  MSGADD(1, "SUPERELEMENTS");
}

void IPRSET() { HIRSTK.count = 0; }

void IPUSH(std::int32_t IVAL) {
  std::int32_t flag = 0;
  // A stack that is full, or a count that is negative, stops the run through MSGSYS.
  if (HIRSTK.count < 0) flag = -1;
  else if (HIRSTK.count >= HIRSTK::kSize) flag = -2;
  if (flag != 0) {
    MSGPUT("ERROR RETURN FROM IPUSH, ERROR FLAG= $$$$$");
    MSGFIN(flag);
    MSGUSE(2);
    MSGSYS("IPUSH");
  }
  HIRSTK.values[static_cast<std::size_t>(HIRSTK.count)] = IVAL;
  ++HIRSTK.count;
}

void IPOP(std::int32_t& IVAL) {
  std::int32_t flag = 0;
  // Popping an empty stack stops the run.
  if (HIRSTK.count <= 0) flag = -1;
  else if (HIRSTK.count > HIRSTK::kSize) flag = -2;
  if (flag != 0) {
    MSGPUT("ERROR RETURN FROM IPOP, ERROR FLAG= $$$$$ ");
    MSGFIN(flag);
    MSGUSE(2);
    MSGSYS("IPOP");
  }
  --HIRSTK.count;
  IVAL = HIRSTK.values[static_cast<std::size_t>(HIRSTK.count)];
}

bool IPEMPT() { return HIRSTK.count <= 0; }

void GESLST(std::int32_t IHA, std::span<std::int32_t> LIST, std::int32_t& NLIST, std::int32_t& IERR) {
  IERR = 0;
  NLIST = 0;
  std::int32_t nrec = 0;
  // If the records cannot be counted, the list comes back empty with IERR 0.
  if (count_records("HIERARCH", nrec) != 0) return;
  // Zero records give an empty list. A single record gives the list {1}, unless LIST has no room,
  // in which case IERR is -1.
  if (nrec <= 1) {
    if (nrec == 1 && LIST.empty()) {
      IERR = -1;
    } else {
      NLIST = nrec;
      if (nrec == 1) LIST[0] = 1;
    }
    return;
  }
  const std::int32_t room = static_cast<std::int32_t>(LIST.size());
  bool full = false;
  std::int32_t failed_at = IHA;
  const std::int32_t st = walk(
      IHA,
      [&](std::int32_t ref, std::span<const float> record) {
        // Only superelements of level 1 (word 5) are listed.
        if (word(record, 5) != 1) return true;
        if (NLIST >= room) {
          full = true;
          return false;
        }
        LIST[static_cast<std::size_t>(NLIST++)] = ref;
        return true;
      },
      failed_at);
  // Running out of room empties the list and returns IERR -1.
  if (full) {
    MSGPUT("ERROR RETURN FROM GESLST, MORE THAN $$$$$$$ FIRST-LEVEL SUPERELEMENTS");
    MSGFIN(room);
    MSGUSE(2);
    NLIST = 0;
    IERR = -1;
    return;
  }
  if (st != 0) report_list_failure("ERROR RETURN FROM GESLST, IHA = $$$$$$$ ", failed_at, st, NLIST, IERR);
}

void KAFGLS(std::int32_t IHA, std::string_view LSTOPT, std::int32_t MAXL, std::span<std::int32_t> LIST,
            std::int32_t& NLIST, std::int32_t& IERR) {
  IERR = 0;
  NLIST = 0;
  std::int32_t nrec = 0;
  const std::int32_t counted = count_records("HIERARCH", nrec);
  // A positive counting status gives an empty list with IERR 0. A negative one goes on to the
  // failure report as the walk's status.
  if (counted > 0) return;
  const bool first = option_is(LSTOPT, "FIRST-LEVEL");
  const bool higher = option_is(LSTOPT, "HIGHER-LEVEL");
  const bool all = option_is(LSTOPT, "ALL");
  const std::int32_t room = std::min(MAXL, static_cast<std::int32_t>(LIST.size()));
  std::int32_t failed_at = IHA;
  std::int32_t st = counted;
  if (st == 0) {
    st = walk(
        IHA,
        [&](std::int32_t ref, std::span<const float> record) {
          // The starting superelement counts by its lower superelements,
          // every other one by its level.
          const bool first_level = ref == IHA ? word(record, 8) == 0 : word(record, 5) == 1;
          if (!(all || (first && first_level) || (higher && !first_level))) return true;
          if (NLIST >= room) {
            // Running out of room stops the walk, keeps the references found so far and sets IERR
            // 1.
            IERR = 1;
            return false;
          }
          LIST[static_cast<std::size_t>(NLIST++)] = ref;
          return true;
        },
        failed_at);
  }
  if (st != 0) report_list_failure("ERROR RETURN FROM KAFGLS, IHA = $$$$$$$ ", failed_at, st, NLIST, IERR);
}

void KAFCTR(std::int32_t IHREF, std::int32_t IHSTOP, std::span<float, 16> TMAT, std::int32_t& IERR) {
  IERR = 0;
  Matrix t = identity();
  // TMAT starts as the identity and keeps the last product even when the call fails.
  std::copy(t.begin(), t.end(), TMAT.begin());
  if (select(0) < 0) {
    IERR = -1;
    return;
  }
  std::int32_t r = IHREF;
  // A chain can be no longer than the hierarchy; a longer one is a damaged
  // parent chain, not a deep model.
  for (std::int32_t step = 0; step <= kMaxHierarchySuperelements; ++step) {
    std::array<float, 2> links{};
    Matrix h{};
    // Reads words 6 and 7: the key of this superelement's HSUPTRAN record and its parent.
    if (!fetched(fetch_part("HIERARCH", r, 6, links))) break;
    if (!fetched(fetch_part("HSUPTRAN", word(links, 1), 3, h))) break;
    // Multiplies on the right while going up. Example: from reference 5 with parent 3 and stop 1,
    // TMAT becomes H5 times H3.
    t = product(t, h);
    std::copy(t.begin(), t.end(), TMAT.begin());
    const std::int32_t above = word(links, 2);
    if (above == IHSTOP) return;
    // Reaching the top (reference 1) without meeting IHSTOP gives IERR -2.
    if (above == 1) {
      IERR = -2;
      return;
    }
    r = above;
  }
  IERR = -1;
}

void CREHIR(std::int32_t IHPAR, std::int32_t IHREF, std::int32_t INEXT, std::int32_t& NSUB,
            std::int32_t LRBUF, std::span<float> RBUF, std::int32_t& IERR) {
  IERR = 0;
  NSUB = 0;
  const std::int32_t room = std::min(LRBUF, static_cast<std::int32_t>(RBUF.size()));
  auto too_small = [&] {
    MSGPUT("ERROR FROM CREHIR, SIZE OF RBUF TOO SMALL.");
    MSGUSE(-1);
    IERR = -1;
  };
  // The 8-word head needs at least 8 words of room.
  if (room < 8) return too_small();
  auto fail = [&](std::string_view text, std::int32_t st) {
    report(text, st);
    IERR = -1;
  };
  release();
  // A reference that cannot be found counts as a failure here.
  if (const std::int32_t st = select(IHREF); st < 0 || st == kReferenceNotFound)
    return fail("ERROR FROM CSEL73, IERR= $$$$$", st);
  std::int32_t st = 0, nwr = 0;
  RWND73("IDENT", 0, st);
  // The first 5 words of RBUF hold the IDENT record for now; the head written below replaces them.
  st = next_record("IDENT", RBUF.first(5), nwr);
  if (!fetched(st) || nwr < 3) return fail("ERROR FROM GREC73, IERR= $$$$$", st);
  const std::int32_t level = word(RBUF, 2), number = word(RBUF, 3);
  // A model of level 0 or 1 read as reference 0 needs no hierarchy record; IERR 1 tells the caller
  // so.
  if (level <= 1 && IHREF == 0) {
    IERR = 1;
    return;
  }
  if (level >= 2) {
    st = count_records("GELMNT2", NSUB);
    if (st != 0) return fail("ERROR FROM GNRC73, IERR= $$$$$", st);
    if (room < NSUB + 8) return too_small();
  }
  // Reference 0 or less is stored as 1. Its own reference and its transformation key are the same
  // value.
  const std::int32_t own = IHREF <= 0 ? 1 : IHREF;
  const std::array<std::int32_t, 8> head{8 + NSUB, own, number, 0, level, own, IHPAR, NSUB};
  for (std::size_t i = 0; i < head.size(); ++i) RBUF[i] = static_cast<float>(head[i]);
  // Lower superelements receive consecutive references from INEXT on. Example: INEXT 2 and 3
  // connections give references 2, 3 and 4.
  for (std::int32_t i = 1; i <= NSUB; ++i) RBUF[static_cast<std::size_t>(7 + i)] = static_cast<float>(INEXT + i - 1);

  release();
  // HIERARCH records are stored under selection 1 and then PSEL73(1) is called.
  if (st = select(1); st < 0) return fail("ERROR FROM CSEL73, IERR= $$$$$", st);
  if (st = store("HIERARCH", RBUF.first(static_cast<std::size_t>(8 + NSUB))); st < 0)
    return fail("ERROR FROM PRES73, IERR= $$$$$", st);
  PSEL73(1, st);
  if (st < 0) return fail("ERROR FROM PSEL73, IERR= $$$$$", st);
  release();
  // Ends with IHREF selected, so KAFHIR can then rewind and read that reference's GELMNT2 records.
  if (st = select(IHREF); st < 0) return fail("ERROR FROM CSEL73, IERR= $$$$$", st);
}

void CREHSU(std::int32_t IHPAR, std::int32_t IHREF, std::int32_t ISENUM, std::int32_t IOCC,
            std::int32_t& IERR) {
  IERR = -1;
  release();
  // Reference 1 is read under selection 0. Any nonzero status, or a failure to rewind GELMNT2,
  // returns IERR -1 without a message.
  if (select(IHPAR == 1 ? 0 : IHPAR) != 0) return;
  std::int32_t st = 0;
  RWND73("GELMNT2", 0, st);
  if (st != 0) return;
  std::array<float, 18> connection{};
  // Assumes connections are stored in ascending occurrence order: the search stops with IERR -1
  // once a higher occurrence is read.
  for (;;) {
    std::int32_t nwr = 0;
    st = next_record("GELMNT2", connection, nwr);
    if (!fetched(st) || nwr < 17) {
      report("ERROR FROM GREC73, IERR= $$$$$", st);
      return;
    }
    const std::int32_t occurrence = word(connection, 2);
    if (occurrence == IOCC) break;
    if (occurrence > IOCC) return;
  }
  if (word(connection, 4) != ISENUM) {
    MSGPUT("ERROR FROM CREHSU");
    return;
  }
  // Rows 1-3 of the placement come from words 6-17, three to a column.
  std::array<float, 18> record{};
  // Layout: 18 words, the reference and then the 4 x 4 matrix by columns, with a bottom row of 0,
  // 0, 0 and 1 at the end.
  record[0] = 18.0f;
  record[1] = static_cast<float>(IHREF);
  for (std::size_t j = 0; j < 4; ++j) {
    // Column j takes rows 1 to 3 from words 6 + 3j to 8 + 3j of the connection. For example, the
    // fourth column, the translation, comes from words 15 to 17.
    for (std::size_t i = 0; i < 3; ++i) record[2 + 4 * j + i] = connection[5 + 3 * j + i];
    record[2 + 4 * j + 3] = j == 3 ? 1.0f : 0.0f;
  }
  release();
  if (select(0) < 0) return;
  if (store("HSUPTRAN", record) < 0) return;
  PSEL73(0, st);
  if (st < 0) return;
  release();
  if (st = select(IHREF); st < 0) return report("ERROR FROM CSEL73, IERR= $$$$$", st);
  IERR = 0;
}

void KAFCPH(std::int32_t IHREF, std::string_view CPOPT, std::int32_t& IERR) {
  IERR = -1;
  std::int32_t st = select(IHREF);
  if (st != 0 && st != kReferenceNotFound) return;
  const bool has_data = st == 0;
  // IFDATA copies only when the reference already has data, and IFEMPTY only when it has none; in
  // the other case the call succeeds without doing anything.
  if ((option_is(CPOPT, "IFDATA") && !has_data) || (option_is(CPOPT, "IFEMPTY") && has_data)) {
    IERR = 0;
    return;
  }
  std::int32_t nrec = 0;
  st = count_records("RSUPTRAN", nrec);
  // An RSUPTRAN record that is already there is kept, and nothing is written.
  if (st == 0 && nrec > 0) {
    IERR = 0;
    return;
  }
  if (st != 0 && st != kNoPointerTable && st != kUnknownDataGroup) return;
  std::array<float, 18> transformation{};
  // The transformation to the top (stop 1) fills words 3 to 18, and words 1 and 2 are set just
  // after.
  KAFCTR(IHREF, 1, std::span<float, 16>(transformation.data() + 2, 16), st);
  if (st != 0) return;
  transformation[0] = 18.0f;
  transformation[1] = 1.0f;
  std::array<float, 4> ident{};
  if (!has_data) {
    std::array<float, 3> facts{};  // number, index, level
    // Words 3 to 5 of the HIERARCH record: the superelement number, the index and the level.
    if (!fetched(fetch_part("HIERARCH", IHREF, 3, facts))) return;
    // The new IDENT record holds 4 words: its length, the level, the number and 0. This matches
    // the level-word-2, number-word-3 layout that ident_accepted reads.
    ident = {4.0f, facts[2], facts[0], 0.0f};
  }
  st = select(IHREF);
  if (st != 0 && st != kReferenceNotFound) return;
  if (!has_data && store("IDENT", ident) != 0) return;
  if (store("RSUPTRAN", transformation) != 0) return;
  PSEL73(IHREF, st);
  if (st < 0) return;
  if (release() != 0) return;
  IERR = 0;
}

void KAFUPH(std::int32_t IHREF, std::int32_t& ISEIDX, std::int32_t& IERR) {
  IERR = 0;
  std::int32_t st = select(0);
  if (st < 0) {
    IERR = st;
    return;
  }
  std::vector<float> record(1000);
  std::int32_t nwr = 0;
  st = fetch("HIERARCH", IHREF, record, nwr);
  if (!fetched(st) || nwr < 8) {
    IERR = st != 0 ? st : -1;
    return;
  }
  // An index that is already set is returned without any change.
  if (word(record, 4) > 0) {
    ISEIDX = word(record, 4);
    return;
  }
  const std::int32_t number = word(record, 3);
  RWND73("HIERARCH", 0, st);
  if (st != 0) {
    IERR = st;
    return;
  }
  std::int32_t largest = 0;
  for (;;) {
    st = next_record("HIERARCH", record, nwr);
    if (st == kNoFurtherRecord) break;
    if (!fetched(st)) {
      IERR = st;
      return;
    }
    // Takes the largest index among other references with the same superelement number. Example:
    // number 7 at references 3 (index 1) and 5 (index 2) gives the new one index 3.
    if (nwr >= 4 && word(record, 2) != IHREF && word(record, 3) == number) largest = std::max(largest, word(record, 4));
  }
  ISEIDX = largest + 1;
  // The scan overwrote the buffer, so the record is read again before the index goes into word 4.
  st = fetch("HIERARCH", IHREF, record, nwr);
  if (!fetched(st) || nwr < 8) {
    IERR = st != 0 ? st : -1;
    return;
  }
  record[3] = static_cast<float>(ISEIDX);
  const std::array<std::int32_t, 1> key{IHREF};
  // Only the first 8 words are written back, which leaves the lower references untouched.
  PREM73("HIERARCH", word(record, 1), key, 1, 1, std::span<const float>(record).first(8), 8, st);
  if (st < 0) IERR = st;
}

namespace {

// The superelement number NUMBER of connection CONNECTION of the assembly
// read from FILE names the lower model file: a whole number (1.5 would be
// taken for 2 and another file read). False after it is reported as the
// model file's error.
bool number_of_lower_whole(const std::string& file, std::int32_t connection, float number) {
  if (whole_number(number)) return true;
  report_model_file_error(model_record_place(file, "GELMNT2", connection) + ": GELMNT2 of connection " +
                          std::to_string(connection) + " gives " + model_real_text(number) +
                          " in word 3 (SELTYP, the superelement number of the lower superelement); a word that "
                          "numbers, counts or chooses holds a whole number");
  return false;
}

}  // namespace

void KAFHIR(std::string_view UPDOPT, std::string_view PREFIX, std::string_view FNAME,
            std::int32_t ISENUM, std::string_view LFORM, std::int32_t IFKAQ, std::int32_t IFIN,
            std::int32_t IPRINT, std::int32_t& IERR) {
  IERR = 0;
  auto fail = [&](std::string_view text, std::int32_t value) {
    report_value(text, value);
    IERR = -1;
  };
  std::int32_t st = 0;
  // Reads the top model file. With ISENUM 0 or less, the file name comes from FNAME.
  KAFREH(PREFIX, FNAME, ISENUM, "FEM", LFORM, IFKAQ, IFIN, IPRINT, st);
  if (st < 0) return fail("ERROR FROM TRANSFERRING SUPERELEMENT", ISENUM);
  const std::string top_file = ISENUM > 0 ? model_file_name(PREFIX, ISENUM) : std::string(trim_text(FNAME));
  if (!ident_accepted(top_file, 1)) return fail("ERROR FROM TRANSFERRING SUPERELEMENT", ISENUM);

  std::int32_t nrec = 0;
  select(1);
  // A HIERARCH record that already exists leaves the database as it is and returns IERR 1.
  if (count_records("HIERARCH", nrec) == 0 && nrec > 0) {
    IERR = 1;
    return;
  }
  std::vector<float> rbuf(kBufferWords);
  std::int32_t n = 0;
  // The top gets reference 1, and its lower superelements are numbered from 2 on.
  CREHIR(1, 1, 2, n, kBufferWords, rbuf, st);
  if (st != 0) {
    report_top_without_hierarchy(top_file);
    MSGPUT("ERROR CREATING TOP LEVEL HIERARCH CARD");
    MSGUSE(-1);
    IERR = -1;
    return;
  }
  std::int32_t next = 2 + n;
  auto too_many = [&] {
    MSGPUT("ERROR FROM TRANSFERRING SUPERELEMENT");
    MSGADI(1, ISENUM);
    put_hierarchy_too_large();
    MSGUSE(-1);
    IERR = -1;
  };
  if (next - 1 > kMaxHierarchySuperelements) return too_many();

  // The walk queue: assembly, reference given to the lower superelement, its
  // superelement number.
  struct Entry {
    std::int32_t assembly, reference, number;
  };
  std::deque<Entry> queue;
  // Each reference's assembly and superelement number, to find a
  // superelement among its own assemblies before its file is read again.
  std::vector<std::array<std::int32_t, 2>> placed(2, {1, ISENUM});
  // Walks up the assemblies. Example: if top number 10 contains number 4, and 4 contains number
  // 10, the second 10 is found among its own assemblies and reported as a cycle.
  auto contains_itself = [&](std::int32_t assembly, std::int32_t number) {
    for (std::int32_t r = assembly, step = 0; r >= 1 && step <= kMaxHierarchySuperelements; ++step) {
      if (placed[static_cast<std::size_t>(r)][1] == number) return true;
      if (r == 1) break;
      r = placed[static_cast<std::size_t>(r)][0];
    }
    return false;
  };
  auto number_whole = [&](std::int32_t assembly, std::int32_t connection, float number) {
    const std::string file = assembly == 1 ? top_file : model_file_of_reference(assembly);
    const bool whole = number_of_lower_whole(file, connection, number);
    if (!whole) fail("ERROR FROM TRANSFERRING SUPERELEMENT", ISENUM);
    return whole;
  };
  auto enqueue = [&](const Entry& e) {
    if (placed.size() <= static_cast<std::size_t>(e.reference)) placed.resize(static_cast<std::size_t>(e.reference) + 1);
    placed[static_cast<std::size_t>(e.reference)] = {e.assembly, e.number};
    queue.push_back(e);
    // A number of 0 or less names no superelement, so no cycle is looked for.
    if (e.number <= 0 || !contains_itself(e.assembly, e.number)) return true;
    MSGPUT("ERROR FROM TRANSFERRING SUPERELEMENT");
    MSGADI(1, ISENUM);
    MSGPUT("SUPERELEMENT");
    MSGADI(1, e.number);
    MSGADD(1, "CONTAINS ITSELF: A CYCLE IN THE HIERARCHY");
    MSGUSE(-1);
    IERR = -1;
    return false;
  };
  select(1);
  for (std::int32_t i = 1; i <= n; ++i) {
    std::array<float, 18> connection{};
    // The first 4 words of connection i; word 4 is the lower superelement number.
    st = fetch_part("GELMNT2", i, 1, std::span<float>(connection).first(4));
    if (!fetched(st)) return fail("ERROR FROM GREM73, IERR =", st);
    if (!number_whole(1, i, connection[3]) || !enqueue({1, 1 + i, word(connection, 4)})) return;
  }
  // References given to connections that name no superelement: they get no
  // records of their own.
  std::vector<std::int32_t> unused;
  std::int32_t last_assembly = 0, occurrence = 0;
  while (!queue.empty()) {
    const Entry e = queue.front();
    queue.pop_front();
    // Connections of one assembly are queued together and leave the queue in the same order, so
    // this counter gives their occurrence numbers 1, 2 and so on.
    occurrence = e.assembly == last_assembly ? occurrence + 1 : 1;
    last_assembly = e.assembly;
    if (e.number <= 0) {
      // Left out of the assembly's list too, so that the lists and the
      // transformations below never look for the missing record.
      if (clear_lower(e.assembly, occurrence) != 0) return fail("ERROR FROM TRANSFERRING SUPERELEMENT", ISENUM);
      unused.push_back(e.reference);
      continue;
    }
    KAFRET(PREFIX, e.reference, e.number, "FEM", IFKAQ, IFIN, IPRINT, st);
    if (st < 0) return fail("ERROR FROM READING SUPERELEMENT", e.number);
    if (!ident_accepted(model_file_name(PREFIX, e.number), e.reference))
      return fail("ERROR FROM READING SUPERELEMENT", e.number);
    std::int32_t m = 0;
    CREHIR(e.assembly, e.reference, next, m, kBufferWords, rbuf, st);
    // The placement is written only after the HIERARCH record has been written successfully.
    if (st == 0) CREHSU(e.assembly, e.reference, e.number, occurrence, st);
    if (st != 0) return fail("ERROR FROM TRANSFERRING SUPERELEMENT", ISENUM);
    if (m <= 0) continue;
    if (next - 1 + m > kMaxHierarchySuperelements) return too_many();
    RWND73("GELMNT2", 0, st);
    if (st != 0) return fail("ERROR FROM TRANSFERRING SUPERELEMENT", ISENUM);
    for (std::int32_t i = 1; i <= m; ++i) {
      std::array<float, 4> connection{};
      // Connections are normally stored in order; one pass over the table
      // finds any of them.
      bool found = false;
      // Up to m + 1 sequential reads look for connection i. When the connections are stored in
      // order, each one is found on the first read.
      for (std::int32_t tries = 0; tries <= m && !found; ++tries) {
        std::int32_t nwr = 0;
        st = next_record("GELMNT2", connection, nwr);
        if (!fetched(st) || nwr < 4) return fail("ERROR FROM TRANSFERRING SUPERELEMENT", ISENUM);
        found = word(connection, 2) == i;
      }
      if (!found) return fail("ERROR FROM TRANSFERRING SUPERELEMENT", ISENUM);
      // Connection i of this assembly gets reference next + i - 1, the same numbering CREHIR gave
      // it.
      if (!number_whole(e.reference, i, connection[3]) || !enqueue({e.reference, next + i - 1, word(connection, 4)})) return;
    }
    next += m;
  }

  // Every reference given out, but those of the connections left out, has
  // its HIERARCH record now.
  select(1);
  // Every reference handed out, except the unused ones, receives its transformation to the top
  // and, if it has no data, an IDENT record.
  for (std::int32_t r = 2; r < next; ++r) {
    if (std::find(unused.begin(), unused.end(), r) != unused.end()) continue;
    KAFCPH(r, "ALWAYS", st);
    if (st != 0) return fail("ERROR FROM TRANSFERRING SUPERELEMENT", ISENUM);
  }

  // With UPDATE, every superelement in the hierarchy receives an index through KAFUPH.
  if (!option_is(UPDOPT, "UPDATE")) return;
  select(1);
  std::vector<std::int32_t> list(static_cast<std::size_t>(kMaxHierarchySuperelements));
  std::int32_t nlist = 0;
  KAFGLS(1, "ALL", kMaxHierarchySuperelements, list, nlist, st);
  if (st != 0) return fail("ERROR FROM UPDATING SUPERELEMENT INDICES, I =", 0);
  for (std::int32_t i = 1; i <= nlist; ++i) {
    std::int32_t index = 0;
    KAFUPH(list[static_cast<std::size_t>(i - 1)], index, st);
    if (st != 0) return fail("ERROR FROM UPDATING SUPERELEMENT INDICES, I =", i);
  }
}

void KAFKAQ(std::span<const std::int32_t> LIST, std::int32_t NLIST, std::string_view TYPOPT,
            std::string_view CPYOPT, std::string_view UPDOPT, std::string_view PREFIX,
            std::string_view FILTYP, std::string_view LFORM, std::int32_t IFKAQ, std::int32_t IFIN,
            std::int32_t IPRINT, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t count = std::min(NLIST, static_cast<std::int32_t>(LIST.size()));
  if (count < 1) return;
  // The copy option ALL becomes ALWAYS for KAFCPH; any other option is passed on trimmed.
  const std::string copy = option_is(CPYOPT, "ALL") ? std::string("ALWAYS") : std::string(trim_text(CPYOPT));
  const bool one = option_is(TYPOPT, "ONE");
  std::vector<std::int32_t> noted;
  auto is_noted = [&](std::int32_t number) { return std::find(noted.begin(), noted.end(), number) != noted.end(); };
  auto note = [&](std::int32_t number) {
    if (static_cast<std::int32_t>(noted.size()) >= kMaxSuperelementNumbers) {
      MSGPUT("ERROR FROM KAFKAQ, MORE THAN");
      MSGADI(1, kMaxSuperelementNumbers);
      MSGADD(1, "SUPERELEMENT NUMBERS IN THE HIERARCHY");
      MSGUSE(-1);
      IERR = -1;
      return false;
    }
    noted.push_back(number);
    return true;
  };
  auto number_of = [&](std::int32_t ref, std::int32_t& number) {
    std::array<float, 4> head{};
    std::int32_t nwr = 0;
    if (!fetched(fetch("HIERARCH", ref, head, nwr)) || nwr < 3) return false;
    number = word(head, 3);
    return true;
  };
  auto entry = [&](std::int32_t i) { return LIST[static_cast<std::size_t>(i)]; };

  // With ONE, the first pass notes each superelement number whose data already holds GNODE record
  // 1. Those numbers are then not read again.
  if (one) {
    select(0);
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t number = 0;
      if (!number_of(entry(i), number) || is_noted(number)) continue;
      if (select(entry(i)) == 0) {
        std::array<float, 4> node{};
        std::int32_t nwr = 0;
        if (fetched(fetch("GNODE", 1, node, nwr)) && !note(number)) return;
      }
      select(0);
    }
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t ref = entry(i);
    std::int32_t number = 0;
    bool read = true;
    if (one) {
      select(0);
      if (number_of(ref, number)) {
        // Each number is read at most once; later references with the same number are skipped, but
        // still copied.
        if (is_noted(number)) read = false;
        else if (!note(number)) return;
      }
    }
    if (read) {
      std::int32_t st = 0;
      KAFRET(PREFIX, ref, number, FILTYP, IFKAQ, IFIN, IPRINT, st);
      // An entry whose file cannot be read is skipped, copy included.
      if (st < 0) continue;
      // Element data is read only for files of type FEM, and only when LFORM is not NONE.
      if (!option_is(LFORM, "NONE") && option_is(FILTYP, "FEM")) KAFREL(PREFIX, ref, LFORM, IFKAQ, IFIN, IPRINT, st);
    }
    if (!text_equal(copy, "NONE")) {
      std::int32_t st = 0;
      KAFCPH(ref, copy, st);
      if (st != 0) {
        IERR = -3;
        return;
      }
    }
  }
  if (option_is(UPDOPT, "UPDATE")) {
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t index = 0, st = 0;
      KAFUPH(entry(i), index, st);
      if (st != 0) {
        IERR = -2;
        return;
      }
    }
  }
  IERR = 0;
}

namespace detail {
// Empties the shared walk stack.
void reset_hierarchy() { HIRSTK = {}; }
}  // namespace detail

}  // namespace torvi
