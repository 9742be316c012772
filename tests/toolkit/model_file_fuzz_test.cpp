// Random and mutated interface files, seeded so that every run reads the same
// files: the record reader and the model-file reader must answer each with a
// record or a status, never read or write out of bounds (the sanitizer build
// runs this too), and never take long over a small file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model_database_fixture.hpp"
#include "platform/io_status.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {
namespace {

using test::ModelDatabaseTest;

// Values that have broken readers before: counts, references and codes far
// beyond any file, negative lengths, and text that is no number.
const std::vector<std::string> kHostile{"0.0",     "-1.0",    "1.0E9",      "3.0E9",   "-4.0",   "5.4E21",
                                        "-3.0E38", "2.1E9",   "1.0E+39",    "NaN",     "Inf",    "-2147483648",
                                        "24.16",   "999.0",   "-2.0E9",     "65536.0", "1.0E-40", "4.5"};
const std::vector<std::string> kNames{"IDENT",   "GNODE",  "GCOORD",  "GELMNT1", "GELREF1", "GELMNT2", "BNLOAD",
                                      "BNWALO",  "BEWALO1", "TEXT",   "DATE",    "TDNODE",  "IEND",    "FORMAT24",
                                      "FORMAT16", "IRECSIZE", "HIERARCH", "XZ",   "ENDFILE", ""};

class Fuzzer {
 public:
  explicit Fuzzer(std::uint32_t seed) : rng_(seed) {}

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  // A formatted line: a name and up to four numbers in 16-column fields.
  std::string line() {
    std::string text = kNames[pick(kNames.size())];
    text.resize(8, ' ');
    const std::size_t n = pick(5);
    for (std::size_t i = 0; i < n; ++i) {
      std::string v = pick(3) == 0 ? kHostile[pick(kHostile.size())] : small_number();
      if (v.size() < 16) v.insert(0, 16 - v.size(), ' ');
      text += v.substr(0, 16);
    }
    return text;
  }

  // A file of lines: random ones, or a seed file with lines replaced, cut,
  // doubled or broken.
  std::string formatted(const std::vector<std::string>& seed) {
    std::vector<std::string> lines = seed;
    if (pick(4) == 0 || lines.empty()) {
      lines.clear();
      for (std::size_t i = 0, n = 1 + pick(6); i < n; ++i) lines.push_back(line());
    }
    for (std::size_t m = 0, n = 1 + pick(4); m < n && !lines.empty(); ++m) {
      std::string& target = lines[pick(lines.size())];
      switch (pick(6)) {
        case 0: target = line(); break;
        case 1: lines.resize(pick(lines.size()) + 1); break;
        case 2: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pick(lines.size())), line()); break;
        case 3:
          if (!target.empty()) target[pick(target.size())] = static_cast<char>(32 + pick(95));
          break;
        case 4: {  // one field of a line replaced by a hostile value
          std::string v = kHostile[pick(kHostile.size())];
          v.insert(0, 16 - std::min<std::size_t>(16, v.size()), ' ');
          target.resize(72, ' ');
          target.replace(8 + 16 * pick(4), 16, v.substr(0, 16));
          break;
        }
        default: target = target.substr(0, pick(target.size() + 1)); break;
      }
    }
    std::string file;
    for (const std::string& l : lines) file += l + "\n";
    return file;
  }

  // Unformatted records: names with four reals, bodies of reals, text, and
  // framing words that lie about their length.
  std::string unformatted() {
    std::string file;
    for (std::size_t i = 0, n = 1 + pick(6); i < n; ++i) {
      std::string body;
      if (pick(4) == 0) {
        for (std::size_t k = 0, w = pick(12); k < w; ++k) append_real(body, real());
      } else {
        std::string name = kNames[pick(kNames.size())];
        name.resize(8, ' ');
        body = name;
        for (int k = 0; k < 4; ++k) append_real(body, real());
      }
      std::uint32_t length = static_cast<std::uint32_t>(body.size());
      if (pick(10) == 0) length = static_cast<std::uint32_t>(rng_());
      std::string mark(reinterpret_cast<const char*>(&length), 4);
      file += mark + body + mark;
    }
    if (pick(5) == 0) file.resize(pick(file.size() + 1));
    return file;
  }

 private:
  std::string small_number() {
    char text[32];
    std::snprintf(text, sizeof text, "%.8E", std::uniform_real_distribution<double>(-20.0, 40.0)(rng_));
    return text;
  }
  float real() {
    static const std::array<float, 10> special{0.0f, 1.0f, 2.0f, 3.0e9f, -4.0f, 1.0e9f, 5.4e21f, -1.0f, 24.16f, 72.0f};
    return pick(2) == 0 ? special[pick(special.size())]
                        : static_cast<float>(std::uniform_int_distribution<int>(-5, 30)(rng_));
  }
  static void append_real(std::string& to, float v) { to.append(reinterpret_cast<const char*>(&v), 4); }

  std::mt19937 rng_;
};

// The seed files: the fixture model's lines and the lines that broke readers.
std::vector<std::vector<std::string>> seeds(const std::filesystem::path& model) {
  std::vector<std::string> t1;
  std::istringstream in(test::read_file(model));
  for (std::string l; std::getline(in, l);) t1.push_back(l);
  return {t1,
          {"XZ       -4.00000000E+00  5.00000000E+00  0.00000000E+00  0.00000000E+00"},
          {"BNLOAD    3.00000000E+09  1.00000000E+00  0.00000000E+00  0.00000000E+00",
           "          2.00000000E+00  6.00000000E+00  1.00000000E+00  2.00000000E+00", "IEND                0.00"},
          {"BNLOAD   -4.00000000E+00  5.40000000E+21  1.00000000E+01  6.00000000E+00", "IEND                0.00"}};
}

using ModelFileFuzz = ModelDatabaseTest;

// Every file through the record reader, in the form it was written in.
TEST_F(ModelFileFuzz, RecordReaderAnswersEveryFile) {
  Fuzzer fuzz(20261214);
  const auto seed_files = seeds(t1_model());
  for (int n = 0; n < 3000; ++n) {
    const bool formatted = n % 3 != 0;
    test::write_file("fuzz.fem", formatted ? fuzz.formatted(seed_files[fuzz.pick(seed_files.size())]) : fuzz.unformatted());
    io::OpenOptions options;
    options.file = "fuzz.fem";
    options.form = formatted ? io::Form::Formatted : io::Form::Unformatted;
    ASSERT_EQ(io::open_unit(kModelUnit, options), 0);
    std::array<char, 8> name{};
    std::vector<float> words(100);
    std::vector<std::array<char, 72>> lines(5);
    std::int32_t ndata = 0, ieof = 0, icompl = 0, nline = 0, ios = 0;
    for (int call = 0; call < 1000; ++call) {
      KAFRRC(kModelUnit, formatted, name, words, 100, ndata, lines, 5, ieof, icompl, nline, ios);
      ASSERT_GE(ndata, 0) << "file " << n;
      ASSERT_LE(ndata, 100) << "file " << n;
      if (ieof != 0 || ios != 0) break;
    }
    ASSERT_TRUE(ieof != 0 || ios != 0) << "file " << n << " read without end";
    io::close_unit(kModelUnit);
    reset_toolkit_state();
  }
}

// Model files through the transfer into the working database: each one is
// read or refused.
TEST_F(ModelFileFuzz, ModelFileReaderAnswersEveryFile) {
  Fuzzer fuzz(7);
  const auto seed_files = seeds(t1_model());
  for (int n = 0; n < 600; ++n) {
    const bool formatted = n % 4 != 0;
    test::write_file("T1.FEM", formatted ? fuzz.formatted(seed_files[fuzz.pick(seed_files.size())]) : fuzz.unformatted());
    std::int32_t ierr = 0;
    GEOKAQ("", 1, kDatabase, kModelUnit, ierr);
    ASSERT_TRUE(ierr == 0 || ierr == -1 || ierr == 1) << "file " << n << ": " << ierr;
  }
}

}  // namespace
}  // namespace torvi
