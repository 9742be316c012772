// The fixture of the model-file and hierarchy tests: the common set-up of
// toolkit_fixture.hpp with the toolkit started (99 units, 7 MD-files on
// channel units 10-16), and helpers that open an empty working database,
// store hand-made records in it and fetch records back, and write and read
// model files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/record_fetch.hpp"
#include "results/record_store.hpp"
#include "results/results_files.hpp"
#include "results/superelements.hpp"
#include "toolkit/model_database.hpp"
#include "toolkit/sequential_records.hpp"
#include "toolkit_fixture.hpp"

namespace torvi::test {

class ModelDatabaseTest : public ToolkitFixture {
 protected:
  static constexpr std::int32_t kDatabase = 1;  // MD-file of the working database
  static constexpr std::int32_t kModelUnit = 4;  // unit of the sequential model files

  void SetUp() override {
    ToolkitFixture::SetUp();
    std::int32_t units = 99;
    ASSERT_EQ(start_toolkit(units), 0);
  }

  // A model file of the fixtures, copied into the current directory.
  static void copy_model(const std::filesystem::path& from) {
    std::filesystem::copy_file(from, from.filename(), std::filesystem::copy_options::overwrite_existing);
  }
  static std::filesystem::path toolkit_data(const char* name) { return std::filesystem::path(TORVI_TEST_DATA_DIR) / name; }
  static std::filesystem::path t1_model() {
    return std::filesystem::path(TORVI_TEST_DATA_DIR "/../../results/data/T1.FEM");
  }

  // The working database opened empty and selected as input and output.
  void open_empty_database() {
    std::int32_t ierr = 0;
    GEOKAQ("", -1, kDatabase, kModelUnit, ierr);
    ASSERT_EQ(ierr, 0);
    std::int32_t in = kDatabase, out = kDatabase, st = 0;
    SRES73(in, "QUELBA", out, "QUELBA", 0, st);
    ASSERT_EQ(st, 0);
  }

  static std::int32_t store(const char* name, std::vector<float> record) {
    std::int32_t len = static_cast<std::int32_t>(record.size()), st = -1;
    PRES73(name, len, record, len, st);
    return st;
  }

  // A HIERARCH record as the hierarchy transfer makes it.
  static std::int32_t store_hierarch(std::int32_t ref, std::int32_t number, std::int32_t level, std::int32_t above,
                                     std::vector<std::int32_t> lower) {
    std::vector<float> record{static_cast<float>(8 + lower.size()), static_cast<float>(ref), static_cast<float>(number),
                              0.0f, static_cast<float>(level), static_cast<float>(ref), static_cast<float>(above),
                              static_cast<float>(lower.size())};
    for (const std::int32_t r : lower) record.push_back(static_cast<float>(r));
    return store("HIERARCH", record);
  }

  struct Fetched {
    std::int32_t status = 0;
    std::vector<float> words;
  };
  static Fetched fetch(const char* name, std::int32_t ref, std::int32_t room = 64) {
    Fetched f;
    f.words.assign(static_cast<std::size_t>(room), -99.0f);
    std::int32_t nwr = 0;
    const std::array<std::int32_t, 1> key{ref};
    GRES73(name, nwr, key, 1, f.words, room, f.status);
    f.words.resize(static_cast<std::size_t>(std::clamp(nwr, 0, room)));
    return f;
  }

  static std::int32_t select(std::int32_t ref) {
    std::int32_t r = ref, st = 0;
    CSEL73(r, st);
    return st;
  }

  // One record of a model file written by the fixtures: a name, its values and,
  // for DATE and TEXT records, the text lines.
  struct ModelRecord {
    std::string name;
    std::vector<float> values;
    std::vector<std::string> lines;
  };

  // Writes FILE from the records, formatted or unformatted, through the
  // toolkit's record writer.
  static void write_model(const std::string& file, const std::vector<ModelRecord>& records, bool formatted) {
    constexpr std::int32_t kUnit = 30;
    io::OpenOptions options;
    options.file = file;
    options.status = io::OpenStatus::Unknown;
    options.form = formatted ? io::Form::Formatted : io::Form::Unformatted;
    ASSERT_EQ(io::open_unit(kUnit, options), 0);
    for (const ModelRecord& r : records) {
      std::vector<float> data = r.values;
      data.resize((data.size() + 3) / 4 * 4, 0.0f);
      std::vector<std::string_view> lines(r.lines.begin(), r.lines.end());
      std::int32_t nline = 0, ios = 0;
      KAFWRC(kUnit, formatted, r.name, data, static_cast<std::int32_t>(r.values.size()), lines, nline, ios);
      ASSERT_EQ(ios, 0) << r.name;
    }
    ASSERT_EQ(io::close_unit(kUnit), 0);
  }

  // The records of a formatted model file: a line with a name begins a
  // record, lines with a blank name continue it, and DATE and TEXT records
  // take as many text lines as their third value says.
  static std::vector<ModelRecord> read_model(const std::filesystem::path& file) {
    std::vector<ModelRecord> records;
    std::istringstream in(read_file(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      line.resize(72, ' ');
      std::array<char, 8> name{};
      std::array<float, 4> v{};
      EXPECT_EQ(io::read_text(line, "(A8,4E16.8)", {name, v[0], v[1], v[2], v[3]}), 0) << line;
      const std::string nm(trim_text(text_view(name)));
      if (nm.empty() && !records.empty()) {
        records.back().values.insert(records.back().values.end(), v.begin(), v.end());
        continue;
      }
      records.push_back({nm, {v.begin(), v.end()}, {}});
      if (nm == "DATE" || nm == "TEXT")
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(v[2]) && i + 1 < lines.size(); ++k)
          records.back().lines.push_back(lines[++i]);
    }
    return records;
  }

};

}  // namespace torvi::test
