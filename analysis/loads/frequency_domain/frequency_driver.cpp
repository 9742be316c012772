/*
 * Computes the frequency-domain loads of one member. Each sea-state row is one heading, and each
 * of that row's frequencies makes one pair. For each pair the code clears the pair's words, cuts
 * the member at the sea bed and tests it for wetness against the wave amplitude. A member that
 * crosses the crest level is cut there, then MLOF84 loads it, the pair may be printed, and its
 * loads are added into the totals at step ISTAT. All state moves through the LoadPhase and the
 * global control areas. ISTAT is reset at entry and counts pairs heading by heading, so it also
 * serves as the column of the totals. The first negative IERR stops both loops.
 */
#include "analysis/loads/frequency_domain/frequency_driver.hpp"

#include <cmath>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/frequency_domain/frequency_loads.hpp"
#include "analysis/loads/submerged_part.hpp"
#include "analysis/waves/wave_point.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Turns a 1-based index of the control areas into a 0-based array index; for example, i = 1 gives
// 0.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

void heading_words(LoadPhase& phase, std::int32_t isea) {
  MemberLoads& l = phase.loads;
  // SEASTF stores table numbers and counts as floats; adding 0.1 before truncating keeps a stored
  // 2.9999 from becoming 2.
  l.ICTAB = itrunc(RUNCTL.SEASTF()(isea, seastf_column::kCurrentTable) + 0.1f);
  phase.frequency.NOMG = itrunc(RUNCTL.SEASTF()(isea, seastf_column::kFrequencies) + 0.1f);
  // The heading column is in degrees and is converted to radians here; its cosine and sine are
  // kept for the current direction and the large-cylinder phase.
  const float beta = RUNCTL.SEASTF()(isea, seastf_column::kHeading) * 0.0174532924f;
  phase.wave.heading_angle = beta;
  phase.wave.heading_cos = std::cos(beta);
  phase.wave.heading_sin = std::sin(beta);
  // Cleared for each heading, so the member print writes its heading header once, before the first
  // printed frequency of that heading.
  phase.frequency.heading_printed = false;
}

void clear_pair(LoadPhase& phase) {
  MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  FrequencyWords& f = phase.frequency;
  f.CWLOAD = {}, f.CWMOMT = {};
  f.VBLOAD = {}, f.VBMOMT = {}, f.VCLOAD = {}, f.VCMOMT = {}, f.VGLOAD = {}, f.VGMOMT = {};
  l.CDAVG = {}, l.CMAVG = {};
  l.DIAI = l.DIAD = l.CTID = l.ROUGHNUM = l.RNCD = l.RNCM = l.KCCD = l.KCCM = 0.0f;
  // The cut ends go back to the whole member ends P1 and P2 on every pair, so cuts made for an
  // earlier amplitude do not carry over.
  m.XP1 = m.P1, m.XP2 = m.P2;
  m.XLENG = m.P1P2;
  m.DIST1 = m.DIST2 = 0.0f;
  // NOTEXP and IMDRY start at 0, so a pair is loaded unless this pair's own tests set them.
  l.NOTEXP = 0;
  l.IMDRY = 0;
}

// The amplitude of the wet test: 0 with the statistical linearisation (still
// water), the frequency's amplitude with the deterministic one; any other
// method keeps the last amplitude (the linearisation refuses it later).
float wet_test_amplitude(const LoadPhase& phase, std::int32_t iomg) {
  if (ANCTRL.LINMET == 1) return 0.0f;
  if (ANCTRL.LINMET == 2) return SIMCTL.WAVAMP[at(iomg)];
  return phase.frequency.AMP;
}

// The loads of the pair: the cut at the crest level d + A of a member that
// crosses it, then MLOF84 for what is wet.
void pair_loads(LoadPhase& phase, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  FrequencyWords& f = phase.frequency;
  // IMDRY 1 means both ends lie at or above the crest level, so the pair gets no load and no cut.
  if (l.IMDRY > 0) return;
  if (l.IMDRY == 0) {
    const float depth = SEADEF.DEPTH;
    // The depth is raised by the amplitude only for the WINT84 call. It is restored before the
    // error check, so SEADEF.DEPTH is unchanged even when the cut fails.
    SEADEF.DEPTH = depth + f.AMP;
    phase.wave.H = 0.0f;
    WINT84(phase, l.NOTEXP, IERR);
    SEADEF.DEPTH = depth;
    if (IERR < 0) return;
  }
  // Any nonzero NOTEXP left by the cuts skips this pair's loads.
  if (l.NOTEXP != 0) return;
  // The loads always use the frequency's amplitude, even with LINMET 1, where the wet test used
  // still water.
  f.AMP = SIMCTL.WAVAMP[at(f.IOMG)];
  MLOF84(phase, IERR);
}

// An MPRT entry p selects the pair in one of four ways: by ISTAT; by NSTAT plus the heading
// number; by NSTAT + NSEAST + 1, which selects every pair; or by that value plus the frequency
// number. For example, with NSTAT 10 and NSEAST 2, p = 12 selects heading 2, p = 13 selects every
// pair, and p = 15 selects frequency 2 of each heading. p = 0 selects nothing.
bool selects(const LoadPhase& phase, std::int32_t p) {
  const std::int32_t nstat = RUNCTL.NSTAT, nseaf = RUNCTL.NSEAST;
  const MemberLoads& l = phase.loads;
  return p != 0 && (p == l.ISTAT || p == nstat + l.ISEA || p == nstat + nseaf + 1 ||
                    p == nstat + nseaf + 1 + phase.frequency.IOMG);
}

void print_coefficients(const LoadPhase& phase) {
  const MemberLoads& l = phase.loads;
  const MemberWork& m = phase.member;
  const auto& cd = l.CDAVG;
  const auto& cm = l.CMAVG;
  std::string line = edit_line("(10X,'DIST1=',E9.3,' DIST2=',E9.3,'   DIAI=',E9.3,' DIAD=',E9.3)",
                               {m.DIST1, m.DIST2, l.DIAI, l.DIAD});
  // If the third components of both CD and CM equal their first components within 1e-4, the print
  // gives normal and longitudinal values; otherwise it lists all three components of each.
  if (std::fabs(cd[2] - cd[0]) < 1e-4f && std::fabs(cm[2] - cm[0]) < 1e-4f)
    line += edit_line("('  CDN=',F4.2,' CDL=',F4.2,' CMN=',F4.2,' CML=',F4.2)", {cd[0], cd[1], cm[0], cm[1]});
  else
    line += edit_line("('  CD1=',F4.2,' CD2=',F4.2,' CD3=',F4.2,' CM1=',F4.2,' CM2=',F4.2,' CM3=',F4.2)",
                      {cd[0], cd[1], cd[2], cm[0], cm[1], cm[2]});
  print_block({"", line});
  // The CTID line is printed only for coefficients from the FUNC source that have a positive CTID.
  if (l.CTID > 0.0f && trim_text(text_view(l.source)) == "FUNC")
    print_block({edit_line("(10X,'CTID =',F3.1,4X,'ROUGHNUM=',F8.5,'    RNCD=',E8.2,'  RNCM=',E8.2,'  KCCD=',G8.2,"
                           "'     KCCM=',G8.2)",
                           {l.CTID, l.ROUGHNUM, l.RNCD, l.RNCM, l.KCCD, l.KCCM})});
}

void print_forces(const LoadPhase& phase) {
  const FrequencyWords& f = phase.frequency;
  const auto& w = f.CWLOAD;
  std::array<float, 3> c{};
  // The constant force is the sum of buoyancy, current drag and marine growth in each global
  // component.
  for (std::size_t i = 0; i < 3; ++i) c[i] = f.VBLOAD[i] + f.VCLOAD[i] + f.VGLOAD[i];
  LINCNT(6);
  std::string header(28, ' ');
  for (int i = 0; i < 3; ++i) header += "     REAL        IMAG      ";
  print_block({"", header,
               edit_line("('          HARMONIC FORCE:  X',2E12.4,'  Y',2E12.4,'  Z',2E12.4)",
                         {w[0].real(), w[0].imag(), w[1].real(), w[1].imag(), w[2].real(), w[2].imag()}),
               edit_line("('          CONSTANT FORCE:  X',E12.4,12X,'  Y',E12.4,12X,'  Z',E12.4,12X)",
                         {c[0], c[1], c[2]})});
}

// The member print of the pair when an MPRT card asks for it.
void member_print(LoadPhase& phase) {
  // The print needs at least one MPRT card and a print pass; one IMPRT entry of the member that
  // selects the pair is enough.
  if (MEMTAB.mprt_cards < 1 || !phase.PRPASS) return;
  bool wanted = false;
  for (const std::int32_t p : phase.member.IMPRT) wanted = wanted || selects(phase, p);
  if (!wanted) return;
  FrequencyWords& f = phase.frequency;
  // The member and heading header is printed once per heading, on the first frequency that is
  // printed.
  if (!f.heading_printed) {
    LINCNT(-11);
    print_block({"", edit_line("('    MEMBER        NO',I8,'  HEADING NO',I4)",
                               {phase.tables.MEMBEX[at(phase.member.IBELM)], phase.loads.ISEA})});
    LINCNT(2);
    f.heading_printed = true;
  }
  LINCNT(4);
  print_block({"", edit_line("('       PERIOD NO',I3,'   T=',F5.2,'   OMEGA=',F6.4)", {f.IOMG, kTwoPi / f.OMEGA, f.OMEGA})});
  print_coefficients(phase);
  print_forces(phase);
}

void add_totals(LoadPhase& phase) {
  const FrequencyWords& f = phase.frequency;
  const auto i = static_cast<std::size_t>(phase.loads.ISTAT - 1);
  auto& t = phase.totals;
  // ISTAT is 1-based. Steps beyond the length of a totals array are left out of that array.
  if (phase.loads.ISTAT < 1) return;
  // Rows 0 to 2 take force components and rows 3 to 5 take moments. The step totals add the
  // constant loads and the transfer totals add the complex harmonic loads.
  if (i < t.step_totals[0].size())
    for (std::size_t c = 0; c < 3; ++c) {
      t.step_totals[c][i] += f.VBLOAD[c] + f.VCLOAD[c] + f.VGLOAD[c];
      t.step_totals[c + 3][i] += f.VBMOMT[c] + f.VCMOMT[c] + f.VGMOMT[c];
    }
  if (i < t.transfer[0].size())
    for (std::size_t c = 0; c < 3; ++c) t.transfer[c][i] += f.CWLOAD[c], t.transfer[c + 3][i] += f.CWMOMT[c];
}

void one_pair(LoadPhase& phase, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  FrequencyWords& f = phase.frequency;
  const MemberWork& m = phase.member;
  clear_pair(phase);
  // The frequency number is the step word of the called routines (the
  // coefficient sources key their velocity cache and wave row on it).
  l.ISTEP = f.IOMG;
  // The sea-bed cut runs first; if it fails, the pair ends before its amplitude, frequency or step
  // number is set.
  BINT84(phase, IERR);
  if (IERR < 0) return;
  f.AMP = wet_test_amplitude(phase, f.IOMG);
  const float d = SEADEF.DEPTH;
  // Wet test, for example with depth 100 and amplitude 2. Ends at z 103 and 110 are dry (IMDRY 1).
  // Ends at 90 and 97 are fully submerged (-1). Ends at 97 and 101 keep IMDRY 0 and are cut. With
  // amplitude 0 and both ends exactly at the depth, the second test runs last and gives -1.
  if (m.P1[2] >= d + f.AMP && m.P2[2] >= d + f.AMP) l.IMDRY = 1;
  if (m.P1[2] <= d - f.AMP && m.P2[2] <= d - f.AMP) l.IMDRY = -1;
  // WAVFRQ is read three places past the frequency number, while WAVAMP and WAVNUM are read at the
  // number itself.
  f.OMEGA = SIMCTL.WAVFRQ[at(f.IOMG + 3)];
  f.WAVENO = SEADEF.WAVNUM[at(f.IOMG)];
  phase.wave.T = kTwoPi / f.OMEGA;
  // ISTAT advances for every pair, dry ones included. When every heading has the same count NOMG,
  // pair (heading h, frequency i) lands at step (h − 1)·NOMG + i.
  ++l.ISTAT;
  pair_loads(phase, IERR);
  if (IERR < 0) return;
  member_print(phase);
  add_totals(phase);
}

void print_inputs(const LoadPhase& phase) {
  print_block({"    WITH COMMON INPUT PARAMETERS:",
               edit_line("('    IBELM=',I6,' LINMET=',I3)", {phase.member.IBELM, ANCTRL.LINMET}), "    SEASTF:"});
  for (std::int32_t isea = 1; isea <= RUNCTL.NSEAST; ++isea) {
    // Columns 1 to 8 of the row, one G12.4 field each.
    std::string line(4, ' ');
    for (std::int32_t c = 1; c <= seastf_column::kCleared; ++c)
      line += edit_line("(G12.4)", {RUNCTL.SEASTF()(isea, c)});
    print_block({line});
  }
}

void all_pairs(LoadPhase& phase, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  FrequencyWords& f = phase.frequency;
  for (l.ISEA = 1; l.ISEA <= RUNCTL.NSEAST && IERR >= 0; ++l.ISEA) {
    heading_words(phase, l.ISEA);
    if (debug_level_at_least(8))
      print_block({edit_line("('    FRQL84: ISEA=',I4,' ICTAB=',I4,' NOMG=',I4,' CBETA=',G12.4,' SBETA=',G12.4,"
                             "' IMDRY=',I4)",
                             {l.ISEA, l.ICTAB, f.NOMG, phase.wave.heading_cos, phase.wave.heading_sin, l.IMDRY})});
    // At most kFrequencies frequencies run per heading, whatever NOMG says.
    for (f.IOMG = 1; f.IOMG <= std::min(f.NOMG, kFrequencies) && IERR >= 0; ++f.IOMG) one_pair(phase, IERR);
    if (IERR < 0) return;
  }
}

}  // namespace

void FRQL84(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("FRQL84", 5);
  if (debug_level_at_least(6)) print_inputs(phase);
  // ISTAT restarts at 0 on each call, so this member's pairs are numbered from 1.
  phase.loads.ISTAT = 0;
  wave_point::load_sea_state_wave(phase.wave, 1);
  phase.wave.ROTM = phase.member.ROTM;
  all_pairs(phase, IERR);
  if (IERR < 0) {
    fail_with_error_return(IERR, "FRQL84");
  }
  trace_leaving("FRQL84", 5);
  if (debug_level_at_least(7))
    print_block({"    WITH COMMON OUTPUT PARAMETERS:",
                 edit_line("('    ISEA=',I4,' ISTAT=',I6,' IOMG=',I4)",
                           {phase.loads.ISEA, phase.loads.ISTAT, phase.frequency.IOMG})});
}

}  // namespace torvi
