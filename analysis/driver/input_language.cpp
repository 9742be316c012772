/*
 * Defines the cards of the four data sets as constant tables and builds the run's card tables from
 * them. card_definitions and CardTables::of both map a data-set index from 1 to 4 to its table;
 * any other index gives an empty span. The CardTables constructor copies only the keyword and the
 * format of each definition into fixed-width entries. The value counts, card limits, types and
 * alternative forms are read from the definitions alone.
 */
#include "analysis/driver/input_language.hpp"

#include "platform/fixed_text.hpp"

namespace torvi {

namespace {

using enum CardType;
constexpr CardRead V = CardRead::Values;

// The set-name text, 30 wide, starts the fields. The first field after it fills value 4, and
// values 1 to 3 are cleared.
constexpr AlternativeForm kRangeText30Values4(std::string_view format) {
  return {format, 30, 0, 4, 1};
}
constexpr AlternativeForm kRangeText15Values4(std::string_view format) {
  return {format, 15, 0, 4, 1};
}

// constexpr: the definitions exist before any code runs, so the run's card
// tables, built at program start in another file, never copy them empty.
constexpr CardDefinition kTorv[] = {
    {"CHCK", "(A4)", 0, 0, CHCK, CardRead::NotRead, {}},
    {"CONS", "(10X,6E10.2)", 6, 0, CONS, V, {}},
    {"DBUG", "(10X,7E10.2)", 6, 10, DBUG, V, {}},
    {"EQVL", "(5X,A52)", 0, 10, EQVL, CardRead::NotRead, {}},
    {"PLOT", "(A4)", 0, 0, PLOT, CardRead::NotRead, {}},
    {"TITL", "(4X,19A4)", 19, 5, TITL, CardRead::NotRead, {}},
    {"MODE", "(10X,7E10.2)", 3, 1, MODE, V, {}},
    {"FMOD", "(10X,A70)", 0, 1, FMOD, CardRead::Text70, {}},
    {"FGEO", "(10X,A70)", 0, 1, FGEO, CardRead::Text70, {}},
    {"FWAV", "(10X,A70)", 0, 1, FWAV, CardRead::Text70, {}},
    {"LONO", "(10X,7E10.2)", 1, 1, LONO, V, {}},
    {"OPTI", "(10X,7E10.2)", 7, 2, OPTI, V, {}},
};

// In the COND set-name form, two values come before a 25-wide text. The fields after the text fill
// from value 6, and values 3 to 5 are cleared. Keywords shorter than four characters, such as "LEG
// ", are blank-padded to the four columns the reader compares.
constexpr CardDefinition kGeom[] = {
    {"ELIM", "(10X,7E10.2)", 5, 20000, ELIM, V, kRangeText30Values4("(10X,A30,4E10.2)")},
    {"MEMB", "(10X,7E10.2)", 4, 400, MEMB, V, {}},
    {"FLOO", "(10X,7E10.2)", 5, 20000, FLOO, V, kRangeText30Values4("(10X,A30,4E10.2)")},
    {"LEG ", "(10X,7E10.2)", 5, 50, LEG, V, {}},
    {"NODE", "(10X,7E10.2)", 4, 300, NODE, V, {}},
    {"OVLP", "(10X,7E10.2)", 4, 50, OVLP, V, {}},
    {"XXXX", "(5X,F5.0,6E10.2,2F5.0)", 9, 20, XXXX, V, {}},
    {"ATCH", "(10X,7E10.2)", 7, 5, ATCH, V, {}},
    {"MUDP", "(10X,7E10.2)", 1, 1, MUDP, V, {}},
    {"SELI", "(10X,7E10.2)", 1, 100, SELI, V, {}},
    {"DIAM", "(10X,7E10.2)", 2, 200, DIAM, V, {}},
    {"COND", "(10X,2F5.2,2E10.2,4F5.2,2E10.2)", 10, 20000, COND, V,
     AlternativeForm{"(10X,2F5.2,A25,3F5.2,2E10.2)", 25, 2, 6, 3}},
};

// SPEC here has type SPEC, while the LOAD set's SPEC card has type SPECTR. A keyword therefore
// names its type only within its data set.
constexpr CardDefinition kHydr[] = {
    {"CDRG", "(5X,F5.2,7E10.2)", 8, 15, CDRG, V, {}},
    {"CMAS", "(5X,F5.2,7E10.2)", 8, 15, CMAS, V, {}},
    {"CDIA", "(10X,7E10.2)", 6, 6, CDIA, V, {}},
    {"COEF", "(10X,7E10.2)", 5, 10, COEF, V, {}},
    {"MGRW", "(10X,5E10.2,2F5.0)", 7, 100, MGRW, V, {}},
    {"SPEC", "(5X,5F5.0,5F10.0)", 10, 20000, SPEC, V,
     kRangeText15Values4("(5X,A15,2F5.0,5F10.0)")},
    {"CDIR", "(5X,11F5.0)", 11, 20000, CDIR, V, kRangeText15Values4("(5X,A15,8F5.0)")},
    {"MASS", "(10X,7E10.2)", 2, 1, MASS, V, {}},
    {"KSCA", "(10X,F5.2)", 1, 1, KSCA, V, {}},
    {"API ", "(10X,4F5.2)", 4, 1, API, V, {}},
    {"APIM", "(10X,F5.2,2E10.2,9F5.2)", 12, 1000, APIM, V, {}},
    {"MEMG", "(10X,3F10.0,3F5.0)", 6, 20000, MEMG, V, kRangeText30Values4("(10X,A30,3F5.0)")},
    {"SPEX", "(10X,3F10.0,2F5.0,1F10.0,4F5.0)", 10, 20000, SPEX, V,
     kRangeText30Values4("(10X,A30,2F5.0,1F10.0,4F5.0)")},
    {"CDIX", "(10X,3F10.0,8F5.0)", 11, 20000, CDIX, V, kRangeText30Values4("(10X,A30,8F5.0)")},
    {"CDWN", "(10X,3F10.0,5F5.0)", 8, 20000, CDWN, V, kRangeText30Values4("(10X,A30,5F5.0)")},
    {"CDWR", "(10X,F10.0,3F5.0,F10.0,3F5.0)", 8, 20, CDWR, V, {}},
    {"CPRI", "(10X,A10)", 0, 6, CPRI, CardRead::Text10, {}},
};

// A limit of 0, as on CRNT, allows any number of cards.
constexpr CardDefinition kLoad[] = {
    {"CRNT", "(5X,F5.0,7E10.2)", 8, 0, CRNT, V, {}},
    {"DPTH", "(10X,7E10.2)", 1, 100, DPTH, V, {}},
    {"MOMT", "(10X,7E10.2)", 3, 1, MOMT, V, {}},
    {"MPRT", "(10X,7E10.2)", 7, 20000, MPRT, V, kRangeText30Values4("(10X,A30,4E10.2)")},
    {"MSEG", "(10X,7E10.2)", 1, 1, MSEG, V, {}},
    {"SEA ", "(5X,3F5.0,6E10.2)", 9, 100, SEA, V, {}},
    {"CPRT", "(10X,7E10.2)", 5, 5, CPRT, V, {}},
    {"SEAS", "(6X,F4.0,8E10.2)", 9, 1, SEAS, V, {}},
    {"SPEC", "(10X,7E10.2)", 7, 1, SPECTR, V, {}},
    {"ERG ", "(10X,7E10.2)", 5, 1, ERG, V, {}},
    {"GRID", "(10X,7E10.2)", 6, 2, GRID, V, {}},
    {"FRQ ", "(10X,7E10.2)", 7, 10, FRQ, V, {}},
    {"AMP ", "(10X,7E10.2)", 7, 9, AMP, V, {}},
    {"LOAS", "(10X,7E10.2)", 7, 1, LOAS, V, {}},
    {"SEAF", "(6X,F4.0,7E10.2)", 8, 30, SEAF, V, {}},
    {"KPRT", "(10X,7E10.2)", 3, 100, KPRT, V, {}},
    {"SEGM", "(10X,7E10.2)", 6, 10, SEGM, V, {}},
    {"NEWW", "(10X,7E10.2)", 7, 2, NEWW, V, {}},
    {"OMEG", "(10X,7E10.2)", 7, 10, OMEG, V, {}},
    {"DENS", "(10X,7E10.2)", 7, 10, DENS, V, {}},
    {"SEAO", "(10X,10F5.2)", 10, 100, SEAO, V, {}},
    {"TANK", "(10X,7E10.2)", 7, 1, TANK, V, {}},
    {"WIND", "(5X,F5.0,5F10.0,2F5.0)", 8, 50, WIND, V, {}},
    {"MEMS", "(10X,3F10.0,3F5.0)", 6, 20000, MEMS, V, kRangeText30Values4("(10X,A30,3F5.0)")},
};

// Copies the first N definitions, so each definition table must hold at least as many entries as
// its card table. The four tables hold 12, 12, 17 and 24.
template <std::size_t N>
void fill(std::array<CardEntry, N>& table, std::span<const CardDefinition> definitions) {
  for (std::size_t i = 0; i < N; ++i) {
    assign_text(table[i].keyword, definitions[i].keyword);
    assign_text(table[i].format, definitions[i].format);
  }
}

}  // namespace

// An index outside 1 to 4 gives four blanks, the same word a reader holds before any set is
// opened.
std::string_view data_set_word(std::int32_t set) {
  static constexpr std::string_view kWords[] = {"TORV", "GEOM", "HYDR", "LOAD"};
  return set >= 1 && set <= 4 ? kWords[set - 1] : std::string_view("    ");
}

std::span<const CardDefinition> card_definitions(std::int32_t set) {
  switch (set) {
    case kSetTorv: return kTorv;
    case kSetGeom: return kGeom;
    case kSetHydr: return kHydr;
    case kSetLoad: return kLoad;
    default: return {};
  }
}

// The entries start as copies, so a later change to an entry leaves the constant definitions
// unchanged.
CardTables::CardTables() {
  fill(torv, kTorv);
  fill(geom, kGeom);
  fill(hydr, kHydr);
  fill(load, kLoad);
}

std::span<CardEntry> CardTables::of(std::int32_t set) {
  switch (set) {
    case kSetTorv: return torv;
    case kSetGeom: return geom;
    case kSetHydr: return hydr;
    case kSetLoad: return load;
    default: return {};
  }
}

}  // namespace torvi
