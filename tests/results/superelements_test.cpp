// Superelements on a database results file: headers saved under a reference,
// the file closed and reopened, and the selection restoring only the chosen
// superelement's data groups.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "records_fixture.hpp"
#include "results/superelements.hpp"

namespace torvi {
namespace {

class Superelements : public test::RecordsTest {
 protected:
  void reopen() {
    std::int32_t st = -1;
    CLOS73(0, st);
    ASSERT_EQ(st, 0);
    std::array<char, 8> status{};
    assign_text(status, "OLD");
    OPEN73(1, "", "model", ".KAQ", status);
    ASSERT_NE(trim_text(text_view(status)), "ERROR");
  }
  static std::int32_t select(std::int32_t& ref) {
    std::int32_t st = -1;
    CSEL73(ref, st);
    return st;
  }
};

TEST_F(Superelements, SelectionSeesOnlyTheChosenSuperelement) {
  std::int32_t st = -1;
  ASSERT_EQ(store("GCOORD", {3.0f, 1.0f, 101.0f}), 0);
  ASSERT_EQ(store("GCOORD", {3.0f, 2.0f, 102.0f}), 0);
  PSEL73(1, st);
  ASSERT_EQ(st, 0);
  RSEL73(st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(store("GCOORD", {3.0f, 3.0f, 203.0f}), 0);
  ASSERT_EQ(store("CPDATA", {2.0f, 7.0f}), 0);
  PSEL73(2, st);
  ASSERT_EQ(st, 0);
  PSEL73(2, st);  // the same reference again
  EXPECT_EQ(st, 7342);
  RSEL73(st);
  reopen();

  std::int32_t ref = 2;
  ASSERT_EQ(select(ref), 0);
  EXPECT_EQ(fetch("GCOORD", {3}).words, (std::vector<float>{3.0f, 3.0f, 203.0f}));
  EXPECT_EQ(fetch("GCOORD", {1}).status, 7306);
  EXPECT_EQ(fetch("CPDATA", {1}).words, (std::vector<float>{2.0f, 7.0f}));

  ref = 1;
  ASSERT_EQ(select(ref), 0);
  EXPECT_EQ(fetch("GCOORD", {1}).words, (std::vector<float>{3.0f, 1.0f, 101.0f}));
  EXPECT_EQ(fetch("GCOORD", {2}).words, (std::vector<float>{3.0f, 2.0f, 102.0f}));
  EXPECT_EQ(fetch("GCOORD", {3}).status, 7305);
  EXPECT_EQ(fetch("CPDATA", {1}).status, 7309);
  EXPECT_EQ(select(ref), 0);  // already selected

  ref = 0;  // the first superelement of the file
  RSEL73(st);
  EXPECT_EQ(select(ref), 0);
  EXPECT_EQ(ref, 1);
  ref = 7;
  EXPECT_EQ(select(ref), 7345);
}

TEST_F(Superelements, ManySavesContinueTheKeyTableInExtensionAreas) {
  constexpr std::int32_t kSaves = 200;  // far more entries than the first area holds
  std::int32_t st = -1;
  for (std::int32_t s = 1; s <= kSaves; ++s) {
    RSEL73(st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(store("GCOORD", {3.0f, 1.0f, static_cast<float>(s)}), 0) << s;
    PSEL73(s, st);
    ASSERT_EQ(st, 0) << s;
  }
  reopen();
  for (std::int32_t s = 1; s <= kSaves; ++s) {
    std::int32_t ref = s;
    ASSERT_EQ(select(ref), 0) << s;
    const auto f = fetch("GCOORD", {1});
    ASSERT_EQ(f.words, (std::vector<float>{3.0f, 1.0f, static_cast<float>(s)})) << s << " status " << f.status;
  }
}

// A table of two references whose first dimension is past the compatible
// form (21473) is saved in the expanded form; selecting the superelement
// again restores both dimensions, so that its records are counted and found.
TEST_F(Superelements, AnExpandedHeaderOfTwoReferencesIsRestoredWithBothDimensions) {
  std::int32_t st = -1;
  for (const float load_case : {7.0f, 21474.0f})
    ASSERT_EQ(store("BNLOAD", {12.0f, load_case, 1.0f, 0.0f, 0.0f, 3.0f, 6.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}), 0);
  PSEL73(1, st);
  ASSERT_EQ(st, 0);
  RSEL73(st);
  reopen();
  std::int32_t ref = 1;
  ASSERT_EQ(select(ref), 0);
  std::int32_t nrec = 0, nref = 0;
  std::array<std::int32_t, 3> dims{};
  GNRC73("BNLOAD", nrec, dims, nref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nrec, 2);
  EXPECT_EQ(dims[0], 21474);
  EXPECT_EQ(dims[1], 3);
  EXPECT_EQ(fetch("BNLOAD", {21474, 3}).words.at(1), 21474.0f);
}

}  // namespace
}  // namespace torvi
