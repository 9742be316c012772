#include "dhs/md_open_steps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/pool_index.hpp"
#include "dhs/pool_words.hpp"
#include "platform/units.hpp"
#include "runtime/configuration.hpp"

namespace torvi {

using pool::fmt;
using pool::print;

namespace {

// The extended buffer area of the run: decided at the first BUOP01, kept for
// the later ones. FIRST and LAST are its first and last usable word indexes
// (0 when there is no area).
bool extended_decided = false;
std::int32_t extended_first = 0;
std::int32_t extended_last = 0;
// Where the size of the area came from: the configuration key (or "LENEXT"
// when the setting by name was the larger) and the bytes it asked for.
std::string extended_key;
std::int64_t extended_asked = 0;

void extended_warning() { print("   * WARNING FROM BUOP01 * EXTENDED BUFFER AREA NOT ALLOCATED."); }

// Sizes the extended area from the configuration's "DHSBUF" size (bytes) and
// LENEXT (words); only a size above NWR words gives an area. The area follows
// the main work array: its word index 1 lies at byte offset kCapacity * NBYIN.
void prepare_extended_area(std::int32_t nwr) {
  if (extended_decided) return;
  extended_decided = true;
  std::int32_t nbyin = DHSPAR.NBYIN > 0 ? DHSPAR.NBYIN : 4;
  std::int32_t configured = 0;
  std::string key;
  memory_size_setting("DHSBUF", configured, key);
  extended_key = "LENEXT";
  if (configured > 0) {
    const std::int32_t words = configured / nbyin;
    if (DHSPAR.LENEXT < 1 || DHSPAR.LENEXT <= words) {
      DHSPAR.LENEXT = words;
      extended_key = key;
    }
  }
  const std::int64_t words = DHSPAR.LENEXT;
  if (nwr >= words) return;
  const std::int64_t bytes = words * nbyin;
  extended_asked = extended_key == "LENEXT" ? bytes : configured;
  const std::int64_t offset = static_cast<std::int64_t>(DHSWRK::kCapacity) * nbyin;
  // Word indexes are kept in 32-bit words: the area must end below 2^31.
  if (static_cast<std::int64_t>(DHSWRK::kCapacity) + words > 2147483647) {
    extended_warning();
    print(fmt("(2I10)", {static_cast<std::int32_t>(std::min<std::int64_t>(bytes, 2147483647)), 0}));
    return;
  }
  try {
    DHSWRK.extended.allocate(static_cast<std::size_t>(words));
  } catch (const std::bad_alloc&) {
    extended_warning();
    print(fmt("(2I10)", {static_cast<std::int32_t>(std::min<std::int64_t>(bytes, 2147483647)), 0}));
    return;
  }
  extended_first = static_cast<std::int32_t>(offset / nbyin + 3);
  extended_last = static_cast<std::int32_t>((offset + bytes) / nbyin - 1);
  if ((static_cast<std::int64_t>(extended_last) - extended_first + 2) / (nwr + 5) < 1) {
    extended_warning();
    const auto requested = static_cast<std::int32_t>(std::min<std::int64_t>(bytes, 2147483647));
    print(fmt("(2I10)", {requested, requested}));
  }
}

// The extended area left too few buffers in the main area, whose hashing
// table needs three slots for every buffer of both areas: the size asked, the
// setting that asked for it and the largest area the pool can index beside
// the main area of LENGTH words whose next free word is F.
void oversize_extended_area(std::int32_t length, std::int32_t f, std::int32_t nwr) {
  // Main-area buffers left for NE extended buffers: (LENGTH - 3 NE - (F + 3)
  // - 199) / (NWR + 8), which must be at least 3.
  const std::int64_t room = static_cast<std::int64_t>(length) - (f + 3) - 199 - 3 * (nwr + 8);
  if (room < 0) return;  // the main area is too small without any extended buffer
  const std::int64_t most_buffers = room / 3;
  // NE = (words - 2) / (NWR + 5) for an area of that many words.
  const std::int64_t most_words = (most_buffers + 1) * (nwr + 5) + 1;
  const std::int32_t nbyin = DHSPAR.NBYIN > 0 ? DHSPAR.NBYIN : 4;
  const std::int64_t most_bytes = std::min<std::int64_t>((most_words + 1) * nbyin - 1, 2147483647);
  print(fmt("(5X,A,A,I12,A)", {extended_key, " asks for an extended buffer area of",
                               static_cast<std::int32_t>(std::min<std::int64_t>(extended_asked, 2147483647)),
                               " bytes;"}));
  print(fmt("(5X,A,I12,A)", {"the buffer pool can index at most", static_cast<std::int32_t>(most_bytes),
                             " bytes (its hashing table must fit the main work area)."}));
}

}  // namespace

namespace detail {
void reset_extended_area() {
  extended_decided = false;
  extended_first = extended_last = 0;
  extended_key.clear();
  extended_asked = 0;
}
}  // namespace detail

void MDOP00(std::int32_t NMDF, std::int32_t& NWR, std::span<const std::int32_t> MNWS,
            std::span<const std::int32_t> MMDFU, std::span<std::int32_t> MXPHYS) {
  if (KELE.IERR < 0) return;
  auto fail = [](std::int32_t flag, const std::string& cause) {
    if (!cause.empty()) print(cause);
    fail_with_report({.routine = "MDOP00", .flag = flag, .blank_before_flag = true, .walk_back = false});
  };
  const auto count = static_cast<std::size_t>(std::max(NMDF, 0));
  if (MNWS.size() < count || MMDFU.size() < count || MXPHYS.size() < count) {
    fail(-2, fmt("(5X,A,I8)", {"*** TOO FEW FILE DESCRIPTIONS FOR MD-FILES:", NMDF}));
    return;
  }
  std::fill_n(DHSWRK.work.begin(), DHSWRK.LENGT, 0);
  pool::index_reset();
  if (NWR < 2) NWR = DHSWRK.NWR;
  DHSWRK.NWR = NWR;
  DHSWRK.md_files = NMDF;
  DHSWRK.save_files = 0;
  DHSWRK.cd_files = 0;
  DHSWRK.buffers = 0;
  DHSWRK.buffer_header = 0;
  DHSPAR.trace_lines = 0;
  DHSWRK.next_free = 1;
  DHSPAR.use_clock = 1;
  std::int32_t nspi = 1;
  IDHS00("NSPI", nspi, 2);

  for (std::int32_t i = 1; i <= NMDF; ++i) {
    const std::int32_t k = 19 * i;
    const auto at = static_cast<std::size_t>(i - 1);
    const std::int32_t u = std::abs(MMDFU[at]);
    const std::int32_t code = MNWS[at];
    if (u == 0) {
      pool::state_word(k) = -1;
      pool::attribute(k) = DHSPAR.NIPRL;
      pool::sector_length(k) = code == 1 ? NWR : code;
      pool::maximum_length(k) = 0;
      pool::unit_index_word(k) = 0;
      pool::prev(k) = pool::next(k) = k;
      pool::length_in_use(k) = 0;
      if (KELE.IPSWMD >= 0)
        print(fmt("(5X,A,I5,A,A,I4)",
                  {"MD-FILE", i, " RESERVED IO PACKET", " WITH INDEX", DHSWRK.next_free}));
    } else {
      if (code == 0) {
        fail(-6, fmt("(5X,A,I8,A)", {"*** MNWS(I)=0 I=", i, " ILLEGAL FOR STANDARD VERSION ***"}));
        return;
      }
      const std::int32_t sector_words = code < 0 ? -code : (code == 1 ? NWR : code);
      std::int32_t unit = u, largest = 0;
      const std::int32_t status = ICSC00(unit, sector_words, largest);
      if (status < 0) {
        fail(-1, fmt("(5X,A,I8,A)", {"*** FILE NOT ESTABLISHED. STATUS:", status, " WORDS ***"}));
        return;
      }
      MXPHYS[at] = largest;
      pool::state_word(k) = 0;
      pool::attribute(k) = nspi * 1000 + DHSPAR.NIPRL % 1000;
      pool::sector_length(k) = code < 0 ? -sector_words : sector_words;
      pool::maximum_length(k) = largest;
      pool::unit_index_word(k) = k - 18;
      pool::prev(k) = pool::next(k) = k;
      pool::length_in_use(k) = 0;
      if (KELE.IPSWMD >= 0)
        print(fmt("(5X,A,I5,A,I4,A,I4,A,I12,A,A,I6)",
                  {"MD-FILE", i, " OPENED ON UNIT", u, " WITH INDEX", k - 18, " MAX LENGTH=",
                   largest, " WORDS", " AND BLOCKSIZE=", sector_words}));
    }
    DHSWRK.next_free += 19;
  }
  const std::int32_t free_words = DHSWRK.LENGT - DHSWRK.next_free + 1;
  if (free_words / (NWR + 5) < 3)
    fail(-2, fmt("(5X,A,I8,A,A,I5,A)", {"*** BUFFER AREA", free_words, " WORDS TOO SMALL FOR",
                                         " BUFFER SIZE", NWR + 5, " WORDS ***"}));
}

void BUOP01() {
  if (KELE.IERR < 0) return;
  if (KELE.IPSWAL >= 2) {
    print("");
    print("     ENTERING BUOP01");
  }
  DHSPAR.use_clock = 1;
  pool::index_reset();
  const std::int32_t nwr = DHSWRK.NWR;
  const std::int32_t f = DHSWRK.next_free;
  const std::int32_t length = DHSWRK.LENGT;
  auto too_small = [&](std::int32_t estimate) {
    KELE.IERR = -5;
    for (int i = 0; i < 3; ++i) print("");
    print(fmt("(A,I3)", {" *** ERROR RETURN FROM BUOP01 *** ERROR FLAG =", -5}));
    print("");
    print(fmt("(5X,A,I6,A,I5,A,I5)",
              {"Insufficient buffer area: LENGTH=", length, " NEXT=", f + 3, " LNGTBF=", nwr + 5}));
    print(fmt("(4X,A,I8,A,I6,A,I5)", {" BUFFER AREA=", length - f - 3, " BUFFER SIZE=", nwr,
                                      " NUMBER OF BUFFERS=", estimate}));
  };
  if (nwr < 1 || f < 1) {
    too_small(0);
    print("     LEAVING BUOP01");
    return;
  }
  prepare_extended_area(nwr);
  const std::int64_t ext_words =
      extended_first > 0 ? static_cast<std::int64_t>(extended_last) - extended_first + 1 : 0;
  const std::int32_t ne = static_cast<std::int32_t>(std::max<std::int64_t>((ext_words + 1) / (nwr + 5), 0));
  const std::int64_t nm =
      (static_cast<std::int64_t>(length) - 3 * static_cast<std::int64_t>(ne) - (f + 3) - 199) / (nwr + 8);
  if (nm < 3) {
    too_small(static_cast<std::int32_t>(nm));
    if (ne > 0) oversize_extended_area(length, f, nwr);
    print("     LEAVING BUOP01");
    return;
  }
  const std::int32_t h = f + 2;
  DHSWRK.at(h - 2) = h;
  DHSWRK.at(h - 1) = h;
  DHSWRK.buffer_header = h;

  std::int64_t l = 3 * (ne + nm);
  if (l % 2 == 0) ++l;
  std::int64_t x = l + 2;
  for (;; x += 2) {
    const auto limit = std::llround(std::sqrt(static_cast<double>(x))) + 1;
    bool prime = true;
    for (std::int64_t d = 3; d <= limit && prime; d += 2)
      if (x % d == 0 && x != d) prime = false;
    if (prime) break;
  }
  const auto size = static_cast<std::int32_t>(x);
  DHSWRK.at(h) = 0;
  DHSWRK.at(h + 1) = size;
  if (KELE.IPSWAL >= 0)
    print(fmt("(4X,A,I6,A,I5)", {" HASHING TABLE WITH ", size, " ENTRIES AT INDEX", h}));

  // The buffers join the free chain in layout order, main area first. They
  // are not written here: the pool hands out each buffer in that order when
  // it is first needed, with its header words cleared then (pool_index.hpp),
  // so that the open touches no page of a large area.
  const std::int32_t b1 = f + size + 7;
  DHSWRK.next_free = b1;
  const std::int32_t buffers = (length - (f + size + 5) - 199) / (nwr + 5);
  pool::BufferLayout layout{.main_first = b1, .main_count = buffers, .stride = nwr + 5, .table_size = size};
  DHSWRK.buffers = buffers;
  if (KELE.IPSWAL >= 0)
    print(fmt("(4X,A,I8,A,I6,A,I5)", {" BUFFER AREA=", length - b1, " BUFFER SIZE=", nwr,
                                      " NUMBER OF BUFFERS=", buffers}));
  if (ne > 2) {
    DHSWRK.at(h) = extended_first;
    layout.extended_first = extended_first;
    layout.extended_count = ne;
    DHSWRK.buffers = buffers + ne;
    if (KELE.IPSWAL >= 0) {
      print(fmt("(4X,A,I12,A,I6,A,I5)", {" EXTENDED BUFFER AREA=", static_cast<std::int32_t>(ext_words),
                                         " BUFFER SIZE=", nwr, " NUMBER OF BUFFERS=", ne}));
      print("");
    }
  }
  pool::index_built(layout);
  if (KELE.IPSWAL >= 2) {
    print("");
    print("     LEAVING BUOP01");
  }
}

}  // namespace torvi
