/*
 * Writes the loads interface file of one superelement type. NEWTYP clears the kept node records
 * and the nodal load accumulator on work file IFLOAD, then opens the file and, at the first water
 * depth, writes its head. While the file is open, WBEL84 writes BELOAD1 line loads from each
 * element load array. ENDTYP then copies the non-zero accumulated node loads out as BNLOAD
 * records, writes IEND at the last depth and closes the file. The OutputFile filled by NEWTYP is
 * the only link between these calls, and ENDTYP empties it.
 */
#include "analysis/loads/loads_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/file_names.hpp"
#include "analysis/loads/nodal_loads.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/files.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/program_entry.hpp"
#include "toolkit/sequential_records.hpp"

namespace torvi {

namespace {

// A record of the loads file; IOS 0 or the status of the failed write.
std::int32_t write_record(const OutputFile& loads, std::string_view name, std::span<float> words,
                          std::int32_t count) {
  std::int32_t nline = 0, ios = 0;
  KAFWRC(loads.unit, loads.formatted, name, words, count, {}, nline, ios);
  return ios;
}

// A failed open, write or close: an empty line, the heading and the run-time
// status.
void print_file_trouble(std::string_view heading, std::string_view status_label, std::int32_t status) {
  print_block({"", heading, edit_line("(A,I10)", {std::string(status_label), status})});
}

// IDENT and DATE at the head of the file.
std::int32_t write_head(const OutputFile& loads, std::int32_t ISETYP) {
  // IDENT words are 1, the type number and two zeros. The DATE record that follows carries the
  // program name, version and release given by PRGVER.
  std::array<float, 4> ident{1.0f, static_cast<float>(ISETYP), 0.0f, 0.0f};
  std::int32_t ios = write_record(loads, "IDENT", ident, 4);
  if (ios != 0) return ios;
  std::array<char, 10> name{}, version{}, update{};
  std::array<char, 100> description{}, notes{};
  std::array<char, 11> release{};
  PRGVER(name, description, version, update, notes, release);
  std::int32_t nline = 0;
  KAFWDT(loads.unit, loads.formatted, text_view(name), text_view(version), text_view(release), nline, ios);
  return ios;
}

// The BNLOAD records of node INODE: BLOCKS holds its NLC blocks of NDOF words.
std::int32_t write_node_loads(const OutputFile& loads, std::int32_t INODE, std::int32_t LCINI, std::int32_t NLC,
                              std::int32_t NDOF, std::int32_t ICMPLX, std::span<const float> blocks) {
  for (std::int32_t j = 1; j <= NLC; ++j) {
    // Node blocks are laid out case after case. For example, with NDOF 6, case j = 2 takes words 6
    // to 11 (from 0).
    const auto values = blocks.subspan(static_cast<std::size_t>((j - 1) * NDOF), static_cast<std::size_t>(NDOF));
    float squares = 0.0f;
    for (const float v : values) squares += v * v;
    // All-zero blocks are skipped, so a node with no load in a case gets no record. A NaN sum also
    // fails the test and is skipped.
    if (!(squares > 0.0f)) continue;
    // The record is load case LCINI + j - 1, the words 1, ICMPLX and 0, then the node and NDOF,
    // followed by the NDOF values. With LCINI 5 and j = 2 the case is 6.
    std::array<float, 12> record{static_cast<float>(LCINI + j - 1), 1.0f, static_cast<float>(ICMPLX), 0.0f,
                                 static_cast<float>(INODE), static_cast<float>(NDOF)};
    std::copy(values.begin(), values.end(), record.begin() + 6);
    const std::int32_t ios = write_record(loads, "BNLOAD", record, NDOF + 6);
    if (ios != 0) return ios;
  }
  return 0;
}

// The node loads of the accumulator: IERR -1 when it cannot be read, else the
// status of the first failed write (0 when all went well) in IOS.
void write_accumulated_loads(const OutputFile& loads, std::int32_t LCINI, std::int32_t NLC, std::int32_t NNOD,
                             std::int32_t NDOF, std::int32_t ICMPLX, std::int32_t IFLOAD, KeptNodeRecords& kept,
                             std::int32_t& IERR, std::int32_t& IOS) {
  // The kept records go back to the work file first, so the reads below see every load gathered so
  // far.
  if (!kept.flush()) {
    IERR = -1;
    return;
  }
  std::vector<float> blocks(static_cast<std::size_t>(NLC) * static_cast<std::size_t>(NDOF));
  const auto words = static_cast<std::int32_t>(blocks.size());
  for (std::int32_t i = 1; i <= NNOD && IOS == 0; ++i) {
    // Each node owns NLC*NDOF words from word 1. With NLC 3 and NDOF 6 that is 18 words, so node 3
    // starts at word 37.
    std::int32_t ipt = (i - 1) * words + 1;
    MARS02(IFLOAD, ipt, words, blocks);
    if (KELE.IERR < 0) {
      IERR = -1;
      return;
    }
    IOS = write_node_loads(loads, i, LCINI, NLC, NDOF, ICMPLX, blocks);
  }
}

}  // namespace

void NEWTYP(std::int32_t ISETYP, std::int32_t NLC, std::int32_t NNOD, std::int32_t NDOF, std::int32_t ICMPLX,
            std::int32_t IFLOAD, KeptNodeRecords& kept, OutputFile& LOADS, std::int32_t& IERR) {
  IERR = 0;
  trace_entering("NEWTYP", 5);
  // Kept records from an earlier type would be stale, since the area about to be used starts again
  // from zeros.
  kept.drop();  // the area starts again from zeros
  if (NLC > 0 && ICMPLX == 0) {
    // An area beyond the reach of the work file's word pointers is refused.
    const std::int64_t words = std::int64_t{NNOD} * NDOF * NLC;
    if (words > std::numeric_limits<std::int32_t>::max()) return fail_with_error_return(IERR, "NEWTYP");
    std::int32_t ip = 1;
    MDAC02(IFLOAD, ip, static_cast<std::int32_t>(words), 0.0f);
    if (KELE.IERR < 0) return fail_with_error_return(IERR, "NEWTYP");
  }
  std::array<char, 8> name{};
  FNAM84('L', ISETYP, name, IERR);
  if (IERR < 0) return fail_with_error_return(IERR, "NEWTYP");

  FILREG("PUT-IDENT", "WAVE-LOADS", text_view(name), text_view(name));
  // At depth 1 the file is created and given its head. Every later depth appends to the file made
  // then.
  const bool first_depth = DPTHTB.IDEPTH <= 1;
  std::int32_t ios = 0;
  const OutputFile file = open_load_output(text_view(name), text_view(RUNDEF.fem_type),
                                           first_depth ? "NEW" : "APPEND", ANCTRL.formatted_loads, ios);
  if (ios != 0) {
    print_file_trouble(" *** ERROR OPENING LOADS INTERFACE FILE :", "     FORTRAN STATUS : IOSTAT = ", ios);
    return fail_with_error_return(IERR, "NEWTYP", -2);
  }
  // LOADS is set before the head is written, so a failed head write still leaves the unit in
  // LOADS.
  LOADS = file;
  if (first_depth && (ios = write_head(LOADS, ISETYP)) != 0) {
    report_write_failure(LOADS.unit, ios);
    print_file_trouble(" *** ERROR WRITING TO LOADS INTERFACE FILE :", "     FORTRAN STATUS : IOSTAT = ", ios);
    return fail_with_error_return(IERR, "NEWTYP", -3);
  }
  trace_leaving("NEWTYP", 5);
}

void ENDTYP(std::int32_t ISETYP, std::int32_t LCINI, std::int32_t NLC, std::int32_t NNOD, std::int32_t NDOF,
            std::int32_t ICMPLX, std::int32_t IFLOAD, KeptNodeRecords& kept, OutputFile& LOADS,
            std::int32_t& IERR) {
  IERR = 0;
  if (trace_entering("ENDTYP", 5) && debug_level_at_least(6)) {
    print_block({"    ISETYP NLC    NNOD   NDOF   ICMPLX IFLOAD ",
                 edit_line("(5X,6I7)", {ISETYP, NLC, NNOD, NDOF, ICMPLX, IFLOAD})});
  }
  std::int32_t ios = 0;
  // Only real loads go through the accumulator, and the member in MEMTAB.OPTI[4] equal to 1
  // switches this step off.
  if (MEMTAB.OPTI[4] != 1 && NLC > 0 && ICMPLX == 0) {
    write_accumulated_loads(LOADS, LCINI, NLC, NNOD, NDOF, ICMPLX, IFLOAD, kept, IERR, ios);
    if (IERR < 0) return fail_with_error_return(IERR, "ENDTYP");
  }
  // Kept records are forgotten whether or not they were written, so the next type never sees them.
  kept.drop();
  // The file is appended to at later depths, so only the last depth closes it with a one-word
  // IEND.
  if (ios == 0 && DPTHTB.IDEPTH == MEMTAB.counters.NDEPTH) {
    std::array<float, 4> end{};
    ios = write_record(LOADS, "IEND", end, 1);
  }
  if (ios != 0) {
    report_write_failure(LOADS.unit, ios);
    print_file_trouble(" *** ERROR WRITING TO LOADS INTERFACE FILE : ", "     FORTRAN STATUS : IOSTAT =", ios);
    return fail_with_error_return(IERR, "ENDTYP", -2);
  }
  close_output(LOADS.unit, ios);
  if (ios != 0) {
    print_file_trouble(" *** ERROR CLOSING LOADS INTERFACE FILE : ", "     FORTRAN STATUS : IOSTAT =", ios);
    return fail_with_error_return(IERR, "ENDTYP", -3);
  }
  // An empty LOADS marks the file as closed for any later writer.
  LOADS = {};
  trace_leaving("ENDTYP", 6);
}

void WBEL84(std::int32_t option8, const OutputFile& LOADS, std::span<const float> Q, std::int32_t& IERR) {
  if (Q.size() < 5) return;
  auto q = [&Q](std::int32_t k) { return Q[static_cast<std::size_t>(k - 1)]; };
  const std::int32_t npts = nint(q(4));
  if (npts < 2) return;
  const bool complex = nint(q(3)) == 1;
  // A point needs its position and three real intensities, plus three imaginary ones for complex
  // loads. With 3 points that is 5 + 12 words, or 5 + 21.
  const std::size_t needed = 5 + static_cast<std::size_t>(npts) * (complex ? 7 : 4);
  if (Q.size() < needed) {
    IERR = -1;
    return;
  }
  const float length = q(5);
  // Real intensities follow the NPTS positions, three per point. Imaginary ones follow the 3*NPTS
  // real words.
  const std::int32_t real_at = 5 + npts;           // word before the first real intensity
  const std::int32_t imaginary_at = 5 + 4 * npts;  // word before the first imaginary intensity
  // The words every record of the element shares.
  const float load_case = static_cast<float>(nint(q(1))), element = static_cast<float>(nint(q(2)));
  const float kind = static_cast<float>(nint(q(3)));
  for (std::int32_t k = 1; k < npts; ++k) {
    const float x1 = q(5 + k), x2 = q(6 + k);
    // With length 10, the segments of points 0, 4 and 4 would give one of zero length, which is
    // below 1e-5 and is dropped.
    if (std::fabs(x2 - x1) < 1.0e-6f * length) continue;
    // Each segment is given by its start x1 from end 1 and its end as the distance L - x2 from end
    // 2. For positions 0, 4 and 10 with L 10, this gives (0, 6) and (4, 0).
    std::array<float, 24> record{load_case, 1.0f, kind, static_cast<float>(option8), element, x1, length - x2,
                                 6.0f, 0.0f};
    for (std::int32_t c = 1; c <= 6; ++c) {
      // The six values are the x, y and z intensities at point k and then at point k+1. For k = 2
      // with NPTS 3 these are words 12 to 17.
      record[static_cast<std::size_t>(8 + c)] = q(real_at + 3 * (k - 1) + c);
      if (complex) record[static_cast<std::size_t>(14 + c)] = q(imaginary_at + 3 * (k - 1) + c);
    }
    std::int32_t nline = 0, ios = 0;
    KAFWRC(LOADS.unit, LOADS.formatted, "BELOAD1", record, complex ? 21 : 15, {}, nline, ios);
    if (ios != 0) {
      // The callers pass on and print -1; the cause goes to a line of its own.
      report_write_failure(LOADS.unit, ios);
      IERR = -1;
      return;
    }
  }
}

}  // namespace torvi
