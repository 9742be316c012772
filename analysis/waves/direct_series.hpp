// The simulated sea held as a table of wave components, and the time series
// of surface elevation, particle velocity and acceleration that it gives at
// one point, synthesised by inverse Fourier transform.
//
// The series rows lie 2 pi / (NT DW) apart. The callers pass the frequency
// step of the component table, DW = 2 pi / (NT TIMESTEP) (see
// direct_frequency_step), so that the rows lie TIMESTEP apart and the load
// steps read the waves at their true times; the components above the
// cut-off frequency carry no energy.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

class InverseRealFft;

// The component table, NC components by NELDIR directions: component k
// (from 1) at angular frequency omega(k) = (k-1) DW with wave number
// wavenumber(k); direction j keeps its NC spectral values (m^2 s) and its NC
// random phases from word (j-1) NC.
struct DirectComponents {
  std::int32_t NC = 0;
  std::int32_t NELDIR = 0;
  std::span<const float> omega;
  std::span<const float> wavenumber;
  std::span<const float> spectrum;
  std::span<const float> phase;
};

// The frequency step of a series of NT rows TIMESTEP apart: 2 pi/(NT TIMESTEP).
float direct_frequency_step(std::int32_t NT, float TIMESTEP);

// The series at the point (X, Y, Z) of the simulation axes (Z above still
// water; a Z above 1.0E-6 is set to 0, in the argument as well) in water of
// depth DEPTH, summed over the NELDIR directions THETA (radians from x):
// SERIES, (NT + 1) x 7 by columns: elevation, u_x, u_y, u_z, a_x, a_y, a_z,
// row n + 1 at time n 2 pi/(NT DW), row NT + 1 equal to row 1. NC must be
// NT/2 + 1 and NT = 2^P. IERR 0; -1 when the arguments do not fit each
// other or the table, or the transform fails (nothing is then promised in
// SERIES).
void WSIM84(const DirectComponents& table, float DEPTH, float X, float Y, float& Z, std::int32_t NELDIR,
            std::span<const float> THETA, std::int32_t NC, std::int32_t P, std::int32_t NT, float DW,
            std::span<float> SERIES, std::int32_t& IERR);

// The same series with every transform made by FFT, a transform of length NT
// kept by the caller, so that the series of many points share one plan
// (the form above makes one for its call). IERR -1 also when FFT is not of
// length NT.
void WSIM84(InverseRealFft& fft, const DirectComponents& table, float DEPTH, float X, float Y, float& Z,
            std::int32_t NELDIR, std::span<const float> THETA, std::int32_t NC, std::int32_t P, std::int32_t NT,
            float DW, std::span<float> SERIES, std::int32_t& IERR);

}  // namespace torvi
