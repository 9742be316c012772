// The input data areas: what the card interpreter (and the record form of the
// input) fills and the preparation, summaries, wave and load routines read.
// One struct per area, fields in storage order; one instance of each, named
// as the area. Numbers are 4-byte reals unless a field is an integer; tables
// are column-major with rows from 1; every count and field not given an
// initial value starts at 0; texts start blank.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/areas/area_tables.hpp"
#include "analysis/areas/sea_state_areas.hpp"

namespace torvi {

// Largest card counts of the input language that size the tables below.
inline constexpr std::int32_t kMemberRangeRows = 20000;
inline constexpr std::int32_t kApimRows = 1000;
inline constexpr std::int32_t kDbugCards = 10;
inline constexpr std::int32_t kEqvlCards = 10;
inline constexpr std::int32_t kDepths = 100;

// Analysis control words and physical constants.
struct ANCTRL {
  std::array<char, 40> FGEO = blank_field<40>();  // geometry save file name
  std::array<char, 40> FMOD = blank_field<40>();  // interface file name part
  std::array<char, 40> FWAV = blank_field<40>();  // loads file name part
  std::int32_t model_unit = 4;                    // unit of the model files
  bool formatted_loads = false;                   // FWAV "FORMATTED" in columns 51-62
  std::int32_t IMODE = 0;                         // > 0 structure from interface files
  std::int32_t IGFSAV = 0;
  std::int32_t ILFSAV = 0;
  std::int32_t ISFSAV = 0;
  std::int32_t ISETOP = 0;
  std::int32_t LINMET = 0;
  std::int32_t LOADFS = 0;  // 0 none, 1 deterministic, 2 frequency domain, 3 time-domain simulation
  std::int32_t IMASS = 0;
  std::int32_t LCINI = 0;   // initial load case; 0 the model's highest plus one
  std::int32_t api_switch = 0;
  std::int32_t api_current_option = 0;
  std::int32_t api_doppler_option = 0;
  std::int32_t api_wake_option = 0;
  float api_wake_angle = 15.0f;
  std::int32_t extreme_phase_switch = 0;
  std::int32_t IDAMP = 0;
  // Pass words of the load phase, set by the water-depth phase before each
  // pass: 1 when this pass writes the loads files, 1 in the first pass.
  std::int32_t LFPASS = 0;
  std::int32_t PRPASS = 0;
  float G = 9.81f;             // gravity
  float RO = 1025.0f;          // water specific mass
  float VISWAT = 1.19E-6f;     // water kinematic viscosity
  float UNITS = 0.0f;
  std::array<float, 3> moment_point{};  // XM, YM, ZM
  float SEG = 1.0f;
  float ROAIR = 1.226f;        // air specific mass
  float VISAIR = 1.462E-5f;    // air kinematic viscosity
  std::array<std::array<char, 76>, 5> title{};  // 5 lines of 19 words of 4 characters

  ANCTRL() {
    for (auto& line : title) line.fill(' ');
  }
};
extern struct ANCTRL ANCTRL;

// A coefficient table block (CDRG in INPCTL, CMAS in CTABS).
struct CoefficientBlock {
  std::int32_t CTID = 0;                  // function identifier; 3 when the cards disagree
  std::int32_t cards = 0;                 // at most 15
  std::int32_t roughness_count = 0;       // at most 5
  std::array<std::int32_t, 5> pair_counts{};  // pairs per roughness, at most 9
  // TAB(j, 1) is roughness j; TAB(j, 2k) and TAB(j, 2k + 1) its k-th argument
  // and coefficient (k = 1 to 9).
  ColumnTable<float, 5, 19> TAB;
};

// Input control area: the driver words, then the input part.
struct INPCTL {
  std::int32_t driver_status = 0;   // error flag of the phases after input
  float clock_reading = 0.0f;
  float cpu_start = 0.0f;
  float channel_reading = 0.0f;
  float cpu_end = 0.0f;
  std::int32_t NSTARS = 0;          // star gauge width of the message module (5)
  std::int32_t MSTARU = 0;          // highest message level (3)
  bool data_check = false;          // a CHCK card was given
  std::int32_t input_error = 0;     // -1 when the input phase found errors

  std::int32_t cdia_cards = 0;                  // at most 6
  ColumnTable<float, 12, 3> CDIA;               // rows of diameter, CDN, CMN
  CoefficientBlock CDRG;
};
extern struct INPCTL INPCTL;

// One EQVL redefinition: data set word, old keyword, new keyword, new format.
using Redefinition = std::array<char, 52>;

// Coefficient priority words, with the EQVL redefinition list after them.
struct HYDWRD {
  std::int32_t cpri_cards = 0;  // at most 6
  std::array<std::array<char, 10>, 6> default_words{};  // "FEM", "API", "COEF", "FUNC", "SPEC", "CDIR"
  std::array<std::array<char, 10>, 6> user_words{};     // CPRI card n: its first word
  std::array<Redefinition, kEqvlCards> redefinitions{};  // count in PHSTAB

  HYDWRD();
};
extern struct HYDWRD HYDWRD;

// Phase table: the DBUG cards, the EQVL count and the MEMG marine-growth index.
struct PHSTAB {
  std::int32_t dbug_cards = 0;
  // Row n: ISUB, IPRSW, IPRSW00, IPRSW01, IPRSW02, IPRSW03 of DBUG card n.
  ColumnTable<float, kDbugCards, 6> DBUG;
  std::int32_t eqvl_cards = 0;
  std::array<float, kMemberRangeRows> memg_index{};  // IMEM of MEMG entry n
};
extern struct PHSTAB PHSTAB;

// Coefficient tables of air drag and the CMAS block.
struct CTABS {
  ColumnTable<float, kMemberRangeRows, 3> CDWN;  // values 6-8 of CDWN entry n
  std::int32_t cdwr_cards = 0;                   // at most 20
  std::int32_t cdwr_rows = 0;                    // set by the input table sorting
  ColumnTable<float, 40, 4> CDWR;                // rows of RN, CDX, third value, CDZ
  CoefficientBlock CMAS;
};
extern struct CTABS CTABS;

// Depth coefficient table of the COEF cards.
struct HDPTAB {
  std::int32_t coef_cards = 0;     // at most 10
  ColumnTable<float, 10, 5> COEF;  // rows of Z1, Z2, CDN, CDL, CMN
};
extern struct HDPTAB HDPTAB;

// Card counts of the once-only cards and of some LOAD cards, in storage order.
struct CardCounters {
  std::int32_t NDEPTH = 0;  // DPTH cards
  std::int32_t fgeo = 0;
  std::int32_t fmod = 0;
  std::int32_t fwav = 0;
  std::int32_t mode = 0;
  std::int32_t momt = 0;
  std::int32_t mseg = 0;
  std::int32_t seaf = 0;
  std::int32_t seas = 0;
  std::int32_t load_spec = 0;  // SPEC of data set LOAD
  std::int32_t erg = 0;
  std::int32_t grid = 0;
  std::int32_t frq = 0;
  std::int32_t amp = 0;
  std::int32_t loas = 0;
  std::int32_t mass = 0;
  std::int32_t lono = 0;
  std::int32_t opti = 0;
  std::int32_t kprt = 0;
  std::int32_t segm = 0;
  std::int32_t neww = 0;  // NEWW definitions (pairs of cards)
  std::int32_t api = 0;
  std::int32_t tank = 0;
  std::int32_t wind = 0;
  std::int32_t ksca = 0;
};

// Member table area: the member-range tables, marine growth, the counter
// block, the option words, segmentation and the directional coefficients.
struct MEMTAB {
  std::int32_t floo_cards = 0;
  std::int32_t elim_cards = 0;
  std::int32_t ovlp_cards = 0;
  std::int32_t leg_cards = 0;
  std::int32_t spec_cards = 0;  // SPEC and SPEX
  std::int32_t mprt_cards = 0;
  std::int32_t apim_cards = 0;
  std::int32_t memg_cards = 0;
  std::int32_t cond_cards = 0;
  std::int32_t cdwn_cards = 0;
  std::int32_t mems_cards = 0;

  RangeColumns<kMemberRangeRows> FLOO;
  RangeColumns<kMemberRangeRows> ELIM;
  ColumnTable<float, 50, 4> OVLP;  // member, intersecting end, superelement type, index
  ColumnTable<float, 50, 5> LEG;   // factor, node, node, superelement type, index
  RangeColumns<kMemberRangeRows> SPEC;
  RangeColumns<kMemberRangeRows> MPRT;
  std::array<float, kMemberRangeRows> XMPRT{};  // written by the sea-state preparation
  RangeColumns<kApimRows> APIM;
  RangeColumns<kMemberRangeRows> MEMG;
  RangeColumns<kMemberRangeRows> COND;
  RangeColumns<kMemberRangeRows> CDWN;
  RangeColumns<kMemberRangeRows> MEMS;

  std::int32_t mgrw_cards = 0;     // at most 100
  ColumnTable<float, 100, 7> MGRW;  // Z1, Z2, HMGRW, HROUGH, INFLG, IMEM, GRWFAC

  CardCounters counters;
  std::array<std::int32_t, 14> OPTI{};  // option words 1-14

  std::int32_t segm_cards = 0;      // at most 10; kept equal to counters.segm
  ColumnTable<float, 10, 6> SEGM;   // Z1, Z2, SEG, SLMIN, SLMAX, IMEM
  std::array<float, kMemberRangeRows> mems_index{};      // IMEM of MEMS entry n
  ColumnTable<float, kMemberRangeRows, 5> SPEC_values;  // DIAM, CDN, CDL, CMN, CML
  std::int32_t cdir_cards = 0;      // CDIR and CDIX
  RangeColumns<kMemberRangeRows> CDIR;
  ColumnTable<float, kMemberRangeRows, 6> CDIR_values;  // CD1, CD2, CD3, CM1, CM2, CM3
};
extern struct MEMTAB MEMTAB;

// Set names of the member-range entries given in the set-name form.
struct MEMTB2 {
  using Names = std::array<std::array<char, 8>, kMemberRangeRows>;
  Names spec, cdir, cond, elim, floo, mprt, cdwn, memg, mems;
  MEMTB2();
};
extern struct MEMTB2 MEMTB2;

// Values of the APIM and COND entries.
struct MEMTB3 {
  ColumnTable<float, kApimRows, 6> APIM;  // ROUGH, WAKE, CDN, CDL, CMN, CML
  ColumnTable<float, kMemberRangeRows, 4> COND;  // value 1, value 8, value 9, value 10
};
extern struct MEMTB3 MEMTB3;

// Input counters and the short integer tables.
struct INPCNT {
  std::int32_t titl_cards = 0;
  std::int32_t memb_cards = 0;
  std::int32_t node_cards = 0;
  std::int32_t diam_cards = 0;
  std::int32_t sea_cards = 0;
  std::int32_t seao_cards = 0;
  ColumnTable<std::int32_t, 400, 4> MEMB;  // member, node 1, node 2, diameter category
  ColumnTable<float, 100, 3> KPRT;         // X, Y, Z
};
extern struct INPCNT INPCNT;

// Structure input and sea-state input tables.
struct INPTAB {
  ColumnTable<float, 300, 4> NODE;  // node number, X, Y, Z
  std::array<float, 200> diam_categories{};
  std::array<float, 200> diameters{};
  ColumnTable<float, 100, 17> SEA;  // the SEA table
  std::array<float, 9> SEASIM{};
  std::array<float, 7> SPECTR{};
  std::array<float, 5> ERG{};
  std::array<float, 10> GRID{};
  std::array<float, 7> SIMLOA{};
  std::array<float, 63> FRQ{};
  std::array<float, 60> AMP{};
  ColumnTable<float, 30, 3> SEAFRQ;  // LINMET, current table, heading
  std::array<float, kMemberRangeRows> mprt_sea_state{};
  std::array<float, kMemberRangeRows> mprt_step{};
};
extern struct INPTAB INPTAB;

// Wave definition area, input part: eliminated types, mudplane and tank.
struct WAVDEF {
  std::int32_t mudp_cards = 0;
  std::int32_t NSELI = 0;
  std::array<float, 100> SELI{};
  float mudplane = 0.0f;
  float TNKX = 0.0f;
  float TNKY = 0.0f;
  float TNKDIA = 0.0f;
  std::int32_t ITANK = 0;
  std::int32_t PRSW = 0;
  std::int32_t MAXQ = 0;
  std::int32_t WAVOPT = 0;
  std::int32_t CUROPT = 0;
  // Superelement types of the structure: per row ISETYP, IDM1, NBELM, IDN1,
  // NNOD, NSEL.
  ColumnTable<float, 10, 6> types;
  std::int32_t NTYPE = 0;
};
extern struct WAVDEF WAVDEF;

// Conductor tables and current profiles.
struct CURPRF {
  std::int32_t atch_cards = 0;
  std::int32_t xxxx_cards = 0;
  std::int32_t cprt_cards = 0;
  ColumnTable<float, 20, 9> XXXX;
  ColumnTable<float, 5, 5> CPRT;
  std::int32_t tables = 0;                      // at most 50
  std::array<std::int32_t, 50> levels{};        // at most 20 per table
  // Per table, level and component (Z, VX, VY, VZ, V); the table index runs
  // fastest, then the level.
  std::array<float, 50 * 20 * 5> profiles{};
  std::array<float, 50> modes{};
  std::array<float, 50> numbers{};

  // Component c (1 Z, 2 VX, 3 VY, 4 VZ, 5 V) of level l of table t.
  float& profile(std::int32_t t, std::int32_t l, std::int32_t c) {
    return profiles[static_cast<std::size_t>((t - 1) + 50 * (l - 1) + 1000 * (c - 1))];
  }
};
extern struct CURPRF CURPRF;

// Water depths, NEWWAVE and user spectrum input, and the wind profiles.
struct DPTHTB {
  std::array<float, kDepths> depths{};  // DPTH card n in row n
  std::int32_t IDEPTH = 0;              // the current depth, set by the driver
  std::array<float, 14> NEWW{};
  std::array<float, 62> OMEG{};
  std::array<float, 62> DENS{};
  std::int32_t neww_cards = 0;
  std::int32_t wind_use = 0;           // the word before the first WIND row
  ColumnTable<float, 50, 8> WIND;
};
extern struct DPTHTB DPTHTB;

// The batch structure built from the NODE, MEMB and DIAM cards.
struct BGEOM {
  std::array<float, 300> X{};
  std::array<float, 300> Y{};
  std::array<float, 300> Z{};
  std::array<float, 400> DIAM{};           // member diameter; 0 when no DIAM row matches
  std::array<std::int32_t, 400> MEMBEX{};  // member number as given
  std::array<std::int32_t, 400> INOD1{};   // position of the end-1 node; 0 when none matches
  std::array<std::int32_t, 400> INOD2{};   // position of the end-2 node
  std::array<std::int32_t, 300> NODEX{};   // node number as given
};
extern struct BGEOM BGEOM;

// Every input data area back to its initial values.
void reset_input_areas();

}  // namespace torvi
