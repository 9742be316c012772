/*
 * Reads save files back into the system's CD-arrays and MD-files. ADDF04 drives a load: it walks
 * the records of one save file by their identification marks, takes those that match a positive
 * mark pair and no negative one, and hands each to LTYP04 (element-type data, first mark not 0) or
 * to the free-item loader (supermatrices, CD or MD areas, allocation and triple tables). Every
 * loader takes its words in order from one stream through LOAD04, which drains the data blocks
 * held in two buffers of the real work area that SAVCTL describes, so the calls must read exactly
 * in the order the record was written. A negative IERR stops each routine at its entry, and
 * loaders turn the flag of a failed call into a report under their own name. RMAR03 removes one
 * entry of the element load table with what it points to.
 */
#include "dhs/loading.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/buffer_flush.hpp"
#include "dhs/cd_allocation.hpp"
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

// CD-array 41 receives the directories of loaded supermatrices (the array
// element_types::kSupermatrices names, from which RMAR03 releases them) and CD-array 42 their
// address tables.
constexpr std::int32_t kDirectoryArray = 41;
constexpr std::int32_t kAddressTableArray = 42;

// Prints VALUES in rows of PER_LINE fields, each ten columns wide, after INDENT: 23 values at 10
// per line give rows of 10, 10 and 3.
void print_values(std::span<const std::int32_t> values, std::size_t per_line, const std::string& indent) {
  for (std::size_t i = 0; i < values.size(); i += per_line) {
    std::string line = indent;
    for (std::size_t j = i; j < std::min(values.size(), i + per_line); ++j) line += fmt("(I10)", {values[j]});
    print(line);
  }
}

// Returns IERR and clears it, so a loader can report the flag under its own name; while IERR stays
// negative every routine here returns at its entry.
std::int32_t take_flag() {
  const std::int32_t flag = KELE.IERR;
  KELE.IERR = 0;
  return flag;
}

// One word of the stream (the flag of LOAD04 left in IERR).
std::int32_t load_word() {
  // Type 0 puts the word in the local array, where IP plays no part.
  std::int32_t word[1] = {0};
  std::int32_t ip = 0;
  LOAD04(1, 0, ip, word, 0);
  return word[0];
}

// The error lines of the loaders that print "*** ERROR RETURN FROM" without a
// leading blank, with the cause for the flag of a read.
void read_failure(const char* routine, std::int32_t read_flag) {
  // Read flags of -3 and below (a bad or out-of-sequence block) report as -3; any other negative,
  // such as -2, reports as -1.
  const std::int32_t flag = read_flag <= -3 ? -3 : -1;
  KELE.IERR = flag;
  print(std::string("*** ERROR RETURN FROM ") + routine);
  print(fmt("(5X,A,I3)", {"ERROR FLAG =", flag}));
  if (flag == -3)
    print("     A NON-DATA BLOCK ENCOUNTERED, OR DATA BLOCK NUMBER OUT OF SEQUENCE.");
  else
    print("     NEGATIVE ERROR FLAG RECEIVED FROM QUELBA (DHS)");
}

}  // namespace

void LOAD04(std::int32_t NW, std::int32_t IF, std::int32_t& IP, std::span<std::int32_t> ARRAY,
            std::int32_t ISTYP) {
  if (KELE.IERR < 0) return;
  // The entering line is built before the NW test because every failure report repeats it as its
  // argument line.
  const std::string entering = fmt("(5X,A,I8,A,I4,A,I10,A,I2)", {"ENTERING LOAD04 : NW=", NW, " IF=", IF,
                                                                " IP=", IP, " ISTYP=", ISTYP});
  if (KELE.IPSWSA >= 3) print(entering);
  // NW of zero or less loads nothing, reads no block and leaves IP alone.
  if (NW <= 0) return;
  auto failure = [&](std::int32_t flag) {
    fail_with_report({.routine = "LOAD04",
                      .flag = flag,
                      .argument_line = entering,
                      .trace = [] { detail::print_save_control(-1); },
                      .walk_back = false});
  };
  auto& s = SAVCTL;
  // ISTYP 0 loads into ARRAY, 1 into CD-array IF at IP, 2 into MD-file IF at IP; any other type
  // fails -3, and an ARRAY shorter than NW fails -2.
  if (ISTYP < 0 || ISTYP > 2) return failure(-3);
  if (ISTYP == 0 && ARRAY.size() < static_cast<std::size_t>(NW)) return failure(-2);
  std::int32_t words = NW;
  bool through_scratch = false;
  if (ISTYP == 2) {
    // The MD-file's code from MDPR02 multiplies both the word count and the address: with code 2,
    // NW 10 and IP 4 the load takes 20 words of the stream and writes them from word 7.
    const std::int32_t code = MDPR02(IF);
    if (KELE.IERR < 0 || code < 1) return failure(-1);
    words = NW * code;
    IP = (IP - 1) * code + 1;
    // For a file with a negative NWSI02 the words gather in the scratch area from SAVCTL.IPAID and
    // go to the file in one call after the loop; they may not exceed MAXSUB squared, 1296 words
    // with the default 36.
    if (NWSI02(IF) < 0) {
      if (words > KELE.MAXSUB * KELE.MAXSUB) return failure(-2);
      through_scratch = true;
    }
  }
  // Words left in the block in use: none in a control block.
  std::int32_t base = s.buffer(s.IPOBUF);
  std::int32_t available = 0;
  if (WORK(base) == kDataBlock) {
    if (WORK(base + 2) < 0 || WORK(base + 2) > s.NWSR - s.NWBLKH) return failure(-3);
    // Data words of the block not yet taken: with a count of 100 and IPPBUF 40 words past the
    // first data word, 60 remain; max keeps the result from going negative. A control block leaves
    // 0, so the loop begins by reading a block.
    available = std::max(0, WORK(base + 2) - (s.IPPBUF - (base + s.NWBLKH)));
  } else if (WORK(base) != kControlBlock) {
    return failure(-3);
  }
  std::int32_t done = 0;
  s.remaining = words;
  while (s.remaining > 0) {
    if (available == 0) {
      // 3 - IPOBUF switches between buffers 1 and 2, so the next block goes into the buffer not in
      // use.
      const std::int32_t other = 3 - s.IPOBUF;
      TPRD04(s.ISFILE, real_work_area().subspan(static_cast<std::size_t>(s.buffer(other) - 1),
                                                static_cast<std::size_t>(s.NWSR)));
      ICHK04(s.ISFILE);
      if (KELE.IERR < 0) return failure(-1);
      s.IPOBUF = other;
      base = s.buffer(other);
      if (WORK(base) != kDataBlock || WORK(base + 2) < 0 || WORK(base + 2) > s.NWSR - s.NWBLKH) return failure(-3);
      // Blocks must arrive in the order NDBR counts; a gap or a repeat fails -4, and NDBR moves on
      // only for a block that passes.
      if (WORK(base + 1) != s.NDBR) return failure(-4);
      ++s.NDBR;
      s.IPPBUF = base + s.NWBLKH;
      available = WORK(base + 2);
      // The loop goes round with the new count, so a data block of 0 words leads straight to the
      // next read.
      continue;
    }
    const std::int32_t take = std::min(available, s.remaining);
    const auto from = real_work_area().subspan(static_cast<std::size_t>(s.IPPBUF - 1), static_cast<std::size_t>(take));
    // DONE counts the words already placed, so ARRAY and the scratch area are filled in sequence
    // across blocks.
    if (ISTYP == 0)
      std::copy(from.begin(), from.end(), ARRAY.begin() + done);
    else if (through_scratch)
      std::copy(from.begin(), from.end(), real_work_area().begin() + (s.IPAID - 1 + done));
    else if (ISTYP == 1)
      NCDW01(IF, IP, take, from);
    else
      MAWT02(IF, IP, take, from);
    if (KELE.IERR < 0) return failure(-1);
    s.IPPBUF += take;
    available -= take;
    s.remaining -= take;
    done += take;
  }
  // The collected scratch words go to the MD-file from IP in one transfer, checked by ICHK02
  // before the routine returns.
  if (through_scratch) {
    MAWT02(IF, IP, words, real_work_area().subspan(static_cast<std::size_t>(s.IPAID - 1),
                                                   static_cast<std::size_t>(words)));
    ICHK02(IF);
    if (KELE.IERR < 0) return failure(-1);
  }
}

// Loads the allocation table of a save record: a length word, the table, a second length word and
// that many words. Only IFLAG -4 applies them to the system; any other IFLAG reads the table and
// passes the remaining words over.
void LMAC04(std::int32_t IFLAG) {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWSA >= 3) print(fmt("(A,A,I4)", {" ENTERING LMAC04", " IFLAG  =", IFLAG}));
  const std::int32_t nw = load_word();
  if (KELE.IERR < 0) return read_failure("LMAC04", take_flag());
  // The table holds the MD-file lengths and seven further words.
  if (nw < 7 || nw > 7 + 25) return read_failure("LMAC04", -3);
  std::vector<std::int32_t> table(static_cast<std::size_t>(nw));
  std::int32_t ip = 0;
  LOAD04(nw, 0, ip, table, 0);
  if (KELE.IERR < 0) return read_failure("LMAC04", take_flag());
  // The table holds NMDF MD-file lengths, then the element-table entry length, the save control
  // word, NELT and four layout words.
  const std::int32_t nmdf = nw - 7;
  std::int32_t nwmac = 0;
  if (IFLAG != -4) {
    nwmac = load_word();
    if (KELE.IERR < 0) return read_failure("LMAC04", take_flag());
    // The saved words are passed over through the free part of CD-array 8.
    std::int32_t at = IACD03(8, 0);
    if (KELE.IERR < 0) return read_failure("LMAC04", take_flag());
    LOAD04(nwmac, 8, at, {}, 1);
    if (KELE.IERR < 0) return read_failure("LMAC04", take_flag());
  } else {
    // The four layout words are compared in order with the file-control entry size, the CD
    // directory entry size, the MD-file count and the CD-array count; the first that differs stops
    // with IERR -13, -12, -11 or -10 and prints both sets.
    const auto tail = std::span<const std::int32_t>(table).subspan(static_cast<std::size_t>(nmdf + 3));
    const std::int32_t saved[4] = {tail[0], tail[1], tail[2], tail[3]};
    const std::int32_t current[4] = {DHSWRK.entry_size, cd_store.directory_entry, DHSWRK.md_files, cd_store.arrays};
    for (int i = 0; i < 4; ++i) {
      if (saved[i] == current[i]) continue;
      KELE.IERR = -13 + i;
      print("*** ERROR RETURN FROM LMAC04");
      print(fmt("(5X,A,I3)", {"ERROR FLAG =", KELE.IERR}));
      print(" *** ERROR IN DATA FROM SAVE FILE ***");
      print(fmt("(4I10)", {saved[0], saved[1], saved[2], saved[3]}));
      print(fmt("(4I10)", {current[0], current[1], current[2], current[3]}));
      return;
    }
    // MD-file I's length in use is addressed at 19 times I, one file-control entry of 19 words per
    // file.
    for (std::int32_t i = 1; i <= nmdf; ++i) pool::length_in_use(19 * i) = table[static_cast<std::size_t>(i - 1)];
    KELE.word(30) = table[static_cast<std::size_t>(nmdf)];
    KELE.word(38) = table[static_cast<std::size_t>(nmdf + 1)];
    KELE.NELT = table[static_cast<std::size_t>(nmdf + 2)];
    nwmac = load_word();
    if (KELE.IERR < 0) return read_failure("LMAC04", take_flag());
    // The accounts come from the save file; every CD-array keeps its
    // current allocation.
    const std::int32_t p = 10 * DHSWRK.md_files + 11;
    std::vector<std::int32_t> kept(static_cast<std::size_t>(cd_store.arrays));
    std::int32_t at = p;
    NCDR01(10, at, cd_store.arrays, kept);
    if (KELE.IERR < 0) return read_failure("LMAC04", take_flag());
    at = 1;
    LOAD04(nwmac, 10, at, {}, 1);
    if (KELE.IERR < 0) return read_failure("LMAC04", take_flag());
    // CD-array 10's own entry (index 9) is taken from IFNW03(10, 4) after the load rather than
    // from the words read before.
    if (cd_store.arrays >= 10) kept[9] = IFNW03(10, 4);
    at = p;
    NCDW01(10, at, cd_store.arrays, kept);
    if (KELE.IERR < 0) return read_failure("LMAC04", take_flag());
    if (KELE.IPSWSA >= 7) {
      print(fmt("(A,I8)", {" LMAC04: NWMAC OG IARR", nwmac}));
      print_values(kept, 10, "");
    }
  }
  if (KELE.IPSWSA >= 3) print(fmt("(A,A,I8)", {" LEAVING  LMAC04", " NWMAC   =", nwmac}));
}

// Loads a table of triples (file, word count, saved pointer) into new room of CD-array IA,
// returning its place IPA and length NWA; the data of each triple follows it in the stream. ISTYP
// 1 gives each area new room in CD-array FILE, ISTYP 2 in MD-file FILE.
void LCMD09(std::int32_t IA, std::int32_t ISTYP, std::int32_t& IPA, std::int32_t& NWA, std::int32_t IFLAG) {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWSA >= 3) print(fmt("(A,A,3I8)", {" ENTERING LCMD09", " IA,ISTYP,IFLAG  =", IA, ISTYP, IFLAG}));
  if (IA <= 0 || ISTYP < 1 || ISTYP > 2) {
    KELE.IERR = -2;
    print("*** ERROR RETURN FROM LCMD09");
    print(fmt("(5X,A,I3)", {"ERROR FLAG =", -2}));
    // The arguments are printed only below trace level 3, where no entering line has shown them.
    if (KELE.IPSWSA < 3)
      print(fmt("(5X,A,2(/5X,A,I8))", {"INPUT ARGUMENT IN ERROR", "IA    =", IA, "ISTYP =", ISTYP}));
    return;
  }
  NWA = load_word();
  if (KELE.IERR < 0) return read_failure("LCMD09", take_flag());
  // Each triple takes three words, so NWA 9 holds three areas; a negative count or one not
  // divisible by 3 is a bad record.
  if (NWA < 0 || NWA % 3 != 0) return read_failure("LCMD09", -3);
  IPA = IACD03(IA, NWA);
  if (KELE.IERR < 0) return read_failure("LCMD09", take_flag());
  std::int32_t at = IPA;
  for (std::int32_t t = 0; t < NWA; t += 3) {
    std::int32_t file = load_word();
    const std::int32_t words = load_word();
    const std::int32_t saved = load_word();
    if (KELE.IERR < 0) return read_failure("LCMD09", take_flag());
    std::int32_t pointer = 0;
    // For MD areas with a negative IFLAG the saved pointer is kept and no data is read for the
    // triple; in that case IFLAG -3 moves the file number up by 4, as ADDF04 does for its own
    // MD-file.
    const bool left_out = ISTYP == 2 && IFLAG < 0;
    // A triple with no words or no file keeps pointer 0 and takes no room.
    if (words != 0 && file != 0) {
      if (ISTYP == 1) {
        pointer = IACD03(file, words);
      } else if (!left_out) {
        pointer = IAMD03(file, words);
      } else {
        pointer = saved;
        if (IFLAG == -3) file += 4;
      }
      if (KELE.IERR < 0) return read_failure("LCMD09", take_flag());
    }
    // The triple is stored with the new pointer in place of the saved one.
    SCDW00(IA, at, file);
    SCDW00(IA, at, pointer);
    SCDW00(IA, at, words);
    if (KELE.IERR < 0) return read_failure("LCMD09", take_flag());
    if (words != 0 && !left_out) {
      std::int32_t ip = pointer;
      LOAD04(words, file, ip, {}, ISTYP);
      if (KELE.IERR < 0) return read_failure("LCMD09", take_flag());
    }
  }
  if (KELE.IPSWSA >= 3) print(fmt("(A,A,2I8)", {" LEAVING  LCMD09", " IPA,NWA   =", IPA, NWA}));
}

// Loads one supermatrix: a kind word, 10 for directory and data or 20 for directory only, then a
// directory stored in new room of CD-array 41 from IP. IARR is set to 41 once the directory is
// stored, and a type-105 supermatrix of kind 10 sets IFILE to the file its data went to.
void LSPM04(std::int32_t& IARR, std::int32_t& IP, std::int32_t& IFILE) {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWSA >= 3) print(fmt("(5X,A,I4)", {"ENTERING LSPM04 : IFILE =", IFILE}));
  auto failure = [](std::int32_t flag) { fail_call("LSPM04", flag); };
  auto read_flag = [] { return take_flag() <= -3 ? -3 : -1; };
  const std::int32_t kind = load_word();
  if (KELE.IERR < 0) return failure(read_flag());
  if (kind != 10 && kind != 20) return failure(-5);
  // The directory, piece by piece into new room of CD-array 41.
  std::vector<std::int32_t> d(3);
  // Each piece reads COUNT words into D from FIRST and takes as many words of CD-array 41; only
  // the first piece's position becomes IP, and the whole directory is written from IP in one call
  // at the end.
  auto piece = [&](std::size_t first, std::int32_t count) {
    d.resize(first + static_cast<std::size_t>(count));
    std::int32_t at = 0;
    LOAD04(count, 0, at, std::span<std::int32_t>(d).subspan(first), 0);
    if (KELE.IERR < 0) return false;
    const std::int32_t position = IACD03(kDirectoryArray, count);
    if (KELE.IERR < 0) return false;
    if (first == 0) IP = position;
    return true;
  };
  if (!piece(0, 3)) return failure(read_flag());
  // Word 3 of the directory is the type IT: up to 1 the directory has 3 words, above 1 it has 4
  // more, and except for type 105 two lists follow, NRP + 1 words and, from type 5 on, NCP + 1
  // words.
  const std::int32_t it = d[2];
  if (it > 1 && !piece(3, 4)) return failure(read_flag());
  if (it > 1 && it != 105) {
    const std::int32_t nrp = d[5], ncp = d[6];
    // NRP and NCP are bounded before they size the reads: NRP from 0 and, for types 5 and up, NCP
    // from 1, both at most 1000000.
    if (nrp < 0 || nrp > 1000000 || (it >= 5 && (ncp < 1 || ncp > 1000000))) return failure(-5);
    if (!piece(7, nrp + 1)) return failure(read_flag());
    if (it >= 5 && !piece(static_cast<std::size_t>(8 + nrp), ncp + 1)) return failure(read_flag());
  }
  IARR = kDirectoryArray;
  if (it > 1 && it != 105) {
    // The address table has two leading words, here set to IFILE and 0, ahead of the entries
    // supermatrix::table_entries counts.
    const std::int32_t length = supermatrix::table_entries(it, d[5], d[6]) + 2;
    std::vector<std::int32_t> table(static_cast<std::size_t>(length));
    std::int32_t at = 0;
    LOAD04(length, 0, at, table, 0);
    if (KELE.IERR < 0) return failure(read_flag());
    const std::int32_t ipma = IACD03(kAddressTableArray, length);
    if (KELE.IERR < 0) return failure(-1);
    // Directory words 4 and 5 are pointed at the new address table in CD-array 42.
    d[3] = kAddressTableArray;
    d[4] = ipma;
    table[0] = IFILE;
    table[1] = 0;
    at = ipma;
    NCDW01(kAddressTableArray, at, length, table);
    at = IP;
    NCDW01(kDirectoryArray, at, static_cast<std::int32_t>(d.size()), d);
    if (KELE.IERR < 0) return failure(-1);
    // Only kind 10 carries data: ALSM03 works on the stored directory, a flag of -3 from it
    // reporting as -5, and the address table is read back before each positive address receives
    // its submatrix's words from the stream on IFILE.
    if (kind == 10) {
      ALSM03(kDirectoryArray, IP, IFILE);
      if (KELE.IERR < 0) return failure(take_flag() == -3 ? -5 : -1);
      at = ipma;
      NCDR01(kAddressTableArray, at, length, table);
      if (KELE.IERR < 0) return failure(-1);
      const std::vector<std::int32_t> sizes = supermatrix::submatrix_words(d);
      for (std::size_t j = 0; j < sizes.size(); ++j) {
        std::int32_t address = table[j + 2];
        if (address <= 0) continue;
        LOAD04(sizes[j], IFILE, address, {}, 2);
        if (KELE.IERR < 0) return failure(read_flag());
      }
    }
  } else if (it == 105) {
    // Type 105 keeps its data whole on MD-file D[3]: kind 10 takes new room of D[5] * D[6] words
    // there and loads it, kind 20 only records IFILE as the file.
    if (kind == 10) {
      std::int32_t file = d[3];
      const std::int32_t address = IAMD03(file, d[5] * d[6]);
      if (KELE.IERR < 0) return failure(-1);
      IFILE = file;
      d[3] = file;
      d[4] = address;
      std::int32_t at = address;
      LOAD04(d[5] * d[6], file, at, {}, 2);
      if (KELE.IERR < 0) return failure(read_flag());
    } else {
      d[3] = IFILE;
    }
    std::int32_t at = IP;
    NCDW01(kDirectoryArray, at, 7, d);
    if (KELE.IERR < 0) return failure(-1);
  } else {
    std::int32_t at = IP;
    NCDW01(kDirectoryArray, at, 3, d);
    if (KELE.IERR < 0) return failure(-1);
  }
  if (KELE.IPSWSA >= 3) print(fmt("(5X,A,I4,A,I8)", {"LEAVING LSPM04 : IARR =", IARR, " IP =", IP}));
}


namespace {

// What the walk of a mask does after an item: the next item, the end of the
// record (the closing number of a superelement's members), or an end in
// error (reported).
enum class Item { next, done, failed };

// The loading of one record of element-type data from the save file by its
// mask: the state that the items of the mask share.
struct TypeLoad {
  // A negative IELT loads a subelement of element type -IELT; a positive IELT requires every
  // record to be of that element.
  std::int32_t IELT;
  // The CD-array that receives the areas a basic descriptor references.
  std::int32_t IAF;
  // The caller's file, passed on to LSPM04 for each supermatrix, which may change it.
  std::int32_t& IFILE;
  std::int32_t IFLAG;
  std::vector<std::int32_t> mask;
  std::string entering;
  std::size_t imask = 0;
  std::int32_t element = 0;  // the element the items address
  std::int32_t length = 0;   // words of an element-table entry

  Item fail(std::int32_t flag) const {
    fail_call("LTYP04", flag, entering);
    print("     MASK =");
    print_values(mask, 10, "");
    print(fmt("(5X,A,I4)", {"ERROR OCCURRING WHEN IMASK =", static_cast<std::int32_t>(imask + 1)}));
    if (IELT < 0)
      print(fmt("(5X,A,I6,A,I6)", {"LOADING OF ELEMENT TYPE NO.", element, " BEING SUBELEMENT OF ELEMENT TYPE NO.",
                                   -IELT}));
    return Item::failed;
  }
  // The flag of a routine called: -1 and -2 stay, lower ones become -3 (-4
  // for a supermatrix).
  Item call_failed(bool supermatrix = false) const {
    // -1 and -2 keep their meaning; a flag of -5 reports as -3, or as -4 when it came from a
    // supermatrix.
    const std::int32_t f = take_flag();
    return fail(f >= -2 ? f : (supermatrix && f < -3 ? -4 : -3));
  }
  // With entries of 14 words, element 3's word 2 is word 30 of the element table.
  std::int32_t entry_at(std::int32_t n) const { return element_types::entry_start(element) + n - 1; }
  static void put(std::int32_t array, std::int32_t at, std::int32_t value) { SCDW00(array, at, value); }
  void supermatrix(std::int32_t& position) const {
    std::int32_t array = 0;
    // LSPM04 sets the array to 41 on success, so only the position is kept.
    LSPM04(array, position, IFILE);
  }
  // Words FIRST to LAST of ARRAY, at the positions WORD_AT gives: a positive
  // word of the stream is a supermatrix, loaded, whose position is stored;
  // false when a load failed.
  template <typename WordAt>
  bool supermatrix_words(std::int32_t array, std::int32_t first, std::int32_t last, WordAt word_at) const {
    for (std::int32_t n = first; n <= last; ++n) {
      const std::int32_t r = load_word();
      if (KELE.IERR < 0) return (call_failed(), false);
      if (r <= 0) continue;
      std::int32_t position = 0;
      supermatrix(position);
      if (KELE.IERR < 0) return (call_failed(true), false);
      put(array, word_at(n), position);
    }
    return true;
  }
  // The descriptor of ELEMENT: position and length from its entry.
  std::pair<std::int32_t, std::int32_t> descriptor() const {
    namespace et = element_types;
    // The last two words of an entry hold the descriptor's position and length in CD-array 12.
    return std::pair{ICDR00(et::kElementTable, entry_at(length - 1)), ICDR00(et::kElementTable, entry_at(length))};
  }

  Item element_record();
  bool basic_descriptor(std::int32_t dpos, std::int32_t dlength, std::int32_t& next);
  bool superelement_tables(std::int32_t dpos, std::int32_t nsub);
  Item descriptor_arrays();
  Item supermatrix_item();
  Item load_entries(std::int32_t words);
  bool load_entry(std::int32_t entry_length, std::int32_t set_length, std::int32_t start, std::int32_t words);
  void replace_older_entry(const std::vector<std::int32_t>& entry, std::int32_t position, std::int32_t words);
  Item walk();
};

// Code 1: the element's entry in the element table, its descriptor, the
// supermatrices both refer to, and a superelement's tables. DONE at the
// closing number 0 of a superelement's members.
Item TypeLoad::element_record() {
  namespace et = element_types;
  // The element number 0 closes a superelement's member list; a negative number is a bad record
  // (-6).
  const std::int32_t e = load_word();
  if (KELE.IERR < 0) return call_failed();
  if (e < 0) return fail(-6);
  if (e == 0) return Item::done;
  if (IELT > 0 && e != IELT) return fail(-8);
  element = e;
  const std::int32_t code_word = load_word();
  const std::int32_t saved_length = load_word();
  if (KELE.IERR < 0) return call_failed();
  // The code word must be 1 (else -8), and the saved entry length must equal the current one (else
  // -9).
  if (code_word != 1) return fail(-8);
  if (saved_length != length) return fail(-9);
  KELE.NELT = std::max(KELE.NELT, e);
  std::int32_t at = entry_at(1);
  CDAC01(et::kElementTable, at, length, 0);
  at = entry_at(1);
  // Words 1 to 5 of the entry load as they stand, words 6 to LENGTH - 2 are supermatrix flags, and
  // of the last two only the saved descriptor length is used, the position being replaced by new
  // room.
  LOAD04(5, et::kElementTable, at, {}, 1);
  if (KELE.IERR < 0) return call_failed();
  if (!supermatrix_words(et::kElementTable, 6, length - 2, [&](std::int32_t n) { return entry_at(n); }))
    return Item::failed;
  std::int32_t last[2] = {0, 0};
  at = 0;
  LOAD04(2, 0, at, last, 0);
  if (KELE.IERR < 0) return call_failed();
  const std::int32_t dlength = last[1];
  if (dlength < 0) return fail(-7);
  std::int32_t dpos = 0;
  if (dlength > 0) {
    dpos = IACD03(et::kDescriptors, dlength);
    at = dpos;
    if (KELE.IERR >= 0) CDAC01(et::kDescriptors, at, dlength, 0);
    if (KELE.IERR < 0) return call_failed();
  }
  put(et::kElementTable, entry_at(length - 1), dpos);
  put(et::kElementTable, entry_at(length), dlength);
  if (KELE.IERR < 0) return call_failed();
  // Word 1 of the entry is the number of members: below 1 a basic element type, otherwise a
  // superelement.
  const std::int32_t nsub = ICDR00(et::kElementTable, entry_at(1));
  if (KELE.IERR < 0) return call_failed();
  std::int32_t next = 1;
  if (dlength > 0 && nsub < 1) {
    if (!basic_descriptor(dpos, dlength, next)) return Item::failed;
  } else if (dlength > 0) {
    // A superelement's descriptor has at least 100 words: words 51 to 100 load as they stand,
    // words 13 to 30 receive the table positions later, and supermatrix flags start at word 101.
    if (dlength < 100) return fail(-7);
    at = dpos + 50;
    LOAD04(50, et::kDescriptors, at, {}, 1);
    if (KELE.IERR < 0) return call_failed();
    next = 101;
  }
  // From NEXT to the end, the descriptor's words are supermatrix flags.
  if (!supermatrix_words(et::kDescriptors, next, dlength, [&](std::int32_t n) { return dpos + n - 1; }))
    return Item::failed;
  if (KELE.IERR < 0) return call_failed();
  if (nsub > 0 && !superelement_tables(dpos, nsub)) return Item::failed;
  return Item::next;
}

// The descriptor of a basic element type at DPOS: its head, then each array
// area it references, loaded into array IAF. NEXT is the first descriptor
// word after them; false on failure (reported).
bool TypeLoad::basic_descriptor(std::int32_t dpos, std::int32_t dlength, std::int32_t& next) {
  namespace et = element_types;
  // The head's word 2 counts the plain words after it and word 3 the references of three words
  // each: with 10 and 2 the references stand at words 15 to 20 and NEXT is 21; a layout longer
  // than DLENGTH fails -7.
  std::vector<std::int32_t> head(4);
  std::int32_t at = dpos;
  LOAD04(4, et::kDescriptors, at, {}, 1);
  at = dpos;
  if (KELE.IERR >= 0) NCDR01(et::kDescriptors, at, 4, head);
  if (KELE.IERR < 0) return (call_failed(), false);
  const std::int32_t more = head[1], refs = head[2];
  if (more < 0 || refs < 0 || 4 + more + 3 * refs > dlength) return (fail(-7), false);
  at = dpos + 4;
  LOAD04(more, et::kDescriptors, at, {}, 1);
  if (KELE.IERR < 0) return (call_failed(), false);
  for (std::int32_t r = 0; r < refs; ++r) {
    const std::int32_t count = load_word();
    if (KELE.IERR < 0) return (call_failed(), false);
    if (count < 0) return (fail(-8), false);
    // Each reference gets new room of COUNT words in IAF, and its triple (IAF, place, count)
    // replaces the saved one in the descriptor before the data is read.
    std::int32_t place = IACD03(IAF, count);
    if (KELE.IERR < 0) return (call_failed(), false);
    const std::int32_t reference[3] = {IAF, place, count};
    std::int32_t ref_at = dpos + 4 + more + 3 * r;
    NCDW01(et::kDescriptors, ref_at, 3, reference);
    LOAD04(count, IAF, place, {}, 1);
    if (KELE.IERR < 0) return (call_failed(), false);
  }
  next = 5 + more + 3 * refs;
  return true;
}

// The superelement's tables of NSUB members, their presence and lengths
// taken from its area in CD-array 13 once that is loaded.
bool TypeLoad::superelement_tables(std::int32_t dpos, std::int32_t nsub) {
  namespace et = element_types;
  // A13 stays empty until table 13 is loaded, which is why table 13 skips the presence test and
  // takes its length from KELE.
  std::vector<std::int32_t> a13;
  auto word_of = [&](std::int32_t array, std::int32_t i) {
    return ICDR00(array, ICDR00(et::kDescriptors, dpos + array - 1) + i - 1);
  };
  for (const std::int32_t array : et::kTableOrder) {
    if (array != 13 && !et::table_present(array, a13)) continue;
    const std::int32_t expected = et::table_length(array, a13, nsub, word_of);
    const std::int32_t count = load_word();
    if (KELE.IERR < 0) return (call_failed(), false);
    // The saved count must equal the length computed from what is already loaded; otherwise the
    // record is inconsistent (-8).
    if (count != expected || count < 0) return (fail(-8), false);
    std::int32_t place = IACD03(array, count);
    if (KELE.IERR < 0) return (call_failed(), false);
    // The table's new position goes into descriptor word ARRAY, where WORD_OF and the reading of
    // table 13 find it.
    put(et::kDescriptors, dpos + array - 1, place);
    LOAD04(count, array, place, {}, 1);
    if (KELE.IERR < 0) return (call_failed(), false);
    if (array == 13) {
      a13.resize(static_cast<std::size_t>(count));
      place = ICDR00(et::kDescriptors, dpos + 12);
      NCDR01(13, place, count, a13);
      if (KELE.IERR < 0) return (call_failed(), false);
    }
  }
  return true;
}

// Code 3: the arrays 33, 32, 34 and 35 of the element, of one length each,
// allocated at one place; the element gets a descriptor of 250 words when it
// has none.
Item TypeLoad::descriptor_arrays() {
  namespace et = element_types;
  // Code 3 holds N words for each of arrays 33, 32, 34 and 35; the start in array 33 and N go into
  // descriptor words 33 and 34.
  const std::int32_t code = mask[imask];
  const std::int32_t n = load_word();
  if (KELE.IERR < 0) return call_failed();
  if (n < 0) return fail(-8);
  auto [dpos, dlength] = descriptor();
  if (KELE.IERR < 0) return call_failed();
  // An element beyond NELT gets a new entry and NELT grows to it; such an element, or one with no
  // descriptor, first gets a 250-word descriptor.
  if (element > KELE.NELT || (dpos == 0 && dlength == 0)) {
    print(fmt("(A,I8,A,I8,A,I8)", {"     ALLOCATING MPLCD FOR IELT:", element, " NELT:", KELE.NELT, " ICODE", code}));
    std::int32_t at = entry_at(1);
    if (element > KELE.NELT) {
      CDAC01(et::kElementTable, at, length, 0);
      KELE.NELT = element;
    }
    dpos = IACD03(et::kDescriptors, 250);
    dlength = 250;
    at = dpos;
    if (KELE.IERR >= 0) CDAC01(et::kDescriptors, at, 250, 0);
    put(et::kElementTable, entry_at(length - 1), dpos);
    put(et::kElementTable, entry_at(length), dlength);
    if (KELE.IERR < 0) return call_failed();
  }
  // The descriptor must reach word 35 for the words this item and the load entries use.
  if (dpos < 0 || (dpos == 0 && dlength != 0) || dlength < 35) return fail(-7);
  const std::int32_t start = IACD03(33, n);
  if (KELE.IERR < 0) return call_failed();
  put(et::kDescriptors, dpos + 32, start);
  put(et::kDescriptors, dpos + 33, n);
  std::int32_t at = start;
  LOAD04(n, 33, at, {}, 1);
  if (KELE.IERR < 0) return call_failed();
  for (const std::int32_t array : {32, 34, 35}) {
    const std::int32_t place = IACD03(array, n);
    if (KELE.IERR < 0) return call_failed();
    // The four arrays must share one start, since one descriptor word records it for all; a
    // different place fails -7.
    if (place != start) return fail(-7);
    at = place;
    LOAD04(n, array, at, {}, 1);
    if (KELE.IERR < 0) return call_failed();
  }
  return Item::next;
}

// Code 5: one supermatrix of the element, its position stored in the
// element-table entry (reference number up to 100) or in the descriptor.
Item TypeLoad::supermatrix_item() {
  namespace et = element_types;
  const std::int32_t e = load_word();
  if (KELE.IERR < 0) return call_failed();
  // An element number below 1 ends the walk, like the closing number of element_record.
  if (e < 1) return Item::done;
  if (IELT > 0 && e != IELT) return fail(-8);
  element = e;
  const std::int32_t n = load_word();
  if (KELE.IERR < 0) return call_failed();
  if (n <= 0) return fail(-6);
  // The stream repeats the reference number of the mask item; a mismatch is a bad record.
  if (n != mask[imask + 1]) return fail(-8);
  std::int32_t position = 0;
  supermatrix(position);
  if (KELE.IERR < 0) return call_failed(true);
  // References up to 100 are words of the entry. Above 100, a superelement's reference is its
  // descriptor word; a basic type counts from the word after its references: with 10 plain words
  // and 2 references, reference 101 lands on 10 + 6 + 5 = 21, the first flag word.
  if (n <= 100) {
    if (n > length) return fail(-8);
    put(et::kElementTable, entry_at(n), position);
  } else {
    const auto [dpos, dlength] = descriptor();
    const std::int32_t nsub = ICDR00(et::kElementTable, entry_at(1));
    if (KELE.IERR < 0) return call_failed();
    if (dpos <= 0) return fail(-7);
    std::int32_t word = n;
    if (nsub < 1) word = ICDR00(et::kDescriptors, dpos + 1) + 3 * ICDR00(et::kDescriptors, dpos + 2) + n - 96;
    if (KELE.IERR < 0) return call_failed();
    if (word < 1 || word > dlength) return fail(-7);
    put(et::kDescriptors, dpos + word - 1, position);
  }
  return Item::next;
}

// Codes 4 and 8: the element's entries of the load table, as many as the
// mask gives (the item of WORDS mask words).
Item TypeLoad::load_entries(std::int32_t words) {
  namespace et = element_types;
  const std::int32_t n = load_word();
  if (KELE.IERR < 0) return call_failed();
  // The count of entries in the stream must equal the one in the mask item.
  if (n != mask[imask + 1]) return fail(-8);
  const std::int32_t entry_length = KELE.load_entry_length;
  const std::int32_t set_length = KELE.words_per_load_set;
  const auto [dpos, dlength] = descriptor();
  if (KELE.IERR < 0) return call_failed();
  if (dpos <= 0 || dlength < 34) return fail(-7);
  // Descriptor word 33 is the element's start in array 33, where the multiples of its references
  // stand; 0 leaves every multiple at 1.
  const std::int32_t start = ICDR00(et::kDescriptors, dpos + 32);
  if (KELE.IERR < 0) return call_failed();
  for (std::int32_t e = 0; e < n; ++e)
    if (!load_entry(entry_length, set_length, start, words)) return Item::failed;
  return Item::next;
}

// One entry of the load table: its words, its supermatrix, its load sets
// (with their supermatrices) and its words of array 61, added at the end of
// the table; START is the element's place in array 33 (the multiples of its
// references). False on failure (reported).
bool TypeLoad::load_entry(std::int32_t entry_length, std::int32_t set_length, std::int32_t start,
                          std::int32_t words) {
  namespace et = element_types;
  // Entry word 1 is the element, word 2 its supermatrix position, word 3 its place in array 39;
  // words 4 on come from the stream.
  std::vector<std::int32_t> entry(static_cast<std::size_t>(entry_length), 0);
  entry[0] = element;
  const std::int32_t rest = load_word();
  if (KELE.IERR < 0) return (call_failed(), false);
  if (rest != entry_length - 3) return (fail(-8), false);
  std::int32_t at = 0;
  LOAD04(rest, 0, at, std::span<std::int32_t>(entry).subspan(3), 0);
  // A failure of the load above shows at the next test, since load_word reads nothing while IERR
  // is negative.
  const std::int32_t matrix = load_word();
  if (KELE.IERR < 0) return (call_failed(), false);
  if (matrix > 0) {
    supermatrix(entry[1]);
    if (KELE.IERR < 0) return (call_failed(true), false);
  }
  const std::int32_t count = load_word();
  if (KELE.IERR < 0) return (call_failed(), false);
  if (count < 0) return (fail(-8), false);
  std::vector<std::int32_t> refs(static_cast<std::size_t>(count));
  at = 0;
  LOAD04(count, 0, at, refs, 0);
  if (KELE.IERR < 0) return (call_failed(), false);
  std::vector<std::int32_t> multiples(refs.size(), 1);
  if (count > 0 && start > 0) {
    at = start;
    NCDR01(33, at, count, multiples);
    if (KELE.IERR < 0) return (call_failed(), false);
  }
  for (std::size_t j = 0; j < refs.size(); ++j) {
    if (refs[j] <= 0) continue;
    // A negative multiple gives that many load sets, any other one set: multiple -3 with 15-word
    // sets takes 45 words of array 40.
    const std::int32_t sets = multiples[j] < 0 ? -multiples[j] : 1;
    const std::int32_t place = IACD03(40, sets * set_length);
    if (KELE.IERR < 0) return (call_failed(), false);
    for (std::int32_t t = 0; t < sets; ++t) {
      std::vector<std::int32_t> set(static_cast<std::size_t>(set_length), 0);
      at = 0;
      // Words 1 and 2 of a set load as they stand; words 3 on are supermatrix flags, the loop
      // stopping at the first failure.
      LOAD04(2, 0, at, set, 0);
      for (std::int32_t w = 3; w <= set_length && KELE.IERR >= 0; ++w) {
        if (load_word() > 0 && KELE.IERR >= 0) supermatrix(set[static_cast<std::size_t>(w - 1)]);
      }
      if (KELE.IERR < 0) return (call_failed(true), false);
      at = place + t * set_length;
      NCDW01(40, at, set_length, set);
      if (KELE.IERR < 0) return (call_failed(), false);
    }
    // The reference is replaced by its place in array 40 before the list goes to array 39.
    refs[j] = place;
  }
  if (count > 0) {
    entry[2] = IACD03(39, count);
    at = entry[2];
    if (KELE.IERR >= 0) NCDW01(39, at, count, refs);
    if (KELE.IERR < 0) return (call_failed(), false);
  }
  // A positive word 7 means words of array 61 follow; it is replaced by their new place.
  if (entry_length >= 8 && entry[6] > 0) {
    const std::int32_t words61 = load_word();
    if (KELE.IERR < 0) return (call_failed(), false);
    if (words61 < 0) return (fail(-8), false);
    entry[6] = IACD03(61, words61);
    at = entry[6];
    if (KELE.IERR >= 0) LOAD04(words61, 61, at, {}, 1);
    if (KELE.IERR < 0) return (call_failed(), false);
  }
  // The new entry goes at the end of the table (from word 1).
  const std::int32_t position = KELE.NMARS * entry_length + 1;
  // With two entries of 6 words already there, the new one starts at word 13.
  at = position;
  NCDW01(et::kLoadTable, at, entry_length, entry);
  if (KELE.IERR < 0) return (call_failed(), false);
  ++KELE.NMARS;
  replace_older_entry(entry, position, words);
  // True unless IERR went negative, which is then reported.
  return KELE.IERR >= 0 || (call_failed(), false);
}

// An older entry of the same element with the same two identifiers (words 5
// and 6) as ENTRY, new at POSITION, is released (IFLAG not negative) or
// reported for a merge.
void TypeLoad::replace_older_entry(const std::vector<std::int32_t>& entry, std::int32_t position,
                                   std::int32_t words) {
  namespace et = element_types;
  const std::int32_t entry_length = static_cast<std::int32_t>(entry.size());
  // K runs over the entries before the new one, which stands last, and needs words 5 and 6; only
  // the first match is handled.
  for (std::int32_t k = 1; k < KELE.NMARS && entry_length >= 6; ++k) {
    std::vector<std::int32_t> old(static_cast<std::size_t>(entry_length));
    std::int32_t at = (k - 1) * entry_length + 1;
    NCDR01(et::kLoadTable, at, entry_length, old);
    if (KELE.IERR < 0) return;
    if (old[0] != element || old[4] != entry[4] || old[5] != entry[5]) continue;
    if (IFLAG >= 0) {
      // Releasing the older entry moves every later one down by an entry, the new one included, so
      // POSITION drops by ENTRY_LENGTH.
      RMAR03((k - 1) * entry_length + 1);
      if (KELE.IERR < 0) return;
      position -= entry_length;
      print(fmt("(5X,A,I6,A)", {"RELEASED DATA OF ELEMENT TYPE NO.", element, " WITH MASK="}));
      print_values(std::span<const std::int32_t>(mask).subspan(imask, static_cast<std::size_t>(words)), 10, "");
      if (KELE.IPSWSA >= 0)
        print(fmt("(5X,A,I6,A,I6,A,I8,A,I8,A,I8,A,I8)",
                  {"RELEASED MARS ARRAY NO. =", k, " NMARS=", KELE.NMARS, "ID1=", entry[4], " ID2=", entry[5],
                   " IPL=", position, " IPPMA=", entry[1]}));
    } else {
      // With a negative IFLAG both entries stay and the pair is only reported.
      print(fmt("(5X,A,I6,A,I6,A,I6,A,I8,A,I8,A,I8)",
                {"MERGE RETRACK DATA FOR IELT=", element, " IMARS=", k, " NMARS=", KELE.NMARS, " ID1=", entry[4],
                 " ID2=", entry[5], " IPL=", position}));
    }
    break;
  }
}

// The walk of the mask: once for an element type, once per member for a
// superelement (the stream ends each member walk with a number 0).
Item TypeLoad::walk() {
  namespace et = element_types;
  bool done = false;
  // Each pass walks the whole mask; a positive IELT stops after one pass, while a superelement
  // walks until an item reports done, at most NELT + 2 passes.
  for (std::int32_t pass = 0; !done && pass <= std::max(KELE.NELT, 0) + 1; ++pass) {
    for (imask = 0; !done && imask < mask.size();) {
      const std::int32_t code = mask[imask];
      // The item's length decides the step; an unknown code or an item that runs past the mask
      // fails -5.
      const std::int32_t words = et::item_words(mask, imask);
      if (words == 0) return fail(-5);
      Item item = Item::next;
      if (code == 1) {
        item = element_record();
      } else if (code == 3) {
        item = descriptor_arrays();
      } else if (code == 5) {
        item = supermatrix_item();
      } else if (code == 4 || code == 8) {
        item = load_entries(words);
      } else if (code > 100) {
        std::int32_t used = 0;
        // Items above 100 go to LSES09 with the rest of the mask; the walk still steps by the
        // item's own length.
        LSES09(element, std::span<const std::int32_t>(mask).subspan(imask), used, IFLAG);
        if (KELE.IERR < 0) return call_failed();
      } else if (code != -5) {
        return fail(-5);
      }
      if (item == Item::failed) return item;
      if (item == Item::done) {
        done = true;
        break;
      }
      if (KELE.IERR < 0) return call_failed();
      if (code != -5 && KELE.IPSWSA >= 2) {
        print(fmt("(5X,A,I6,A)", {"LOADED DATA OF ELEMENT TYPE NO.", element, " WITH MASK="}));
        print_values(std::span<const std::int32_t>(mask).subspan(imask, static_cast<std::size_t>(words)), 10, "");
      }
      imask += static_cast<std::size_t>(words);
    }
    if (IELT > 0) done = true;
  }
  // A superelement record holds each member once: a walk that never meets
  // the closing number has read more members than the system can hold.
  return done ? Item::done : fail(-8);
}

}  // namespace

void LTYP04(std::int32_t IELT, std::int32_t IAF, std::int32_t& IFILE, std::int32_t IFLAG) {
  if (KELE.IERR < 0) return;
  // At most 100 mask words are used, and a negative NMASK gives an empty mask.
  const std::int32_t nmask = std::clamp(SAVCTL.NMASK, 0, 100);
  // ELEMENT starts as IELT, negative for a subelement, until a record names its element.
  TypeLoad load{IELT, IAF, IFILE, IFLAG, std::vector<std::int32_t>(SAVCTL.MASK.begin(), SAVCTL.MASK.begin() + nmask),
                fmt("(5X,A,A,I6,A,I4,A,I4,A,I4)", {"ENTERING LTYP04 :", "IELT =", IELT, " IAF =", IAF,
                                                   " IFILE =", IFILE, " IFLAG =", IFLAG}),
                0, IELT, KELE.element_entry_length};
  if (KELE.IPSWSA >= 3) {
    print(load.entering);
    print("     MASK =");
    print_values(load.mask, 10, "");
  }
  // IELT 0 is refused with -1, the report showing the position just past the mask.
  if (IELT == 0) {
    load.imask = load.mask.size();
    load.fail(-1);
    return;
  }
  // The first five words and the two descriptor words need an entry of at least 7; a subelement's
  // mask must begin with an element record or a supermatrix item.
  if (load.length < 7 || (IELT < 0 && (load.mask.empty() || (load.mask[0] != 1 && load.mask[0] != 5)))) {
    load.fail(-5);
    return;
  }
  if (load.walk() == Item::failed) return;
  if (KELE.IPSWSA >= 3) print("     LEAVING LTYP04");
}

// Removes the load-table entry starting at word IP38: the supermatrices of its load sets, its
// areas in arrays 40 and 39 and its own supermatrix are released, then the later entries move
// down. Each failed release prints a warning and clears IERR, so the removal runs to its end.
void RMAR03(std::int32_t IP38) {
  if (KELE.IERR < 0) return;
  namespace et = element_types;
  if (KELE.IPSWAL > 0) print(fmt("(A,A,I8)", {" ENTERING RMAR03", " IP38 =", IP38}));
  if (IP38 <= 0) {
    KELE.IERR = -2;
    print(" *** ERROR RETURN FROM RMAR03 ***");
    print(fmt("(A,I3)", {" ERROR FLAG =", -2}));
    return;
  }
  const std::int32_t entry_length = KELE.load_entry_length;
  const std::int32_t set_length = KELE.words_per_load_set;
  // A failed release is a warning: the work goes on.
  auto released = [] {
    if (KELE.IERR >= 0) return;
    const std::int32_t flag = take_flag();
    print(" *** WARNING FROM RMAR03 ***");
    print(fmt("(A,I3)", {" ERROR FLAG =", flag}));
    print("     Failure to release data.");
  };
  const std::int32_t ielt = ICDR00(et::kLoadTable, IP38);
  const std::int32_t matrix = ICDR00(et::kLoadTable, IP38 + 1);
  const std::int32_t area39 = ICDR00(et::kLoadTable, IP38 + 2);
  std::int32_t descriptor = 0, count = 0, start32 = 0, keep = 0;
  if (KELE.IERR >= 0 && ielt >= 1) {
    // Word LENGTH - 1 of the element's entry is its descriptor position; descriptor words 33, 34
    // and 102 give the start in array 33, the reference count and a supermatrix position that the
    // entry's own supermatrix is not released when equal to.
    descriptor = ICDR00(et::kElementTable, et::entry_start(ielt) + KELE.element_entry_length - 2);
    if (KELE.IERR >= 0 && descriptor > 0) {
      start32 = ICDR00(et::kDescriptors, descriptor + 32);
      count = ICDR00(et::kDescriptors, descriptor + 33);
      keep = ICDR00(et::kDescriptors, descriptor + 101);
    }
  }
  released();
  if (area39 > 0 && count > 0) {
    // References go from last to first; in each set, words 3 on are supermatrix positions,
    // released when positive, before the set area of SETS * SET_LENGTH words.
    for (std::int32_t j = count; j >= 1; --j) {
      const std::int32_t reference = ICDR00(39, area39 + j - 1);
      const std::int32_t multiple = start32 > 0 ? ICDR00(33, start32 + j - 1) : 0;
      released();
      if (reference <= 0) continue;
      const std::int32_t sets = multiple < 0 ? -multiple : 1;
      for (std::int32_t s = 0; s < sets; ++s)
        for (std::int32_t w = 3; w <= set_length; ++w) {
          const std::int32_t m = ICDR00(40, reference + s * set_length + w - 1);
          if (KELE.IERR >= 0 && m > 0) RESM03(et::kSupermatrices, m);
          released();
        }
      RECD03(40, reference, sets * set_length);
      released();
    }
    RECD03(39, area39, count);
    released();
  }
  if (matrix > 0 && matrix != keep) {
    RESM03(et::kSupermatrices, matrix);
    released();
  }
  // The later entries move down by one entry; the table starts at word 1.
  const std::int32_t end = KELE.NMARS * entry_length;
  // Each word from the next entry to the table's end moves ENTRY_LENGTH words down: with 6-word
  // entries, removing the entry at word 7 copies words 13 on to 7 on.
  for (std::int32_t from = IP38 + entry_length; from <= end && KELE.IERR >= 0; ++from) {
    const std::int32_t word = ICDR00(et::kLoadTable, from);
    std::int32_t to = from - entry_length;
    if (KELE.IERR >= 0) SCDW00(et::kLoadTable, to, word);
  }
  released();
  // NMARS drops only when IP38 lay inside the table.
  if (IP38 <= end) KELE.NMARS = std::max(KELE.NMARS - 1, 0);
  if (KELE.IPSWAL > 0) {
    print(fmt("(A,A,I8,A,I8)", {" LEAVING  RMAR03", " NMARS =", KELE.NMARS, " MPMARS :", 1}));
    for (std::int32_t k = 1; k <= KELE.NMARS; ++k) {
      std::vector<std::int32_t> row(static_cast<std::size_t>(std::min(entry_length, 10)));
      std::int32_t at = (k - 1) * entry_length + 1;
      NCDR01(et::kLoadTable, at, static_cast<std::int32_t>(row.size()), row);
      released();
      std::string line = fmt("(A,I4,A)", {" IMARS =", k, " :"});
      for (const std::int32_t v : row) line += fmt("(I10)", {v});
      print(line);
    }
  }
}

namespace {

// The list of the free items loaded: CD-array ARRAY from word AT on.
struct FreeList {
  // CD-array |IAFREE|; AT, passed to NCDW01 by reference, is where the next item goes, and COUNT
  // the words appended.
  std::int32_t array = 0;
  std::int32_t at = 0;
  std::int32_t count = 0;

  void append(std::span<const std::int32_t> item) {
    NCDW01(array, at, static_cast<std::int32_t>(item.size()), item);
    count += static_cast<std::int32_t>(item.size());
  }
};

// The free items of a record (supermatrices, CD or MD areas, data of type
// 111) as its mask lists them, each appended to LIST once loaded. FLAG ends
// the load; NEXT_ICON marks the record in error.
void load_free_items(FreeList& list, std::int32_t IARR, std::int32_t IFILE, std::int32_t ifil, std::int32_t idatyp,
                     std::int32_t IFLAG, std::int32_t& flag, std::int32_t& next_icon) {
  // The flag of a read or load: -1 ends the load, READ_ERROR marks the
  // record in error with ICON 2, other negatives with ICON 1.
  auto judge = [&](std::int32_t f, std::int32_t icon2_flag) {
    // -1 ends the load; a record in error stays, ending with ICON 2 for ICON2_FLAG and 1 for any
    // other flag.
    if (f == -1) flag = -1;
    else next_icon = f == icon2_flag ? 2 : 1;
  };
  const std::int32_t nmask = SAVCTL.NMASK;
  const std::vector<std::int32_t> mask(SAVCTL.MASK.begin(), SAVCTL.MASK.begin() + nmask);
  std::int32_t i = 0;
  while (flag == 0 && next_icon == 0 && i + 5 <= nmask) {
    const std::int32_t code = mask[static_cast<std::size_t>(i)];
    // Items of codes up to 10 take 5 mask words, others 6; an item that runs past the mask marks
    // the record in error.
    const std::int32_t words = code <= 10 ? 5 : 6;
    if (i + words > nmask) {
      next_icon = 1;
      break;
    }
    std::vector<std::int32_t> item(mask.begin() + i, mask.begin() + i + words);
    const char* loaded_text = "LOADED FREE CD OR MD";
    if (code <= 10) {
      loaded_text = "LOADED FREE SUPERMATRIX";
      std::int32_t array = 0, position = 0;
      // Codes up to 10 are supermatrices: words 4 and 5 of the item become the CD-array and
      // position LSPM04 gives.
      LSPM04(array, position, ifil);
      if (KELE.IERR < 0) {
        judge(take_flag(), -2);
      } else {
        item[3] = array;
        item[4] = position;
        list.append(item);
      }
    } else if (code == 13 || code == 111) {
      loaded_text = "LOADED FREE DATA TYPE 111";
      if (code == 13) {
        // Code 13 loads an allocation table and appends nothing; code 111 loads a triple table
        // into CD-array ITEM[3], its place and length going into words 5 and 6.
        LMAC04(idatyp);
      } else {
        std::int32_t ipa = 0, nwa = 0;
        LCMD09(item[3], 1, ipa, nwa, idatyp);
        if (KELE.IERR >= 0) {
          item[4] = ipa;
          item[5] = nwa;
          list.append(item);
        }
      }
      if (KELE.IERR < 0) judge(take_flag(), -3);
    } else {
      // The remaining codes carry an area of kind CODE - 10, 11 a CD area and 12 an MD area; the
      // stream repeats the code, and a mismatch marks the record with ICON 2.
      const std::int32_t kind = code - 10;
      const std::int32_t saved_code = load_word();
      if (KELE.IERR < 0) {
        judge(take_flag(), -3);
      } else if (saved_code != code) {
        next_icon = 2;
      } else {
        std::int32_t file = item[3], pointer = item[4];
        const std::int32_t count = item[5];
        // A CD area moves to IARR when IARR is not negative, an MD area to file IFIL when IFILE is
        // not negative; otherwise the saved file and pointer are used. MD data with a negative
        // IDATYP ends the load (-1).
        if (kind == 1 && IARR >= 0) {
          file = IARR;
          pointer = IACD03(IARR, count);
        } else if (kind == 2 && idatyp < 0) {
          print(" *** ERROR IN CODE ADDF04, SAVE FILE CONTAINS MD DATA");
          print(fmt("(A,I4,A,I4,A,I4)", {" IDATYP=", idatyp, " IFIL=", ifil, " IFLAG=", IFLAG}));
          flag = -1;
        } else if (kind == 2 && IFILE >= 0) {
          file = ifil;
          pointer = IAMD03(file, count);
        }
        // A CD area in the free list's own array ends the load with -2.
        if (kind == 1 && file == list.array) flag = -2;
        if (KELE.IERR < 0) flag = -1;
        if (flag == 0) {
          std::int32_t at = pointer;
          LOAD04(count, file, at, {}, kind);
          if (KELE.IERR < 0) {
            judge(take_flag(), -3);
          } else {
            item[3] = file;
            item[4] = pointer;
            list.append(item);
          }
        }
      }
    }
    if (KELE.IERR < 0) flag = -1;
    if (flag == 0 && next_icon == 0 && KELE.IPSWSA >= 3) {
      print(fmt("(5X,A,A)", {loaded_text, " WITH MASK="}));
      print_values(item, 10, "");
    }
    i += words;
  }
}

}  // namespace

void ADDF04(std::int32_t IFLAG, std::int32_t NPMARK, std::span<const std::int32_t> MPMARK,
            std::int32_t NNMARK, std::span<const std::int32_t> MNMARK, std::int32_t IARR, std::int32_t IFILE,
            std::int32_t IAF, std::int32_t IAFREE, std::int32_t& IPFREE, std::int32_t& LDSTOP) {
  if (KELE.IERR < 0) return;
  auto pairs = [](std::span<const std::int32_t> marks, std::int32_t count) {
    return marks.first(std::min<std::size_t>(marks.size(), 2 * static_cast<std::size_t>(std::max(count, 0))));
  };
  auto entering = [&] {
    print("");
    print(fmt("(A,I3,A,I3,A,I3,A,I3,A,I3,A,I4,A,I4)",
              {"  ENTERING ADDF04 : IFLAG=", IFLAG, " IARR=", IARR, " IFILE=", IFILE, " IAF=", IAF,
               " IAFREE=", IAFREE, " NPMARK=", NPMARK, " NNMARK=", NNMARK}));
    print(fmt("(A,I7)", {"  -LDSTOP", LDSTOP}));
    if (NPMARK > 0) {
      print("");
      print("      MPMARK=");
      print_values(pairs(MPMARK, NPMARK), 10, "     ");
    }
    if (NNMARK > 0) {
      print("");
      print("      MNMARK=");
      print_values(pairs(MNMARK, NNMARK), 10, "     ");
    }
  };
  TimerReadings& timer = traced_transfer_timers.load;
  if (KELE.IPSWSA > 0) {
    entering();
    TIMU00(timer.clock, timer.cpu, timer.channel, 2);
  }
  std::int32_t loaded = 0, ignored = 0, in_error = 0;
  // IFLAG above 0 loads with IDATYP 1; otherwise LDSTOP chooses -3 (not negative) or -4, and -3
  // moves the MD-file up by 4: IFILE -2 becomes 6.
  const std::int32_t idatyp = IFLAG > 0 ? 1 : (LDSTOP >= 0 ? -3 : -4);
  std::int32_t ifil = std::abs(IFILE) + (idatyp == -3 ? 4 : 0);
  // Apart from that choice and the entering line, LDSTOP is output only: the words of the free
  // list.
  LDSTOP = 0;
  const std::int32_t isfile = std::abs(IFLAG);
  const std::int32_t list_array = std::abs(IAFREE);
  FreeList free_list{list_array, 0, 0};
  std::int32_t flag = 0;
  auto finish = [&] {
    if (flag != 0) {
      fail_with_report(
          {.routine = "ADDF04", .flag = flag, .blank_before_flag = true, .trace = entering, .walk_back = false});
    }
    if (KELE.IPSWSA > 0) {
      print("");
      print(fmt("(5X,A,I4)", {"FINISHED LOADING OF FILE", isfile}));
      print(fmt("(5X,A,I8)", {"NO. OF RECORDS LOADED   :", loaded}));
      print(fmt("(5X,A,I8)", {"NO. OF RECORDS IGNORED  :", ignored}));
      print(fmt("(5X,A,I8)", {"NO. OF RECORDS IN ERROR :", in_error}));
      print(fmt("(5X,A,I8,A,I8)", {"LEAVING ADDF04 : IPFREE=", IPFREE, " NFREE=", free_list.count}));
      TIMU00(timer.clock, timer.cpu, timer.channel, 3);
    }
  };
  // The save file must lie within both counts, at least one positive mark pair is needed, the mark
  // spans must hold their pairs, IAFREE may not be 0, and the CD-arrays and MD-file must exist
  // with the two arrays different; any failure returns -2 before the file is touched.
  if (IFLAG == 0 || isfile > KELE.NSF || isfile > DHSWRK.save_files || NPMARK < 1 || NNMARK < 0 ||
      MPMARK.size() < 2 * static_cast<std::size_t>(NPMARK) ||
      MNMARK.size() < 2 * static_cast<std::size_t>(NNMARK) || IAFREE == 0 || IARR > KELE.NCDA ||
      list_array > KELE.NCDA || IARR == list_array || ifil > KELE.NMDF) {
    flag = -2;
    return finish();
  }
  // A positive IAFREE starts the list at the free part of its CD-array and claims the room at the
  // end; a negative one writes it from the caller's IPFREE.
  if (IAFREE > 0) {
    IPFREE = IACD03(IAFREE, 0);
    if (KELE.IERR < 0) {
      flag = -1;
      return finish();
    }
  }
  free_list.at = IPFREE;
  // A zero in a mark pair matches any value: (0,0) matches every record, (5,0) each record whose
  // first mark is 5.
  auto matches = [](std::span<const std::int32_t> marks, std::int32_t count, const std::int32_t* mark) {
    for (std::int32_t j = 0; j < count; ++j) {
      const std::int32_t a = marks[static_cast<std::size_t>(2 * j)], b = marks[static_cast<std::size_t>(2 * j + 1)];
      if ((a == 0 || a == mark[0]) && (b == 0 || b == mark[1])) return true;
    }
    return false;
  };
  SADM04(isfile);
  TPRW04(isfile);
  std::int32_t icon = 0;
  std::int32_t mark[2] = {0, 0};
  LCON04(icon, mark);
  // LCON04 is given 0 after a loaded record, 1 to pass over one and the ICON of a record in error;
  // the loop ends when it leaves 1 or -1.
  while (KELE.IERR >= 0 && flag == 0 && icon != 1 && icon != -1) {
    if (icon < -1) {
      print("");
      print(" *** WARNING FROM ADDF04 ***");
      print(fmt("(5X,A,I3)", {"ERROR FLAG =", 1}));
      print(fmt("(5X,A,2I8)", {"ERROR WHEN PROCESSING RECORD WITH ID. MARK", mark[0], mark[1]}));
    }
    // A record is taken when some positive pair matches and no negative pair does.
    if (!matches(MPMARK, NPMARK, mark) || matches(MNMARK, NNMARK, mark)) {
      ++ignored;
      if (KELE.IPSWSA >= 2) print(fmt("(5X,A,2I8,A)", {"SAVE RECORD WITH ID. MARK", mark[0], mark[1], " IGNORED"}));
      icon = 1;
      LCON04(icon, mark);
      continue;
    }
    if (KELE.IPSWSA >= 2) print(fmt("(5X,A,2I8,A)", {"SAVE RECORD WITH ID. MARK", mark[0], mark[1], " ACCEPTED"}));
    std::int32_t next_icon = 0;  // 0 loaded, else the ICON of a record in error
    // A first mark other than 0 is element-type data of that element; mark 0 holds free items.
    if (mark[0] != 0) {
      LTYP04(mark[0], IAF, ifil, idatyp);
      if (KELE.IERR < 0) {
        const std::int32_t f = take_flag();
        // From LTYP04, -1 and flags below -7 end the load; -2 marks the record for ICON 2 and -3
        // to -7 for ICON 1.
        if (f == -1 || f < -7) flag = f == -1 ? -1 : f;
        else next_icon = f == -2 ? 2 : 1;
      }
    } else {
      load_free_items(free_list, IARR, IFILE, ifil, idatyp, IFLAG, flag, next_icon);
    }
    if (flag != 0) break;
    if (next_icon == 0) {
      ++loaded;
      if (KELE.IPSWSA >= 2) print(fmt("(5X,A,2I8,A)", {"SAVE RECORD WITH ID. MARK", mark[0], mark[1], " LOADED"}));
      icon = 0;
    } else {
      print("");
      print(" *** WARNING FROM ADDF04 ***");
      print(fmt("(5X,A,I3)", {"ERROR FLAG =", 2}));
      print(fmt("(5X,A,2I8)", {"ERROR WHEN PROCESSING RECORD WITH ID. MARK", mark[0], mark[1]}));
      ++in_error;
      KELE.IERR = 0;
      // More than 1000 records in error end the load with -6.
      if (in_error > 1000) {
        flag = -6;
        break;
      }
      icon = next_icon;
    }
    LCON04(icon, mark);
  }
  if (flag == 0 && KELE.IERR < 0) flag = -1;
  if (flag == 0) {
    if (IAFREE > 0) {
      const std::int32_t start = IACD03(IAFREE, free_list.count);
      // The list was written from the free start; claiming its words now must give back IPFREE, or
      // the load fails -1.
      if (KELE.IERR < 0 || (free_list.count > 0 && start != IPFREE)) flag = -1;
    }
    if (flag == 0) TPMB04(isfile);
    if (flag == 0 && KELE.IERR < 0) flag = -1;
  }
  LDSTOP = free_list.count;
  // IERR is cleared so that finish reports the load's own flag, which fail_with_report puts into
  // IERR.
  if (flag != 0) KELE.IERR = 0;
  finish();
}

}  // namespace torvi
