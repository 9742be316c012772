/*
 * Factors, conditions and inverts single-precision matrices stored by columns. SGEFA eliminates
 * column by column with partial pivoting. SGECO takes the 1-norm of A, factors it, and then runs
 * four rescaled triangular solves: trans(U), trans(L), L, U. The ratio of the resulting growth to
 * that norm estimates the reciprocal condition number. SGEDI reads the same factors for a base-ten
 * scaled determinant or an in-place inverse. The public vector routines check counts and strides
 * against their spans and do nothing when these do not fit.
 */
#include "numerics/dense_linear.hpp"

#include <cblas.h>

#include <cmath>
#include <cstddef>
#include <utility>

namespace torvi {

namespace {

std::size_t idx(std::int32_t i) { return static_cast<std::size_t>(i); }

// A column-stored matrix addressed from 1, with the tail of a column (rows
// i..N of column j) as a vector for the level-1 routines.
class Matrix {
 public:
  // A view, not a copy: the const operator() still writes through the span into A.
  Matrix(std::span<float> a, std::int32_t lda, std::int32_t n) : a_(a), lda_(lda), n_(n) {}
  float& operator()(std::int32_t i, std::int32_t j) const { return a_[word(i, j)]; }
  float* column_from(std::int32_t i, std::int32_t j) const { return a_.data() + word(i, j); }
  std::span<float> tail(std::int32_t i, std::int32_t j) const {
    // The length n - i + 1 covers rows i..N whatever j is; tail(1, k) is the whole column k.
    return a_.subspan(word(i, j), idx(n_ - i + 1));
  }

 private:
  // With lda 5, element (2, 3) is 0-based word 2 * 5 + 1 = 11.
  std::size_t word(std::int32_t i, std::int32_t j) const { return idx(j - 1) * idx(lda_) + idx(i - 1); }
  std::span<float> a_;
  std::int32_t lda_;
  std::int32_t n_;
};

float* at(std::span<float> v, std::int32_t i) { return v.data() + idx(i - 1); }

// y(1..n) += t * x(1..n) and x(1..n) . y(1..n), from the system BLAS.
void axpy(std::int32_t n, float t, const float* x, float* y) {
  if (n > 0) cblas_saxpy(n, t, x, 1, y, 1);
}
float dot(std::int32_t n, const float* x, const float* y) {
  return n > 0 ? cblas_sdot(n, x, 1, y, 1) : 0.0f;
}

void normalise(std::int32_t n, std::span<float> z, float* ynorm) {
  // Brings z to unit 1-norm and applies the same factor to ynorm, which thus follows the growth of
  // the solves.
  const float s = 1.0f / SASUM(n, z, 1);
  SSCAL(n, s, z, 1);
  if (ynorm != nullptr) *ynorm *= s;
}

// Solves trans(U) * w = e, choosing the signs of e for local growth of w.
void solve_ut(const Matrix& a, std::int32_t n, std::span<float> z) {
  float ek = 1.0f;
  for (std::int32_t j = 1; j <= n; ++j) *at(z, j) = 0.0f;
  for (std::int32_t k = 1; k <= n; ++k) {
    float& zk = *at(z, k);
    // ek takes the sign opposite to zk, so that wk = ek - zk grows in magnitude.
    if (zk != 0.0f) ek = std::copysign(ek, -zk);
    // Scaling keeps |ek - zk| no larger than |U(k,k)|, so |wk| stays at or below 1 after the
    // division.
    if (std::fabs(ek - zk) > std::fabs(a(k, k))) {
      const float s = std::fabs(a(k, k)) / std::fabs(ek - zk);
      SSCAL(n, s, z, 1);
      ek *= s;
    }
    float wk = ek - zk;
    float wkm = -ek - zk;
    float s = std::fabs(wk);
    float sm = std::fabs(wkm);
    // A zero pivot sets both trial values to 1 instead of dividing.
    if (a(k, k) != 0.0f) {
      wk /= a(k, k);
      wkm /= a(k, k);
    } else {
      wk = 1.0f;
      wkm = 1.0f;
    }
    if (k < n) {
      for (std::int32_t j = k + 1; j <= n; ++j) {
        sm += std::fabs(*at(z, j) + wkm * a(k, j));
        *at(z, j) += wk * a(k, j);
        s += std::fabs(*at(z, j));
      }
      // The sign giving the larger sum |w(k)| + |updated tail| is kept; the tail was already
      // updated with wk, so switching adds (wkm - wk) times row k.
      if (s < sm) {
        const float t = wkm - wk;
        wk = wkm;
        for (std::int32_t j = k + 1; j <= n; ++j) *at(z, j) += t * a(k, j);
      }
    }
    zk = wk;
  }
  normalise(n, z, nullptr);
}

// Solves trans(L) * y = w.
void solve_lt(const Matrix& a, std::int32_t n, std::span<const std::int32_t> ipvt,
              std::span<float> z) {
  for (std::int32_t k = n; k >= 1; --k) {
    // Adds the stored multipliers below row k, then undoes the step-k row exchange, walking the
    // steps in reverse.
    if (k < n) *at(z, k) += dot(n - k, a.column_from(k + 1, k), at(z, k + 1));
    if (std::fabs(*at(z, k)) > 1.0f) SSCAL(n, 1.0f / std::fabs(*at(z, k)), z, 1);
    std::swap(*at(z, ipvt[idx(k - 1)]), *at(z, k));
  }
  normalise(n, z, nullptr);
}

// Solves L * v = y.
void solve_l(const Matrix& a, std::int32_t n, std::span<const std::int32_t> ipvt,
             std::span<float> z, float& ynorm) {
  for (std::int32_t k = 1; k <= n; ++k) {
    const std::int32_t l = ipvt[idx(k - 1)];
    const float t = *at(z, l);
    *at(z, l) = *at(z, k);
    *at(z, k) = t;
    // Applies the exchange of step k and then the stored negated multipliers, as the elimination
    // did.
    if (k < n) axpy(n - k, t, a.column_from(k + 1, k), at(z, k + 1));
    if (std::fabs(*at(z, k)) > 1.0f) {
      const float s = 1.0f / std::fabs(*at(z, k));
      SSCAL(n, s, z, 1);
      ynorm *= s;
    }
  }
  normalise(n, z, &ynorm);
}

// Solves U * z = v.
void solve_u(const Matrix& a, std::int32_t n, std::span<float> z, float& ynorm) {
  for (std::int32_t k = n; k >= 1; --k) {
    if (std::fabs(*at(z, k)) > std::fabs(a(k, k))) {
      const float s = std::fabs(a(k, k)) / std::fabs(*at(z, k));
      SSCAL(n, s, z, 1);
      ynorm *= s;
    }
    if (a(k, k) != 0.0f) *at(z, k) /= a(k, k);
    if (a(k, k) == 0.0f) *at(z, k) = 1.0f;
    // Back-substitution: z(k) times the part of column k above the diagonal is taken from
    // z(1..k-1).
    axpy(k - 1, -*at(z, k), a.column_from(1, k), at(z, 1));
  }
  normalise(n, z, &ynorm);
}

void determinant(const Matrix& a, std::int32_t n, std::span<const std::int32_t> ipvt,
                 std::array<float, 2>& det) {
  constexpr float ten = 10.0f;
  // det[0] is kept in [1, 10) by moving powers of ten into det[1], so the product never leaves
  // float range; pivots 200 and 300 give 6 * 10^4.
  det = {1.0f, 0.0f};
  for (std::int32_t i = 1; i <= n; ++i) {
    if (ipvt[idx(i - 1)] != i) det[0] = -det[0];
    det[0] = a(i, i) * det[0];
    // A zero pivot ends with det[0] = 0 and the exponent reached so far.
    if (det[0] == 0.0f) return;
    while (std::fabs(det[0]) < 1.0f) {
      det[0] *= ten;
      det[1] -= 1.0f;
    }
    while (std::fabs(det[0]) >= ten) {
      det[0] /= ten;
      det[1] += 1.0f;
    }
  }
}

void inverse(const Matrix& a, std::int32_t n, std::span<const std::int32_t> ipvt,
             std::span<float> work) {
  // inverse(U)
  for (std::int32_t k = 1; k <= n; ++k) {
    // Inverts U in place column by column: the diagonal becomes its reciprocal, the part above it
    // is scaled by its negative, and later columns are folded in.
    a(k, k) = 1.0f / a(k, k);
    SSCAL(k - 1, -a(k, k), std::span<float>(a.column_from(1, k), idx(k - 1)), 1);
    for (std::int32_t j = k + 1; j <= n; ++j) {
      const float t = a(k, j);
      a(k, j) = 0.0f;
      axpy(k, t, a.column_from(1, k), a.column_from(1, j));
    }
  }
  // inverse(U) * inverse(L)
  for (std::int32_t k = n - 1; k >= 1; --k) {
    for (std::int32_t i = k + 1; i <= n; ++i) {
      *at(work, i) = a(i, k);
      a(i, k) = 0.0f;
    }
    for (std::int32_t j = k + 1; j <= n; ++j) axpy(n, *at(work, j), a.column_from(1, j), a.column_from(1, k));
    const std::int32_t l = ipvt[idx(k - 1)];
    if (l != k) SSWAP(n, a.tail(1, k), 1, a.tail(1, l), 1);
  }
}

// True when N elements with stride INCX >= 1 lie inside a vector of SIZE.
bool reaches(std::int32_t n, std::int32_t inc, std::size_t size) {
  // With n = 3 and inc = 2 the last element is index 4, so the size must be at least 5.
  return n >= 1 && inc >= 1 && (std::int64_t{n} - 1) * inc < static_cast<std::int64_t>(size);
}

bool fits(std::span<const float> a, std::int32_t lda, std::int32_t n) {
  return n >= 1 && lda >= n &&
         a.size() >= idx(n - 1) * idx(lda) + idx(n);
}

}  // namespace

float SASUM(std::int32_t N, std::span<const float> SX, std::int32_t INCX) {
  float sum = 0.0f;
  if (!reaches(N, INCX, SX.size())) return sum;
  for (std::int32_t i = 0; i < N; ++i) sum += std::fabs(SX[idx(i) * idx(INCX)]);
  return sum;
}

void SSCAL(std::int32_t N, float SA, std::span<float> SX, std::int32_t INCX) {
  // SA = 1 returns at once without touching SX.
  if (SA == 1.0f || !reaches(N, INCX, SX.size())) return;
  for (std::int32_t i = 0; i < N; ++i) {
    float& x = SX[idx(i) * idx(INCX)];
    if (SA == 0.0f)
      x = 0.0f;
    else if (SA == -1.0f)
      x = -x;
    else
      x = SA * x;
  }
}

void SSWAP(std::int32_t N, std::span<float> SX, std::int32_t INCX, std::span<float> SY,
           std::int32_t INCY) {
  if (N <= 0) return;
  const std::int64_t n = N;
  // span_of is the distance from the first element touched to the last; if that reaches a span's
  // size, the call does nothing.
  const auto span_of = [n](std::int32_t inc) { return (n - 1) * (inc < 0 ? -std::int64_t{inc} : inc); };
  if (span_of(INCX) >= static_cast<std::int64_t>(SX.size()) ||
      span_of(INCY) >= static_cast<std::int64_t>(SY.size()))
    return;
  // A negative stride starts at the far end: with n = 3 and INCX = -2, ix runs 4, 2, 0.
  std::int64_t ix = INCX < 0 ? (1 - n) * INCX : 0;
  std::int64_t iy = INCY < 0 ? (1 - n) * INCY : 0;
  for (std::int64_t i = 0; i < n; ++i, ix += INCX, iy += INCY)
    std::swap(SX[static_cast<std::size_t>(ix)], SY[static_cast<std::size_t>(iy)]);
}

std::int32_t ISAMAX(std::int32_t N, std::span<const float> SX, std::int32_t INCX) {
  if (!reaches(N, INCX, SX.size())) return 0;
  std::int32_t best = 1;
  // Only a strictly larger magnitude replaces best, so ties keep the earlier index.
  float largest = std::fabs(SX[0]);
  for (std::int32_t i = 2; i <= N; ++i) {
    const float v = std::fabs(SX[idx(i - 1) * idx(INCX)]);
    if (v > largest) {
      best = i;
      largest = v;
    }
  }
  return best;
}

void SGEFA(std::span<float> A, std::int32_t LDA, std::int32_t N, std::span<std::int32_t> IPVT,
           std::int32_t& INFO) {
  INFO = 0;
  if (!fits(A, LDA, N) || IPVT.size() < idx(N)) return;
  const Matrix a(A, LDA, N);
  for (std::int32_t k = 1; k < N; ++k) {
    // ISAMAX counts from 1 within the tail, so adding k - 1 gives the row of A.
    const std::int32_t l = ISAMAX(N - k + 1, a.tail(k, k), 1) + k - 1;
    IPVT[idx(k - 1)] = l;
    // A column with a zero pivot is already zero from row k down. It is skipped, and INFO keeps
    // the last such k while the elimination goes on.
    if (a(l, k) == 0.0f) {
      INFO = k;
      continue;
    }
    if (l != k) std::swap(a(l, k), a(k, k));
    // Stores the negated multipliers in place below the pivot.
    SSCAL(N - k, -1.0f / a(k, k), a.tail(k + 1, k), 1);
    for (std::int32_t j = k + 1; j <= N; ++j) {
      const float t = a(l, j);
      if (l != k) {
        a(l, j) = a(k, j);
        a(k, j) = t;
      }
      // Each remaining column gets the row exchange before its update with column k's multipliers.
      axpy(N - k, t, a.column_from(k + 1, k), a.column_from(k + 1, j));
    }
  }
  // The last column has no elimination step, so its pivot entry is N and only U(N,N) is tested.
  IPVT[idx(N - 1)] = N;
  if (a(N, N) == 0.0f) INFO = N;
}

void SGECO(std::span<float> A, std::int32_t LDA, std::int32_t N, std::span<std::int32_t> IPVT,
           float& RCOND, std::span<float> Z) {
  RCOND = 0.0f;
  if (!fits(A, LDA, N) || IPVT.size() < idx(N) || Z.size() < idx(N)) return;
  const Matrix a(A, LDA, N);
  float anorm = 0.0f;
  // The largest absolute column sum, the 1-norm, is taken before SGEFA overwrites A.
  for (std::int32_t j = 1; j <= N; ++j) anorm = std::fmax(anorm, SASUM(N, a.tail(1, j), 1));
  std::int32_t info = 0;
  SGEFA(A, LDA, N, IPVT, info);
  solve_ut(a, N, Z);
  solve_lt(a, N, IPVT, Z);
  float ynorm = 1.0f;
  solve_l(a, N, IPVT, Z, ynorm);
  solve_u(a, N, Z, ynorm);
  // With ynorm the relative size of the last solution, the quotient estimates 1 / (norm(A)
  // norm(inverse A)).
  RCOND = anorm != 0.0f ? ynorm / anorm : 0.0f;
}

void SGEDI(std::span<float> A, std::int32_t LDA, std::int32_t N,
           std::span<const std::int32_t> IPVT, std::array<float, 2>& DET, std::span<float> WORK,
           std::int32_t JOB) {
  if (!fits(A, LDA, N) || IPVT.size() < idx(N) || WORK.size() < idx(N)) return;
  for (std::int32_t i = 1; i <= N; ++i)
    if (IPVT[idx(i - 1)] < i || IPVT[idx(i - 1)] > N) return;
  const Matrix a(A, LDA, N);
  // JOB 11 asks for both, 10 only the determinant, and 1 only the inverse.
  if (JOB / 10 != 0) determinant(a, N, IPVT, DET);
  if (JOB % 10 != 0) inverse(a, N, IPVT, WORK);
}

}  // namespace torvi
