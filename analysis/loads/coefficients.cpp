/*
 * Sets the drag and inertia coefficients of an integration point. CHYD84 clears CD and CM, derives
 * the inertia and drag diameters, then walks the decoded priority list, so each later source
 * overwrites what an earlier one set. The model, SPEC and CDIR sources also record in a Given mask
 * which components they supplied. After the walk come the added-mass override, the defaults, the
 * LCD/LCM flags and the conductor shielding. HDPT84 serves the COEF source from depth ranges, and
 * FCOF84 looks up coefficients by an A/D ratio taken from interpolated kinematic moments.
 */
#include "analysis/loads/coefficients.hpp"

#include <cmath>
#include <limits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/coefficient_sources.hpp"
#include "analysis/loads/coefficient_tables.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

using Vec = std::array<float, 3>;

// Which of CD(1..3), CM(1..3) a source gave explicitly.
struct Given {
  // Only the model, SPEC and CDIR sources set these; values from API, COEF or FUNC never count as
  // given.
  std::array<bool, 3> cd{};
  std::array<bool, 3> cm{};
};

void set_source(LoadPhase& phase, std::string_view word) { assign_text(phase.loads.source, word); }

// The model's coefficients of codes 501 to 506: drag along the member, in
// axis 1, in axis 3, then inertia in the same order.
bool model_source(LoadPhase& phase, Given& given) {
  const MemberWork& m = phase.member;
  MemberLoads& l = phase.loads;
  // Entry 1 + k goes to component kAxis[k], so the along-member value lands in index 1 and the
  // axis values in 0 and 2; entry 0 of code_given is not read here.
  static constexpr std::array<std::size_t, 3> kAxis{1, 0, 2};
  bool any = false;
  for (std::size_t k = 0; k < 3; ++k) {
    if (m.code_given[1 + k]) l.CD[kAxis[k]] = m.code_value[1 + k], given.cd[kAxis[k]] = true, any = true;
    if (m.code_given[4 + k]) l.CM[kAxis[k]] = m.code_value[4 + k], given.cm[kAxis[k]] = true, any = true;
  }
  return any;
}

// SPEC values CDN, CDL, CMN, CML; a negative one keeps what was there.
bool spec_source(LoadPhase& phase, Given& given) {
  const std::int32_t e = phase.member.ISPEC;
  MemberLoads& l = phase.loads;
  const float cdn = MEMTAB.SPEC_values(e, 2), cdl = MEMTAB.SPEC_values(e, 3);
  const float cmn = MEMTAB.SPEC_values(e, 4), cml = MEMTAB.SPEC_values(e, 5);
  // A normal value sets both normal components 0 and 2 together.
  if (cdn >= 0.0f) l.CD[0] = l.CD[2] = cdn, given.cd[0] = given.cd[2] = true;
  if (cdl >= 0.0f) l.CD[1] = cdl, given.cd[1] = true;
  if (cmn >= 0.0f) l.CM[0] = l.CM[2] = cmn, given.cm[0] = given.cm[2] = true;
  if (cml >= 0.0f) l.CM[1] = cml, given.cm[1] = true;
  return cdn >= 0.0f || cdl >= 0.0f || cmn >= 0.0f || cml >= 0.0f;
}

bool directional_source(LoadPhase& phase, Given& given) {
  const std::int32_t e = phase.member.ISDIR;
  MemberLoads& l = phase.loads;
  bool any = false;
  for (std::size_t k = 0; k < 3; ++k) {
    const float cd = MEMTAB.CDIR_values(e, static_cast<std::int32_t>(k) + 1);
    const float cm = MEMTAB.CDIR_values(e, static_cast<std::int32_t>(k) + 4);
    // Unlike SPEC, each of the three components is taken on its own.
    if (cd >= 0.0f) l.CD[k] = cd, given.cd[k] = true, any = true;
    if (cm >= 0.0f) l.CM[k] = cm, given.cm[k] = true, any = true;
  }
  return any;
}

bool no_coefficient_table() {
  return HDPTAB.coef_cards == 0 && INPCTL.cdia_cards == 0 && INPCTL.CDRG.cards == 0 && CTABS.CMAS.cards == 0 &&
         ANCTRL.api_switch == 0;
}

// Defaults for what no source gave; true when a normal coefficient took one.
bool apply_defaults(MemberLoads& l, const Given& given) {
  // The axial defaults are 0, so the return looks only at components 0 and 2.
  static constexpr Vec kCD{0.7f, 0.0f, 0.7f}, kCM{2.0f, 0.0f, 2.0f};
  for (std::size_t k = 0; k < 3; ++k) {
    if (!given.cd[k]) l.CD[k] = kCD[k];
    if (!given.cm[k]) l.CM[k] = kCM[k];
  }
  return !given.cd[0] || !given.cd[2] || !given.cm[0] || !given.cm[2];
}

void print_default_warning(const LoadPhase& phase) {
  const MemberLoads& l = phase.loads;
  const std::int32_t membex = phase.tables.MEMBEX[static_cast<std::size_t>(phase.member.IBELM - 1)];
  LINCNT(-4);
  print_block({" *** WARNING FROM CHYD84",
               edit_line("('     HYDRODYNAMIC COEFFICIENTS WERE NOT SPECIFIED FOR',' MEMBER NO.',I5,' STYPE=',I3,"
                         "' INDEX=',I3)",
                         {membex, phase.type.ISETYP, phase.type.ISEL}),
               edit_line("('     DEFAULT VALUES WERE USED,',' CD: ',3F7.3,' CM: ',3F7.3)",
                         {l.CD[0], l.CD[1], l.CD[2], l.CM[0], l.CM[1], l.CM[2]})});
}

// The replacements of the API and table sources when added damping or added
// mass is computed.
void transfer_replacements(const LoadPhase& phase, MemberLoads& l) {
  // These overwrite what the API or table source just set; model, SPEC or CDIR values later in the
  // walk still replace them.
  if (phase.IDAMP > 0) l.CD = {0.7f, 0.0f, 0.7f};
  if (phase.IMASS > 0) l.CM = {2.0f, 0.0f, 2.0f};
}

// The API functions; their diameters replace DSIN and DSDR.
void api_source(LoadPhase& phase, const Vec& XYZS, float& DSIN, float& DSDR, std::int32_t& IERR) {
  std::array<float, 2> dinr{}, ddrg{};
  HFUN84(phase, XYZS, dinr, ddrg, IERR);
  if (IERR < 0) return;
  // Only the direction-1 diameters are kept; on failure DSIN and DSDR stay as CHYD84 derived them.
  DSIN = dinr[0], DSDR = ddrg[0];
  transfer_replacements(phase, phase.loads);
  set_source(phase, "API");
}

// The diameter table, else the roughness and Reynolds/KC tables when both
// blocks exist; nothing without them.
void function_source(LoadPhase& phase, const Vec& XYZS, float DSIN, float DSDR, std::int32_t& IERR) {
  MemberLoads& l = phase.loads;
  // The diameter table wins when both kinds of table exist; with neither, the source word is left
  // unchanged.
  if (INPCTL.cdia_cards > 0) {
    HDIA84(DSDR, DSIN, l.CD, l.CM);
  } else if (INPCTL.CDRG.cards > 0 && CTABS.CMAS.cards > 0) {
    HKAR84(phase, XYZS, DSDR, DSIN, IERR);
    if (IERR < 0) return;
    transfer_replacements(phase, l);
  } else {
    return;
  }
  set_source(phase, "FUNC");
}

using Source = CoefficientSource;
using PriorityWords = decltype(HYDWRD.default_words);

// The priority list as sources. The words are decoded again whenever their
// text differs from the list last decoded, so a change of the list by the
// input is always seen, and the walk at each point compares no text.
const std::array<Source, 6>& priority_sources(DecodedPriorityList& list) {
  // One comparison of the whole list (six word-by-word ones cost a call each).
  static_assert(sizeof(PriorityWords) == 60, "six words of 10 characters, no padding");
  static_assert(std::is_same_v<PriorityWords, decltype(list.words)>);
  if (list.decoded && std::memcmp(&list.words, &HYDWRD.default_words, sizeof(PriorityWords)) == 0)
    return list.sources;
  static constexpr std::array<std::pair<std::string_view, Source>, 6> kWords{{{"FEM", Source::fem},
                                                                              {"API", Source::api},
                                                                              {"COEF", Source::coef},
                                                                              {"FUNC", Source::func},
                                                                              {"SPEC", Source::spec},
                                                                              {"CDIR", Source::cdir}}};
  for (std::size_t i = 0; i < list.sources.size(); ++i) {
    const std::string_view word = trim_text(text_view(HYDWRD.default_words[i]));
    // A word matching none of the six names decodes to none and the walk skips it; a name listed
    // twice is applied twice.
    list.sources[i] = Source::none;
    for (const auto& [text, source] : kWords)
      if (word == text) list.sources[i] = source;
  }
  list.words = HYDWRD.default_words;
  list.decoded = true;
  return list.sources;
}

// The walk over the priority list, lowest priority first.
void walk_sources(LoadPhase& phase, const Vec& XYZS, float& DSIN, float& DSDR, Given& given, std::int32_t& IERR) {
  // The source word ends as the last source that set something; a failing source stops the walk
  // with the earlier values kept.
  for (const Source source : priority_sources(phase.coefficients.priority)) {
    if (source == Source::fem) {
      if (model_source(phase, given)) set_source(phase, "FEM");
    } else if (source == Source::api && ANCTRL.api_switch == 1) {
      api_source(phase, XYZS, DSIN, DSDR, IERR);
    } else if (source == Source::coef && HDPTAB.coef_cards > 0) {
      HDPT84(XYZS, phase.loads.CD, phase.loads.CM, IERR);
      if (IERR >= 0) set_source(phase, "COEF");
    } else if (source == Source::func) {
      function_source(phase, XYZS, DSIN, DSDR, IERR);
    } else if (source == Source::spec && phase.member.ISPEC > 0) {
      if (spec_source(phase, given)) set_source(phase, "SPEC");
    } else if (source == Source::cdir && phase.member.ISDIR > 0) {
      if (directional_source(phase, given)) set_source(phase, "CDIR");
    }
    if (IERR < 0) return;
  }
}

}  // namespace

void CHYD84(LoadPhase& phase, const Vec& XYZS, bool& LCD, bool& LCM, float& DSIN, float& DSDR, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("CHYD84", 7);
  if (debug_level_at_least(8))
    print_block({"    WITH INPUT PARAMETER:", edit_line("('    XYZS: ',3E10.2)", {XYZS[0], XYZS[1], XYZS[2]}),
                 "    AND COMMON INPUT PARAMETER:", edit_line("('    ISEG=',I4)", {phase.loads.ISEG})});
  MemberLoads& l = phase.loads;
  MemberWork& m = phase.member;
  // Starting from zero means a component no source sets stays 0 unless the defaults below fill it.
  l.CD = {};
  l.CM = {};
  l.source.fill(' ');
  // A positive SPEC diameter replaces DIA on the member itself, not only for this point.
  if (m.ISPEC > 0 && MEMTAB.SPEC_values(m.ISPEC, 1) > 0.0f) m.DIA = MEMTAB.SPEC_values(m.ISPEC, 1);
  const float d = m.DIA;
  // Marine growth always widens the drag diameter, and the inertia diameter only when INFLG is at
  // least 1: DIA 1.0 and HMGRW 0.05 give DSDR 1.1 and, with INFLG 0, DSIN 1.0.
  DSIN = l.INFLG < 1 ? d : d + 2.0f * l.HMGRW;
  DSDR = d + 2.0f * l.HMGRW;
  Given given;
  walk_sources(phase, XYZS, DSIN, DSDR, given, IERR);
  if (IERR >= 0) {
    // With added mass computed and OPTI[3] set, a normal inertia coefficient near zero is replaced
    // by 2, 0, 2.
    if (phase.IMASS > 0 && MEMTAB.OPTI[3] != 0 && l.CM[0] < 1e-6f) l.CM = {2.0f, 0.0f, 2.0f};
    // By the short-circuit, defaults are applied only when no table and no API function exist; the
    // warning then prints once, at the member's last point, step and sea state.
    if (no_coefficient_table() && apply_defaults(l, given) && l.ISEG == l.NSEG && l.ISTEP == l.NSTEP &&
        l.ISEA == RUNCTL.NSEAST)
      print_default_warning(phase);
    // Taken before the shielding and from Given only, so defaulted or table coefficients leave LCD
    // and LCM false.
    LCD = given.cd[0] && given.cd[2];
    LCM = given.cm[0] && given.cm[2];
    if (m.ICOND > 0) HEFD84(phase, m.ICOND, XYZS, IERR);
  }
  // A failure in the walk or in the shielding takes the error return here.
  if (IERR < 0) {
    fail_with_error_return(IERR, "CHYD84");
  }
  if (debug_level_at_least(9))
    print_block({"    WITH OUTPUT PARAMETER:", edit_line("('    IERR = ',I4)", {IERR}), "    AND COMMON OUTPUT PARAMETRS:",
                 edit_line("('    DIA=',G12.4,' CD: ',3G12.4,' CM: ',3G12.4)",
                           {m.DIA, l.CD[0], l.CD[1], l.CD[2], l.CM[0], l.CM[1], l.CM[2]})});
  trace_leaving("CHYD84", 7);
}

void HDPT84(const Vec& XYZS, Vec& CD, Vec& CM, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("HDPT84", 8);
  const std::int32_t n = HDPTAB.coef_cards;
  const auto& t = HDPTAB.COEF;
  const float z = XYZS[2];
  // Only the bottom of the first range and the top of the last are relaxed; with ranges spanning 0
  // to 100, tol is 0.001.
  const float tol = 1e-5f * (t(n, 2) - t(1, 1));
  std::int32_t found = 0;
  // Ranges are tried in order and the first holding z wins, so with 0–10 and 10–50 the height 10
  // takes range 1.
  for (std::int32_t i = 1; i <= n && found == 0; ++i) {
    const float lo = i == 1 ? t(1, 1) - tol : t(i, 1);
    const float hi = i == n ? t(n, 2) + tol : t(i, 2);
    if (lo <= z && z <= hi) found = i;
  }
  if (found == 0) {
    fail_with_error_return(IERR, "HDPT84");
    print_block({"", edit_line("('     NO HYDRODYAMIC COEEFICIENTS DEFINED AT THIS',' ELEVATION,  Z = ',G12.4)", {z}), "",
                 "     THE HYDRODYNAMIC COEFFICIENTS MUST BE DEFINED IN THE RANGE:",
                 "     *  FROM (OR BELOW) THE MUDPLANE LEVEL ", "     *  TO (OR ABOVE) THE HIGHEST WAVE CREST ELEVATION",
                 ""});
  } else {
    // Column 3 gives both normal drag components, 4 the along-member drag and 5 both normal
    // inertia components; the along-member inertia is 0.
    CD = {t(found, 3), t(found, 4), t(found, 3)};
    CM = {t(found, 5), 0.0f, t(found, 5)};
  }
  if (debug_level_at_least(10))
    print_block({edit_line("('    CD: ',3G12.4,' CM: ',3G12.4)", {CD[0], CD[1], CD[2], CM[0], CM[1], CM[2]})});
  trace_leaving("HDPT84", 8);
}

namespace {

// The interval of X holding V, as the A/D tables look it up: the first point
// at or above V and the one before it; beyond the last point the last
// interval.
void bracket(const float* X, std::int32_t n, float v, std::int32_t& lo, std::int32_t& hi) {
  // When v is at or below the first point, lo = hi = 1; with kAD and v = 7, hi is 4 (value 10) and
  // lo is 3 (value 5).
  hi = 0;
  for (std::int32_t i = 1; i <= n && hi == 0; ++i)
    if (v <= X[i - 1]) hi = i;
  if (hi == 0) {
    lo = n - 1, hi = n;
  } else {
    lo = std::max(hi - 1, 1);
  }
}

constexpr std::array<float, 7> kAD{0.0f, 1.0f, 5.0f, 10.0f, 15.0f, 20.0f, 25.0f};
constexpr std::array<std::array<float, 7>, 4> kTables{{
    {0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.6f, 0.6f},  // CD smooth
    {2.0f, 2.0f, 1.7f, 1.6f, 1.6f, 1.6f, 1.6f},  // CM smooth
    {1.5f, 1.5f, 1.3f, 1.2f, 1.2f, 1.1f, 1.1f},  // CD rough
    {2.0f, 2.0f, 1.5f, 1.3f, 1.3f, 1.3f, 1.3f},  // CM rough
}};

float interpolate(const std::array<float, 7>& q, std::int32_t lo, std::int32_t hi, float ad) {
  const auto l = static_cast<std::size_t>(lo - 1), h = static_cast<std::size_t>(hi - 1);
  return q[l] + (q[h] - q[l]) * (ad - kAD[l]) / (kAD[h] - kAD[l]);
}

std::int32_t ad_coefficients(std::int32_t IADDEP, float AD, float& CD, float& CM) {
  // Surface types other than 1 and 2 fail with -8.
  if (IADDEP != 1 && IADDEP != 2) return -8;
  const auto& cd = kTables[static_cast<std::size_t>(2 * (IADDEP - 1))];
  const auto& cm = kTables[static_cast<std::size_t>(2 * (IADDEP - 1) + 1)];
  // Above 25 the last column is used, as for the 26 that ad_ratio gives when the current
  // dominates.
  if (AD > 25.0f) {
    CD = cd[6], CM = cm[6];
    return 0;
  }
  std::int32_t lo = 0, hi = 0;
  bracket(kAD.data(), 7, AD, lo, hi);
  // Smooth at AD 7: CD stays 0.7 and CM = 1.7 + (1.6 - 1.7) * 2 / 5 = 1.66.
  CD = lo == hi ? cd[static_cast<std::size_t>(lo - 1)] : interpolate(cd, lo, hi, AD);
  CM = lo == hi ? cm[static_cast<std::size_t>(lo - 1)] : interpolate(cm, lo, hi, AD);
  return 0;
}

std::int32_t ad_ratio(const KINBUF& M, float ZSEG, float DIA, float CVEL, float ACREST, float& AD) {
  const float eps = std::numeric_limits<float>::min();
  // Codes -1 to -7 guard every later divisor and the range of ZSEG; the top level ZLEV[100] must
  // be 0.
  if (std::fabs(M.KINM0[100]) < eps) return -1;
  if (std::fabs(M.KINM1[100]) < eps) return -2;
  if (DIA < eps) return -3;
  if (ZSEG < M.ZLEV[0]) return -4;
  if (std::fabs(M.ZLEV[100]) > eps) return -5;
  std::int32_t lo = 0, hi = 0;
  bracket(M.ZLEV.data(), 101, ZSEG, lo, hi);
  const auto l = static_cast<std::size_t>(lo - 1), h = static_cast<std::size_t>(hi - 1);
  float m0 = M.KINM0[l], m1 = M.KINM1[l], m2 = M.KINM2[l];
  // Equal levels keep the lower level's moments without interpolation.
  if (M.ZLEV[l] != M.ZLEV[h]) {
    if (std::fabs(M.ZLEV[h] - M.ZLEV[l]) < eps) return -6;
    const float f = (ZSEG - M.ZLEV[l]) / (M.ZLEV[h] - M.ZLEV[l]);
    m0 = M.KINM0[l] + (M.KINM0[h] - M.KINM0[l]) * f;
    m1 = M.KINM1[l] + (M.KINM1[h] - M.KINM1[l]) * f;
    m2 = M.KINM2[l] + (M.KINM2[h] - M.KINM2[l]) * f;
  }
  if (std::fabs(m1) < eps) return -7;
  float r = 0.0f, x = 0.0f, q = 0.0f;
  // Below still water the moments at ZSEG scale the crest amplitude; at or above it the surface
  // values are used unchanged.
  if (ZSEG < 0.0f) {
    r = m0 / m1, x = std::sqrt(m0 / M.KINM0[100]) * ACREST, q = m2;
  } else {
    r = M.KINM0[100] / M.KINM1[100], x = ACREST, q = M.KINM2[100];
  }
  // Above still water with surface moments 4, 2, 16, ACREST 2, CVEL 0.5 and DIA 1: sqrt(16 / 4) *
  // 2 = 4 is not below 0.5 and r = 2, so AD = (2 + 2 * 1.5708 * 0.5) / 1 ≈ 3.57.
  AD = std::sqrt(q / M.KINM0[100]) * ACREST < CVEL ? 26.0f : (x + r * 6.2831855f * 0.25f * CVEL) / DIA;
  return 0;
}

}  // namespace

void FCOF84(const KINBUF& M, std::int32_t IADDEP, float ZSEG, float DIA, float CVEL, float ACREST,
            float& CD, float& CM, float& AD, std::int32_t& ISTAT) {
  trace_entering("FCOF84", 6);
  if (debug_level_at_least(7))
    print_block({edit_line("(' IADDEP= ',I4)", {IADDEP}), edit_line("(' ZSEG  = ',G12.4)", {ZSEG}),
                 edit_line("(' DIA   = ',G12.4)", {DIA}), edit_line("(' CVEL  = ',G12.4)", {CVEL}),
                 edit_line("(' ACREST= ',G12.4)", {ACREST})});
  ISTAT = ad_ratio(M, ZSEG, DIA, CVEL, ACREST, AD);
  // The lookup runs only after a valid ratio; on a ratio error CD and CM keep their incoming
  // values.
  if (ISTAT == 0) ISTAT = ad_coefficients(IADDEP, AD, CD, CM);
  if (ISTAT < 0) print_block({"*** ERROR FROM FCOF84 ***", edit_line("('    ISTAT = ',I4)", {ISTAT})});
  if (debug_level_at_least(7))
    print_block({edit_line("(' CD    = ',G12.4)", {CD}), edit_line("(' CM    = ',G12.4)", {CM}),
                 edit_line("(' A/D   = ',G12.4)", {AD}), edit_line("(' ISTAT = ',I4)", {ISTAT})});
  trace_leaving("FCOF84", 6);
}

}  // namespace torvi
