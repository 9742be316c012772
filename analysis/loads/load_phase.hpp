// The load phase of one water depth: one pass walks every superelement type
// of the model and every occurrence of it, numbers the type's load cases,
// opens its loads interface file, runs the member loop for each occurrence
// and closes the file with the nodal loads of the type.
//
// All state of the load phase lives in one LoadPhase object, which the load
// step of the driver keeps for the run and passes to every pass; it sets the
// two pass words before each pass. The input words it reads (ANCTRL, WAVDEF,
// BGEOM, MEMTAB, RUNCTL, SEADEF, DPTHTB) are never written here.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "analysis/loads/coefficient_state.hpp"
#include "analysis/loads/diffraction/large_cylinder.hpp"
#include "analysis/loads/frequency_domain/frequency_words.hpp"
#include "analysis/loads/nodal_loads.hpp"
#include "analysis/loads/output_file.hpp"
#include "analysis/loads/time_simulation_state.hpp"
#include "analysis/waves/wave_point.hpp"

namespace torvi {

// The diameter of an element that is not a beam, in the per-type table.
inline constexpr float kNotBeamDiameter = -9999999.0f;
// The section size that the model gives for a section without a diameter
// (a general beam section, or no section found).
inline constexpr float kNoSectionDiameter = -999999.0f;
// Element type of a beam, whose first two nodes are its ends.
inline constexpr std::int32_t kBeamElementType = 15;
// Work file of the nodal load accumulator.
inline constexpr std::int32_t kNodalLoadFile = 4;

// The facts of the superelement type being walked.
struct LoadType {
  std::int32_t ITYPE = 0;   // index 1..NTYPE
  std::int32_t ISETYP = 0;  // type number
  std::int32_t NSEL = 0;    // occurrences
  std::int32_t NBELM = 0;   // basic elements
  std::int32_t NMEMB = 0;   // beam members of the current occurrence
  std::int32_t NNOD = 0;    // nodes
  std::int32_t MMAX = 0;    // largest external element number
  std::int32_t LCHIGH = 0;  // highest load case of the model for the type
  std::int32_t LCINI = 0;   // first load case of the type's loads file
  std::int32_t NLC = 0;     // load cases of the type
  std::int32_t NDOF = 6;    // freedoms of a node load: 6, or 3 with special option (8)
  std::int32_t ICMPLX = 0;  // 1 for complex (frequency-domain) loads
  std::int32_t ISEL = 0;    // current occurrence 1..NSEL
  // Batch mode: positions of the type's first member and first node in the
  // batch structure tables.
  std::int32_t IDM1 = 1;
  std::int32_t IDN1 = 1;
};

// The per-type arrays, one entry per element (NBELM) or node (NNOD), from 1.
struct TypeTables {
  std::vector<std::int32_t> MEMBEX;  // external element number
  std::vector<std::int32_t> INOD1;   // end-1 node of a beam, 0 for other elements
  std::vector<std::int32_t> INOD2;   // end-2 node of a beam, 0 for other elements
  std::vector<float> CPERM;          // permeability factor
  std::vector<std::array<char, 8>> SECTYP;  // section type name
  std::vector<float> DIAM;           // section diameter; kNotBeamDiameter for non-beams
  std::vector<float> ASECT;          // cross-section area
  std::vector<std::int32_t> NODEX;   // external node number
  std::vector<std::array<float, 3>> XYZNOD;  // node coordinates, global axes

  // Sized for NBELM elements and NNOD nodes; false when the memory is not there.
  bool allocate(std::int32_t NBELM, std::int32_t NNOD);
  void release();
};

// The member work words that the member loop sets for each member and the
// member routines read.
struct MemberWork {
  std::int32_t IBELM = 0;          // internal element number
  std::array<float, 3> P1{}, P2{};  // actual end points, global axes, z from the sea bed
  std::array<float, 3> N1{}, N2{};  // end-node coordinates, z from the sea bed
  float DIA = 0.0f;                // diameter used for the loads
  bool general_beam = false;       // the section gives no diameter
  // Member flags from the input ranges.
  std::int32_t NOLOAD = 0;
  std::int32_t IFLOO = 0;
  std::int32_t IOVLP = -1;
  std::int32_t ISPEC = 0;  // the applying SPEC entry, 0 none
  std::int32_t ISDIR = 0;
  std::int32_t ICOND = 0;
  std::int32_t ICDWN = 0;
  std::int32_t IMEMGR = 0;
  std::int32_t IMEMSG = 0;
  // Print code of every MPRT card for this member (entry k for card k), 0
  // where the card does not apply.
  std::vector<std::int32_t> IMPRT;
  // Hydrodynamic property codes 500 to 506 of the member's structure
  // concepts: whether each is given and its value.
  std::array<bool, 7> code_given{};
  std::array<float, 7> code_value{};
  // Member axes: the rows of ROTM (stored by columns) are axes 1, 2, 3 in
  // global components, so ROTM turns global into member components; ROTINV
  // is its transpose. P1P2 the member length, THETA the inclination of axis
  // 2 above the horizontal and PHI its angle about the vertical (radians).
  float P1P2 = 0.0f;
  std::array<float, 9> ROTM{};
  std::array<float, 9> ROTINV{};
  float THETA = 0.0f;
  float PHI = 0.0f;
  // The part of the member to be loaded, from XP1 to XP2 (global axes, z
  // from the sea bed), of length XLENG; DIST1 and DIST2 the lengths cut off
  // at end 1 and end 2.
  std::array<float, 3> XP1{}, XP2{};
  float XLENG = 0.0f;
  float DIST1 = 0.0f;
  float DIST2 = 0.0f;
};

// The words of the member-load drivers and the Morison integration: the sea
// state and step, the current integration point, the member's averages and
// totals for the prints and the step totals.
struct MemberLoads {
  // Sea state and step.
  std::int32_t ISEA = 0;
  std::int32_t ISTEP = 0;
  std::int32_t ISTAT = 0;   // running step over all sea states of the member
  std::int32_t NSTEP = 0;
  std::int32_t IWFLG = 0;   // theory option of the sea state
  std::int32_t ICTAB = 0;   // current table, 0 none
  std::int32_t ICSTR = -1;  // 0 current stretched to the surface, -1 not
  std::int32_t IWBUOY = 0;  // 1 no buoyancy, 2 buoyancy only, else both
  std::int32_t IMDRY = 0;   // 1 always dry, -1 always wet, 0 cut each step
  std::int32_t IWIND = 0;   // row of the WIND table, 0 none
  std::int32_t IWGUST = 0;  // 1: three load cases per step
  float T0 = 0.0f;
  float DELTAT = 0.0f;
  float WAKANG = 0.0f;      // degrees
  std::int32_t NOTEXP = 0;  // 1 when the part lies above the surface
  // The integration point.
  std::int32_t ISEG = 0;
  std::int32_t NSEG = 0;
  std::int32_t INFLG = 0;
  std::array<float, 3> XYZS{};
  std::array<float, 3> CVEL{};  // current, member axes
  float HMGRW = 0.0f;
  float HROUGH = 0.0f;
  float GRWFAC = 0.0f;
  float VI = 0.0f;  // current along the heading
  float VN = 0.0f;  // current across the heading (magnitude)
  bool LCREST = false;
  std::array<float, 3> CD{};  // member axes, 2 along the member
  std::array<float, 3> CM{};
  // The member's averages over its points (member prints).
  std::array<float, 3> CDAVG{};
  std::array<float, 3> CMAVG{};
  float DIAI = 0.0f;
  float DIAD = 0.0f;
  float ADRAT = 0.0f;
  float CTID = 0.0f;
  float ROUGHNUM = 0.0f;
  float RNCD = 0.0f;
  float RNCM = 0.0f;
  float KCCD = 0.0f;
  float KCCM = 0.0f;
  std::array<char, 10> source{};  // coefficient source word, blank for none
  // Member totals about the moment point, global axes.
  std::array<float, 3> VLOAD{};
  std::array<float, 3> VMOMT{};
  // Wind totals of the sea state and the air drag words of the print.
  std::array<float, 3> VWLOAD{};
  std::array<float, 3> VWMOMT{};
  float CDX = 0.0f;
  float CDZ = 0.0f;
  float WINDIA = 0.0f;
  // The wind element load arrays of the sea state (drag, lateral gust,
  // vertical gust), each in the layout of an element load array.
  std::array<std::array<float, 104>, 3> wind_arrays{};
  // The member print heading of the sea state has been written.
  bool heading_printed = false;
};

// Totals of one pass, cleared at its start.
struct PassTotals {
  static constexpr std::size_t kSteps = 10000;
  // Force and moment components LX, LY, LZ, MX, MY, MZ of each load step.
  std::array<std::vector<float>, 6> step_totals;
  std::array<float, 4> buoyancy{};     // submerged volume and its three first moments
  std::array<float, 12> added_mass{};  // 3 x 4
  std::array<float, 3> drag{};         // added-damping totals
  // Frequency domain: transfer functions of the total forces and moments FX,
  // FY, FZ, MX, MY, MZ per unit wave amplitude, per (heading, period) pair.
  static constexpr std::size_t kPairs = 960;
  std::array<std::vector<std::complex<float>>, 6> transfer;

  PassTotals();
  void clear();
};

struct LoadPhase {
  // Pass words, set by the driver before each pass.
  bool LFPASS = false;  // loads files are written in this pass
  bool PRPASS = true;   // normal prints in this pass
  std::int32_t IFLOAD = kNodalLoadFile;
  // The loads interface file of the type being walked, open from NEWTYP to
  // ENDTYP in a pass that writes loads files; its record writers take it here.
  OutputFile loads_file;
  // The node records that the nodal load accumulator on work file IFLOAD
  // keeps in memory; NEWTYP and ENDTYP forget them.
  KeptNodeRecords kept_node_records;

  // The first load case of the top superelement type (ISETOP) after the
  // last pass, for the load output; the LONO input itself stays in ANCTRL.
  std::int32_t LCINI = 0;

  // The added-mass and damping requests in force for the member loop now:
  // the input requests in the added-mass pass, 0 in the loads pass.
  std::int32_t IMASS = 0;
  std::int32_t IDAMP = 0;
  bool added_mass_heading = false;  // the added-mass table heading of the occurrence is printed

  LoadType type;
  TypeTables tables;
  std::array<float, 9> TRANS{};     // global to superelement axes, column by column
  std::array<float, 9> TRANSINV{};  // superelement to global axes
  MemberWork member;
  // The wave words of the current sea state and step, as the surface and
  // kinematics routines read them (H is 0 for a still-water cut).
  WavePoint wave;
  MemberLoads loads;
  FrequencyWords frequency;
  // The maximum-velocity cache and API point values of the coefficient
  // sources; kept for the run.
  CoefficientState coefficients;
  // What the large-cylinder diffraction keeps from call to call.
  LargeCylinderState large_cylinder;
  PassTotals totals;
  // The time-domain simulation of the depth (its set-up, lookup and histories).
  TimeSimulation simulation;
  // Lines of the special member print so far (0 before its headings); kept
  // for the run.
  std::int32_t special_print_lines = 0;

  // LEG cards that name the current occurrence (counted by MLEG84).
  std::int32_t NCPERM = 0;

  // Counters of the member loop over the current occurrence.
  std::int32_t LMEMB = 0;
  std::int32_t NMEMB1 = 0;
  std::int32_t NNOD1 = 0;

  // Back to the state before the first pass of a run.
  void reset();
};

// One pass of the load phase for the current water depth. IERR 0, or -1
// after the error return of SLOA84 (the callee's messages first).
void SLOA84(LoadPhase& phase, std::int32_t& IERR);

// Conductors given on XXXX cards are not loaded: IERR -1.
void CLOA84(std::int32_t& IERR);

}  // namespace torvi
