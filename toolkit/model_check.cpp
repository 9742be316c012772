#include "toolkit/model_check.hpp"

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dhs/control_area.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/next_record.hpp"
#include "results/error_texts.hpp"
#include "results/record_fetch.hpp"
#include "results/sequential_media.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/model_files.hpp"

namespace torvi {
namespace {

constexpr std::int32_t kBeam = 15;
constexpr std::size_t kRecordWords = 1024;
// The size beyond which a coordinate is refused: larger than a structure in
// any units, and small enough that the squares of its differences stay finite
// reals.
constexpr float kLargestCoordinate = 1.0e15F;

// A record was read (whole or its first part; 7351 and 7352 note further
// records of the same identification).
bool read_ok(std::int32_t st) { return st == 0 || st == 7304 || st == 7351 || st == 7352; }
// The group or the record is not in the data.
bool absent(std::int32_t st) { return st == 7305 || st == 7306 || st == 7309 || st == 7331 || st == 7336; }

// A record as the check keeps it: its words read (the length word first).
struct Record {
  std::int32_t words = 0;
  std::array<float, 13> v{};  // words 1 to 13
  float real(std::int32_t k) const { return k >= 1 && k <= words && k <= 13 ? v[static_cast<std::size_t>(k - 1)] : 0.0F; }
  std::int32_t word(std::int32_t k) const { return nint(real(k)); }
};

// "status S: its text" of a record routine.
std::string status_text(std::int32_t st) {
  std::array<char, 60> text{};
  EMSG73(st, text);
  return "status " + std::to_string(st) + ": " + std::string(trim_text(text_view(text)));
}

// A real as the message gives it: NaN, Infinity or its shortest digits.
std::string real_text(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  std::ostringstream out;
  out << v;
  return out.str();
}

// The checks of one superelement type, whose data are selected and whose
// records come from FILE.
class TypeCheck {
 public:
  TypeCheck(std::string file, std::int32_t nodes, std::int32_t elements)
      : file_(std::move(file)), nodes_(nodes), elements_(elements) {}

  bool run(std::int32_t& beams);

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
  bool all_records(std::string_view name, std::vector<Record>& out) const;
  // The record of NAME with reference REF: false after a failed read; FOUND
  // says whether it is there.
  bool fetch(std::string_view name, std::int32_t ref, Record& r, bool& found) const;
  bool check_nodes();
  bool check_coordinates(std::int32_t n, const Record& c);
  bool check_element(const Record& e);
  bool check_beam_section(const Record& e, const Record& ref);
  bool check_beam_references(const Record& e);
  bool check_pipes();

  std::string file_;
  std::int32_t nodes_;
  std::int32_t elements_;
  std::vector<std::int32_t> external_;  // external number of each internal node number
  std::set<std::int32_t> missing_sections_;
};

// Every record of data group NAME in the selected data, in the order of their
// references. False after a failed read.
bool TypeCheck::all_records(std::string_view name, std::vector<Record>& out) const {
  out.clear();
  std::int32_t st = 0;
  RWND73(name, 0, st);
  if (absent(st)) return true;
  if (st != 0) return read_failed(name, st);
  std::array<char, 8> group{};
  assign_text(group, name);
  std::vector<float> rec(kRecordWords);
  for (;;) {
    std::int32_t nwr = 0;
    GREC73(group, nwr, rec, static_cast<std::int32_t>(rec.size()), st);
    if (st == 7303 || absent(st)) return true;
    if (!read_ok(st)) return read_failed(name, st);
    Record r;
    r.words = std::min<std::int32_t>(nwr, static_cast<std::int32_t>(kRecordWords));
    for (std::size_t k = 0; k < r.v.size() && static_cast<std::int32_t>(k) < r.words; ++k) r.v[k] = rec[k];
    out.push_back(r);
  }
}

bool TypeCheck::fetch(std::string_view name, std::int32_t ref, Record& r, bool& found) const {
  const std::array<std::int32_t, 1> refs{ref};
  std::vector<float> rec(kRecordWords);
  std::int32_t nwr = 0, st = 0;
  GRES73(name, nwr, refs, 1, rec, static_cast<std::int32_t>(rec.size()), st);
  found = read_ok(st);
  r = Record{};
  if (!found && !absent(st)) return read_failed(name, st);
  if (!found) return true;
  r.words = std::min<std::int32_t>(nwr, static_cast<std::int32_t>(kRecordWords));
  for (std::size_t k = 0; k < r.v.size() && static_cast<std::int32_t>(k) < r.words; ++k) r.v[k] = rec[k];
  return true;
}

bool TypeCheck::check_nodes() {
  external_.assign(static_cast<std::size_t>(nodes_) + 1, 0);
  std::vector<Record> nodes;
  if (!all_records("GNODE", nodes)) return false;
  for (const Record& n : nodes) {
    const std::int32_t internal = n.word(3);
    if (internal < 1 || internal > nodes_)
      return fail(at("GNODE", internal) + ": GNODE of node " + std::to_string(n.word(2)) + " has internal number " +
                  std::to_string(internal) + "; the internal node numbers run from 1 to " + std::to_string(nodes_) +
                  ", one for each GNODE record");
    external_[static_cast<std::size_t>(internal)] = n.word(2);
  }
  for (std::int32_t n = 1; n <= nodes_; ++n) {
    Record c;
    bool found = false;
    if (!fetch("GCOORD", n, c, found)) return false;
    if (!found || c.words < 5)
      return fail(at("GNODE", n) + ": node " + std::to_string(external_[static_cast<std::size_t>(n)]) +
                  " (internal number " + std::to_string(n) +
                  ") has no GCOORD record; every GNODE needs a GCOORD with its internal number and coordinates");
    if (!check_coordinates(n, c)) return false;
  }
  return true;
}

// The coordinates of node N: finite, and within the size a structure has.
bool TypeCheck::check_coordinates(std::int32_t n, const Record& c) {
  static constexpr std::array<const char*, 3> kAxis{"x", "y", "z"};
  for (std::int32_t k = 0; k < 3; ++k) {
    const float v = c.real(3 + k);
    if (std::isfinite(v) && std::fabs(v) <= kLargestCoordinate) continue;
    return fail(at("GCOORD", n) + ": GCOORD of node " + std::to_string(external_[static_cast<std::size_t>(n)]) +
                " (internal number " + std::to_string(n) + ") gives " + kAxis[static_cast<std::size_t>(k)] + " = " +
                real_text(v) + "; a coordinate is a finite number of at most 1E+15 in size");
  }
  return true;
}

bool TypeCheck::check_element(const Record& e) {
  const std::int32_t external = e.word(2), internal = e.word(3), type = e.word(4);
  if (internal < 1 || internal > elements_)
    return fail(at("GELMNT1", internal) + ": GELMNT1 of element " + std::to_string(external) +
                " has internal number " + std::to_string(internal) + "; the internal element numbers run from 1 to " +
                std::to_string(elements_) + ", one for each GELMNT1 record");
  std::int32_t count = 0, ierr = 0;
  ELNNOD(type, count, ierr);
  // An element that no type defines cannot be walked by the load pass, which
  // passes over elements of the defined types other than beams.
  if (ierr != 0)
    return fail(at("GELMNT1", internal) + ": GELMNT1 of element " + std::to_string(external) + " has element type " +
                std::to_string(type) + ", which is not a defined element type; type 15 is a beam, and the elements "
                "of the other defined types are kept out of the load pass");
  if (e.words < 5 + count)
    return fail(at("GELMNT1", internal) + ": GELMNT1 of element " + std::to_string(external) + " holds " +
                std::to_string(std::max(e.words - 1, 0)) + " words; an element of type " + std::to_string(type) +
                " needs " + std::to_string(4 + count) + ": its external and internal numbers, its type, a word not "
                "used and its " + std::to_string(count) + " internal node numbers");
  if (type != kBeam) return true;
  for (const std::int32_t node : {e.word(6), e.word(7)})
    if (node < 1 || node > nodes_)
      return fail(at("GELMNT1", internal) + ": GELMNT1 of element " + std::to_string(external) + " names node " +
                  std::to_string(node) + ", which no GNODE defines; its node words hold internal node numbers, 1 to " +
                  std::to_string(nodes_));
  return true;
}

// The section of a beam, from its GELREF1 REF: a number of 1 or more; one
// that the file does not hold makes its members general beams (a listing
// line).
bool TypeCheck::check_beam_section(const Record& e, const Record& ref) {
  const std::int32_t external = e.word(2), internal = e.word(3);
  const std::string element = "GELREF1 of element " + std::to_string(external);
  if (ref.words < 13)
    return fail(at("GELREF1", internal) + ": " + element + " holds " + std::to_string(std::max(ref.words - 1, 0)) +
                " words; a GELREF1 holds 12 words and its lists, its section number (GEONO) in word 9");
  const std::int32_t section = ref.word(10);
  if (section < 1)
    return fail(at("GELREF1", internal) + ": " + element + " gives section number (GEONO) " +
                std::to_string(section) + "; a beam's GEONO is the number of its section record, 1 or more");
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

// The GELREF1 of a beam, its section and the local axes that it names.
bool TypeCheck::check_beam_references(const Record& e) {
  const std::int32_t external = e.word(2), internal = e.word(3);
  Record ref;
  bool found = false;
  if (!fetch("GELREF1", internal, ref, found)) return false;
  if (!found)
    return fail(at("GELMNT1", internal) + ": beam element " + std::to_string(external) + " (internal number " +
                std::to_string(internal) + ") has no GELREF1 record; a beam's GELREF1 gives its section (GEONO) "
                "and its local axes");
  if (!check_beam_section(e, ref)) return false;
  std::array<std::int32_t, 1> value{};
  std::int32_t nval = 0, ierr = 0;
  KAFGF1("TRANSNO", internal, 1, nval, value, ierr);
  if (ierr != 0 || nval < 1 || value[0] < 1) return true;
  Record axes;
  if (!fetch("GUNIVEC", value[0], axes, found)) return false;
  if (found && axes.words >= 5) return true;
  return fail(at("GELREF1", internal) + ": GELREF1 of element " + std::to_string(external) + " names GUNIVEC " +
              std::to_string(value[0]) + ", which the file does not hold; a beam's local axes need that GUNIVEC record");
}

// The pipe sections: an outer diameter above 0, an inner diameter and a wall
// thickness of 0 or more (a pipe's size is given by the user, never taken as
// flooded from its sign).
bool TypeCheck::check_pipes() {
  std::vector<Record> pipes;
  if (!all_records("GPIPE", pipes)) return false;
  for (const Record& g : pipes) {
    const float di = g.real(3), dy = g.real(4), t = g.real(5);
    std::string what;
    if (!(dy > 0.0F)) what = "outer diameter DY = " + real_text(dy);
    else if (!(di >= 0.0F)) what = "inner diameter DI = " + real_text(di);
    else if (!(t >= 0.0F)) what = "wall thickness T = " + real_text(t);
    if (what.empty()) continue;
    return fail(at("GPIPE", g.word(2)) + ": GPIPE of section " + std::to_string(g.word(2)) + " gives " + what +
                "; a pipe's DY is above 0, its DI and T are 0 or more");
  }
  return true;
}

bool TypeCheck::run(std::int32_t& beams) {
  if (!check_nodes()) return false;
  std::vector<Record> elements;
  if (!all_records("GELMNT1", elements)) return false;
  for (const Record& e : elements)
    if (!check_element(e)) return false;
  if (!check_pipes()) return false;
  for (const Record& e : elements) {
    if (e.word(4) != kBeam) continue;
    ++beams;
    if (!check_beam_references(e)) return false;
  }
  return true;
}

}  // namespace

bool check_model_records(std::string_view PREFIX) {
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
    if (!TypeCheck(file, nodes, elements).run(beams)) return false;
  }
  if (beams > 0) return true;
  report_model_file_error((top.empty() ? std::string("The model") : top) +
                          ": no beam element (GELMNT1 of element type 15) in the model; the loads are computed on "
                          "beams, and records after an IEND record are not read");
  return false;
}

}  // namespace torvi
