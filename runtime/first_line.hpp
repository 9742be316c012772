// A line of which only the first noted in a run is kept: the first failure
// of a kind is the cause of what follows it, and the one standard error names.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace torvi {

class FirstLine {
 public:
  // Keeps LINE unless a line was noted before.
  void note(std::string line) {
    if (!line_) line_ = std::move(line);
  }
  const std::optional<std::string>& line() const { return line_; }
  void reset() { line_.reset(); }

 private:
  std::optional<std::string> line_;
};

}  // namespace torvi
