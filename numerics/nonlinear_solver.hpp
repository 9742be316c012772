// Solution of a small system of nonlinear equations F(X) = 0 by Powell's
// hybrid method: Newton, steepest-descent and dog-leg steps inside a trust
// region, a Jacobian by forward differences at the start corrected by
// rank-one updates after every step, and special steps along old search
// directions that keep the corrections well conditioned. Single precision.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace torvi {

// The caller's residuals: sets F(1..N) for the point X(1..N).
using SNS01A_Residuals =
    std::function<void(std::int32_t N, std::span<const float> X, std::span<float> F)>;

// The largest number of equations.
inline constexpr std::int32_t kSns01aMaxEquations = 20;

// The print unit of a solution that prints nothing, not even its error
// message: for a caller that tries more than one start point.
inline constexpr std::int32_t kSns01aQuiet = 0;

// Solves the N equations (1 <= N <= 20) from the start point X. On return X
// holds the solution, or the best point found, and F its residuals; AJINV
// (leading dimension NDIM >= N) the approximate inverse Jacobian. A point is
// a solution when the sum of squares of its residuals is at most ACC^2.
// DSTEP is the difference step (and the smallest step of interest), DMAX the
// largest step, MAXFUN the largest number of calls of CALFUN. W holds
// 2 N^2 + 5 N reals of work. IPRINT > 0 prints every evaluation and the
// solution on the print unit IW; on return IPRINT is unchanged after success
// or holds the error code, whose message is printed whatever IPRINT is (on
// no unit for IW = kSns01aQuiet):
//  -1 a nearby stationary point of F is predicted (or the difference Jacobian
//     is singular), -2 MAXFUN calls made, -3 N + 4 calls in a row failed to
//     improve the residuals at the smallest step, -4 no decrease after a new
//     Jacobian, -5 N outside 1..20 or an array too short for N (nothing done).
void SNS01A(std::int32_t N, std::span<float> X, std::span<float> F, std::int32_t NDIM,
            std::span<float> AJINV, float DSTEP, float DMAX, float ACC, std::int32_t MAXFUN,
            std::int32_t& IPRINT, std::span<float> W, const SNS01A_Residuals& CALFUN,
            std::int32_t IW);

}  // namespace torvi
