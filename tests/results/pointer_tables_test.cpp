// Pointer tables on a database results file: the header block in front of a
// table, the enlargement that keeps the entries, the refused reductions, the
// header and product limits, and the compatible and expanded header forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "results/pointer_tables.hpp"
#include "results/results_files.hpp"
#include "records_fixture.hpp"

namespace torvi {
namespace {

// A fresh database results file "model.KAQ" open as file 1.
class PointerTables : public test::RecordsTest {
 protected:
  static std::vector<std::int32_t> words(std::int32_t ip, std::int32_t n) {
    std::vector<std::int32_t> w(static_cast<std::size_t>(n));
    MARI02(1, ip, n, w);
    EXPECT_EQ(KELE.IERR, 0);
    return w;
  }
  static void put(std::int32_t ip, std::int32_t value) {
    std::array<std::int32_t, 1> w{value};
    MAWI02(1, ip, 1, w);
  }
  // The packed name as stored: header word 8 x 256 + 3, then the eight
  // characters four to a word in byte order.
  static std::vector<std::int32_t> packed(const char (&name)[9]) {
    std::vector<std::int32_t> w{8 * 256 + 3, 0, 0};
    std::memcpy(&w[1], name, 8);
    return w;
  }
  bool printed_start(const std::string& start) const {
    for (const std::string& line : printed())
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }
};

TEST_F(PointerTables, OneReferenceTableIsStoredEnlargedAndNotReduced) {
  std::int32_t st = -1;
  const std::array<std::int32_t, 1> five{5};
  PTAB73("GCOORD", five, 100, st);  // predefined, code 21: one reference
  ASSERT_EQ(st, 0);
  ASSERT_EQ(RFPTAB.NPTAB, 1);
  const std::int32_t P = header_word(1, kIFAREA);
  ASSERT_GT(P, 0);
  EXPECT_EQ(header_word(1, kIPTAB), P + 8);
  EXPECT_EQ(header_word(1, kNRTAB), 121);
  std::vector<std::int32_t> block = packed("GCOORD  ");
  block.insert(block.end(), {5, 21, P + 8, 0, 5});
  EXPECT_EQ(words(P, 8), block);
  EXPECT_EQ(words(P + 8, 6), std::vector<std::int32_t>(6, 0));

  // Entries 1 to 5 stored, as the record writer leaves them.
  for (std::int32_t r = 1; r <= 5; ++r) put(P + 8 + r, 1000 + r);
  header_word(1, kNWTAB) = 5;

  const std::array<std::int32_t, 1> seven{7};
  PTAB73("GCOORD", seven, 100, st);
  EXPECT_EQ(st, 7310);
  const std::int32_t P2 = header_word(1, kIFAREA);
  EXPECT_NE(P2, P);
  EXPECT_EQ(header_word(1, kIPTAB), P2 + 8);
  EXPECT_EQ(header_word(1, kNWALL), 7);
  EXPECT_EQ(header_word(1, kNWTAB), 5);
  block = packed("GCOORD  ");
  block.insert(block.end(), {5, 21, P2 + 8, 5, 7});
  EXPECT_EQ(words(P2, 8), block);
  EXPECT_EQ(words(P2 + 8, 8), (std::vector<std::int32_t>{0, 1001, 1002, 1003, 1004, 1005, 0, 0}));

  // The same size again changes nothing.
  PTAB73("GCOORD", seven, 100, st);
  EXPECT_EQ(st, 7310);
  EXPECT_EQ(header_word(1, kIFAREA), P2);

  // Below the highest reference stored: refused, the table kept.
  const std::array<std::int32_t, 1> three{3};
  PTAB73("GCOORD", three, 100, st);
  EXPECT_EQ(st, 7333);
  EXPECT_EQ(header_word(1, kIFAREA), P2);
  EXPECT_EQ(header_word(1, kNWALL), 7);
  EXPECT_TRUE(printed_line("     WARNING PTAB73, IDGR: GCOORD"));
  EXPECT_TRUE(printed_line("     Attempt to reduce pointer table size is ignored."));
}

struct FormCase {
  const char* name;
  std::int32_t code;
  std::array<std::int32_t, 3> dims;
  std::int32_t form;
  std::vector<std::int32_t> dim_words;  // from word n + 4 on
};

TEST_F(PointerTables, HeaderFormsAtTheirBoundaries) {
  // Allocated dimensions packed as NWALL x 100000 + d2 (two references) or
  // NWALL x 1000000 + d2 x 1000 + d3 (three); the in-use ones are still 0.
  const std::vector<FormCase> cases{
      {"TWOA", 122, {21473, 1, 0}, 5, {0, 2147300001}},
      {"TWOB", 122, {21474, 1, 0}, 7, {0, 21474, 0, 1}},
      {"TWOC", 122, {1, 99999, 0}, 5, {0, 199999}},
      {"TWOD", 122, {1, 100000, 0}, 7, {0, 1, 0, 100000}},
      {"THRA", 123, {2147, 483, 1}, 5, {0, 2147483001}},
      // Within the bounds 2147/999/999 but 2147484001 exceeds 2^31 - 1.
      {"THRB", 123, {2147, 484, 1}, 9, {0, 2147, 0, 484, 0, 1}},
      {"THRC", 123, {1, 999, 999}, 5, {0, 1999999}},
      {"THRD", 123, {1, 1000, 1}, 9, {0, 1, 0, 1000, 0, 1}},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t st = -1;
    const std::int32_t nref = c.code % 10;
    PTAB73(c.name, std::span<const std::int32_t>(c.dims.data(), static_cast<std::size_t>(nref)), c.code, st);
    ASSERT_EQ(st, 0);
    const std::int32_t k = RFPTAB.NPTAB;
    const std::int32_t P = header_word(k, kIFAREA);
    EXPECT_EQ(header_word(k, kIPTAB), P + 3 + c.form);
    std::vector<std::int32_t> expected{c.form, c.code - 100, P + 3 + c.form};
    expected.insert(expected.end(), c.dim_words.begin(), c.dim_words.end());
    EXPECT_EQ(words(P + 3, static_cast<std::int32_t>(expected.size())), expected);
  }
  // The expanded form of three references is reported at print switch 0.
  EXPECT_TRUE(printed_line("     Pointer table for  THRB      in expanded format on file."));
  EXPECT_TRUE(printed_line("     Pointer table for  THRD      in expanded format on file."));
  EXPECT_FALSE(printed_start("     Pointer table for  TWO"));
}

TEST_F(PointerTables, HeaderAndProductLimits) {
  std::int32_t st = -1;
  const std::array<std::int32_t, 1> one{1};
  for (int n = 1; n <= 200; ++n) {
    char name[9];
    std::snprintf(name, sizeof name, "G%03d", n);
    PTAB73(name, one, 101, st);
    ASSERT_EQ(st, 0) << name;
  }
  PTAB73("G201", one, 101, st);
  EXPECT_EQ(st, -7334);
  EXPECT_EQ(RFPTAB.NPTAB, 200);
  EXPECT_TRUE(printed_line(" *** ERROR PTAB73, ERROR FLAG= -7334"));
  EXPECT_TRUE(printed_line(" NGROUP: 201"));
  EXPECT_TRUE(printed_line("     Too many pointer tables. IDGR: G201"));
}

TEST_F(PointerTables, ProductAboveTheLimitIsRefusedAndKeepsAnOldTable) {
  std::int32_t st = -1;
  // 46340 x 46340 = 2147395600 > 2147300000.
  const std::array<std::int32_t, 2> big{46340, 46340};
  PTAB73("PRODA", big, 122, st);
  EXPECT_EQ(st, -7335);
  EXPECT_TRUE(printed_line(" *** ERROR PTAB73, ERROR FLAG= -7335"));
  EXPECT_TRUE(printed_line("     Maximum reference value exceeded. IDGR: PRODA    NTAB: 122 ITAB: 46340 46340"));

  // Refusing to enlarge an existing table leaves it as it was.
  const std::array<std::int32_t, 2> small{2, 3};
  PTAB73("PRODB", small, 122, st);
  ASSERT_EQ(st, 0);
  const std::int32_t k = RFPTAB.NPTAB;
  const std::int32_t P = header_word(k, kIFAREA);
  PTAB73("PRODB", big, 122, st);
  EXPECT_EQ(st, -7335);
  EXPECT_EQ(header_word(k, kIFAREA), P);
  EXPECT_EQ(header_word(k, kIPTAB), P + 8);
  EXPECT_EQ(header_word(k, kNWALL), 2);
  EXPECT_EQ(header_word(k, kNWALL2), 3);
  EXPECT_EQ(header_word(k, kNRTAB), 122);
}


// Record chunks: chunk size C = buffer words x precision indicator; a chunk
// ends on a multiple of C; with more than 50 chunks counted, reference r goes
// to chunk (50 r - 50) / count + 1.
TEST_F(PointerTables, RecordChunksEndOnTheChunkSizeAndShareOutReferences) {
  const std::int32_t nspi = MDIP02(1);
  const std::int32_t C = DHSWRK.NWR * nspi;
  const std::int32_t W = 100 * nspi;
  std::int32_t ipt = 0, st = -1;
  const std::array<std::int32_t, 1> first{1};
  CHNK73("BNLOAD", first, 0, 1, ipt, W, st);
  ASSERT_EQ(st, 0);
  const std::int32_t a = ipt;
  const std::int32_t m = a % C;
  const std::int32_t end = m > 1 ? a - m + C : a + C - 1;  // last word of chunk 1
  std::int32_t served = 1;
  for (;;) {
    CHNK73("BNLOAD", first, 0, 1, ipt, W, st);
    ASSERT_EQ(st, 0);
    if (a + served * W + W - 1 > end) break;
    EXPECT_EQ(ipt, a + served * W) << served;
    ++served;
  }
  EXPECT_NE(ipt, a + served * W);  // the next request opens a new chunk
  EXPECT_EQ(ipt % C, 1 % C);      // which starts just after a multiple of C

  // A request of a whole chunk or more is allocated on its own.
  std::int32_t big = 0;
  CHNK73("BNLOAD", first, 0, 1, big, C, st);
  EXPECT_EQ(st, 0);
  EXPECT_GT(big, 0);

  // The pool released; then taken afresh and counted to 120 chunks.
  CHNK73("", {}, 0, 0, ipt, 0, st);
  EXPECT_EQ(st, 0);
  const std::array<std::int32_t, 1> r120{120};
  CHNK73("BNDISPL", r120, 0, 1, ipt, 0, st);
  ASSERT_EQ(st, 0);
  auto at = [&](std::int32_t r) {
    const std::array<std::int32_t, 1> ref{r};
    std::int32_t p = 0, s = -1;
    CHNK73("BNDISPL", ref, 0, 1, p, 10 * nspi, s);
    EXPECT_EQ(s, 0);
    return p;
  };
  const std::int32_t p120 = at(120);  // (6000 - 50) / 120 + 1 = 50
  EXPECT_EQ(at(119), p120 + 10 * nspi);  // 50 as well
  const std::int32_t p118 = at(118);     // 49
  EXPECT_NE(p118, p120 + 20 * nspi);
  const std::int32_t p1 = at(1);          // 1
  EXPECT_EQ(at(3), p1 + 10 * nspi);       // (150 - 50) / 120 + 1 = 1
  EXPECT_NE(at(4), p1 + 20 * nspi);       // 2
}


// A temporary table of two references is a list of record pointers; its
// completion indexes the records by the references stored in them.
TEST_F(PointerTables, CompletingAListIndexesAndChainsTheRecords) {
  std::int32_t st = -1;
  const std::array<std::int32_t, 2> open{0, 0};
  PTAB73("BNLOAD", open, 100, st);  // predefined, code 52: type 5, two references
  ASSERT_EQ(st, 0);
  PTAB73("PAIR", open, 122, st);    // type 2, two references
  ASSERT_EQ(st, 0);
  ASSERT_EQ(header_word(1, kNWALL), -1);
  ASSERT_EQ(test::fake_units.state[1], 1);  // units 1 and 2 lent
  ASSERT_EQ(test::fake_units.state[2], 1);

  // A record of 6 words with references (r1, r2) in words 2 and 6 (type 5)
  // or 2 and 3 (type 2), with a link word in front; its pointer is appended.
  auto store = [&](std::int32_t k, std::int32_t type, std::int32_t r1, std::int32_t r2) {
    std::int32_t file = 1;
    const std::int32_t area = IAMS03(file, 7);
    std::array<float, 7> rec{-1.0F, 6.0F, float(r1), 0.5F, 0.5F, 0.5F, 0.5F};
    if (type == 5) rec[6] = float(r2);
    else rec[3] = float(r2);
    std::int32_t ip = area;
    MAWS02(1, ip, 7, rec);
    const std::int32_t p = area + 1;
    std::int32_t at = header_word(k, kIPTAB) + 1 + header_word(k, kIDSEQ);
    const std::array<std::int32_t, 1> ptr{p};
    NCDW01(header_word(k, kIATAB), at, 1, ptr);
    header_word(k, kIDSEQ) += 1;
    header_word(k, kNWTAB) = std::max(header_word(k, kNWTAB), r1);
    header_word(k, kNWTAB2) = std::max(header_word(k, kNWTAB2), r2);
    return p;
  };
  const std::int32_t a = store(1, 5, 2, 3), b = store(1, 5, 2, 3), c = store(1, 5, 1, 1);
  const std::int32_t d = store(2, 2, 1, 2), e = store(2, 2, 1, 2);
  (void)e;

  // Selecting the output file as input completes both tables; the status of
  // the last completion is left.
  std::int32_t in = 1, none = 0;
  SRES73(in, "QUELBA", none, "DEFAULT", 1, st);
  EXPECT_EQ(st, 7307);
  EXPECT_EQ(header_word(1, kNWALL), 2);
  EXPECT_EQ(header_word(1, kNWALL2), 3);
  EXPECT_EQ(header_word(1, kIATAB), 0);
  EXPECT_EQ(test::fake_units.state[1], 0);
  const std::int32_t t = header_word(1, kIPTAB);
  // Entry of (r1, r2) at IPTAB + (r1 - 1) x 3 + r2.
  EXPECT_EQ(words(t, 7), (std::vector<std::int32_t>{0, c, 0, 0, 0, 0, a}));
  // The links are integer bit patterns written as one real each.
  auto link = [&](std::int32_t p) {
    std::array<float, 1> v{};
    std::int32_t ip = p - 1;
    MARS02(1, ip, 1, v);
    return std::bit_cast<std::int32_t>(v[0]);
  };
  EXPECT_EQ(link(a), b);
  EXPECT_EQ(link(b), 0);

  EXPECT_EQ(header_word(2, kNWALL), 1);
  EXPECT_EQ(words(header_word(2, kIPTAB), 3), (std::vector<std::int32_t>{0, 0, d}));
  EXPECT_TRUE(printed_line("     Record is already established. IDGR: PAIR           1       2"));

  // A table that is not temporary is left alone.
  PTCL73("PAIR", st);
  EXPECT_EQ(st, 0);
}

}  // namespace
}  // namespace torvi
