/*
 * Hands out space in each core-data array like a stack. IACD03 reads the array's first-free
 * pointer from array 10, checks room with NFCD03 and writes back the advanced pointer. RECD03
 * lowers that pointer only when the area given back ends exactly at it. Both do nothing when
 * KELE.IERR is already negative, and both report their errors through fail_with_report.
 */
#include "dhs/cd_allocation.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/pool_words.hpp"

namespace torvi {

using pool::fmt;
using pool::print;

namespace {

constexpr std::int32_t kAccountArray = 10;

void report(const char* routine, std::int32_t flag, const std::string& entering) {
  fail_with_report(
      {.routine = routine, .flag = flag, .argument_line = entering, .blank_before_flag = true, .walk_back = false});
}

// Position of the pointer of array IARR in array 10 (0 after an error).
std::int32_t pointer_position(std::int32_t iarr) {
  const std::int32_t p = ICDR00(kAccountArray, 10);
  if (KELE.IERR < 0) return 0;
  return p + iarr - 1;
}

}  // namespace

std::int32_t NFCD03(std::int32_t IARR, std::int32_t IP) {
  const std::int32_t d = cd_store.cd_file;
  // No CD-file, or an array number outside the store, leaves no room at all.
  if (d <= 0 || IARR < 1 || IARR > cd_store.arrays) return 0;
  const std::int64_t nwr = DHSWRK.NWR;
  const std::int64_t m = pool::maximum_length(d);
  const std::int64_t u = pool::length_in_use(d);
  const std::int64_t lk = DHSWRK.at(d + 4 * IARR);
  // Each free whole block of the CD-file gives NWR - 3 array words, and the array's own words from
  // IP up to lk are added; e.g. NWR=128, m=1000, u=487 gives 512/128 = 4 blocks × 125 = 500, and
  // with lk=20, IP=11 this adds 10, so the result is 510.
  const std::int64_t capacity = (m - u - 1) / nwr * (nwr - 3) + lk - IP + 1;
  // The sum is formed in 64 bits and squeezed into the int32 result range.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(capacity, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

std::int32_t IACD03(std::int32_t IARR, std::int32_t NW) {
  if (KELE.IERR < 0) return 0;
  const std::string entering = fmt("(5X,A,I6,A,I6)", {"ENTERING IACD03 : IARR=", IARR, " NW=", NW});
  if (KELE.IPSWAL >= 3) {
    print("");
    print(entering);
  }
  if (IARR < 1 || IARR > KELE.NCDA || IARR > cd_store.arrays || NW < 0) {
    report("IACD03", -2, entering);
    return 0;
  }
  const std::int32_t position = pointer_position(IARR);
  // A position of 0 means the lookup of word 10 already failed, so the pointer is not read.
  std::int32_t ip = position > 0 ? ICDR00(kAccountArray, position) : 0;
  if (KELE.IERR < 0) {
    report("IACD03", -1, entering);
    return ip;
  }
  if (NW == 0) return ip;
  // A pointer below 1 is only warned about with flag 2, and the allocation then starts at word 1.
  if (ip < 1) {
    for (int i = 0; i < 3; ++i) print("");
    print(entering);
    print(fmt("(A,A,I3,A,A,I6)", {" *** WARNING FROM IACD03 ***", " FLAG =", 2,
                                  " ALLOCATION POINTER IS NEGATIVE.", " IP=", ip}));
    ip = 1;
    print(fmt("(5X,A,I6)", {"LEAVING IACD03 : IP=", ip}));
  }
  // This also rejects a new pointer ip + NW that would not fit in int32.
  if (NFCD03(IARR, ip) < NW || static_cast<std::int64_t>(ip) + NW > std::numeric_limits<std::int32_t>::max()) {
    report("IACD03", -3, entering);
    return ip;
  }
  std::int32_t at = position;
  const std::array<std::int32_t, 1> value{ip + NW};
  NCDW01(kAccountArray, at, 1, value);
  if (KELE.IERR < 0) {
    report("IACD03", -1, entering);
    return ip;
  }
  if (KELE.IPSWAL >= 3) print(fmt("(5X,A,I6)", {"LEAVING IACD03 : IP=", ip}));
  return ip;
}

void RECD03(std::int32_t IARR, std::int32_t IP, std::int32_t NW) {
  if (KELE.IERR < 0) return;
  const std::string entering =
      fmt("(5X,A,I6,A,I6,A,I6)", {"ENTERING RECD03 : IARR=", IARR, " IP=", IP, " NW=", NW});
  if (KELE.IPSWAL >= 3) {
    print("");
    print(entering);
  }
  if (IARR < 1 || IARR > KELE.NCDA || IARR > cd_store.arrays || IP < 1 || NW < 1) {
    report("RECD03", -2, entering);
    return;
  }
  const std::int32_t position = pointer_position(IARR);
  const std::int32_t first = position > 0 ? ICDR00(kAccountArray, position) : 0;
  if (KELE.IERR < 0) {
    report("RECD03", -1, entering);
    return;
  }
  // The area end is compared with the pointer: d > 0 reaches above it; d == 0 is the topmost area
  // (IP=5, NW=3, first=8 drops the pointer to 5); d < 0 changes nothing.
  const std::int64_t d = static_cast<std::int64_t>(IP) + NW - first;
  if (d > 0) {
    report("RECD03", -3, entering);
    print(fmt("(5X,A,I6)", {"FIRST FREE ELEMENT IN CD-ARRAY:", first}));
    return;
  }
  if (d == 0) {
    std::int32_t at = position;
    const std::array<std::int32_t, 1> value{IP};
    NCDW01(kAccountArray, at, 1, value);
    if (KELE.IERR < 0) {
      report("RECD03", -1, entering);
      return;
    }
  }
  if (KELE.IPSWAL >= 3) print("     LEAVING RECD03");
}

}  // namespace torvi
