// A database results file opened as output and, on demand, selected as input
// too, for the tests of storing and fetching records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "results/data_groups.hpp"
#include "results/next_record.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_fetch.hpp"
#include "results/record_store.hpp"
#include "results/results_files.hpp"
#include "results_fixture.hpp"

namespace torvi::test {

class RecordsTest : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    open_system();
    std::array<char, 8> status{};
    assign_text(status, "NEW");
    OPEN73(1, "", "model", ".KAQ", status);
    ASSERT_NE(trim_text(text_view(status)), "ERROR");
  }

  // Selects the output file as the input file too (temporary tables are
  // completed on the way).
  std::int32_t read_back() {
    std::int32_t in = 1, none = 0, st = 0;
    SRES73(in, "QUELBA", none, "DEFAULT", 1, st);
    return st;
  }

  static std::int32_t store(const char* name, std::vector<float> rec) {
    std::int32_t len = static_cast<std::int32_t>(rec.size()), st = -1;
    PRES73(name, len, rec, len, st);
    return st;
  }

  struct Fetched {
    std::int32_t status = 0;
    std::int32_t nwr = -1;
    std::vector<float> words;
  };
  static Fetched fetch(const char* name, std::vector<std::int32_t> refs, std::int32_t room = 64) {
    Fetched f;
    f.words.assign(static_cast<std::size_t>(room), -99.0f);
    GRES73(name, f.nwr, refs, static_cast<std::int32_t>(refs.size()), f.words, room, f.status);
    if (f.nwr >= 0 && f.nwr <= room) f.words.resize(static_cast<std::size_t>(f.nwr));
    return f;
  }
};

}  // namespace torvi::test
