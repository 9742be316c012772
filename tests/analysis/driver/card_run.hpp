// A run of the analysis on an input text: the input file on unit 5, the print
// file on unit 6, every global state as at program start.
#pragma once

#include <initializer_list>
#include <string>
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
bool has_line(const std::vector<std::string>& lines, const std::string& line);
// The last line that is not empty.
std::string last_printed(const std::vector<std::string>& lines);

}  // namespace torvi::test
