#include "dhs/saving.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/pool_words.hpp"
#include "dhs/run_timer.hpp"
#include "dhs/save_files.hpp"
#include "dhs/supermatrices.hpp"
#include "dhs/work_areas.hpp"

namespace torvi {

using pool::fmt;
using pool::print;

namespace {

// Lines of values, PER_LINE to a line in fields of WIDTH, after INDENT.
void print_values(std::span<const std::int32_t> values, std::size_t per_line, int width,
                  const std::string& indent) {
  const std::string field = "(I" + std::to_string(width) + ")";
  for (std::size_t i = 0; i < values.size(); i += per_line) {
    std::string line = indent;
    for (std::size_t j = i; j < std::min(values.size(), i + per_line); ++j) line += fmt(field, {values[j]});
    print(line);
  }
}

void fail(const char* routine, std::int32_t flag, const std::string& entering) {
  KELE.IERR = flag;
  DhsErrorReport r;
  r.routine = routine;
  r.flag = flag;
  r.argument_line = entering;
  r.walk_back = false;
  report_dhs_error(r);
}

// The flag left by a lower routine, IERR cleared.
std::int32_t take_flag() {
  const std::int32_t flag = KELE.IERR;
  KELE.IERR = 0;
  return flag;
}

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
  if (NW <= 0) return;
  auto& s = SAVCTL;
  auto failure = [&](std::int32_t flag, bool full) {
    KELE.IERR = flag;
    DhsErrorReport r;
    r.routine = "STOR04";
    r.flag = flag;
    r.argument_line = entering;
    r.walk_back = false;
    r.trace = [] { detail::print_save_control(-1); };
    report_dhs_error(r);
    if (full) detail::recover_full_save_file();
  };
  if (ISTYP < 0 || ISTYP > 2 || (ISTYP == 0 && ARRAY.size() < static_cast<std::size_t>(NW)))
    return failure(-2, false);
  std::int32_t words = NW;
  bool through_scratch = false;
  if (ISTYP == 2) {
    const std::int32_t code = MDPR02(IF);
    if (KELE.IERR < 0 || code < 1) return failure(-1, false);
    words = NW * code;
    IP = (IP - 1) * code + 1;
    if (NWSI02(IF) < 0) {
      // A file without buffers is read whole into the scratch area first.
      if (words > KELE.MAXSUB * KELE.MAXSUB) return failure(-2, false);
      MARD02(IF, IP, words, real_work_area().subspan(static_cast<std::size_t>(s.IPAID - 1),
                                                     static_cast<std::size_t>(words)));
      if (KELE.IERR < 0) return failure(-1, false);
      through_scratch = true;
    }
  }
  std::int32_t done = 0;
  s.remaining = words;
  while (s.remaining > 0) {
    const std::int32_t b = s.buffer(s.IPOBUF);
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
    WORK(b + 2) += take;
    s.IPPBUF += take;
    s.remaining -= take;
    done += take;
    if (s.IPPBUF == b + s.NWSR) {
      // A full block is written while the other buffer is filled.
      ICHK04(s.ISFILE);
      SAPK04(1);
      TPWT04(s.ISFILE, real_work_area().subspan(static_cast<std::size_t>(b - 1), static_cast<std::size_t>(s.NWSR)));
      if (KELE.IERR < 0) return failure(-1, KELE.IERR == -5);
      s.IPOBUF = 3 - s.IPOBUF;
      const std::int32_t other = s.buffer(s.IPOBUF);
      WORK(other) = kDataBlock;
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
      if (KELE.IPSWSA < 3)
        print(fmt("(5X,A,4(/5X,A,I8))", {"INPUT ARGUMENT IN ERROR", "IA    =", IA, "IP    =", IP, "NW    =", NW,
                                         "ISTYP =", ISTYP}));
    } else {
      print(fmt("(5X,A,A,I6)", {"NEGATIVE ERROR FLAG RECEIVED FROM QUELBA (DHS)", " I=", index}));
    }
  };
  if (IA <= 0 || IP <= 0 || NW < 0 || NW % 3 != 0) return failure(-2, 0);
  store_word(NW);
  if (KELE.IERR < 0) return failure(-1, 0);
  for (std::int32_t t = IP; t < IP + NW; t += 3) {
    const std::int32_t file = ICDR00(IA, t);
    const std::int32_t pointer = ICDR00(IA, t + 1);
    const std::int32_t words = ICDR00(IA, t + 2);
    if (KELE.IERR < 0) return failure(-1, t);
    store_word(file);
    store_word(words);
    store_word(pointer);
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
  if (IARR < 1 || IARR > KELE.NCDA || IP <= 0) return fail("SSPM04", -2, entering);
  const std::int32_t kind = IFLAG < 0 ? 20 : 10;
  const std::vector<std::int32_t> dir = supermatrix::read_directory(IARR, IP);
  if (KELE.IERR < 0 || dir.empty()) return fail("SSPM04", -1, entering);
  const std::int32_t it = dir[2];
  // Counts that no directory can hold would make the stream unreadable.
  if (it > 1 && it != 105 &&
      (static_cast<std::int64_t>(dir.size()) != supermatrix::directory_length(it, dir[5], it >= 5 ? dir[6] : -1) ||
       supermatrix::table_entries(it, dir[5], dir[6]) < 0))
    return fail("SSPM04", -3, entering);
  store_word(kind);
  std::int32_t ip = 0;
  STOR04(static_cast<std::int32_t>(dir.size()), 0, ip, dir, 0);
  if (KELE.IERR < 0) return fail("SSPM04", -1, entering);
  if (it == 105) {
    const std::int32_t file = dir[3];
    if (file < 1 || file > KELE.NMDF) return fail("SSPM04", -1, entering);
    if (kind == 10) {
      std::int32_t at = dir[4];
      STOR04(dir[5] * dir[6], file, at, {}, 2);
    }
  } else if (it > 1) {
    const std::int32_t ma = dir[3];
    const std::int32_t ipma = dir[4];
    if (ma < 1 || ma > KELE.NCDA || ipma <= 0) return fail("SSPM04", -3, entering);
    const std::int32_t length = supermatrix::table_entries(it, dir[5], dir[6]) + 2;
    std::vector<std::int32_t> table(static_cast<std::size_t>(length));
    std::int32_t at = ipma;
    NCDR01(ma, at, length, table);
    if (KELE.IERR < 0) return fail("SSPM04", -1, entering);
    const std::int32_t file = table[0];
    if (file < 1 || file > KELE.NMDF) return fail("SSPM04", -1, entering);
    ip = 0;
    STOR04(length, 0, ip, table, 0);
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
  if (KELE.IERR < 0) return fail("SSPM04", -1, entering);
  if (KELE.IPSWSA >= 3) print(" LEAVING  SSPM04");
}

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
  static float clock = 0.0f, cpu = 0.0f, channel = 0.0f;
  if (KELE.IPSWSA > 0) {
    entering();
    TIMU00(clock, cpu, channel, 2);
  }
  const std::int32_t isfile = std::abs(ISFILE);
  std::int32_t flag = 0;
  std::int32_t imask = 0;
  bool opened = false;
  if (MARK.size() < 2 || isfile < 1 || isfile > KELE.NSF || isfile > DHSWRK.save_files || NMASK < 1 ||
      NMASK > 100 || MASK.size() < static_cast<std::size_t>(NMASK) ||
      (mark1 != 0 && std::abs(mark1) > KELE.NELT)) {
    flag = -2;
  } else {
    SADM04(isfile);
    if (KELE.IERR < 0) {
      flag = take_flag() == -2 ? -2 : -1;
    } else {
      opened = true;
      SCON04(MARK, NMASK, MASK);
      if (KELE.IERR < 0) flag = -1;
    }
  }
  if (flag == 0 && mark1 != 0) {
    // Element types and superelements belong to the finite element library,
    // which this program does not hold: no element-type record can be built.
    flag = -3;
  }
  if (flag == 0) {
    std::int32_t i = 1;
    while (flag == 0 && i + 4 <= NMASK) {
      imask = i;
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
        STOR04(item(5), item(3), ip, {}, code - 10);
        if (KELE.IERR < 0) flag = take_flag() == -2 ? -3 : -1;
      }
      if (flag == 0 && KELE.IPSWSA >= 2) {
        print(fmt("(5X,A,A)", {saved, " WITH MASK="}));
        print_values(MASK.subspan(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(words)), 10, 10, "");
      }
      i += words;
    }
  }
  if (flag == 0) {
    SDUM04();
    SDUM04();
    TPMB04(isfile);
  } else {
    KELE.IERR = flag;
    for (int j = 0; j < 3; ++j) print("");
    print(" *** ERROR RETURN FROM SAVE04 ***");
    print("");
    print(fmt("(5X,A,I3)", {"ERROR FLAG =", flag}));
    entering();
    print("");
    print(fmt("(5X,A,I3)", {"IMASK=", imask}));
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
    TIMU00(clock, cpu, channel, 3);
  }
  if (KELE.IPSWSA >= 0) {
    print("");
    print(fmt("(5X,A,I6,A,I6)", {"FINISHED SAVING OF RECORD WITH MARK(1)=", mark1, " MARK(2)=", mark2}));
    if (KELE.IERR < 0) print("     RECORD IS IN ERROR");
  }
}

}  // namespace torvi
