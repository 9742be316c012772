/*
 * SULD84 walks the beams of the current occurrence in order. It skips beams whose end nodes lie
 * outside 1..NNOD and counts the remaining beams and their distinct nodes. Each beam gets a fresh
 * MemberWork with node coordinates measured from the mudplane, its actual ends, and the table
 * diameter. load_member then applies the flags (MFLG84), the property codes (GETCON) and the
 * diameter rules, followed by the member axes (MROT84). After that comes either the added mass and
 * damping, or the load driver followed by buoyancy. The loop stops at the first nonzero IERR;
 * LMEMB ends as the count of beams that were handed on.
 */
#include "analysis/loads/member_loop.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/added_mass.hpp"
#include "analysis/loads/deterministic_loads.hpp"
#include "analysis/loads/frequency_domain/frequency_driver.hpp"
#include "analysis/loads/member_axes.hpp"
#include "analysis/loads/member_concepts.hpp"
#include "analysis/loads/member_flags.hpp"
#include "analysis/loads/simulated_sea_loads.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/program_entry.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {

namespace {

// Past this many counted beams or distinct nodes, the whole run stops with ExitProgram(2).
constexpr std::int32_t kMaxCounted = 60000;
// A section size of 999999 marks a general beam, after +0.1 truncation of its absolute value.
constexpr std::int32_t kGeneralBeamSize = 999999;

template <class T>
T& at(std::vector<T>& v, std::int32_t i) {
  // Index i counts from 1.
  return v[static_cast<std::size_t>(i - 1)];
}

// Beams and distinct end nodes of the occurrence; the run stops past the
// largest counts the load routines handle.
void count_beam(LoadPhase& phase, std::vector<bool>& seen, std::int32_t n1, std::int32_t n2) {
  ++phase.NMEMB1;
  for (const std::int32_t n : {n1, n2}) {
    // seen is indexed by node number and sized NNOD + 1, so node NNOD fits and slot 0 stays
    // unused.
    if (seen[static_cast<std::size_t>(n)]) continue;
    seen[static_cast<std::size_t>(n)] = true;
    ++phase.NNOD1;
  }
  // Checked after counting, so the run stops on the beam that first exceeds a limit.
  if (phase.NMEMB1 > kMaxCounted || phase.NNOD1 > kMaxCounted) {
    print_block({"     MAXIMUM NO. OF BASIC ELEMENTS OR NODES EXCEEDED.",
                 edit_line("('  NMEMB1=',I8,' NNOD1=',I8)", {phase.NMEMB1, phase.NNOD1})});
    ExitProgram(2);
  }
}

std::array<float, 3> above_sea_bed(std::array<float, 3> p) {
  // Every height in the loop is taken from the mudplane; the position rules of the member flags
  // test against that.
  p[2] -= WAVDEF.mudplane;
  return p;
}

// The actual member ends: the flexible part of the beam from the model
// (eccentricities included), or its end nodes with special option (8) and in
// batch mode. False when the model cannot give them.
bool member_ends(LoadPhase& phase) {
  MemberWork& m = phase.member;
  if (ANCTRL.IMODE == 0 || MEMTAB.OPTI[7] != 0) {
    m.P1 = m.N1;
    m.P2 = m.N2;
    return true;
  }
  float length = 0.0f;
  std::array<float, 6> ends{};
  std::int32_t ierr = 0;
  // KAFLEN gives the two flexible end points as six coordinates; each is transformed by GEOTRP
  // before the same mudplane shift.
  KAFLEN(m.IBELM, length, ends, ierr);
  if (ierr != 0) return false;
  std::array<float, 3> p1{ends[0], ends[1], ends[2]}, p2{ends[3], ends[4], ends[5]};
  GEOTRP(p1);
  GEOTRP(p2);
  m.P1 = above_sea_bed(p1);
  m.P2 = above_sea_bed(p2);
  return true;
}

// The member-load driver of the kind of load calculation.
void run_member_driver(LoadPhase& phase, std::int32_t& ierr) {
  // LOADFS 1 is deterministic and 2 is frequency domain. For 3, a positive value 22 of the wave
  // generation data selects direct simulation, and otherwise the deterministic driver runs. Any
  // other value produces no member loads and no error.
  switch (ANCTRL.LOADFS) {
    case 1: return DETL84(phase, ierr);
    case 2: return FRQL84(phase, ierr);
    case 3: {
      const bool direct = SEADEF.WAVGEN()(22) > 0.0f;
      return direct ? DETL84_direct_simulation(phase, ierr) : DETL84(phase, ierr);
    }
    default: ierr = 0;
  }
}

void print_no_loads(std::int32_t membex, const std::string& activity) {
  print_block({"", edit_line("('    MEMBER        NO',I8,'  RECEIVES NO ',A)", {membex, activity})});
}

// Steps of one beam after its ends are known. IERR 0, or the flag that ends
// the loop.
std::int32_t load_member(LoadPhase& phase, const std::string& activity) {
  MemberWork& m = phase.member;
  const std::int32_t membex = at(phase.tables.MEMBEX, m.IBELM);
  std::int32_t ierr = 0;
  // Order matters: GETCON runs only after MFLG84 succeeds, and member_diameter needs both the FLOO
  // and SPEC flags and property code 500.
  MFLG84(phase, ierr);
  if (ierr >= 0) GETCON(phase, ierr);
  if (ierr < 0) return -1;
  member_diameter(phase, membex, activity);
  // An unloaded member is taken back out of LMEMB. A general beam has already printed its own
  // message in member_diameter.
  if (m.NOLOAD == 1) {
    if (!m.general_beam && phase.PRPASS) print_no_loads(membex, activity);
    --phase.LMEMB;
    return 0;
  }
  // A zero diameter ends the loop with -2, which print_loop_end reports along with the member
  // number.
  if (m.DIA == 0.0f) return -2;
  MROT84(phase, ierr);
  if (ierr < 0) return -1;
  // The added-mass pass replaces both the load driver and the buoyancy.
  if (phase.IMASS > 0 || phase.IDAMP > 0) {
    AMAS84(phase, ierr);
    return ierr < 0 ? -1 : 0;
  }
  run_member_driver(phase, ierr);
  if (ierr < 0) return -1;
  const float diam = at(phase.tables.DIAM, m.IBELM);
  // Buoyancy uses the table diameter, not the SPEC-adjusted m.DIA, and is skipped for the
  // kNotBeamDiameter value.
  if (diam != kNotBeamDiameter) COBUOY(phase, diam, at(phase.tables.ASECT, m.IBELM), ierr);
  return ierr < 0 ? -1 : 0;
}

void print_inputs(const LoadPhase& phase) {
  const LoadType& t = phase.type;
  print_block({edit_line("('    ISETYP=',I6,' ITYPE=',I6,' ISEL=',I6,' NBELM=',I6,' NMEMB=',I6,"
                         "' ILFSAV=',I6,' LOADFS=',I6)",
                         {t.ISETYP, t.ITYPE, t.ISEL, t.NBELM, t.NMEMB, ANCTRL.ILFSAV, ANCTRL.LOADFS})});
}

void print_loop_end(const LoadPhase& phase, std::int32_t IERR) {
  print_block({"", "",
               edit_line("('     MAXIMUM VALID NO. OF BASIC ELEMENTS OR NODES: ','  NMEMB1=',I8,' NNOD1=',I8)",
                         {phase.NMEMB1, phase.NNOD1})});
  if (IERR >= 0) return;
  print_error_return("SULD84", IERR);
  if (IERR == -2) {
    const MemberWork& m = phase.member;
    // Guards against an IBELM of 0 before indexing MEMBEX.
    const std::int32_t membex = m.IBELM >= 1 ? phase.tables.MEMBEX[static_cast<std::size_t>(m.IBELM - 1)] : 0;
    print_block({edit_line("('     ZERO OR NEGATIVE DIAMETER VALUE, MEMBEX(IBELM)=',I6,' IBELM=',I4,' DIA=',G10.4)",
                           {membex, m.IBELM, m.DIA})});
  }
}

}  // namespace

std::string member_activity(std::int32_t IMASS, std::int32_t IDAMP) {
  std::string text = IMASS == 0 ? (IDAMP == 0 ? "  LOADS" : "DAMPING")
                                : (IDAMP == 0 ? "ADDED MASS" : "ADDED MASS AND DAMPING");
  // Padding to 22 characters lets the messages place the activity in a fixed field.
  text.resize(22, ' ');
  return text;
}

void member_diameter(LoadPhase& phase, std::int32_t MEMBEX, const std::string& activity) {
  MemberWork& m = phase.member;
  // Property code 500 sets flooding only when no FLOO card has already done so.
  if (m.code_given[0] && m.IFLOO == 0) m.IFLOO = nint(m.code_value[0]);
  // A negative section size also means flooded, so the size is made positive and IFLOO is forced
  // to 1.
  if (m.DIA < 0.0f) {
    m.DIA = std::fabs(m.DIA);
    m.IFLOO = 1;
  }
  // The general-beam test runs before SPEC, because a SPEC diameter replaces the 999999 marker.
  // For example, -999999 with a SPEC value of 1.2 becomes a flooded 1.2 member that still gets
  // loads.
  m.general_beam = itrunc(std::fabs(m.DIA) + 0.1f) == kGeneralBeamSize;
  // A negative SPEC diameter leaves the section size as it is.
  if (m.ISPEC > 0 && MEMTAB.SPEC_values(m.ISPEC, 1) >= 0.0f) {
    m.DIA = MEMTAB.SPEC_values(m.ISPEC, 1);
    return;
  }
  if (!m.general_beam) return;
  m.NOLOAD = 1;
  if (!phase.PRPASS) return;
  print_block({"", edit_line("('    BASIC ELEMENT NO',I8,'  IS A GENERAL BEAM,',' NO NEW DIAMETER HAS BEEN SPECIFIED,',"
                             "' THEREFORE NO ',A,' CALCULATED')",
                             {MEMBEX, activity})});
}

void SULD84(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  if (trace_entering("SULD84", 4) && debug_level_at_least(5)) print_inputs(phase);
  const std::string activity = member_activity(phase.IMASS, phase.IDAMP);
  // The counters restart for each occurrence.
  phase.LMEMB = phase.NMEMB1 = phase.NNOD1 = 0;
  std::vector<bool> seen(static_cast<std::size_t>(phase.type.NNOD) + 1, false);
  for (std::int32_t ibelm = 1; ibelm <= phase.type.NBELM && IERR == 0; ++ibelm) {
    const std::int32_t n1 = at(phase.tables.INOD1, ibelm), n2 = at(phase.tables.INOD2, ibelm);
    // Beams with invalid end nodes are skipped silently and are not counted.
    if (n1 < 1 || n2 < 1 || n1 > phase.type.NNOD || n2 > phase.type.NNOD) continue;
    count_beam(phase, seen, n1, n2);
    ++phase.LMEMB;
    MemberWork& m = phase.member;
    // A fresh MemberWork each time keeps the previous beam's flags and codes from carrying over.
    m = MemberWork{};
    m.IBELM = ibelm;
    m.N1 = above_sea_bed(at(phase.tables.XYZNOD, n1));
    m.N2 = above_sea_bed(at(phase.tables.XYZNOD, n2));
    if (!member_ends(phase)) {
      IERR = -1;
      break;
    }
    // The table diameter is set here and then adjusted by member_diameter inside load_member.
    m.DIA = at(phase.tables.DIAM, ibelm);
    IERR = load_member(phase, activity);
  }
  if (debug_level_at_least(6)) print_block({edit_line("('    LMEMB=',I8)", {phase.LMEMB})});
  print_loop_end(phase, IERR);
  trace_leaving("SULD84", 4);
}

}  // namespace torvi
