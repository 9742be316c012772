/*
 * Prepares the wave data of a frequency-domain run. SEAF83 solves the dispersion relation for each
 * frequency of SIMCTL.WAVFRQ into SEADEF.WAVNUM. For linearisation method 2 with drag and mass
 * cards, it also stores each component as an Airy wave. With method 1 it first calls EQINIT.
 * EQINIT takes a Gauss quadrature of the Pierson-Moskowitz or JONSWAP spectrum and the wave
 * numbers at its frequencies, then sums PRTVSP's velocity spectra into horizontal and vertical
 * moments at the EQRES levels. Its working arrays live in wave_run.eqinit and are printed on
 * failure or at debug levels 4 and 8.
 */
#include "analysis/waves/frequency_domain_setup.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/wave_run.hpp"
#include "analysis/waves/wave_spectra.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

// Definition of the EQRES results area that level_moments fills.
struct EQRES EQRES;

namespace {

constexpr float kTolerance = 1.0E-5f;
// Equals the step cap of WK508: NITER at this value means the iteration reached the cap, whether
// or not its last step met the tolerance.
constexpr std::int32_t kIterationLimit = 200;
// The NITER that WK508 returns for W = 0 or G <= 0, where no solution is sought.
constexpr std::int32_t kNoSolution = 1000;
// Above this kd the tables store 0 for sinh(kd): the deep-water mark that
// every reader of the Airy-like coefficients tests.
constexpr float kDeepWater = 10.0f;

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

// VALUES ten to a line in 1PE10.3, the first line after LABEL and the others
// indented to match; one line counted per line.
void ten_per_line(std::string_view label, std::span<const float> values) {
  // Lines are counted as size/10 + 1: 33 values print as 10, 10, 10 and 3 and count as 4.
  const std::int32_t lines = static_cast<std::int32_t>(values.size()) / 10 + 1;
  LINCNT(-lines);
  std::string line(label);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Every tenth value starts a new line, indented to the label's width.
    if (i > 0 && i % 10 == 0) {
      print_line(line);
      line.assign(label.size(), ' ');
    }
    line += edit_line("(1PE10.3)", {values[i]});
  }
  print_line(line);
  LINCNT(lines);
}

struct SpectrumInput {
  std::int32_t ISPT;
  float HS, TZ, GAMMA, SIGMA, SIGMB, GRAV, DEPTH;
};

void print_inputs(const SpectrumInput& in) {
  print_block({"    WITH INPUT PARAMETERS:",
               edit_line("('    ISPT=',I3,'  HS=',1PE10.3,'  TZ=',1PE10.3)", {in.ISPT, in.HS, in.TZ}),
               edit_line("('    GAMMA=',1PE10.3,'  SIGMA=',1PE10.3,'  SIGMB=',1PE10.3)",
                         {in.GAMMA, in.SIGMA, in.SIGMB}),
               edit_line("('    GRAV=',1PE10.3,'  DEPTH=',1PE10.3)", {in.GRAV, in.DEPTH})});
}

void print_levels() {
  // Counts the header, RNZ and column-head lines plus one line per level.
  LINCNT(-(kEqresLevels + 3));
  print_line("    WITH OUTPUT PARAMETERS:");
  print_line(edit_line("('    RNZ=',1PE10.3)", {EQRES.RNZ}));
  print_line("         I  Z(I)       HPVMO(I)  VPVMO(I)");
  for (std::int32_t l = 1; l <= kEqresLevels; ++l)
    print_line(edit_line("(I10,3(1PE10.3))", {l, EQRES.Z[at(l)], EQRES.HPVMO[at(l)], EQRES.VPVMO[at(l)]}));
  LINCNT(kEqresLevels + 3);
}

void print_internal() {
  const EqinitWork& w = wave_run.eqinit;
  LINCNT(-(kEqinitFrequencies + 2));
  print_line("    INTERNAL PARAMETERS EQINIT:");
  print_line("  I OMG(I)    WEIGHT(I) WK(I)     S(I)     HPSVP(I)  VPVSP(I)  H(I)     V(I)");
  for (std::int32_t i = 1; i <= kEqinitFrequencies; ++i) {
    const std::size_t k = at(i);
    print_line(edit_line("(I4,8(1PE10.3))",
                         {i, w.OMG[k], w.WEIGHT[k], w.WK[k], w.S[k], w.HPVSP[k], w.VPVSP[k], w.H[k], w.V[k]}));
  }
  LINCNT(kEqinitFrequencies + 2);
}

void print_failure(const SpectrumInput& in, std::int32_t IERR) {
  print_error_return("EQINIT", IERR);
  print_inputs(in);
  LINCNT(-(kEqinitFrequencies + 1));
  print_line("         I  OMG(I)    WEIGHT(I)");
  for (std::int32_t i = 1; i <= kEqinitFrequencies; ++i)
    print_line(edit_line("(I10,2(1PE10.3))", {i, wave_run.eqinit.OMG[at(i)], wave_run.eqinit.WEIGHT[at(i)]}));
  LINCNT(kEqinitFrequencies + 1);
}

void print_leaving(bool failed) {
  if (failed) {
    LINCNT(-2);
    print_block({"", " LEAVING SUBROUTINE EQINIT"});
  } else {
    trace_leaving("EQINIT", 3);
  }
  // A failure prints the level and internal tables whatever the debug level.
  if (failed || debug_level_at_least(4)) print_levels();
  if (failed || debug_level_at_least(8)) print_internal();
}

// Wave numbers of the quadrature frequencies; false at the first frequency
// whose dispersion relation has no converged solution.
bool quadrature_wave_numbers(float GRAV, float DEPTH) {
  EqinitWork& w = wave_run.eqinit;
  for (std::size_t i = 0; i < w.OMG.size(); ++i) {
    WK508(w.OMG[i], w.WK[i], GRAV, DEPTH, kTolerance, w.NITER);
    // Hitting the cap prints a warning, while a no-solution return fails without one. Either stops
    // at the first bad frequency, so later wave numbers keep their old values.
    if (w.NITER == kIterationLimit) {
      LINCNT(-4);
      print_block({"", " **WARNING FROM SUBROUTINE EQINIT**:", " SUBROUTINE WK508 HAVE USED MAXIMUM INTERATIONS.",
                   " REQUIRED ACCURACY IS POSSIBLY NOT OBTAINED."});
      return false;
    }
    if (w.NITER == kNoSolution) return false;
  }
  return true;
}

// The moments of every level; false when the velocity spectra fail.
bool level_moments(float GRAV, float DEPTH, std::int32_t IERR) {
  EqinitWork& w = wave_run.eqinit;
  // RNZ carries the level count as a float.
  EQRES.RNZ = static_cast<float>(kEqresLevels);
  EQRES.Z[0] = 0.0f;
  // Levels are spaced DEPTH/100 apart from 0: with DEPTH 50, Z(2) = 0.5 and Z(3) = 1.0.
  for (std::int32_t l = 2; l <= kEqresLevels; ++l)
    EQRES.Z[at(l)] = static_cast<float>(l - 1) * (DEPTH / 100.0f);
  for (std::int32_t l = 1; l <= kEqresLevels; ++l) {
    PRTVSP(kEqinitFrequencies, w.OMG, w.WK, DEPTH, EQRES.Z[at(l)], GRAV, w.S, w.HPVSP, w.VPVSP, w.H, w.V,
           IERR);
    if (IERR < 0) return false;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    // Quadrature sum over the frequencies: the weighted velocity spectra give the moment at this
    // level.
    for (std::size_t i = 0; i < w.OMG.size(); ++i) {
      horizontal += w.WEIGHT[i] * w.HPVSP[i];
      vertical += w.WEIGHT[i] * w.VPVSP[i];
    }
    EQRES.HPVMO[at(l)] = horizontal;
    EQRES.VPVMO[at(l)] = vertical;
  }
  return true;
}

// The quadrature frequencies and their wave numbers, the wave spectrum at
// them and the velocity moments of every level; false on failure.
bool spectrum_moments(const SpectrumInput& in, std::int32_t& IERR) {
  EqinitWork& w = wave_run.eqinit;
  // GAUS's status is checked only after the wave numbers and the spectrum type, so those failures
  // are found first.
  GAUS(kEqinitFrequencies, in.TZ, w.OMG, w.WEIGHT, IERR);
  if (!quadrature_wave_numbers(in.GRAV, in.DEPTH)) return false;
  // Only the two spectra given by HS and TZ are integrated; the types that
  // derive HS and TZ from other parameters have no place here.
  if (in.ISPT != kPiersonMoskowitz && in.ISPT != kJonswap) return false;
  // A refused quadrature leaves no band to take the spectrum over.
  if (IERR < 0) return false;
  // WAVESP takes HS and TZ by reference; working copies keep the const input record unchanged.
  float HS = in.HS;
  float TZ = in.TZ;
  WAVESP(in.ISPT, kEqinitFrequencies, w.OMG, w.S, HS, TZ, w.ALPHA, w.OMEGAP, w.U, in.GAMMA, in.SIGMA,
         in.SIGMB, in.GRAV, IERR);
  if (IERR < 0) return false;
  return level_moments(in.GRAV, in.DEPTH, IERR);
}

}  // namespace

void EQINIT(std::int32_t ISPT, float HS, float TZ, float GAMMA, float SIGMA, float SIGMB, float GRAV,
            float DEPTH, std::int32_t& IERR) {
  const SpectrumInput in{ISPT, HS, TZ, GAMMA, SIGMA, SIGMB, GRAV, DEPTH};
  if (trace_entering("EQINIT", 3) && debug_level_at_least(4)) print_inputs(in);
  EqinitWork& w = wave_run.eqinit;
  // Clears the work values that WAVESP and WK508 write, so nothing from an earlier call remains in
  // them.
  w.ALPHA = 0.0f;
  w.OMEGAP = 0.0f;
  w.U = 0.0f;
  w.NITER = 0;
  const bool failed = !spectrum_moments(in, IERR);
  if (failed) {
    // Any failure, whatever status the routines gave, is reported as -1, followed by the inputs
    // and the quadrature table.
    IERR = -1;
    print_failure(in, IERR);
  }
  print_leaving(failed);
}

namespace {

std::int32_t frequency_count() { return std::clamp(itrunc(SIMCTL.WAVFRQ[0] + 0.1f), 0, kFrequencies); }

void setup_error(std::int32_t IERR) {
  print_error_return("SEAF83", IERR);
  trace_leaving("SEAF83", 3);
}

// Each frequency component as a regular Airy wave, for the coefficients
// that depend on the Keulegan-Carpenter number.
void airy_components(std::int32_t NFRQ) {
  const float d = SEADEF.DEPTH;
  for (std::int32_t i = 1; i <= NFRQ; ++i) {
    const float k = SEADEF.WAVNUM[at(i)];
    const float kd = k * d;
    // Frequency i is read from WAVFRQ index i + 3, after three leading words.
    SEADEF.WACOAI(i, 2) = SIMCTL.WAVFRQ[at(i + 3)];
    SEADEF.WACOAI(i, 3) = k;
    SEADEF.WACOAI(i, 4) = SIMCTL.WAVAMP[at(i)];
    // Above kd = 10, sinh is stored as 0, the deep-water mark.
    SEADEF.WACOAI(i, 5) = kd > kDeepWater ? 0.0f : std::sinh(kd);
  }
}

}  // namespace

void SEAF83(std::int32_t& IERR) {
  if (trace_entering("SEAF83", 3) && debug_level_at_least(4)) {
    print_block({"    WITH COMMON INPUT PARAMETERS:"});
    // Prints the count word and the 32 words after it.
    ten_per_line("    WAVFRQ:", std::span<const float>(SIMCTL.WAVFRQ).first(33));
  }
  const float GRAV = ANCTRL.G;
  if (ANCTRL.LINMET == 1) {
    const WordView<float> gen = SEADEF.WAVGEN();
    // The spectrum type is word 3 of WAVGEN, truncated after adding 0.1; HS, TZ, GAMMA, SIGMA and
    // SIGMB come from words 9, 10, 14, 11 and 12.
    EQINIT(itrunc(gen(3) + 0.1f), gen(9), gen(10), gen(14), gen(11), gen(12), GRAV, SEADEF.DEPTH, IERR);
    if (IERR < 0) {
      setup_error(IERR);
      return;
    }
  }
  const std::int32_t NFRQ = frequency_count();
  for (std::int32_t i = 1; i <= NFRQ; ++i) {
    std::int32_t NITER = 0;
    // The iteration count is not checked here; a frequency of 0 gets the wave number 1.0E-6.
    WK508(SIMCTL.WAVFRQ[at(i + 3)], SEADEF.WAVNUM[at(i)], GRAV, SEADEF.DEPTH, kTolerance, NITER);
  }
  // Airy components are stored only for method 2 with both drag and mass cards present and at
  // least one frequency.
  if (ANCTRL.LINMET == 2 && INPCTL.CDRG.cards > 0 && CTABS.CMAS.cards > 0 && NFRQ > 0) airy_components(NFRQ);
  if (IERR < 0) {
    setup_error(IERR);
    return;
  }
  trace_leaving("SEAF83", 3);
  if (debug_level_at_least(5)) {
    print_block({"    WITH COMMON OUTPUT PARAMETERS:"});
    // Prints only the NFRQ wave numbers that were computed.
    ten_per_line("    WAVNUM:", std::span<const float>(SEADEF.WAVNUM).first(static_cast<std::size_t>(NFRQ)));
  }
}

}  // namespace torvi
