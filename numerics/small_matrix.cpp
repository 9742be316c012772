/*
 * Single-precision routines on column-stored matrices, where every size is checked with holds
 * before any array is touched. MATINV builds on the others: it copies A into W with MATCPY,
 * factorises that copy in place with LUFACT, then calls LUSOLV once per unit column. LUFACT never
 * moves rows; it records the pivot order in IP, and LUSOLV reads every row of W through IP. The
 * last 2N words of W hold the right-hand side and the solution.
 */
#include "numerics/small_matrix.hpp"

#include <cmath>
#include <cstddef>

namespace torvi {

namespace {

std::size_t idx(std::int32_t i) { return static_cast<std::size_t>(i); }

// Word of element (i, j), both 1-based, of a column-stored matrix.
std::size_t at(std::int32_t i, std::int32_t j, std::int32_t ld) {
  // For example, (2, 3) with ld = 4 is word 2 * 4 + 1 = 9.
  return idx(j - 1) * idx(ld) + idx(i - 1);
}

// Callers pass 64-bit products, so N * M cannot overflow the 32-bit sizes; a negative count is
// rejected.
bool holds(std::size_t size, std::int64_t words) {
  return words >= 0 && static_cast<std::uint64_t>(words) <= size;
}

}  // namespace

void MATCPY(std::span<const float> A, std::span<float> B, std::int32_t N, std::int32_t M) {
  if (N <= 0 || M <= 0) return;
  const std::int64_t words = std::int64_t{N} * M;
  if (!holds(A.size(), words) || !holds(B.size(), words)) return;
  for (std::size_t k = 0; k < static_cast<std::size_t>(words); ++k) B[k] = A[k];
}

void MATPRD(std::span<const float> A, std::span<const float> B, std::span<float> P,
            std::int32_t L, std::int32_t M, std::int32_t N) {
  if (L <= 0 || M <= 0 || N <= 0) return;
  if (!holds(A.size(), std::int64_t{L} * M) || !holds(B.size(), std::int64_t{M} * N) ||
      !holds(P.size(), std::int64_t{L} * N))
    return;
  for (std::int32_t i = 1; i <= L; ++i) {
    for (std::int32_t j = 1; j <= N; ++j) P[at(i, j, L)] = 0.0f;
    for (std::int32_t j = 1; j <= N; ++j) {
      float sum = 0.0f;
      for (std::int32_t k = 1; k <= M; ++k) sum += A[at(i, k, L)] * B[at(k, j, M)];
      P[at(i, j, L)] = sum;
    }
  }
}

void LUFACT(std::span<float> W, std::span<std::int32_t> IP, std::int32_t N, std::int32_t& IERR) {
  IERR = -1;
  if (N <= 0 || !holds(W.size(), std::int64_t{N} * N) || !holds(IP.size(), N)) return;
  // IP starts as the identity order 1..N.
  for (std::int32_t i = 1; i <= N; ++i) IP[idx(i - 1)] = i;
  for (std::int32_t i = 1; i <= N; ++i) {
    // The pivot: the first row of largest magnitude among IP(i)..IP(N).
    std::int32_t best = i;
    // A strictly larger magnitude is needed to move best, so ties keep the earlier row.
    for (std::int32_t j = i + 1; j <= N; ++j)
      if (std::fabs(W[at(IP[idx(j - 1)], i, N)]) > std::fabs(W[at(IP[idx(best - 1)], i, N)]))
        best = j;
    std::swap(IP[idx(i - 1)], IP[idx(best - 1)]);
    const std::int32_t prow = IP[idx(i - 1)];
    const float pivot = W[at(prow, i, N)];
    if (pivot == 0.0f) {
      IERR = -2;
      return;
    }
    // Each later row r, reached through IP, gets its multiplier in column i and has the pivot
    // row's multiple subtracted from columns i+1..N.
    for (std::int32_t j = i + 1; j <= N; ++j) {
      const std::int32_t r = IP[idx(j - 1)];
      const float l = W[at(r, i, N)] / pivot;
      W[at(r, i, N)] = l;
      for (std::int32_t k = i + 1; k <= N; ++k) W[at(r, k, N)] -= l * W[at(prow, k, N)];
    }
  }
  IERR = 0;
}

void LUSOLV(std::span<const float> W, std::span<const std::int32_t> IP, std::int32_t N,
            std::span<float> X, std::span<const float> B, std::int32_t& IERR) {
  IERR = -1;
  if (N <= 0 || !holds(W.size(), std::int64_t{N} * N) || !holds(IP.size(), N) ||
      !holds(X.size(), N) || !holds(B.size(), N))
    return;
  // IP entries index X and B directly, so each must lie in 1..N.
  for (std::int32_t i = 1; i <= N; ++i)
    if (IP[idx(i - 1)] < 1 || IP[idx(i - 1)] > N) return;
  auto row = [&](std::int32_t i) { return IP[idx(i - 1)]; };
  // Forward substitution with the unit lower factor, so no division is needed; values are kept at
  // X(IP(i)), not X(i).
  for (std::int32_t i = 1; i <= N; ++i) {
    float sum = B[idx(row(i) - 1)];
    for (std::int32_t j = 1; j < i; ++j) sum -= W[at(row(i), j, N)] * X[idx(row(j) - 1)];
    X[idx(row(i) - 1)] = sum;
  }
  // Back substitution with the upper factor; its diagonal lies at (IP(i), i).
  for (std::int32_t i = N; i >= 1; --i) {
    float sum = X[idx(row(i) - 1)];
    for (std::int32_t j = i + 1; j <= N; ++j) sum -= W[at(row(i), j, N)] * X[idx(row(j) - 1)];
    const float diagonal = W[at(row(i), i, N)];
    if (diagonal == 0.0f) {
      IERR = -2;
      return;
    }
    X[idx(row(i) - 1)] = sum / diagonal;
  }
  IERR = 0;
}

void MATINV(std::span<const float> A, std::int32_t N, std::span<float> AINV, std::span<float> W,
            std::span<std::int32_t> IP, std::int32_t& IERR) {
  IERR = -1;
  if (N <= 0) return;
  const std::int64_t nn = std::int64_t{N} * N;
  if (!holds(A.size(), nn) || !holds(AINV.size(), nn) || !holds(W.size(), nn + 2 * N)) return;
  MATCPY(A, W, N, N);
  LUFACT(W, IP, N, IERR);
  if (IERR != 0) return;
  // Both views lie past the N * N factors; the earlier size check on W covers these 2N words.
  const std::span<float> x = W.subspan(static_cast<std::size_t>(nn), idx(N));
  const std::span<float> unit = W.subspan(static_cast<std::size_t>(nn) + idx(N), idx(N));
  for (std::int32_t i = 1; i <= N; ++i) {
    for (std::int32_t j = 1; j <= N; ++j) unit[idx(j - 1)] = j == i ? 1.0f : 0.0f;
    LUSOLV(W, IP, N, x, unit, IERR);
    if (IERR != 0) return;
    // LUSOLV leaves component j at X(IP(j)), so it is read back from there into column i.
    for (std::int32_t j = 1; j <= N; ++j) AINV[at(j, i, N)] = x[idx(IP[idx(j - 1)] - 1)];
  }
}

}  // namespace torvi
