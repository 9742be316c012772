#include "numerics/table_interpolation.hpp"

#include <cstddef>

namespace torvi {

namespace {

bool starts_with_letter(std::string_view text, char upper) {
  return !text.empty() && (text.front() == upper || text.front() == upper - 'A' + 'a');
}

// The value at XV on the line through table points i and i + 1 (0-based).
float on_interval(std::span<const float> X, std::span<const float> Y, std::size_t i, float XV) {
  return Y[i] + (XV - X[i]) * (Y[i + 1] - Y[i]) / (X[i + 1] - X[i]);
}

}  // namespace

void TABINT(std::string_view CLOW, std::string_view CHIGH, std::int32_t N,
            std::span<const float> X, std::span<const float> Y, float XV, float& YV,
            std::int32_t& IFLAG) {
  if (N <= 1 || X.size() < static_cast<std::size_t>(N) || Y.size() < static_cast<std::size_t>(N)) {
    IFLAG = -1;
    return;
  }
  const auto n = static_cast<std::size_t>(N);
  if (XV < X[0]) {
    if (starts_with_letter(CLOW, 'L')) {
      if (!(X[0] < X[1])) {
        IFLAG = -2;
        return;
      }
      YV = on_interval(X, Y, 0, XV);
    } else {
      YV = Y[0];
    }
    IFLAG = 1;
    return;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (X[i + 1] <= X[i]) {
      IFLAG = -2;
      return;
    }
    if (XV <= X[i + 1]) {
      YV = on_interval(X, Y, i, XV);
      IFLAG = 0;
      return;
    }
  }
  // Above the table (or an argument that compares with nothing).
  IFLAG = 2;
  YV = starts_with_letter(CHIGH, 'C') ? Y[n - 1] : on_interval(X, Y, n - 2, XV);
}

}  // namespace torvi
