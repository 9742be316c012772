/*
 * Gives each test a fresh run of the analysis: the constructor resets every global state the
 * driver uses, open connects unit 5 to the input text and unit 6 to the listing, and finish closes
 * both and returns the listing's lines, so routines that read or print belong between open and
 * finish. The free functions build fixed-column card texts and pick lines out of a listing.
 */
#include "card_run.hpp"


#include "analysis/driver/analysis_driver.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "results/results_state.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/runtime_state.hpp"
#include "toolkit/toolkit_state.hpp"

namespace torvi::test {

// The page length of 60 is set after all the resets, so it holds whatever they leave there.
CardRun::CardRun() {
  reset_runtime_state();
  reset_dhs_state();
  reset_results_state();
  reset_toolkit_state();
  reset_analysis_driver();
  clear_control_area(6);
  PAGSTA.lines_per_page = 60;
}

// Units are closed in the body, before the ScratchDir member is destroyed, which C++ does only
// after the body.
CardRun::~CardRun() {
  io::close_all_units();
  reset_toolkit_state();
  reset_results_state();
  reset_dhs_state();
}

void CardRun::open(const std::string& input) {
  write_file("TORVI.INP", input);
  // Unit 5 is opened Old, so TORVI.INP has to be written first; unit 6 is Unknown and is made when
  // missing.
  io::open_unit(5, {.file = "TORVI.INP", .status = io::OpenStatus::Old, .read_only = true});
  io::open_unit(6, {.file = "TORVI.LIS", .status = io::OpenStatus::Unknown});
}

std::vector<std::string> CardRun::finish() {
  // Closing first puts every record written to unit 6 into TORVI.LIS before the file is read.
  io::close_all_units();
  return lines_of(read_file("TORVI.LIS"), TrailingBlanks::kRemoved);
}

std::vector<std::string> CardRun::drive(const std::string& input) {
  open(input);
  DRIV90();
  return finish();
}

std::string card(std::string head, std::initializer_list<std::string> fields) {
  // A head longer than 10 is cut. For example, card("DIAM", {"2.", "1.3"}) gives DIAM and 6
  // blanks, then 8 blanks and 2., then 7 blanks and 1.3: 30 columns.
  head.resize(10, ' ');
  for (const std::string& f : fields) head += std::string(10 - f.size(), ' ') + f;
  return head + "\n";
}

std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                        const std::string& prefix) {
  std::vector<std::string> found;
  // rfind from position 0 only tests a match at the start, and an empty prefix matches every line.
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

std::string last_printed(const std::vector<std::string>& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (!it->empty()) return *it;
  return {};
}

std::string layout(std::string key, std::size_t lead, std::vector<std::pair<int, std::string>> fields) {
  // For example, layout("SEA", 5, {{5, "1.3"}}) gives SEA, 2 blanks, then 2 blanks and 1.3.
  key.resize(lead, ' ');
  for (const auto& [width, text] : fields)
    key += std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
  return key + "\n";
}
std::string e10(std::string key, std::vector<std::string> values) {
  std::vector<std::pair<int, std::string>> fields;
  for (std::string& v : values) fields.emplace_back(10, std::move(v));
  return layout(std::move(key), 10, std::move(fields));
}
// SEA (5X,3F5.0,6E10.2).
std::string sea(std::string a, std::string b, std::string c, std::vector<std::string> rest) {
  std::vector<std::pair<int, std::string>> fields{{5, a}, {5, b}, {5, c}};
  for (std::string& v : rest) fields.emplace_back(10, std::move(v));
  return layout("SEA", 5, std::move(fields));
}
// SEAO (10X,10F5.2).
std::string seao(std::vector<std::string> values) {
  std::vector<std::pair<int, std::string>> fields;
  for (std::string& v : values) fields.emplace_back(5, std::move(v));
  return layout("SEAO", 10, std::move(fields));
}
// CRNT (5X,F5.0,7E10.2) and CDRG, CMAS (5X,F5.2,7E10.2).
std::string f5e10(const std::string& key, std::string first, std::vector<std::string> rest) {
  std::vector<std::pair<int, std::string>> fields{{5, std::move(first)}};
  for (std::string& v : rest) fields.emplace_back(10, std::move(v));
  return layout(key, 5, std::move(fields));
}

}  // namespace torvi::test
