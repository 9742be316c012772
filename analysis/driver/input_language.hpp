// The input language: the data sets, the keywords of each data set with the
// record format each card is read with, the values a card yields, the number
// of cards allowed, and the alternative formats with which a member-range card
// names a member set. The card tables that the input uses start as copies of
// these and change only through EQVL cards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace torvi {

// Data-set indexes.
inline constexpr std::int32_t kSetTorv = 1;
inline constexpr std::int32_t kSetGeom = 2;
inline constexpr std::int32_t kSetHydr = 3;
inline constexpr std::int32_t kSetLoad = 4;

// The word of a data set (1 TORV, 2 GEOM, 3 HYDR, 4 LOAD).
std::string_view data_set_word(std::int32_t set);

// Every card type of the language; a type keeps its values and its store
// whatever keyword an EQVL card gives it.
enum class CardType {
  // TORV
  CHCK, CONS, DBUG, EQVL, PLOT, TITL, MODE, FMOD, FGEO, FWAV, LONO, OPTI,
  // GEOM
  ELIM, MEMB, FLOO, LEG, NODE, OVLP, XXXX, ATCH, MUDP, SELI, DIAM, COND,
  // HYDR
  CDRG, CMAS, CDIA, COEF, MGRW, SPEC, CDIR, MASS, KSCA, API, APIM, MEMG, SPEX, CDIX, CDWN,
  CDWR, CPRI,
  // LOAD
  CRNT, DPTH, MOMT, MPRT, MSEG, SEA, CPRT, SEAS, SPECTR, ERG, GRID, FRQ, AMP, LOAS, SEAF,
  KPRT, SEGM, NEWW, OMEG, DENS, SEAO, TANK, WIND, MEMS,
};

// How the interpreter reads a card of a type.
enum class CardRead {
  Values,  // the card's values into the value array
  Text70,  // columns 11-80 into the 70-character text field
  Text10,  // into the 10-character text field
  NotRead, // the store takes what it needs from the card itself
};

// The set-name form of a member-range card: its format, the width of the
// set-name text, how many values precede the text (from value 1) and the
// value that the first field after the text fills.
struct AlternativeForm {
  std::string_view format;
  std::int32_t text_width;
  std::int32_t values_before;
  std::int32_t first_value_after;
  // The member fields that the set-name form clears: values first to first + 2.
  std::int32_t first_member_value;
};

// One card type of the language.
struct CardDefinition {
  std::string_view keyword;
  std::string_view format;
  std::int32_t values;        // values a card yields
  std::int32_t max_cards;     // 0: any number
  CardType type;
  CardRead read;
  std::optional<AlternativeForm> alternative;
};

// The definitions of a data set in table order (12, 12, 17, 24 entries).
std::span<const CardDefinition> card_definitions(std::int32_t set);

// A card table entry: 4-character keyword and 40-character record format,
// blank-padded, 44 characters in all.
struct CardEntry {
  std::array<char, 4> keyword{};
  std::array<char, 40> format{};
};

// The card tables of the four data sets as the run uses them.
struct CardTables {
  std::array<CardEntry, 12> torv;
  std::array<CardEntry, 12> geom;
  std::array<CardEntry, 17> hydr;
  std::array<CardEntry, 24> load;

  // The tables as the language defines them.
  CardTables();
  std::span<CardEntry> of(std::int32_t set);
};

}  // namespace torvi
