#include "dhs/superelement_table.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/loading.hpp"
#include "dhs/pool_words.hpp"

namespace torvi {

struct ISELTY ISELTY;

using pool::fmt;
using pool::print;

namespace {

// The whole table (entries x NIAS words); nullopt when a read failed.
std::optional<std::vector<std::int32_t>> read_table() {
  std::vector<std::int32_t> words(static_cast<std::size_t>(std::max(0, ISELTY.entries * ISELTY.NIAS)));
  if (words.empty()) return words;
  std::int32_t ip = 1;
  NCDR01(ISELTY.array, ip, static_cast<std::int32_t>(words.size()), words);
  if (KELE.IERR < 0) return std::nullopt;
  return words;
}

void lias_error(std::int32_t flag, const std::string& cause) {
  print(" *** ERROR RETURN FROM LSES09 ***");
  print(fmt("(5X,A,I3)", {"ERROR FLAG =", flag}));
  print("     " + cause);
}

}  // namespace

namespace detail {
void reset_superelement_table() { ISELTY = {}; }
}  // namespace detail

std::int32_t FSEL09(std::int32_t IELT) {
  if (IELT <= 0 || KELE.IERR < 0) return 0;
  const std::int32_t nias = ISELTY.NIAS;
  for (std::int32_t k = 1; k <= ISELTY.entries; ++k) {
    const std::int32_t first = (k - 1) * nias + 1;
    const std::int32_t word2 = ICDR00(ISELTY.array, first + 1);
    if (KELE.IERR < 0) {
      KELE.IERR = 0;
      return 0;
    }
    if (word2 == IELT) {
      const std::int32_t word1 = ICDR00(ISELTY.array, first);
      if (KELE.IERR < 0) {
        KELE.IERR = 0;
        return 0;
      }
      return word1;
    }
  }
  return 0;
}

void LIAS09(std::int32_t IELT, std::int32_t& IPIAS, std::int32_t& IER) {
  IPIAS = 0;
  IER = 0;
  const std::int32_t nias = ISELTY.NIAS;
  if (nias > 10) {
    IER = -5;
    lias_error(IER, fmt("(A,I6)", {"LOCAL SCRATCH ARRAY IS TOO SMALL. SHOULD BE", nias}));
    return;
  }
  if (KELE.IERR < 0) return;
  const std::int32_t ierr = KELE.IERR;
  if (KELE.IPSWSA >= 3) print(" ENTERING LIAS09");
  auto leave = [&] {
    KELE.IERR = ierr;
    if (KELE.IPSWSA >= 3) print(fmt("(A,A,2I8)", {" LEAVING  LIAS09", " IPIAS,IER =", IPIAS, IER}));
  };
  auto read_failed = [&] {
    IER = -2;
    lias_error(IER, "NEGATIVE ERROR FLAG RECEIVED FROM QUELBA LOAD04.");
    leave();
  };
  auto table_failed = [&] {
    IER = -1;
    lias_error(IER, "NEGATIVE ERROR FLAG RECEIVED FROM QUELBA-DHS.");
    leave();
  };
  std::int32_t length[1] = {0};
  std::int32_t ip = 0;
  LOAD04(1, 0, ip, length, 0);
  if (KELE.IERR < 0) return read_failed();
  if (length[0] != nias) {
    IER = -3;
    lias_error(IER, "LENGTH OF IAS ON SAVE FILE DIFFERS FROM NIAS IN COMMON/ISELTY/.");
    return leave();
  }
  std::vector<std::int32_t> e(static_cast<std::size_t>(std::max(nias, 5)), 0);
  LOAD04(nias, 0, ip, e, 0);
  if (KELE.IERR < 0) return read_failed();
  if (e[1] != IELT) {
    IER = -4;
    lias_error(IER, fmt("(A,I6,A,A,I6)", {"QUELBA ELEMENT NO.", e[1], " IN IAS IS NOT WHAT EXPECTED.",
                                          " IT SHOULD HAVE BEEN", IELT}));
    return leave();
  }
  auto table = read_table();
  if (!table) return table_failed();
  std::vector<std::int32_t>& t = *table;
  auto word = [&](std::int32_t k, std::int32_t w) -> std::int32_t& {
    return t[static_cast<std::size_t>((k - 1) * nias + w - 1)];
  };
  const std::int32_t count = ISELTY.entries;
  auto already_used = [&](std::int32_t k) {
    IER = -6;
    lias_error(IER, fmt("(A,I6,A,A,I6,A,I6,A)", {"QUELBA ELEMENT NO.", IELT, " IS ALREADY USED WITH SUPER",
                                                 "ELEMENT ", word(k, 1), ". (LOADING SUPERELEMENT", e[0], ")"}));
    leave();
  };
  std::int32_t replace = 0;  // entry to be replaced, 0 none
  std::int32_t kept = count;
  if (e[0] > 0) {
    // Nothing changes when the element number is held by another
    // superelement.
    for (std::int32_t k = 1; k <= count; ++k)
      if (word(k, 1) > 0 && word(k, 1) != e[0] && word(k, 2) == IELT) return already_used(k);
    std::vector<std::int32_t> compact;
    kept = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
      if (word(k, 1) == -e[0] && word(k, 5) != -2) continue;  // a trans-element of the old one
      ++kept;
      if (word(k, 1) == e[0]) {
        replace = kept;
        print("");
        print(" *** WARNING FROM LIAS09 ***");
        print(fmt("(A,I6)", {" SUPERELEMENT NO.", e[0]}));
        print(fmt("(A,A,I6)", {" ALREADY EXISTS. THE OLD ONE ", "IS REPLACED BY ELEMENT WITH QUELBA NO.", IELT}));
      }
      compact.insert(compact.end(), t.begin() + (k - 1) * nias, t.begin() + k * nias);
    }
    t = std::move(compact);
  } else if (e[0] < 0) {
    bool parent = false;
    for (std::int32_t k = 1; k <= count; ++k) {
      if (word(k, 2) == -e[3]) parent = true;
      if (word(k, 2) == IELT) {
        if (word(k, 1) != e[0]) return already_used(k);
        replace = k;
      }
    }
    if (!parent) {
      IER = 1;
      print("");
      print(" *** WARNING FROM LIAS09 ***");
      print(fmt("(A,I6,A,A,I6,A)", {" TRANS ELEMENT (IELT =", IELT, ") IGNORED AS THE PARENT ", "ELEMENT (IELT=",
                                    -e[3], ") HAS NOT BEEN LOADED."}));
      return leave();
    }
  }
  e[4] = -1;
  if (replace == 0) {
    replace = kept + 1;
    t.resize(static_cast<std::size_t>(replace * nias));
  }
  std::copy_n(e.begin(), nias, t.begin() + (replace - 1) * nias);
  const std::int32_t entries = std::max(kept, replace);
  ip = 1;
  NCDW01(ISELTY.array, ip, entries * nias, t);
  if (KELE.IERR < 0) return table_failed();
  ISELTY.entries = entries;
  IPIAS = (replace - 1) * nias + 1;
  if (KELE.IPSWSA >= 3) {
    std::int32_t ier = 0;
    PIAS05(ier);
  }
  leave();
}

void PIAS05(std::int32_t& IER) {
  IER = 0;
  if (KELE.IPSW08 > 1) print(" ENTERING PIAS05");
  print("1TABLE OF SUPERELEMENTS AND TRANS-ELEMENTS INCLUDED IN THIS RUN");
  print(" " + std::string(63, '*'));
  print("");
  print(" SELTYP - USER DEFINED NUMBER OF THE SUPERELEMENT");
  print("          IF NEGATIV, IT REFERES TO THE PARENT OF THE TRANS-ELEMENT.");
  print(" IELT   - ELEMENT NUMBER DEFINED BY QUELBA");
  print(" LEVEL  - LEVEL AS DEFINED BY THE USER");
  print(" NLEVEL - LEVEL AS DEFINED BY QUELBA");
  print(" NSE    - NUMBER OF SUBELEMENTS");
  print("          IF NEGATIV, THE QUELBA NUMBER OF THE PARENT.");
  print("");
  print(fmt("(A,5A10)", {" TYPE", "SELTYP", "IELT", "LEVEL", "NLEVEL", "NSE"}));
  print(" " + std::string(55, '*'));
  auto failure = [&](std::int32_t flag) {
    IER = flag;
    print(" ERROR RETURN FROM PIAS05");
    print(fmt("(A,I3)", {" ERROR FLAG =", flag}));
  };
  const std::int32_t ierr = KELE.IERR;
  const auto table = read_table();
  if (!table) {
    KELE.IERR = ierr;
    return failure(-1);
  }
  const std::int32_t nias = ISELTY.NIAS;
  const std::int32_t length = KELE.element_entry_length;
  for (std::int32_t k = 1; k <= ISELTY.entries; ++k) {
    const std::int32_t* w = table->data() + (k - 1) * nias;
    if (w[1] <= 0) {
      print(fmt("(A,3I10)", {" EMPTY", w[0], w[1], w[2]}));
      continue;
    }
    if (w[0] == 0) continue;
    const std::int32_t first = (w[1] - 1) * length + 1;
    const std::int32_t nse = ICDR00(11, first);
    const std::int32_t nlevel = ICDR00(11, first + 1);
    if (KELE.IERR < 0) {
      KELE.IERR = ierr;
      return failure(-1);
    }
    print(fmt("(A,5I10)", {w[0] > 0 ? " BUILT" : " TRANS", w[0], w[1], w[2], nlevel, nse}));
    if (w[0] < 0 && nse != w[3]) return failure(-2);
  }
  if (KELE.IPSW08 > 1) print(" LEAVING  PIAS05");
}

}  // namespace torvi
