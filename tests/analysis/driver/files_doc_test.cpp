// The file reference docs/files.md held against the files of whole runs: every
// record the runs write to the loads file, the global response file and the
// card images is documented, with its number of words, its fixed words and the
// words the test knows from the run (load cases, element and node numbers,
// element lengths); the model records are held against what a run on the
// reference's minimal model reads and prints. The files are read here without
// the program's readers.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "common/test_support.hpp"

namespace torvi {
namespace {

namespace fs = std::filesystem;

const std::string kDocs = TORVI_SOURCE_DIR "/docs/files.md";

using test::lines_of;

// ---------------------------------------------------------------- the reference

// The last word of a row "N and on": a list running to the record's end.
constexpr int kOpenEnd = 1 << 20;

struct Row {
  int first = 0, last = 0;  // 0: a row of the per-point part
  std::string name, meaning;
};

// A record layout: "Words: HEAD" or "Words: HEAD + PER NPTS" and its rows.
struct Layout {
  int head = 0, per_point = 0;
  bool has_words = false;
  std::vector<Row> rows;
  const Row* row(const std::string& name) const {
    for (const Row& r : rows)
      if (r.name == name) return &r;
    return nullptr;
  }
};

// Layouts by "file|name|variant"; file "T", "L", "G.FEM" or "G.KAF".
std::map<std::string, Layout> read_layouts(const std::string& text) {
  std::map<std::string, Layout> layouts;
  const std::regex file_heading(R"(^##+ .*\b([TLG])<n>\.(FEM|KAF)\b.*)");
  const std::regex record_heading(R"(^#### `([A-Z0-9]+)`(?: \(([a-z ]+)\))?$)");
  const std::regex words_line(R"(^Words: (\d+)(?: \+ (?:(\d+) NPTS|[a-z0-9 ]+))?\.$)");
  const std::regex row_line(R"(^\| *([^|]*?) *\| *([^|]*?) *\| *([^|]*?) *\| *([^|]*?) *\|$)");
  const std::regex word_cell(R"((\d+)(?:-(\d+)| and (on))?)");
  std::string file;
  Layout* layout = nullptr;
  bool in_code = false;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("```", 0) == 0) in_code = !in_code;
    if (in_code) continue;
    std::smatch m;
    if (std::regex_match(line, m, record_heading)) {
      layout = &layouts[file + "|" + m[1].str() + "|" + m[2].str()];
      continue;
    }
    if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) {
      layout = nullptr;
      if (std::regex_match(line, m, file_heading)) file = m[1] == "G" ? "G." + m[2].str() : m[1].str();
      continue;
    }
    if (layout == nullptr) continue;
    if (std::regex_match(line, m, words_line)) {
      layout->has_words = true;
      layout->head = std::stoi(m[1]);
      layout->per_point = m[2].length() > 0 ? std::stoi(m[2]) : 0;
    } else if (std::regex_match(line, m, row_line) && m[1] != "word" && m[1].str().find("---") == std::string::npos) {
      Row row{0, 0, m[2], m[3]};
      std::smatch w;
      const std::string cell = m[1];
      if (std::regex_match(cell, w, word_cell)) {
        row.first = std::stoi(w[1]);
        row.last = w[3].length() > 0 ? kOpenEnd : w[2].length() > 0 ? std::stoi(w[2]) : row.first;
      }
      layout->rows.push_back(row);
    }
  }
  return layouts;
}

const std::map<std::string, Layout>& layouts() {
  static const auto all = read_layouts(test::read_file(kDocs));
  return all;
}

// The code block of the reference whose first line starts with FIRST.
std::string code_block(const std::string& first) {
  const std::string text = test::read_file(kDocs);
  const std::size_t start = text.find("```\n" + first);
  if (start == std::string::npos) return {};
  return text.substr(start + 4, text.find("```", start + 4) - start - 4);
}

// ---------------------------------------------------------------- the files

struct Record {
  std::string name;
  std::vector<float> words;  // every word of its lines
};

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Formatted: the name in columns 1-8, four fields of 16 columns; DATE and
// TEXT records followed by their text lines (word 3).
std::vector<Record> read_formatted(const std::string& bytes) {
  std::vector<Record> records;
  int text_lines = 0;
  for (const std::string& line : lines_of(bytes)) {
    if (text_lines > 0) {
      --text_lines;
      continue;
    }
    const std::string name = trimmed(line.substr(0, 8));
    if (!name.empty()) records.push_back({name, {}});
    if (records.empty()) return records;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::string field = line.size() > 8 + 16 * k ? line.substr(8 + 16 * k, 16) : "0";
      records.back().words.push_back(std::strtof(field.c_str(), nullptr));
    }
    if (!name.empty() && (name == "DATE" || name == "TEXT")) text_lines = static_cast<int>(records.back().words[2]);
  }
  return records;
}

// Unformatted: records framed by their 4-byte length; 24 bytes a name and
// four reals, 72 bytes a text line.
std::vector<Record> read_unformatted(const std::string& bytes) {
  std::vector<Record> records;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    std::int32_t n = 0, trailer = -1;
    std::memcpy(&n, bytes.data() + at, 4);
    if (n < 0 || at + 8 + static_cast<std::size_t>(n) > bytes.size()) break;
    std::memcpy(&trailer, bytes.data() + at + 4 + n, 4);
    EXPECT_EQ(trailer, n) << "record at byte " << at;
    if (n == 24) {
      const std::string name = trimmed(bytes.substr(at + 4, 8));
      if (!name.empty()) records.push_back({name, {}});
      float w[4];
      std::memcpy(w, bytes.data() + at + 12, 16);
      if (!records.empty()) records.back().words.insert(records.back().words.end(), w, w + 4);
    } else {
      EXPECT_EQ(n, 72) << "a record of neither words nor text at byte " << at;
    }
    at += 8 + static_cast<std::size_t>(n);
  }
  EXPECT_EQ(at, bytes.size()) << "bytes after the last record";
  return records;
}

std::vector<Record> read_records(const std::string& bytes) {
  const bool formatted = !bytes.empty() && std::isalpha(static_cast<unsigned char>(bytes[0]));
  return formatted ? read_formatted(bytes) : read_unformatted(bytes);
}

// ---------------------------------------------------------------- the runs

struct FileRun {
  int status = -1;
  std::map<std::string, std::string> files;  // every file in the folder after the run
  std::string print;
};

FileRun run_in(const std::map<std::string, std::string>& inputs) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  for (const auto& [name, bytes] : inputs) test::write_file(name, bytes);
  const std::string command = std::string("'") + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  FileRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    run.files[entry.path().filename().string()] = test::read_file(entry.path());
  run.print = run.files["TORVI.LIS"];
  return run;
}

FileRun run_example(const std::string& name) {
  std::map<std::string, std::string> inputs;
  for (const auto& entry : fs::directory_iterator(fs::path(TORVI_EXAMPLES_DIR) / name))
    inputs[entry.path().filename().string()] = test::read_file(entry.path());
  return run_in(inputs);
}

// The elements (internal number: length) and node count of a model file.
struct Model {
  std::map<int, float> lengths;
  int nodes = 0;
};

Model model_of(const std::string& bytes) {
  Model model;
  std::map<int, std::array<float, 3>> xyz;
  std::map<int, std::pair<int, int>> ends;
  for (const Record& r : read_records(bytes)) {
    if (r.name == "GNODE") ++model.nodes;
    if (r.name == "GCOORD") xyz[static_cast<int>(r.words[0])] = {r.words[1], r.words[2], r.words[3]};
    if (r.name == "GELMNT1") ends[static_cast<int>(r.words[1])] = {static_cast<int>(r.words[4]), static_cast<int>(r.words[5])};
  }
  for (const auto& [e, n] : ends) {
    const auto a = xyz[n.first], b = xyz[n.second];
    model.lengths[e] = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
  }
  return model;
}

// What a run's loads must show.
struct Expected {
  int load_cases = 0;
  std::set<std::string> records;  // record names that must appear in the loads file
};

bool whole(float v) { return v == std::round(v); }

// Checks one record against its layout KEY of the reference.
void check_record(const std::string& key, const Record& r, const Model& model, int load_cases,
                  std::set<int>& cases_seen) {
  SCOPED_TRACE(key);
  const auto it = layouts().find(key);
  ASSERT_NE(it, layouts().end()) << "an undocumented record";
  const Layout& layout = it->second;
  ASSERT_TRUE(layout.has_words) << "no Words line";
  // The fixed words are described one after the other from word 1.
  int next = 1;
  for (const Row& row : layout.rows) {
    if (row.first == 0) continue;
    EXPECT_EQ(row.first, next) << "word " << row.first << " " << row.name << ": a gap or an overlap";
    next = row.last + 1;
  }
  const int fixed = next - 1;
  EXPECT_EQ(fixed, layout.head) << "the rows do not end at the Words count";
  int words = layout.head;
  if (layout.per_point > 0) {
    const Row* npts = layout.row("NPTS");
    ASSERT_NE(npts, nullptr) << "a length by NPTS without an NPTS word";
    words += layout.per_point * static_cast<int>(r.words.at(static_cast<std::size_t>(npts->first - 1)));
  }
  // The record's lines hold its words and zeros up to the end of the last line.
  ASSERT_EQ(r.words.size(), static_cast<std::size_t>((words + 3) / 4 * 4)) << "lines of a record of " << words << " words";
  for (std::size_t k = static_cast<std::size_t>(words); k < r.words.size(); ++k)
    EXPECT_EQ(r.words[k], 0.0f) << "word " << k + 1 << " after the documented " << words;
  auto word = [&](int k) { return r.words.at(static_cast<std::size_t>(k - 1)); };
  const Row* element = layout.row("ELNO");
  const int elno = element != nullptr ? static_cast<int>(word(element->first)) : 0;
  const float length = model.lengths.count(elno) ? model.lengths.at(elno) : 0.0f;
  for (const Row& row : layout.rows) {
    if (row.first == 0) continue;
    SCOPED_TRACE("word " + std::to_string(row.first) + " " + row.name);
    for (int k = row.first; k <= row.last; ++k) {
      const float v = word(k);
      if (row.meaning.rfind("always ", 0) == 0) { EXPECT_EQ(v, std::stof(row.meaning.substr(7))) << row.meaning; }
    }
    const float v = word(row.first);
    if (row.name == "LLC") {
      EXPECT_TRUE(whole(v) && v >= 1 && v <= load_cases) << v;
      cases_seen.insert(static_cast<int>(v));
    } else if (row.name == "ELNO") {
      EXPECT_TRUE(model.lengths.count(elno) && whole(v)) << v;
    } else if (row.name == "NODENO") {
      EXPECT_TRUE(whole(v) && v >= 1 && v <= model.nodes) << v;
    } else if (row.name == "NPTS") {
      EXPECT_TRUE(whole(v) && v >= 1) << v;
    } else if (row.name == "LENGTH") {
      EXPECT_NEAR(v, length, 1e-3f * length);
    } else if (row.name == "L1") {
      const Row* l2 = layout.row("L2");
      ASSERT_NE(l2, nullptr);
      EXPECT_GE(v, 0.0f);
      EXPECT_GE(word(l2->first), 0.0f);
      EXPECT_LT(v + word(l2->first), length * (1 + 1e-5f)) << "the segment is not inside its element";
    } else if (row.name == "PAIR" || row.name == "IHEAD" || row.name == "IPER") {
      EXPECT_TRUE(whole(v) && v >= 1) << v;
    }
  }
}

// Every record of a loads file.
void check_loads_file(const std::string& bytes, const Model& model, const Expected& expected) {
  std::set<int> cases;
  std::set<std::string> names;
  const std::vector<Record> records = read_records(bytes);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().name, "IDENT");
  EXPECT_EQ(records.back().name, "IEND");
  for (const Record& r : records) {
    names.insert(r.name);
    std::string variant;
    if (r.name == "BELOAD1") variant = r.words.at(2) == 1.0f ? "complex" : "real";
    check_record("L|" + r.name + "|" + variant, r, model, expected.load_cases, cases);
  }
  std::set<int> all;
  for (int c = 1; c <= expected.load_cases; ++c) all.insert(c);
  EXPECT_EQ(cases, all) << "load cases";
  for (const std::string& name : expected.records) EXPECT_TRUE(names.count(name)) << "no " << name << " record";
}

// The load cases of the LCOM cards of the card images.
std::set<int> card_image_cases(const std::string& bytes) {
  std::set<int> cases;
  std::string key;
  std::vector<float> values;
  auto finish = [&] {
    if (key != "LCOM" || values.size() < 3) return;
    if (values[2] == 1.0f) {
      for (std::size_t k = 3; k < values.size(); ++k) cases.insert(static_cast<int>(values[k]));
    } else {
      for (float c = values[3]; c <= values[5]; c += values[4]) cases.insert(static_cast<int>(c));
    }
  };
  for (const std::string& line : lines_of(bytes)) {
    const std::string head = trimmed(line.substr(0, 4));
    if (!head.empty()) {
      finish();
      key = head;
      values = {std::strtof(line.substr(5, 5).c_str(), nullptr)};
    }
    // LCOM: F5.0 then F10.0 fields; continuation lines begin with the 0.
    for (std::size_t at = 10; at + 10 <= line.size() || at < line.size(); at += 10)
      values.push_back(std::strtof(line.substr(at, 10).c_str(), nullptr));
  }
  finish();
  return cases;
}

void check_card_images(const std::string& bytes, int load_cases) {
  const std::string text = test::read_file(kDocs);
  for (const std::string& line : lines_of(bytes)) {
    const std::string head = trimmed(line.substr(0, 4));
    if (!head.empty()) { EXPECT_NE(text.find("| " + head + " | "), std::string::npos) << "card " << head; }
  }
  std::set<int> all;
  for (int c = 1; c <= load_cases; ++c) all.insert(c);
  EXPECT_EQ(card_image_cases(bytes), all);
}

// ---------------------------------------------------------------- the tests

struct ExampleCase {
  const char* name;
  Expected expected;
};

TEST(FilesDoc, TheExamplesWriteOnlyDocumentedRecords) {
  const std::vector<ExampleCase> cases{
      {"jacket", {12, {"BELOAD1", "BNLOAD"}}},
      {"jacket_frequency", {6, {"BELOAD1"}}},  // two headings, three periods
      {"jacket_records", {36, {"BELOAD1", "BNLOAD"}}},
      {"jacket_simulation", {8, {"BELOAD1", "BNLOAD"}}},  // 16 s in steps of 2 s
      {"jacket_simulation_direct", {8, {"BELOAD1", "BNLOAD"}}},
      {"batch", {0, {}}},  // the structure on cards: no loads file
      {"wind", {0, {}}},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FileRun run = run_example(c.name);
    ASSERT_EQ(run.status, 0);
    if (c.expected.load_cases == 0) {
      EXPECT_FALSE(run.files.count("L1.FEM"));
      continue;
    }
    ASSERT_TRUE(run.files.count("L1.FEM") && run.files.count("S1.FEM"));
    check_loads_file(run.files.at("L1.FEM"), model_of(run.files.at("T1.FEM")), c.expected);
    check_card_images(run.files.at("S1.FEM"), c.expected.load_cases);
  }
}

std::string one_pile() { return code_block("IDENT"); }
std::string one_pile_input() { return code_block("TORVI"); }

// The reference's input with CARDS after the MODE card.
std::string with_cards(const std::string& cards) {
  std::string input = one_pile_input();
  const std::size_t fwav = input.find("FWAV");
  return input.substr(0, fwav) + cards + input.substr(fwav);
}

TEST(FilesDoc, TheMinimalModelRunsAndWritesTheLoadsTheReferenceSays) {
  ASSERT_FALSE(one_pile().empty());
  const FileRun run = run_in({{"T1.FEM", one_pile()}, {"TORVI.INP", one_pile_input()}});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.print.find("P R O G R A M   N O R M A L   E N D"), std::string::npos);
  ASSERT_TRUE(run.files.count("L1.FEM"));
  const Model model = model_of(one_pile());
  check_loads_file(run.files.at("L1.FEM"), model, {12, {"BELOAD1", "BNLOAD"}});
  // Two segments per load case on the pile's one element, the wave along x:
  // no y or z line load.
  int beload = 0;
  for (const Record& r : read_records(run.files.at("L1.FEM"))) {
    if (r.name == "BELOAD1") {
      ++beload;
      for (int k : {11, 12, 14, 15}) EXPECT_EQ(r.words[static_cast<std::size_t>(k - 1)], 0.0f);
    }
  }
  EXPECT_EQ(beload, 24);
}

// The words of the model records that the reference names, as the run reads
// them: the tables of the occurrence that the load pass prints at debug level
// 6 (element, end nodes, diameter; nodes and coordinates), and the local axes
// taken from the GUNIVEC record without the default-axes warning.
TEST(FilesDoc, TheModelWordsAreTheWordsTheRunReads) {
  std::map<std::string, Record> model;
  for (const Record& r : read_records(one_pile())) {
    SCOPED_TRACE(r.name);
    const auto it = layouts().find("T|" + r.name + "|");
    if (r.name == "IEND") continue;
    ASSERT_NE(it, layouts().end()) << "a record of the minimal model that the reference does not describe";
    EXPECT_LE(static_cast<std::size_t>(it->second.head), r.words.size());
    if (!model.count(r.name)) model[r.name] = r;
  }
  auto word = [&](const std::string& record, const std::string& name) {
    const Layout& layout = layouts().at("T|" + record + "|");
    const Row* row = layout.row(name);
    EXPECT_NE(row, nullptr) << record << " " << name;
    return row == nullptr ? 0.0f : model.at(record).words.at(static_cast<std::size_t>(row->first - 1));
  };
  EXPECT_EQ(word("GELREF1", "GEONO"), word("GPIPE", "GEONO"));
  EXPECT_EQ(word("GELREF1", "TRANSNO"), word("GUNIVEC", "TRANSNO"));
  EXPECT_EQ(word("GELMNT1", "ELTYP"), 15.0f);

  const FileRun run = run_in({{"T1.FEM", one_pile()},
                          {"TORVI.INP", with_cards("DBUG              5.        6.\n")}});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.print.find("NO REFERENCE TO LOCAL ELEMENT COORDINATE SYSTEM"), std::string::npos);
  EXPECT_EQ(run.print.find("PARALLEL TO THE ELEMENT-AXIS"), std::string::npos);
  const std::vector<std::string> printed = lines_of(run.print);
  auto after = [&](const std::string& heading, int n) {
    for (std::size_t i = 0; i + static_cast<std::size_t>(n) < printed.size(); ++i)
      if (printed[i].find(heading) != std::string::npos) return printed[i + static_cast<std::size_t>(n)];
    ADD_FAILURE() << "no " << heading;
    return std::string();
  };
  std::istringstream element(after("IMEMB   MEMBEX", 1));
  int imemb = 0, membex = 0, node1 = 0, node2 = 0;
  float diameter = 0;
  element >> imemb >> membex >> node1 >> node2 >> diameter;
  EXPECT_EQ(membex, word("GELMNT1", "ELNOX"));
  EXPECT_EQ(node1, word("GELMNT1", "NODIN1"));
  EXPECT_EQ(node2, word("GELMNT1", "NODIN2"));
  EXPECT_FLOAT_EQ(diameter, word("GPIPE", "DY"));
  std::istringstream node(after("INOD     NODEX", 1));
  int inod = 0, nodex = 0;
  node >> inod >> nodex;
  EXPECT_EQ(inod, word("GNODE", "NODENO"));
  EXPECT_EQ(nodex, word("GNODE", "NODEX"));
  std::istringstream coordinates(after("XYZNOD:", 1));
  float x = 0, y = 0, z = 0;
  coordinates >> inod >> x >> y >> z;
  EXPECT_FLOAT_EQ(x, word("GCOORD", "XCOORD"));
  EXPECT_FLOAT_EQ(y, word("GCOORD", "YCOORD"));
  EXPECT_FLOAT_EQ(z, word("GCOORD", "ZCOORD"));
}

// Kinematics, added mass and damping in an unformatted loads file.
TEST(FilesDoc, TheKinematicsAddedMassAndDampingRecordsAreDocumented) {
  std::string input = with_cards("OPTI              0.        0.        0.        0.        2.\n");
  input.replace(input.find("FWAV"), input.find('\n', input.find("FWAV")) - input.find("FWAV"), "FWAV");
  input.replace(input.find("LOAD\n"), 5, "MASS              1.        1.\nLOAD\n");
  const FileRun run = run_in({{"T1.FEM", one_pile()}, {"TORVI.INP", input}});
  ASSERT_EQ(run.status, 0);
  ASSERT_TRUE(run.files.count("L1.FEM"));
  EXPECT_NE(run.files.at("L1.FEM").substr(0, 4), std::string("IDEN")) << "not the unformatted form";
  check_loads_file(run.files.at("L1.FEM"), model_of(one_pile()),
                   {12, {"BELOAD1", "BNLOAD", "BEWAKIN", "BEMASS1", "BEDRAG1"}});
}

std::string frequency_input(int option) {
  std::string input = one_pile_input();
  input.replace(input.find("SEA "), std::string::npos,
                "DPTH             40.\nSEAF    2.        0.        0.\nFRQ               2.        0.        0.\n"
                "FRQ              12.       10.\nAMP               6.        6.\nEND\n");
  std::string value = std::to_string(option) + ".";
  value.insert(0, 10 - value.size(), ' ');
  const std::string opti = "OPTI              0.        0." + value + "\n";
  return input.replace(input.find("FWAV"), 0, opti);
}

// G<n> per water depth in the form the option chooses; records as documented.
TEST(FilesDoc, TheGlobalResponseFilesAreDocumented) {
  const std::vector<std::pair<int, std::string>> forms{{1, ".FEM"}, {2, ".KAF"}, {3, ".KAU"}, {4, ".KAQ"}};
  for (const auto& [option, extension] : forms) {
    SCOPED_TRACE(option);
    const FileRun run = run_in({{"T1.FEM", one_pile()}, {"TORVI.INP", frequency_input(option)}});
    ASSERT_EQ(run.status, 0);
    for (const char* depth : {"G1", "G2"}) {
      ASSERT_TRUE(run.files.count(depth + extension)) << depth << extension;
      if (option == 4) continue;
      const std::string key = option == 1 ? "G.FEM|" : "G.KAF|";
      std::set<int> cases;
      std::set<std::string> names;
      for (const Record& r : read_records(run.files.at(depth + extension))) {
        names.insert(r.name);
        // The head records are those of the loads file; the table head of
        // W1EXFORC and the closing IEND are described in the text.
        if (r.name == "DATE" || (r.name == "IEND" && option == 1)) {
          check_record("L|" + r.name + "|", r, {}, 0, cases);
        } else if (r.name != "IDENT" && r.name != "IEND" && !(r.name == "W1EXFORC" && r.words[0] < 0)) {
          check_record(key + r.name + "|", r, {}, 0, cases);
        }
      }
      EXPECT_TRUE(names.count(option == 1 ? "RWAEX" : "W1EXFORC"));
    }
    if (option == 1) {
      // Two pairs a depth: one heading, two periods.
      int pairs = 0;
      for (const Record& r : read_records(run.files.at("G1.FEM"))) pairs += r.name == "RWAEX";
      EXPECT_EQ(pairs, 2);
    }
  }
  const FileRun requested = run_in({{"T1.FEM", one_pile()}, {"TORVI.INP", frequency_input(-1)}});
  EXPECT_EQ(requested.status, 0);
  EXPECT_NE(requested.print.find("GLOBAL RESPONSE INTERFACE FILE IS REQUESTED"), std::string::npos);
  EXPECT_FALSE(requested.files.count("G1.FEM") || requested.files.count("G1.KAF"));
  const FileRun stopped = run_in({{"T1.FEM", one_pile()}, {"TORVI.INP", frequency_input(5)}});
  EXPECT_NE(stopped.status, 0);
  EXPECT_NE(stopped.print.find(" *** Error opening results interface file"), std::string::npos);
}

// The series files of a simulated sea: the head lines and one value a step.
TEST(FilesDoc, TheSeriesFilesHaveTheDocumentedLines) {
  std::string input = one_pile_input();
  input.replace(input.find("SEA "), std::string::npos,
                "SEAS    0.        1.        1.        1.        0.       32.    12345.        4.        0.\n"
                "SPEC              4.        8.\nGRID             30.\n"
                "LOAS              0.       16.        2.        0.        0.        3.        0.\nEND\n");
  const FileRun run = run_in({{"T1.FEM", one_pile()}, {"TORVI.INP", input}});
  ASSERT_EQ(run.status, 0);
  const std::string text = test::read_file(kDocs);
  EXPECT_NE(text.find("| 1 | `(8I10)` | k, m"), std::string::npos);
  for (int k = 1030; k <= 1036; ++k) {
    SCOPED_TRACE(k);
    const std::string name = "S" + std::to_string(k) + ".SER";
    ASSERT_TRUE(run.files.count(name));
    const std::vector<std::string> lines = lines_of(run.files.at(name));
    ASSERT_EQ(lines.size(), 5u);  // four head lines, 8 steps on one line
    std::istringstream first(lines[0]);
    int series = 0, member = -1, component = -1;
    first >> series >> member >> component;
    EXPECT_EQ(series, k);
    EXPECT_EQ(member, 0);
    EXPECT_EQ(component, k - 1030);
    EXPECT_NE(lines[1].find("ONE PILE FROM THE MODEL FILE"), std::string::npos);  // the title
    EXPECT_EQ(std::stoi(lines[3]), 8);
    EXPECT_EQ(lines[4].size(), 80u);
  }
}

// ---------------------------------------------------------------- model files from the tables

// A record's words as formatted lines: the name in columns 1-8, four words of
// 16 columns to a line, and the given text lines after them.
std::string formatted_record(const std::string& name, const std::vector<float>& words,
                             const std::vector<std::string>& text = {}) {
  std::string out;
  for (std::size_t k = 0; k < words.size(); k += 4) {
    std::string line = k == 0 ? name : std::string();
    line.resize(8, ' ');
    for (std::size_t j = k; j < k + 4 && j < words.size(); ++j) {
      std::array<char, 32> field{};
      std::snprintf(field.data(), field.size(), "%16.8E", static_cast<double>(words[j]));
      line += field.data();
    }
    out += line + "\n";
  }
  for (const std::string& line : text) out += line + "\n";
  return out;
}

using Values = std::vector<std::pair<std::string, std::vector<float>>>;

// A model record built from the reference's table alone: each value goes to
// the word of the row of its name, an "always" word gets its value, an
// NFIELD word the record's number of words, and all others are 0.
std::vector<float> words_from_table(const std::string& record, const Values& values) {
  SCOPED_TRACE(record);
  const auto it = layouts().find("T|" + record + "|");
  if (it == layouts().end()) {
    ADD_FAILURE() << "no table of " << record;
    return {};
  }
  const Layout& layout = it->second;
  std::vector<float> words(static_cast<std::size_t>(layout.head), 0.0f);
  auto put = [&](int k, float v) {
    if (static_cast<int>(words.size()) < k) words.resize(static_cast<std::size_t>(k), 0.0f);
    words[static_cast<std::size_t>(k - 1)] = v;
  };
  for (const auto& [name, given] : values) {
    const Row* row = layout.row(name);
    if (row == nullptr || row->first < 1) {
      ADD_FAILURE() << "no word " << name;
      continue;
    }
    if (row->last != kOpenEnd) {
      EXPECT_EQ(given.size(), static_cast<std::size_t>(row->last - row->first + 1)) << name;
    }
    for (std::size_t j = 0; j < given.size(); ++j) put(row->first + static_cast<int>(j), given[j]);
  }
  for (const Row& row : layout.rows) {
    if (row.first < 1 || row.first > static_cast<int>(words.size())) continue;
    if (row.meaning.rfind("always ", 0) == 0) put(row.first, std::stof(row.meaning.substr(7)));
    if (row.name == "NFIELD" && row.meaning.rfind("always ", 0) != 0) put(row.first, static_cast<float>(words.size()));
  }
  return words;
}

std::string from_table(const std::string& record, const Values& values) {
  return formatted_record(record, words_from_table(record, values));
}

// Every table of the model file names its words from word 1 on without a
// gap or an overlap up to its Words count, a list row last.
TEST(FilesDoc, TheModelTablesCoverTheirWords) {
  int tables = 0;
  for (const auto& [key, layout] : layouts()) {
    if (key.rfind("T|", 0) != 0) continue;
    SCOPED_TRACE(key);
    ++tables;
    EXPECT_TRUE(layout.has_words);
    int next = 1;
    for (const Row& row : layout.rows) {
      EXPECT_EQ(row.first, next) << row.name;
      EXPECT_TRUE(row.last != kOpenEnd || &row == &layout.rows.back()) << row.name << ": a list before other words";
      next = row.last == kOpenEnd ? kOpenEnd : row.last + 1;
    }
    const int fixed = layout.rows.empty() ? 0 : layout.rows.back().last == kOpenEnd ? layout.rows.back().first - 1 : next - 1;
    EXPECT_EQ(fixed, layout.head);
  }
  EXPECT_GE(tables, 14);
}

// The name record of set REFERENCE from the TDSETNAM table: one name line
// and one description line unless DESCRIPTION is empty.
std::string set_name_from_table(float reference, const std::string& name, const std::string& description) {
  auto code = [](const std::string& line) { return line.empty() ? 0.0f : 100.0f + static_cast<float>(line.size()); };
  std::vector<std::string> lines{"        " + name};
  if (!description.empty()) lines.push_back("        " + description);
  const Values values{{"ISREF", {reference}}, {"CODNAM", {code(name)}}, {"CODTXT", {code(description)}}};
  return formatted_record("TDSETNAM", words_from_table("TDSETNAM", values), lines);
}

// The two-level model: T5.FEM places two occurrences of T3.FEM, the second
// turned a quarter about z and moved 30 m along x. T3.FEM holds two piles
// (external nodes 11-14, elements 101 and 102) and a brace 103 in the set
// BRACES that an ELIM card names; pile 101 moved by a per-node eccentricity
// list, pile 102 by one eccentricity and given flooding and coefficients by
// a concept that takes its inertia coefficients from the concept it refers
// to; all three with local axes from a GUNIVEC.
std::string ident(float level, float number) { return from_table("IDENT", {{"SLEVEL", {level}}, {"SELTYP", {number}}, {"SELMOD", {3}}}); }

std::string two_level_top_from_tables() {
  return ident(2, 5) +
         from_table("GELMNT2", {{"ELNO", {1}}, {"SELTYP", {3}}, {"ROT", {1, 0, 0, 0, 1, 0, 0, 0, 1}}, {"TRANS", {0, 0, 0}}}) +
         from_table("GELMNT2", {{"ELNO", {2}}, {"SELTYP", {3}}, {"ROT", {0, 1, 0, -1, 0, 0, 0, 0, 1}}, {"TRANS", {30, 0, 0}}}) +
         formatted_record("IEND", {0});
}

std::string two_level_frame_from_tables() {
  std::string t = ident(1, 3);
  const float xyz[4][3] = {{0, 0, 0}, {0, 0, 60}, {10, 0, 0}, {10, 0, 60}};
  for (int n = 1; n <= 4; ++n) {
    t += from_table("GNODE", {{"NODEX", {10.0f + n}}, {"NODENO", {static_cast<float>(n)}}});
    const float* p = xyz[n - 1];
    t += from_table("GCOORD", {{"NODENO", {static_cast<float>(n)}}, {"XCOORD", {p[0]}}, {"YCOORD", {p[1]}}, {"ZCOORD", {p[2]}}});
  }
  const float ends[3][2] = {{1, 2}, {3, 4}, {1, 4}};
  for (int e = 1; e <= 3; ++e)
    t += from_table("GELMNT1", {{"ELNOX", {100.0f + e}}, {"ELNO", {static_cast<float>(e)}}, {"ELTYP", {15}},
                                {"NODIN1", {ends[e - 1][0]}}, {"NODIN2", {ends[e - 1][1]}}});
  t += from_table("GELREF1", {{"ELNO", {1}}, {"GEONO", {7}}, {"ECCNO", {-1}}, {"TRANSNO", {4}}, {"LISTS", {5, 6}}});
  t += from_table("GELREF1", {{"ELNO", {2}}, {"GEONO", {8}}, {"ECCNO", {6}}, {"TRANSNO", {4}}});
  t += from_table("GELREF1", {{"ELNO", {3}}, {"GEONO", {8}}, {"TRANSNO", {4}}});
  t += from_table("GPIPE", {{"GEONO", {7}}, {"DI", {1.4f}}, {"DY", {1.5f}}, {"T", {0.05f}}});
  t += from_table("GPIPE", {{"GEONO", {8}}, {"DI", {0.9f}}, {"DY", {1.2f}}, {"T", {0.15f}}});
  t += from_table("GUNIVEC", {{"TRANSNO", {4}}, {"UNIX", {0}}, {"UNIY", {1}}, {"UNIZ", {0}}});
  t += from_table("GECCEN", {{"ECCNO", {5}}, {"EX", {0.5f}}, {"EY", {0}}, {"EZ", {2}}});
  t += from_table("GECCEN", {{"ECCNO", {6}}, {"EX", {-0.4f}}, {"EY", {0}}, {"EZ", {-3}}});
  t += from_table("GSETMEMB", {{"ISREF", {1}}, {"INDEX", {1}}, {"ISTYPE", {2}}, {"IRMEMB", {3}}});
  t += set_name_from_table(1, "BRACES", "");
  t += from_table("SCONMESH", {{"SCONREF", {3}}, {"NGROUPS", {1}}, {"GROUPS", {2, 1, 2}}});
  t += from_table("SCONCEPT", {{"SCONREF", {3}}, {"PARENT", {2}}});
  t += from_table("SCONCEPT", {{"SCONREF", {2}}, {"PARENT", {0}}});
  // Concept 3 (element 2) takes selector and property 1, concept 2 the 2s.
  for (float c : {1.0f, 2.0f}) {
    t += from_table("SCONPLIS", {{"SCONREF", {c == 1.0f ? 3.0f : c}}, {"NPAIRS", {1}}, {"PAIRS", {1, c}}});
    t += from_table("SPROSELE", {{"SELREF", {c}}, {"NPAIRS", {1}}, {"PAIRS", {5, c}}});
  }
  t += from_table("SPROHYDR", {{"PROPREF", {1}}, {"PAIRS", {500, 1, 502, 1.3f, 503, 0.6f}}});
  t += from_table("SPROHYDR", {{"PROPREF", {2}}, {"PAIRS", {504, 1.5f, 506, 2.4f}}});
  return t + formatted_record("IEND", {0});
}

// The same two files word by word as the program reads them.
std::string two_level_top_by_hand() {
  return formatted_record("IDENT", {2, 5, 3, 0}) +
         formatted_record("GELMNT2", {1, 0, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) +
         formatted_record("GELMNT2", {2, 0, 3, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1, 30, 0, 0}) +
         formatted_record("IEND", {0});
}

std::string two_level_frame_by_hand() {
  return formatted_record("IDENT", {1, 3, 3, 0}) + formatted_record("GNODE", {11, 1, 0, 0}) +
         formatted_record("GCOORD", {1, 0, 0, 0}) + formatted_record("GNODE", {12, 2, 0, 0}) +
         formatted_record("GCOORD", {2, 0, 0, 60}) + formatted_record("GNODE", {13, 3, 0, 0}) +
         formatted_record("GCOORD", {3, 10, 0, 0}) + formatted_record("GNODE", {14, 4, 0, 0}) +
         formatted_record("GCOORD", {4, 10, 0, 60}) + formatted_record("GELMNT1", {101, 1, 15, 0, 1, 2}) +
         formatted_record("GELMNT1", {102, 2, 15, 0, 3, 4}) + formatted_record("GELMNT1", {103, 3, 15, 0, 1, 4}) +
         formatted_record("GELREF1", {1, 0, 0, 0, 0, 0, 0, 0, 7, 0, -1, 4, 5, 6}) +
         formatted_record("GELREF1", {2, 0, 0, 0, 0, 0, 0, 0, 8, 0, 6, 4}) +
         formatted_record("GELREF1", {3, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 4}) +
         formatted_record("GPIPE", {7, 1.4f, 1.5f, 0.05f, 0, 0}) + formatted_record("GPIPE", {8, 0.9f, 1.2f, 0.15f, 0, 0}) +
         formatted_record("GUNIVEC", {4, 0, 1, 0}) + formatted_record("GECCEN", {5, 0.5f, 0, 2}) +
         formatted_record("GECCEN", {6, -0.4f, 0, -3}) + formatted_record("GSETMEMB", {6, 1, 1, 2, 0, 3}) +
         formatted_record("TDSETNAM", {4, 1, 106, 0}, {"        BRACES"}) +
         formatted_record("SCONMESH", {6, 3, 1, 2, 1, 2}) + formatted_record("SCONCEPT", {5, 3, 0, 0, 2}) +
         formatted_record("SCONCEPT", {5, 2, 0, 0, 0}) + formatted_record("SCONPLIS", {5, 3, 1, 1, 1}) +
         formatted_record("SPROSELE", {5, 1, 1, 5, 1}) + formatted_record("SCONPLIS", {5, 2, 1, 1, 2}) +
         formatted_record("SPROSELE", {5, 2, 1, 5, 2}) +
         formatted_record("SPROHYDR", {9, 1, 0, 500, 1, 502, 1.3f, 503, 0.6f}) +
         formatted_record("SPROHYDR", {7, 2, 0, 504, 1.5f, 506, 2.4f}) + formatted_record("IEND", {0});
}

const char* const kTwoLevelInput =
    "TORVI\n"
    "TITL A TWO-LEVEL MODEL OF SETS, ECCENTRICITIES AND CONCEPTS\n"
    "MODE              0.        1.        5.\n"
    "FWAV                                              FORMATTED\n"
    "GEOM\n"
    "ELIM      BRACES                                3.\n"
    "HYDR\n"
    "COEF              0.      100.       0.7        0.       2.0\n"
    "CPRI      FEM\n"
    "LOAD\n"
    "DPTH             50.\n"
    "SEA    1.1   0.  10.       12.        0.        0.        1.       12.        0.\n"
    "END\n";

// The loads file without the text lines of DATE, which hold the run's time.
std::string without_date(const std::string& loads) {
  std::string out;
  int skip = 0;
  for (const std::string& line : lines_of(loads)) {
    if (skip > 0) {
      --skip;
      continue;
    }
    if (line.rfind("DATE", 0) == 0) skip = 4;
    out += line + "\n";
  }
  return out;
}

TEST(FilesDoc, TheSetNameExampleIsTheRecordOfTheTable) {
  EXPECT_EQ(code_block("TDSETNAM"), set_name_from_table(1, "BRACES", "DIAGONAL BRACES"));
}

TEST(FilesDoc, AModelWrittenFromTheReadTablesIsTheModelWrittenByHand) {
  const FileRun by_hand = run_in(
      {{"T3.FEM", two_level_frame_by_hand()}, {"T5.FEM", two_level_top_by_hand()}, {"TORVI.INP", kTwoLevelInput}});
  ASSERT_EQ(by_hand.status, 0);
  ASSERT_TRUE(by_hand.files.count("L3.FEM"));
  // The hand-written model uses what it should: two occurrences of twelve
  // steps, the brace of the first left out by its set.
  std::set<std::pair<int, int>> loaded;  // (load case, element)
  for (const Record& r : read_records(by_hand.files.at("L3.FEM")))
    if (r.name == "BELOAD1") loaded.insert({static_cast<int>(r.words[0]), static_cast<int>(r.words[4])});
  EXPECT_TRUE(loaded.count({1, 1}) && loaded.count({1, 2}) && !loaded.count({1, 3}));
  EXPECT_TRUE(loaded.count({13, 3}));
  EXPECT_NE(by_hand.print.find("FEM"), std::string::npos);

  const FileRun from_tables = run_in({{"T3.FEM", two_level_frame_from_tables()},
                                      {"T5.FEM", two_level_top_from_tables()},
                                      {"TORVI.INP", kTwoLevelInput}});
  ASSERT_EQ(from_tables.status, 0);
  ASSERT_TRUE(from_tables.files.count("L3.FEM"));
  EXPECT_TRUE(without_date(from_tables.files.at("L3.FEM")) == without_date(by_hand.files.at("L3.FEM")))
      << "the loads files of the two models differ";
}

// The reference's example of a name line whose name starts in column 11:
// with CODNAM 106 the set's name is columns 9-14 without their blanks, BRAC,
// so a card naming BRACES stops the run and one naming BRAC leaves the brace
// out.
TEST(FilesDoc, ASetNameIsTheCharactersItsCodeWordCountsFromColumn9) {
  const std::string as_written = formatted_record("TDSETNAM", {4, 1, 106, 0}, {"        BRACES"});
  std::string frame = two_level_frame_by_hand();
  const std::size_t at = frame.find(as_written);
  ASSERT_NE(at, std::string::npos);
  frame.replace(at, as_written.size(), formatted_record("TDSETNAM", {4, 1, 106, 0}, {"          BRACES"}));
  const FileRun braces =
      run_in({{"T3.FEM", frame}, {"T5.FEM", two_level_top_by_hand()}, {"TORVI.INP", kTwoLevelInput}});
  EXPECT_EQ(braces.status, 2);
  EXPECT_NE(braces.print.find("SETNAME BRACES   IS NOT DEFINED"), std::string::npos);

  std::string input = kTwoLevelInput;
  const std::string card = "ELIM      BRACES  ";
  input.replace(input.find(card), card.size(), "ELIM      BRAC    ");
  const FileRun brac = run_in({{"T3.FEM", frame}, {"T5.FEM", two_level_top_by_hand()}, {"TORVI.INP", input}});
  ASSERT_EQ(brac.status, 0);
  ASSERT_TRUE(brac.files.count("L3.FEM"));
  std::set<std::pair<int, int>> loaded;  // (load case, element)
  for (const Record& r : read_records(brac.files.at("L3.FEM")))
    if (r.name == "BELOAD1") loaded.insert({static_cast<int>(r.words[0]), static_cast<int>(r.words[4])});
  EXPECT_TRUE(loaded.count({1, 1}) && !loaded.count({1, 3}));
}

}  // namespace
}  // namespace torvi
