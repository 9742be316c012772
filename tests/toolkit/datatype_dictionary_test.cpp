// The datatype dictionary: lookups by name, the walk over all slots, the
// record search by field values and the highest load case of a model.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model_fixture.hpp"
#include "toolkit/datatype_dictionary.hpp"

namespace torvi {
namespace {

// Outputs of one dictionary_entry call. p holds P1, P2, P3, NKEYD, NKEYE and NREFS in that order,
// and ierr starts at 99 so a call that never sets it is visible.
struct Entry {
  std::int32_t ierr = 99;
  std::string name, category, description;
  std::array<std::int32_t, 6> p{};
  std::vector<std::string> key_kinds, ref_kinds;
  std::vector<std::int32_t> key_pos, key_code, ref_pos, ref_code;
};

// Fills the name column with the wanted name, which options 1, 2 and 3 do not depend on. It then
// copies the columns back out trimmed, reading NKEYD + NKEYE key fields and NREFS reference
// fields, each capped at the column's capacity.
Entry dic(std::int32_t option, const std::string& want = "") {
  DictionaryColumns c;
  assign_text(c.name, want);
  assign_text(c.category, "----");
  assign_text(c.description, "----");
  Entry e;
  // A sentinel of -9 in every count shows when a call leaves a count untouched.
  c.p1 = c.p2 = c.p3 = c.nkeyd = c.nkeye = c.nrefs = -9;
  e.ierr = dictionary_entry(option, c);
  e.p = {c.p1, c.p2, c.p3, c.nkeyd, c.nkeye, c.nrefs};
  e.name = trim_text(text_view(c.name));
  e.category = trim_text(text_view(c.category));
  e.description = trim_text(text_view(c.description));
  // The key and reference columns are read only for a found entry (0), the last entry (1) or a
  // repeat (-1). On other codes the counts may still be the -9 sentinels.
  if (e.ierr == 0 || e.ierr == 1 || e.ierr == -1) {
    for (std::int32_t k = 0; k < e.p[3] + e.p[4] && k < kMaxKeyFields; ++k) {
      const auto at = static_cast<std::size_t>(k);
      e.key_kinds.emplace_back(trim_text(text_view(c.key_kinds[at])));
      e.key_pos.push_back(c.key_positions[at]);
      e.key_code.push_back(c.key_codes[at]);
    }
    for (std::int32_t k = 0; k < e.p[5] && k < kMaxReferenceFields; ++k) {
      const auto at = static_cast<std::size_t>(k);
      e.ref_kinds.emplace_back(trim_text(text_view(c.ref_kinds[at])));
      e.ref_pos.push_back(c.ref_positions[at]);
      e.ref_code.push_back(c.ref_codes[at]);
    }
  }
  return e;
}

class Dictionary : public ::testing::Test {
 protected:
  void SetUp() override { reset_toolkit_state(); }
  void TearDown() override { reset_toolkit_state(); }
};

// GNODE has NKEYD 1 and NKEYE 1, so two key fields are read: both NODE, at words 3 and 2.
TEST_F(Dictionary, LookupByNameGivesTheEntryColumns) {
  const Entry node = dic(0, "GNODE");
  EXPECT_EQ(node.ierr, 0);
  EXPECT_EQ(node.category, "MODL");
  EXPECT_EQ(node.description, "Node - identification");
  EXPECT_EQ(node.p, (std::array<std::int32_t, 6>{0, 0, 0, 1, 1, 0}));
  EXPECT_EQ(node.key_kinds, (std::vector<std::string>{"NODE", "NODE"}));
  EXPECT_EQ(node.key_pos, (std::vector<std::int32_t>{3, 2}));
  EXPECT_EQ(node.key_code, (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(node.ref_kinds.empty());

  // GELREF1 has five references; a position of -1 is returned as stored, just like the positive 3.
  const Entry refs = dic(0, "GELREF1");
  EXPECT_EQ(refs.ref_kinds, (std::vector<std::string>{"MATE", "SECT", "TRAN", "ECCE", "FIXA"}));
  EXPECT_EQ(refs.ref_pos, (std::vector<std::int32_t>{3, -1, -1, -1, -1}));
  EXPECT_EQ(refs.ref_code, (std::vector<std::int32_t>{2, 3, 3, 1, 1}));

  // Returned as stored: a blank second key of GELMNT2.
  const Entry connection = dic(0, "GELMNT2");
  EXPECT_EQ(connection.key_kinds, (std::vector<std::string>{"ELEM", ""}));
  EXPECT_EQ(connection.key_pos, (std::vector<std::int32_t>{2, 0}));

  // Family members share their model's columns.
  const Entry l_section = dic(0, "GLSECR");
  EXPECT_EQ(l_section.p[3] + l_section.p[4], 1);
  EXPECT_EQ(l_section.key_kinds, (std::vector<std::string>{"SECT"}));
  const Entry thickness = dic(0, "GELTH");
  EXPECT_EQ(thickness.p[3], 0);
  EXPECT_EQ(thickness.p[4], 1);

  // Every load datatype is keyed by its load case at word 2.
  for (const char* load : {"BGRAV", "BNLOAD", "BEUSLO", "BNINCO", "TDLOAD"}) {
    const Entry e = dic(0, load);
    ASSERT_GE(e.p[4], 1) << load;
    EXPECT_EQ(e.key_kinds[0], "LOAD") << load;
    EXPECT_EQ(e.key_pos[0], 2) << load;
  }
  EXPECT_EQ(dic(0, "BNLOAD").p[2], 1);  // P3
  EXPECT_EQ(dic(0, "BNWALO").p[2], 0);
  EXPECT_EQ(dic(0, "W1EXFORC").p[0], 1);  // P1
  EXPECT_EQ(dic(0, "TDSECT").p[1], 1);    // P2
  EXPECT_EQ(dic(0, "GPIPE").p[1], 0);
  // TSLAYER carries name and text lines as the TD records do: P1 and P2.
  EXPECT_EQ(dic(0, "TSLAYER").p[0], 1);
  EXPECT_EQ(dic(0, "TSLAYER").p[1], 1);
}

// Trailing blanks are ignored, but a prefix such as "GNOD" is not a match; both misses report -4.
TEST_F(Dictionary, NamesAreComparedBlankPadded) {
  EXPECT_EQ(dic(0, "TDSECT ").ierr, 0);
  EXPECT_EQ(dic(0, "TDSECT").category, "MODL");
  EXPECT_EQ(dic(0, "GNOD").ierr, -4);
  EXPECT_EQ(dic(0, "").ierr, -4);  // a blank name is no datatype
  // A character after the eighth never matches.
  std::array<char, 10> long_name{};
  assign_text(long_name, "GELMNT1 X");
  std::array<char, 4> cat{};
  std::array<char, 50> desc{};
  std::int32_t p[6]{}, ierr = 0;
  std::array<std::array<char, 4>, 3> kk{};
  std::array<std::int32_t, 3> kp{}, kc{};
  std::array<std::array<char, 4>, 5> rk{};
  std::array<std::int32_t, 5> rp{}, rc{};
  // KAFDIC is called directly with a ten-character name, which dic's columns cannot carry.
  KAFDIC(0, long_name, cat, desc, p[0], p[1], p[2], p[3], p[4], p[5], kk, kp, kc, rk, rp, rc, ierr);
  EXPECT_EQ(ierr, -4);
  // A repeat returns the entry last found.
  EXPECT_EQ(dic(0, "HIERARCH").ierr, 0);
  // Option -1 repeats the entry last found. It reports -1 instead of 0 and returns that entry's
  // full columns, so its name and reference positions come back again.
  const Entry again = dic(-1);
  EXPECT_EQ(again.ierr, -1);
  EXPECT_EQ(again.name, "HIERARCH");
  EXPECT_EQ(again.ref_pos, (std::vector<std::int32_t>{6, 7, -1}));
}

TEST_F(Dictionary, WalkVisitsEverySlotInOrder) {
  std::map<std::string, std::int32_t> slot_of;
  std::map<std::string, std::int32_t> per_category;
  std::vector<std::int32_t> blank_slots;
  std::int32_t last = 0, entries = 0;
  Entry e = dic(1);
  std::int32_t slot = 1;
  // The comma expression calls dic(2) once more after slot 180, so after the loop e holds the step
  // past the end of the table.
  for (; slot <= 180; ++slot, e = dic(2)) {
    if (e.ierr == -3) {
      EXPECT_EQ(e.name, "????????");
      blank_slots.push_back(slot);
      continue;
    }
    ASSERT_TRUE(e.ierr == 0 || e.ierr == 1) << slot;
    ++entries;
    slot_of[e.name] = slot;
    ++per_category[e.category];
    if (e.ierr == 1) last = slot;
  }
  // Past slot 180 the walk is over.
  EXPECT_EQ(e.name, "????????");
  EXPECT_EQ(e.ierr, 0);
  // One hundred eighty slots minus seven blank ones leave 173 entries, with IEND last at slot 174.
  EXPECT_EQ(entries, 173);
  EXPECT_EQ(last, 174);
  std::vector<std::int32_t> expected_blank{53, 175, 176, 177, 178, 179, 180};
  EXPECT_EQ(blank_slots, expected_blank);
  const std::map<std::string, std::int32_t> slots{
      {"IDENT", 1},     {"HIERARCH", 5},  {"HSUPTRAN", 6},  {"TDSECT", 28},   {"GBEAMG", 30},
      {"GPIPE", 35},    {"GLSEC", 39},    {"SCONPLIS", 52}, {"SPROSELE", 54}, {"SPROHYDR", 58},
      {"GUNIVEC", 65},  {"GECCEN", 66},   {"GNODE", 71},    {"GCOORD", 72},   {"GELMNT1", 80},
      {"GELREF1", 82},  {"BEMASS1", 86},  {"BEDRAG1", 87},  {"TDLOAD", 90},   {"BNLOAD", 92},
      {"BNWALO", 99},   {"BELOAD1", 104}, {"BEWALO1", 105}, {"RSUPTRAN", 124}, {"TDSERIES", 133},
      {"RVABSCIS", 139}, {"AMATRIX", 163}, {"AMDVELO", 171}, {"W2MOTSUM", 173}, {"IEND", 174}};
  for (const auto& [name, at] : slots) EXPECT_EQ(slot_of[name], at) << name;
  // The category counts add up to 173, the entry count of the walk.
  const std::map<std::string, std::int32_t> categories{{"GENE", 4}, {"HIER", 4},  {"MODL", 81}, {"LOAD", 20},
                                                       {"RESU", 26}, {"SERI", 4}, {"WHYD", 25}, {"MELE", 9}};
  EXPECT_EQ(per_category, categories);

  // An option above 2 clears the walk: the next step finds nothing.
  EXPECT_EQ(dic(1).name, "IDENT");
  EXPECT_EQ(dic(3).name, "????????");
  const Entry after = dic(2);
  EXPECT_EQ(after.name, "????????");
  EXPECT_EQ(after.ierr, 0);
  EXPECT_EQ(dic(-1).ierr, -4);  // no current entry to repeat
}

// Builds and opens model T1 through the shared model fixture before each search.
class DictionarySearch : public test::ModelTest {};

// KAFSRC takes parallel arrays of word positions and values, and a record must match every pair.
// The tests also pass the number of pairs and the room in the record array. Codes: 7303 means no
// record matches, 7309 means the datatype has no records, and 7304 means the first record is
// longer than the room given. KAFLDS then reports 0 as the highest load case of this model.
TEST_F(DictionarySearch, RecordsAreFoundByFieldValues) {
  test::Records model = test::t1_records();
  build_single(model);
  open_model();
  std::array<float, 16> record{};
  std::int32_t nwr = -1, ierr = 99;
  // The pipe section 2 by its word 2.
  const std::array<std::int32_t, 1> pos{2}, val{2};
  KAFSRC("GPIPE", nwr, pos, val, 1, record, 16, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(nwr, 5);
  EXPECT_EQ(record[3], 0.5f);
  // The node with external number 103 and internal number 3.
  const std::array<std::int32_t, 2> pos2{2, 3}, val2{103, 3};
  KAFSRC("GNODE", nwr, pos2, val2, 2, record, 16, ierr);
  EXPECT_EQ(ierr, 0);
  const std::array<std::int32_t, 2> val3{103, 4};
  KAFSRC("GNODE", nwr, pos2, val3, 2, record, 16, ierr);
  EXPECT_EQ(ierr, 7303);  // no record matches
  KAFSRC("GBOX", nwr, pos, val, 1, record, 16, ierr);
  EXPECT_EQ(ierr, 7309);  // no records of the datatype
  KAFSRC("GELREF1", nwr, pos, val, 1, record, 4, ierr);
  EXPECT_EQ(ierr, 7304);  // the first record is longer than the room

  std::int32_t lc = -1;
  KAFLDS(lc, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(lc, 0);
}

}  // namespace
}  // namespace torvi
