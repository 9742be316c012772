/*
 * Builds a fixed table of datatype entries in numbered slots from the category lists and the full
 * entries, once, and returns it through KAFDTB. KAFDIC reads that table in three ways: by name
 * (option 0), by re-reading the current entry (a negative option), or by walking the slots in
 * order (option 1 starts, option 2 advances). All three share one file-level walk state, which the
 * detail reset clears. walk_dictionary drives that walk to its end, and KAFLDS uses it to find the
 * highest load-case key over the LOAD datatypes that have records. KAFSRC rewinds one datatype's
 * records and reads on until a record holds all the requested field values.
 */
#include "toolkit/datatype_dictionary.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "results/next_record.hpp"
#include "results/record_fetch.hpp"

namespace torvi {
namespace {

// The names fill consecutive slots from first_slot on. GENE at 1 puts IDENT in slot 1, TEXT in 2
// and DATE in 3.
struct Category {
  std::string_view name;
  std::int32_t first_slot;
  std::initializer_list<std::string_view> names;  // consecutive slots; "" a blank slot
};

// The datatypes in slot order. Slots 175-180 stay blank.
const Category kCategories[] = {
    {"GENE", 1, {"IDENT", "TEXT", "DATE"}},
    {"HIER", 4, {"TDSUPNAM", "HIERARCH", "HSUPTRAN", "HSUPSTAT"}},
    {"MODL", 8, {"TDMATER",  "MISOSEL",  "MISOPL",   "MISOHL",   "MISOHNL",  "MISOEML",  "MISOAL",
                 "MORSMEL",  "MORSSEL",  "MORSSOL",  "MAXSPR",   "MAXDMP",   "MGSPRNG",  "MGDAMP",
                 "MSHGLSP",  "MGLMASS",  "MGLDAMP",  "MGMASS",   "MISTEL",   "MTENOL",   "TDSECT",
                 "GELTH",    "GBEAMG",   "GIORH",    "GUSYI",    "GCHAN",    "GBOX",     "GPIPE",
                 "GBARM",    "GTONP",    "GDOBO",    "GLSEC",    "GIORHR",   "GCHANR",   "GLSECR",
                 "TSLAYER",  "GSLAYER",  "GSLPLATE", "GSLSTIFF", "GSEPSPEC", "GECC",     "TDSCONC",
                 "SCONCEPT", "SCONMESH", "SCONPLIS", "",         "SPROSELE", "SPROSECT", "SPROMATR",
                 "SPROSEGM", "SPROHYDR", "SPROCODE", "SPROORIE", "SPROECCE", "SPROPILE", "SPROSOIL",
                 "BNTRCOS",  "GUNIVEC",  "GECCEN",   "GELINT",   "BELFIX",   "MTEMP",    "TDNODE",
                 "GNODE",    "GCOORD",   "BNBCD",    "BNIEQ",    "BLDEP",    "BQDP",     "BNDOF",
                 "BNMASS",   "TDELEM",   "GELMNT1",  "GELMNT2",  "GELREF1",  "MTRSOL",   "MTRMEL",
                 "MTRSEL",   "BEMASS1",  "BEDRAG1",  "TDSETNAM", "GSETMEMB"}},
    {"LOAD", 90, {"TDLOAD",  "BGRAV",   "BNLOAD",  "BNDISPL", "BRIGAC",  "BRIGVE", "BRIGDI",
                  "BNTEMP",  "BNACCLO", "BNWALO",  "BNLOAX",  "BEUSLO",  "BEUVLO", "BELLO2",
                  "BELOAD1", "BEWALO1", "BELLAX",  "BEISTE",  "BSELL",   "BNINCO"}},
    {"RESU", 110, {"TDRESREF", "RDRESREF", "RDRESCMB", "RBLODCMB", "RDMLFACT", "RDNODRES",
                   "RDNODREA", "RDNODBOC", "RDSTRESS", "RDSTRAIN", "RDFORCES", "RDELNFOR",
                   "RDPOINTS", "RDIELCOR", "RSUPTRAN", "RVNODDIS", "RVNODVEL", "RVNODACC",
                   "RVNODREA", "RVSTRESS", "RVSTRAIN", "RVFORCES", "RVELNFOR"}},
    {"SERI", 133, {"TDSERIES"}},
    {"RESU", 134, {"RSUMLOAD", "RSUMREAC", "RSUMMASS"}},
    {"SERI", 137, {"RDSERIES", "RVORDINA", "RVABSCIS"}},
    {"WHYD", 140, {"W1EXFORC", "W1MOTION", "W1SFORCE", "W2EXFDIF", "W2EXFSUM", "W2FLUDIF",
                   "W2FLUSUM", "W2HDRIFT", "W2MDRIFT", "WBODY",    "WDRESREF", "WFKPOINT",
                   "WFLUIDKN", "WGLOBDEF", "WGRESPON", "WSECTION", "TDBODNAM", "TDRSPNAM",
                   "TDSCATTE", "WBODCON",  "WSCATTER", "W1MATRIX", "W1PANPRE"}},
    {"MELE", 163, {"AMATRIX", "AMDACCL", "AMDDAMP", "AMDDISP", "AMDFREQ", "AMDLOAD", "AMDMASS",
                   "AMDSTIFF", "AMDVELO"}},
    {"WHYD", 172, {"W2MOTDIF", "W2MOTSUM"}},
    {"GENE", 174, {"IEND"}},
};

struct Field {
  std::string_view kind;
  std::int32_t position;
  std::int32_t code;
};
constexpr std::int32_t kList = -1;

// The entries given in full: P4, P5, P6, keys, references, description.
struct FullEntry {
  std::string_view name;
  std::int32_t p4, p5, p6;
  std::initializer_list<Field> keys;
  std::initializer_list<Field> refs;
  std::string_view description;
};

// P4, P5 and P6 become properties 3-5, which KAFDIC returns as NKEYD, NKEYE and NREFS. KAFDIC
// copies NKEYD + NKEYE keys and NREFS references. For example, HIERARCH gives 1 + 1 = 2 keys and 3
// references.
const FullEntry kFullEntries[] = {
    {"IDENT", 1, 0, 0, {{"SUPE", 3, 2}}, {}, "Superelement - identification"},
    {"TEXT", 0, 0, 0, {}, {}, "Superelement - text"},
    {"DATE", 0, 0, 0, {}, {}, "Superelement - date"},
    {"HIERARCH", 1, 1, 3, {{"HIER", 2, 1}, {"SUPE", 3, 2}},
     {{"HTRN", 6, 1}, {"HIER", 7, 1}, {"HIER", kList, 1}}, "Superelement - hierarchy definition"},
    {"HSUPTRAN", 0, 1, 0, {{"HTRN", 2, 1}}, {}, "Superelement - transformations"},
    {"TDSECT", 1, 1, 0, {{"SECT", 2, 1}, {"NAME", 5, 2}}, {}, "Section - name and desciption"},
    {"GELTH", 0, 1, 0, {{"SECT", 2, 1}}, {}, ""},
    {"GBEAMG", 1, 0, 0, {{"SECT", 2, 1}}, {}, "Section - general beam"},
    {"GIORH", 1, 0, 0, {{"SECT", 2, 1}}, {}, "Section - type I OR H"},
    {"GUSYI", 1, 0, 0, {{"SECT", 2, 1}}, {}, "Section - type Unsymmetrical I beam"},
    {"GCHAN", 1, 0, 0, {{"SECT", 2, 1}}, {}, "Section - type Channel"},
    {"GBOX", 1, 0, 0, {{"SECT", 2, 1}}, {}, "Section - type Box"},
    {"GPIPE", 1, 0, 0, {{"SECT", 2, 1}}, {}, "Section - type Pipe"},
    {"GBARM", 1, 0, 0, {{"SECT", 2, 1}}, {}, "Section - type Massive bar"},
    {"GLSEC", 1, 0, 0, {{"SECT", 2, 1}}, {}, "Section - type L"},
    {"SCONPLIS", 1, 0, 0, {{"ICON", 3, 1}}, {}, "Strucure Concept - Property list"},
    {"SPROSELE", 1, 0, 0, {{"ISEL", 3, 1}}, {}, "Strucure Concept - Property selctor"},
    {"SPROSECT", 1, 0, 0, {{"IVAL", 3, 1}}, {}, "Strucure Concept - Section Property"},
    {"SPROHYDR", 1, 0, 0, {{"IVAL", 3, 1}}, {}, "Strucure Concept - Hydrodynamic Property"},
    {"GUNIVEC", 0, 1, 0, {{"TRAN", 2, 1}}, {}, "Local beam element coordinate system"},
    {"GECCEN", 0, 1, 0, {{"ECCE", 2, 1}}, {}, "Eccentricity"},
    {"GNODE", 1, 1, 0, {{"NODE", 3, 1}, {"NODE", 2, 2}}, {}, "Node - identification"},
    {"GCOORD", 0, 1, 0, {{"NODE", 2, 1}}, {}, "Node - coordinates"},
    {"GELMNT1", 1, 1, 1, {{"ELEM", 3, 1}, {"ELEM", 2, 2}}, {{"NODE", kList, 1}},
     "Element - identification"},
    {"GELMNT2", 1, 1, 1, {{"ELEM", 2, 1}, {"", 0, 0}}, {{"NODE", kList, 1}},
     "Superelement - connection"},
    {"GELREF1", 0, 1, 5, {{"ELEM", 2, 1}},
     {{"MATE", 3, 2}, {"SECT", kList, 3}, {"TRAN", kList, 3}, {"ECCE", kList, 1}, {"FIXA", kList, 1}},
     "Element - references"},
    {"BEMASS1", 0, 1, 0, {{"ELEM", 3, 1}}, {}, "Element hydrodynamic added mass"},
    {"BEDRAG1", 0, 1, 0, {{"ELEM", 3, 1}}, {}, "Element hydrodynamic drag"},
    {"TDLOAD", 1, 1, 0, {{"LOAD", 2, 1}, {"NAME", 5, 2}}, {}, "Loadcase - name and desciption"},
    {"BNLOAD", 0, 2, 0, {{"LOAD", 2, 1}, {"NODE", 6, 1}}, {}, "Load - node force"},
    {"BNWALO", 0, 2, 0, {{"LOAD", 2, 1}, {"NODE", 3, 1}}, {}, "Wave loads in node (obsolete)"},
    {"BELOAD1", 0, 2, 0, {{"LOAD", 2, 1}, {"ELEM", 6, 1}}, {}, "Line load beam"},
    {"BEWALO1", 0, 2, 0, {{"LOAD", 2, 1}, {"ELEM", 3, 1}}, {}, "Wave load beam (obsolete)"},
    {"RSUPTRAN", 0, 1, 0, {{"RTRN", 2, 1}}, {}, "1st level superelement transformation"},
    {"RSUMLOAD", 0, 0, 1, {}, {}, ""},
    {"RSUMREAC", 0, 0, 1, {}, {}, ""},
    {"IEND", 0, 0, 0, {}, {}, "Superelement - end of file"},
};

// Section records with the columns of GIORH, selector-family records with
// those of SPROSECT.
constexpr std::string_view kSectionLike[] = {"GTONP",    "GDOBO",    "GIORHR", "GCHANR",
                                             "GLSECR",   "GSLAYER",  "GSLPLATE",
                                             "GSLSTIFF", "GSEPSPEC", "GECC"};
// None of these has a full entry, so each takes SPROSECT's columns and then loses its description.
constexpr std::string_view kSproLike[] = {"SPROMATR", "SPROSEGM", "SPROCODE",
                                          "SPROORIE", "SPROECCE", "SPROPILE", "SPROSOIL"};
// These names get property 1 set to 1 in addition to the rule-based cases in build_dictionary.
constexpr std::string_view kP1Names[] = {"TDSCONC", "SCONCEPT", "SCONMESH", "SCONPLIS",
                                         "GSETMEMB", "RDNODRES", "RDNODREA", "RDNODBOC",
                                         "RDSTRESS", "RDSTRAIN", "RDFORCES", "RDELNFOR"};
// Only these names get property 3 set to 1. TEXT, for example, ends up with properties 0, 1, 1.
constexpr std::string_view kP3Names[] = {"TEXT",   "DATE",   "GSETMEMB", "BGRAV",   "BNLOAD",
                                         "BNDISPL", "BNTEMP", "BNACCLO",  "BNLOAX",  "BEUSLO",
                                         "BEUVLO", "BELLO2", "BELOAD1",  "BEISTE"};

// Linear search, and an exact match only: no trimming and no case folding.
bool listed(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void set_field(DatatypeField& f, const Field& from) {
  assign_text(f.kind, from.kind);
  f.position = from.position;
  f.code = from.code;
}

// Sets only properties 3-5 and the key and reference fields; properties 0-2 come from
// build_dictionary. The lists are copied from index 0 with no bound, so each must fit e.keys and
// e.references.
void set_columns(DatatypeEntry& e, const FullEntry& full) {
  e.properties[3] = full.p4;
  e.properties[4] = full.p5;
  e.properties[5] = full.p6;
  std::size_t k = 0;
  for (const Field& f : full.keys) set_field(e.keys[k++], f);
  k = 0;
  for (const Field& f : full.refs) set_field(e.references[k++], f);
  assign_text(e.description, full.description);
}

// Returns nullptr for a name with no full entry. The callers that dereference it at once ask only
// for GIORH and SPROSECT, which are both listed.
const FullEntry* full_entry(std::string_view name) {
  for (const FullEntry& f : kFullEntries)
    if (f.name == name) return &f;
  return nullptr;
}

DatatypeDictionary build_dictionary() {
  // Every text field is blanked first, so slots that no name fills (175-180 and the "" in MODL)
  // read as blank names.
  DatatypeDictionary d{};
  for (DatatypeEntry& e : d.slots) {
    blank_text(e.name);
    blank_text(e.category);
    blank_text(e.description);
    for (DatatypeField& f : e.keys) blank_text(f.kind);
    for (DatatypeField& f : e.references) blank_text(f.kind);
  }
  for (const Category& c : kCategories) {
    std::int32_t slot = c.first_slot;
    for (std::string_view name : c.names) {
      // The slot advances even for "", so the names after it keep their place. In MODL, SCONPLIS
      // lands in slot 52, the blank in 53 and SPROSELE in 54.
      DatatypeEntry& e = d.slots[static_cast<std::size_t>(slot++ - 1)];
      if (name.empty()) continue;
      assign_text(e.name, name);
      assign_text(e.category, c.name);
      // The name-and-description records: the TD records and TSLAYER, whose
      // records carry name and text lines alike.
      const bool description_record = name.substr(0, 2) == "TD" || name == "TSLAYER";
      const bool structure_concept = name.substr(0, 4) == "SPRO";
      // The SERI, WHYD and MELE categories all get property 1 set to 1.
      const bool family = c.name == "SERI" || c.name == "WHYD" || c.name == "MELE";
      // Property 1 is 1 for description records, SPRO records, the three families and kP1Names.
      // For example, TDLOAD gets 1, while GCOORD gets 0.
      e.properties[0] = description_record || structure_concept || family || listed(name, kP1Names) ? 1 : 0;
      e.properties[1] = description_record || name == "TEXT" || name == "DATE" ? 1 : 0;
      e.properties[2] = listed(name, kP3Names) ? 1 : 0;
      // A full entry takes precedence, so GIORH and SPROSECT keep their own columns and
      // description. LOAD names with full entries, such as BNLOAD, skip the default below.
      if (const FullEntry* full = full_entry(name)) {
        set_columns(e, *full);
      } else if (listed(name, kSectionLike)) {
        set_columns(e, *full_entry("GIORH"));
      } else if (listed(name, kSproLike)) {
        set_columns(e, *full_entry("SPROSECT"));
      } else if (c.name == "LOAD") {
        // Every load datatype is keyed by its load case, reference 1.
        set_columns(e, FullEntry{name, 0, 1, 0, {{"LOAD", 2, 1}}, {}, ""});
      }
      // The description of a family member is not its model's.
      if (listed(name, kSectionLike) || listed(name, kSproLike)) blank_text(e.description);
    }
  }
  return d;
}

// position is the slot of the ordered walk (options 1 and 2). current is the slot that a negative
// option reports again, and it is also set by a name lookup.
struct DictionaryWalk {
  std::int32_t position = 0;  // 0: no walk
  std::int32_t current = 0;   // 0: no current entry
};
// Shared by every KAFDIC call until detail::reset_datatype_dictionary clears it.
DictionaryWalk walk;

constexpr std::string_view kUnknownName = "????????";

}  // namespace

const DatatypeDictionary& KAFDTB() {
  // Built on the first call; C++ initializes a function-local static once, even when called from
  // several threads.
  static const DatatypeDictionary dictionary = build_dictionary();
  return dictionary;
}

void KAFDIC(std::int32_t IOPT, std::span<char> DTNAME, std::span<char> DTCAT,
            std::span<char> DTDESC, std::int32_t& IPROPA, std::int32_t& IPROPB,
            std::int32_t& IPROPC, std::int32_t& NKEYD, std::int32_t& NKEYE,
            std::int32_t& NREFS, std::span<std::array<char, 4>> KEYKND,
            std::span<std::int32_t> KEYPOS, std::span<std::int32_t> KEYCOD,
            std::span<std::array<char, 4>> REFKND, std::span<std::int32_t> REFPOS,
            std::span<std::int32_t> REFCOD, std::int32_t& IERR) {
  const DatatypeDictionary& table = KAFDTB();
  IERR = 0;

  // with_name is false for a lookup, whose caller already supplied the name. The counts are
  // returned as stored, but the copies are capped by the kMax limits and by the smallest output
  // span.
  auto give = [&](std::int32_t slot, bool with_name) {
    const DatatypeEntry& e = table.slots[static_cast<std::size_t>(slot - 1)];
    if (with_name) assign_text(DTNAME, text_view(e.name));
    assign_text(DTCAT, text_view(e.category));
    assign_text(DTDESC, text_view(e.description));
    IPROPA = e.properties[0];
    IPROPB = e.properties[1];
    IPROPC = e.properties[2];
    NKEYD = e.properties[3];
    NKEYE = e.properties[4];
    NREFS = e.properties[5];
    const std::size_t nkey =
        std::min<std::size_t>(static_cast<std::size_t>(std::clamp(NKEYD + NKEYE, 0, kMaxKeyFields)),
                              std::min({KEYKND.size(), KEYPOS.size(), KEYCOD.size()}));
    for (std::size_t k = 0; k < nkey; ++k) {
      KEYKND[k] = e.keys[k].kind;
      KEYPOS[k] = e.keys[k].position;
      KEYCOD[k] = e.keys[k].code;
    }
    const std::size_t nref = std::min<std::size_t>(
        static_cast<std::size_t>(std::clamp(NREFS, 0, kMaxReferenceFields)),
        std::min({REFKND.size(), REFPOS.size(), REFCOD.size()}));
    for (std::size_t k = 0; k < nref; ++k) {
      REFKND[k] = e.references[k].kind;
      REFPOS[k] = e.references[k].position;
      REFCOD[k] = e.references[k].code;
    }
  };
  auto blank_slot = [&](std::int32_t slot) {
    return trim_text(text_view(table.slots[static_cast<std::size_t>(slot - 1)].name)).empty();
  };

  // A lookup takes the first slot that matches, scanning from 1. It sets current but not position,
  // so a later option 2 continues the earlier walk rather than from the found slot.
  if (IOPT == 0) {
    // A blank name is no datatype: it would otherwise find the blank slot.
    // Slot names have 8 characters: a name with more than blanks past its
    // eighth character is none of them, and the others compare as one word.
    const std::string_view want = text_view(DTNAME);
    const bool may_match =
        !trim_text(want).empty() && (want.size() <= 8 || want.find_first_not_of(' ', 8) == std::string_view::npos);
    const std::uint64_t wanted = name_word(want);
    if (may_match)
      for (std::int32_t slot = 1; slot <= kDictionarySlots; ++slot)
        if (name_word(table.slots[static_cast<std::size_t>(slot - 1)].name) == wanted) {
          walk.current = slot;
          give(slot, false);
          return;
        }
    // A failed lookup also drops the current entry, so a following negative option gets -4 as
    // well.
    walk.current = 0;
    IERR = -4;
    return;
  }
  if (IOPT < 0) {
    if (walk.current == 0) {
      IERR = -4;
      return;
    }
    // A negative option always returns -1 once an entry is current, including when it fills in
    // that entry's columns.
    IERR = -1;
    if (blank_slot(walk.current)) {
      assign_text(DTNAME, kUnknownName);
      return;
    }
    give(walk.current, true);
    return;
  }
  // Any option above 2 ends the walk and current entry, writes the unknown name and leaves IERR at
  // 0.
  if (IOPT > 2) {
    assign_text(DTNAME, kUnknownName);
    walk = DictionaryWalk{};
    return;
  }
  // Option 2 advances only a walk that has started. position can reach kDictionarySlots + 1 and
  // stay there, so every option 2 after the end, or before any option 1, returns the unknown name
  // with IERR 0.
  if (IOPT == 1) walk.position = 1;
  else if (walk.position != 0 && walk.position <= kDictionarySlots) ++walk.position;
  if (walk.position == 0 || walk.position > kDictionarySlots) {
    assign_text(DTNAME, kUnknownName);
    walk.current = 0;
    return;
  }
  // current follows the walk even onto a blank slot, and a negative option then reports the
  // unknown name.
  walk.current = walk.position;
  if (blank_slot(walk.position)) {
    assign_text(DTNAME, kUnknownName);
    IERR = -3;
    return;
  }
  give(walk.position, true);
  // The last entry is filled in as usual and flagged with 1, so a walker can stop without another
  // call.
  if (walk.position == kDictionaryLastEntry) IERR = 1;
}

// Rewinds the datatype's records and reads them in turn with GREC73. A record matches when each
// IPOS word, 1-based and rounded with nint, equals its IVALS value. For example, IPOS {2} with
// IVALS {5} takes the first record whose second word is 5.0. IERR stays -1 only if neither call
// sets it; a nonzero rewind or read status ends the search and is returned.
void KAFSRC(std::string_view DTNAME, std::int32_t& NWR, std::span<const std::int32_t> IPOS,
            std::span<const std::int32_t> IVALS, std::int32_t NFIELD, std::span<float> RECORD,
            std::int32_t LENREC, std::int32_t& IERR) {
  IERR = -1;
  std::array<char, 8> name{};
  assign_text(name, DTNAME);
  std::int32_t st = 0;
  RWND73(text_view(name), 0, st);
  if (st != 0) {
    IERR = st;
    return;
  }
  // NFIELD is clamped to 0 and to the shorter of the two spans; with no fields, the first record
  // read matches.
  const std::size_t nfield = std::min<std::size_t>(static_cast<std::size_t>(std::max(NFIELD, 0)),
                                                   std::min(IPOS.size(), IVALS.size()));
  for (;;) {
    GREC73(name, NWR, RECORD, LENREC, st);
    if (st != 0) {
      IERR = st;
      return;
    }
    bool match = true;
    for (std::size_t i = 0; i < nfield && match; ++i) {
      // A position outside the words read cannot hold the value.
      const std::int32_t p = IPOS[i];
      match = p >= 1 && p <= NWR && static_cast<std::size_t>(p) <= RECORD.size() &&
              nint(RECORD[static_cast<std::size_t>(p - 1)]) == IVALS[i];
    }
    if (match) {
      IERR = 0;
      return;
    }
  }
}

// Calls KAFDIC with the struct's columns as its outputs and returns its status.
std::int32_t dictionary_entry(std::int32_t IOPT, DictionaryColumns& c) {
  std::int32_t ierr = 0;
  KAFDIC(IOPT, c.name, c.category, c.description, c.p1, c.p2, c.p3, c.nkeyd, c.nkeye, c.nrefs,
         c.key_kinds, c.key_positions, c.key_codes, c.ref_kinds, c.ref_positions, c.ref_codes, ierr);
  return ierr;
}

// Option 1 is used for the first call and option 2 after it, including after the continue. Blank
// slots (-3) are skipped. Any other error, or the unknown name, ends the walk with false. The
// result is true as soon as visit returns true, and false after visit has seen the last entry
// (status 1).
bool walk_dictionary(const std::function<bool(const DictionaryColumns&)>& visit) {
  DictionaryColumns entry;
  for (std::int32_t option = 1;; option = 2) {
    const std::int32_t st = dictionary_entry(option, entry);
    if (st == -3) continue;
    if ((st != 0 && st != 1) || text_equal(text_view(entry.name), kUnknownName)) return false;
    if (visit(entry)) return true;
    if (st == 1) return false;
  }
}

// For each LOAD datatype, only the first key of kind LOAD among its NKEYE keys is looked at.
// GNRC73's dimension at that key's index counts when the datatype has records. For example,
// BGRAV's LOAD key is key 0, so dims[0] is used. A negative status stops the walk and becomes
// IERR, and LCHIGH keeps the maximum found so far.
void KAFLDS(std::int32_t& LCHIGH, std::int32_t& IERR) {
  LCHIGH = 0;
  IERR = 0;
  walk_dictionary([&](const DictionaryColumns& e) {
    if (!text_equal(text_view(e.category), "LOAD")) return false;
    const std::int32_t nkeys = std::clamp(e.nkeye, 0, kMaxKeyFields);
    for (std::int32_t i = 0; i < nkeys; ++i) {
      if (!text_equal(text_view(e.key_kinds[static_cast<std::size_t>(i)]), "LOAD")) continue;
      std::int32_t nrec = 0, nref = 0, status = 0;
      std::array<std::int32_t, 3> dims{};
      GNRC73(text_view(e.name), nrec, dims, nref, status);
      if (status < 0) {
        IERR = status;
        return true;
      }
      if (status == 0 && nrec > 0) LCHIGH = std::max(LCHIGH, dims[static_cast<std::size_t>(i)]);
      return false;
    }
    return false;
  });
}

namespace detail {
// Clears only the walk state; the dictionary, once built, is never rebuilt.
void reset_datatype_dictionary() { walk = DictionaryWalk{}; }
}  // namespace detail

}  // namespace torvi
