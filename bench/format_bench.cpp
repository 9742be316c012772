// Throughput of the format engine on the lines the program writes and reads
// most: interface-file records, print lines and input cards.
#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "platform/units.hpp"
#include "results/sequential_lines.hpp"

namespace {

using torvi::io::FmtArg;
using torvi::io::FmtTarget;

void BM_WriteInterfaceLine(benchmark::State& state) {
  std::vector<std::string> records;
  float x = 1.0f;
  for (auto _ : state) {
    records.clear();
    torvi::io::format_records("(A8,1P,4E16.8)", {"BNLOAD  ", x, x * 2.5f, -x / 3.0f, 1.0e-7f},
                              records);
    benchmark::DoNotOptimize(records.data());
    x += 0.001f;
  }
}
BENCHMARK(BM_WriteInterfaceLine);

// One E16.8 field of a load value, the field the formatted loads file is made of.
void BM_WriteLoadField(benchmark::State& state) {
  std::vector<std::string> records;
  float x = 1234.567f;
  for (auto _ : state) {
    records.clear();
    torvi::io::format_records("(1P,E16.8)", {x}, records);
    benchmark::DoNotOptimize(records.data());
    x = x * 1.001f + 0.5f;
    if (x > 1.0e7f) x = 1.0e-3f;
  }
}
BENCHMARK(BM_WriteLoadField);

// The same field made into a kept text, as a write to a unit makes it.
void BM_WriteLoadFieldKept(benchmark::State& state) {
  torvi::io::FormattedRecords records;
  float x = 1234.567f;
  for (auto _ : state) {
    const torvi::io::FmtArg item(x);
    torvi::io::format_into("(1P,E16.8)", std::span<const FmtArg>(&item, 1), records);
    benchmark::DoNotOptimize(records.text.data());
    x = x * 1.001f + 0.5f;
    if (x > 1.0e7f) x = 1.0e-3f;
  }
}
BENCHMARK(BM_WriteLoadFieldKept);

// Loads-file lines written to a scratch unit, as the formatted loads file is
// written: WRITE_LINE(unit, x) writes a name and four load values made of x.
template <typename WriteLine>
void write_lines_to_unit(benchmark::State& state, WriteLine write_line) {
  constexpr std::int32_t kUnit = 77;
  torvi::io::OpenOptions scratch;
  scratch.status = torvi::io::OpenStatus::Scratch;
  if (torvi::io::open_unit(kUnit, scratch) != 0) {
    state.SkipWithError("no scratch unit");
    return;
  }
  float x = 1234.567f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(write_line(kUnit, x));
    x = x * 1.001f + 0.5f;
    if (x > 1.0e7f) x = 1.0e-3f;
  }
  torvi::io::close_unit(kUnit);
}

// The line through the format interpreter.
void BM_WriteLoadsLineToUnit(benchmark::State& state) {
  write_lines_to_unit(state, [](std::int32_t unit, float x) {
    const std::array<FmtArg, 5> items{"BNLOAD  ", x, -x * 2.5f, x / 3.0f, 0.0f};
    return torvi::io::write_formatted(unit, "(A8,1P,4E16.8)", items);
  });
}
BENCHMARK(BM_WriteLoadsLineToUnit);

// The same line as the loads file writes it: write_number_line, the name and
// four values in the narrow field.
void BM_WriteNumberLineToUnit(benchmark::State& state) {
  write_lines_to_unit(state, [](std::int32_t unit, float x) {
    const std::array<float, 4> values{x, -x * 2.5f, x / 3.0f, 0.0f};
    return torvi::write_number_line(unit, "BNLOAD", values, torvi::kNarrowField);
  });
}
BENCHMARK(BM_WriteNumberLineToUnit);

void BM_WritePrintLine(benchmark::State& state) {
  std::vector<std::string> records;
  double v = 0.123;
  for (auto _ : state) {
    records.clear();
    torvi::io::format_records("(1X,I6,3F12.3,3G11.4)", {42, v, -v, v * 100, v, v * 1e5, -v}, records);
    benchmark::DoNotOptimize(records.data());
    v += 0.01;
  }
}
BENCHMARK(BM_WritePrintLine);

void BM_ReadCard(benchmark::State& state) {
  const std::string card = "MEMB      1.5       -2.25E1   125       3.0+02    0.5";
  float v[5];
  for (auto _ : state) {
    torvi::io::read_text(card, "(10X,7E10.2)", {v[0], v[1], v[2], v[3], v[4]});
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_ReadCard);

}  // namespace
