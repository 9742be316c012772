#include "numerics/gauss_quadrature.hpp"

#include <cmath>
#include <cstddef>
#include <utility>

#include "numerics/machine_constants.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kMaxIterations = 30;

bool holds(std::span<double> v, std::int32_t n) {
  return n >= 0 && v.size() >= static_cast<std::size_t>(n);
}

// A vector addressed from 1, as the recurrences are written.
class Vec1 {
 public:
  explicit Vec1(std::span<double> v) : v_(v) {}
  double& operator[](std::int32_t i) const { return v_[static_cast<std::size_t>(i - 1)]; }

 private:
  std::span<double> v_;
};

// The first m >= l (1-based) at which the matrix splits: m = N or the
// off-diagonal E(m) negligible against its two diagonal neighbours.
std::int32_t split_point(std::int32_t l, std::int32_t N, const Vec1& d, const Vec1& e,
                         double eps) {
  std::int32_t m = l;
  for (; m < N; ++m)
    if (std::fabs(e[m]) <= eps * (std::fabs(d[m]) + std::fabs(d[m + 1]))) break;
  return m;
}

// One implicit QL sweep with the shift from the leading 2 x 2 block, on rows
// l..m of the 1-based arrays d, e and the eigenvector components z.
void ql_sweep(std::int32_t l, std::int32_t m, const Vec1& d, const Vec1& e, const Vec1& z) {
  double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
  double r = std::sqrt(g * g + 1.0);
  g = d[m] - d[l] + e[l] / (g + std::copysign(r, g));
  double s = 1.0;
  double c = 1.0;
  double p = 0.0;
  for (std::int32_t i = m - 1; i >= l; --i) {
    const double f = s * e[i];
    const double b = c * e[i];
    if (std::fabs(f) < std::fabs(g)) {
      s = f / g;
      r = std::sqrt(s * s + 1.0);
      e[i + 1] = g * r;
      c = 1.0 / r;
      s *= c;
    } else {
      c = g / f;
      r = std::sqrt(c * c + 1.0);
      e[i + 1] = f * r;
      s = 1.0 / r;
      c *= s;
    }
    g = d[i + 1] - p;
    r = (d[i] - g) * s + 2.0 * c * b;
    p = s * r;
    d[i + 1] = g + p;
    g = c * r - b;
    const double zf = z[i + 1];
    z[i + 1] = s * z[i] + c * zf;
    z[i] = c * z[i] - s * zf;
  }
  d[l] -= p;
  e[l] = g;
  e[m] = 0.0;
}

// Selection sort of d ascending (the first smallest on ties), z moving along.
void sort_ascending(std::int32_t N, const Vec1& d, const Vec1& z) {
  for (std::int32_t i = 1; i < N; ++i) {
    std::int32_t k = i;
    double p = d[i];
    for (std::int32_t j = i + 1; j <= N; ++j)
      if (d[j] < p) {
        k = j;
        p = d[j];
      }
    if (k != i) {
      d[k] = d[i];
      d[i] = p;
      std::swap(z[i], z[k]);
    }
  }
}

}  // namespace

void GQCLAS(std::int32_t /*KIND*/, std::int32_t N, double /*ALPHA*/, double /*BETA*/,
            std::span<double> B, std::span<double> A, double& MUZERO) {
  MUZERO = 2.0;
  if (N < 1 || !holds(A, N) || !holds(B, N - 1)) return;
  for (std::int32_t i = 1; i <= N; ++i) A[static_cast<std::size_t>(i - 1)] = 0.0;
  for (std::int32_t i = 1; i < N; ++i) {
    const double x = i;
    B[static_cast<std::size_t>(i - 1)] = x / std::sqrt(4.0 * x * x - 1.0);
  }
}

void GAUSQ2(std::int32_t N, std::span<double> D, std::span<double> E, std::span<double> Z,
            std::int32_t& IERR) {
  IERR = 0;
  if (N <= 1 || !holds(D, N) || !holds(E, N) || !holds(Z, N)) return;
  const double eps = D1MACH(4);
  const Vec1 d(D);
  const Vec1 e(E);
  const Vec1 z(Z);
  e[N] = 0.0;
  for (std::int32_t l = 1; l <= N; ++l) {
    for (std::int32_t j = 0;; ++j) {
      const std::int32_t m = split_point(l, N, d, e, eps);
      if (m == l) break;
      if (j == kMaxIterations) {
        IERR = l;
        return;
      }
      ql_sweep(l, m, d, e, z);
    }
  }
  sort_ascending(N, d, z);
}

void GAUSSQ(std::int32_t KIND, std::int32_t N, double ALPHA, double BETA, std::int32_t /*KPTS*/,
            const std::array<double, 2>& /*ENDPTS*/, std::span<double> B, std::span<double> T,
            std::span<double> W) {
  if (N < 1 || !holds(B, N) || !holds(T, N) || !holds(W, N)) return;
  double muzero = 0.0;
  GQCLAS(KIND, N, ALPHA, BETA, B, T, muzero);
  for (std::int32_t i = 0; i < N; ++i) W[static_cast<std::size_t>(i)] = i == 0 ? 1.0 : 0.0;
  std::int32_t ierr = 0;
  GAUSQ2(N, T, B, W, ierr);
  for (std::int32_t i = 0; i < N; ++i) {
    const double z = W[static_cast<std::size_t>(i)];
    W[static_cast<std::size_t>(i)] = muzero * z * z;
  }
}

}  // namespace torvi
