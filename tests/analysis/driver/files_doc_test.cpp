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
  const std::regex words_line(R"(^Words: (\d+)(?: \+ (\d+) NPTS)?\.$)");
  const std::regex row_line(R"(^\| *([^|]*?) *\| *([^|]*?) *\| *([^|]*?) *\| *([^|]*?) *\|$)");
  const std::regex word_cell(R"((\d+)(?:-(\d+))?)");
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
        row.last = w[2].length() > 0 ? std::stoi(w[2]) : row.first;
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

}  // namespace
}  // namespace torvi
