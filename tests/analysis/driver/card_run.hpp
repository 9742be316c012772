// A run of the analysis on an input text: the input file on unit 5, the print
// file on unit 6, every global state as at program start.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/test_support.hpp"

namespace torvi::test {

class CardRun {
 public:
  CardRun();
  ~CardRun();

  // Writes INPUT as TORVI.INP, runs DRIV90 and returns the print file's lines
  // without trailing blanks.
  std::vector<std::string> drive(const std::string& input);

  // Opens the units on INPUT without running anything (for calls of single
  // routines); finish() closes them and returns the print lines.
  void open(const std::string& input);
  std::vector<std::string> finish();

 private:
  ScratchDir dir_;
};

// A card: HEAD in columns 1-10, then each field right-justified in 10 columns.
std::string card(std::string head, std::initializer_list<std::string> fields);

// The lines that begin with PREFIX.
std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                        const std::string& prefix);
// Card texts: KEY padded to LEAD columns, then each field right-justified in
// its width.
std::string layout(std::string key, std::size_t lead, std::vector<std::pair<int, std::string>> fields);
// A card of format (10X,7E10.2): fields of 10 columns after column 10.
std::string e10(std::string key, std::vector<std::string> values);
// SEA (5X,3F5.0,6E10.2).
std::string sea(std::string a, std::string b, std::string c, std::vector<std::string> rest);
// SEAO (10X,10F5.2).
std::string seao(std::vector<std::string> values);
// CRNT (5X,F5.0,7E10.2) and CDRG, CMAS (5X,F5.2,7E10.2).
std::string f5e10(const std::string& key, std::string first, std::vector<std::string> rest);

// The last line that is not empty.
std::string last_printed(const std::vector<std::string>& lines);

}  // namespace torvi::test
