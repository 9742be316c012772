#include "analysis/waves/regular_wave_setup.hpp"

#include <array>
#include <cmath>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kWaveNumberTolerance = 1.0E-5f;

void print_iteration_report(std::int32_t count, float k) {
  print_block({"    ITERATION REPORT: ",
               edit_line("('       NUMBER OF ITERATIONS   =',I10)", {count}),
               edit_line("('       ACCURACY               =',G12.4)", {kWaveNumberTolerance}),
               edit_line("('       CALCULATED WAVE NUMBER =',G12.4)", {k})});
}

void print_flag(std::int32_t threshold, std::int32_t IERR) {
  if (debug_level_at_least(threshold)) print_block({edit_line("('    IERR=',I5)", {IERR})});
}

}  // namespace

void AIRY83(std::int32_t IWAVE, std::int32_t& IERR) {
  trace_entering("AIRY83", 4);
  if (debug_level_at_least(5)) print_block({edit_line("('    IWAVE=',I5)", {IWAVE})});
  const float H = SEADEF.WAVE(IWAVE, wave_column::kHeight);
  const float omega = kTwoPi / SEADEF.WAVE(IWAVE, wave_column::kPeriod);
  const float d = SEADEF.DEPTH;
  float k = 0.0f;
  std::int32_t count = 0;
  WK508(omega, k, ANCTRL.G, d, kWaveNumberTolerance, count);
  if (count >= 50 || debug_level_at_least(7)) print_iteration_report(count, k);
  if (count >= 50) {
    fail_with_error_return(IERR, "AIRY83");
    print_block({"     CONVERGENCE NOT ACHIEVED WHEN CALCULATING THE WAVE NUMBER"});
    return;
  }
  const float kd = k * d;
  SEADEF.WACO(IWAVE, waco_column::kLength) = kTwoPi / k;
  SEADEF.WACO(IWAVE, waco_column::kOmega) = omega;
  SEADEF.WACO(IWAVE, waco_column::kWaveNumber) = k;
  SEADEF.WACO(IWAVE, waco_column::kAmplitude) = H / 2.0f;
  // Exactly 0 marks deep water: the kinematics then use the exponential form.
  SEADEF.WACO(IWAVE, waco_column::kSinhKd) = kd > 10.0f ? 0.0f : std::sinh(kd);
  SEADEF.WCREST[static_cast<std::size_t>(IWAVE - 1)] = H / 2.0f;
  SEADEF.WTROUG[static_cast<std::size_t>(IWAVE - 1)] = H / 2.0f;
  print_flag(6, IERR);
  trace_leaving("AIRY83", 4);
}

void WMAX83(std::int32_t IWAVE, std::int32_t ITHEO, std::int32_t& IERR) {
  trace_entering("WMAX83", 4);
  if (debug_level_at_least(5))
    print_block({edit_line("('    IWAVE=',I5,' ITHEO=',I5)", {IWAVE, ITHEO})});
  if (INPCTL.CDRG.cards > 0 && CTABS.CMAS.cards > 0) {
    if (ITHEO != 1) {
      std::int32_t status = 0;
      AIRY83(IWAVE, status);
      if (status < 0) {
        fail_with_error_return(IERR, "WMAX83");
        return;
      }
    }
    for (std::int32_t c = 1; c <= waco_column::kAiryColumns; ++c) SEADEF.WACOAI(IWAVE, c) = SEADEF.WACO(IWAVE, c);
  }
  trace_leaving("WMAX83", 4);
}

namespace {

// The tank switch of the TANK card, cleared for the life of the object.
class TankOff {
 public:
  TankOff() : saved_(WAVDEF.ITANK) { WAVDEF.ITANK = 0; }
  ~TankOff() { WAVDEF.ITANK = saved_; }
  TankOff(const TankOff&) = delete;
  TankOff& operator=(const TankOff&) = delete;

 private:
  std::int32_t saved_;
};

// The search for the first time after the crest at which the surface of a
// wave comes down to still water.
class HalfWaveSearch {
 public:
  HalfWaveSearch(std::int32_t IWAVE, float T, std::int32_t ITHEO, float ZSWL, float H)
      : zswl_(ZSWL) {
    point_.IWTHE = ITHEO;
    point_.T = T;
    point_.H = H;
    wave_point::set_row(point_, IWAVE);
  }

  // The time tc, or a negative flag.
  std::int32_t run(float& tc) {
    float crest = 0.0f;
    if (!elevation(0.0f, crest)) return -1;
    eps_ = crest / 1000.0f;
    // A bracket that collapses without meeting the tolerance restarts the
    // search with a shorter first step; the number of restarts is bounded so
    // that a surface without a proper crossing (NaN values) cannot loop.
    for (std::int32_t n = 4; n <= kLastDivision; ++n) {
      const std::int32_t status = search(static_cast<float>(n), crest, tc);
      if (status != kRestart) return status;
    }
    return -3;
  }

 private:
  static constexpr std::int32_t kRestart = 1;
  static constexpr std::int32_t kLastDivision = 54;
  static constexpr std::int32_t kMostFalsePositions = 50;

  bool elevation(float t, float& eta) {
    point_.TIME = t;
    float zw = zswl_;
    std::int32_t status = 0;
    WSUR84(point_, origin_, zw, status);
    eta = zw - zswl_;
    return status >= 0;
  }

  // One search with first step T/n: 0 with tc, a negative flag, or kRestart.
  std::int32_t search(float n, float crest, float& tc) {
    const float T = point_.T;
    float tl = 0.0f;
    float etal = crest;
    float step = T / n;
    float tr = 0.0f;
    float etar = 0.0f;
    for (;;) {
      const float t = tl + step;
      if (t > T / 2.0f) return -2;
      float eta = 0.0f;
      if (!elevation(t, eta)) return -1;
      if (std::fabs(eta) <= eps_) {
        tc = t;
        return 0;
      }
      if (!(eta > 0.0f)) {
        tr = t;
        etar = eta;
        break;
      }
      // Steps too small to move on: the surface stays above still water.
      if (!(t > tl)) return -2;
      tl = t;
      etal = eta;
      step = step / 2.0f;
    }
    std::int32_t evaluations = 0;
    while (etal - etar >= eps_) {
      const float tm = (etal * tr - tl * etar) / (etal - etar);
      float eta = 0.0f;
      if (!elevation(tm, eta)) return -1;
      if (++evaluations > kMostFalsePositions) return -3;
      if (std::fabs(eta) <= eps_) {
        tc = tm;
        return 0;
      }
      if (eta > 0.0f) {
        tl = tm;
        etal = eta;
      } else {
        tr = tm;
        etar = eta;
      }
    }
    return kRestart;
  }

  WavePoint point_;
  std::array<float, 3> origin_{};
  float zswl_;
  float eps_ = 0.0f;
};

}  // namespace

void T2CT2T(std::int32_t IWAVE, float T, std::int32_t ITHEO, float ZSWL, float H, float& TC,
            float& TT, std::int32_t& IERR) {
  const TankOff tank_off;
  float tc = 0.0f;
  const std::int32_t status = HalfWaveSearch(IWAVE, T, ITHEO, ZSWL, H).run(tc);
  if (status < 0) {
    IERR = status;
    return;
  }
  TC = 2.0f * tc;
  TT = T - 2.0f * tc;
}

}  // namespace torvi
