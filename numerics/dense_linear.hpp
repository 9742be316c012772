// Dense linear systems in single precision: LU factorisation with partial
// pivoting (SGEFA), the same with an estimate of the reciprocal condition
// number (SGECO), and determinant and inverse from the factors (SGEDI), with
// the level-1 vector routines they use. Dot products and scaled vector
// additions come from the system BLAS.
//
// Matrices are stored by columns with leading dimension LDA >= N: element
// (i, j) is word (j - 1) * LDA + i, counting from 1. Pivot indices are 1-based.
// After factorisation A holds the multipliers of the unit lower triangle,
// negated, below the diagonal and U on and above it; IPVT(k) is the row
// exchanged with row k at step k, IPVT(N) = N.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace torvi {

// Sum of |SX(i)| over N elements with stride INCX >= 1; 0 when N <= 0.
float SASUM(std::int32_t N, std::span<const float> SX, std::int32_t INCX);

// SX := SA * SX over N elements with stride INCX >= 1; SA = 1 leaves SX as
// it is, SA = 0 stores exact zeros, SA = -1 negates. Nothing when N <= 0.
void SSCAL(std::int32_t N, float SA, std::span<float> SX, std::int32_t INCX);

// Exchanges N elements of SX and SY; a negative stride starts from the far
// end. Nothing when N <= 0.
void SSWAP(std::int32_t N, std::span<float> SX, std::int32_t INCX, std::span<float> SY,
           std::int32_t INCY);

// 1-based index of the first element of largest magnitude among N elements
// with stride INCX >= 1; 0 when N < 1.
std::int32_t ISAMAX(std::int32_t N, std::span<const float> SX, std::int32_t INCX);

// Factors A. INFO 0, or the last k with U(k, k) = 0.
void SGEFA(std::span<float> A, std::int32_t LDA, std::int32_t N, std::span<std::int32_t> IPVT,
           std::int32_t& INFO);

// Factors A as SGEFA and estimates the reciprocal of its 1-norm condition
// number (0 for a zero matrix); Z is left holding a near-null vector of A of
// unit 1-norm. A caller treats A as singular when 1 + RCOND == 1.
void SGECO(std::span<float> A, std::int32_t LDA, std::int32_t N, std::span<std::int32_t> IPVT,
           float& RCOND, std::span<float> Z);

// From the factors: the determinant DET(1) * 10^DET(2) (1 <= |DET(1)| < 10,
// or DET(1) = 0) when the tens digit of JOB is not zero; the inverse in place
// of A when the units digit is not zero. Zero pivots are not checked.
void SGEDI(std::span<float> A, std::int32_t LDA, std::int32_t N,
           std::span<const std::int32_t> IPVT, std::array<float, 2>& DET, std::span<float> WORK,
           std::int32_t JOB);

}  // namespace torvi
