/*
 * Reads element and section properties from records fetched one reference number at a time through
 * GRES73. KAFGF1 keeps the last GELREF1 record, and the node count of its element, in a file-level
 * cache, so a call with element 0 reuses them; detail::reset_element_properties clears that cache.
 * KAFSEC finds the record of a section number among dictionary datatypes of category MODL with a
 * SECT key, and GEOSEC calls it for each section datatype in turn to derive an outer size and
 * area. KAFLEN joins GELMNT1, GCOORD, GELREF1 and GECCEN records into a beam's eccentric end
 * points and length, and GETCAT follows a property list through its selectors to copy property
 * data words.
 */
#include "toolkit/element_properties.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "results/error_texts.hpp"
#include "results/record_fetch.hpp"
#include "runtime/message_module.hpp"
#include "runtime/strings.hpp"
#include "toolkit/datatype_dictionary.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {
namespace {

// Words kept of a reference record; every word access is bounded by this and by the words read,
// giving 0 beyond.
constexpr std::int32_t kRefWords = 420;
constexpr std::int32_t kBeamType = 15;
constexpr std::int32_t kBeamNodes = 2;
// Section size reported when no section record is found.
constexpr float kNoSection = -999999.0f;

// Status 7304 is accepted as well as 0, so a read cut to the buffer still yields its first words.
bool read_ok(std::int32_t st) { return st == 0 || st == 7304; }

// NWR starts at 0, and the whole of REC is the limit of the read; the GRES73 status is returned.
std::int32_t fetch(std::string_view idgr, std::int32_t ref, std::span<float> rec, std::int32_t& nwr) {
  const std::array<std::int32_t, 1> refs{ref};
  std::int32_t st = 0;
  nwr = 0;
  GRES73(idgr, nwr, refs, 1, rec, static_cast<std::int32_t>(rec.size()), st);
  return st;
}

// The GELREF1 record KAFGF1 keeps between calls.
struct ReferenceCache {
  std::array<float, kRefWords> record{};
  std::int32_t nwr = 0;
  bool read = false;
  // Element whose record is cached, used again to read its type for the node count.
  std::int32_t element = 0;
  std::int32_t nodes = -1;  // -1: not read yet
};
ReferenceCache cache;

// KEYMAT's 1-based index of a name plus 2 is its word as VALUE counts it: MATNO 1 gives value(3),
// and GEONO 8 gives value(10), which is file word 9.
constexpr std::string_view kFields[] = {"MATNO",  "ADDNO",    "INTNO", "MINTNO",
                                        "STRANO", "STRENO",   "STREPONO", "GEONO",
                                        "FIXNO",  "ECCNO",    "TRANSNO"};
constexpr std::int32_t kFirstListField = 8;  // GEONO

}  // namespace

void KAFGF1(std::string_view OPTION, std::int32_t IELNO, std::int32_t MXVAL, std::int32_t& NVAL,
            std::span<std::int32_t> IVAL, std::int32_t& IERR) {
  IERR = 0;
  if (IELNO != 0) {
    // A nonzero element always rereads and forgets the node count; READ tells a later IELNO 0 call
    // whether the cache holds a record.
    const std::int32_t st = fetch("GELREF1", IELNO, cache.record, cache.nwr);
    cache.element = IELNO;
    cache.nodes = -1;
    cache.read = st == 0;
    if (st != 0) {
      IERR = -1;
      NVAL = 0;
      return;
    }
  } else if (!cache.read) {
    MSGADD(1, "KAFGF1 called with IELNO = 0, but no data has");
    MSGADD(1, "been read. Call KAFGF1 with a positive element");
    MSGADD(1, "number first.");
    MSGUSE(5);
    IERR = -3;
    NVAL = 0;
    return;
  }

  const std::int32_t field = KEYMAT(OPTION, kFields, static_cast<std::int32_t>(std::size(kFields)));
  if (field <= 0) {
    MSGPUT("KAFGF1 called with illegal OPTION:");
    MSGADD(1, OPTION);
    MSGUSE(5);
    IERR = -2;
    NVAL = 0;
    return;
  }
  auto mxval_failure = [&] {
    MSGPUT("KAFGF1 called with illegal value of MXVAL: $$$$$$$");
    MSGFIN(MXVAL);
    MSGADD(0, ". The value must be positive.");
    MSGUSE(5);
    IERR = -6;
    NVAL = 0;
  };
  // Never more values than the caller's array holds.
  const std::int32_t room = std::min<std::int32_t>(MXVAL, static_cast<std::int32_t>(IVAL.size()));
  // Word k of the cached record, counting the length word as word 1, rounded; 0 outside the words
  // read.
  auto value = [&](std::int32_t k) {
    return k >= 1 && k <= std::min(cache.nwr, kRefWords) ? nint(cache.record[static_cast<std::size_t>(k - 1)])
                                                          : 0;
  };
  const std::int32_t v = value(field + 2);
  // A plain field, or a list field with a positive number, gives one value; a list field of 0
  // gives none; only a negative list field goes on to the per-node list.
  if (field < kFirstListField || v > 0) {
    if (MXVAL <= 0 || room <= 0) return mxval_failure();
    NVAL = 1;
    IVAL[0] = v;
    return;
  }
  if (v == 0) {
    NVAL = 0;
    return;
  }
  // The node count follows from the element's type word in GELMNT1 through ELNNOD and is read once
  // per cached element.
  if (cache.nodes < 0) {
    const std::array<std::int32_t, 1> refs{cache.element};
    std::array<float, 1> type{};
    std::int32_t nwr = 0, st = 0;
    GREM73("GELMNT1", nwr, refs, 1, 4, type, 1, st);
    if (!read_ok(st) || nwr < 1) {
      IERR = -4;
      NVAL = 0;
      return;
    }
    std::int32_t nodes = 0, ierr = 0;
    ELNNOD(nint(type[0]), nodes, ierr);
    if (ierr != 0) {
      IERR = -5;
      NVAL = 0;
      return;
    }
    // A negative count is kept as 0, so the cache does not go back to "not read".
    cache.nodes = std::max(nodes, 0);
  }
  // VALUE counts the length word first: word k of the file is value(k + 1),
  // and the list's first number is value(start + 1).
  const std::int32_t start =
      reference_list_word(field + 1, cache.nodes, [&](std::int32_t k) { return value(k + 1); });
  if (MXVAL <= 0 || room <= 0) return mxval_failure();
  // The node count is cut to ROOM, and a cut sets IERR 1 below.
  NVAL = std::min(room, cache.nodes);
  // A list running past the record's words is not in the record.
  if (start + NVAL > std::min(cache.nwr, kRefWords)) {
    IERR = -1;
    NVAL = 0;
    return;
  }
  if (NVAL < cache.nodes) IERR = 1;
  for (std::int32_t j = 1; j <= NVAL; ++j) IVAL[static_cast<std::size_t>(j - 1)] = value(start + j);
}

void KAFSEC(std::string_view OPTION, std::int32_t ISECT, std::span<char> SECNAM, std::int32_t& NWR,
            std::span<float> RECORD, std::int32_t LENREC) {
  // Every early return thus reports no record, and section 0 is never searched.
  NWR = 0;
  blank_text(SECNAM);
  if (ISECT == 0) return;

  // Searches the datatype of ENTRY; true when the search is over (found, or
  // a negative status).
  auto search = [&](const DictionaryColumns& entry) {
    const std::int32_t nkeyed = entry.nkeyd + entry.nkeye;
    // Only MODL datatypes with a key field are searched, and only when one of their first three
    // keys has kind SECT.
    if (!text_equal(text_view(entry.category), "MODL") || nkeyed < 1) return false;
    const std::int32_t nkeys = std::min(nkeyed, kMaxKeyFields);
    std::int32_t pos = 0;
    for (std::int32_t k = 0; k < nkeys && pos == 0; ++k)
      if (text_equal(text_view(entry.key_kinds[static_cast<std::size_t>(k)]), "SECT"))
        pos = entry.key_positions[static_cast<std::size_t>(k)];
    if (pos == 0) return false;
    const std::array<std::int32_t, 1> ipos{pos}, ivals{ISECT};
    std::int32_t found = 0;
    KAFSRC(text_view(entry.name), NWR, ipos, ivals, 1, RECORD, LENREC, found);
    // FOUND is KAFSRC's IERR: 0 ends the search with the datatype in SECNAM, a negative status
    // ends it with NWR 0, and a positive one such as 7303 lets a walk go on.
    if (found == 0) {
      assign_text(SECNAM, trim_text(text_view(entry.name)));
      return true;
    }
    NWR = 0;
    return found < 0;
  };
  // The entry of a datatype looked up by name; false when it is not in the
  // dictionary.
  DictionaryColumns entry;
  auto look_up = [&](std::string_view datatype) {
    assign_text(entry.name, datatype);
    // The length check rejects a name longer than the name field, which the assignment would have
    // cut down to some other dictionary name.
    return dictionary_entry(0, entry) == 0 && trim_text(datatype).size() <= entry.name.size();
  };

  // Any OPTION but SECTION must be a dictionary name, and only that datatype is searched.
  if (!text_equal(OPTION, "SECTION")) {
    if (!look_up(OPTION)) {
      MSGPUT("KAFSEC called with illegal value of OPTION:");
      MSGADD(1, OPTION);
      MSGUSE(5);
      return;
    }
    search(entry);
    return;
  }
  const bool over = walk_dictionary([&](const DictionaryColumns& e) {
    // TDSECT and GBEAMG are passed over in the walk, so GBEAMG is searched only after every other
    // section datatype has failed.
    const bool passed_over = text_equal(text_view(e.name), "TDSECT") || text_equal(text_view(e.name), "GBEAMG");
    return !passed_over && search(e);
  });
  if (!over && look_up("GBEAMG")) search(entry);
}

void GEOSEC(std::int32_t ISECT, float& SECDIM, float& SECAREA, std::span<char> SECNAM) {
  SECDIM = kNoSection;
  SECAREA = 0.0f;
  blank_text(SECNAM);
  // Only the NWR words the search read are used (w below), so the record is
  // not cleared first.
  std::array<float, 1024> rec;
  std::array<char, 8> found{};
  std::int32_t nwr = 0;
  std::string_view kind;
  // Each section datatype is searched alone, in the order of kSectionRecords, and the first to
  // return words under its own name is taken.
  for (std::string_view s : kSectionRecords) {
    KAFSEC(s, ISECT, found, nwr, rec, static_cast<std::int32_t>(rec.size()));
    if (nwr > 0 && text_equal(text_view(found), s)) {
      kind = s;
      break;
    }
  }
  if (kind.empty()) return;
  assign_text(SECNAM, kind);
  // Single precision throughout, as the record words are.
  auto w = [&](std::int32_t k) -> float {
    return k >= 1 && k <= std::min<std::int32_t>(nwr, 1024) ? rec[static_cast<std::size_t>(k - 1)] : 0.0f;
  };
  float size = kNoSection, area = 0.0f;
  if (kind == "GBARM") {
    const float h = w(3), bt = w(4), bb = w(5);
    // Example: height 4 and widths 2 and 4 give a mean width of 3, a diagonal of 5, size 5 and
    // area 12.
    size = std::max({h, bt, bb, std::sqrt(h * h + (bt + bb) / 2 * ((bt + bb) / 2))});
    area = h * (bt + bb) / 2;
  } else if (kind == "GIORH") {
    const float h = w(3), tw = w(4), bt = w(5), tt = w(6), bb = w(7), tb = w(8);
    const float m = std::max({h, bt, bb});
    const float d = std::sqrt(h * h + (bt + bb) / 2 * ((bt + bb) / 2));
    // Example: height 3 and both flanges 4 give diagonal 5 above the largest dimension 4, so
    // SECDIM is -5.
    size = d > m ? -d : m;
    // The web between the flanges plus the top and bottom flange areas.
    area = tw * (h - tb - tt) + bt * tt + bb * tb;
  } else if (kind == "GUSYI") {
    const float h = w(3), tw = w(4), bt = w(5), o1 = w(6), tt = w(7), bb = w(8), o2 = w(9), tb = w(10);
    size = std::max({h, bt, bb, std::sqrt((bt + o2 - o1) * (bt + o2 - o1) + h * h),
                     std::sqrt((bb - (o2 - o1)) * (bb - (o2 - o1)) + h * h)});
    area = tw * (h - tb - tt) + bt * tt + bb * tb;
  } else if (kind == "GCHAN") {
    const float h = w(3), tw = w(4), b = w(5), tf = w(6);
    size = std::max({h, b, std::sqrt(h * h + b * b)});
    area = 2 * b * tf + (h - 2 * tf) * tw;
  } else if (kind == "GBOX") {
    const float h = w(3), tw = w(4), tb = w(5), tt = w(6), b = w(7);
    size = std::max({h, b, std::sqrt(h * h + b * b)});
    area = h * b - (b - 2 * tw) * (h - tb - tt);
  } else if (kind == "GPIPE") {
    float di = w(3), t = w(5);
    const float dy = w(4);
    // A missing wall thickness or inner diameter follows from the other two.
    if (t == 0.0f) t = (dy - di) / 2;
    else if (di == 0.0f) di = dy - 2 * t;
    size = dy;
    area = 1.5707963f * (dy + di) * t;
  } else if (kind == "GLSEC") {
    const float h = w(3), tw = w(4), b = w(5), tf = w(6);
    // The size of an L section is its diagonal alone.
    size = std::sqrt(h * h + b * b);
    area = (h - tf) * tw + b * tf;
  } else {  // GBEAMG
    // GBEAMG gives only an area, from its word 4, and keeps the no-section size.
    area = w(4);
  }
  SECDIM = size;
  SECAREA = area;
}

void KAFLEN(std::int32_t IELNO, float& ELLEN, std::span<float> XEND, std::int32_t& IERR) {
  ELLEN = 0.0f;
  IERR = 0;
  std::array<float, kRefWords> rec{};
  std::int32_t nwr = 0;
  auto failed = [&](std::string_view datatype, std::int32_t st) {
    IERR = st;
    ELLEN = 0.0f;
    MSGPUT("Error status from VIZUDUV routine $$$$$$ is $$$$$$");
    MSGFTX("GRES73");
    MSGFIN(st);
    std::array<char, 72> text{};
    EMSG73(st, text);
    MSGPUT(trim_text(text_view(text)));
    MSGPUT("when processing datatype $$$$$$$$");
    MSGFTX(datatype);
    MSGUSE(5);
  };
  auto w = [&](std::int32_t k) {
    return k >= 1 && k <= std::min(nwr, kRefWords) ? rec[static_cast<std::size_t>(k - 1)] : 0.0f;
  };
  // Only the first 100 words are read; w(4) is the element type and w(6), w(7) are taken as the
  // two end nodes.
  std::int32_t st = fetch("GELMNT1", IELNO, std::span<float>(rec).first(100), nwr);
  if (st != 0) return failed("GELMNT1", st);
  // A non-beam is reported but leaves IERR 0 and length 0.
  if (nint(w(4)) != kBeamType) {
    MSGPUT("Element number $$$$$$$$ has no length since it is not a beam");
    MSGFIN(nint(w(2)));
    MSGUSE(1);
    return;
  }
  const std::array<std::int32_t, 2> node{nint(w(6)), nint(w(7))};
  std::array<float, 6> x{};
  for (std::size_t k = 0; k < 2; ++k) {
    std::array<float, 16> c{};
    std::int32_t n = 0;
    st = fetch("GCOORD", node[k], c, n);
    if (st != 0) return failed("GCOORD", st);
    // Words 3-5 of each GCOORD record are the node's coordinates.
    for (std::size_t j = 0; j < 3; ++j) x[k * 3 + j] = c[j + 2];
  }
  st = fetch("GELREF1", IELNO, rec, nwr);
  if (st != 0) return failed("GELREF1", st);
  // ECCNO, file word 11: a positive number serves both ends, 0 means no offset, and a negative one
  // means a per-node list.
  const std::int32_t eccno = nint(w(12));
  // W counts the length word first: word k of the file is w(k + 1), and the
  // ECCNO list's numbers are w(list + 1) and w(list + 2).
  const std::int32_t list = reference_list_word(11, kBeamNodes, [&](std::int32_t k) { return nint(w(k + 1)); });
  // A per-node list running past the record's words is not in the record,
  // as KAFGF1 finds.
  if (eccno < 0 && list + 2 > std::min(nwr, kRefWords)) {
    IERR = -1;
    ELLEN = 0.0f;
    return;
  }
  for (std::size_t k = 0; k < 2; ++k) {
    // Example: ECCNO negative with GEONO and FIXNO positive puts the list at 13, so the ends use
    // w(14) and w(15); a number of 0 or less leaves that end without offset.
    const std::int32_t number = eccno >= 0 ? eccno : nint(w(list + 1 + static_cast<std::int32_t>(k)));
    if (number <= 0) continue;
    std::array<float, 16> e{};
    std::int32_t n = 0;
    st = fetch("GECCEN", number, e, n);
    if (st != 0) return failed("GECCEN", st);
    // Words 3-5 of GECCEN are the offset added to that end's coordinates.
    for (std::size_t j = 0; j < 3; ++j) x[k * 3 + j] += e[j + 2];
  }
  // XEND gets at most six coordinates, and fewer if it is shorter.
  for (std::size_t k = 0; k < 6 && k < XEND.size(); ++k) XEND[k] = x[k];
  const float dx = x[3] - x[0], dy = x[4] - x[1], dz = x[5] - x[2];
  ELLEN = std::sqrt(dx * dx + dy * dy + dz * dz);
}

void GETCAT(std::int32_t ISCON, std::string_view CATNAM, std::span<float> RARR, std::int32_t NRARR,
            std::int32_t& NDATA, std::int32_t& IERR) {
  IERR = 0;
  NDATA = 0;
  static constexpr std::string_view kCategories[] = {"SPROSECT", "SPROMATR", "SPROSEGM", "SPROHYDR",
                                                     "SPROCODE", "SPROORIE", "SPROECCE", "SPROPILE"};
  std::int32_t code = 0;
  for (std::size_t i = 0; i < std::size(kCategories); ++i)
    if (text_equal(CATNAM, kCategories[i])) code = static_cast<std::int32_t>(i) + 2;
  auto error = [&] {
    MSGPUT("GETCAT: Error from VIZUDUV:");
    MSGUSE(1);
    IERR = -1;
  };
  std::array<float, 200> list{};
  std::int32_t nlist = 0;
  std::int32_t st = fetch("SCONPLIS", ISCON, list, nlist);
  // Statuses from 7305 up return with no data and IERR 0; any other nonzero status is an error.
  if (st >= 7305) return;
  if (st != 0) return error();
  auto word = [](std::span<const float> r, std::int32_t nwr, std::int32_t k) {
    return k >= 1 && k <= std::min<std::int32_t>(nwr, static_cast<std::int32_t>(r.size()))
               ? nint(r[static_cast<std::size_t>(k - 1)])
               : 0;
  };
  const std::int32_t room = std::min<std::int32_t>(NRARR, static_cast<std::int32_t>(RARR.size()));
  // Word 3 holds the pair count; pair i is words 4+2i (a kind that must be 1) and 5+2i (the
  // SPROSELE number), so 2 pairs need at least 7 words.
  const std::int32_t npairs = word(list, nlist, 3);
  // A pair count beyond the record's words is a record that cannot be read.
  if (npairs < 0 || 3 + 2 * npairs > nlist) return error();
  std::array<float, 1024> selector{}, property{};
  for (std::int32_t i = 0; i < npairs; ++i) {
    if (word(list, nlist, 4 + 2 * i) != 1) {
      MSGPUT("Only selectors are treated in SCONPLIS");
      MSGUSE(1);
      IERR = -1;
      return;
    }
    std::int32_t nsel = 0;
    st = fetch("SPROSELE", word(list, nlist, 5 + 2 * i), selector, nsel);
    if (st != 0) return error();
    const std::int32_t m = word(selector, nsel, 3);
    if (m < 0 || 3 + 2 * m > nsel) return error();
    for (std::int32_t j = 0; j < m; ++j) {
      // In a selector, word 4+2j is a category code and word 5+2j the number of a property record
      // of that category.
      if (code == 0 || word(selector, nsel, 4 + 2 * j) != code) continue;
      std::int32_t nprop = 0;
      st = fetch(CATNAM, word(selector, nsel, 5 + 2 * j), property, nprop);
      // A property record that cannot be read is passed over without error.
      if (st != 0) continue;
      // Data words start at word 4, so a record of 3 words or fewer adds none.
      const std::int32_t count = std::max(nprop - 3, 0);
      // On overflow the call reports and stops, and NDATA keeps the words already copied.
      if (NDATA + count > room) {
        MSGPUT("GETCAT: Error from VIZUDUV:");
        MSGPUT("NDATA NOW GREATER THAN NRARR !");
        MSGUSE(1);
        IERR = -1;
        return;
      }
      std::copy_n(property.begin() + 3, count, RARR.begin() + NDATA);
      NDATA += count;
    }
  }
}

namespace detail {
// Afterwards the cache holds no record, so a call with IELNO 0 fails with -3 until an element is
// read.
void reset_element_properties() { cache = ReferenceCache{}; }
}  // namespace detail

}  // namespace torvi
