// Storing result records on the database: table positions from the reference
// values, enlargement, duplicates, refused references, numbering of groups
// without references and chains of load records.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "records_fixture.hpp"

namespace torvi {
namespace {

using Records = test::RecordsTest;

TEST_F(Records, ReferenceBeyondTheTableEnlargesItAndADuplicateChangesNothing) {
  std::int32_t st = -1;
  const std::array<std::int32_t, 1> five{5};
  // The table starts with five allocated entries, so the first store below, at reference 7, lies
  // past it.
  PTAB73("GCOORD", five, 100, st);  // one reference, type 2
  ASSERT_EQ(st, 0);
  // The store reports 7305 but still keeps the record, and the table grows to exactly the new
  // reference, 7, rather than by a fixed step.
  EXPECT_EQ(store("GCOORD", {5.0f, 7.0f, 1.5f, 2.5f, 3.5f}), 7305);
  EXPECT_EQ(header_word(1, kNWALL), 7);
  EXPECT_EQ(header_word(1, kNWTAB), 7);
  // In a one-reference table the entry for reference r is word IPTAB + r, here IPTAB + 7.
  const std::int32_t entry = header_word(1, kIPTAB) + 7;
  std::array<std::int32_t, 1> first{};
  std::int32_t ip = entry;
  MARI02(1, ip, 1, first);

  // A second record under reference 7 gives 7307 and a warning naming the group and both counters.
  // The entry's pointer must still be the first record's, which the fetch at the end confirms by
  // returning the first record's words.
  EXPECT_EQ(store("GCOORD", {5.0f, 7.0f, 9.0f, 9.0f, 9.0f}), 7307);
  EXPECT_TRUE(printed_line("     Record is already established. IDGR: GCOORD         1       7"));
  std::array<std::int32_t, 1> again{};
  ip = entry;
  MARI02(1, ip, 1, again);
  EXPECT_EQ(again[0], first[0]);

  ASSERT_EQ(read_back(), 0);
  const auto f = fetch("GCOORD", {7});
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.words, (std::vector<float>{5.0f, 7.0f, 1.5f, 2.5f, 3.5f}));
}

TEST_F(Records, ZeroOrNegativeReferencesAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::vector<float> rec;
  };
  // Each group reads its reference from a different field, and a real reference is rounded before
  // it is checked. So 0.4 in BNLOAD's field 6 counts as 0, and every case must be refused.
  const std::vector<Case> cases{
      {"GCOORD", {5.0f, 0.0f, 1.0f, 1.0f, 1.0f}},        // one reference in field 2
      {"GNODE", {5.0f, 4.0f, -2.0f, 1.0f, 1.0f}},        // type 3: field 3
      {"BNLOAD", {7.0f, 1.0f, 2.0f, 3.0f, 4.0f, 0.4f, 1.0f}},  // type 5: field 6 rounds to 0
      {"BNDISPL", {6.0f, 3.0f, 2.0f, 3.0f, 4.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store(c.name, c.rec), -7336) << c.name;
    std::int32_t IND = 0, NREF = 0, IREC = 0, st = 0;
    // IDGO73 locates the group's header. Where one exists (IND > 0), its highest stored reference
    // and its sequence counter must both still be 0, showing that nothing was recorded for the
    // refused store.
    IDGO73(c.name, IND, NREF, IREC, st);
    if (IND > 0) {
      // hdr is indexed from the group's header offset, so word kNWTAB of the header lies at IND +
      // kNWTAB - 1.
      EXPECT_EQ(RFPTAB.hdr(IND + kNWTAB - 1), 0) << c.name;
      EXPECT_EQ(RFPTAB.hdr(IND + kIDSEQ - 1), 0) << c.name;
    }
  }
}

TEST_F(Records, GroupsWithoutReferencesAreNumberedInOrder) {
  // CPDATA is predefined without references; a permanent table of 2 entries
  // grows with the third record.
  for (const float v : {10.0f, 20.0f}) EXPECT_EQ(store("CPDATA", {2.0f, v}), 0);
  std::int32_t st = 0;
  const std::array<std::int32_t, 1> two{2};
  PTAB73("RSUMMASS", two, 100, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(store("RSUMMASS", {2.0f, 1.0f}), 0);
  EXPECT_EQ(store("RSUMMASS", {2.0f, 2.0f}), 0);
  // The third RSUMMASS record passes the two allocated entries and gives 7305, yet it is stored
  // under number 3, as the fetch loop shows.
  EXPECT_EQ(store("RSUMMASS", {2.0f, 3.0f}), 7305);
  // CPDATA's third record is numbered 3 even though RSUMMASS records were stored between its
  // second and third.
  EXPECT_EQ(store("CPDATA", {2.0f, 30.0f}), 0);
  ASSERT_EQ(read_back(), 0);
  for (std::int32_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(fetch("CPDATA", {n}).words, (std::vector<float>{2.0f, 10.0f * static_cast<float>(n)}));
    EXPECT_EQ(fetch("RSUMMASS", {n}).words, (std::vector<float>{2.0f, static_cast<float>(n)}));
  }
  // Only three CPDATA records exist, so a fourth is beyond the table.
  EXPECT_EQ(fetch("CPDATA", {4}).status, 7305);
}

TEST_F(Records, UnknownGroupGetsAOneReferenceTable) {
  // MYGROUP is not known beforehand, and storing its record under reference 2 creates a table for
  // it.
  EXPECT_EQ(store("MYGROUP", {3.0f, 2.0f, 8.5f}), 0);
  ASSERT_EQ(read_back(), 0);
  const auto f = fetch("MYGROUP", {2});
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.words, (std::vector<float>{3.0f, 2.0f, 8.5f}));
  // Entry 1 lies inside that table but holds no record, which gives 7306 rather than the 7305 of a
  // reference beyond the table.
  EXPECT_EQ(fetch("MYGROUP", {1}).status, 7306);
}

TEST_F(Records, LoadRecordsWithTheSameKeysAreChained) {
  // BNLOAD: load case in field 2, node in field 6; BNMASS: node in field 2.
  EXPECT_EQ(store("BNLOAD", {6.0f, 3.0f, 0.0f, 0.0f, 0.0f, 2.0f}), 0);
  EXPECT_EQ(store("BNLOAD", {7.0f, 3.0f, 1.0f, 0.0f, 0.0f, 2.0f, 5.0f}), 0);
  EXPECT_EQ(store("BNMASS", {3.0f, 4.0f, 1.0f}), 0);
  EXPECT_EQ(store("BNMASS", {3.0f, 4.0f, 2.0f}), 0);
  EXPECT_EQ(store("BNMASS", {3.0f, 4.0f, 3.0f}), 0);
  ASSERT_EQ(read_back(), 0);

  auto first = fetch("BNLOAD", {3, 2});
  // Both BNLOAD records carry load case 3 and node 2, so they share one chain. The fetch returns
  // the first of them with 7351, and GREC73 then returns the second with 7352, the last in the
  // chain.
  EXPECT_EQ(first.status, 7351);
  EXPECT_EQ(first.words, (std::vector<float>{6.0f, 3.0f, 0.0f, 0.0f, 0.0f, 2.0f}));
  std::array<char, 8> name{};
  assign_text(name, "BNLOAD");
  std::vector<float> rec(16);
  std::int32_t nwr = 0, st = 0;
  GREC73(name, nwr, rec, 16, st);
  EXPECT_EQ(st, 7352);
  ASSERT_EQ(nwr, 7);
  EXPECT_EQ(rec[6], 5.0f);

  auto m = fetch("BNMASS", {4});
  EXPECT_EQ(m.status, 7351);
  EXPECT_EQ(m.words[2], 1.0f);
  assign_text(name, "BNMASS");
  // The three BNMASS records of node 4 come back in the order they were stored, with 7351 until
  // the last one gives 7352.
  for (const float v : {2.0f, 3.0f}) {
    GREC73(name, nwr, rec, 16, st);
    EXPECT_EQ(st, v == 3.0f ? 7352 : 7351);
    EXPECT_EQ(rec[2], v);
  }
}

TEST_F(Records, CutRecordStoresTheFirstPartButAllocatesTheWhole) {
  std::int32_t st = 0;
  const std::array<std::int32_t, 1> four{4};
  PTAB73("GCOORD", four, 100, st);
  std::vector<float> rec{8.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
  std::int32_t len = 5;
  // Only the first 5 of the 8 words are written, giving 7304, but an area of the full 8 words is
  // reserved on the file.
  PRES73("GCOORD", 8, rec, len, st);
  EXPECT_EQ(st, 7304);
  EXPECT_EQ(store("GCOORD", {2.0f, 2.0f}), 0);  // the next record after the area of 8
  ASSERT_EQ(read_back(), 0);
  const auto f = fetch("GCOORD", {1}, 5);
  EXPECT_EQ(f.status, 7304);
  EXPECT_EQ(f.words, (std::vector<float>{8.0f, 1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_EQ(fetch("GCOORD", {2}).words, (std::vector<float>{2.0f, 2.0f}));
}

TEST_F(Records, RawRecordsKeepTheirBitsAndMayBeLongerThanAnyStagingBuffer) {
  std::int32_t st = 0;
  const std::array<std::int32_t, 1> one{1};
  PTAB73("RAWLONG", one, 221, st);  // precision 2, type 2, one reference
  ASSERT_EQ(st, 0);
  std::vector<float> rec(1500);
  rec[0] = 1500.0f;
  rec[1] = 1.0f;
  // The words are signalling-NaN bit patterns, which a float conversion may alter. They are
  // compared bit by bit because a NaN never equals itself.
  for (std::size_t i = 2; i < rec.size(); ++i) rec[i] = std::bit_cast<float>(0x7FA00000u + static_cast<std::uint32_t>(i));
  EXPECT_EQ(store("RAWLONG", rec), 0);
  ASSERT_EQ(read_back(), 0);
  // The room of 1600 words exceeds the 1500-word record, so the whole record must come back with
  // status 0.
  const auto f = fetch("RAWLONG", {1}, 1600);
  ASSERT_EQ(f.status, 0);
  ASSERT_EQ(f.words.size(), rec.size());
  for (std::size_t i = 0; i < rec.size(); ++i)
    ASSERT_EQ(std::bit_cast<std::uint32_t>(f.words[i]), std::bit_cast<std::uint32_t>(rec[i])) << i;
}

TEST_F(Records, PartsExtendMoveAndRewriteRecords) {
  std::int32_t st = 0;
  const std::array<std::int32_t, 1> four{4};
  PTAB73("GCOORD", four, 100, st);
  ASSERT_EQ(store("GCOORD", {10.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f}), 0);
  const std::int32_t entry = header_word(1, kIPTAB) + 1;
  auto pointer = [&] {
    std::array<std::int32_t, 1> p{};
    std::int32_t ip = entry;
    MARI02(1, ip, 1, p);
    return p[0];
  };
  const std::int32_t old = pointer();
  const std::array<std::int32_t, 1> ref{1};
  const std::vector<float> part{11.0f, 12.0f, 13.0f};
  // Writing words 11 to 13 into a record declared 20 words long makes it outgrow its 10-word area,
  // so the record is moved and its table entry changes.
  PREM73("GCOORD", 20, ref, 1, 11, part, 3, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(pointer(), old);
  // A part running past the end is cut to it; a part after the end is refused.
  const std::vector<float> tail{19.0f, 20.0f, 21.0f};
  // Words 19 to 21 run past word 20. Only 19 and 20 are written, and the call gives 7304.
  PREM73("GCOORD", 20, ref, 1, 19, tail, 3, st);
  EXPECT_EQ(st, 7304);
  PREM73("GCOORD", 20, ref, 1, 21, tail, 3, st);
  EXPECT_EQ(st, 7332);
  // A record that did not exist gets its length in word 1.
  ASSERT_EQ(store("GCOORD", {2.0f, 4.0f}), 0);
  const std::array<std::int32_t, 1> three{3};
  const std::vector<float> late{7.5f};
  // Reference 3 has no record yet. Writing word 4 creates the record with its declared length of 5
  // in word 1, as the GREM73 read below shows.
  PREM73("GCOORD", 5, three, 1, 4, late, 1, st);
  EXPECT_EQ(st, 0);
  // Load records cannot grow.
  ASSERT_EQ(store("BNMASS", {3.0f, 1.0f, 1.0f}), 0);
  PREM73("BNMASS", 6, ref, 1, 4, late, 1, st);
  // BNMASS records cannot be extended by PREM73, so the call is refused with -7353.
  EXPECT_EQ(st, -7353);

  ASSERT_EQ(read_back(), 0);
  const auto f = fetch("GCOORD", {1});
  ASSERT_EQ(f.status, 0);
  ASSERT_EQ(f.words.size(), 20u);
  // The move kept the original words 2 to 10, word 1 now holds the new length of 20, and the
  // inserted part follows at words 11 to 13.
  EXPECT_EQ(std::vector<float>(f.words.begin(), f.words.begin() + 13),
            (std::vector<float>{20.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 11.0f, 12.0f, 13.0f}));
  EXPECT_EQ(f.words[18], 19.0f);
  EXPECT_EQ(f.words[19], 20.0f);
  std::vector<float> rec(8);
  std::int32_t nwr = 0;
  GREM73("GCOORD", nwr, three, 1, 1, rec, 8, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nwr, 5);
  EXPECT_EQ(rec[0], 5.0f);
  EXPECT_EQ(rec[3], 7.5f);
}

TEST_F(Records, RawRecordsOfAnOpenTwoReferenceTableAreIndexedByTheirReferences) {
  std::int32_t st = 0;
  // The dimensions {-1, 0} leave the table open. Its sizes are taken later from the highest
  // references found in the stored records: 2 for the first and 3 for the second, as checked
  // below.
  const std::array<std::int32_t, 2> open{-1, 0};
  PTAB73("RAWPAIR", open, 222, st);  // precision 2, type 2, two references
  ASSERT_EQ(st, 0);
  ASSERT_EQ(store("RAWPAIR", {4.0f, 2.0f, 3.0f, 0.5f}), 0);
  ASSERT_EQ(store("RAWPAIR", {4.0f, 1.0f, 1.0f, 0.25f}), 0);
  ASSERT_EQ(read_back(), 0);  // completes the table from the references in the records
  EXPECT_EQ(header_word(1, kNWALL), 2);
  EXPECT_EQ(header_word(1, kNWALL2), 3);
  EXPECT_EQ(fetch("RAWPAIR", {2, 3}).words, (std::vector<float>{4.0f, 2.0f, 3.0f, 0.5f}));
  EXPECT_EQ(fetch("RAWPAIR", {1, 1}).words, (std::vector<float>{4.0f, 1.0f, 1.0f, 0.25f}));
}

}  // namespace
}  // namespace torvi
