#include "analysis/loads/coefficient_sources.hpp"

#include <cmath>
#include <utility>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/coefficient_functions.hpp"
#include "analysis/loads/coefficient_tables.hpp"
#include "analysis/loads/orbital_velocity.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/wave_point.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

constexpr std::int32_t kCalmSea = 9;
constexpr std::int32_t kAiry = 1;
constexpr std::int32_t kFrequencyDomain = 2;

// Exchanges the five coefficients of wave W in WACO with its Airy-equivalent
// set for the life of the object, so that the kinematics evaluate the linear
// wave of the same period, wave number and amplitude; swapped back on every
// way out.
class AiryEquivalent {
 public:
  AiryEquivalent(std::int32_t w, bool active) : w_(w), active_(active) { exchange(); }
  ~AiryEquivalent() { exchange(); }
  AiryEquivalent(const AiryEquivalent&) = delete;
  AiryEquivalent& operator=(const AiryEquivalent&) = delete;

 private:
  void exchange() {
    if (!active_) return;
    for (std::int32_t c = 1; c <= waco_column::kAiryColumns; ++c) std::swap(SEADEF.WACO(w_, c), SEADEF.WACOAI(w_, c));
  }
  std::int32_t w_;
  bool active_;
};

// The kinematics words of the wave point, its row and that row's
// coefficients, put back together on every way out.
class SavedKinematics {
 public:
  explicit SavedKinematics(WavePoint& w) : w_(w), saved_(w) {}
  ~SavedKinematics() {
    w_.WVEL = saved_.WVEL;
    w_.WACC = saved_.WACC;
    w_.TIME = saved_.TIME;
    w_.IWTHE = saved_.IWTHE;
    w_.IWAVE = saved_.IWAVE;
    w_.coefficients = saved_.coefficients;
  }
  SavedKinematics(const SavedKinematics&) = delete;
  SavedKinematics& operator=(const SavedKinematics&) = delete;

 private:
  WavePoint& w_;
  WavePoint saved_;
};

// ROTM(i, j) of a column-stored rotation.
float rot(const std::array<float, 9>& R, std::size_t i, std::size_t j) { return R[(j - 1) * 3 + (i - 1)]; }

// The two phases at which the member-normal velocity of the linear wave is
// stationary. F = tanh(k z) is the ratio of the vertical to the horizontal
// amplitude. The quotients are taken in the form that does not cancel (the
// product of S - P and S + P is 4 B^2); a decay elevation of 0 (a horizontal
// member at the sea bed) makes P infinite and gives the limits 0 and
// -sign(B) pi/2.
std::array<float, 2> stationary_phases(const std::array<float, 9>& R, float cb, float sb, float F) {
  const float p1 = rot(R, 1, 1) * cb + rot(R, 1, 2) * sb;
  const float p3 = rot(R, 3, 1) * cb + rot(R, 3, 2) * sb;
  const float A = p1 * p1 + p3 * p3;
  const float Bc = p1 * rot(R, 1, 3) + p3 * rot(R, 3, 3);
  const float G = rot(R, 1, 3) * rot(R, 1, 3) + rot(R, 3, 3) * rot(R, 3, 3);
  const float B = -Bc;
  if (std::fabs(B) < 0.001f) return {0.0f, 0.0f};
  const float P = A / F - G * F;
  const float S = std::sqrt(P * P + 4.0f * B * B);
  if (P >= 0.0f) return {std::atan(2.0f * B / (S + P)), std::atan(-(P + S) / (2.0f * B))};
  return {std::atan((S - P) / (2.0f * B)), std::atan(-2.0f * B / (S - P))};
}

float normal_speed(const Vec& wvel, const Vec& cvel) {
  const float v1 = wvel[0] + cvel[0], v3 = wvel[2] + cvel[2];
  return std::sqrt(v1 * v1 + v3 * v3);
}

// The maximum normal velocity of an Airy wave at the point: the wave at the
// two stationary phases of the normal velocity, the larger speed of wave and
// current kept. Works on the swapped wave row loaded into the point.
void wave_maximum(LoadPhase& phase, const Vec& XYZS, float& VNMAX, std::int32_t& IERR) {
  WavePoint& w = phase.wave;
  const MemberWork& m = phase.member;
  const float omega = w.waco(waco_column::kOmega), k = w.waco(waco_column::kWaveNumber);
  float z = XYZS[2];
  if (std::fabs(z) < 0.001f) z = std::fabs(m.XP2[2] - m.XP1[2]) / 100.0f;
  const auto theta = stationary_phases(m.ROTM, w.heading_cos, w.heading_sin, std::tanh(k * z));
  if (debug_level_at_least(12))
    print_line(edit_line("('    IW=',I4,' OMG=',G12.4,' VK=',G12.4)", {w.IWAVE, omega, k}));
  w.IWTHE = kAiry;
  std::array<float, 2> vn{};
  for (std::size_t i = 0; i < 2; ++i) {
    w.TIME = (theta[i] + k * (XYZS[0] * w.heading_cos + XYZS[1] * w.heading_sin)) / omega;
    std::int32_t ierr = 0;
    WKIN84(w, XYZS, ierr);
    if (ierr < 0) {
      IERR = -1;
      return;
    }
    vn[i] = normal_speed(w.WVEL, phase.loads.CVEL);
    if (debug_level_at_least(12))
      print_line(edit_line("('    I=',I2,' THETEX=',G12.4,' TIME=',G12.4,' WVEL(1,3): ',2G12.4,' CVEL(1,3): ',2G12.4,"
                           "' VN=',G12.4)",
                           {static_cast<std::int32_t>(i + 1), theta[i], w.TIME, w.WVEL[0], w.WVEL[2],
                            phase.loads.CVEL[0], phase.loads.CVEL[2], vn[i]}));
  }
  VNMAX = vn[1] > vn[0] ? vn[1] : vn[0];
}

// The wave row that VMAX84 evaluates: the step counter in the frequency
// domain, else the current wave.
std::int32_t evaluated_wave(const LoadPhase& phase) {
  return ANCTRL.LOADFS == kFrequencyDomain ? phase.loads.ISTEP : phase.wave.IWAVE;
}

MaxVelocityCache::Key cache_key(const LoadPhase& phase) {
  return {phase.type.ITYPE, phase.type.ISEL,  phase.member.IBELM, DPTHTB.IDEPTH,
          phase.loads.ISEA, evaluated_wave(phase), phase.wave.IWTHE};
}

// The maximum normal velocity of the point: kept for points 1 to 20 and
// taken from the cache after load step 1 when it holds this member's, sea
// state's and point's value.
void point_max_velocity(LoadPhase& phase, const Vec& XYZS, float& VN, std::int32_t& IERR) {
  MaxVelocityCache& cache = phase.coefficients.max_velocity;
  const std::int32_t iseg = phase.loads.ISEG;
  const auto key = cache_key(phase);
  if (phase.loads.ISTEP != 1) {
    if (const auto kept = cache.find(key, iseg, XYZS)) {
      VN = *kept;
      return;
    }
  }
  VMAX84(phase, XYZS, VN, IERR);
  if (IERR >= 0) cache.store(key, iseg, XYZS, VN);
}

// The coefficient of one block at diameter D; RN, KC and RR of the point.
struct TablePass {
  float coefficient = 0.0f, RN = 0.0f, KC = 0.0f, RR = 0.0f;
};

TablePass table_pass(const CoefficientBlock& block, float VN, float T, float D, float HROUGH) {
  TablePass p;
  p.RR = HROUGH > 0.0f ? HROUGH / D : 0.0f;
  if (VN <= 0.001f) return p;
  const bool no_viscosity = block.CTID != 1 && ANCTRL.UNITS == 1.0f && ANCTRL.VISWAT <= 0.0f;
  p.RN = no_viscosity ? 0.0f : VN * D / ANCTRL.VISWAT;
  p.KC = VN * T / D;
  const float x = block.CTID == 1 ? p.RN : (block.CTID == 2 ? p.KC : 0.0f);
  p.coefficient = HTAB84(block, x, p.RR);
  return p;
}

}  // namespace

void VMAX84(LoadPhase& phase, const Vec& XYZS, float& VNMAX, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("VMAX84", 9);
  if (debug_level_at_least(10)) print_line(edit_line("('    XYZS: ',3G12.4)", {XYZS[0], XYZS[1], XYZS[2]}));
  VNMAX = 0.0f;
  WavePoint& w = phase.wave;
  if (w.IWTHE == kCalmSea && ANCTRL.LOADFS != kFrequencyDomain) {
    VNMAX = normal_speed({}, phase.loads.CVEL);
  } else {
    const SavedKinematics saved(w);
    const std::int32_t row = evaluated_wave(phase);
    const AiryEquivalent airy(row, w.IWTHE != kAiry);
    wave_point::set_row(w, row);
    wave_maximum(phase, XYZS, VNMAX, IERR);
  }
  if (debug_level_at_least(11)) print_line(edit_line("('    VNMAX=',G12.4)", {VNMAX}));
  if (IERR < 0) print_error_return("VMAX84", IERR);
  trace_leaving("VMAX84", 9);
}

void HKAR84(LoadPhase& phase, const Vec& XYZS, float DDRG, float DINR, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("HKAR84", 8);
  MemberLoads& l = phase.loads;
  if (debug_level_at_least(10))
    print_line(edit_line("('    XYZS: ',3G12.4,' DDRG=',G12.4,' DINR=',G12.4)", {XYZS[0], XYZS[1], XYZS[2], DDRG, DINR}));
  float vn = 0.0f;
  point_max_velocity(phase, XYZS, vn, IERR);
  if (IERR < 0) {
    fail_with_error_return(IERR, "HKAR84");
    trace_leaving("HKAR84", 8);
    return;
  }
  const TablePass drag = table_pass(INPCTL.CDRG, vn, phase.wave.T, DDRG, l.HROUGH);
  l.CD[0] = l.CD[2] = drag.coefficient;
  l.RNCD += drag.RN, l.KCCD += drag.KC, l.ROUGHNUM += drag.RR;
  const TablePass inertia = table_pass(CTABS.CMAS, vn, phase.wave.T, DINR, l.HROUGH);
  l.CM[0] = l.CM[2] = inertia.coefficient;
  l.RNCM += inertia.RN, l.KCCM += inertia.KC;
  l.CTID = static_cast<float>(CTABS.CMAS.CTID);
  if (debug_level_at_least(11))
    print_block({edit_line("('    ICD=',I2,' VN=',G12.4,' RNKCNO=',G12.4,' RGHNO=',G12.4,' CDN=',G12.4)",
                           {INPCTL.CDRG.CTID, vn, INPCTL.CDRG.CTID == 1 ? drag.RN : drag.KC, drag.RR, drag.coefficient}),
                 edit_line("('    ICM=',I2,' VN=',G12.4,' RNKCNO=',G12.4,' RGHNO=',G12.4,' CMN=',G12.4)",
                           {CTABS.CMAS.CTID, vn, CTABS.CMAS.CTID == 1 ? inertia.RN : inertia.KC, inertia.RR,
                            inertia.coefficient})});
  if (debug_level_at_least(10))
    print_line(edit_line("('    CD: ',3G12.4,' CM: ',3G12.4)", {l.CD[0], l.CD[1], l.CD[2], l.CM[0], l.CM[1], l.CM[2]}));
  trace_leaving("HKAR84", 8);
}

void HFUN84(LoadPhase& phase, const Vec& XYZS, std::array<float, 2>& DINR2, std::array<float, 2>& DDRG2,
            std::int32_t& IERR) {
  IERR = 0;
  MemberLoads& l = phase.loads;
  const WavePoint& w = phase.wave;
  float um = 0.0f;
  std::int32_t ierr = 0;
  WUM084(w, XYZS, um, ierr);
  if (ierr < 0) {
    IERR = -1;
    return;
  }
  const bool current = ANCTRL.api_current_option != -1;
  const double un = current ? l.VN : 0.0;
  const double uc = current ? (l.LCREST ? l.VI : -l.VI) : 0.0;
  // The added-mass pass runs in a calm sea before any wave is loaded: no
  // half-wave duration then.
  double tp = 0.0;
  if (w.IWAVE >= 1 && w.IWAVE <= kWaves) {
    const auto iw = static_cast<std::size_t>(w.IWAVE - 1);
    tp = l.LCREST ? SEADEF.TCREST[iw] : SEADEF.TTROUG[iw];
  }
  const double wlim = ANCTRL.api_wake_option == -1 ? -1.0 : ANCTRL.api_wake_angle;
  const float d = phase.member.DIA + 2.0f * l.HMGRW;
  const float rr = l.HROUGH / d;
  const auto& name = phase.tables.SECTYP[static_cast<std::size_t>(phase.member.IBELM - 1)];
  const FunctionCoefficients f =
      FUNC84(rr, std::string_view(name.data(), name.size()), uc, un, l.WAKANG, wlim, um, tp, d);
  const auto single = [](const Pair& p) { return std::array<float, 2>{static_cast<float>(p[0]), static_cast<float>(p[1])}; };
  l.CD = {static_cast<float>(f.CD[0]), 0.0f, static_cast<float>(f.CD[1])};
  l.CM = {static_cast<float>(f.CM[0]), 0.0f, static_cast<float>(f.CM[1])};
  DINR2 = single(f.DI);
  DDRG2 = single(f.DD);
  phase.coefficients.api = {single(f.CDS), single(f.CM0), single(f.RW), DINR2, DDRG2, static_cast<float>(f.KC), um};
}

void HEFD84(LoadPhase& phase, std::int32_t ICOND, const Vec& XYZS, std::int32_t& IERR) {
  IERR = 0;
  MemberLoads& l = phase.loads;
  const float d = phase.member.DIA + 2.0f * l.HMGRW;
  float um = 0.0f;
  std::int32_t ierr = 0;
  WUM084(phase.wave, XYZS, um, ierr);
  if (ierr < 0) {
    IERR = -1;
    return;
  }
  const float f = shielding_factor(um, phase.wave.T, d, MEMTB3.COND(ICOND, 3), MEMTB3.COND(ICOND, 4),
                                   phase.wave.heading_cos, IERR);
  if (IERR < 0) return;
  for (std::size_t c = 0; c < 3; ++c) l.CD[c] *= f, l.CM[c] *= f;
}

}  // namespace torvi
