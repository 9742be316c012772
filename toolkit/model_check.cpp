#include "toolkit/model_check.hpp"

#include <array>
#include <set>
#include <string>
#include <vector>

#include "dhs/control_area.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/next_record.hpp"
#include "results/record_fetch.hpp"
#include "results/sequential_media.hpp"
#include "toolkit/element_properties.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/model_files.hpp"

namespace torvi {
namespace {

constexpr std::int32_t kBeam = 15;
constexpr std::size_t kRecordWords = 1024;

bool read_ok(std::int32_t st) { return st == 0 || st == 7304; }

// A record as the check keeps it: its words read (the length word first).
struct Record {
  std::int32_t words = 0;
  std::array<std::int32_t, 8> w{};  // words 1 to 8, rounded
  std::int32_t word(std::int32_t k) const { return k >= 1 && k <= words && k <= 8 ? w[static_cast<std::size_t>(k - 1)] : 0; }
};

// Every record of data group NAME in the selected data, in the order of their
// references.
std::vector<Record> all_records(std::string_view name) {
  std::vector<Record> out;
  std::int32_t st = 0;
  RWND73(name, 0, st);
  if (st != 0) return out;
  std::array<char, 8> group{};
  assign_text(group, name);
  std::vector<float> rec(kRecordWords);
  for (;;) {
    std::int32_t nwr = 0;
    GREC73(group, nwr, rec, static_cast<std::int32_t>(rec.size()), st);
    if (!read_ok(st)) return out;
    Record r;
    r.words = std::min<std::int32_t>(nwr, static_cast<std::int32_t>(kRecordWords));
    for (std::size_t k = 0; k < r.w.size() && static_cast<std::int32_t>(k) < r.words; ++k) r.w[k] = nint(rec[k]);
    out.push_back(r);
  }
}

bool has_record(std::string_view name, std::int32_t ref, std::int32_t words) {
  const std::array<std::int32_t, 1> refs{ref};
  std::array<float, 16> rec{};
  std::int32_t nwr = 0, st = 0;
  GRES73(name, nwr, refs, 1, rec, static_cast<std::int32_t>(rec.size()), st);
  return read_ok(st) && nwr >= words;
}

// The checks of one superelement type, whose data are selected and whose
// records come from FILE.
class TypeCheck {
 public:
  TypeCheck(std::string file, std::int32_t nodes, std::int32_t elements)
      : file_(std::move(file)), nodes_(nodes), elements_(elements) {}

  bool run(std::int32_t& beams);

 private:
  std::string at(std::string_view name, std::int32_t ref) const {
    return model_file_place(file_, formatted_record_line(file_, name, ref));
  }
  bool fail(const std::string& text) const {
    report_model_file_error(text);
    return false;
  }
  bool check_nodes();
  bool check_element(const Record& e);
  bool check_beam_references(const Record& e);

  std::string file_;
  std::int32_t nodes_;
  std::int32_t elements_;
  std::vector<std::int32_t> external_;  // external number of each internal node number
  std::set<std::int32_t> missing_sections_;
};

bool TypeCheck::check_nodes() {
  external_.assign(static_cast<std::size_t>(nodes_) + 1, 0);
  for (const Record& n : all_records("GNODE")) {
    const std::int32_t internal = n.word(3);
    if (internal < 1 || internal > nodes_)
      return fail(at("GNODE", internal) + ": GNODE of node " + std::to_string(n.word(2)) + " has internal number " +
                  std::to_string(internal) + "; the internal node numbers run from 1 to " + std::to_string(nodes_) +
                  ", one for each GNODE record");
    external_[static_cast<std::size_t>(internal)] = n.word(2);
  }
  for (std::int32_t n = 1; n <= nodes_; ++n)
    if (!has_record("GCOORD", n, 5))
      return fail(at("GNODE", n) + ": node " + std::to_string(external_[static_cast<std::size_t>(n)]) +
                  " (internal number " + std::to_string(n) +
                  ") has no GCOORD record; every GNODE needs a GCOORD with its internal number and coordinates");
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
  if (ierr != 0) return true;  // an undefined type stops the run where the element is read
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

// The section and the local axes that a beam's GELREF1 names.
bool TypeCheck::check_beam_references(const Record& e) {
  const std::int32_t external = e.word(2), internal = e.word(3);
  std::array<std::int32_t, 1> value{};
  std::int32_t nval = 0, ierr = 0;
  KAFGF1("GEONO", internal, 1, nval, value, ierr);
  if (ierr == 0 && nval >= 1 && value[0] >= 1 && !missing_sections_.contains(value[0])) {
    float size = 0.0f, area = 0.0f;
    std::array<char, 8> kind{};
    GEOSEC(value[0], size, area, kind);
    if (trim_text(text_view(kind)).empty()) {
      missing_sections_.insert(value[0]);
      io::write_line(KELE.IW, "     " + file_ + " HOLDS NO SECTION NUMBER " + std::to_string(value[0]) +
                                  " (GEONO OF THE GELREF1 OF ELEMENT " + std::to_string(external) +
                                  "): ITS MEMBERS ARE GENERAL BEAMS");
    }
  }
  KAFGF1("TRANSNO", internal, 1, nval, value, ierr);
  if (ierr != 0 || nval < 1 || value[0] < 1 || has_record("GUNIVEC", value[0], 5)) return true;
  return fail(at("GELREF1", internal) + ": GELREF1 of element " + std::to_string(external) + " names GUNIVEC " +
              std::to_string(value[0]) + ", which the file does not hold; a beam's local axes need that GUNIVEC record");
}

bool TypeCheck::run(std::int32_t& beams) {
  if (!check_nodes()) return false;
  const std::vector<Record> elements = all_records("GELMNT1");
  for (const Record& e : elements)
    if (!check_element(e)) return false;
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
    const std::string file = model_file_name(PREFIX, number);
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
