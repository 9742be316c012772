// Small single-precision matrix routines: copy, product and inversion by LU
// factorisation with row pivoting through an index vector.
//
// Matrices are stored by columns: element (i, j) of a matrix with leading
// dimension n is word (j - 1) * n + i, counting from 1. Pivot indices are
// 1-based row numbers. Flags: 0 success, -1 bad size (N <= 0, or an array
// shorter than N requires), -2 singular.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// B := A for the N x M matrix A (leading dimension N for both). Nothing
// happens when N <= 0 or M <= 0, or when either array is shorter than N * M.
void MATCPY(std::span<const float> A, std::span<float> B, std::int32_t N, std::int32_t M);

// P := A * B with A of L x M, B of M x N and P of L x N (leading dimensions
// L, M, L), accumulated in single precision in the order k = 1..M. P must
// not share storage with A or B. Nothing happens when a size is not positive
// or an array is shorter than its size.
void MATPRD(std::span<const float> A, std::span<const float> B, std::span<float> P,
            std::int32_t L, std::int32_t M, std::int32_t N);

// AINV := inverse of the N x N matrix A (A unchanged). W holds N * (N + 2)
// reals of work, IP N integers. IERR 0, -1 or -2; after an error AINV is
// incomplete.
void MATINV(std::span<const float> A, std::int32_t N, std::span<float> AINV, std::span<float> W,
            std::span<std::int32_t> IP, std::int32_t& IERR);

// Factorises the N x N matrix W (leading dimension N) in place; rows are not
// moved, the pivot order is kept in IP. IERR 0, -1 or -2 (a zero pivot).
void LUFACT(std::span<float> W, std::span<std::int32_t> IP, std::int32_t N, std::int32_t& IERR);

// Solves with the factors of LUFACT for the right-hand side B; component i
// of the solution is left in X(IP(i)). IERR 0, -1 or -2 (a zero diagonal).
void LUSOLV(std::span<const float> W, std::span<const std::int32_t> IP, std::int32_t N,
            std::span<float> X, std::span<const float> B, std::int32_t& IERR);

}  // namespace torvi
