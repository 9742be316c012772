// The fixture of the results-file tests: a fresh current directory, the data
// handling system opened with 99 core-data arrays and 7 MD-files (MD-file k
// on channel unit 9 + k), the print unit connected to a file whose lines a
// test reads back, and a small stand-in for the toolkit's unit table (units
// 1-9 and 51-99 free, as the toolkit start leaves them with 99 units).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "dhs/dhs_fixture.hpp"
#include "dhs/control_area.hpp"
#include "dhs/system_open.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/results_state.hpp"
#include "results/slot_table.hpp"
#include "results/toolkit_services.hpp"
#include "runtime/runtime_state.hpp"
#include "runtime/unit_register.hpp"

namespace torvi::test {

// Units of the stand-in table: 0 free, 1 in use, 2 not lent.
struct FakeUnits {
  std::array<std::int32_t, 100> state{};
  std::array<std::array<char, 50>, 100> name{};
};
inline FakeUnits fake_units;

inline void fake_reset() {
  fake_units = FakeUnits{};
  for (std::int32_t u = 10; u <= 50; ++u) fake_units.state[static_cast<std::size_t>(u)] = 2;
}

inline ToolkitServices fake_services() {
  ToolkitServices s;
  s.acquire_unit = [](std::string_view, std::string_view NAME, std::int32_t& IUNIT, std::int32_t& IERR) {
    for (std::size_t u = 1; u <= 99; ++u)
      if (fake_units.state[u] == 0) {
        fake_units.state[u] = 1;
        assign_text(fake_units.name[u], NAME);
        IUNIT = static_cast<std::int32_t>(u);
        IERR = 0;
        return;
      }
    IERR = -1;
  };
  s.find_unit = [](std::string_view, std::span<char> NAME, std::int32_t& IUNIT, std::int32_t& IERR) {
    const std::string_view want = trim_text(text_view(NAME));
    for (std::size_t u = 1; u <= 99; ++u)
      if (fake_units.state[u] == 1 && text_view(fake_units.name[u]).substr(0, want.size()) == want) {
        IUNIT = static_cast<std::int32_t>(u);
        assign_text(NAME, text_view(fake_units.name[u]));
        IERR = 0;
        return;
      }
    IERR = 1;
  };
  s.release_unit = [](std::int32_t IUNIT, std::int32_t& IERR) {
    const bool in_use = IUNIT >= 1 && IUNIT <= 99 && fake_units.state[static_cast<std::size_t>(IUNIT)] == 1;
    if (in_use) fake_units.state[static_cast<std::size_t>(IUNIT)] = 0;
    IERR = in_use ? 0 : 1;
  };
  s.short_name = [](std::span<char> NAME) { assign_text(NAME, "VIZUDUV"); };
  s.md_file_count = [] { return 7; };
  s.md_file_unit = [](std::int32_t k) { return 9 + k; };
  return s;
}

class ResultsTest : public DhsTest {
 protected:
  void SetUp() override {
    DhsTest::SetUp();
    reset_results_state();
    fake_reset();
    register_toolkit_services(fake_services());
    tmpdir_.emplace("TMPDIR", dir_.path().string());
  }

  void TearDown() override {
    show_print_on_failure();
    DhsTest::TearDown();
    reset_results_state();
    tmpdir_.reset();
  }

  // The data handling system as the toolkit start opens it.
  void open_system() {
    std::int32_t nsf = 0, nwr = 0;
    std::array<std::int32_t, 7> mnws{1, 1, 1, 1, 1, 1, 1};
    const std::array<std::int32_t, 2> mcdfu{8, 9};
    const std::array<std::int32_t, 7> mmdfu{10, 0, 0, 0, 0, 0, 0};
    OPEN00(99, 7, nsf, nwr, {}, mnws, mcdfu, mmdfu, {});
    ASSERT_EQ(KELE.IERR, 0);
  }

  std::optional<ScopedEnv> tmpdir_;
};

}  // namespace torvi::test
