#include "numerics/nonlinear_solver.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "numerics/dense_linear.hpp"
#include "platform/units.hpp"

namespace torvi {

namespace {

using Vector = std::array<float, kSns01aMaxEquations>;

std::size_t idx(std::int32_t i) { return static_cast<std::size_t>(i); }

// What the next residual evaluation is for.
enum class Mode { Regular = 1, Special = 2, Difference = 3, ShortNewton = 4, Start = 5 };

constexpr std::int32_t kContinue = 0;

// One solution: the caller's arrays, the scalars kept from evaluation to
// evaluation, and the steps between them. Vectors are indexed from 0.
class HybridSolver {
 public:
  HybridSolver(std::int32_t n, std::span<float> x, std::span<float> f, std::int32_t ndim,
               std::span<float> ajinv, float dstep, float dmax, float acc, std::int32_t maxfun,
               std::int32_t iprint, std::span<float> w, const SNS01A_Residuals& calfun,
               std::int32_t iw)
      : n_(n), x_(x), f_(f), ndim_(ndim), ajinv_(ajinv), dstep_(dstep), acc_(acc),
        maxfun_(maxfun), print_(iprint > 0 && iw != kSns01aQuiet), w_(w), calfun_(calfun), iw_(iw),
        dss_(dstep * dstep), dm_(dmax * dmax), dmm_(4.0f * dmax * dmax), nt_(n + 4),
        dtest_(static_cast<float>(2 * n) - 0.5f), ntest_(n + 4) {}

  // 0 on success, else the error code.
  std::int32_t solve();

 private:
  // Work array W: G (row after row), X0, F0, P, scratch, ages, directions.
  float& g(std::int32_t i, std::int32_t j) { return w_[idx(i * n_ + j)]; }
  float& x0(std::int32_t i) { return w_[idx(n_ * n_ + i)]; }
  float& f0(std::int32_t i) { return w_[idx(n_ * n_ + n_ + i)]; }
  float& p(std::int32_t i) { return w_[idx(n_ * n_ + 2 * n_ + i)]; }
  float& age(std::int32_t i) { return w_[idx(n_ * n_ + 4 * n_ + i)]; }
  float& dir(std::int32_t k, std::int32_t c) { return w_[idx(n_ * n_ + 5 * n_ + k * n_ + c)]; }
  float& hinv(std::int32_t i, std::int32_t j) { return ajinv_[idx(j * ndim_ + i)]; }

  void evaluate();
  std::int32_t progress_test();
  std::int32_t next();
  std::int32_t difference_column();
  std::int32_t fresh_jacobian();
  std::int32_t regular_result();
  void begin_differences();
  void accept_point();
  void update(bool accept);
  std::int32_t take_step(bool fresh);
  // The Newton step -AJINV F0 and the steepest-descent direction -G' F0.
  struct Directions {
    Vector newton{}, descent{};
    float newton2 = 0.0f, descent2 = 0.0f;
  };
  Directions directions();
  void choose_step(const Directions& dirs, Vector& step, Mode& mode);
  void special_step();
  void renew_directions(const Vector& step);
  void move_to(const Vector& step, Mode mode);
  std::int32_t fail(std::int32_t code);
  void print_table();
  void print_progress();
  void print_solution();
  void print_error(std::int32_t code);

  std::int32_t n_;
  std::span<float> x_, f_;
  std::int32_t ndim_;
  std::span<float> ajinv_;
  float dstep_, acc_;
  std::int32_t maxfun_;
  bool print_;
  std::span<float> w_;
  const SNS01A_Residuals& calfun_;
  std::int32_t iw_;

  float dss_, dm_, dmm_;
  std::int32_t nt_;
  float dtest_;
  std::int32_t ntest_;
  std::int32_t maxc_ = 0;
  float fmin_ = 0.0f;
  float dd_ = 0.0f;
  float tinc_ = 1.0f;
  float pj_ = 0.0f;
  float fsq_ = 0.0f;
  Mode is_ = Mode::Start;
  std::int32_t column_ = 0;  // the Jacobian column being differenced
};

std::int32_t HybridSolver::solve() {
  if (print_) io::write_line(iw_, "1");
  for (;;) {
    evaluate();
    if (fsq_ <= acc_ * acc_) {
      if (print_) print_solution();
      return 0;
    }
    if (is_ == Mode::Regular || is_ == Mode::ShortNewton) {
      if (const std::int32_t code = progress_test(); code != 0) return fail(code);
    }
    if (maxc_ >= maxfun_) return fail(-2);
    if (print_) print_progress();
    if (const std::int32_t code = next(); code != kContinue) return fail(code);
  }
}

void HybridSolver::evaluate() {
  ++maxc_;
  calfun_(n_, std::span<const float>(x_.data(), idx(n_)), f_.first(idx(n_)));
  fsq_ = 0.0f;
  for (std::int32_t i = 0; i < n_; ++i) fsq_ += f_[idx(i)] * f_[idx(i)];
}

// Counts the steps in a row that make no progress at the smallest step.
std::int32_t HybridSolver::progress_test() {
  if (fsq_ < fmin_) {
    ntest_ = nt_;
  } else if (dd_ <= dss_) {
    --ntest_;
    if (ntest_ == 0) return -3;
    if (ntest_ < 0) return -4;
  }
  return 0;
}

std::int32_t HybridSolver::next() {
  switch (is_) {
    case Mode::Start:
      fmin_ = fsq_;
      for (std::int32_t i = 0; i < n_; ++i) {
        x0(i) = x_[idx(i)];
        f0(i) = f_[idx(i)];
      }
      begin_differences();
      return kContinue;
    case Mode::Difference:
      return difference_column();
    case Mode::Regular:
      return regular_result();
    case Mode::ShortNewton:
      // Accepted when better, but not used for an update.
      if (fsq_ < fmin_) accept_point();
      special_step();
      return kContinue;
    case Mode::Special:
      update(false);
      return take_step(false);
  }
  return kContinue;
}

// Starts a difference Jacobian at the best point.
void HybridSolver::begin_differences() {
  for (std::int32_t i = 0; i < n_; ++i) x_[idx(i)] = x0(i);
  column_ = 0;
  x_[0] += dstep_;
  is_ = Mode::Difference;
}

std::int32_t HybridSolver::difference_column() {
  const std::int32_t j = column_;
  for (std::int32_t i = 0; i < n_; ++i) g(i, j) = (f_[idx(i)] - f0(i)) / dstep_;
  x_[idx(j)] = x0(j);
  if (j + 1 < n_) {
    column_ = j + 1;
    x_[idx(j + 1)] += dstep_;
    return kContinue;
  }
  return fresh_jacobian();
}

// The difference Jacobian is complete: invert it and start a new direction set.
std::int32_t HybridSolver::fresh_jacobian() {
  for (std::int32_t i = 0; i < n_; ++i)
    for (std::int32_t j = 0; j < n_; ++j) {
      hinv(i, j) = g(i, j);
      dir(i, j) = i == j ? 1.0f : 0.0f;
    }
  for (std::int32_t i = 0; i < n_; ++i) age(i) = static_cast<float>(n_ - i);
  std::array<std::int32_t, kSns01aMaxEquations> ipvt{};
  Vector z{};
  float rcond = 0.0f;
  SGECO(ajinv_, ndim_, n_, ipvt, rcond, z);
  if (1.0f + rcond == 1.0f) return -1;
  std::array<float, 2> det{};
  SGEDI(ajinv_, ndim_, n_, ipvt, det, z, 1);
  return take_step(true);
}

// Judges a regular step by the reduction it achieved against the one the
// linear model predicted, and adjusts the trust region.
std::int32_t HybridSolver::regular_result() {
  const float dmult = 0.9f * fmin_ + 0.1f * pj_ - fsq_;
  bool accept = true;
  if (dmult < 0.0f) {
    dd_ = std::max(dss_, 0.25f * dd_);
    tinc_ = 1.0f;
    accept = fsq_ < fmin_;
  } else {
    float sp = 0.0f;
    float ss = 0.0f;
    for (std::int32_t i = 0; i < n_; ++i) {
      const float fi = f_[idx(i)];
      sp += std::fabs(fi * (fi - p(i)));
      ss += (fi - p(i)) * (fi - p(i));
    }
    // A step that achieved exactly a tenth of the prediction leaves the ratio 1.
    const float pjp = dmult > 0.0f ? 1.0f + dmult / (sp + std::sqrt(sp * sp + dmult * ss)) : 1.0f;
    const float spns = std::min({4.0f, tinc_, pjp});
    tinc_ = pjp / spns;
    dd_ = std::min(dm_, spns * dd_);
  }
  update(accept);
  return take_step(false);
}

void HybridSolver::accept_point() {
  fmin_ = fsq_;
  for (std::int32_t i = 0; i < n_; ++i) {
    x0(i) = x_[idx(i)];
    f0(i) = f_[idx(i)];
  }
}

// Rank-one corrections of G and of its inverse from the step X - X0 and the
// change F - F0, both seen from the previous best point; with ACCEPT the
// current point then becomes the best one.
void HybridSolver::update(bool accept) {
  Vector dx{};
  Vector df{};
  for (std::int32_t i = 0; i < n_; ++i) {
    dx[idx(i)] = x_[idx(i)] - x0(i);
    df[idx(i)] = f_[idx(i)] - f0(i);
  }
  if (accept) accept_point();
  Vector a{};
  Vector b{};
  Vector xh{};  // dx' * AJINV
  float sigma = 0.0f;
  float s2 = 0.0f;
  for (std::int32_t i = 0; i < n_; ++i) {
    float hdf = 0.0f;
    float gdx = 0.0f;
    float row = 0.0f;
    for (std::int32_t j = 0; j < n_; ++j) {
      hdf += hinv(i, j) * df[idx(j)];
      gdx += g(i, j) * dx[idx(j)];
      row += dx[idx(j)] * hinv(j, i);
    }
    a[idx(i)] = dx[idx(i)] - hdf;
    b[idx(i)] = df[idx(i)] - gdx;
    xh[idx(i)] = row;
    sigma += dx[idx(i)] * hdf;
    s2 += dx[idx(i)] * dx[idx(i)];
  }
  if (s2 == 0.0f) return;
  const float theta = std::fabs(sigma) < 0.1f * s2 ? 0.8f : 1.0f;
  const float cg = theta / s2;
  const float ch = theta / (theta * sigma + (1.0f - theta) * s2);
  for (std::int32_t i = 0; i < n_; ++i)
    for (std::int32_t j = 0; j < n_; ++j) {
      g(i, j) += cg * b[idx(i)] * dx[idx(j)];
      hinv(i, j) += ch * a[idx(i)] * xh[idx(j)];
    }
}

// The next step from the best point, or a new difference Jacobian when the
// gradient is too small for a reduction within twice the largest step.
std::int32_t HybridSolver::take_step(bool fresh) {
  const Directions dirs = directions();
  if (fmin_ * fmin_ > dmm_ * dirs.descent2) {
    if (fresh) return -1;
    ntest_ = 0;
    begin_differences();
    return kContinue;
  }
  Vector step{};
  Mode mode = Mode::Regular;
  choose_step(dirs, step, mode);
  float sd = 0.0f;
  float ss = 0.0f;
  for (std::int32_t i = 0; i < n_; ++i) {
    sd += step[idx(i)] * dir(0, i);
    ss += step[idx(i)] * step[idx(i)];
  }
  if (age(0) > dtest_ && sd * sd < 0.25f * ss) {
    special_step();
    return kContinue;
  }
  if (mode == Mode::Regular) renew_directions(step);
  move_to(step, mode);
  return kContinue;
}

HybridSolver::Directions HybridSolver::directions() {
  Directions d;
  for (std::int32_t i = 0; i < n_; ++i) {
    float hn = 0.0f;
    float gt = 0.0f;
    for (std::int32_t j = 0; j < n_; ++j) {
      hn -= hinv(i, j) * f0(j);
      gt -= g(j, i) * f0(j);
    }
    d.newton[idx(i)] = hn;
    d.descent[idx(i)] = gt;
    d.newton2 += hn * hn;
    d.descent2 += gt * gt;
  }
  return d;
}

// Newton step inside the trust region, else the steepest-descent step to its
// edge, else the dog-leg point on the segment from the Cauchy point to the
// Newton point whose length is the radius.
void HybridSolver::choose_step(const Directions& dirs, Vector& step, Mode& mode) {
  const Vector& dn = dirs.newton;
  const Vector& grad = dirs.descent;
  const float dn2 = dirs.newton2;
  const float gg = dirs.descent2;
  for (;;) {
    if (dn2 <= dd_) {
      step = dn;
      dd_ = std::max(dn2, dss_);
      tinc_ = 1.0f;
      mode = dn2 < dss_ ? Mode::ShortNewton : Mode::Regular;
      return;
    }
    float ggg = 0.0f;
    for (std::int32_t i = 0; i < n_; ++i) {
      float r = 0.0f;
      for (std::int32_t j = 0; j < n_; ++j) r += g(i, j) * grad[idx(j)];
      ggg += r * r;
    }
    const float t = gg / ggg;
    const float ds2 = t * t * gg;
    if (dd_ == 0.0f) {
      dd_ = std::max(dss_, std::min(dm_, ds2));
      continue;
    }
    mode = Mode::Regular;
    if (ds2 >= dd_) {
      const float scale = std::sqrt(dd_) / std::sqrt(gg);
      for (std::int32_t i = 0; i < n_; ++i) step[idx(i)] = scale * grad[idx(i)];
      return;
    }
    // |dS + lambda (dN - dS)|^2 = DD for lambda in (0, 1].
    float vv = 0.0f;
    float sv = 0.0f;
    for (std::int32_t i = 0; i < n_; ++i) {
      const float v = dn[idx(i)] - t * grad[idx(i)];
      vv += v * v;
      sv += t * grad[idx(i)] * v;
    }
    const float rest = dd_ - ds2;
    const float lambda = rest / (sv + std::sqrt(sv * sv + vv * rest));
    for (std::int32_t i = 0; i < n_; ++i)
      step[idx(i)] = t * grad[idx(i)] + lambda * (dn[idx(i)] - t * grad[idx(i)]);
    return;
  }
}

// A step of length DSTEP along the oldest direction, which then becomes the
// newest; the others move up one place, one older.
void HybridSolver::special_step() {
  Vector step{};
  for (std::int32_t i = 0; i < n_; ++i) step[idx(i)] = dstep_ * dir(0, i);
  for (std::int32_t k = 0; k + 1 < n_; ++k) {
    for (std::int32_t c = 0; c < n_; ++c) std::swap(dir(k, c), dir(k + 1, c));
    age(k) = age(k + 1) + 1.0f;
  }
  age(n_ - 1) = 1.0f;
  move_to(step, Mode::Special);
}

// Plane rotations of neighbouring directions, from the oldest up, carry the
// step's component forward so that the normalised step becomes the newest
// direction and the set stays orthonormal. A place keeps the age, plus one,
// of the direction that dominates it after the rotation: a direction the
// step hardly touches stays where it is and grows older.
void HybridSolver::renew_directions(const Vector& step) {
  float norm = 0.0f;
  for (std::int32_t i = 0; i < n_; ++i) norm += step[idx(i)] * step[idx(i)];
  norm = std::sqrt(norm);
  if (norm == 0.0f) return;
  Vector c{};
  for (std::int32_t k = 0; k < n_; ++k) {
    float s = 0.0f;
    for (std::int32_t i = 0; i < n_; ++i) s += dir(k, i) * step[idx(i)];
    c[idx(k)] = s / norm;
  }
  float carry = c[0];
  float carry_age = age(0);
  for (std::int32_t k = 0; k + 1 < n_; ++k) {
    const float a = carry;
    const float b = c[idx(k + 1)];
    const float r = std::sqrt(a * a + b * b);
    if (r == 0.0f) {
      age(k) = carry_age + 1.0f;
      carry_age = age(k + 1);
      continue;
    }
    for (std::int32_t i = 0; i < n_; ++i) {
      const float lower = dir(k, i);
      const float upper = dir(k + 1, i);
      dir(k, i) = (b * lower - a * upper) / r;
      dir(k + 1, i) = (a * lower + b * upper) / r;
    }
    if (std::fabs(b) >= std::fabs(a)) {
      age(k) = carry_age + 1.0f;
      carry_age = age(k + 1);
    } else {
      age(k) = age(k + 1) + 1.0f;
    }
    carry = r;
  }
  age(n_ - 1) = 1.0f;
}

// X := X0 + step, with the residuals the linear model predicts there.
void HybridSolver::move_to(const Vector& step, Mode mode) {
  pj_ = 0.0f;
  for (std::int32_t i = 0; i < n_; ++i) {
    float pi = f0(i);
    for (std::int32_t j = 0; j < n_; ++j) pi += g(i, j) * step[idx(j)];
    p(i) = pi;
    pj_ += pi * pi;
    x_[idx(i)] = x0(i) + step[idx(i)];
  }
  is_ = mode;
}

// Leaves the best point found in X and F and prints the message of the code.
// When the calls run out the current point stays if it is the better one (it
// is the only one after the first call).
std::int32_t HybridSolver::fail(std::int32_t code) {
  const bool keep_current = code == -2 && (is_ == Mode::Start || fsq_ < fmin_);
  if (!keep_current) {
    for (std::int32_t i = 0; i < n_; ++i) {
      x_[idx(i)] = x0(i);
      f_[idx(i)] = f0(i);
    }
  }
  print_error(code);
  return code;
}

void HybridSolver::print_table() {
  io::write_line(iw_, "");
  io::write_line(iw_, "");
  io::write_line(iw_, "    I       X(I)            F(I)");
  io::write_line(iw_, "");
  for (std::int32_t i = 0; i < n_; ++i)
    io::write_formatted(iw_, "(I5,2E17.8)", {i + 1, x_[idx(i)], f_[idx(i)]});
  io::write_line(iw_, "");
  io::write_formatted(iw_, "(5X,'THE SUM OF SQUARES IS',E17.8)", {fsq_});
}

void HybridSolver::print_progress() {
  for (int k = 0; k < 3; ++k) io::write_line(iw_, "");
  io::write_formatted(iw_, "(5X,'AT THE',I5,' TH CALL OF CALFUN WE HAVE')", {maxc_});
  print_table();
}

void HybridSolver::print_solution() {
  for (int k = 0; k < 3; ++k) io::write_line(iw_, "");
  io::write_formatted(
      iw_, "(5X,'THE FINAL SOLUTION CALCULATED BY SNS01A REQUIRED',I5,' CALLS OF CALFUN, AND IS')",
      {maxc_});
  print_table();
}

void HybridSolver::print_error(std::int32_t code) {
  if (iw_ == kSns01aQuiet) return;
  for (int k = 0; k < 3; ++k) io::write_line(iw_, "");
  switch (code) {
    case -1:
      io::write_line(iw_, "     ERROR RETURN FROM SNS01A BECAUSE A NEARBY "
                          "STATIONARY POINT OF F(X) IS PREDICTED");
      break;
    case -2:
      io::write_formatted(
          iw_, "(5X,'ERROR RETURN FROM SNS01A BECAUSE THERE HAVE BEEN',I5,' CALLS OF CALFUN')",
          {maxc_});
      break;
    case -3:
      io::write_formatted(iw_,
                          "(5X,'ERROR RETURN FROM SNS01A BECAUSE',I5,"
                          "' CALLS OF CALFUN FAILED TO IMPROVE THE RESIDUALS')",
                          {nt_});
      break;
    default:
      io::write_line(iw_, "     ERROR RETURN FROM SNS01A BECAUSE F(X) "
                          "FAILED TO DECREASE USING A NEW JACOBIAN");
      break;
  }
}

bool arrays_fit(std::int32_t n, std::size_t x, std::size_t f, std::int32_t ndim, std::size_t ajinv,
                std::size_t w) {
  const auto nn = idx(n);
  return x >= nn && f >= nn && ndim >= n && ajinv >= (nn - 1) * idx(ndim) + nn &&
         w >= 2 * nn * nn + 5 * nn;
}

}  // namespace

void SNS01A(std::int32_t N, std::span<float> X, std::span<float> F, std::int32_t NDIM,
            std::span<float> AJINV, float DSTEP, float DMAX, float ACC, std::int32_t MAXFUN,
            std::int32_t& IPRINT, std::span<float> W, const SNS01A_Residuals& CALFUN,
            std::int32_t IW) {
  if (N > kSns01aMaxEquations) {
    io::write_formatted(IW, "(' (SNS01A) N=',I10,' IS TOO LARGE')", {N});
    IPRINT = -5;
    return;
  }
  if (N < 1 || !arrays_fit(N, X.size(), F.size(), NDIM, AJINV.size(), W.size())) {
    io::write_formatted(IW, "(' (SNS01A) N=',I10,' DOES NOT SUIT THE ARRAYS')", {N});
    IPRINT = -5;
    return;
  }
  HybridSolver solver(N, X, F, NDIM, AJINV, DSTEP, DMAX, ACC, MAXFUN, IPRINT, W, CALFUN, IW);
  if (const std::int32_t code = solver.solve(); code != 0) IPRINT = code;
}

}  // namespace torvi
