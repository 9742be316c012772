/*
 * Writes save records: the words of element types, superelements, supermatrices and free CD or MD
 * areas, streamed through STOR04 into the block buffers of the save file. SAVE04 checks its
 * arguments, opens the file with SADM04 and writes the control block with SCON04. By MARK(1) it
 * then saves one element type with STYP04, the types named by a superelement's entry, or the free
 * items of the mask. It ends with two SDUM04 calls and a move back of one block. Counts and codes
 * are stored with store_word ahead of the words they describe, and the flags that lower routines
 * leave in IERR are taken and mapped to the caller's own flags.
 */
#include "dhs/saving.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/element_types.hpp"
#include "dhs/error_report.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/pool_words.hpp"
#include "dhs/run_timer.hpp"
#include "dhs/save_files.hpp"
#include "dhs/superelement_table.hpp"
#include "dhs/supermatrices.hpp"
#include "dhs/work_areas.hpp"

namespace torvi {

using pool::fmt;
using pool::print;

namespace {

// Lines of values, PER_LINE to a line in fields of WIDTH, after INDENT.
void print_values(std::span<const std::int32_t> values, std::size_t per_line, int width,
                  const std::string& indent) {
  // One integer field of WIDTH characters per value; 23 values at 10 to a line give lines of 10,
  // 10 and 3.
  const std::string field = "(I" + std::to_string(width) + ")";
  for (std::size_t i = 0; i < values.size(); i += per_line) {
    std::string line = indent;
    for (std::size_t j = i; j < std::min(values.size(), i + per_line); ++j) line += fmt(field, {values[j]});
    print(line);
  }
}

// The flag left by a lower routine, IERR cleared.
std::int32_t take_flag() {
  // Clearing IERR lets the caller go on calling routines that would otherwise return at once on a
  // negative IERR.
  const std::int32_t flag = KELE.IERR;
  KELE.IERR = 0;
  return flag;
}

// One word through STOR04 with ISTYP 0, copied from a one-word array.
void store_word(std::int32_t word) {
  std::int32_t ip = 0;
  const std::int32_t one[1] = {word};
  STOR04(1, 0, ip, one, 0);
}

}  // namespace

void STOR04(std::int32_t NW, std::int32_t IF, std::int32_t& IP, std::span<const std::int32_t> ARRAY,
            std::int32_t ISTYP) {
  if (KELE.IERR < 0) return;
  const std::string entering = fmt("(5X,A,I8,A,I4,A,I10,A,I2)", {"ENTERING STOR04 : NW=", NW, " IF=", IF,
                                                                " IP=", IP, " ISTYP=", ISTYP});
  if (KELE.IPSWSA >= 3) print(entering);
  // Nothing is stored for NW of 0 or less, though the entering line is still traced.
  if (NW <= 0) return;
  auto& s = SAVCTL;
  // FULL marks a write refused for room (-5); recover_full_save_file then reports and gives up the
  // block in hand.
  auto failure = [&](std::int32_t flag, bool full) {
    fail_with_report({.routine = "STOR04",
                      .flag = flag,
                      .argument_line = entering,
                      .trace = [] { detail::print_save_control(-1); },
                      .walk_back = false});
    if (full) detail::recover_full_save_file();
  };
  // ISTYP 0 copies ARRAY, 1 reads CD-array IF through NCDR01, and 2 reads MD file IF through
  // MARD02.
  if (ISTYP < 0 || ISTYP > 2 || (ISTYP == 0 && ARRAY.size() < static_cast<std::size_t>(NW)))
    return failure(-2, false);
  std::int32_t words = NW;
  bool through_scratch = false;
  if (ISTYP == 2) {
    // MDPR02 gives a factor for the file by which count and position are scaled to words: NW = 10
    // and IP = 3 with a factor of 2 give 20 words from word 5.
    const std::int32_t code = MDPR02(IF);
    if (KELE.IERR < 0 || code < 1) return failure(-1, false);
    words = NW * code;
    IP = (IP - 1) * code + 1;
    if (NWSI02(IF) < 0) {
      // A file without buffers is read whole into the scratch area first.
      if (words > KELE.MAXSUB * KELE.MAXSUB) return failure(-2, false);
      // The words land in the scratch area at IPAID, from which the loop below copies.
      MARD02(IF, IP, words, real_work_area().subspan(static_cast<std::size_t>(s.IPAID - 1),
                                                     static_cast<std::size_t>(words)));
      if (KELE.IERR < 0) return failure(-1, false);
      through_scratch = true;
    }
  }
  std::int32_t done = 0;
  // SAVCTL.remaining holds the words still to store during this call.
  s.remaining = words;
  while (s.remaining > 0) {
    const std::int32_t b = s.buffer(s.IPOBUF);
    // The words left in the buffer in hand: with NWSR = 512, buffer 1 at word 1 and IPPBUF = 4
    // this is 509, and the rest goes on into the next block.
    const std::int32_t room = b + s.NWSR - s.IPPBUF;
    const std::int32_t take = std::min(room, s.remaining);
    auto target = real_work_area().subspan(static_cast<std::size_t>(s.IPPBUF - 1), static_cast<std::size_t>(take));
    if (ISTYP == 0) {
      std::copy_n(ARRAY.begin() + done, take, target.begin());
    } else if (through_scratch) {
      std::copy_n(real_work_area().begin() + (s.IPAID - 1 + done), take, target.begin());
    } else if (ISTYP == 1) {
      NCDR01(IF, IP, take, target);
    } else {
      MARD02(IF, IP, take, target);
    }
    if (KELE.IERR < 0) return failure(-1, false);
    // The third header word of the block counts its data words.
    WORK(b + 2) += take;
    s.IPPBUF += take;
    s.remaining -= take;
    done += take;
    if (s.IPPBUF == b + s.NWSR) {
      // A full block is written while the other buffer is filled.
      ICHK04(s.ISFILE);
      SAPK04(1);
      TPWT04(s.ISFILE, real_work_area().subspan(static_cast<std::size_t>(b - 1), static_cast<std::size_t>(s.NWSR)));
      // The test for -5 is made before failure runs.
      if (KELE.IERR < 0) return failure(-1, KELE.IERR == -5);
      // 3 - IPOBUF switches between buffers 1 and 2.
      s.IPOBUF = 3 - s.IPOBUF;
      const std::int32_t other = s.buffer(s.IPOBUF);
      WORK(other) = kDataBlock;
      // Data blocks are numbered on from the one just written.
      WORK(other + 1) = s.NDBR + 1;
      WORK(other + 2) = 0;
      ++s.NDBR;
      s.IPPBUF = other + s.NWBLKH;
    }
  }
}

void SMAC04(std::int32_t ISFILE) {
  if (KELE.IERR < 0) return;
  (void)ISFILE;
  if (KELE.IPSWSA >= 3) print(" ENTERING SMAC04");
  std::vector<std::int32_t> table;
  // The last word of each MD file's 19-word entry, its high-water mark, one per MD file, then
  // seven words of KELE and pool state.
  for (std::int32_t i = 1; i <= DHSWRK.md_files; ++i) table.push_back(pool::length_in_use(19 * i));
  table.push_back(KELE.word(30));
  table.push_back(KELE.word(38));
  table.push_back(KELE.NELT);
  table.push_back(DHSWRK.entry_size);
  table.push_back(cd_store.directory_entry);
  table.push_back(DHSWRK.md_files);
  table.push_back(cd_store.arrays);
  auto failure = [](std::int32_t index) {
    KELE.IERR = -1;
    print("*** ERROR RETURN FROM SMAC04");
    print(fmt("(5X,A,I3)", {"ERROR FLAG =", -1}));
    print(fmt("(5X,A,A,I4)", {"NEGATIVE ERROR FLAG RECEIVED FROM QUELBA (DHS)", " I=", index}));
  };
  // The count, then the table, then the length of CD-array 10 and its words from position 1; the
  // index that failure prints (1 to 3) tells which step failed.
  store_word(static_cast<std::int32_t>(table.size()));
  std::int32_t ip = 0;
  STOR04(static_cast<std::int32_t>(table.size()), 0, ip, table, 0);
  if (KELE.IERR < 0) return failure(1);
  const std::int32_t length = IFNW03(10, 4);
  if (KELE.IERR < 0) return failure(2);
  store_word(length);
  ip = 1;
  STOR04(length, 10, ip, {}, 1);
  if (KELE.IERR < 0) return failure(3);
  if (KELE.IPSWSA >= 3) print(" LEAVING  SMAC04");
}

void SCMD09(std::int32_t IA, std::int32_t IP, std::int32_t NW, std::int32_t ISTYP, std::int32_t ISFILE) {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWSA >= 3)
    print(fmt("(A,A,5I8)", {" ENTERING SCMD09", " IA,IP,NW,ISTYP,ISFILE =", IA, IP, NW, ISTYP, ISFILE}));
  auto failure = [&](std::int32_t flag, std::int32_t index) {
    KELE.IERR = flag;
    print("*** ERROR RETURN FROM SCMD09");
    print(fmt("(5X,A,I3)", {"ERROR FLAG =", flag}));
    if (flag == -2) {
      // The arguments are printed only below IPSWSA 3, where the entering line that holds them was
      // not printed.
      if (KELE.IPSWSA < 3)
        print(fmt("(5X,A,4(/5X,A,I8))", {"INPUT ARGUMENT IN ERROR", "IA    =", IA, "IP    =", IP, "NW    =", NW,
                                         "ISTYP =", ISTYP}));
    } else {
      print(fmt("(5X,A,A,I6)", {"NEGATIVE ERROR FLAG RECEIVED FROM QUELBA (DHS)", " I=", index}));
    }
  };
  // The area holds triples of file, pointer and word count, so NW must be a multiple of 3; IP = 1
  // and NW = 6 give triples at 1 and 4.
  if (IA <= 0 || IP <= 0 || NW < 0 || NW % 3 != 0) return failure(-2, 0);
  store_word(NW);
  if (KELE.IERR < 0) return failure(-1, 0);
  for (std::int32_t t = IP; t < IP + NW; t += 3) {
    const std::int32_t file = ICDR00(IA, t);
    const std::int32_t pointer = ICDR00(IA, t + 1);
    const std::int32_t words = ICDR00(IA, t + 2);
    if (KELE.IERR < 0) return failure(-1, t);
    // Stored as file, word count, pointer, which differs from the order in the area.
    store_word(file);
    store_word(words);
    store_word(pointer);
    // A negative ISFILE with ISTYP 2 keeps only the triple and leaves the MD data out.
    if (words != 0 && !(ISFILE < 0 && ISTYP == 2)) {
      std::int32_t ip = pointer;
      STOR04(words, file, ip, {}, ISTYP);
    }
    if (KELE.IERR < 0) return failure(-1, t);
  }
  if (KELE.IPSWSA >= 3) print(" LEAVING  SCMD09");
}

void SSPM04(std::int32_t IARR, std::int32_t IP, std::int32_t IFLAG) {
  if (KELE.IERR < 0) return;
  const std::string entering =
      fmt("(A,I4,A,I8,A,I4)", {" ENTERING SSPM04: IARR=", IARR, " IP=", IP, " IFLAG=", IFLAG});
  if (KELE.IPSWSA >= 3) print(entering);
  if (IARR < 1 || IARR > KELE.NCDA || IP <= 0) return fail_call("SSPM04", -2, entering);
  // A negative IFLAG stores kind 20, with the directory and tables but no MD data; otherwise kind
  // 10 stores the data as well.
  const std::int32_t kind = IFLAG < 0 ? 20 : 10;
  const std::vector<std::int32_t> dir = supermatrix::read_directory(IARR, IP);
  if (KELE.IERR < 0 || dir.empty()) return fail_call("SSPM04", -1, entering);
  // dir[2] is the type; for a type above 1 other than 105, the directory's size must match the
  // length its counts give.
  const std::int32_t it = dir[2];
  // Counts that no directory can hold would make the stream unreadable.
  if (it > 1 && it != 105 &&
      (static_cast<std::int64_t>(dir.size()) != supermatrix::directory_length(it, dir[5], it >= 5 ? dir[6] : -1) ||
       supermatrix::table_entries(it, dir[5], dir[6]) < 0))
    return fail_call("SSPM04", -3, entering);
  store_word(kind);
  std::int32_t ip = 0;
  // The kind word goes first, then the whole directory.
  STOR04(static_cast<std::int32_t>(dir.size()), 0, ip, dir, 0);
  if (KELE.IERR < 0) return fail_call("SSPM04", -1, entering);
  // Type 105 names its MD file in dir[3]; kind 10 adds dir[5] * dir[6] elements from element
  // dir[4], which ISTYP 2 scales to words.
  if (it == 105) {
    const std::int32_t file = dir[3];
    if (file < 1 || file > KELE.NMDF) return fail_call("SSPM04", -1, entering);
    if (kind == 10) {
      std::int32_t at = dir[4];
      STOR04(dir[5] * dir[6], file, at, {}, 2);
    }
  } else if (it > 1) {
    const std::int32_t ma = dir[3];
    const std::int32_t ipma = dir[4];
    if (ma < 1 || ma > KELE.NCDA || ipma <= 0) return fail_call("SSPM04", -3, entering);
    // The table lies in CD-array dir[3] at dir[4]: two words and then the entries, its first word
    // naming the MD file.
    const std::int32_t length = supermatrix::table_entries(it, dir[5], dir[6]) + 2;
    std::vector<std::int32_t> table(static_cast<std::size_t>(length));
    std::int32_t at = ipma;
    NCDR01(ma, at, length, table);
    if (KELE.IERR < 0) return fail_call("SSPM04", -1, entering);
    const std::int32_t file = table[0];
    if (file < 1 || file > KELE.NMDF) return fail_call("SSPM04", -1, entering);
    ip = 0;
    STOR04(length, 0, ip, table, 0);
    // Above type 5 the data are one span of dir[5] * dir[6] elements from dir[4]. Types 2 to 5
    // store each submatrix whose address in the table is positive, in the sizes from
    // submatrix_words. Types 1 and below store only the directory.
    if (kind == 10 && it > 5) {
      std::int32_t start = dir[4];
      STOR04(dir[5] * dir[6], file, start, {}, 2);
    } else if (kind == 10) {
      const std::vector<std::int32_t> sizes = supermatrix::submatrix_words(dir);
      for (std::size_t j = 0; j < sizes.size() && KELE.IERR >= 0; ++j) {
        std::int32_t address = table[j + 2];
        if (address > 0) STOR04(sizes[j], file, address, {}, 2);
      }
    }
  }
  if (KELE.IERR < 0) return fail_call("SSPM04", -1, entering);
  if (KELE.IPSWSA >= 3) print(" LEAVING  SSPM04");
}


namespace {

// Words [IP, IP + NW) of CD-array IA, or nothing with IERR set.
std::vector<std::int32_t> read_words(std::int32_t ia, std::int32_t ip, std::int32_t nw) {
  // A negative count gives an empty vector and no read.
  std::vector<std::int32_t> words(static_cast<std::size_t>(std::max(nw, 0)));
  if (nw > 0) NCDR01(ia, ip, nw, words);
  return words;
}

// One word and the supermatrix it references in CD-array 41, or one word 0.
void store_reference(std::int32_t reference, bool left_out, std::int32_t isfile) {
  // A reference of 0 or below, or one left out, is stored as a single 0 with no supermatrix after
  // it.
  if (reference > 0 && !left_out) {
    store_word(reference);
    SSPM04(element_types::kSupermatrices, reference, isfile);
  } else {
    store_word(0);
  }
}


// The entries of the element load table named by a code-4 or code-8 item
// (ITEM: code, n, n positions, for code 8 the value v), with their load
// sets, supermatrices and CD-array 61 areas.
void save_load_entries(std::int32_t ielt, std::span<const std::int32_t> item, std::int32_t descriptor,
                       std::int32_t isfile) {
  const std::int32_t n = item[1];
  const std::int32_t entry_length = KELE.load_entry_length;
  const std::int32_t set_length = KELE.words_per_load_set;
  // Descriptor words 33 and 34 give the start and count of the element areas in CD-arrays 32 and
  // 33.
  const std::int32_t start = ICDR00(12, descriptor + 32);
  const std::int32_t count = ICDR00(12, descriptor + 33);
  if (KELE.IERR < 0) return;
  if (entry_length < 3 || set_length < 2 || count < 0) {
    KELE.IERR = -2;
    return;
  }
  store_word(n);
  for (std::int32_t e = 0; e < n && KELE.IERR >= 0; ++e) {
    // Each position names an entry of CD-array 38.
    const std::int32_t position = item[static_cast<std::size_t>(2 + e)];
    const std::vector<std::int32_t> entry = read_words(38, position, entry_length);
    if (KELE.IERR < 0) return;
    (void)ielt;
    // Entry words 4 on with their count, then the supermatrix of the entry's second word.
    store_word(entry_length - 3);
    std::int32_t ip = 0;
    STOR04(entry_length - 3, 0, ip, std::span<const std::int32_t>(entry).subspan(3), 0);
    store_reference(entry[1], false, isfile);
    if (KELE.IERR < 0) return;
    // The entry's third word points at COUNT references in CD-array 39; with no pointer the list
    // is empty.
    std::vector<std::int32_t> refs = entry[2] > 0 ? read_words(39, entry[2], count) : std::vector<std::int32_t>{};
    if (KELE.IERR < 0) return;
    // A CD-array 33 word below 0 gives the number of load sets behind a reference: -3 reads three
    // sets at refs[j], refs[j] + L and refs[j] + 2L for a set length L. Other values read one set.
    // Without a start, the references themselves are used and each gives one set.
    std::vector<std::int32_t> multiples = start > 0 && !refs.empty() ? read_words(33, start, count) : refs;
    if (KELE.IERR < 0) return;
    if (item[0] == 8) {
      // Only the references of the elements whose word in CD-array 32 has
      // the absolute value v are kept.
      const std::vector<std::int32_t> elements = start > 0 && !refs.empty() ? read_words(32, start, count) : refs;
      if (KELE.IERR < 0) return;
      for (std::size_t j = 0; j < refs.size(); ++j)
        if (std::abs(elements[j]) != item[static_cast<std::size_t>(2 + n)]) refs[j] = 0;
    }
    // The filtered list is stored as it stands, zeros included; only positive references bring
    // load sets.
    store_word(static_cast<std::int32_t>(refs.size()));
    ip = 0;
    STOR04(static_cast<std::int32_t>(refs.size()), 0, ip, refs, 0);
    for (std::size_t j = 0; j < refs.size() && KELE.IERR >= 0; ++j) {
      if (refs[j] <= 0) continue;
      const std::int32_t sets = multiples[j] < 0 ? -multiples[j] : 1;
      for (std::int32_t t = 0; t < sets && KELE.IERR >= 0; ++t) {
        const std::vector<std::int32_t> set = read_words(40, refs[j] + t * set_length, set_length);
        if (KELE.IERR < 0) return;
        // Two words of the set as they are, then each further word as a reference.
        store_word(set[0]);
        store_word(set[1]);
        for (std::int32_t w = 3; w <= set_length && KELE.IERR >= 0; ++w)
          store_reference(set[static_cast<std::size_t>(w - 1)], false, isfile);
      }
    }
    if (KELE.IERR < 0) return;
    // An entry of 8 words or more may name a CD-array 61 area by its seventh word; that area's
    // first word is its length, which is stored and then copied together with the words from the
    // area's start.
    if (entry_length >= 8 && entry[6] > 0) {
      const std::int32_t length = ICDR00(61, entry[6]);
      if (KELE.IERR < 0) return;
      store_word(length);
      ip = entry[6];
      STOR04(length, 61, ip, {}, 1);
    }
  }
}

}  // namespace

namespace {

// The outcome of a part of a save: 0 done, a negative flag of its own, or
// kCalledFailed when a routine it called failed (its flag left in IERR).
constexpr std::int32_t kCalledFailed = 1;

// Whether MASK keeps the rules of a mask: code 1 first, -5 only after 1 or
// -5, 3 at most once and before 4 or 8, at most one of 4 and 8. IMASK is left
// at the item that breaks them.
bool mask_in_order(std::span<const std::int32_t> mask, std::size_t& imask) {
  namespace et = element_types;
  // Example: a mask beginning 1, -5, 7, 3, 4 passes, but a second 3, or a 3 after a 4, stops with
  // IMASK at that item; an item of 0 words also fails.
  bool seen3 = false, seen48 = false;
  std::int32_t previous = 0;
  for (imask = 0; imask < mask.size();) {
    const std::int32_t code = mask[imask];
    const std::int32_t words = et::item_words(mask, imask);
    const bool bad = words == 0 || (code == 1 && imask != 0) ||
                     (code == -5 && previous != 1 && previous != -5) || (code == 3 && (seen3 || seen48)) ||
                     ((code == 4 || code == 8) && seen48);
    if (bad) return false;
    seen3 = seen3 || code == 3;
    seen48 = seen48 || code == 4 || code == 8;
    previous = code;
    imask += static_cast<std::size_t>(words);
  }
  return true;
}

// The item of code 1: element IELT's entry ENTRY (the references that
// LEFT_OUT names stored as absent), its descriptor DESC with the array areas
// that a basic element type references, and a superelement's tables.
template <typename LeftOut>
std::int32_t save_element_record(std::int32_t IELT, const std::vector<std::int32_t>& entry,
                                 const std::vector<std::int32_t>& desc, LeftOut left_out, std::int32_t ISFILE) {
  namespace et = element_types;
  const std::int32_t length = KELE.element_entry_length;
  auto word = [&](std::int32_t n) { return entry[static_cast<std::size_t>(n - 1)]; };
  const std::int32_t nsub = word(1);
  const std::int32_t descriptor_length = word(length);
  auto dword = [&](std::int32_t n) {
    return n >= 1 && n <= descriptor_length ? desc[static_cast<std::size_t>(n - 1)] : 0;
  };
  // Header: element type, item code 1, entry length, then entry words 1 to 5.
  store_word(IELT);
  store_word(1);
  store_word(length);
  std::int32_t ip = 0;
  STOR04(5, 0, ip, entry, 0);
  // Words 6 to length - 2 are references numbered by their word, each stored with its supermatrix
  // unless LEFT_OUT names it.
  for (std::int32_t n = 6; n <= length - 2 && KELE.IERR >= 0; ++n) store_reference(word(n), left_out(n), ISFILE);
  // The descriptor's position and length.
  store_word(word(length - 1));
  store_word(descriptor_length);
  if (KELE.IERR < 0) return kCalledFailed;
  std::int32_t next = 1;
  if (descriptor_length > 0 && nsub < 1) {
    // A basic element type: its head, then each referenced array area.
    const std::int32_t head = dword(2) + 4;
    const std::int32_t refs = dword(3);
    // The head of dword(2) + 4 words and REFS triples of array, position and count must fit the
    // descriptor: dword(2) = 6 with 2 triples needs 16 words, and NEXT becomes 17.
    if (head < 4 || refs < 0 || head + 3 * refs > descriptor_length) return -2;
    STOR04(head, 0, ip, desc, 0);
    for (std::int32_t r = 0; r < refs && KELE.IERR >= 0; ++r) {
      const std::int32_t at = head + 3 * r + 1;
      std::int32_t array = dword(at), position = dword(at + 1);
      const std::int32_t count = dword(at + 2);
      // Each area is stored as its count and then its words.
      store_word(count);
      STOR04(count, array, position, {}, 1);
    }
    next = head + 3 * refs + 1;
  } else if (descriptor_length > 0) {
    // A superelement's descriptor needs 100 words; words 51 to 100 are stored, and its references
    // start at word 101.
    if (descriptor_length < 100) return -2;
    ip = 0;
    STOR04(50, 0, ip, std::span<const std::int32_t>(desc).subspan(50), 0);
    next = 101;
  }
  if (KELE.IERR < 0) return kCalledFailed;
  // The remaining descriptor words are references numbered from 101 whatever NEXT is; with NEXT =
  // 17, word 17 is reference 101, the numbering that code 5 in STYP04 uses.
  for (std::int32_t n = next; n <= descriptor_length && KELE.IERR >= 0; ++n)
    store_reference(dword(n), left_out(100 + n - next + 1), ISFILE);
  if (KELE.IERR < 0) return kCalledFailed;
  if (nsub > 0) {
    // The superelement's tables, each as its length and its words.
    if (dword(13) <= 0) return -2;
    // superelement_area words of CD-array 13 from dword(13) tell which tables exist.
    const std::vector<std::int32_t> a13 = read_words(13, dword(13), KELE.superelement_area);
    if (KELE.IERR < 0) return kCalledFailed;
    // A table present by its descriptor word must be present by its
    // counts too, else loading would read the stream out of step.
    const bool has21 = dword(21) > 0, has27 = dword(27) > 0;
    if (dword(21) < 0 || dword(27) < 0 || has21 != et::table_present(21, a13) ||
        has27 != et::table_present(27, a13))
      return -2;
    auto word_of = [&](std::int32_t array, std::int32_t i) { return ICDR00(array, dword(array) + i - 1); };
    // Tables in kTableOrder, each only if a13 marks it present, stored as its count from
    // table_length and then its words.
    for (const std::int32_t array : et::kTableOrder) {
      if (!et::table_present(array, a13)) continue;
      if (dword(array) <= 0) return -2;
      const std::int32_t count = et::table_length(array, a13, nsub, word_of);
      if (KELE.IERR < 0) return kCalledFailed;
      if (count < 0) return -2;
      store_word(count);
      std::int32_t at = dword(array);
      STOR04(count, array, at, {}, 1);
      if (KELE.IERR < 0) return kCalledFailed;
    }
  }
  return 0;
}

}  // namespace

void STYP04(std::int32_t IELT, std::int32_t NMASK, std::span<const std::int32_t> MASK, std::int32_t ISFILE) {
  if (KELE.IERR < 0) return;
  namespace et = element_types;
  // At most NMASK words, and no more than 100 or the size of MASK.
  const std::span<const std::int32_t> mask =
      MASK.first(std::min<std::size_t>(MASK.size(), static_cast<std::size_t>(std::clamp(NMASK, 0, 100))));
  if (KELE.IPSWSA >= 3) {
    print(fmt("(A,A,I6,A,I6,A,I4)", {" ENTERING STYP04 :", " IELT =", IELT, " IFLAG =", ISFILE, " NMASK =", NMASK}));
    print("     MASK =");
    print_values(mask, 10, 10, "");
  }
  std::size_t imask = 0;
  auto failure = [&](std::int32_t flag) {
    fail_with_report({.routine = "STYP04",
                      .flag = flag,
                      .causes = {fmt("(5X,A,I6)", {"ELEMENT TYPE IS", IELT}),
                                 fmt("(5X,A,A,I4)", {"CURRENTLY PROCESSING", " ELEMENT NO.",
                                                     static_cast<std::int32_t>(imask + 1)}),
                                 "     OF MASK. MASK ="},
                      .walk_back = false});
    print_values(mask, 10, 10, "");
  };
  // The flag of a routine called: -1 stays, -3 becomes -5, others -3.
  auto called = [&] {
    const std::int32_t f = take_flag();
    failure(f == -1 ? -1 : (f == -3 ? -5 : -3));
  };
  const std::int32_t length = KELE.element_entry_length;
  // Checked before any read: IELT within the table and an entry length of at least 7.
  if (IELT < 1 || IELT > KELE.NELT || length < 7) return failure(-2);
  std::vector<std::int32_t> entry = read_words(et::kElementTable, et::entry_start(IELT), length);
  if (KELE.IERR < 0) return called();
  auto word = [&](std::int32_t n) { return entry[static_cast<std::size_t>(n - 1)]; };
  const std::int32_t nsub = word(1);
  // The last two entry words give the descriptor's position and length in kDescriptors.
  const std::int32_t descriptor = word(length - 1);
  const std::int32_t descriptor_length = word(length);
  if (descriptor <= 0) return failure(-2);
  std::vector<std::int32_t> desc = read_words(et::kDescriptors, descriptor, descriptor_length);
  if (KELE.IERR < 0) return called();
  auto dword = [&](std::int32_t n) {
    return n >= 1 && n <= descriptor_length ? desc[static_cast<std::size_t>(n - 1)] : 0;
  };
  if (!mask_in_order(mask, imask)) return failure(-3);
  // The reference numbers that -5 items leave out of the element record.
  std::vector<std::int32_t> left_out;
  // Only when the mask starts with code 1, the -5 pairs right after it give the left-out reference
  // numbers: 1, -5, 7, -5, 9, 3 leaves out 7 and 9. The scan stops at the first other code.
  for (std::size_t i = 1; i + 1 < mask.size() && mask[0] == 1 && mask[i] == -5; i += 2) left_out.push_back(mask[i + 1]);
  auto is_left_out = [&](std::int32_t n) { return std::find(left_out.begin(), left_out.end(), n) != left_out.end(); };
  for (imask = 0; imask < mask.size();) {
    const std::int32_t code = mask[imask];
    std::int32_t words = et::item_words(mask, imask);
    if (code == 1) {
      const std::int32_t outcome = save_element_record(IELT, entry, desc, is_left_out, ISFILE);
      if (outcome == kCalledFailed) return called();
      if (outcome < 0) return failure(outcome);
    } else if (code == 3) {
      // Code 3 stores the count once, then COUNT words of each of CD-arrays 33, 32, 34 and 35 from
      // START. After a failed STOR04 the later ones return at once, so IERR is tested once after
      // all four.
      const std::int32_t count = dword(34), start = dword(33);
      if (start < 0) return failure(-6);
      store_word(count);
      for (const std::int32_t array : {33, 32, 34, 35}) {
        std::int32_t at = start;
        STOR04(count, array, at, {}, 1);
      }
      if (KELE.IERR < 0) return called();
    } else if (code == 5) {
      const std::int32_t n = mask[imask + 1];
      std::int32_t reference = 0;
      // Code 5 names a reference number. 1 to 100 within the entry is an entry word. Above 100 it
      // is a descriptor word: for a basic type it follows the head and triples (n = 101 is word
      // dword(2) + 3 dword(3) + 5), else it is word n itself.
      if (n >= 1 && n <= 100 && n <= length) reference = word(n);
      else if (n > 100) reference = dword(nsub < 1 ? dword(2) + 3 * dword(3) + n - 96 : n);
      if (reference <= 0) return failure(-2);
      store_word(IELT);
      store_word(n);
      SSPM04(et::kSupermatrices, reference, ISFILE);
      if (KELE.IERR < 0) return called();
    } else if (code == 4 || code == 8) {
      save_load_entries(IELT, mask.subspan(imask, static_cast<std::size_t>(words)), descriptor, ISFILE);
      if (KELE.IERR < 0) {
        // A supermatrix inside the load tables is reported as such.
        const std::int32_t f = take_flag();
        print(fmt("(5X,A,I4,A,I4,A,I8)", {"FROM SSPM04 IERR=", f, " IMNSA=", static_cast<std::int32_t>(imask + 1),
                                           " IMACD=", descriptor}));
        // Mapped so that -2 becomes -3, -1 stays, and other flags become -7.
        return failure(f == -2 ? -3 : (f == -1 ? -1 : -7));
      }
    } else if (code > 100) {
      // Codes above 100 hand the rest of the mask to SSES09 with the item's word count.
      SSES09(IELT, mask.subspan(imask), words, ISFILE);
      if (KELE.IERR < 0) return called();
    }
    // -5 items act only through the left-out list, so they get no line.
    if (code != -5 && KELE.IPSWSA >= 2) {
      print(fmt("(5X,A,I6,A)", {"SAVED DATA OF ELEMENT TYPE NO.", IELT, " WITH MASK="}));
      print_values(mask.subspan(imask, static_cast<std::size_t>(words)), 10, 10, "");
    }
    // At least one word, so the loop always moves on.
    imask += static_cast<std::size_t>(std::max(words, 1));
  }
  if (KELE.IPSWSA >= 3) print(" LEAVING STYP04");
}

namespace {

// The flag of STYP04 as SAVE04 reports it.
std::int32_t element_type_flag() {
  // -1 stays; -2 and -5 become -5; others become -3.
  const std::int32_t f = take_flag();
  return f == -1 ? -1 : ((f == -2 || f == -5) ? -5 : -3);
}

// A record of superelement -MARK1: the element types of its members that have
// no members of their own, each once, and the closing number 0; for a member
// of a superelement, its parent's type. ENTERING prints the call.
std::int32_t save_superelement_types(std::int32_t mark1, std::int32_t NMASK, std::span<const std::int32_t> MASK,
                                     std::int32_t ISFILE, const auto& entering) {
  std::int32_t flag = 0;
  namespace et = element_types;
  const std::int32_t length = KELE.element_entry_length;
  auto count_of = [&](std::int32_t ielt) { return ICDR00(et::kElementTable, et::entry_start(ielt)); };
  // The first entry word above 0 gives a superelement with that many members, 0 a type without
  // members, and below 0 a member whose parent is type -nsub.
  const std::int32_t nsub = count_of(-mark1);
  if (KELE.IERR < 0) {
    take_flag();
    flag = -1;
  } else if (nsub > 0) {
    // Entry word length - 1 (offset length - 2) gives the descriptor, whose word 14 points at the
    // member list in CD-array 14.
    const std::int32_t descriptor = ICDR00(et::kElementTable, et::entry_start(-mark1) + length - 2);
    const std::int32_t members_at = KELE.IERR < 0 || descriptor <= 0 ? 0 : ICDR00(et::kDescriptors, descriptor + 13);
    std::vector<std::int32_t> members(static_cast<std::size_t>(nsub));
    if (KELE.IERR >= 0 && members_at > 0) {
      std::int32_t ip = members_at;
      NCDR01(14, ip, nsub, members);
    }
    if (KELE.IERR < 0 || members_at <= 0) {
      take_flag();
      flag = -1;
    }
    for (std::size_t j = 0; flag == 0 && j < members.size(); ++j) {
      const std::int32_t member = members[j];
      // A member already met is passed over: members 4, 7, 4 save type 4 once.
      if (std::find(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(j), member) !=
          members.begin() + static_cast<std::ptrdiff_t>(j))
        continue;
      if (member < 1 || member > KELE.NELT) {
        flag = -4;
        break;
      }
      const std::int32_t own = count_of(member);
      if (KELE.IERR < 0) {
        take_flag();
        flag = -1;
      } else if (own == 0) {
        STYP04(member, NMASK, MASK, ISFILE);
        if (KELE.IERR < 0) flag = element_type_flag();
      }
    }
    if (flag == 0) {
      // A 0 closes the list of types.
      store_word(0);
      if (KELE.IERR < 0) flag = take_flag() == -2 ? -3 : -1;
    }
  } else if (nsub == 0) {
    // IERR 1 is positive, so the calls that follow still run and the record is still closed, with
    // nothing of the element saved.
    KELE.IERR = 1;
    for (int j = 0; j < 3; ++j) print("");
    print(" *** WARNING FROM SAVE04 ***");
    print("");
    print(fmt("(5X,A,I3)", {"ERROR FLAG =", 1}));
    print("     THIS CALL ON SAVE04 IGNORED");
    entering();
  } else {
    const std::int32_t parent = -nsub;
    if (parent > KELE.NELT) {
      flag = -4;
    } else {
      const std::int32_t own = count_of(parent);
      if (KELE.IERR < 0) {
        take_flag();
        flag = -1;
      } else if (own == 0) {
        STYP04(parent, NMASK, MASK, ISFILE);
        if (KELE.IERR < 0) flag = element_type_flag();
      }
    }
  }
  return flag;
}

// A record of free items (supermatrices, CD or MD areas, data of type 111),
// each of 5 or 6 mask words; IMASK is left at the item in hand.
std::int32_t save_free_items(std::int32_t NMASK, std::span<const std::int32_t> MASK, std::int32_t ISFILE,
                             std::int32_t& imask) {
  std::int32_t flag = 0;
  std::int32_t i = 1;
  // An item needs at least 5 words, and shorter leftovers are not read: NMASK = 8 after one 6-word
  // item leaves i = 7, and 7 + 4 > 8 ends the loop.
  while (flag == 0 && i + 4 <= NMASK) {
    imask = i;
    // Item words are counted from 0; words 1 and 2 are not read here.
    const auto item = [&](std::int32_t n) { return MASK[static_cast<std::size_t>(i - 1 + n)]; };
    const std::int32_t code = item(0);
    const std::int32_t words = code == 10 ? 5 : 6;
    if ((code != 10 && code != 11 && code != 12 && code != 13 && code != 111) || i + words - 1 > NMASK) {
      flag = -3;
      break;
    }
    const char* saved = "SAVED FREE CD OR MD";
    if (code == 10) {
      saved = "SAVED FREE SUPERMATRIX";
      // ISFILE is passed as IFLAG, so a negative ISFILE saves the supermatrix without its MD data.
      SSPM04(item(3), item(4), ISFILE);
      if (KELE.IERR < 0) {
        const std::int32_t f = take_flag();
        flag = f == -1 ? -1 : (f == -2 ? -3 : -5);
      }
    } else if (code == 13 || code == 111) {
      saved = "SAVED FREE DATA TYPE 111";
      if (code == 13)
        SMAC04(ISFILE);
      else
        SCMD09(item(3), item(4), item(5), 1, ISFILE);
      if (KELE.IERR < 0) flag = take_flag() == -2 ? -3 : -1;
    } else if (!(code == 12 && ISFILE < 0)) {
      store_word(code);
      std::int32_t ip = item(4);
      // After the code, code 11 stores CD words (ISTYP 1) and code 12 MD words (ISTYP 2), item(5)
      // of them from position item(4) of array or file item(3); a negative ISFILE leaves code-12
      // items out.
      STOR04(item(5), item(3), ip, {}, code - 10);
      if (KELE.IERR < 0) flag = take_flag() == -2 ? -3 : -1;
    }
    if (flag == 0 && KELE.IPSWSA >= 2) {
      print(fmt("(5X,A,A)", {saved, " WITH MASK="}));
      print_values(MASK.subspan(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(words)), 10, 10, "");
    }
    i += words;
  }
  return flag;
}

}  // namespace

void SAVE04(std::int32_t ISFILE, std::span<const std::int32_t> MARK, std::int32_t NMASK,
            std::span<const std::int32_t> MASK) {
  if (KELE.IERR < 0) return;
  const std::int32_t mark1 = MARK.size() > 0 ? MARK[0] : 0;
  const std::int32_t mark2 = MARK.size() > 1 ? MARK[1] : 0;
  const std::span<const std::int32_t> shown =
      MASK.first(std::min<std::size_t>(MASK.size(), static_cast<std::size_t>(std::clamp(NMASK, 0, 100))));
  auto entering = [&] {
    print("");
    print(fmt("(5X,A,I4,A,2I5,A,I3,A)", {"ENTERING SAVE04 : ISFILE=", std::abs(ISFILE), " MARK=", mark1, mark2,
                                        " NMASK=", NMASK, " MASK="}));
    print_values(shown, 10, 10, "");
  };
  // Readings are printed on entry (IOP 2) and replaced by the time used at the end (IOP 3).
  TimerReadings& timer = traced_transfer_timers.save;
  if (KELE.IPSWSA > 0) {
    entering();
    TIMU00(timer.clock, timer.cpu, timer.channel, 2);
  }
  // The sign of ISFILE goes down to the routines called, where a negative one leaves MD data out;
  // the file number is its absolute value.
  const std::int32_t isfile = std::abs(ISFILE);
  std::int32_t flag = 0;
  std::int32_t imask = 0;
  bool opened = false;
  // MARK(1) of 0 means free items, above 0 one element type, and below 0 a superelement.
  if (MARK.size() < 2 || isfile < 1 || isfile > KELE.NSF || isfile > DHSWRK.save_files || NMASK < 1 ||
      NMASK > 100 || MASK.size() < static_cast<std::size_t>(NMASK) ||
      (mark1 != 0 && std::abs(mark1) > KELE.NELT)) {
    flag = -2;
  } else {
    SADM04(isfile);
    if (KELE.IERR < 0) {
      // SADM04's -2 stays; its other flags become -1.
      flag = take_flag() == -2 ? -2 : -1;
    } else {
      opened = true;
      SCON04(MARK, NMASK, MASK);
      if (KELE.IERR < 0) flag = -1;
    }
  }
  if (flag == 0 && mark1 > 0) {
    STYP04(mark1, NMASK, MASK, ISFILE);
    if (KELE.IERR < 0) flag = element_type_flag();
  } else if (flag == 0 && mark1 < 0) {
    flag = save_superelement_types(mark1, NMASK, MASK, ISFILE, entering);
  }
  if (flag == 0 && mark1 == 0) flag = save_free_items(NMASK, MASK, ISFILE, imask);
  // The first SDUM04 writes the last data block and an empty block, and the second writes one more
  // empty block. TPMB04 moves back over that last one, so a following record starts there, and the
  // file ends with two empty blocks in a row.
  if (flag == 0) {
    SDUM04();
    SDUM04();
    TPMB04(isfile);
  } else {
    fail_with_report(
        {.routine = "SAVE04", .flag = flag, .blank_before_flag = true, .trace = entering, .walk_back = false});
    print("");
    print(fmt("(5X,A,I3)", {"IMASK=", imask}));
    // SDUM04 and TPMB04 return at once on a negative IERR, so IERR is cleared for them and the
    // flag is put back afterwards.
    if (flag != -2 && opened) {
      // The record is closed with its empty blocks so that the file stays
      // readable.
      KELE.IERR = 0;
      SDUM04();
      SDUM04();
      TPMB04(isfile);
      KELE.IERR = flag;
    }
  }
  if (KELE.IPSWSA > 0) {
    print("");
    print("     LEAVING SAVE04");
    TIMU00(timer.clock, timer.cpu, timer.channel, 3);
  }
  // The finishing line is printed at IPSWSA 0 and above.
  if (KELE.IPSWSA >= 0) {
    print("");
    print(fmt("(5X,A,I6,A,I6)", {"FINISHED SAVING OF RECORD WITH MARK(1)=", mark1, " MARK(2)=", mark2}));
    if (KELE.IERR < 0) print("     RECORD IS IN ERROR");
  }
}

}  // namespace torvi
