// Nodes and weights of Gauss-Legendre rules by the Golub-Welsch method: the
// symmetric tridiagonal Jacobi matrix of the Legendre polynomials is
// diagonalised by an implicit QL iteration; its eigenvalues are the nodes and
// the squared first components of its eigenvectors, times the integral of the
// weight function, the weights. Double precision throughout.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace torvi {

// The N-point rule on (-1, 1): nodes T(1..N) ascending, weights W(1..N); B(N)
// is work. Only the Legendre rule without fixed end points exists: KIND,
// ALPHA, BETA, KPTS and ENDPTS are accepted for the calling sequence and not
// used. Nothing is computed when N < 1 or an array is shorter than N.
void GAUSSQ(std::int32_t KIND, std::int32_t N, double ALPHA, double BETA, std::int32_t KPTS,
            const std::array<double, 2>& ENDPTS, std::span<double> B, std::span<double> T,
            std::span<double> W);

// The recurrence of the Legendre polynomials: diagonal A(1..N) = 0,
// off-diagonal B(i) = i / sqrt(4 i^2 - 1) for i = 1..N-1, MUZERO = 2 (the
// integral of the weight function). Every KIND gives this recurrence.
void GQCLAS(std::int32_t KIND, std::int32_t N, double ALPHA, double BETA, std::span<double> B,
            std::span<double> A, double& MUZERO);

// Eigenvalues and first eigenvector components of the symmetric tridiagonal
// matrix with diagonal D(1..N) and off-diagonal E(1..N-1): D is replaced by
// the eigenvalues in ascending order, E is destroyed, Z (in e_1) by the first
// components of the normalised eigenvectors in the order of D. IERR 0, or the
// index l of the eigenvalue that did not converge in 30 iterations.
void GAUSQ2(std::int32_t N, std::span<double> D, std::span<double> E, std::span<double> Z,
            std::int32_t& IERR);

}  // namespace torvi
