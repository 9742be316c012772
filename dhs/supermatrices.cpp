/*
 * Manages supermatrix directories kept in CD-arrays and the MD-file room of their submatrices: it
 * reads and checks a directory, allocates and releases the blocks it addresses, copies it into
 * IWORK, and prints or dumps it. A directory holds identification (words 1 and 2) and the type IT.
 * It then holds MA and IPMA, the CD-array and position of an address table, the row and column
 * partition counts, and then the partition pointers. The address table holds a file number, one
 * further word and one entry per submatrix. directory_length, table_entries and submatrix_words
 * derive the shapes, and INDX29 maps a block to its entry in the order submatrix_words lists them.
 * ALSM03, RESM03 and PSMS05 return at once while KELE.IERR is negative, and DMCD05 then prints
 * only a refusal.
 */
#include "dhs/supermatrices.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>

#include "dhs/allocation.hpp"
#include "dhs/cd_allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/pool_words.hpp"
#include "dhs/work_areas.hpp"

namespace torvi {

using pool::fmt;
using pool::print;

namespace supermatrix {

// The directory's length in words: 3 for types 0 and 1 and 7 for type 105. Otherwise it is 7
// header words plus NRP+1 row pointers, plus NCP+1 column pointers from type 5 on. With NRP 3 and
// NCP 2, type 5 gives 3+2+9 = 14 and type 4 gives 3+8 = 11.
std::int32_t directory_length(std::int32_t IT, std::int32_t NRP, std::int32_t NCP) {
  if (IT < 2) return 3;
  if (IT == 105) return 7;
  if (IT >= 5) return NRP + NCP + 9;
  return NRP + 8;
}

// The number of submatrix entries after the address table's two leading words. Types 2 and 3 have
// one per diagonal block and type 4 the packed lower triangle (NRP 3 gives (3+9)/2 = 6). Type 5
// and above, except 105, have every block, and other types none.
std::int32_t table_entries(std::int32_t IT, std::int32_t NRP, std::int32_t NCP) {
  if (IT == 2 || IT == 3) return NRP;
  if (IT == 4) return (NRP + NRP * NRP) / 2;
  if (IT >= 5 && IT != 105) return NRP * NCP;
  return 0;
}

// Lists the word count of each submatrix in address-table order, with n(i) and m(k) taken as
// differences of consecutive row and column pointers. With row pointers 1, 3, 6 (n = 2, 3), type 2
// gives 2, 3 and type 3 gives 4, 9. Type 4 walks column k over rows up to k, giving 4, 6, 9. Type
// 5 goes column by column over all rows, and any other type yields an empty list.
std::vector<std::int32_t> submatrix_words(std::span<const std::int32_t> d) {
  std::vector<std::int32_t> words;
  const std::int32_t it = d[2], nrp = d[5], ncp = d[6];
  auto n = [&](std::int32_t i) { return d[static_cast<std::size_t>(7 + i)] - d[static_cast<std::size_t>(6 + i)]; };
  auto m = [&](std::int32_t k) {
    return d[static_cast<std::size_t>(8 + nrp + k)] - d[static_cast<std::size_t>(7 + nrp + k)];
  };
  if (it == 2 || it == 3) {
    for (std::int32_t i = 1; i <= nrp; ++i) words.push_back(it == 2 ? n(i) : n(i) * n(i));
  } else if (it == 4) {
    for (std::int32_t k = 1; k <= nrp; ++k)
      for (std::int32_t i = 1; i <= k; ++i) words.push_back(n(i) * n(k));
  } else if (it == 5) {
    for (std::int32_t k = 1; k <= ncp; ++k)
      for (std::int32_t i = 1; i <= nrp; ++i) words.push_back(n(i) * m(k));
  }
  return words;
}

// Reads a directory from CD-array IA at IP in up to three reads, each sized by what the last
// revealed: 3 words, then the 4 header words from type 2 on, then the pointers unless the type is
// 105. An empty result means a read failed with KELE.IERR negative.
std::vector<std::int32_t> read_directory(std::int32_t IA, std::int32_t IP) {
  std::vector<std::int32_t> d(3);
  std::int32_t at = IP;
  NCDR01(IA, at, 3, d);
  if (KELE.IERR < 0) return {};
  if (d[2] < 2) return d;
  d.resize(7);
  NCDR01(IA, at, 4, std::span<std::int32_t>(d).subspan(3));
  if (KELE.IERR < 0) return {};
  if (d[2] == 105) return d;
  // Counts that no directory can hold are left for the caller to refuse.
  const std::int32_t nrp = d[5], ncp = d[2] >= 5 ? d[6] : -1;
  if (nrp < 0 || nrp > 1000000 || ncp < -1 || ncp > 1000000) return d;
  // Below type 5, NCP is taken as -1, so this is NRP+1 row pointers alone; type 5 and above add
  // NCP+1 column pointers.
  const std::int32_t more = nrp + ncp + 2;
  d.resize(static_cast<std::size_t>(7 + more));
  NCDR01(IA, at, more, std::span<std::int32_t>(d).subspan(7));
  if (KELE.IERR < 0) return {};
  return d;
}

}  // namespace supermatrix

namespace {

// Row or column pointers valid: COUNT partitions, from 1, strictly rising,
// each partition at most MAXSUB squared long.
bool pointers_valid(std::span<const std::int32_t> p, std::int32_t count) {
  if (static_cast<std::int32_t>(p.size()) < count + 1 || p[0] != 1) return false;
  // Sizes are taken in 64 bits so that MAXSUB squared and pointer differences cannot overflow.
  // Since each size must be at least 1, the pointers are strictly rising without a separate check.
  const std::int64_t longest = static_cast<std::int64_t>(KELE.MAXSUB) * KELE.MAXSUB;
  for (std::int32_t i = 1; i <= count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::int64_t size = static_cast<std::int64_t>(p[at]) - p[at - 1];
    if (size < 1 || size > longest) return false;
  }
  return true;
}

// The directory D is one that the allocation (or, with RELEASE, the
// release) may act on.
bool directory_valid(std::span<const std::int32_t> d, bool release) {
  if (d.size() < 3 || d[2] < 0) return false;
  const std::int32_t it = d[2];
  if (it < 2) return true;
  if (d.size() < 7) return false;
  const std::int32_t ma = d[3], ipma = d[4], nrp = d[5], ncp = d[6];
  // Type 105 names an MD-file in MA rather than a CD-array and has no pointer lists; only the
  // release accepts it.
  if (it == 105) return release && ma >= 1 && ma <= KELE.NMDF && ipma > 0 && nrp > 0 && ncp > 0;
  if (it > 5 || ma < 1 || ma > KELE.NCDA || ipma <= 0 || nrp <= 0) return false;
  // Types 2 to 4 must store NCP as -1; type 5 needs at least one column partition.
  if (it < 5 ? ncp != -1 : ncp < 1) return false;
  // A directory whose counts read_directory would not follow is only 7 words long and fails this
  // length test.
  if (static_cast<std::int64_t>(d.size()) != supermatrix::directory_length(it, nrp, ncp)) return false;
  if (!pointers_valid(d.subspan(7, static_cast<std::size_t>(nrp + 1)), nrp)) return false;
  return it != 5 || pointers_valid(d.subspan(static_cast<std::size_t>(8 + nrp)), ncp);
}

// The dump of a directory after an error, with the error flag cleared for it.
void dump_after_error(std::int32_t mdi, std::int32_t ipmdi) {
  // DMCD05 refuses to dump while KELE.IERR is negative; restoring the saved flag afterwards keeps
  // the failure visible to the caller.
  const std::int32_t flag = KELE.IERR;
  print("     DUMP OF MDI OF THE SUPERMATRIX IS ATTEMPTED");
  KELE.IERR = 0;
  DMCD05(mdi, ipmdi, 2);
  KELE.IERR = flag;
}

std::string values_line(std::span<const std::int32_t> values, int width) {
  std::string line;
  for (std::int32_t v : values) line += fmt("(I" + std::to_string(width) + ")", {v});
  return line;
}

}  // namespace

// Gives the 1-based position of submatrix (I, K) in a type ITYP address table of an M by N block
// grid, or 0 with IFLAG -1 and a printed report. Types 1 to 3 accept only the diagonal and return
// I. Type 4 stores one triangle packed by columns, so (2,3) and (3,2) both give 3*2/2+2 = 5. Type
// 5 is column-major unless IORDER exceeds 1, so with M 3 and N 2, block (2,2) is 2+3 = 5
// column-major and 2+2 = 4 row-major.
std::int32_t INDX29(std::int32_t I, std::int32_t K, std::int32_t M, std::int32_t N, std::int32_t ITYP,
                    std::int32_t IORDER, std::int32_t& IFLAG) {
  IFLAG = 0;
  // refuse returns 0, so each failing branch can return it directly; BY_TYPE chooses whether ITYP
  // or the grid sizes M and N are printed.
  auto refuse = [&](bool by_type) {
    IFLAG = -1;
    for (int i = 0; i < 3; ++i) print("");
    print(" *** ERROR RETURN FROM INDX29 ***");
    print(fmt("(5X,A,I3)", {"ERROR FLAG =", IFLAG}));
    if (by_type)
      print(fmt("(5X,A,I3,A,I3,A,I3)", {"I =", I, "   K =", K, "   ITYP =", ITYP}));
    else
      print(fmt("(5X,A,I3,A,I3,A,I3,A,I3)", {"I =", I, "   K =", K, "   M =", M, "   N =", N}));
    return 0;
  };
  if (I > M || K > N) return refuse(false);
  if (ITYP >= 1 && ITYP <= 3) return I == K ? I : refuse(true);
  if (ITYP == 4) {
    const std::int32_t p = std::max(I, K), q = std::min(I, K);
    return p * (p - 1) / 2 + q;
  }
  if (ITYP == 5) return IORDER > 1 ? (I - 1) * N + K : I + (K - 1) * M;
  // No other type has submatrices.
  return refuse(true);
}

// Allocates MD-file room for every submatrix whose address-table entry is nonzero and writes the
// addresses back, keeping each entry's sign. IFILE gives the starting file, and its sign is passed
// on to IAMD03; on return, IFILE holds the positive number of the file used. Flags: -2 bad
// arguments, -1 a failed call, -3 an invalid directory, -4 when IAMD03 reports -3.
void ALSM03(std::int32_t MDI, std::int32_t IPMDI, std::int32_t& IFILE) {
  if (KELE.IERR < 0) return;
  const std::string entering =
      fmt("(5X,A,I5,A,I9,A,I5)", {"ENTERING ALSM03 : MDI=", MDI, " IPMDI=", IPMDI, " IFILE=", IFILE});
  if (KELE.IPSWAL >= 1) print(entering);
  // Argument errors (-2) get only the report; other failures also dump the directory and print
  // MAXSUB and NCDA, the limits the directory checks use.
  auto failure = [&](std::int32_t flag) {
    fail_call("ALSM03", flag, entering);
    if (flag == -2) return;
    dump_after_error(MDI, IPMDI);
    print(fmt("(5X,A,2I4)", {"VALUES OF ELEMENTS MAXSUB AND NCDA OF COMMON/KELE/ :", KELE.MAXSUB, KELE.NCDA}));
  };
  if (MDI < 1 || MDI > KELE.NCDA || IPMDI < 1 || IFILE == 0 || std::abs(IFILE) > KELE.NMDF) return failure(-2);
  const std::vector<std::int32_t> d = supermatrix::read_directory(MDI, IPMDI);
  if (KELE.IERR < 0) return failure(-1);
  if (!directory_valid(d, false)) return failure(-3);
  // Types 0 and 1 have no address table, so there is nothing to allocate.
  if (d[2] < 2) return;
  const std::int32_t ma = d[3], ipma = d[4];
  const std::vector<std::int32_t> sizes = supermatrix::submatrix_words(d);
  // The table at IPMA in MA: word 1 the file number, word 2 written back as read, then one entry
  // per submatrix in submatrix_words order, where a nonzero entry marks a submatrix to allocate.
  std::vector<std::int32_t> table(sizes.size() + 2);
  std::int32_t at = ipma;
  NCDR01(ma, at, static_cast<std::int32_t>(table.size()), table);
  if (KELE.IERR < 0) return failure(-1);
  const std::int32_t sign = IFILE < 0 ? -1 : 1;
  std::int32_t f = std::abs(IFILE);
  std::vector<std::int32_t> result(sizes.size(), 0);
  // Gives back the blocks already obtained for the first COUNT submatrices, all in file f, and
  // zeroes every result so a restart begins empty.
  auto release_all = [&](std::size_t count) {
    for (std::size_t j = 0; j < count; ++j)
      if (result[j] != 0) REMD03(f, std::abs(result[j]), sizes[j]);
    std::fill(result.begin(), result.end(), 0);
  };
  for (std::size_t j = 0; j < sizes.size();) {
    const std::int32_t marker = table[j + 2];
    if (marker == 0) {
      ++j;
      continue;
    }
    // used is read back after IAMD03, so a different file number there means the block went to
    // another file.
    std::int32_t used = sign * f;
    const std::int32_t address = IAMD03(used, sizes[j]);
    if (KELE.IERR < 0) {
      // A failure undoes the allocations made so far; IAMD03's -3 becomes this routine's -4, and
      // any other failure becomes -1.
      const std::int32_t flag = KELE.IERR == -3 ? -4 : -1;
      KELE.IERR = 0;
      release_all(j);
      return failure(flag);
    }
    // A positive status from IAMD03 is not treated as a failure and is cleared so it is not left
    // for the caller.
    if (KELE.IERR > 0) KELE.IERR = 0;
    used = std::abs(used);
    if (used != f) {
      // A later file took it: move the whole supermatrix there.
      REMD03(used, address, sizes[j]);
      release_all(j);
      if (KELE.IERR < 0) return failure(-1);
      f = used;
      // Restarting from the first submatrix with f = used keeps every block of the supermatrix in
      // one file, the one written to table word 1.
      j = 0;
      continue;
    }
    // A negative marker yields a negative address, which PSMS05 counts as allocated but not
    // stored.
    result[j] = marker < 0 ? -address : address;
    ++j;
  }
  table[0] = f;
  std::copy(result.begin(), result.end(), table.begin() + 2);
  at = ipma;
  NCDW01(ma, at, static_cast<std::int32_t>(table.size()), table);
  if (KELE.IERR < 0) return failure(-1);
  IFILE = f;
  if (KELE.IPSWAL >= 1) print(fmt("(5X,A,I5)", {"LEAVING ALSM03 : IFILE=", IFILE}));
  if (KELE.IPSWAL >= 2) DMCD05(MDI, IPMDI, 2);
}

// Releases a supermatrix's MD-file room, then the CD-array room of its address table and of the
// directory. Type 105 frees one block of NRP times NCP words at word 5 in the file of word 4.
// Types 2 to 5 free each submatrix at the absolute value of its entry in the table's file,
// skipping entries 0 and -1. Types 0 and 1 free only the directory.
void RESM03(std::int32_t MDI, std::int32_t IPMDI) {
  if (KELE.IERR < 0) return;
  const std::string entering = fmt("(5X,A,I4,A,I6)", {"ENTERING RESM03 : MDI=", MDI, " IPMDI=", IPMDI});
  if (KELE.IPSWAL >= 2) print(entering);
  if (KELE.IPSWAL >= 1) print(fmt("(5X,A,I8)", {"RELEASE OF MATRIX WITH POINTER TO MDI =", IPMDI}));
  auto failure = [&](std::int32_t flag) {
    fail_call("RESM03", flag, entering);
    if (flag != -2) dump_after_error(MDI, IPMDI);
  };
  if (MDI < 1 || MDI > KELE.NCDA || IPMDI < 1) return failure(-2);
  const std::vector<std::int32_t> d = supermatrix::read_directory(MDI, IPMDI);
  if (KELE.IERR < 0) return failure(-1);
  if (!directory_valid(d, true)) return failure(-3);
  const std::int32_t it = d[2];
  if (it == 105) {
    REMD03(d[3], d[4], d[5] * d[6]);
    if (KELE.IERR < 0) return failure(-1);
  } else if (it >= 2) {
    const std::vector<std::int32_t> sizes = supermatrix::submatrix_words(d);
    std::vector<std::int32_t> table(sizes.size() + 2);
    std::int32_t at = d[4];
    NCDR01(d[3], at, static_cast<std::int32_t>(table.size()), table);
    if (KELE.IERR < 0) return failure(-1);
    for (std::size_t j = 0; j < sizes.size(); ++j) {
      const std::int32_t address = table[j + 2];
      if (address == 0 || address == -1) continue;
      REMD03(table[0], std::abs(address), sizes[j]);
      if (KELE.IERR < 0) return failure(-1);
      if (KELE.IERR > 0) {
        // The rest stays allocated.
        if (KELE.IPSWAL >= 0) {
          print("");
          print(" *** WARNING FROM RESM03 ***");
          print(fmt("(5X,A,I3)", {"STATUS FLAG =", KELE.IERR}));
          print("     DUMP OF MDI OF THE SUPERMATRIX IS ATTEMPTED");
          // PSMS05 lists the layout with the status set aside; putting it back afterwards leaves
          // the positive status for the caller, with the table and directory untouched.
          const std::int32_t note = KELE.IERR;
          KELE.IERR = 0;
          std::int32_t stored = 0, allocated = 0;
          PSMS05(MDI, IPMDI, 3, stored, allocated);
          KELE.IERR = note;
        }
        return;
      }
    }
    // With every submatrix freed, the address table's room in MA is given back.
    RECD03(d[3], d[4], static_cast<std::int32_t>(table.size()));
    if (KELE.IERR < 0) return failure(-1);
  }
  std::int32_t at = IPMDI;
  const auto length = static_cast<std::int32_t>(d.size());
  // CDAC01 is called over the whole directory with the value 0 before RECD03 gives its room back;
  // one IERR check covers both calls.
  CDAC01(MDI, at, length, 0);
  RECD03(MDI, IPMDI, length);
  if (KELE.IERR < 0) return failure(-1);
  if (KELE.IPSWAL >= 2) {
    DMCD05(MDI, IPMDI, 2);
    print("     LEAVING RESM03");
  }
}

// Copies the directory at IPMDI in CD-array IARR into IWORK at IPT, returning its first word in
// IPT and the word after its last in IEND. With IPMDI 0, three zero words are copied. IPT from
// NIWORK-7 to NIWORK-1, or a directory that cannot fit, sets IERR -2906; a failed read prints a
// DHS error and copies nothing. With NIWORK 100, IPT 100 and 12 words, IPT becomes 89 and IEND
// 101.
void MDIR29(std::int32_t IARR, std::int32_t IPMDI, std::int32_t& IPT, std::int32_t& IEND) {
  const std::int32_t niwork = KELE.NIWORK;
  auto outside = [&] {
    KELE.IERR = -2906;
    print(" *** ERROR detected by MDIR29 ***");
    print(fmt("(A,I5)", {"     Array pointer outside IWORK. Error flag =", KELE.IERR}));
  };
  if (IPT < 1 || (IPT >= niwork - 7 && IPT < niwork) || IPT > niwork) return outside();
  std::vector<std::int32_t> words(3, 0);
  if (IPMDI != 0) {
    std::int32_t at = IPMDI;
    NCDR01(IARR, at, 3, words);
    const std::int32_t it = words[2];
    if (KELE.IERR >= 0 && it > 1) {
      words.resize(7);
      NCDR01(IARR, at, 4, std::span<std::int32_t>(words).subspan(3));
      const std::int64_t pointers = static_cast<std::int64_t>(words[5]) + words[6] + 2;
      // Only types 2 to 5 get pointer lists here, while type 105 and other types above 5 stop at 7
      // words. For types 2 to 4, a valid directory holds -1 in word 7, so pointers comes to NRP+1;
      // a count that cannot fit in IWORK is refused before the resize.
      if (KELE.IERR >= 0 && it <= 5) {
        if (pointers < 0 || 7 + pointers > niwork) return outside();
        words.resize(static_cast<std::size_t>(7 + pointers));
        NCDR01(IARR, at, static_cast<std::int32_t>(pointers), std::span<std::int32_t>(words).subspan(7));
      }
    }
    if (KELE.IERR < 0) {
      print(" *** DHS-Error detected by MDIR29 ***");
      print(fmt("(A,I5)", {"     DHS Error flag =", KELE.IERR}));
      return;
    }
  }
  const auto length = static_cast<std::int32_t>(words.size());
  // IPT equal to NIWORK places the directory so that its last word is IWORK's last word.
  std::int32_t start = IPT == niwork ? niwork - length + 1 : IPT;
  // The whole directory must lie inside IWORK.
  if (start < 1 || static_cast<std::int64_t>(start) + length - 1 > niwork) return outside();
  std::copy(words.begin(), words.end(), integer_work_area().begin() + (start - 1));
  IPT = start;
  IEND = start + length;
}

// Prints a directory held in D: identification and type, then the file number alone for type 105.
// For types 2 to 5 it adds the header words and the pointer lists, twelve to a line, with later
// lines indented under the first value. Each list is clipped to the words D holds.
void PMDH29(std::span<const std::int32_t> d) {
  if (d.size() < 3) return;
  print(fmt("(A,2I6)", {"     IDENTIFICATION             :", d[0], d[1]}));
  print(fmt("(A,I6)", {"     SUPERMATRIX TYPE           :", d[2]}));
  const std::int32_t it = d[2];
  if (it == 105 && d.size() >= 7) {
    print(fmt("(A,I6)", {"     FILE NUMBER                :", d[3]}));
    return;
  }
  if (it < 2 || it > 5 || d.size() < 7) return;
  print(fmt("(A,I6)", {"     CD ARRAY NO. CONTAINING MA :", d[3]}));
  print(fmt("(A,I6)", {"     POINTER WITHIN CD ARRAY    :", d[4]}));
  print(fmt("(A,I6)", {"     ROW PARTITIONS             :", d[5]}));
  print(fmt("(A,I6)", {"     COLUMN PARTITIONS          :", d[6]}));
  auto pointer_lines = [&](const char* heading, std::size_t first, std::size_t count) {
    first = std::min(first, d.size());
    count = std::min(count, d.size() - first);
    const auto values = d.subspan(first, count);
    // The i == 0 test lets an empty list still print its heading line.
    for (std::size_t i = 0; i < values.size() || i == 0; i += 12) {
      const std::string lead = i == 0 ? std::string(heading) : std::string(33, ' ');
      print(lead + values_line(values.subspan(i, std::min<std::size_t>(12, values.size() - i)), 6));
      if (values.empty()) break;
    }
  };
  // A negative NRP prints a single row pointer; below type 5, word 7 is -1 in a valid directory,
  // so the column list is left out.
  const std::int32_t nrp = std::max(d[5], 0), ncp = d[6];
  pointer_lines("     ROWWISE POINTERS           :", 7, static_cast<std::size_t>(nrp + 1));
  if (ncp >= 0)
    pointer_lines("     COLUMNWISE POINTERS        :", static_cast<std::size_t>(8 + nrp),
                  static_cast<std::size_t>(ncp + 1));
}

// Dumps the directory at IPMDI in CD-array MDI, printing its pointer lists ten to a line when
// enough words are present. With IOP 2, it also dumps the address table of a valid type 2 to 5
// directory. A failed directory read prints nothing beyond the heading.
void DMCD05(std::int32_t MDI, std::int32_t IPMDI, std::int32_t IOP) {
  print("");
  print("     DUMP OF MATRIX CONTROL DATA");
  if (KELE.IERR < 0) {
    print("");
    print("     THE DUMP IS PROHIBITED BY THE ERROR FLAG");
    return;
  }
  const std::vector<std::int32_t> d = supermatrix::read_directory(MDI, IPMDI);
  if (KELE.IERR < 0 || d.size() < 3) return;
  const std::int32_t it = d[2];
  if (it <= 1 || d.size() < 7) {
    print(std::string(15, ' ') + fmt("(A,I4)", {" IT=", it}));
    return;
  }
  print(fmt("(A,I4,A,I9,A,I4,A,I4,A,I9,A,I5,A,I5)", {" MDI=", MDI, " IPMDI=", IPMDI, " IT=", it, " MA=", d[3],
                                                     " IPMA=", d[4], " NRP=", d[5], " NCP=", d[6]}));
  if (it == 105) return;
  auto rows_of = [](std::span<const std::int32_t> values) {
    for (std::size_t i = 0; i < values.size(); i += 10)
      print(values_line(values.subspan(i, std::min<std::size_t>(10, values.size() - i)), 12));
  };
  const std::int32_t nrp = d[5], ncp = d[6];
  const std::span<const std::int32_t> all(d);
  if (d.size() >= static_cast<std::size_t>(8 + std::max(nrp, 0))) {
    print("");
    print("     MATRIX OF ROW PARTITIONS");
    rows_of(all.subspan(7, static_cast<std::size_t>(std::max(nrp, 0) + 1)));
  }
  if (ncp >= 1 && d.size() >= static_cast<std::size_t>(9 + nrp + ncp)) {
    print("");
    print("     MATRIX OF COLUMN PARTITIONS");
    rows_of(all.subspan(static_cast<std::size_t>(8 + nrp), static_cast<std::size_t>(ncp + 1)));
  }
  // The table is read only for a directory that passes the allocation checks, so its length from
  // table_entries fits the directory.
  if (IOP != 2 || it > 5 || d[3] < 1 || d[3] > KELE.NCDA || d[4] < 1 || !directory_valid(d, false)) return;
  std::vector<std::int32_t> table(static_cast<std::size_t>(supermatrix::table_entries(it, nrp, ncp) + 2));
  std::int32_t at = d[4];
  NCDR01(d[3], at, static_cast<std::int32_t>(table.size()), table);
  if (KELE.IERR < 0) return;
  print("");
  print("     ADDRESSES TO THE SUBMATRICES");
  print(fmt("(5X,A,I5)", {"FILE :", table[0]}));
  // Entries start at table word 3; word 2 is not shown.
  rows_of(std::span<const std::int32_t>(table).subspan(2));
}

// Counts, for the supermatrix whose directory is at IPA in CD-array IARA, the words allocated
// (NALLOC) and stored (NSTORED), printing more as IOP rises. IOP 1 gives a summary, 2 the
// directory, 3 each submatrix, 4 the share of zero words per submatrix and 5 its values. Address 0
// counts in neither total, and a negative address counts as allocated only. Flags: -1 bad
// arguments, -2 an unsupported type, -3 an inconsistent directory or a failed read.
void PSMS05(std::int32_t IARA, std::int32_t IPA, std::int32_t IOP, std::int32_t& NSTORED,
            std::int32_t& NALLOC) {
  NSTORED = NALLOC = 0;
  if (KELE.IERR < 0) return;
  auto failure = [&](std::int32_t flag) {
    fail_with_report({.routine = "PSMS05",
                      .flag = flag,
                      .argument_line = flag == -1 ? fmt("(5X,A,I4,A,I6,A,I6)",
                                                        {"IARA =", IARA, "  IPA =", IPA, "  IOP =", IOP})
                                                  : std::string(),
                      .blank_lines = 2,
                      .walk_back = false});
  };
  if (IARA < 1 || IARA > KELE.NCDA || IPA < 1) return failure(-1);
  // The directory is copied to the start of IWORK, and d takes its IEND-1 words from there.
  std::int32_t ipt = 1, iend = 0;
  MDIR29(IARA, IPA, ipt, iend);
  if (KELE.IERR < 0) return;
  const std::vector<std::int32_t> d(integer_work_area().begin(), integer_work_area().begin() + (iend - 1));
  const std::int32_t it = d[2];
  if (it > 5 && it != 105) return failure(-2);
  // The blocks in block-column order with their sizes and addresses.
  struct Block {
    std::int32_t row, column, words, address;
  };
  std::vector<Block> blocks;
  std::int32_t file = 0;
  if (it == 105) {
    file = d[3];
    blocks.push_back({1, 1, d[5] * d[6], d[4]});
  } else if (it >= 2) {
    const std::int32_t nrp = d[5], ncp = d[6];
    const std::int32_t length = supermatrix::directory_length(it, nrp, ncp);
    // All pointers must be present before n and m read them.
    if (nrp < 0 || (it == 5 && ncp < 0) || d.size() < static_cast<std::size_t>(length)) return failure(-3);
    std::vector<std::int32_t> table(static_cast<std::size_t>(supermatrix::table_entries(it, nrp, ncp) + 2));
    std::int32_t at = d[4];
    NCDR01(d[3], at, static_cast<std::int32_t>(table.size()), table);
    if (KELE.IERR < 0) return failure(-3);
    file = table[0];
    auto n = [&](std::int32_t i) { return d[static_cast<std::size_t>(7 + i)] - d[static_cast<std::size_t>(6 + i)]; };
    auto m = [&](std::int32_t k) {
      return it == 5 ? d[static_cast<std::size_t>(8 + nrp + k)] - d[static_cast<std::size_t>(7 + nrp + k)] : n(k);
    };
    const std::int32_t columns = it == 5 ? ncp : nrp;
    for (std::int32_t k = 1; k <= columns; ++k)
      for (std::int32_t i = 1; i <= (it == 5 ? nrp : k); ++i) {
        if ((it == 2 || it == 3) && i != k) continue;
        std::int32_t flag = 0;
        // INDX29 with IORDER 1 numbers type 5 column by column, the order of this loop and of
        // submatrix_words; entry j sits at table word j+2, which is index j+1.
        const std::int32_t j = INDX29(i, k, nrp, columns, it, 1, flag);
        if (flag != 0) return failure(-3);
        // Type 2 blocks keep only the diagonal, n(i) words; types 3 and 4 use the row partitions
        // for columns too, so a block is n(i) by n(k).
        const std::int32_t words = it == 2 ? n(i) : n(i) * m(k);
        blocks.push_back({i, k, words, table[static_cast<std::size_t>(j + 1)]});
      }
  }
  if (IOP >= 2) {
    print("");
    print(fmt("(5X,A,I6)", {"CD ARRAY CONTAINING MDI    :", IARA}));
    print(fmt("(5X,A,I6)", {"POINTER TO MDI             :", IPA}));
    PMDH29(d);
    print(fmt("(5X,A,I6)", {"FILE NUMBER                :", file}));
  }
  std::int64_t zeros = 0;
  for (const Block& b : blocks) {
    if (b.address == 0) {
      if (IOP >= 3)
        print(fmt("(A,A,I4,A,I4,A)",
                  {"     SUBMATRIX :", "    ROW:", b.row, "   COLUMN:", b.column, "    IS EQUAL TO ZERO"}));
      continue;
    }
    if (IOP >= 3) {
      print(fmt("(A,A,I4,A,I4,A,I12,A,I12)", {"     SUBMATRIX :", "    ROW:", b.row, "   COLUMN:", b.column,
                                              "    ADDRESS IN FILE:", std::abs(b.address), "    SIZE:", b.words}));
      if (b.address < 0) print("     THE SUBMATRIX IS TEMPORARY ZERO");
    }
    NALLOC += b.words;
    if (b.address < 0) continue;
    NSTORED += b.words;
    if (IOP < 4 || b.words <= 0) continue;
    // The whole submatrix, whatever the size of the real work area.
    std::vector<std::int32_t> raw(static_cast<std::size_t>(b.words));
    std::int32_t at = b.address;
    MARD02(file, at, b.words, raw);
    if (KELE.IERR < 0) return failure(-3);
    std::int64_t block_zeros = 0;
    // Words are read as single-precision floats by bit pattern, and a magnitude up to 1e-25 counts
    // as zero.
    for (std::int32_t w : raw) block_zeros += std::fabs(std::bit_cast<float>(w)) <= 1e-25f;
    zeros += block_zeros;
    // Integer division truncates: 7 zero words in a 20-word block print 35, and 1 in 3 prints 33.
    print(fmt("(5X,I4,A)", {static_cast<std::int32_t>(100 * block_zeros / b.words), " PERCENT ZEROES."}));
    if (IOP < 5) continue;
    // Stored column by column: n(I) rows (the diagonal alone for type 2).
    const std::int32_t block_rows =
        it == 105 ? d[5] : d[static_cast<std::size_t>(7 + b.row)] - d[static_cast<std::size_t>(6 + b.row)];
    // The column count comes from the block size, so 12 words over 3 rows give 4 columns, printed
    // in groups of eight.
    const std::int32_t block_columns = it == 2 ? 1 : b.words / std::max(1, block_rows);
    for (std::int32_t c0 = 1; c0 <= block_columns; c0 += 8) {
      const std::int32_t c1 = std::min(block_columns, c0 + 7);
      print("");
      print("");
      std::string head(8, ' ');
      for (std::int32_t c = c0; c <= c1; ++c) head += fmt("(I14)", {c});
      print(head);
      for (std::int32_t r = 1; r <= block_rows; ++r) {
        std::string line = fmt("(6X,I6)", {r});
        for (std::int32_t c = c0; c <= c1; ++c)
          line += fmt("(1PE14.5)", {std::bit_cast<float>(raw[static_cast<std::size_t>((c - 1) * block_rows + r - 1)])});
        print(line);
      }
    }
  }
  print("");
  // IOP 4 and up add the zero count to the summary; IOP 0 or less prints only the blank line.
  if (IOP >= 4)
    print(fmt("(A,I8,A,I8,A,I8,A)", {"     MATRIX ", NSTORED, " WORDS STORED,", NALLOC, " WORDS ALLOCATED,",
                                      static_cast<std::int32_t>(zeros), " ZERO WORDS"}));
  else if (IOP >= 1)
    print(fmt("(A,I8,A,I8,A)", {"     MATRIX ", NSTORED, " WORDS STORED,", NALLOC, " WORDS ALLOCATED"}));
}

}  // namespace torvi
