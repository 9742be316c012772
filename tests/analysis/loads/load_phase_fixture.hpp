// The set-up of the load-phase tests: the model fixture of the toolkit tests
// (every subsystem reset, the toolkit started, a scratch working database),
// the work file of the nodal load accumulator opened, the input areas reset
// to an interface-mode run of one depth with one load step that writes
// formatted loads files, and the print lines read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/loads/load_phase.hpp"
#include "common/linear_wave.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_files.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/output_commit.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/program_entry.hpp"
#include "toolkit/model_fixture.hpp"

namespace torvi::test {

// Opens the accumulator's work file on the started toolkit and sets the
// input areas and the pass words; prints go to PRINT_UNIT.
inline void prepare_load_phase(LoadPhase& phase, std::int32_t print_unit) {
  std::int32_t sectors = 1;
  std::array<char, 8> status{};
  assign_text(status, "SCRATCH");
  MAOP02(kNodalLoadFile, sectors, 14, "        ", status);
  ASSERT_EQ(KELE.IERR, 0);
  KELE.IW = print_unit;
  PAGSTA.lines_per_page = 1000000;
  assign_text(RUNDEF.fem_type, ".FEM");
  reset_input_areas();
  ANCTRL.IMODE = 1;
  ANCTRL.ILFSAV = 1;
  ANCTRL.ISETOP = 1;
  ANCTRL.LOADFS = 1;
  ANCTRL.formatted_loads = true;
  MEMTAB.counters.NDEPTH = 1;
  DPTHTB.IDEPTH = 1;
  RUNCTL.NSTAT = 1;
  phase.reset();
  phase.LFPASS = true;
  phase.PRPASS = true;
}

// One record of a formatted loads file: its name and words.
struct FileRecord {
  std::string name;
  std::vector<float> words;
};

// The records of a formatted sequential file, read by columns: an 8-column
// name (blank on continuation lines) and fields of 16 columns; the text lines
// of a DATE record (word 3 of them) are skipped. The output files of the
// run are put in place first, as at its end.
inline std::vector<FileRecord> file_records(const std::string& file) {
  put_outputs_in_place();
  std::vector<FileRecord> records;
  std::istringstream in(read_file(file));
  std::size_t text_lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (text_lines > 0) {
      --text_lines;
      continue;
    }
    const std::string name = line.substr(0, 8);
    if (name.find_first_not_of(' ') != std::string::npos) records.push_back({name.substr(0, name.find(' ')), {}});
    for (std::size_t col = 8; col + 16 <= line.size(); col += 16) records.back().words.push_back(std::stof(line.substr(col, 16)));
    if (records.back().name == "DATE" && records.back().words.size() == 4) text_lines = static_cast<std::size_t>(records.back().words[2]);
  }
  return records;
}

inline std::vector<std::string> record_names(const std::vector<FileRecord>& records) {
  std::vector<std::string> names;
  for (const FileRecord& r : records) names.push_back(r.name);
  return names;
}

class LoadPhaseTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    prepare_load_phase(phase_, kPrintUnit);
  }
  void TearDown() override {
    ModelTest::TearDown();
    reset_input_areas();
  }

  std::int32_t pass() {
    std::int32_t ierr = 99;
    SLOA84(phase_, ierr);
    return ierr;
  }

  // The total force or moment COMPONENT of the structure at load step STEP.
  float total(std::size_t component, std::int32_t step = 1) const {
    return phase_.totals.step_totals[component][static_cast<std::size_t>(step - 1)];
  }

  LoadPhase phase_;
};

// Airy wave row 1 of height H and period T on water of depth D, its wave
// table words from the reference wave number; returns that wave number.
inline double set_airy_wave_row(double d, double h, double t) {
  const double omega = 2.0 * std::numbers::pi / t, k = linear_wave_number(omega, d);
  SEADEF.DEPTH = static_cast<float>(d);
  SEADEF.WAVE(1, 1) = 1.0f, SEADEF.WAVE(1, 2) = static_cast<float>(h), SEADEF.WAVE(1, 3) = static_cast<float>(t);
  const std::array<double, 5> waco{2.0 * std::numbers::pi / k, omega, k, h / 2.0, std::sinh(k * d)};
  for (int c = 0; c < 5; ++c) SEADEF.WACO(1, c + 1) = static_cast<float>(waco[static_cast<std::size_t>(c)]);
  SEADEF.WCREST[0] = SEADEF.WTROUG[0] = static_cast<float>(h / 2.0);
  return k;
}

// A vertical member of diameter 1 from the sea bed to TOP: axis 1 along x,
// axis 2 up, axis 3 = axis 1 x axis 2 = -y (ROTM by columns with the axes as
// rows).
inline void set_vertical_pile(MemberWork& m, float top) {
  m = MemberWork{};
  m.IBELM = 1;
  m.P1 = m.N1 = {0.0f, 0.0f, 0.0f};
  m.P2 = m.N2 = {0.0f, 0.0f, top};
  m.DIA = 1.0f;
  m.P1P2 = top;
  m.THETA = static_cast<float>(std::numbers::pi / 2.0);
  m.ROTM = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  m.ROTINV = {1, 0, 0, 0, 0, 1, 0, -1, 0};
}

}  // namespace torvi::test
