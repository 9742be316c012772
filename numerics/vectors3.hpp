// The 3-vector operations of the wave and load routines: a vector turned by a
// 3 x 3 matrix stored column by column (the rotations between global, member
// and superelement axes), the cross product and the distance of two points. Single precision, in
// the order of the sums as written, so that every caller rounds alike.
#pragma once

#include <array>
#include <cmath>

namespace torvi {

// W(i) = R(i,1) V(1) + R(i,2) V(2) + R(i,3) V(3); R(i,j) is R[(j-1)*3 + i-1].
// W may be V.
inline void ROTV84(const std::array<float, 3>& V, const std::array<float, 9>& R, std::array<float, 3>& W) {
  std::array<float, 3> w{};
  for (std::size_t i = 0; i < 3; ++i) w[i] = R[i] * V[0] + R[i + 3] * V[1] + R[i + 6] * V[2];
  W = w;
}

// W = U x V. W may be U or V.
inline void CROSSP(const std::array<float, 3>& U, const std::array<float, 3>& V, std::array<float, 3>& W) {
  W = {U[1] * V[2] - U[2] * V[1], U[2] * V[0] - U[0] * V[2], U[0] * V[1] - U[1] * V[0]};
}

// R V as a value (ROTV84).
inline std::array<float, 3> turned(const std::array<float, 9>& R, const std::array<float, 3>& V) {
  std::array<float, 3> w{};
  ROTV84(V, R, w);
  return w;
}

// U x V as a value (CROSSP).
inline std::array<float, 3> cross(const std::array<float, 3>& U, const std::array<float, 3>& V) {
  std::array<float, 3> w{};
  CROSSP(U, V, w);
  return w;
}

// R(i, j), i and j from 1, of a 3 x 3 matrix stored column by column.
inline float matrix_entry(const std::array<float, 9>& R, std::size_t i, std::size_t j) {
  return R[(j - 1) * 3 + (i - 1)];
}

// |A - B|.
inline float distance3(const std::array<float, 3>& A, const std::array<float, 3>& B) {
  const float dx = A[0] - B[0], dy = A[1] - B[1], dz = A[2] - B[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace torvi
