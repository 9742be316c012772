// Rotation of a vector by a 3 x 3 matrix stored by columns: element (i, j)
// at index 3 (j - 1) + (i - 1). Result component i is the sum over j of
// R(i, j) v(j), accumulated in the vector's precision in the order j = 1..3.
#pragma once

#include <array>

namespace torvi {

template <class T>
std::array<T, 3> rotate_by_columns(const std::array<T, 9>& R, const std::array<T, 3>& v) {
  std::array<T, 3> out{};
  for (int i = 0; i < 3; ++i) out[i] = R[i] * v[0] + R[3 + i] * v[1] + R[6 + i] * v[2];
  return out;
}

}  // namespace torvi
