#include "analysis/loads/output/global_response.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/file_names.hpp"
#include "analysis/loads/output_file.hpp"
#include "dhs/control_area.hpp"
#include "dhs/packed_text.hpp"
#include "numerics/machine_constants.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_store.hpp"
#include "results/results_files.hpp"
#include "results/slot_table.hpp"
#include "results/superelements.hpp"
#include "runtime/files.hpp"
#include "runtime/identification.hpp"
#include "runtime/output_commit.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/program_entry.hpp"
#include "toolkit/sequential_records.hpp"
#include "toolkit/toolkit_start.hpp"

namespace torvi {

namespace {

constexpr float kDegree = 0.017453292f;
constexpr std::int32_t kDatabaseFile = 8;
constexpr std::int32_t kIdentLines = 4;
constexpr std::int32_t kPackedLineWords = 19;

// The pairs of the depth: headings of the sea-state table and periods.
struct Pairs {
  std::int32_t headings = 0;
  std::int32_t periods = 0;
  float heading(std::int32_t i) const { return RUNCTL.SEASTF()(i, seastf_column::kHeading); }
};

Pairs pairs() {
  Pairs p;
  p.headings = std::clamp(RUNCTL.NSEAST, 0, kSeaStates);
  if (p.headings > 0) p.periods = std::clamp(itrunc(RUNCTL.SEASTF()(1, seastf_column::kFrequencies) + 0.1f), 0, kFrequencies);
  return p;
}

std::size_t at(std::int32_t l) { return static_cast<std::size_t>(l - 1); }

// The file of this depth: G<n>, n the depth's number.
std::array<char, 8> file_name(std::int32_t& IERR) {
  std::array<char, 8> name{};
  FNAM84('G', std::max(DPTHTB.IDEPTH, 1), name, IERR);
  return name;
}

std::string full_name(std::string_view name, std::string_view extension) {
  std::array<char, 50> full{};
  FILNAM(text_view(ANCTRL.FWAV), name, extension, full);
  return std::string(trim_text(text_view(full)));
}

std::string status_text(std::int32_t status) {
  std::array<char, 72> text{};
  IOSTXT(status, text);
  return std::string(trim_text(text_view(text)));
}

// A failed open, write or close: the heading, the file and the status text.
void file_trouble(std::string_view heading, std::string_view full, std::int32_t status) {
  print_block({heading, "     " + std::string(full), "     " + status_text(status), ""});
}

void error_return(std::string_view head, std::int32_t IERR) {
  print_block({head, edit_line("('     IERR=',I5)", {IERR})});
}

struct Identification {
  std::array<char, 10> name{}, version{}, update{};
  std::array<char, 100> description{}, notes{};
  std::array<char, 11> release{};
  Identification() { PRGVER(name, description, version, update, notes, release); }
};

// ---------------------------------------------------------------- GF1519

// A record of N words; WORDS has room for the zeros up to a multiple of 4.
std::int32_t write_sequential(const OutputFile& file, std::string_view name, std::span<float> words, std::int32_t n) {
  std::int32_t nline = 0, ios = 0;
  KAFWRC(file.unit, file.formatted, name, words, n, {}, nline, ios);
  return ios;
}

std::int32_t write_pbodcar(const OutputFile& file) {
  std::array<float, 32> w{};
  w[0] = ANCTRL.G;
  w[1] = ANCTRL.RO;
  w[4] = 1.0f;
  w[5] = 1.0f;
  w[6] = 1519.0f;
  w[8] = 1.0f;
  w[16] = 1.0f;
  return write_sequential(file, "PBODCAR", w, 30);
}

std::int32_t write_rwaex(const OutputFile& file, const ExcitationTotals& totals) {
  const Pairs p = pairs();
  const float rho_g = ANCTRL.RO * ANCTRL.G;
  for (std::int32_t i = 1; i <= p.headings; ++i) {
    for (std::int32_t l = 1; l <= p.periods; ++l) {
      const std::int32_t m = (i - 1) * p.periods + l;
      const auto f = totals(m);
      std::array<float, 24> w{static_cast<float>(m), 0.0f, 1.0f, 0.0f, static_cast<float>(ANCTRL.ISETOP),
                              1.0f, 1519.0f, SIMCTL.WAVAMP[at(l)], p.heading(i) * kDegree, 0.0f,
                              6.2831855f / SEADEF.WAVNUM[at(l)], SEADEF.DEPTH};
      for (std::size_t c = 0; c < 6; ++c) {
        w[12 + c] = f[c].real() / rho_g;
        w[18 + c] = f[c].imag() / rho_g;
      }
      if (const std::int32_t ios = write_sequential(file, "RWAEX", w, 24); ios != 0) return ios;
    }
  }
  return 0;
}

std::int32_t write_interface_file(const OutputFile& file, const ExcitationTotals& totals) {
  const Identification id;
  std::int32_t nline = 0, ios = 0;
  KAFWDT(file.unit, file.formatted, text_view(id.name), text_view(id.version), text_view(id.release), nline, ios);
  if (ios == 0) ios = write_pbodcar(file);
  if (ios == 0) ios = write_rwaex(file, totals);
  if (ios == 0) {
    std::array<float, 4> end{};
    ios = write_sequential(file, "IEND", end, 1);
  }
  return ios;
}

// No file is written without the totals of the member loads.
bool totals_missing(const ExcitationTotals& totals, std::int32_t& IERR) {
  if (totals) return false;
  IERR = -1;
  print_block({"", " *** ERROR: THE FREQUENCY DOMAIN LOAD TOTALS ARE NOT AVAILABLE IN THIS VERSION"});
  return true;
}

void interface_file(const ExcitationTotals& totals, std::int32_t& IERR) {
  if (totals_missing(totals, IERR)) return;
  LINCNT(10);
  const auto name = file_name(IERR);
  if (IERR < 0) return;
  const std::string full = full_name(text_view(name), ".FEM");
  print_line("");
  print_line(" WRITING GLOBAL RESPONSE INTERFACE FILE");
  print_line(" ======================================");
  print_line("    FILE NAME               : " + full);
  print_line(edit_line("('    BODY IDENTIFICATION     : ',I4)", {1}));
  print_line(edit_line("('    DATA SET IDENTIFICATION : ',I4)", {1}));
  print_line(edit_line("('    PROGRAM IDENTIFICATION  : ',I4)", {1519}));
  FILREG("PUT-IDENT", "FEM-FILES", text_view(name), full);
  std::int32_t ios = 0;
  const OutputFile file = open_load_output(text_view(name), ".FEM", "NEW", true, ios);
  if (ios != 0) {
    IERR = -2;
    file_trouble(" *** ERROR OPENING GLOBAL RESPONSE INTERFACE FILE", full, ios);
    return;
  }
  if ((ios = write_interface_file(file, totals)) != 0) {
    IERR = -3;
    report_write_failure(file.unit, ios);
    file_trouble(" *** ERROR WRITING TO GLOBAL RESPONSE INTERFACE FILE", full, ios);
  }
  close_output(file.unit, ios, IERR == -3);
  if (ios != 0) {
    // A close that fails after a failed write keeps the write's flag.
    if (IERR != -3) IERR = -4;
    file_trouble(" *** ERROR CLOSING GLOBAL RESPONSE INTERFACE FILE", full, ios);
  }
}

// ---------------------------------------------------------------- GRES84

// The medium of an option; the extension's file type.
struct Medium {
  std::string_view form;
  std::string_view type;
};

bool medium_of(std::int32_t option, Medium& m) {
  switch (option) {
    case 2: m = {"FORMATTED", "KAF"}; return true;
    case 3: m = {"UNFORMATTED", "KAU"}; return true;
    case 4: m = {"QUELBA", "KAQ"}; return true;
    default: return false;
  }
}

// The results files selected when the writer starts: in an interface-mode
// run the model database, from which the next water depth reads the model.
// The writer selects its own file on both sides, and the close of the
// results database drops every pointer-table header in memory, the model's
// too; afterwards the files are selected again and the headers of the
// superelement that was selected restored.
class KeptSelection {
 public:
  KeptSelection() : in_(side(RFPTAB.INSEL)), out_(side(RFPTAB.OUTSEL)), print_(RFPTAB.IPRINT) {}

  // The status of a failed selection, or 0.
  std::int32_t restore(bool headers_dropped) const {
    if (in_.medium.empty() && out_.medium.empty()) return 0;
    std::int32_t in = in_.file, out = out_.file, st = 0;
    SRES73(in, medium(in_), out, medium(out_), print_, st);
    if (st < 0 || st == kNoFreeSlot) return st;
    if (!headers_dropped || in_.medium != "QUELBA" || in_.superelement < 0) return 0;
    std::int32_t ref = in_.superelement;
    CSEL73(ref, st);
    return st < 0 ? st : 0;
  }

 private:
  struct Side {
    std::string medium;  // empty when nothing was selected
    std::int32_t file = 0;
    std::int32_t superelement = -1;
  };
  static Side side(std::int32_t slot) {
    if (slot < 1 || slot > kResultSlots) return {};
    const auto k = static_cast<std::size_t>(slot - 1);
    const std::string_view medium = trim_text(text_view(RFTAB.FTYPE[k]));
    if (medium.empty()) return {};
    return {std::string(medium), RFPTAB.FILNO[k], RFPTAB.SELSE[k]};
  }
  static std::string_view medium(const Side& s) {
    return s.medium.empty() ? std::string_view("DEFAULT") : std::string_view(s.medium);
  }

  Side in_, out_;
  std::int32_t print_;
};

class ResultsWriter {
 public:
  explicit ResultsWriter(std::int32_t option) : option_(option) {}

  // Opens and selects the file; the status of the failure, or 0.
  std::int32_t open(const Medium& m, std::string_view name) {
    medium_ = m;
    std::array<char, 8> extension{};
    KAFEXT(m.type, extension);
    full_ = full_name(name, text_view(extension));
    if (option_ == 4) {
      file_ = kDatabaseFile;
      // The database records the file's own name inside it; the file is
      // made under its temporary name and put in place with the other
      // outputs, so that a failed run keeps the earlier file and its backup.
      std::string temporary;
      if (const std::int32_t ios = begin_output_file(full_, temporary); ios != 0) return ios;
      std::array<char, 8> status{};
      assign_text(status, "NEW");
      OPEN73(file_, "", full_name(name, ""), text_view(extension), status);
      if (text_equal(text_view(status), "ERROR")) return -1;
      opened_ = true;
      std::int32_t ref = 1, st = 0;
      CSEL73(ref, st);
      if (st < 0) return st;
    } else {
      std::int32_t ios = 0;
      file_ = open_load_output(name, text_view(extension), "NEW", m.form == "FORMATTED", ios).unit;
      if (ios != 0) return ios;
      opened_ = true;
    }
    // The file is both the input and the output results file, so that the
    // close touches no other file.
    std::int32_t in = file_, out = file_, st = 0;
    SRES73(in, m.form, out, m.form, KELE.IPSW08, st);
    return st;
  }

  std::int32_t put(std::string_view group, std::span<const float> words) {
    std::int32_t length = static_cast<std::int32_t>(words.size()), st = 0;
    PRES73(group, length, words, length, st);
    last_status_ = st;
    return st;
  }
  std::int32_t last_status() const { return last_status_; }

  // Closes the file and releases its slot; the status of the close, which is
  // reported as a write failure unless WRITES_FAILED (as close_output).
  std::int32_t close(bool writes_failed) {
    std::int32_t st = 0;
    if (!opened_) return 0;
    opened_ = false;
    if (option_ == 4) {
      // The pointer tables are saved under superelement 1, the one selected
      // at the open; without them the records cannot be found again.
      std::int32_t saved = 0;
      PSEL73(1, saved);
      CLOS73(0, st);
      return saved < 0 ? saved : st;
    }
    // Frees the slot of the file (input and output share it).
    std::int32_t in = -file_, out = 0, released = 0;
    SRES73(in, medium_.form, out, "NONE", KELE.IPSW08, released);
    close_output(file_, st, writes_failed);
    return st;
  }

  const std::string& full() const { return full_; }

 private:
  std::int32_t option_;
  Medium medium_{};
  std::int32_t file_ = 0;  // results file number: the unit of options 2 and 3, the database of 4
  bool opened_ = false;
  std::int32_t last_status_ = 0;
  std::string full_;
};

// IDENT and DATE: the identification lines packed 19 words each.
std::int32_t write_head(ResultsWriter& w) {
  std::int32_t st = w.put("IDENT", std::array<float, 5>{5.0f, 1.0f, 1.0f, 0.0f, 0.0f});
  if (st < 0) return st;
  const Identification id;
  std::array<char, kIdentLines * 72> lines{};
  IDHEAD(text_view(id.name), text_view(id.version), text_view(id.release), kIdentLines, lines, 72);
  std::vector<float> date{static_cast<float>(5 + kPackedLineWords * kIdentLines), 1.0f, 0.0f,
                          static_cast<float>(kIdentLines), 72.0f};
  for (std::int32_t n = 0; n < kIdentLines; ++n) {
    std::array<char, 72> line{};
    std::copy_n(lines.begin() + n * 72, 72, line.begin());
    std::array<std::int32_t, kPackedLineWords> packed{};
    std::int32_t nchar = 72, nwords = 0;
    TPAK73(line, nchar, packed, nwords, 1);
    for (const std::int32_t word : packed) date.push_back(std::bit_cast<float>(word));
  }
  return w.put("DATE", date);
}

// omega of period l from its wave number at the depth.
float omega(std::int32_t l) {
  const float k = SEADEF.WAVNUM[at(l)];
  return std::sqrt(ANCTRL.G * k * std::tanh(k * SEADEF.DEPTH));
}

// The records after the head; IERR of the failure, or 0.
std::int32_t write_body(ResultsWriter& w, const ExcitationTotals& totals) {
  const Pairs p = pairs();
  const float f = SEADEF.DEPTH >= R1MACH(3) ? 1.0f : 0.0f;
  if (w.put("WGLOBDEF", std::array<float, 5>{5.0f, ANCTRL.G, ANCTRL.RO, f, SEADEF.DEPTH}) != 0) return -2;
  if (w.put("WBODCON", std::array<float, 7>{7.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f}) < 0) return -3;
  for (std::int32_t i = 1; i <= p.headings; ++i) {
    for (std::int32_t l = 1; l <= p.periods; ++l) {
      const auto m = static_cast<float>((i - 1) * p.periods + l);
      const std::array<float, 10> ref{10.0f, m, 1.0f, 2.0f, 1.0f, static_cast<float>(i), p.heading(i) * kDegree,
                                      2.0f, static_cast<float>(l), omega(l)};
      if (w.put("WDRESREF", ref) < 0) return -3;
    }
  }
  std::array<float, 32> body{32.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  if (w.put("WBODY", body) < 0) return -3;
  const std::array<std::int32_t, 2> dims{1, p.headings * p.periods};
  std::int32_t st = 0;
  PTAB73("W1EXFORC", dims, 2, st);
  if (st != 0) {
    print_block({edit_line("(' *** Error from PTAB73, IERR=',I6)", {st}), "", ""});
    return -1;
  }
  for (std::int32_t m = 1; m <= p.headings * p.periods; ++m) {
    const auto t = totals(m);
    std::array<float, 16> rec{16.0f, 1.0f, static_cast<float>(m), 1.0f};
    for (std::size_t c = 0; c < 6; ++c) {
      rec[4 + 2 * c] = t[c].real();
      rec[5 + 2 * c] = t[c].imag();
    }
    if (w.put("W1EXFORC", rec) < 0) return -3;
  }
  return w.put("IEND", std::array<float, 4>{4.0f, 2.0f, 0.0f, 0.0f}) < 0 ? -2 : 0;
}

// The records of an open file; IERR of the first failure, or 0. Notes of
// the interface (positive statuses) are no failures.
std::int32_t write_records(ResultsWriter& writer, const ExcitationTotals& totals) {
  const std::int32_t written = write_head(writer) < 0 ? -3 : write_body(writer, totals);
  if (written == -2 || written == -3) {
    file_trouble(written == -2 ? " *** Error opening results interface file"
                               : " *** Error writing to results interface file",
                 writer.full(), writer.last_status());
  }
  return written;
}

void results_file(const ExcitationTotals& totals, std::int32_t& IERR) {
  const std::int32_t option = MEMTAB.OPTI[2];
  Medium medium;
  if (!medium_of(option, medium)) {
    IERR = -2;
    print_block({" *** Error opening results interface file",
                 edit_line("('     GLOBAL RESPONSE OPTION',I5)", {option})});
    return;
  }
  if (totals_missing(totals, IERR)) return;
  const auto name = file_name(IERR);
  if (IERR < 0) return;
  const KeptSelection kept;
  ResultsWriter writer(option);
  if (const std::int32_t opened = writer.open(medium, text_view(name)); opened != 0) {
    IERR = -2;
    file_trouble(" *** Error opening results interface file", writer.full(), opened);
  } else {
    print_block({"", "    WRITING GLOBAL KAF TYPE RESPONSE FILE ",
                 "    FILE NAME                   :" + writer.full(), ""});
    IERR = write_records(writer, totals);
  }
  if (const std::int32_t closed = writer.close(IERR != 0); closed != 0) {
    if (IERR == 0) IERR = -4;
    file_trouble(" *** Error closing results interface file", writer.full(), closed);
  }
  if (const std::int32_t st = kept.restore(option == 4); st != 0) {
    if (IERR == 0) IERR = -4;
    print_block({edit_line("(' *** Error selecting the model results file again, IERR=',I6)", {st}), ""});
  }
}

}  // namespace

void GF1519(const ExcitationTotals& totals, std::int32_t& IERR) {
  trace_entering("GF1519", 3);
  if (ANCTRL.LOADFS == 2) interface_file(totals, IERR);
  if (IERR < 0) error_return(" *** ERROR RETURN FROM SUBROUTINE GF1519", IERR);
  trace_leaving("GF1519", 3);
}

void GRES84(const ExcitationTotals& totals, std::int32_t& IERR) {
  IERR = 0;
  if (ANCTRL.LOADFS == 1 || ANCTRL.LOADFS == 3) {
    IERR = -5;
    print_block({" *** Time domain loading to be written to KAF"});
  } else {
    // The writer runs without traces of the results interface; the run's
    // debug level comes back afterwards so later depths keep their switches.
    const std::int32_t level = KELE.IPSW08;
    KELE.IPSW08 = 0;
    results_file(totals, IERR);
    KELE.IPSW08 = level;
  }
  if (IERR < 0) error_return(" *** Error return from subroutine GRES84", IERR);
}

}  // namespace torvi
