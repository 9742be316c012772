/*
 * Draws the components of a simulated irregular sea on 2^p/2+1 frequencies from 0 to the cut-off.
 * GRICOM writes them to the MD-file with MAWS02, IPT moving past each write, in this order: the
 * phase blocks of every direction, the frequencies, the ordinate blocks of every direction, the
 * wave numbers, then a horizontal and a vertical depth-factor block per level. IPSTA1 and IPSTA2
 * mark where those blocks start and end. GRICOM_direct draws the same into the run's in-memory
 * table, which direct_components_view exposes. Both forms draw every direction from one seed
 * sequence.
 */
#include "analysis/waves/random_components.hpp"

#include <cmath>
#include <new>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/direct_series.hpp"
#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/random_phases.hpp"
#include "analysis/waves/wave_run.hpp"
#include "analysis/waves/simulation_spectra.hpp"
#include "dhs/md_transfers.hpp"

namespace torvi {

namespace {

// Example: p = 10 and TCUT = 4 give MPOINT 1024, NORAN 513, FHIGH 0.25, DELTAT 2, OMCUT about
// 1.5708 and DELOM = OMCUT/512, about 0.003068, so the last of the NORAN frequencies lands on
// OMCUT.
void set_scales(std::int32_t p, float TCUT, ComponentScales& out) {
  out.MPOINT = std::int32_t{1} << p;
  out.NORAN = out.MPOINT / 2 + 1;
  out.FHIGH = 1.0f / TCUT;
  out.DELTAT = 1.0f / (2.0f * out.FHIGH);
  out.OMCUT = 6.2831855f * out.FHIGH;
  out.DELOM = out.OMCUT / static_cast<float>(out.MPOINT / 2);
}

void print_seeds(std::int32_t given, std::int32_t after) {
  print_block({"", "", edit_line("('    INPUT SEED GIVEN BY THE USER :',I16)", {given}),
               edit_line("('    OUTPUT SEED AFTER SIMULATION :',I16)", {after}), ""});
}

// The frequencies 0, DELOM, 2 DELOM, ... built by single-precision addition.
void fill_frequencies(float DELOM, std::span<float> omega) {
  float w = 0.0f;
  for (float& o : omega) {
    o = w;
    w += DELOM;
  }
}

// The spectral ordinates of the chosen spectrum at the frequencies.
std::vector<float> spectrum_ordinates(const ComponentInputs& in, std::span<const float> omega) {
  const auto n = omega.size();
  if (in.ISPECT == 3) {
    std::vector<float> S(n);
    tabulated_ordinates(in.table, omega, S);
    return S;
  }
  // SPECTR fills one array per spectrum form; ISPECT 1 takes the Pierson-Moskowitz one and every
  // other code the JONSWAP one, while ISPECT 3 above never calls it.
  std::vector<float> pm(n), jw(n);
  float sa = in.SIGMAA, sb = in.SIGMAB, gm = in.GAMMA, al = in.ALPHA;
  SPECTR(static_cast<std::int32_t>(n), 0.0f, in.HS, in.TZ, sa, sb, gm, al, in.ISPECT, in.G, omega, pm, jw);
  return in.ISPECT == 1 ? pm : jw;
}

std::vector<float> wave_numbers(const ComponentInputs& in, float DEPTH, std::span<const float> omega) {
  std::vector<float> k(omega.size());
  for (std::size_t i = 0; i < omega.size(); ++i) {
    std::int32_t niter = 0;
    WK508(omega[i], k[i], in.G, DEPTH, 0.0f, niter);
  }
  return k;
}

// Horizontal and vertical depth factors of wave number k at level z.
void depth_factors(float k, float z, float DEPTH, float& horizontal, float& vertical) {
  // Above kd = 6.28 both factors take the deep-water form exp(kz), z being measured from still
  // water and negative below it. Otherwise kd = 1 at z = 0 gives horizontal cosh 1/sinh 1, about
  // 1.313, and vertical 1.
  if (k * DEPTH > 6.28f) {
    horizontal = vertical = std::exp(k * z);
    return;
  }
  const float s = std::sinh(k * DEPTH);
  horizontal = std::cosh(k * (z + DEPTH)) / s;
  vertical = std::sinh(k * (z + DEPTH)) / s;
}

float energy_part(const ComponentInputs& in, std::int32_t d) {
  // A direction without an EPART entry gets energy 0, so all its ordinates are zero.
  const auto at = static_cast<std::size_t>(d - 1);
  return at < in.EPART.size() ? in.EPART[at] : 0.0f;
}

}  // namespace

void GRICOM(const ComponentInputs& in, std::int32_t IFILE, std::int32_t& IPT, float DEPTH,
            std::span<const float> ZPOINT, std::int32_t LEV, float TCUT, ComponentScales& out) {
  out.IPSTA1 = IPT;
  set_scales(in.p, TCUT, out);
  const auto nc = static_cast<std::size_t>(out.NORAN);
  std::vector<float> block(nc);
  // With first = 1 only the first RPHASE call normalises the seed; later directions continue the
  // same sequence, so each direction gets its own phases.
  std::int32_t seed = in.seed, first = 1;
  for (std::int32_t d = 1; d <= in.NELDIR; ++d) {
    RPHASE(first, seed, out.NORAN, block);
    MAWS02(IFILE, IPT, out.NORAN, block);
  }
  print_seeds(in.seed, seed);
  std::vector<float> omega(nc);
  fill_frequencies(out.DELOM, omega);
  MAWS02(IFILE, IPT, out.NORAN, omega);
  const std::vector<float> S = spectrum_ordinates(in, omega);
  for (std::int32_t d = 1; d <= in.NELDIR; ++d) {
    const float part = energy_part(in, d);
    // block holds the phases, then each direction's ordinates, then the horizontal factors, each
    // written before it is overwritten.
    for (std::size_t i = 0; i < nc; ++i) block[i] = S[i] * part;
    MAWS02(IFILE, IPT, out.NORAN, block);
  }
  const std::vector<float> k = wave_numbers(in, DEPTH, omega);
  MAWS02(IFILE, IPT, out.NORAN, k);
  std::vector<float> vertical(nc);
  for (std::int32_t L = 1; L <= LEV; ++L) {
    const float z = ZPOINT[static_cast<std::size_t>(L - 1)];
    for (std::size_t i = 0; i < nc; ++i) depth_factors(k[i], z, DEPTH, block[i], vertical[i]);
    MAWS02(IFILE, IPT, out.NORAN, block);
    MAWS02(IFILE, IPT, out.NORAN, vertical);
  }
  out.IPSTA2 = IPT;
}

DirectComponents direct_components_view(const DirectComponentTable& table) {
  const std::size_t nc = table.frequencies.size();
  // No allocation or no frequencies gives an empty view; otherwise the direction count is the
  // ordinate count divided by NORAN.
  if (!table.allocated || nc == 0) return {};
  return {static_cast<std::int32_t>(nc), static_cast<std::int32_t>(table.ordinates.size() / nc),
          table.frequencies, table.wave_numbers, table.ordinates, table.phases};
}

void GRICOM_direct(const ComponentInputs& in, float TCUT, float TIMESTEP, std::int32_t IPT,
                   float DEPTH, ComponentScales& out, std::int32_t& IERR) {
  IERR = 0;
  out.IPSTA1 = out.IPSTA2 = IPT;
  set_scales(in.p, TCUT, out);
  // The series at a point are synthesised with rows TIMESTEP apart, so the
  // components are spaced by the frequency step of such rows; the ones above
  // the cut-off frequency carry no energy.
  out.DELTAT = TIMESTEP;
  // For example MPOINT 1024 and TIMESTEP 0.5 give DELOM = 2π/512, about 0.01227; with TCUT 4,
  // OMCUT is about 1.5708, so only the components up to about index 128 keep their ordinates.
  out.DELOM = direct_frequency_step(out.MPOINT, TIMESTEP);
  DirectComponentTable& table = wave_run.direct_components;
  if (table.allocated) {
    // The table of an earlier call is still held: each of its four arrays
    // reports the refused allocation and is filled again.
    for (int i = 0; i < 4; ++i) print_allocation_error(1);
  }
  const auto nc = static_cast<std::size_t>(out.NORAN);
  // A negative NELDIR counts as no directions, leaving the ordinate and phase arrays empty.
  const auto nd = static_cast<std::size_t>(in.NELDIR > 0 ? in.NELDIR : 0);
  try {
    table.frequencies.assign(nc, 0.0f);
    table.wave_numbers.assign(nc, 0.0f);
    table.ordinates.assign(nc * nd, 0.0f);
    table.phases.assign(nc * nd, 0.0f);
  } catch (const std::bad_alloc&) {
    print_allocation_error(1);
    table.reset();
    IERR = -1;
    return;
  }
  table.allocated = true;
  std::int32_t seed = in.seed, first = 1;
  for (std::size_t d = 0; d < nd; ++d)
    RPHASE(first, seed, out.NORAN, std::span<float>(table.phases).subspan(d * nc, nc));
  print_seeds(in.seed, seed);
  fill_frequencies(out.DELOM, table.frequencies);
  std::vector<float> S = spectrum_ordinates(in, table.frequencies);
  for (std::size_t i = 0; i < nc; ++i)
    if (table.frequencies[i] > out.OMCUT) S[i] = 0.0f;
  for (std::size_t d = 0; d < nd; ++d) {
    const float part = energy_part(in, static_cast<std::int32_t>(d + 1));
    for (std::size_t i = 0; i < nc; ++i) table.ordinates[d * nc + i] = S[i] * part;
  }
  table.wave_numbers = wave_numbers(in, DEPTH, table.frequencies);
}

}  // namespace torvi
