#include "analysis/loads/load_phase.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/coefficient_functions.hpp"
#include "analysis/loads/loads_file.hpp"
#include "analysis/loads/member_loop.hpp"
#include "analysis/loads/pile_legs.hpp"
#include "dhs/control_area.hpp"
#include "numerics/small_matrix.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {

bool TypeTables::allocate(std::int32_t NBELM, std::int32_t NNOD) {
  const auto ne = static_cast<std::size_t>(std::max(NBELM, 0));
  const auto nn = static_cast<std::size_t>(std::max(NNOD, 0));
  try {
    MEMBEX.assign(ne, 0);
    INOD1.assign(ne, 0);
    INOD2.assign(ne, 0);
    CPERM.assign(ne, 1.0f);
    SECTYP.assign(ne, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
    DIAM.assign(ne, kNotBeamDiameter);
    ASECT.assign(ne, 0.0f);
    NODEX.assign(nn, 0);
    XYZNOD.assign(nn, {});
  } catch (const std::bad_alloc&) {
    release();
    return false;
  }
  return true;
}

void TypeTables::release() { *this = TypeTables{}; }

PassTotals::PassTotals() {
  for (auto& column : step_totals) column.assign(kSteps, 0.0f);
  for (auto& column : transfer) column.assign(kPairs, {});
}

void PassTotals::clear() {
  for (auto& column : step_totals) std::fill(column.begin(), column.end(), 0.0f);
  buoyancy.fill(0.0f);
  added_mass.fill(0.0f);
  drag.fill(0.0f);
  for (auto& column : transfer) std::fill(column.begin(), column.end(), std::complex<float>{});
}

void LoadPhase::reset() { *this = LoadPhase{}; }

namespace {

// Every record of a run-time format on the print unit, counted.
void print_format(std::string_view format, std::initializer_list<io::FmtArg> items) {
  std::vector<std::string> records;
  io::format_records(format, items, records);
  for (const std::string& record : records) print_line(record);
  LINCNT(static_cast<std::int32_t>(records.size()));
}

template <class T>
T& at(std::vector<T>& v, std::int32_t i) {
  return v[static_cast<std::size_t>(i - 1)];
}

std::int32_t as_count(float v) { return itrunc_nudged(v, 0.1f); }

// What the pass keeps from type to type.
struct PassState {
  std::int32_t lono = 0;               // the LONO input
  std::int32_t highest_of_all = 0;     // largest highest load case of the types
  std::optional<std::int32_t> top;     // first load case of the top type
};

// The type's facts from the batch type table or the model.
bool read_type(LoadType& t, std::int32_t itype) {
  t = LoadType{};
  t.ITYPE = itype;
  if (ANCTRL.IMODE == 0) {
    if (itype > WAVDEF.types.kRows) return false;
    auto word = [&](std::int32_t col) { return as_count(WAVDEF.types(itype, col)); };
    t.ISETYP = word(1);
    t.IDM1 = word(2);
    t.NBELM = std::max(word(3), 0);
    t.IDN1 = word(4);
    t.NNOD = std::max(word(5), 0);
    t.NSEL = std::max(word(6), 0);
    t.NMEMB = t.NBELM;
    return true;
  }
  GEOSEL(itype, t.ISETYP, t.NSEL, t.NBELM, t.NNOD, t.LCHIGH);
  return KELE.IERR >= 0;
}

// A type named on a SELI card gets nothing.
bool eliminated(const LoadPhase& phase) {
  const std::int32_t n = std::clamp(WAVDEF.NSELI, 0, static_cast<std::int32_t>(WAVDEF.SELI.size()));
  for (std::int32_t k = 0; k < n; ++k) {
    if (as_count(WAVDEF.SELI[static_cast<std::size_t>(k)]) != phase.type.ISETYP) continue;
    if (phase.PRPASS)
      print_format("(/,/,/,1X,'SUPERELEMENT TYPE NO',I4,' IS ELIMINATED. NO LOADS OR ADDED MASS CALCULATED.')",
                   {phase.type.ISETYP});
    return true;
  }
  return false;
}

// The first load case of the type, derived from the LONO input at
// every pass and depth, so that every pass numbers as the first one printed.
void initial_load_case(LoadPhase& phase, PassState& pass) {
  LoadType& t = phase.type;
  t.LCINI = pass.lono != 0 ? pass.lono : t.LCHIGH + 1;
  pass.highest_of_all = std::max(pass.highest_of_all, t.LCHIGH);
  if (!phase.PRPASS) return;
  print_format("(/,/,' SUPERELEMENT TYPE  :',I10,/,/,'    THE HIGHEST LOAD CASE NUMBER ON THE',"
               "' FEM INTERFACE FILE IS :',I10,/,'    THE INITIAL LOAD CASE NUMBER ON THE',"
               "' LOAD FILE IS          :',I10,/)",
               {t.ISETYP, t.LCHIGH, t.LCINI});
  if (t.LCHIGH >= t.LCINI)
    print_format("(/,' *** WARNING *** LOADCASE NUMBERS WILL OVERLAP ON THE',' FEM INTERFACE FILE AND THE LOAD FILE',/)",
                 {});
}

// Freedoms and load cases. False, with its line, when the numbers or
// the accumulator would not fit 32-bit words.
bool number_load_cases(LoadType& t) {
  t.NDOF = MEMTAB.OPTI[7] != 0 ? 3 : 6;
  t.ICMPLX = ANCTRL.LOADFS == 2 ? 1 : 0;
  const std::int64_t nlc = std::int64_t{std::max(RUNCTL.NSTAT, 0)} * t.NSEL * std::max(MEMTAB.counters.NDEPTH, 0);
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  if (nlc > kLargest || t.LCINI + nlc - 1 > kLargest || nlc * t.NNOD * t.NDOF * (1 + t.ICMPLX) > kLargest) {
    print_format("(/,' *** ERROR *** THE LOAD CASES OF SUPERELEMENT TYPE NO',I10,' DO NOT FIT THE LOAD FILE')",
                 {t.ISETYP});
    return false;
  }
  t.NLC = static_cast<std::int32_t>(nlc);
  return true;
}

// An occurrence of the batch structure. False when the type table
// points outside the structure tables.
bool read_batch_occurrence(LoadPhase& phase) {
  LoadType& t = phase.type;
  TypeTables& tab = phase.tables;
  const auto members = static_cast<std::int32_t>(BGEOM.MEMBEX.size());
  const auto nodes = static_cast<std::int32_t>(BGEOM.NODEX.size());
  if (t.IDM1 < 1 || t.IDM1 - 1 + t.NBELM > members || t.IDN1 < 1 || t.IDN1 - 1 + t.NNOD > nodes) return false;
  auto local_node = [&](std::int32_t g) { return g >= t.IDN1 && g < t.IDN1 + t.NNOD ? g - t.IDN1 + 1 : 0; };
  t.MMAX = 0;
  for (std::int32_t i = 1; i <= t.NBELM; ++i) {
    const auto g = static_cast<std::size_t>(t.IDM1 + i - 2);
    at(tab.MEMBEX, i) = BGEOM.MEMBEX[g];
    at(tab.INOD1, i) = local_node(BGEOM.INOD1[g]);
    at(tab.INOD2, i) = local_node(BGEOM.INOD2[g]);
    at(tab.DIAM, i) = BGEOM.DIAM[g];
    // A member on cards has only a diameter: a circular tube, so the section
    // rules (the API drag of a rough pipe) treat it as a pipe.
    assign_text(at(tab.SECTYP, i), kPipeSection);
    t.MMAX = std::max(t.MMAX, BGEOM.MEMBEX[g]);
  }
  for (std::int32_t n = 1; n <= t.NNOD; ++n) {
    const auto g = static_cast<std::size_t>(t.IDN1 + n - 2);
    at(tab.NODEX, n) = BGEOM.NODEX[g];
    at(tab.XYZNOD, n) = {BGEOM.X[g], BGEOM.Y[g], BGEOM.Z[g]};
  }
  return true;
}

// The rotation of the current occurrence and its inverse.
bool read_rotation(LoadPhase& phase) {
  ZERIDA(phase.TRANS);
  if (KELE.IERR < 0) return false;
  std::array<float, 15> work{};
  std::array<std::int32_t, 3> pivots{};
  std::int32_t ierr = 0;
  MATINV(phase.TRANS, 3, phase.TRANSINV, work, pivots, ierr);
  if (ierr < 0) return false;
  if (debug_level_at_least(6))
    for (std::size_t i = 0; i < 3; ++i)
      print_format("(4X,'TRANS=',3F10.4)", {phase.TRANS[i], phase.TRANS[i + 3], phase.TRANS[i + 6]});
  return true;
}

// A beam's section: its number from the element's reference record (the
// first of a per-node list: KAFGF1's note that the list was cut to it is no
// failure), then the section's size, area and type.
bool read_beam_section(LoadPhase& phase, std::int32_t i) {
  std::array<std::int32_t, 1> value{};
  std::int32_t nval = 0, ierr = 0;
  KAFGF1("GEONO", i, 1, nval, value, ierr);
  if (ierr < 0 || nval < 1 || value[0] < 1) {
    print_format("(/,' *** ERROR *** NO SECTION NUMBER FOR BASIC ELEMENT NO',I8)", {at(phase.tables.MEMBEX, i)});
    return false;
  }
  GEOSEC(value[0], at(phase.tables.DIAM, i), at(phase.tables.ASECT, i), at(phase.tables.SECTYP, i));
  return true;
}

// An occurrence of the model, made current.
bool read_model_occurrence(LoadPhase& phase) {
  LoadType& t = phase.type;
  TypeTables& tab = phase.tables;
  GEOCUR(t.ITYPE, t.ISEL);
  if (KELE.IERR < 0 || !read_rotation(phase)) return false;
  // The members of this occurrence alone (the count starts afresh for each).
  t.NMEMB = 0;
  t.MMAX = 0;
  for (std::int32_t i = 1; i <= t.NBELM; ++i) {
    std::int32_t type = 0, count = 0;
    std::array<std::int32_t, 20> nodes{};
    GEOELE(i, at(tab.MEMBEX, i), type, count, nodes);
    if (KELE.IERR < 0) return false;
    t.MMAX = std::max(t.MMAX, at(tab.MEMBEX, i));
    if (type != kBeamElementType) {
      at(tab.INOD1, i) = at(tab.INOD2, i) = 0;
      at(tab.DIAM, i) = kNotBeamDiameter;
      continue;
    }
    ++t.NMEMB;
    at(tab.INOD1, i) = nodes[0];
    at(tab.INOD2, i) = nodes[1];
    if (!read_beam_section(phase, i)) return false;
  }
  for (std::int32_t n = 1; n <= t.NNOD; ++n) GEONOD(n, at(tab.NODEX, n), at(tab.XYZNOD, n));
  return true;
}

void print_occurrence_tables(LoadPhase& phase) {
  const LoadType& t = phase.type;
  TypeTables& tab = phase.tables;
  print_block({"    IMEMB   MEMBEX     INOD1     INOD2     DIAM"});
  for (std::int32_t i = 1; i <= t.NBELM; ++i)
    print_format("(4X,I5,3I10,G14.6)", {i, at(tab.MEMBEX, i), at(tab.INOD1, i), at(tab.INOD2, i), at(tab.DIAM, i)});
  print_block({"    INOD     NODEX"});
  for (std::int32_t n = 1; n <= t.NNOD; ++n) print_format("(4X,I5,I10)", {n, at(tab.NODEX, n)});
  print_block({"    XYZNOD:"});
  for (std::int32_t n = 1; n <= t.NNOD; ++n) {
    const auto& p = at(tab.XYZNOD, n);
    print_format("(4X,I5,3G14.6)", {n, p[0], p[1], p[2]});
  }
}

void print_occurrence(LoadPhase& phase) {
  if (!phase.PRPASS) return;
  const LoadType& t = phase.type;
  print_format("(/,/,/,1X,'SUPERELEMENT TYPE NO',I4,'   INDEX',I3,'  (',I4,' BASIC ELEMENTS,',I4,' MEMBERS AND ',"
               "I4,' NODES, ',I2,' ACTUAL SUPERELEMENTS OF THAT TYPE )')",
               {t.ISETYP, t.ISEL, t.NBELM, t.NMEMB, t.NNOD, t.NSEL});
  if (debug_level_at_least(6)) print_occurrence_tables(phase);
}

// The member loop with the added-mass and damping requests given.
bool member_loop(LoadPhase& phase, std::int32_t imass, std::int32_t idamp) {
  phase.IMASS = imass;
  phase.IDAMP = idamp;
  std::int32_t ierr = 0;
  SULD84(phase, ierr);
  phase.IMASS = phase.IDAMP = 0;
  return ierr >= 0;
}

// One occurrence: its tables, the print, the member legs, the added mass
// and damping of the first occurrence, then the member loads.
bool walk_occurrence(LoadPhase& phase) {
  phase.added_mass_heading = false;
  const bool read = ANCTRL.IMODE == 0 ? read_batch_occurrence(phase) : read_model_occurrence(phase);
  if (!read) return false;
  print_occurrence(phase);
  std::fill(phase.tables.CPERM.begin(), phase.tables.CPERM.end(), 1.0f);
  std::int32_t ierr = 0;
  MLEG84(phase, ierr);
  if (ierr < 0) return false;
  if (ANCTRL.IMASS > 0 || ANCTRL.IDAMP > 0) {
    if (phase.type.ISEL == 1) {
      if (!member_loop(phase, ANCTRL.IMASS, ANCTRL.IDAMP)) return false;
    } else if (phase.PRPASS) {
      print_format("(/,' *** NOTICE : THE HYDRODYNAMIC ADDED MASS AND/OR',' DAMPING FROM THE',"
                   "' FIRST OCCURRENCE OF THIS SUPERELEMENT TYPE IS USED')",
                   {});
    }
  }
  return ANCTRL.LOADFS <= 0 || member_loop(phase, 0, 0);
}

// The loads of a type that is not eliminated: its tables, load-case
// numbers, the type's part of the loads file and every occurrence.
bool walk_type_loads(LoadPhase& phase, PassState& pass) {
  LoadType& t = phase.type;
  if (!phase.tables.allocate(t.NBELM, t.NNOD)) {
    print_allocation_error(1);
    return false;
  }
  initial_load_case(phase, pass);
  if (!number_load_cases(t)) return false;
  std::int32_t ierr = 0;
  if (phase.LFPASS) {
    NEWTYP(t.ISETYP, t.NLC, t.NNOD, t.NDOF, t.ICMPLX, phase.IFLOAD, phase.kept_node_records, phase.loads_file, ierr);
    if (ierr < 0) return false;
  }
  for (t.ISEL = 1; t.ISEL <= t.NSEL; ++t.ISEL)
    if (!walk_occurrence(phase)) return false;
  phase.tables.release();
  if (phase.LFPASS) {
    ENDTYP(t.ISETYP, t.LCINI, t.NLC, t.NNOD, t.NDOF, t.ICMPLX, phase.IFLOAD, phase.kept_node_records,
           phase.loads_file, ierr);
    if (ierr < 0) return false;
  }
  if (t.ISETYP == ANCTRL.ISETOP) pass.top = t.LCINI;
  return true;
}

bool walk_type(LoadPhase& phase, PassState& pass, std::int32_t itype) {
  if (!read_type(phase.type, itype)) return false;
  if (debug_level_at_least(6)) {
    const LoadType& t = phase.type;
    print_format("('    ISETYP=',I6,' NBELM=',I8,' NMEMB=',I8,' NNOD=',I8,' NSEL=',I6)",
                 {t.ISETYP, t.NBELM, t.NMEMB, t.NNOD, t.NSEL});
  }
  return eliminated(phase) || walk_type_loads(phase, pass);
}

void print_pass_inputs(std::int32_t ntype) {
  print_format("('    IMODE=',I6,' ILFSAV=',I6,' LOADFS=',I6,' NTYPE=',I6,' NSELI=',I6)",
               {ANCTRL.IMODE, ANCTRL.ILFSAV, ANCTRL.LOADFS, ntype, WAVDEF.NSELI});
  const std::int32_t n = std::clamp(WAVDEF.NSELI, 0, static_cast<std::int32_t>(WAVDEF.SELI.size()));
  for (std::int32_t k = 0; k < n; ++k) print_format("('    SELI=',F10.1)", {WAVDEF.SELI[static_cast<std::size_t>(k)]});
}

}  // namespace

void SLOA84(LoadPhase& phase, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("SLOA84", 3);
  phase.totals.clear();
  if (phase.PRPASS) print_format("(/,/,1X,'STRUCTURE LOADS: ',/,1X,16('-'))", {});
  PassState pass;
  pass.lono = ANCTRL.LCINI;
  std::int32_t ntype = WAVDEF.NTYPE;
  if (ANCTRL.IMODE > 0) GEONUM(ntype);
  if (debug_level_at_least(4)) print_pass_inputs(ntype);
  for (std::int32_t itype = 1; itype <= ntype; ++itype) {
    if (walk_type(phase, pass, itype)) continue;
    phase.tables.release();
    fail_with_error_return(IERR, "SLOA84");
    return;
  }
  // The top type's first load case for the load output, whatever the order
  // of the walk; without a top type the input's, 1 for an empty model.
  phase.LCINI = pass.top.value_or(pass.lono);
  if (phase.LCINI == 0 && pass.highest_of_all == 0) phase.LCINI = 1;
  trace_leaving("SLOA84", 3);
}

void CLOA84(std::int32_t& IERR) { IERR = -1; }

}  // namespace torvi
