// The stream-function regular wave: its set-up for the current water depth
// (breaking check, start values, the fit with restarts, the wave's row of
// WACO with its crest and trough) and its surface and kinematics at a point.
//
// The WACO row of a stream-function wave: column 1 the wave length, column 2
// N + 1, columns 3 to 28 the 26 solution values (L, a_1 .. a_N, Q, zeros),
// so that an order-24 wave keeps its surface value Q in column 28.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/waves/stream_function.hpp"
#include "analysis/waves/wave_point.hpp"

namespace torvi {

// Sets up wave IWAVE (theory 6) at the current depth. IERR 0 on success, -1
// when the fit fails, -2 when the wave exceeds the breaking height, -3 when
// the period has no linear wave length to start from; the WACO row is written
// only on success.
void SSFN83(std::int32_t IWAVE, std::int32_t& IERR);

// The fit with the set-up's restarts: the block holds g, pi, H, T, D, the
// order, the iteration words and the damping; START_LENGTH is the start value
// of the wave length. Before every attempt the solution values are reset to
// the start values; an attempt that diverges is repeated with the lowered
// damping. False when the solver gives up.
bool fit_stream_wave(StreamFunctionBlock& block, float start_length);

// The elevation above still water of the stream-function wave of POINT above
// the horizontal position of P. This and the kinematics read the wave's
// solution from the coefficient row loaded into POINT.
float stream_function_elevation(const WavePoint& point, const std::array<float, 3>& P);

// Velocity V and acceleration A (x, y, z in structure axes, before the
// kinematics factor and the member rotation) of the stream-function wave of
// POINT at P; a point above the instantaneous surface gets the values at the
// surface. ZS (out) the surface height above the bed over P.
void stream_function_kinematics(const WavePoint& point, const std::array<float, 3>& P,
                                std::array<float, 3>& V, std::array<float, 3>& A, float& ZS);

}  // namespace torvi
