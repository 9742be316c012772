#include "toolkit/model_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dhs/control_area.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/next_record.hpp"
#include "results/data_groups.hpp"
#include "results/error_texts.hpp"
#include "results/record_fetch.hpp"
#include "results/sequential_media.hpp"
#include "results/superelements.hpp"
#include "runtime/model_file_error.hpp"
#include "runtime/strings.hpp"
#include "toolkit/datatype_dictionary.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/model_files.hpp"
#include "toolkit/model_words.hpp"

namespace torvi {
namespace {

constexpr std::int32_t kBeam = 15;
constexpr std::int32_t kBeamNodes = 2;
constexpr std::size_t kRecordWords = 1024;
// The buffer of a walk over all records of a group: a set or concept record
// longer than this is not checked for its counts (the load pass reads them
// with smaller buffers and stops on a longer one itself).
constexpr std::size_t kWalkWords = std::size_t{1} << 16;
// Element numbers named per element type kept out of the load pass.
constexpr std::size_t kElementsNamed = 5;
// The size beyond which a coordinate is refused: 10,000 km in metres, more
// than any structure or site coordinate (a northing of a projected grid)
// needs. Within it every product of the load pass stays a finite single
// precision real; ten times more (1E+8) overflows the sums of the moments.
constexpr float kLargestCoordinate = 1.0e7F;
constexpr char kLargestCoordinateText[] = "1E+7";

// A record was read (whole or its first part; 7351 and 7352 note further
// records of the same identification).
bool read_ok(std::int32_t st) { return st == 0 || st == 7304 || st == 7351 || st == 7352; }
// The group or the record is not in the data.
bool absent(std::int32_t st) { return st == 7305 || st == 7306 || st == 7309 || st == 7331 || st == 7336; }

// A record as the check keeps it: its words read (the length word first).
struct Record {
  std::vector<float> w;
  std::int32_t words() const { return static_cast<std::int32_t>(w.size()); }
  float real(std::int32_t k) const { return k >= 1 && k <= words() ? w[static_cast<std::size_t>(k - 1)] : 0.0F; }
  std::int32_t word(std::int32_t k) const { return nint(real(k)); }
};

// "status S: its text" of a record routine.
std::string status_text(std::int32_t st) {
  std::array<char, 60> text{};
  EMSG73(st, text);
  return "status " + std::to_string(st) + ": " + std::string(trim_text(text_view(text)));
}

// Gives every record of data group NAME in the selected data, in the order
// of their references and with its first LIMIT words, to VISIT until VISIT
// answers false. 0 at the end of the group, also where the group is not in
// the data or holds no records (a declaration without records); else the
// status of the read that failed.
std::int32_t walk_records(std::string_view name, std::size_t limit, const std::function<bool(const Record&)>& visit) {
  std::int32_t st = 0;
  RWND73(name, 0, st);
  if (absent(st) || st == 7303) return 0;
  if (st != 0) return st;
  std::array<char, 8> group{};
  assign_text(group, name);
  std::vector<float> rec(limit);
  for (;;) {
    std::int32_t nwr = 0;
    GREC73(group, nwr, rec, static_cast<std::int32_t>(rec.size()), st);
    if (st == 7303 || absent(st)) return 0;
    if (!read_ok(st)) return st;
    const auto n = static_cast<std::ptrdiff_t>(std::clamp<std::int32_t>(nwr, 0, static_cast<std::int32_t>(limit)));
    if (!visit(Record{{rec.begin(), rec.begin() + n}})) return 0;
  }
}

// The record of NAME with reference REF in the selected data into R (empty
// where it is not read); the status of the fetch.
std::int32_t fetch_record(std::string_view name, std::int32_t ref, Record& r) {
  const std::array<std::int32_t, 1> refs{ref};
  std::vector<float> rec(kRecordWords);
  std::int32_t nwr = 0, st = 0;
  GRES73(name, nwr, refs, 1, rec, static_cast<std::int32_t>(rec.size()), st);
  r = Record{};
  if (!read_ok(st)) return st;
  const auto n = static_cast<std::ptrdiff_t>(std::clamp<std::int32_t>(nwr, 0, static_cast<std::int32_t>(kRecordWords)));
  r.w.assign(rec.begin(), rec.begin() + n);
  return st;
}

// The checks of one superelement type, whose data are selected and whose
// records come from FILE.
class TypeCheck {
 public:
  TypeCheck(std::string file, std::int32_t nodes, std::int32_t elements, bool eccentric_ends)
      : file_(std::move(file)), nodes_(nodes), elements_(elements), eccentric_ends_(eccentric_ends) {}

  bool run(std::int32_t& beams);
  // The coordinates and external numbers of the type's nodes, by internal
  // number (after run).
  const std::vector<std::array<float, 3>>& points() const { return point_; }
  const std::vector<std::int32_t>& external() const { return external_; }

 private:
  std::string at(std::string_view name, std::int32_t ref) const { return model_record_place(file_, name, ref); }
  bool fail(const std::string& text) const {
    report_model_file_error(text);
    return false;
  }
  // A read of the model database that failed: named with its status, never
  // taken as the end of the records or as a record not there.
  bool read_failed(std::string_view name, std::int32_t st) const {
    return fail(file_ + ": the " + std::string(name) + " records cannot be read back from the model database (" +
                status_text(st) + ")");
  }
  // Word K of the record as the file gives it (word 1 first) holds a whole
  // number, else the error naming it: WHERE and WHAT name the record, SHIFT is
  // 1 where the database put the record's length before its words.
  bool whole(const std::string& where, const std::string& what, const Record& r, std::int32_t shift,
             std::int32_t k, std::string_view word_name) const {
    if (k + shift > r.words() || whole_number(r.real(k + shift))) return true;
    return fail(where + ": " + what + " gives " + model_real_text(r.real(k + shift)) + " in word " + std::to_string(k) +
                " (" + std::string(word_name) + "); a word that numbers, counts or chooses holds a whole number");
  }
  bool all_records(std::string_view name, std::vector<Record>& out) const;
  // The record of NAME with reference REF: false after a failed read; FOUND
  // says whether it is there.
  bool fetch(std::string_view name, std::int32_t ref, Record& r, bool& found) const;
  bool check_nodes();
  bool check_node(const Record& n);
  bool check_coordinates(std::int32_t n, const Record& c);
  bool check_element(const Record& e);
  bool check_element_words(const Record& e);
  bool check_references();
  bool reference_number(const std::string& where, const std::string& element, const Record& ref, std::int32_t field,
                        std::string_view name, std::int32_t node, std::string_view read, std::int32_t& number,
                        std::int32_t& word) const;
  bool check_beam_section(const Record& e, const Record& ref);
  bool check_named_record(const std::string& where, const std::string& element, std::string_view name,
                          std::int32_t number, const std::string& listed, std::int32_t words,
                          std::string_view need) const;
  bool check_beam_references(const Record& e);
  void check_beam_length(const Record& e);
  bool check_repeats(std::string_view name, const std::function<bool(std::int64_t)>& read) const;
  bool check_sections();
  bool check_section(std::string_view kind, const Record& g);
  bool check_pipe(const Record& g);
  bool check_own_counts(std::string_view name);
  bool check_load_cases();
  bool check_own_words(std::string_view name, const Record& r);
  void report_excluded() const;

  std::string file_;
  std::int32_t nodes_;
  std::int32_t elements_;
  bool eccentric_ends_;  // the load pass reads the GECCEN records the beams name
  std::vector<std::int32_t> external_;           // external number of each internal node number
  std::vector<std::array<float, 3>> point_;      // coordinates of each internal node number
  std::set<std::int32_t> missing_sections_;
  std::set<std::int32_t> named_sections_;        // sections the beams' GEONO name
  std::set<std::int32_t> beams_;                 // internal numbers of the beams
  std::set<std::int32_t> named_vectors_;         // GUNIVEC the beams' TRANSNO name
  std::set<std::int32_t> named_eccentricities_;  // GECCEN the beams' ECCNO name
  // The first record of each of them per section group, and the group the
  // section lookup takes each number from.
  std::map<std::pair<std::string_view, std::int32_t>, std::vector<float>> sections_;
  std::map<std::int32_t, std::string_view> section_kind_;
  std::map<std::int32_t, std::vector<std::int32_t>> excluded_;  // external numbers of elements by type, not beams
  std::string zero_length_;  // the first beam without a length
};

// Every record of data group NAME in the selected data, in the order of their
// references. False after a failed read.
bool TypeCheck::all_records(std::string_view name, std::vector<Record>& out) const {
  out.clear();
  const std::int32_t st = walk_records(name, kWalkWords, [&](const Record& r) {
    out.push_back(r);
    return true;
  });
  return st == 0 || read_failed(name, st);
}

bool TypeCheck::fetch(std::string_view name, std::int32_t ref, Record& r, bool& found) const {
  const std::int32_t st = fetch_record(name, ref, r);
  found = read_ok(st);
  return found || absent(st) || read_failed(name, st);
}

// A GNODE: whole external and internal numbers, the internal one in 1..N.
bool TypeCheck::check_node(const Record& n) {
  const std::string what = "GNODE of node " + model_real_text(n.real(2));
  const std::string where = at("GNODE", n.word(3));
  if (!whole(where, what, n, 1, 1, "NODEX, the external node number") ||
      !whole(where, what, n, 1, 2, "NODENO, the internal node number"))
    return false;
  const std::int32_t internal = n.word(3);
  if (internal < 1 || internal > nodes_)
    return fail(where + ": GNODE of node " + std::to_string(n.word(2)) + " has internal number " +
                std::to_string(internal) + "; the internal node numbers run from 1 to " + std::to_string(nodes_) +
                ", one for each GNODE record" + declared_instead(file_, "GNODE"));
  external_[static_cast<std::size_t>(internal)] = n.word(2);
  return true;
}

// Whether the numbers S hold the number N of a record's key.
bool holds(const std::set<std::int32_t>& s, std::int64_t n) {
  return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max() &&
         s.contains(static_cast<std::int32_t>(n));
}

// A record of NAME, a group read for some numbers only, given twice with
// other words under a number READ says the run reads: refused (the database
// keeps the first, another program may take the other).
bool TypeCheck::check_repeats(std::string_view name, const std::function<bool(std::int64_t)>& read) const {
  const std::string repeated = repeated_record_error(
      file_, [&](std::string_view group, std::int64_t number) { return trim_text(group) == name && read(number); });
  return repeated.empty() || fail(repeated);
}

bool TypeCheck::check_nodes() {
  external_.assign(static_cast<std::size_t>(nodes_) + 1, 0);
  point_.assign(static_cast<std::size_t>(nodes_) + 1, {});
  std::vector<Record> nodes;
  if (!all_records("GNODE", nodes)) return false;
  for (const Record& n : nodes)
    if (!check_node(n)) return false;
  if (!check_repeats("GCOORD", [&](std::int64_t n) { return n >= 1 && n <= nodes_; })) return false;
  for (std::int32_t n = 1; n <= nodes_; ++n) {
    Record c;
    bool found = false;
    if (!fetch("GCOORD", n, c, found)) return false;
    if (!found || c.words() < 5)
      return fail(at("GNODE", n) + ": node " + std::to_string(external_[static_cast<std::size_t>(n)]) +
                  " (internal number " + std::to_string(n) +
                  ") has no GCOORD record" + declared_instead(file_, "GCOORD") +
                  "; every GNODE needs a GCOORD with its internal number and coordinates");
    if (!whole(at("GCOORD", n), "GCOORD of node " + std::to_string(external_[static_cast<std::size_t>(n)]), c, 1, 1,
               "NODENO, the internal node number") ||
        !check_coordinates(n, c))
      return false;
  }
  return true;
}

// The coordinates of node N: finite, and within the size a structure has.
bool TypeCheck::check_coordinates(std::int32_t n, const Record& c) {
  static constexpr std::array<const char*, 3> kAxis{"x", "y", "z"};
  for (std::int32_t k = 0; k < 3; ++k) {
    const float v = c.real(3 + k);
    point_[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] = v;
    if (std::isfinite(v) && std::fabs(v) <= kLargestCoordinate) continue;
    return fail(at("GCOORD", n) + ": GCOORD of node " + std::to_string(external_[static_cast<std::size_t>(n)]) +
                " (internal number " + std::to_string(n) + ") gives " + kAxis[static_cast<std::size_t>(k)] + " = " +
                model_real_text(v) + "; a coordinate is a finite number of at most " + kLargestCoordinateText +
                " in size");
  }
  return true;
}

// The words of a GELMNT1 that number or choose: its numbers, its type and,
// for a beam, its two node words.
bool TypeCheck::check_element_words(const Record& e) {
  const std::string what = "GELMNT1 of element " + model_real_text(e.real(2));
  const std::string where = at("GELMNT1", e.word(3));
  if (!whole(where, what, e, 1, 1, "ELNOX, the external element number") ||
      !whole(where, what, e, 1, 2, "ELNO, the internal element number") ||
      !whole(where, what, e, 1, 3, "ELTYP, the element type"))
    return false;
  if (e.word(4) != kBeam) return true;
  return whole(where, what, e, 1, 5, "NODIN1, a node number") && whole(where, what, e, 1, 6, "NODIN2, a node number");
}

bool TypeCheck::check_element(const Record& e) {
  if (!check_element_words(e)) return false;
  const std::int32_t external = e.word(2), internal = e.word(3), type = e.word(4);
  if (internal < 1 || internal > elements_)
    return fail(at("GELMNT1", internal) + ": GELMNT1 of element " + std::to_string(external) +
                " has internal number " + std::to_string(internal) + "; the internal element numbers run from 1 to " +
                std::to_string(elements_) + ", one for each GELMNT1 record" + declared_instead(file_, "GELMNT1"));
  std::int32_t count = 0, ierr = 0;
  ELNNOD(type, count, ierr);
  // An element that no type defines cannot be walked by the load pass, which
  // passes over elements of the defined types other than beams.
  if (ierr != 0)
    return fail(at("GELMNT1", internal) + ": GELMNT1 of element " + std::to_string(external) + " has element type " +
                std::to_string(type) + ", which is not a defined element type; type 15 is a beam, and the elements "
                "of the other defined types are kept out of the load pass");
  if (e.words() < 5 + count)
    return fail(at("GELMNT1", internal) + ": GELMNT1 of element " + std::to_string(external) + " holds " +
                std::to_string(std::max(e.words() - 1, 0)) + " words; an element of type " + std::to_string(type) +
                " needs " + std::to_string(4 + count) + ": its external and internal numbers, its type, a word not "
                "used and its " + std::to_string(count) + " internal node numbers");
  if (type != kBeam) {
    excluded_[type].push_back(external);
    return true;
  }
  for (const std::int32_t node : {e.word(6), e.word(7)})
    if (node < 1 || node > nodes_)
      return fail(at("GELMNT1", internal) + ": GELMNT1 of element " + std::to_string(external) + " names node " +
                  std::to_string(node) + ", which no GNODE defines; its node words hold internal node numbers, 1 to " +
                  std::to_string(nodes_));
  return true;
}

// The GELREF1 records: one that the load pass reads, keyed by the internal
// number of a beam, gives that number whole (one of 2.5 would be taken as
// element 3's). One of another element is not read; one of a number that no
// element has is named in the listing, and both are passed over.
bool TypeCheck::check_references() {
  std::vector<Record> refs;
  if (!all_records("GELREF1", refs)) return false;
  for (const Record& r : refs) {
    const std::int32_t internal = r.word(2);
    if (beams_.contains(internal)) {
      const std::string what = "GELREF1 of internal element number " + model_real_text(r.real(2));
      if (!whole(at("GELREF1", internal), what, r, 1, 1, "ELNO, the internal element number")) return false;
      continue;
    }
    if (internal >= 1 && internal <= elements_) continue;
    const std::string place = model_record_place_written(file_, "GELREF1", r.real(2));
    std::string said = place.substr(std::min(place.size(), file_.size())) + ": GELREF1 of internal element number " +
                       model_real_text(r.real(2)) + " names no element of the file (internal numbers 1 to " +
                       std::to_string(elements_) + "); the load pass does not read it";
    UPCASE(said);
    io::write_line(KELE.IW, "     " + file_ + said);
  }
  return true;
}

// Word K of a GELREF1 record R as the file counts its words (R holds the
// record's length first).
float gelref1_real(const Record& r, std::int32_t k) { return r.real(k + 1); }
std::int32_t gelref1_word(const Record& r, std::int32_t k) { return r.word(k + 1); }

// The number the load pass reads from the GELREF1 word FIELD (9-12, NAME) of
// beam ELEMENT for its node NODE: the word itself, or, where it is negative,
// the node's number in its per-node list, which must lie within the record
// and be whole (READ names it in messages). Out: NUMBER, and WORD the word
// it is in. False after the error.
bool TypeCheck::reference_number(const std::string& where, const std::string& element, const Record& ref,
                                 std::int32_t field, std::string_view name, std::int32_t node, std::string_view read,
                                 std::int32_t& number, std::int32_t& word) const {
  word = field;
  if (gelref1_word(ref, field) < 0) {
    word = reference_list_word(field, kBeamNodes, [&](std::int32_t k) { return gelref1_word(ref, k); }) + node - 1;
    const std::int32_t words = ref.words() - 1;
    if (word > words)
      return fail(where + ": " + element + " gives " + std::string(name) + " " +
                  model_real_text(gelref1_real(ref, field)) + " in word " + std::to_string(field) +
                  ", a list of one number per node after word 12, but holds " + std::to_string(words) +
                  " words; the load pass reads word " + std::to_string(word) + " (" + std::string(read) + ")");
    if (!whole(where, element, ref, 1, word, std::string(name) + " list, " + std::string(read))) return false;
  }
  number = gelref1_word(ref, word);
  return true;
}

// Where NUMBER came from a per-node list: " in word K (READ)", else nothing.
std::string listed_at(std::int32_t field, std::int32_t word, std::string_view read) {
  return word == field ? std::string() : " in word " + std::to_string(word) + " (" + std::string(read) + ")";
}

// The section of a beam, from its GELREF1 REF: a number of 1 or more, in
// word 9 or first in its per-node list; one that the file does not hold makes
// its members general beams (a listing line).
bool TypeCheck::check_beam_section(const Record& e, const Record& ref) {
  const std::int32_t external = e.word(2), internal = e.word(3);
  const std::string element = "GELREF1 of element " + std::to_string(external);
  const std::string where = at("GELREF1", internal);
  if (ref.words() < 13)
    return fail(where + ": " + element + " holds " + std::to_string(std::max(ref.words() - 1, 0)) +
                " words; a GELREF1 holds 12 words and its lists, its section number (GEONO) in word 9");
  if (!whole(where, element, ref, 1, 9, "GEONO, the section number") ||
      !whole(where, element, ref, 1, 12, "TRANSNO, the number of the local-axis vector"))
    return false;
  // FIXNO is not read, nor ECCNO where the ends are the end nodes, but a list
  // of their own moves the lists after them.
  const bool listed_after = gelref1_word(ref, 12) < 0 || (eccentric_ends_ && gelref1_word(ref, 11) < 0);
  if ((eccentric_ends_ || listed_after) && !whole(where, element, ref, 1, 11, "ECCNO, the eccentricity number"))
    return false;
  if (listed_after && !whole(where, element, ref, 1, 10, "FIXNO, whose list comes before the ECCNO and TRANSNO lists"))
    return false;
  constexpr std::string_view kFirstSection = "the section of its first node";
  std::int32_t section = 0, word = 0;
  if (!reference_number(where, element, ref, 9, "GEONO", 1, kFirstSection, section, word)) return false;
  if (section < 1)
    return fail(where + ": " + element + " gives section number (GEONO) " + std::to_string(section) +
                listed_at(9, word, kFirstSection) + "; a beam's GEONO is the number of its section record, 1 or more");
  named_sections_.insert(section);
  if (missing_sections_.contains(section)) return true;
  float size = 0.0f, area = 0.0f;
  std::array<char, 8> kind{};
  GEOSEC(section, size, area, kind);
  if (!trim_text(text_view(kind)).empty()) return true;
  missing_sections_.insert(section);
  io::write_line(KELE.IW, "     " + file_ + " HOLDS NO SECTION NUMBER " + std::to_string(section) +
                              " (GEONO OF THE GELREF1 OF ELEMENT " + std::to_string(external) +
                              "): ITS MEMBERS ARE GENERAL BEAMS");
  return true;
}

// The record of NAME with number NUMBER that a beam's GELREF1 names (WHERE,
// ELEMENT): there, of at least WORDS words, its number whole, and its words
// 2-4 (a vector or an offset of the member's ends, in the axes of the
// superelement) finite and within the size of a coordinate; NEED says what
// the beam takes from it.
bool TypeCheck::check_named_record(const std::string& where, const std::string& element, std::string_view name,
                                   std::int32_t number, const std::string& listed, std::int32_t words,
                                   std::string_view need) const {
  const std::string group(name);
  Record r;
  bool found = false;
  if (!fetch(name, number, r, found)) return false;
  if (!found || r.words() < words)
    return fail(where + ": " + element + " names " + group + " " + std::to_string(number) + listed +
                ", which the file does not hold" + declared_instead(file_, group) + "; " + std::string(need));
  const std::string what = group + " " + std::to_string(number);
  if (!whole(at(group, number), what, r, 1, 1, "its number, which the GELREF1 names")) return false;
  for (std::int32_t k = 2; k <= 4; ++k) {
    const float v = r.real(k + 1);
    if (std::isfinite(v) && std::fabs(v) <= kLargestCoordinate) continue;
    return fail(at(group, number) + ": " + what + " gives " + model_real_text(v) + " in word " + std::to_string(k) +
                "; its words 2-4 are " + (name == "GUNIVEC" ? "a unit vector" : "an offset of a member's end") +
                ", finite numbers of at most " + kLargestCoordinateText + " in size, as a coordinate is");
  }
  return true;
}

// The GELREF1 of a beam, its section and the local axes and eccentric ends
// that it names, each in its word or in a per-node list as the load pass
// reads it: the vector of the first node (the axes are the member's), the
// eccentricities of both ends.
bool TypeCheck::check_beam_references(const Record& e) {
  const std::int32_t external = e.word(2), internal = e.word(3);
  Record ref;
  bool found = false;
  if (!fetch("GELREF1", internal, ref, found)) return false;
  if (!found)
    return fail(at("GELMNT1", internal) + ": beam element " + std::to_string(external) + " (internal number " +
                std::to_string(internal) + ") has no GELREF1 record" + declared_instead(file_, "GELREF1") +
                "; a beam's GELREF1 gives its section (GEONO) and its local axes");
  if (!check_beam_section(e, ref)) return false;
  const std::string element = "GELREF1 of element " + std::to_string(external);
  const std::string where = at("GELREF1", internal);
  static constexpr std::array<std::string_view, 2> kEnd{"the eccentricity of its end 1",
                                                        "the eccentricity of its end 2"};
  // The ends are placed by their eccentricities unless special option 8
  // takes the end nodes themselves.
  for (std::int32_t node = 1; eccentric_ends_ && node <= kBeamNodes; ++node) {
    if (gelref1_word(ref, 11) >= 0 && node > 1) break;
    const std::string_view read = kEnd[static_cast<std::size_t>(node - 1)];
    std::int32_t number = 0, word = 0;
    if (!reference_number(where, element, ref, 11, "ECCNO", node, read, number, word)) return false;
    if (number < 1) continue;
    named_eccentricities_.insert(number);
    if (!check_named_record(where, element, "GECCEN", number, listed_at(11, word, read), 0,
                            "a beam's eccentric ends need that GECCEN record"))
      return false;
  }
  constexpr std::string_view kAxes = "the vector of its first node";
  std::int32_t vector = 0, word = 0;
  if (!reference_number(where, element, ref, 12, "TRANSNO", 1, kAxes, vector, word)) return false;
  if (vector < 1) return true;
  named_vectors_.insert(vector);
  return check_named_record(where, element, "GUNIVEC", vector, listed_at(12, word, kAxes), 5,
                            "a beam's local axes need that GUNIVEC record");
}

// A beam whose two node words name one node, or two nodes at one point, has
// no length: the load pass stops on it (ZERO LENGTH MEMBER), and the run's
// first error line names the file and the element (noted once the other
// checks passed, so that an error that stops the run first stays first).
void TypeCheck::check_beam_length(const Record& e) {
  const std::int32_t n1 = e.word(6), n2 = e.word(7);
  const auto& p1 = point_[static_cast<std::size_t>(n1)];
  const auto& p2 = point_[static_cast<std::size_t>(n2)];
  if (n1 != n2 && p1 != p2) return;
  const std::string ends = n1 == n2 ? "names node " + std::to_string(external_[static_cast<std::size_t>(n1)]) +
                                          " at both ends"
                                    : "joins nodes " + std::to_string(external_[static_cast<std::size_t>(n1)]) +
                                          " and " + std::to_string(external_[static_cast<std::size_t>(n2)]) +
                                          ", which lie at one point";
  if (!zero_length_.empty()) return;
  zero_length_ = (at("GELMNT1", e.word(3)) + ": beam element " + std::to_string(e.word(2)) + " " + ends +
                        "; a beam has a length: the load pass stops on it as a ZERO LENGTH MEMBER");
}

// The pipe section used: an outer diameter above 0, an inner diameter and a
// wall thickness of 0 or more (a pipe's size is given by the user, never
// taken as flooded from its sign), the inner diameter at most the outer one
// and, where it is not given, the wall at most the radius.
bool TypeCheck::check_pipe(const Record& g) {
  const float di = g.real(3), dy = g.real(4), t = g.real(5);
  std::string what;
  if (!(dy > 0.0F)) what = "outer diameter DY = " + model_real_text(dy);
  else if (!(di >= 0.0F)) what = "inner diameter DI = " + model_real_text(di);
  else if (!(t >= 0.0F)) what = "wall thickness T = " + model_real_text(t);
  // An inner diameter past the outer one is a pipe's sizes out of their
  // columns (a DY written to the left reads as DI): loads on the wrong size.
  else if (di > dy) what = "inner diameter DI = " + model_real_text(di) + ", more than its outer diameter DY = " +
                           model_real_text(dy);
  // Without DI the load pass takes DY - 2T for it: a wall thicker than the
  // radius gives a negative inner diameter and a wrong steel area.
  else if (di == 0.0F && t > dy / 2) what = "wall thickness T = " + model_real_text(t) + " and no DI, T more than "
                                             "half its outer diameter DY = " + model_real_text(dy);
  if (what.empty()) return true;
  return fail(at("GPIPE", g.word(2)) + ": GPIPE of section " + std::to_string(g.word(2)) + " gives " + what +
              "; a pipe's DY is above 0, its DI and T are 0 or more, its DI is at most its DY, and without a DI "
              "its T is at most half its DY");
}

// A section record of KIND of a number that a beam names: a whole number,
// given once in its group (a second record of that number with other words
// in the same group is refused; one word for word is noted and passed
// over), and a pipe's sizes. The section lookup takes the first group that
// holds the number, in its fixed order: a record of a later group (the
// general properties of a GBEAMG under a pipe's number, as exports write
// them) is not read, and the listing says so.
bool TypeCheck::check_section(std::string_view kind, const Record& g) {
  const std::string name(kind);
  const std::string what = name + " of section " + model_real_text(g.real(2));
  if (!whole(at(name, g.word(2)), what, g, 1, 1, "GEONO, the section number")) return false;
  const std::int32_t number = g.word(2);
  const auto [first, fresh] = sections_.try_emplace({kind, number}, g.w);
  if (!fresh) {
    if (first->second == g.w) {
      io::write_line(KELE.IW, "     " + file_ + ": " + name + " OF SECTION " + std::to_string(number) +
                                  " IS GIVEN TWICE WITH THE SAME WORDS; THE REPEAT IS PASSED OVER");
      return true;
    }
    return fail(at(name, number) + ": " + name + " and a further " + name + " record both give section " +
                std::to_string(number) + " with other words; a section of a number is given once in its group (an "
                "exact repeat is passed over)");
  }
  const auto [taken, first_group] = section_kind_.try_emplace(number, kind);
  if (first_group) return kind != "GPIPE" || check_pipe(g);
  io::write_line(KELE.IW, "     " + file_ + ": SECTION " + std::to_string(number) + " IS GIVEN BY " +
                              std::string(taken->second) + " AND " + name + "; THE LOAD PASS TAKES THE " +
                              std::string(taken->second) + " AND DOES NOT READ THE " + name);
  return true;
}

// The section records of the numbers that the beams name.
bool TypeCheck::check_sections() {
  std::vector<Record> records;
  for (const std::string_view kind : kSectionRecords) {
    if (!all_records(kind, records)) return false;
    for (const Record& g : records)
      if (named_sections_.contains(g.word(2)) && !check_section(kind, g)) return false;
  }
  return true;
}

// Whether the run reads word K (3 or more) of record R of NAME as a number
// or a count. A property record chooses by its codes, of which the run reads
// those that round to 500-506 (the others, and its values, it passes over);
// a set's words 3 and 5 are not read.
bool read_as_number(std::string_view name, const Record& r, std::int32_t k) {
  if (name == "SPROHYDR") return k >= 4 && k % 2 == 0 && r.word(k) >= kFirstHydroCode && r.word(k) <= kLastHydroCode;
  if (name == "GSETMEMB") return k != 3 && k != 5;
  return true;
}

// The words of a record of NAME that counts its own words: word 1 and the
// words that number, count or choose are whole numbers.
bool TypeCheck::check_own_words(std::string_view name, const Record& r) {
  const std::string group(name);
  const std::string what = group + " of reference " + model_real_text(r.real(2));
  const std::string where = at(group, r.word(2));
  if (!whole(where, what, r, 0, 1, "NFIELD, its number of words") || !whole(where, what, r, 0, 2, "its reference"))
    return false;
  if (name == "SCONCEPT") return whole(where, what, r, 0, 5, "the concept it refers to");
  for (std::int32_t k = 3; k <= r.words(); ++k) {
    if (!read_as_number(name, r, k)) continue;
    if (!whole(where, what, r, 0, k, name == "SPROHYDR" ? "a property code" : "a count or a number")) return false;
    // The value of the flooding code chooses: the buoyancy takes a member
    // for flooded at 1 alone, the added mass at any value but 0.
    if (name != "SPROHYDR" || r.word(k) != kFirstHydroCode || k + 1 > r.words()) continue;
    const float flooded = r.real(k + 1);
    if (flooded == 0.0F || flooded == 1.0F) continue;
    return fail(where + ": " + what + " gives " + model_real_text(flooded) + " in word " + std::to_string(k + 1) +
                " (the value of property code 500, the flooding); the flooding is 1 (flooded) or 0 (not flooded)");
  }
  return true;
}

// The records of NAME, which count their own words: whole numbers where they
// number, count or choose, and counts that agree with the words that follow.
bool TypeCheck::check_own_counts(std::string_view name) {
  std::vector<Record> records;
  if (!all_records(name, records)) return false;
  for (const Record& r : records) {
    if (r.words() >= static_cast<std::int32_t>(kWalkWords)) continue;
    if (!check_own_words(name, r)) return false;
    const std::string fault = count_words_fault(name, r.w);
    if (fault.empty()) continue;
    return fail(at(name, r.word(2)) + ": " + std::string(name) + " of reference " + std::to_string(r.word(2)) + ": " +
                fault + "; the counts of a record agree with the words that follow them");
  }
  return true;
}

// The load case of every load record, the key that the run's highest load
// case is counted by: a whole number (a load case of 2.5 would be counted as
// 3). Read in parts: only the key is looked at.
bool TypeCheck::check_load_cases() {
  for (const DatatypeEntry& e : KAFDTB().slots) {
    if (!text_equal(trim_text(text_view(e.category)), "LOAD")) continue;
    const std::int32_t keys = std::clamp(e.properties[4], 0, kMaxKeyFields);
    std::int32_t position = 0;
    for (std::int32_t i = 0; i < keys && position == 0; ++i)
      if (text_equal(trim_text(text_view(e.keys[static_cast<std::size_t>(i)].kind)), "LOAD"))
        position = e.keys[static_cast<std::size_t>(i)].position;
    if (position < 2) continue;
    const std::string name(trim_text(text_view(e.name)));
    bool ok = true;
    std::int32_t shift = -1;
    const std::int32_t st = walk_records(name, 64, [&](const Record& r) {
      if (shift < 0) {
        std::int32_t ind = 0, nref = 0, type = 0, lst = 0;
        IDGI73(name, ind, nref, type, lst);
        shift = added_length_word(type, nref);
      }
      // Named at its own record: one of 2.5 is not the record of load case 3.
      ok = whole(model_record_place_written(file_, name, r.real(position)), name, r, shift, position - shift,
                 "the load case");
      return ok;
    });
    if (st != 0) return read_failed(name, st);
    if (!ok) return false;
  }
  return true;
}

// The elements kept out of the load pass, per type: named in the listing, and
// in one warning for standard error.
void TypeCheck::report_excluded() const {
  if (excluded_.empty()) return;
  std::string warning;
  for (const auto& [type, numbers] : excluded_) {
    std::string first;
    for (std::size_t i = 0; i < numbers.size() && i < kElementsNamed; ++i)
      first += (i > 0 ? ", " : "") + std::to_string(numbers[i]);
    if (numbers.size() > kElementsNamed) first += ", ...";
    const std::string count = std::to_string(numbers.size()) + (numbers.size() == 1 ? " element" : " elements");
    std::string listed = count;
    UPCASE(listed);
    io::write_line(KELE.IW, "     " + file_ + ": ELEMENTS OF TYPE " + std::to_string(type) +
                                " TAKE NO LOADS (ONLY BEAMS, TYPE 15, DO): " + listed + " (" + first + ")");
    warning += (warning.empty() ? "" : "; ") + std::string("type ") + std::to_string(type) + ": " + count + " (" +
               first + ")";
  }
  note_model_file_warning(file_ + " holds elements that take no loads (only beams, type 15, do): " + warning);
}

bool TypeCheck::run(std::int32_t& beams) {
  if (!check_nodes()) return false;
  std::vector<Record> elements;
  if (!all_records("GELMNT1", elements)) return false;
  for (const Record& e : elements) {
    if (!check_element(e)) return false;
    if (e.word(4) == kBeam) beams_.insert(e.word(3));
  }
  if (!check_repeats("GELREF1", [&](std::int64_t n) { return holds(beams_, n); }) ||
      !check_references())
    return false;
  for (const Record& e : elements) {
    if (e.word(4) != kBeam) continue;
    ++beams;
    if (!check_beam_references(e)) return false;
    check_beam_length(e);
  }
  if (!check_repeats("GUNIVEC", [&](std::int64_t n) { return holds(named_vectors_, n); }) ||
      !check_repeats("GECCEN", [&](std::int64_t n) { return holds(named_eccentricities_, n); }))
    return false;
  if (!check_sections()) return false;
  for (const std::string_view name : kSelfCountedGroups)
    if (!check_own_counts(name)) return false;
  if (!check_load_cases()) return false;
  report_excluded();
  if (!zero_length_.empty()) note_model_file_error(zero_length_);
  return true;
}

// The placement of each occurrence of a type in the global axes, as the load
// pass takes it (GEOCUR): a superelement's own RSUPTRAN, or the product of
// the GELMNT2 placements above it. It is inverted there, and every node of
// the type is placed by the inverse: a placement that cannot be inverted, or
// that puts a node past the coordinate bound (integers read with implied
// decimals give a matrix of 1E-08), is refused naming the record it comes
// from. The words of a superelement's own RSUPTRAN are checked first.
class PlacementCheck {
 public:
  PlacementCheck(const TypeCheck& type, std::string data_file) : type_(type), data_file_(std::move(data_file)) {}
  bool run(std::int32_t occurrence_reference);

 private:
  bool fail(const std::string& text) const {
    report_model_file_error(text);
    return false;
  }
  bool check_own_words(const std::string& file);
  void find_source(std::int32_t reference);

  const TypeCheck& type_;
  std::string data_file_;
  std::string place_;  // the record the placement comes from, with its file and line
  std::string what_;   // that record, named
};

bool select_reference(std::int32_t reference) {
  std::int32_t r = reference, st = 0;
  CSEL73(r, st);
  return st == 0 || st == 7337;
}

// The words of the RSUPTRAN records of the selected superelement, read from
// FILE: 18 words, its reference 1, as GEOCUR reads it.
bool PlacementCheck::check_own_words(const std::string& file) {
  std::string fault;
  float reference = 0.0F;
  // A read that fails is left to the load pass, which says so itself.
  // Words after the 18th are passed over; a record of fewer, or of another
  // reference, leaves the placement the run reads without its words.
  walk_records("RSUPTRAN", 64, [&](const Record& r) {
    reference = r.real(2);
    if (nint(r.real(1)) < 18) fault = model_real_text(r.real(1)) + " in word 1 (NFIELD, its number of words)";
    else if (nint(reference) != 1) fault = model_real_text(reference) + " in word 2 (its reference)";
    return fault.empty();
  });
  if (!fault.empty())
    return fail(model_record_place(file, "RSUPTRAN", nint(reference)) + ": RSUPTRAN gives " + fault +
                "; an RSUPTRAN holds 18 words: 18, its reference 1, and the 4 x 4 placement by columns, which the "
                "run reads from words 3-18");
  const std::string repeated =
      repeated_record_error(file, [](std::string_view name, std::int64_t) { return trim_text(name) == "RSUPTRAN"; });
  return repeated.empty() || fail(repeated);
}

// The record the placement of the superelement REFERENCE comes from: its own
// RSUPTRAN, or the GELMNT2 that connects it to the superelement above it.
void PlacementCheck::find_source(std::int32_t reference) {
  const std::string file = model_file_of_reference(reference);
  bool formatted = true;
  if (transfer_record_place(file, "RSUPTRAN", 1, formatted) > 0) {
    place_ = model_record_place(file, "RSUPTRAN", 1);
    what_ = "RSUPTRAN";
    return;
  }
  place_ = file;
  what_ = "the placement of superelement " + file;
  if (!select_reference(0)) return;
  Record own, above;
  if (!read_ok(fetch_record("HIERARCH", reference, own))) return;
  const std::int32_t assembly = own.word(7);
  if (!read_ok(fetch_record("HIERARCH", assembly, above))) return;
  for (std::int32_t c = 1; c <= above.word(8); ++c) {
    if (above.word(8 + c) != reference) continue;
    place_ = model_record_place(model_file_of_reference(assembly), "GELMNT2", c);
    what_ = "GELMNT2 of connection " + std::to_string(c) + (own.word(7) > 1 ? " (with the placements above it)" : "");
    return;
  }
}

bool PlacementCheck::run(std::int32_t reference) {
  if (!select_reference(reference)) return true;
  std::int32_t st = 0;
  RWND73("IDENT", 0, st);
  std::array<char, 8> group{};
  assign_text(group, "IDENT");
  std::vector<float> ident(8);
  std::int32_t nwr = 0;
  GREC73(group, nwr, ident, 4, st);
  if (!read_ok(st)) return true;
  if (reference <= 1 && nint(ident[1]) == 1) return true;  // the global axes themselves
  if (!check_own_words(model_file_of_reference(reference))) return false;
  Record placement;
  if (!read_ok(fetch_record("RSUPTRAN", 1, placement)) || placement.words() < 18) return true;
  std::array<float, 16> m{}, inverse{};
  std::copy_n(placement.w.begin() + 2, 16, m.begin());
  const bool inverted = invert4(m, inverse);
  find_source(reference);
  if (!inverted)
    return fail(place_ + ": " + what_ + " gives a placement that cannot be inverted; a placement maps the global "
                "axes to the superelement's own by a 3 x 3 matrix that can be inverted and a translation");
  static constexpr std::array<const char*, 3> kAxis{"x", "y", "z"};
  const auto& points = type_.points();
  for (std::size_t n = 1; n < points.size(); ++n) {
    for (std::size_t i = 0; i < 3; ++i) {
      double v = inverse[12 + i];
      for (std::size_t j = 0; j < 3; ++j) v += static_cast<double>(inverse[j * 4 + i]) * points[n][j];
      if (std::isfinite(v) && std::fabs(v) <= kLargestCoordinate) continue;
      const float shown = !(std::fabs(v) >= 3.0e38) ? static_cast<float>(v) : v > 0.0 ? INFINITY : -INFINITY;
      return fail(place_ + ": " + what_ + " places node " + std::to_string(type_.external()[n]) + " of " +
                  data_file_ + " at " + kAxis[i] + " = " + model_real_text(shown) +
                  "; a placed coordinate is a finite number of at most " + kLargestCoordinateText +
                  " in size (integers without a decimal point read as 1E-08 and less)");
    }
  }
  return true;
}

}  // namespace

bool check_model_records(std::string_view PREFIX, bool ECCENTRIC_ENDS) {
  std::int32_t types = 0, beams = 0;
  GEONUM(types);
  std::string top;
  for (std::int32_t t = 1; t <= types; ++t) {
    std::int32_t number = 0, occurrences = 0, elements = 0, nodes = 0, highest = 0;
    GEOSEL(t, number, occurrences, elements, nodes, highest);
    if (occurrences == 0) continue;
    // The file that the type's data were read from: its IDENT number may
    // differ from the number in the file's name. A model of one superelement
    // uses the top's data (reference 0 in GEOMOD, 1 in the hierarchy).
    std::int32_t reference = 1;
    const std::int32_t occurrences_read = std::min<std::int32_t>(GEOMOD.NSUPEL, kMaxFirstLevelSuperelements);
    for (std::int32_t i = 0; i < occurrences_read; ++i)
      if (GEOMOD.INDOCC[static_cast<std::size_t>(i)] / 1000 == t) reference = std::max(GEOMOD.IDATA1[static_cast<std::size_t>(i)], 1);
    std::string file = model_file_of_reference(reference);
    if (file.empty()) file = model_file_name(PREFIX, number);
    if (top.empty()) top = file;
    TypeCheck check(file, nodes, elements, ECCENTRIC_ENDS);
    if (!check.run(beams)) return false;
    for (std::int32_t i = 0; i < occurrences_read; ++i)
      if (GEOMOD.INDOCC[static_cast<std::size_t>(i)] / 1000 == t &&
          !PlacementCheck(check, file).run(GEOMOD.IHIERA[static_cast<std::size_t>(i)]))
        return false;
  }
  if (beams > 0) return true;
  report_model_file_error((top.empty() ? std::string("The model") : top) +
                          ": no beam element (GELMNT1 of element type 15) in the model; the loads are computed on "
                          "beams, and records after an IEND record are not read");
  return false;
}

void note_beam_without_length(std::int32_t IELNO, std::int32_t EXTERNAL, float LENGTH, float DIA) {
  if (GEOMOD.ICURSE < 1 || GEOMOD.ICURSE > std::min<std::int32_t>(GEOMOD.NSUPEL, kMaxFirstLevelSuperelements)) return;
  const std::int32_t data = std::max(GEOMOD.IDATA1[static_cast<std::size_t>(GEOMOD.ICURSE - 1)], 1);
  const std::string file = model_file_of_reference(data);
  if (file.empty()) return;
  note_model_file_error(model_record_place(file, "GELMNT1", IELNO) + ": beam element " + std::to_string(EXTERNAL) +
                        " is " + model_real_text(LENGTH) + " long between its ends, 0.001 or less of its diameter " +
                        model_real_text(DIA) + "; a beam has a length: the load pass stops on it as a ZERO LENGTH "
                        "MEMBER");
}

}  // namespace torvi
