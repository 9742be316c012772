// Naming, opening and reading the sequential files of a model: results-file
// names, the form detection of the open, and the copy of model, results
// interface and loads files into the working database.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model_database_fixture.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "common/test_support.hpp"
#include "toolkit/datatype_dictionary.hpp"
#include "toolkit/model_files.hpp"
#include "toolkit/records_read.hpp"

namespace torvi {
namespace {

using test::ModelDatabaseTest;
using ModelFilesTest = ModelDatabaseTest;

TEST(ResultsFileNames, KafrnmJoinsNumberAndReferenceAsTheFieldAllows) {
  struct Case {
    std::int32_t IHREF, ISENUM;
    std::size_t width;
    const char* name;
    std::int32_t ierr;
  };
  const std::vector<Case> cases{
      {1, 12, 20, "R12", 0},   {3, 12, 20, "R12H3", 0},   {3, 12, 3, "H3", 0},
      {3, 12, 5, "R12H3", 0},  {3, 12, 4, "H3", 0},       {1, 12, 2, "", -1},
      {123, 4567, 3, "", -1},  {0, 12, 20, "", -2},       {3, 0, 20, "", -3},
      {2, -5, 20, "", -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.IHREF) + "/" + std::to_string(c.ISENUM) + " in " + std::to_string(c.width));
    std::vector<char> name(c.width, 'x');
    std::int32_t ierr = 99;
    KAFRNM(c.IHREF, c.ISENUM, name, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(std::string(trim_text(text_view(name))), c.name);
  }
}

// ------------------------------------------------------------------ form detection

class ModelFileOpen : public ModelDatabaseTest {
 protected:
  struct Opened {
    std::int32_t ios = 99;
    std::string form, full_name;
  };
  static Opened open(std::string_view letter, std::int32_t number, std::string_view form, std::int32_t print) {
    Opened o;
    std::array<char, 11> f{};
    assign_text(f, form);
    std::array<char, 512> full{};
    KAFOPF("", letter, number, f, kModelUnit, print, full, o.ios);
    o.form = std::string(trim_text(text_view(f)));
    o.full_name = std::string(trim_text(text_view(full)));
    return o;
  }
  // The first record on the model unit after the open.
  static std::string first_name(bool formatted) {
    std::array<char, 8> name{};
    if (formatted) {
      std::string line;
      EXPECT_EQ(io::read_line(kModelUnit, line), 0);
      return line.substr(0, 8);
    }
    std::array<float, 4> values{};
    EXPECT_EQ(io::read_unformatted(kModelUnit, {std::as_writable_bytes(std::span<char>(name)),
                                                std::as_writable_bytes(std::span<float>(values))}),
              0);
    return std::string(name.data(), name.size());
  }
};

TEST_F(ModelFileOpen, AFileInTheOtherFormIsReopenedOnceWithANote) {
  copy_model(t1_model());
  write_model("T2.FEM", read_model(t1_model()), false);

  Opened o = open("T", 1, "FORMATTED", 1);
  EXPECT_EQ(o.ios, 0);
  EXPECT_EQ(o.form, "FORMATTED");
  EXPECT_EQ(o.full_name, "T1.FEM");
  EXPECT_EQ(first_name(true), "DATE    ");
  EXPECT_EQ(count_printed("is not a"), 0u);

  o = open("T", 2, "FORMATTED", 1);
  EXPECT_EQ(o.ios, 0);
  EXPECT_EQ(o.form, "UNFORMATTED");
  EXPECT_EQ(first_name(false), "DATE    ");
  EXPECT_EQ(count_printed("T2.FEM is not a FORMATTED file."), 1u);
  EXPECT_EQ(count_printed("Trying UNFORMATTED read instead."), 1u);

  // The other way round, and without the note when the print switch is 0.
  o = open("T", 1, "UNFORMATTED", 0);
  EXPECT_EQ(o.ios, 0);
  EXPECT_EQ(o.form, "FORMATTED");
  EXPECT_EQ(first_name(true), "DATE    ");
  EXPECT_EQ(count_printed("is not a"), 1u);
}

TEST_F(ModelFileOpen, MissingEmptyAndUnreadableFilesAnswerTheirStatus) {
  test::write_file("T3.FEM", "");
  test::write_file("T4.FEM", "NOT A MODEL FILE IN EITHER FORM, JUST A LINE OF WORDS\n");
  EXPECT_EQ(open("T", 9, "FORMATTED", 0).ios, io::kFileNotFound);
  EXPECT_EQ(open("T", 3, "FORMATTED", 0).ios, io::kEndOfFile);
  const Opened o = open("T", 4, "FORMATTED", 1);
  EXPECT_GT(o.ios, 0);
  EXPECT_FALSE(io::inquire_unit(kModelUnit).opened);
  EXPECT_EQ(count_printed("Trying UNFORMATTED read instead."), 1u);
}

// A model file is only read, so it is connected for reading alone: a file on
// read-only storage, or shared read-only, opens as any other. The unit's own
// mode is checked, since a superuser could open a mode-0444 file for writing.
TEST_F(ModelFileOpen, AModelFileIsConnectedForReadingOnly) {
  copy_model(t1_model());
  std::filesystem::permissions("T1.FEM", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  const Opened o = open("T", 1, "FORMATTED", 0);
  EXPECT_EQ(o.ios, 0);
  const io::UnitInquiry unit = io::inquire_unit(kModelUnit);
  EXPECT_TRUE(unit.opened);
  EXPECT_TRUE(unit.read_only);
  EXPECT_EQ(first_name(true), "DATE    ");
}

// ------------------------------------------------------------------ reading

TEST_F(ModelFilesTest, IllegalFileTypeAndMissingFilesFail) {
  open_empty_database();
  std::int32_t ierr = 0;
  KAFREH("", "", 1, "XYZ", "NONE", kDatabase, kModelUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_printed("KAFREH called with illegal FILTYP: XYZ. It must be FEM, KAF or KAU."), 1u);
  KAFRET("", 2, 5, "FEMX", kDatabase, kModelUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_printed("KAFRET called with illegal FILTYP: FEMX. It must be FEM, KAF or KAU."), 1u);

  KAFREH("", "", 6, "FEM", "NONE", kDatabase, kModelUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  KAFRET("", 2, 5, "FEM", kDatabase, kModelUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  KAFREH("", "", 6, "KAF", "NONE", kDatabase, kModelUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_printed("Cannot read T6.FEM"), 1u);
  EXPECT_EQ(count_printed("Cannot read T5.FEM"), 1u);
  EXPECT_EQ(count_printed("Cannot read R6.KAF"), 1u);
}

TEST_F(ModelFilesTest, AMissingLoadsFileIsANote) {
  open_empty_database();
  ASSERT_EQ(store_hierarch(1, 12, 1, 1, {}), 0);
  std::int32_t ierr = 0;
  KAFREL("", 1, "FORMATTED", kDatabase, kModelUnit, -1, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(count_printed("Cannot read"), 0u);
  KAFREL("", 1, "FORMATTED", kDatabase, kModelUnit, 0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(count_printed("Cannot read L12.FEM"), 1u);
}

// The fixture model's node 4 at (20, 0, 50), as the database returns it.
const std::vector<float> kNode4{5, 4, 20, 0, 50};

TEST_F(ModelFilesTest, UnformattedModelFileIsReadLikeTheFormattedOne) {
  write_model("T1.FEM", read_model(t1_model()), false);
  std::int32_t ierr = 0;
  GEOKAQ("", 1, kDatabase, kModelUnit, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(fetch("HIERARCH", 1).words, (std::vector<float>{8, 1, 1, 1, 1, 1, 1, 0}));
  ASSERT_EQ(select(1), 0);
  EXPECT_EQ(fetch("GCOORD", 4).words, kNode4);
  EXPECT_EQ(fetch("GNODE", 4).words, (std::vector<float>{5, 104, 4, 6, 123456}));
}

// A model file holding a record that no data group has but the hierarchy
// steps read (a superelement's own RSUPTRAN) and one that nothing reads: the
// first is in the database after the copy, in both forms, the second is not.
TEST_F(ModelFilesTest, ARecordTheRunReadsIsCopiedInBothFormsAndAnUnreadOneSkipped) {
  const std::vector<float> placement{18, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -50, 0, 0, 1};
  for (const bool formatted : {true, false}) {
    SCOPED_TRACE(formatted ? "formatted" : "unformatted");
    std::vector<ModelRecord> model = read_model(t1_model());
    model.insert(model.end() - 1, {{"XNOTE", {6, 1, 2, 3, 4, 5}, {}}, {"RSUPTRAN", placement, {}}});
    ASSERT_EQ(model.back().name, "IEND");
    write_model("T1.FEM", model, formatted);
    std::int32_t ierr = 0;
    GEOKAQ("", 1, kDatabase, kModelUnit, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(select(1), 0);
    EXPECT_EQ(fetch("RSUPTRAN", 1).words, placement);
    std::int32_t nrec = 0, nref = 0, st = 0;
    std::array<std::int32_t, 3> dims{};
    GNRC73("XNOTE", nrec, dims, nref, st);
    EXPECT_EQ(nrec, 0);
  }
}

// Every record the hierarchy steps read by name (the superelement's
// identification, the hierarchy and its placements, the connection of a
// lower superelement) is on the list of records the run reads: written in
// mixed case, which the reader does not take for the record, each is
// refused in both forms, where a mixed-case name of a record nothing reads
// is skipped.
TEST_F(ModelFilesTest, EveryHierarchyRecordInMixedCaseIsRefusedAndAnUnreadOneSkipped) {
  const struct {
    const char* name;
    bool refused;
  } cases[] = {{"Ident", true},    {"Hierarch", true}, {"Hsuptran", true},
               {"Rsuptran", true}, {"Gelmnt2", true},  {"Xnote", false}};
  for (const bool formatted : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (formatted ? ", formatted" : ", unformatted"));
      std::vector<ModelRecord> model = read_model(t1_model());
      model.insert(model.end() - 1, {c.name, {6, 1, 2, 3, 4, 5}, {}});
      write_model("T1.FEM", model, formatted);
      const std::string refusal = "record name " + std::string(c.name) + " is not in capitals";
      const std::size_t before = count_printed(refusal);
      std::int32_t ierr = 0;
      GEOKAQ("", 1, kDatabase, kModelUnit, ierr);
      EXPECT_EQ(ierr, c.refused ? -1 : 0);
      EXPECT_EQ(count_printed(refusal) - before, c.refused ? 1u : 0u);
    }
  }
}

// The load records the run counts for the highest load case are those of
// the datatype dictionary's LOAD category, which the count walks: a load
// record added to the one and not the other would be skipped unseen.
TEST(RecordsTheRunReads, TheLoadRecordsCountedAreTheDictionarysLoadCategory) {
  std::vector<std::string> dictionary;
  DictionaryColumns c;
  for (std::int32_t option = 1, ierr = 0; ierr != 1; option = 2) {
    ierr = dictionary_entry(option, c);
    if (ierr >= 0 && trim_text(text_view(c.category)) == "LOAD") dictionary.emplace_back(trim_text(text_view(c.name)));
  }
  ASSERT_EQ(dictionary.size(), 20u);
  const std::span<const std::string_view> counted = load_records_counted();
  EXPECT_EQ(std::vector<std::string>(counted.begin(), counted.end()), dictionary);
  for (const std::string& name : dictionary) EXPECT_TRUE(record_read_by_name(name)) << name;
}

TEST_F(ModelFilesTest, ResultsInterfaceFileIsReadUnderItsResultsName) {
  open_empty_database();
  std::filesystem::copy_file(t1_model(), "R1.KAF");
  std::int32_t ierr = 99;
  KAFREH("", "", 1, "KAF", "NONE", kDatabase, kModelUnit, 0, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(select(1), 0);
  EXPECT_EQ(fetch("GCOORD", 4).words, kNode4);
}

// A results interface file is read line by line up to 4096 characters: a
// record line padded with blanks to 4096 columns reads as the record, one
// column more stops the read with the status of a record too long, without
// reading the rest of the line.
TEST_F(ModelFilesTest, ResultsInterfaceFileLinesAreBoundAt4096Characters) {
  const std::string model = test::read_file(t1_model());
  const std::size_t third = model.find('\n', model.find('\n') + 1) + 1;  // line 3, the IDENT record
  const std::size_t end = model.find('\n', third);
  auto padded_at_line_3 = [&](std::size_t columns) {
    return model.substr(0, third) + test::padded(model.substr(third, end - third), columns) + model.substr(end);
  };
  const std::string too_long = "22:INPUT RECORD TOO LONG";
  open_empty_database();
  test::write_file("R1.KAF", padded_at_line_3(4096));
  std::int32_t ierr = 99;
  KAFREH("", "", 1, "KAF", "NONE", kDatabase, kModelUnit, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(count_printed(too_long), 0u);
  ASSERT_EQ(select(1), 0);
  EXPECT_EQ(fetch("GCOORD", 4).words, kNode4);

  test::write_file("R2.KAF", padded_at_line_3(4097));
  KAFREH("", "", 2, "KAF", "NONE", kDatabase, kModelUnit, 0, ierr);
  EXPECT_NE(ierr, 0);
  EXPECT_EQ(count_printed(too_long), 1u);
}

TEST_F(ModelFilesTest, LoadsFileIsAddedToTheSuperelementsData) {
  copy_model(t1_model());
  write_model("L1.FEM",
              {{"IDENT", {1, 1, 0, 0}, {}},
               {"BNLOAD", {3, 1, 0, 0, 4, 6, 10.5f, -20, 30, 0.25f, 0, 60}, {}},
               {"IEND", {0}, {}}},
              true);
  std::int32_t ierr = 0;
  GEOKAQ("", 1, kDatabase, kModelUnit, ierr);
  ASSERT_EQ(ierr, 0);
  KAFREL("", 1, "FORMATTED", kDatabase, kModelUnit, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(count_printed("Reading L1.FEM"), 1u);
  ASSERT_EQ(select(1), 0);
  std::vector<float> words(32, -99.0f);
  std::int32_t nwr = 0, st = 0;
  const std::array<std::int32_t, 2> key{3, 4};  // load case, node
  GRES73("BNLOAD", nwr, key, 2, words, 32, st);
  ASSERT_EQ(st == 0 || st == 7352, true) << st;
  ASSERT_EQ(nwr, 13);
  EXPECT_EQ(std::vector<float>(words.begin() + 7, words.begin() + 13),
            (std::vector<float>{10.5f, -20, 30, 0.25f, 0, 60}));
  EXPECT_EQ(fetch("GCOORD", 4).words, kNode4);
}

// The top's read takes its loads file along; the superelement number of the
// loads file comes from the top's IDENT record, there being no HIERARCH
// record yet.
TEST_F(ModelFilesTest, TopReadWithItsLoadsFile) {
  copy_model(t1_model());
  write_model("L1.FEM", {{"IDENT", {1, 1, 0, 0}, {}}, {"BNLOAD", {3, 1, 0, 0, 4, 6, 1, 2, 3, 4, 5, 6}, {}}, {"IEND", {0}, {}}},
              true);
  open_empty_database();
  std::int32_t ierr = 99;
  KAFREH("", "", 1, "FEM", "FORMATTED", kDatabase, kModelUnit, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(count_printed("Reading T1.FEM"), 1u);
  EXPECT_EQ(count_printed("Reading L1.FEM"), 1u);
  ASSERT_EQ(select(1), 0);
  std::vector<float> words(32, -99.0f);
  std::int32_t nwr = 0, st = 0;
  const std::array<std::int32_t, 2> key{3, 4};  // load case, node
  GRES73("BNLOAD", nwr, key, 2, words, 32, st);
  EXPECT_EQ(nwr, 13);
  EXPECT_EQ(fetch("GCOORD", 4).words, kNode4);
}

}  // namespace
}  // namespace torvi
