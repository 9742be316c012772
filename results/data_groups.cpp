/*
 * Resolves a data-group name to its pointer-table header, its number of reference values (NREF)
 * and its data-group type (IREC). It uses the header names in RFTAB.PTNAME together with each
 * header's file word, and falls back to a fixed table of named groups built on first use. IDGI73,
 * for reading, tries the cached header RFPTAB.LASTIN, then headers on the selected input file,
 * then those on the selected output file. IDGO73, for writing, tries RFPTAB.LASTOU, then headers
 * on the output file. Each stores a header hit back into its cache slot, and each falls back on
 * the predefined table. At print level 4 or more every lookup prints a trace line.
 */
#include "results/data_groups.hpp"

#include <algorithm>
#include <string_view>

#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/units.hpp"
#include "results/slot_table.hpp"
#include "runtime/unit_register.hpp"

namespace torvi {

namespace {

// One named entry: its 1-based slot in the 200-slot table, its name, and its data-group code,
// which split_code later splits.
struct NamedGroup {
  std::int32_t slot;
  std::string_view name;
  std::int32_t code;
};

// The named slots of the predefined table; every other slot is blank, code 0.
constexpr NamedGroup kNamedGroups[] = {
    {1, "IDENT", 20},      {2, "CPDATA", 0},      {3, "DATE", 40},       {4, "TEXT", 40},
    {5, "GNODE", 31},      {6, "GCOORD", 21},     {7, "GELMNT1", 31},    {8, "GELREF1", 21},
    {9, "GELTH", 21},      {10, "GBEAMG", 20},    {11, "GIORH", 20},     {12, "GUSYI", 20},
    {13, "GCHAN", 20},     {14, "GBOX", 20},      {15, "GPIPE", 20},     {16, "GBARM", 20},
    {17, "GTONP", 20},     {18, "MISOSEL", 20},   {19, "MISOPL", 20},    {20, "MISOHL", 20},
    {21, "MISOHNL", 20},   {22, "MISOEML", 20},   {23, "MISOAL", 20},    {24, "MORSMEL", 20},
    {25, "MORSSEL", 20},   {26, "MAXSPR", 20},    {27, "MAXDMP", 20},    {28, "MGSPRNG", 20},
    {29, "MGDAMP", 20},    {30, "ADDATA", 21},    {31, "AMDSTIFF", 3},   {32, "AMDMASS", 3},
    {33, "AMDDAMP", 3},    {34, "AMDLOAD", 3},    {35, "AME", 22},       {36, "BNBCD", 21},
    {37, "BLDEP", 20},     {38, "BQDP", 21},      {39, "BNDOF", 21},     {40, "BNTRCOS", 21},
    {41, "BNDISPL", 52},   {42, "BNLOAD", 52},    {43, "BEUSLO", 52},    {45, "BEUVLO", 52},
    {46, "BELLO2", 52},    {47, "BELOAD1", 52},   {48, "BNMASS", 51},    {49, "GELMNT2", 21},
    {50, "GGELDES", 0},    {51, "BSELL", 22},     {52, "CADATA", 0},     {53, "GELINT", 21},
    {54, "GCROINT", 21},   {55, "GECCEN", 21},    {56, "GUNIVEC", 21},   {58, "GLMASS", 20},
    {59, "GELSTRP", 21},   {60, "ASTR", 0},       {61, "BGRAV", 51},     {62, "BROT", 20},
    {63, "BEISTE", 52},    {64, "BELFIX", 21},    {65, "BNTEMP", 52},    {66, "BNINCO", 52},
    {67, "BNACCLO", 52},   {68, "MORSSOL", 20},   {69, "MTRSOL", 21},    {70, "MTRMEL", 21},
    {71, "MTRSEL", 21},    {72, "BNWALO", 22},    {73, "BEWALO1", 22},   {74, "BEMASS1", 31},
    {75, "ACFD", 20},      {76, "BELLAX", 52},    {77, "BNLOAX", 52},    {78, "GDOBO", 20},
    {79, "GLSEC", 20},     {80, "GIORHR", 20},    {81, "GCHANR", 20},    {82, "GLSECR", 20},
    {83, "MSHGLSP", 20},   {84, "MGLMASS", 20},   {85, "MGLDAMP", 20},   {86, "MGMASS", 20},
    {87, "MCNT", 20},      {88, "AMATRIX", 1},    {90, "GSETMEMB", 3},   {91, "TDNODE", 41},
    {92, "TDELEM", 41},    {93, "TDRESREF", 41},  {94, "TDSERIES", 41},  {95, "TDSUPNAM", 41},
    {96, "TDSETNAM", 41},  {97, "TDLOAD", 41},    {98, "TDSECT", 41},    {99, "TDMATER", 41},
    {100, "TSLAYER", 41},  {101, "HIERARCH", 1},  {102, "HSUPTRAN", 1},  {103, "HSUPSTAT", 1},
    {104, "GSLAYER", 21},  {105, "GSLPLATE", 21}, {106, "GSLSTIFF", 21}, {107, "GSEPSPEC", 21},
    {108, "GECC", 21},     {111, "BRIGDI", 21},   {112, "BRIGVE", 21},   {113, "BRIGAC", 51},
    {114, "BEDRAG1", 31},  {115, "BNIEQ", 51},    {121, "AMDDISP", 3},   {122, "AMDACCL", 3},
    {123, "AMDVELO", 3},   {124, "AMDFREQ", 1},   {131, "TDSCONC", 41},  {132, "SCONCEPT", 1},
    {133, "SCONMESH", 1},  {134, "SCONPLIS", 1},  {135, "SPROSELE", 1},  {136, "SPROSECT", 1},
    {137, "SPROMATR", 1},  {138, "SPROSEGM", 1},  {139, "SPROHYDR", 1},  {140, "SPROCODE", 1},
    {141, "SPROORIE", 1},  {142, "SPROECCE", 1},  {143, "SPROPILE", 1},  {144, "SPROSOIL", 1},
    {151, "RSUMLOAD", 1},  {152, "RSUMREAC", 1},  {153, "RSUMMASS", 0},  {161, "WDRESREF", 1},
};

// All 200 slots are first blanked with code 0, then the named entries are placed. Slots missing
// from kNamedGroups, such as 44 or 57, stay blank. The count is always the full 200, not the
// number of named entries.
PredefinedDataGroups build_table() {
  PredefinedDataGroups table{};
  table.count = kPredefinedGroups;
  for (auto& name : table.names) blank_text(name);
  table.codes.fill(0);
  for (const auto& g : kNamedGroups) {
    // Slots are 1-based, so slot 1 (IDENT) goes to index 0. Every slot in kNamedGroups must lie in
    // 1 to 200.
    const auto i = static_cast<std::size_t>(g.slot - 1);
    assign_text(table.names[i], g.name);
    table.codes[i] = g.code;
  }
  return table;
}

// Names are compared as 8-character fields: the argument is cut to 8
// characters and both are taken as padded with blanks, so each is one word
// (name_word); the argument's word is made once per search.

// File number of a selected slot; false when no slot is selected on that side.
bool selected_file(std::int32_t slot, std::int32_t& file) {
  if (slot < 1 || slot > kResultSlots) return false;
  file = RFPTAB.FILNO[static_cast<std::size_t>(slot - 1)];
  return true;
}

bool header_matches(std::int32_t k, std::uint64_t group, bool has_file, std::int32_t file) {
  // A slot outside 1 to kHeaderSlots never matches, and that includes a cache value of 0. Nor does
  // any slot match when that side has no selected file. PTNAME is indexed by the slot number
  // itself, as PTAB73 stores it.
  if (!has_file || k < 1 || k > kHeaderSlots) return false;
  return name_word(RFTAB.PTNAME[static_cast<std::size_t>(k)]) == group && header_word(k, kIFTAB) == file;
}

// First header slot, from 1 to the count in use, of the name on the file.
std::int32_t search_headers(std::uint64_t group, bool has_file, std::int32_t file) {
  if (!has_file) return 0;
  // NPTAB is clamped to 0..kHeaderSlots, so a negative or oversized count never reads past the
  // header arrays.
  const std::int32_t count = std::min(std::max(RFPTAB.NPTAB, 0), kHeaderSlots);
  for (std::int32_t k = 1; k <= count; ++k) {
    // The first matching slot wins, so of two headers with one name on one file the lower slot is
    // returned.
    if (header_matches(k, group, true, file)) return k;
  }
  return 0;
}

void split_code(std::int32_t code, std::int32_t& NREF, std::int32_t& IREC) {
  // For example, code 52 gives NREF 2 and IREC 5. A hundreds digit, such as the precision PTAB73
  // puts into the kNRTAB word (252), is dropped.
  NREF = code % 10;
  IREC = (code % 100) / 10;
}

std::int32_t print_unit() {
  std::int32_t input = 0, print = 0;
  // Only the print unit is used; the input unit returned alongside it is discarded.
  IOUNIT(2, input, print);
  return print;
}

void trace_header(std::string_view IDGR, std::int32_t IND, std::int32_t NREF, std::int32_t IREC) {
  if (RFPTAB.IPRINT < 4) return;
  io::write_formatted(print_unit(),
                      "('     Pointer table, IDGR: ',A,'  IND:',I4,'  NREF:',I2,'  IREC:',I2)",
                      {IDGR, IND, NREF, IREC});
}

void trace_predefined(std::string_view IDGR, std::int32_t NREF, std::int32_t IREC) {
  if (RFPTAB.IPRINT < 4) return;
  io::write_formatted(print_unit(),
                      "('     Predefined data group, IDGR: ',A,'  NREF:',I2,'  IREC:',I2)",
                      {IDGR, NREF, IREC});
}

void trace_unknown(std::string_view IDGR) {
  if (RFPTAB.IPRINT < 4) return;
  io::write_formatted(print_unit(), "('     Unknown data group type, IDGR: ',A)", {IDGR});
}

void take_header(std::int32_t k, std::string_view IDGR, std::int32_t& IND, std::int32_t& NREF,
                 std::int32_t& IREC) {
  // IND is the header's index into the header words, not the slot k. NREF and IREC come from that
  // header's kNRTAB word.
  IND = header_index(k);
  split_code(header_word(k, kNRTAB), NREF, IREC);
  trace_header(IDGR, IND, NREF, IREC);
}

}  // namespace

const PredefinedDataGroups& predefined_data_groups() {
  // A function-local static: built once on the first call, with the thread-safe initialisation the
  // language guarantees, and shared by all later calls.
  static const PredefinedDataGroups table = build_table();
  return table;
}

std::int32_t find_predefined_group(std::string_view IDGR) {
  const auto& table = predefined_data_groups();
  const std::uint64_t group = name_word(IDGR);
  // Searches all 200 slots in order, blank ones included, and returns the first slot whose
  // 8-character word equals the name's.
  for (std::int32_t k = 1; k <= table.count; ++k) {
    if (name_word(table.names[static_cast<std::size_t>(k - 1)]) == group) return k;
  }
  return 0;
}

namespace {

// A data group of the predefined table: its references and type, status
// kNoPointerTable; false for a name the table does not know.
bool take_predefined(std::string_view IDGR, std::int32_t& NREF, std::int32_t& IREC, std::int32_t& IERR) {
  const std::int32_t slot = find_predefined_group(IDGR);
  // On a miss, NREF, IREC and IERR are left as the caller set them.
  if (slot <= 0) return false;
  split_code(predefined_data_groups().codes[static_cast<std::size_t>(slot - 1)], NREF, IREC);
  IERR = kNoPointerTable;
  trace_predefined(IDGR, NREF, IREC);
  return true;
}

}  // namespace

void IDGI73(std::string_view IDGR, std::int32_t& IND, std::int32_t& NREF, std::int32_t& IREC,
            std::int32_t& IERR) {
  // Every output is reset first, so each return below leaves defined values. For an unknown name,
  // NREF and IREC stay 0.
  IERR = 0;
  IND = 0;
  NREF = 0;
  IREC = 0;

  std::int32_t in_file = 0, out_file = 0;
  const bool has_in = selected_file(RFPTAB.INSEL, in_file);
  const bool has_out = selected_file(RFPTAB.OUTSEL, out_file);

  const std::uint64_t group = name_word(IDGR);
  std::int32_t hit = 0;
  // The cached slot is checked against the current input file, so a cache value left from another
  // file or name simply misses.
  if (header_matches(RFPTAB.LASTIN, group, has_in, in_file)) hit = RFPTAB.LASTIN;
  if (hit == 0) hit = search_headers(group, has_in, in_file);
  // The output file is searched only when the input file holds no header of that name.
  if (hit == 0) hit = search_headers(group, has_out, out_file);
  if (hit > 0) {
    // Only a header hit refreshes the cache; predefined and unknown results leave LASTIN as it
    // was.
    RFPTAB.LASTIN = hit;
    take_header(hit, IDGR, IND, NREF, IREC);
    return;
  }

  if (take_predefined(IDGR, NREF, IREC, IERR)) return;
  IERR = kUnknownDataGroup;
  trace_unknown(IDGR);
}

void IDGO73(std::string_view IDGR, std::int32_t& IND, std::int32_t& NREF, std::int32_t& IREC,
            std::int32_t& IERR) {
  // Only IERR and IND are reset here; NREF and IREC are set on each exit path below.
  IERR = 0;
  IND = 0;

  std::int32_t out_file = 0;
  const bool has_out = selected_file(RFPTAB.OUTSEL, out_file);

  const std::uint64_t group = name_word(IDGR);
  std::int32_t hit = 0;
  std::int32_t other = 0;  // last header of that name on another file
  if (header_matches(RFPTAB.LASTOU, group, has_out, out_file)) hit = RFPTAB.LASTOU;
  if (hit == 0) {
    const std::int32_t count = std::min(std::max(RFPTAB.NPTAB, 0), kHeaderSlots);
    // The scan stops at the first header on the output file. Until then every same-named header
    // elsewhere overwrites other. So other ends as the last such slot before the hit or, with no
    // hit, the last one overall.
    for (std::int32_t k = 1; k <= count && hit == 0; ++k) {
      if (name_word(RFTAB.PTNAME[static_cast<std::size_t>(k)]) != group) continue;
      // With no output file selected, every same-named header counts as being on another file.
      if (has_out && header_word(k, kIFTAB) == out_file) {
        hit = k;
      } else {
        other = k;
      }
    }
  }
  if (hit > 0) {
    RFPTAB.LASTOU = hit;
    take_header(hit, IDGR, IND, NREF, IREC);
    return;
  }

  // The predefined table takes precedence over a header found on another file.
  if (take_predefined(IDGR, NREF, IREC, IERR)) return;
  if (other > 0) {
    // IND stays 0: the other file's header only lends its code, which is reported as 7309, like a
    // predefined group.
    split_code(header_word(other, kNRTAB), NREF, IREC);
    IERR = kNoPointerTable;
    trace_predefined(IDGR, NREF, IREC);
    return;
  }
  // Reached only when no source knows the name. NREF and IREC are cleared here because they were
  // not reset on entry.
  NREF = 0;
  IREC = 0;
  IERR = kUnknownDataGroup;
  trace_unknown(IDGR);
}

}  // namespace torvi
