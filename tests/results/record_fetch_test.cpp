// Fetching records from the database: records longer than the caller's array,
// parts from a given word, stored references checked, record counts and the
// next-record reading in the orders of a two-reference table.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "records_fixture.hpp"

namespace torvi {
namespace {

using Fetch = test::RecordsTest;

std::vector<float> ten_words() { return {10.0f, 3.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}; }

TEST_F(Fetch, LongRecordComesInParts) {
  ASSERT_EQ(store("GCOORD", ten_words()), 0);
  ASSERT_EQ(read_back(), 0);
  const auto head = fetch("GCOORD", {3}, 6);
  EXPECT_EQ(head.status, 7304);
  EXPECT_EQ(head.nwr, 6);
  EXPECT_EQ(head.words, (std::vector<float>{10.0f, 3.0f, 1.0f, 2.0f, 3.0f, 4.0f}));

  struct Case {
    std::int32_t iprec, room, status, nwr;
    std::vector<float> words;
  };
  const std::vector<Case> cases{
      {7, 6, 0, 4, {5.0f, 6.0f, 7.0f, 8.0f}},  // the rest after the first part
      {7, 3, 7304, 3, {5.0f, 6.0f, 7.0f}},
      {10, 6, 0, 1, {8.0f}},                   // the last word alone
      {11, 6, 7332, 10, {}},                   // past the end: NWR is the length
      {0, 6, 7332, 10, {}},                    // before the record: refused
  };
  const std::array<std::int32_t, 1> ref{3};
  for (const Case& c : cases) {
    std::vector<float> rec(6, -1.0f);
    std::int32_t nwr = -5, st = -1;
    GREM73("GCOORD", nwr, ref, 1, c.iprec, rec, c.room, st);
    EXPECT_EQ(st, c.status) << c.iprec;
    EXPECT_EQ(nwr, c.nwr) << c.iprec;
    if (!c.words.empty()) {
      rec.resize(c.words.size());
      EXPECT_EQ(rec, c.words) << c.iprec;
    }
  }
}

TEST_F(Fetch, MissingTablesEntriesAndReferences) {
  ASSERT_EQ(store("GCOORD", ten_words()), 0);
  ASSERT_EQ(read_back(), 0);
  struct Case {
    const char* name;
    std::vector<std::int32_t> refs;
    std::int32_t status;
  };
  const std::vector<Case> cases{
      {"GNODE", {1}, 7309},    // predefined, no table
      {"NOSUCH", {1}, 7309},   // unknown
      {"GCOORD", {2}, 7306},   // inside the table, no record
      {"GCOORD", {4}, 7305},   // beyond the table
      {"GCOORD", {0}, 7305},
      {"GCOORD", {}, 7305},    // no reference given for a one-reference group
  };
  for (const Case& c : cases) {
    const auto f = fetch(c.name, c.refs);
    EXPECT_EQ(f.status, c.status) << c.name;
  }
}

TEST_F(Fetch, WrongStoredReferenceIsAnError) {
  ASSERT_EQ(store("GCOORD", {3.0f, 12.0f, 1.0f}), 0);
  ASSERT_EQ(store("GCOORD", {3.0f, 13.0f, 2.0f}), 0);
  ASSERT_EQ(read_back(), 0);
  // Point entry 13 at the record stored under 12.
  const std::int32_t base = header_word(1, kIPTAB);
  std::array<std::int32_t, 1> p12{};
  std::int32_t ip = base + 12;
  MARI02(1, ip, 1, p12);
  ip = base + 13;
  MAWI02(1, ip, 1, p12);
  const auto f = fetch("GCOORD", {13});
  EXPECT_EQ(f.status, -7356);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM GRES73, ERROR FLAG = -7356"));
}

TEST_F(Fetch, CountsAndRewind) {
  std::int32_t st = 0;
  const std::array<std::int32_t, 2> dims{4, 5};
  PTAB73("PAIR", dims, 122, st);  // two references, type 2
  ASSERT_EQ(st, 0);
  for (const auto& [r1, r2] : std::vector<std::pair<float, float>>{{1, 1}, {2, 5}, {4, 3}})
    ASSERT_EQ(store("PAIR", {3.0f, r1, r2}), 0);
  ASSERT_EQ(store("CPDATA", {2.0f, 1.0f}), 0);
  ASSERT_EQ(read_back(), 0);
  std::int32_t nrec = -1, nref = -1;
  std::array<std::int32_t, 3> idim{-1, -1, -1};
  GNRC73("PAIR", nrec, idim, nref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nrec, 3);
  EXPECT_EQ(nref, 2);
  EXPECT_EQ(idim[0], 4);
  EXPECT_EQ(idim[1], 5);
  GNRC73("GNODE", nrec, idim, nref, st);
  EXPECT_EQ(st, 7309);
  EXPECT_EQ(nrec, 0);
  GNRC73("NOSUCH", nrec, idim, nref, st);
  EXPECT_EQ(st, 7331);
  RWND73("GNODE", 0, st);
  EXPECT_EQ(st, 7309);
}

TEST_F(Fetch, NextRecordVisitsInTheChosenOrderAndRestartsAfterTheEnd) {
  std::int32_t st = 0;
  const std::array<std::int32_t, 2> dims{2, 3};
  PTAB73("PAIR", dims, 122, st);
  ASSERT_EQ(st, 0);
  for (float r1 = 1; r1 <= 2; ++r1)
    for (float r2 = 1; r2 <= 3; ++r2) ASSERT_EQ(store("PAIR", {3.0f, r1, r2}), 0);
  ASSERT_EQ(read_back(), 0);
  std::array<char, 8> name{};
  assign_text(name, "PAIR");
  auto visits = [&] {
    std::vector<std::pair<int, int>> seen;
    std::vector<float> rec(3);
    for (std::int32_t nwr = 0;;) {
      GREC73(name, nwr, rec, 3, st);
      if (st != 0) break;
      seen.emplace_back(static_cast<int>(rec[1]), static_cast<int>(rec[2]));
    }
    return seen;
  };
  RWND73("PAIR", 2, st);
  ASSERT_EQ(st, 0);
  const std::vector<std::pair<int, int>> first_fastest{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}};
  EXPECT_EQ(visits(), first_fastest);
  EXPECT_EQ(st, 7303);
  EXPECT_EQ(visits(), first_fastest);  // begins again after the end
  RWND73("PAIR", 1, st);
  EXPECT_EQ(visits(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
}

}  // namespace
}  // namespace torvi
