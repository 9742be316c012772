// A working model database built directly, record by record, in the form the
// hierarchy transfer leaves it: the toolkit started (the common set-up of
// toolkit_fixture.hpp), the scratch database "R1.KAQ" opened as MD-file 1,
// the records of each superelement stored with PRES73 and their pointer
// tables saved under the superelement's hierarchy reference with PSEL73.
//
// Database records are the model file's values with the length word in front
// (word 1), so record word k is file value k - 1. The hand-written model T1:
// four nodes (external 101-104), a pile of two beams from (0,0,0) over
// (0,0,50) to (0,0,120) and a brace from (0,0,50) to (20,0,50), two pipe
// sections (1.0/0.9/0.05 and 0.5/0.46/0.02) and two local-axis records.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dhs/packed_text.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/record_store.hpp"
#include "results/results_files.hpp"
#include "results/superelements.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit_fixture.hpp"

namespace torvi::test {

// One database record: data-group name and its words, word 1 the length
// (filled in by the store).
struct Record {
  std::string name;
  std::vector<float> words;
};
using Records = std::vector<Record>;

// A record from the model file's values.
inline Record rec(std::string name, std::vector<float> values) {
  values.insert(values.begin(), 0.0f);
  return {std::move(name), std::move(values)};
}

// The DATE record of one text line: values 1, 0, 1 line, 72 columns, then the
// packed line.
inline Record date_record(const std::string& line) {
  std::vector<float> words{0.0f, 1.0f, 0.0f, 1.0f, 72.0f};
  std::string text = line;
  text.resize(72, ' ');
  std::array<std::int32_t, kPackedTextMaxWords> packed{};
  std::int32_t nchar = 0, nw = 0;
  TPAK73(text, nchar, packed, nw, 1);
  for (std::int32_t i = 0; i < nw; ++i) words.push_back(std::bit_cast<float>(packed[static_cast<std::size_t>(i)]));
  return {"DATE", words};
}

// The records of model T1 (superelement number 1, first level).
inline Records t1_records() {
  return {
      date_record("HAND-WRITTEN TEST MODEL T1: ONE PILE IN TWO ELEMENTS AND ONE BRACE"),
      rec("IDENT", {1.0f, 1.0f, 3.0f, 0.0f}),
      rec("GNODE", {101.0f, 1.0f, 6.0f, 123456.0f}),
      rec("GNODE", {102.0f, 2.0f, 6.0f, 123456.0f}),
      rec("GNODE", {103.0f, 3.0f, 6.0f, 123456.0f}),
      rec("GNODE", {104.0f, 4.0f, 6.0f, 123456.0f}),
      rec("GCOORD", {1.0f, 0.0f, 0.0f, 0.0f}),
      rec("GCOORD", {2.0f, 0.0f, 0.0f, 50.0f}),
      rec("GCOORD", {3.0f, 0.0f, 0.0f, 120.0f}),
      rec("GCOORD", {4.0f, 20.0f, 0.0f, 50.0f}),
      rec("GELMNT1", {11.0f, 1.0f, 15.0f, 0.0f, 1.0f, 2.0f, 0.0f, 0.0f}),
      rec("GELMNT1", {12.0f, 2.0f, 15.0f, 0.0f, 2.0f, 3.0f, 0.0f, 0.0f}),
      rec("GELMNT1", {13.0f, 3.0f, 15.0f, 0.0f, 2.0f, 4.0f, 0.0f, 0.0f}),
      rec("GELREF1", {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f}),
      rec("GELREF1", {2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f}),
      rec("GELREF1", {3.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.0f}),
      rec("GPIPE", {1.0f, 0.9f, 1.0f, 0.05f}),
      rec("GPIPE", {2.0f, 0.46f, 0.5f, 0.02f}),
      rec("GUNIVEC", {1.0f, 1.0f, 0.0f, 0.0f}),
      rec("GUNIVEC", {2.0f, 0.0f, 0.0f, 1.0f}),
  };
}

// The records (by name and first value) replaced in or appended to a list.
inline void replace(Records& records, const Record& r) {
  for (Record& old : records)
    if (old.name == r.name && old.words.size() > 1 && r.words.size() > 1 && old.words[1] == r.words[1]) {
      old = r;
      return;
    }
  records.push_back(r);
}

class ModelTest : public ToolkitFixture {
 protected:
  ModelTest() : ToolkitFixture(3) {}

  void SetUp() override {
    ToolkitFixture::SetUp();
    // GEODAT prints on unit 6.
    io::OpenOptions listing;
    listing.file = "listing.lis";
    listing.status = io::OpenStatus::New;
    ASSERT_EQ(io::open_unit(6, listing), 0);
    std::int32_t units = 99;
    ASSERT_EQ(start_toolkit(units), 0);
    std::array<char, 8> status{};
    assign_text(status, "SCRATCH");
    OPEN73(1, "", "R1", ".KAQ", status);
    ASSERT_NE(trim_text(text_view(status)), "ERROR");
  }

  // The model builders, also for death-test children.
 public:
  // Stores the records and saves them under hierarchy reference `ref`.
  static void store_superelement(std::int32_t ref, const Records& records) {
    for (const Record& r : records) {
      std::vector<float> words = r.words;
      words[0] = static_cast<float>(words.size());
      std::int32_t len = static_cast<std::int32_t>(words.size()), st = -1;
      PRES73(r.name, len, words, len, st);
      ASSERT_TRUE(st == 0 || st == 7305) << r.name << " " << st;
    }
    std::int32_t st = -1;
    PSEL73(ref, st);
    ASSERT_GE(st, 0) << "PSEL73 " << ref;
    RSEL73(st);
    ASSERT_EQ(st, 0);
  }

  // A HIERARCH record: reference, number, index, level, parent, lower ones.
  static Record hierarch(std::int32_t ref, std::int32_t number, std::int32_t index, std::int32_t level,
                         std::int32_t parent, std::vector<std::int32_t> lower) {
    std::vector<float> v{static_cast<float>(ref),   static_cast<float>(number), static_cast<float>(index),
                         static_cast<float>(level), static_cast<float>(ref),    static_cast<float>(parent),
                         static_cast<float>(lower.size())};
    for (std::int32_t r : lower) v.push_back(static_cast<float>(r));
    return {"HIERARCH", [&] { v.insert(v.begin(), 0.0f); return v; }()};
  }

  // A 4x4 record (HSUPTRAN, RSUPTRAN) of reference `ref`: rotation rows R
  // and translation t, stored column by column.
  static Record matrix_record(std::string name, std::int32_t ref, const std::array<std::array<float, 3>, 3>& R,
                              const std::array<float, 3>& t) {
    std::vector<float> v{0.0f, static_cast<float>(ref)};
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t i = 0; i < 3; ++i) v.push_back(R[i][j]);
      v.push_back(0.0f);
    }
    for (float x : t) v.push_back(x);
    v.push_back(1.0f);
    return {std::move(name), v};
  }

  // The single-superelement model as the transfer of T1.FEM leaves it.
  static void build_single(const Records& records) {
    Records all = records;
    all.push_back(hierarch(1, 1, 1, 1, 1, {}));
    store_superelement(1, all);
  }

  // Makes the database the input and output and reads the model into GEOMOD.
  static void open_model() {
    std::int32_t ierr = 99;
    GEOSET("", 1, 1, ierr);
    ASSERT_EQ(ierr, 0);
  }

  using ToolkitFixture::count_printed;
};

}  // namespace torvi::test
