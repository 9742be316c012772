#include "analysis/driver/model_opening.hpp"

#include <array>
#include <cstdlib>
#include <span>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_files.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/message_module.hpp"
#include "runtime/print_pages.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/model_check.hpp"
#include "toolkit/model_database.hpp"
#include "toolkit/toolkit_start.hpp"

namespace torvi {

namespace {

// The toolkit start of this program: 99 units, core-data file values (8, 9)
// and seven MD-files, the first (the working model database) on channel unit
// 10 with an allocation account, the work files on 11 to 16. A run that
// writes its global response file on the results database (global response
// option 4) gets an eighth MD-file, on unit 17: the database is opened there
// by name when it is written, and the seven files keep their use.
constexpr std::int32_t kUnits = 99;
constexpr std::array<std::int32_t, 2> kCoreDataFiles{8, 9};
constexpr std::int32_t kMdFiles = 7;
constexpr std::int32_t kGlobalResponseDatabase = 8;
constexpr std::array<std::int32_t, kGlobalResponseDatabase> kMdSpec{10, -11, -12, -13, -14, -15, -16, -17};

std::int32_t md_files() { return MEMTAB.OPTI[2] == 4 ? kGlobalResponseDatabase : kMdFiles; }

// The working model database: MD-file and results file 1.
constexpr std::int32_t kModelDatabase = 1;

void set_system_parameters() {
  KELE.MAXSUB = 40;
  KELE.NWORK = 1201000;
  KELE.NCDA = 99;
  KELE.NMDF = md_files();
  KELE.NIWORK = 500000;
  KELE.word(30) = 11;
  KELE.word(31) = 19;
  KELE.word(33) = 6;
  DHSWRK.LENGT = 99991;
}

// The three save switches, one line each.
void print_save_switches() {
  LINCNT(-3);
  print_line(edit_line("('    IGFSAV =',I4)", {ANCTRL.IGFSAV}));
  print_line(edit_line("('    ILFSAV =',I4)", {ANCTRL.ILFSAV}));
  print_line(edit_line("('    ISFSAV =',I4)", {ANCTRL.ISFSAV}));
  LINCNT(3);
}

void print_input_parameters() {
  LINCNT(-1);
  print_line("    WITH INPUT PARAMETERS:");
  LINCNT(1);
  print_save_switches();
}

// Opens the work files 2 to 7 as scratch MD-files, each with its allocation
// account. The first open that fails stops the loop: its negative flag (left
// in KELE by the data handling system) is returned, 0 when all opened.
std::int32_t open_work_files() {
  for (std::int32_t file = 2; file <= kMdFiles; ++file) {
    std::int32_t sector_option = 1;
    const std::int32_t spec = std::abs(kMdSpec[static_cast<std::size_t>(file - 1)]);
    std::array<char, 8> status{};
    assign_text(status, "SCRATCH ");
    MAOP02(file, sector_option, spec, "        ", status);
    if (KELE.IERR < 0) return KELE.IERR;
  }
  return 0;
}

// " COMMON KELE:" and its 50 words, ten to a line.
void print_control_area() {
  LINCNT(-3);
  print_line("");
  print_line("");
  print_line(" COMMON KELE:");
  LINCNT(3);
  for (std::int32_t first = 1; first <= KELE::kWords; first += 10) {
    auto w = [first](std::int32_t k) { return KELE.word(first + k); };
    LINCNT(-1);
    print_line(edit_line("(4X,10I7)", {w(0), w(1), w(2), w(3), w(4), w(5), w(6), w(7), w(8), w(9)}));
    LINCNT(1);
  }
}

void fail_opening(std::int32_t IERR) {
  print_error_return("OPNDHS", IERR);
  print_save_switches();
}

}  // namespace

void OPNDHS(std::int32_t& IERR) {
  if (trace_entering("OPNDHS", 2) && debug_level_at_least(3)) print_input_parameters();
  set_system_parameters();
  std::int32_t units = kUnits;
  KAFTOL(KELE.IW, -1, units, kCoreDataFiles, md_files(), std::span(kMdSpec).first(static_cast<std::size_t>(md_files())),
         IERR);
  if (IERR != 0) {
    fail_opening(IERR);
    return;
  }
  // A work file that cannot be opened fails the opening: the phases that use
  // the work files would otherwise run on a closed file.
  IERR = open_work_files();
  if (IERR < 0) {
    fail_opening(IERR);
    return;
  }
  if (debug_level_at_least(1)) print_control_area();
  if (trace_leaving("OPNDHS", 3) && debug_level_at_least(5)) {
    LINCNT(-2);
    print_line("    WITH OUTPUT PARAMETER:");
    print_line(edit_line("('    IERR = ',I5)", {IERR}));
    LINCNT(2);
  }
}

void GM1519(std::int32_t& IERR) {
  IERR = 0;
  if (trace_entering("GM1519", 2) && debug_level_at_least(3)) {
    LINCNT(-2);
    print_line(edit_line("('    WITH COMMON INPUT PARAMETERS:','    IGFSAV=',I3,' ISETOP=',I3)",
                         {ANCTRL.IGFSAV, ANCTRL.ISETOP}));
    LINCNT(2);
  }
  LINCNT(-3);
  print_line("");
  print_line(" NAMES OF INPUT INTERFACE FILES READ:");
  print_line(" ------------------------------------");
  print_line("");
  print_line("");
  LINCNT(3);

  const std::string_view prefix = text_view(ANCTRL.FMOD);
  GEOKAQ(prefix, ANCTRL.ISETOP, kModelDatabase, ANCTRL.model_unit, IERR);
  if (IERR == 0) GEOSET(prefix, kModelDatabase, kModelDatabase, IERR);
  // A model that the load pass cannot take whole is refused here, once, in
  // words that name the file and the record. Special option 8 takes the end
  // nodes as member ends, without the eccentricities.
  if (IERR == 0 && !check_model_records(prefix, MEMTAB.OPTI[7] == 0)) IERR = -1;
  if (IERR != 0) {
    MSGPUT("ERROR FROM OPENING KAQ MODEL DATABASES");
    MSGUSE(-1);
    IERR = -1;
    return;
  }
  trace_leaving("GM1519", 2);
}

}  // namespace torvi
