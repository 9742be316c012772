/*
 * Starts the toolkit once per run and keeps its table of file extensions. KAFTOL prints the
 * identification that KAFVER supplies, then lays out the unit table and opens the data handling
 * system through OPEN00. After that it files the results interface's services and the wind-up. The
 * started flag lets KAFTOL run only once, until detail::reset_toolkit_start clears it. KAFEXT
 * reads or replaces one entry of the extension table, which holds the defaults when the program
 * loads and again after each reset.
 */
#include "toolkit/toolkit_start.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "dhs/control_area.hpp"
#include "dhs/system_open.hpp"
#include "platform/fixed_text.hpp"
#include "results/toolkit_services.hpp"
#include "runtime/message_module.hpp"
#include "runtime/unit_register.hpp"
#include "runtime/windup.hpp"
#include "toolkit/unit_table.hpp"
#include "toolkit/windup.hpp"

namespace torvi {
namespace {

bool started = false;
// Holds one blank-padded extension per file type, indexed like kTypes and kDefaults; KAFEXT reads
// these entries and overwrites them.
std::array<std::array<char, 20>, 4> extensions{};  // KAQ, KAU, KAF, FEM
constexpr std::array<std::string_view, 4> kTypes{"KAQ", "KAU", "KAF", "FEM"};
constexpr std::array<std::string_view, 4> kDefaults{".KAQ", ".KAU", ".KAF", ".FEM"};

void set_default_extensions() {
  for (std::size_t i = 0; i < extensions.size(); ++i) assign_text(extensions[i], kDefaults[i]);
}

// Runs during static initialisation, so the extensions hold their defaults and every unit reads as
// not opened before any toolkit call.
const bool initialised = [] {
  set_default_extensions();
  detail::reset_unit_table();
  return true;
}();

void refuse(std::string_view second, std::string_view third) {
  MSGPUT("*****    VIZUDUV ACCESS IS REFUSED      *****");
  MSGUSE(0);
  MSGPUT(second);
  MSGUSE(0);
  MSGPUT(third);
}

void error_return(std::int32_t IERR) {
  MSGPUT("ERROR RETURN FROM KAFTOL, ERROR FLAG = $$$$$$ ");
  MSGFIN(IERR);
  MSGUSE(2);
}

// Gives the results interface the toolkit's short name: KAFVER fills all six fields, but only the
// name reaches the caller's buffer.
void short_name(std::span<char> name) {
  std::array<char, 100> d{}, n{};
  std::array<char, 10> v{}, u{};
  std::array<char, 11> t{};
  KAFVER(name, d, v, u, n, t);
}

ToolkitServices services() {
  ToolkitServices s;
  s.acquire_unit = KAFUNA;
  s.find_unit = KAFUNF;
  s.release_unit = KAFUNR;
  s.short_name = short_name;
  s.md_file_count = [] { return KAFUNT.NMD; };
  // Answers 0 for any k outside 1 to NMD, so a lookup never reads past the MD-files that KAFTOL
  // listed.
  s.md_file_unit = [](std::int32_t k) {
    return k >= 1 && k <= KAFUNT.NMD ? KAFUNT.md_unit[static_cast<std::size_t>(k - 1)] : 0;
  };
  return s;
}

}  // namespace

void KAFVER(std::span<char> TNAME, std::span<char> TDESC, std::span<char> TVERS,
            std::span<char> TUPD, std::span<char> TNOTE, std::span<char> TDATE) {
  assign_text(TNAME, "VIZUDUV");
  assign_text(TDESC, "Zeplo Interface File Toolkit");
  assign_text(TVERS, "8.3-07");
  blank_text(TUPD);
  blank_text(TNOTE);
  assign_text(TDATE, "20-NOV-2010");
}

void KAFTOL(std::int32_t IPRT, std::int32_t IPRDHS, std::int32_t& NUNITS,
            std::span<const std::int32_t> ICDF, std::int32_t NMD,
            std::span<const std::int32_t> MDSPEC, std::int32_t& IERR) {
  // The flag is set before any check, so even a start refused below makes later calls return at
  // once until the reset.
  if (started) return;
  started = true;
  std::int32_t input = 5, print = IPRT;
  IOUNIT(1, input, print);

  std::array<char, 7> name{};
  std::array<char, 100> desc{}, notes{};
  std::array<char, 10> version{}, update{};
  std::array<char, 11> date{};
  KAFVER(name, desc, version, update, notes, date);
  MSGPUT("Vizuduv    version $$$$$$$$ $$$$$$$$$$$");
  MSGFTX(trim_text(text_view(version)));
  MSGFTX(trim_text(text_view(date)));
  MSGUSE(0);
  MSGPUT(" ");
  MSGUSE(0);

  // More MD-files than table units cannot be placed, so IERR -1 is returned before the unit table
  // or the data handling system is touched.
  if (NMD > kToolkitUnits) {
    MSGPUT("*****    VIZUDUV ACCESS IS REFUSED      *****");
    MSGUSE(0);
    MSGPUT("*****   TOO MANY MD-FILES SPECIFIED     *****");
    MSGUSE(0);
    MSGPUT("*****      NMD= $$$$$$$, MAX= $$$$$     *****");
    MSGFIN(NMD);
    MSGFIN(kToolkitUnits);
    MSGUSE(0);
    IERR = -1;
    error_return(IERR);
    return;
  }
  IERR = 0;
  std::int32_t dhs_unit = IPRDHS;
  // An IPRDHS of -1 sets all four print switches of the data handling system to -1 and sends its
  // output to the print unit IPRT.
  if (IPRDHS == -1) {
    KELE.IPSWCD = KELE.IPSWMD = KELE.IPSWAL = KELE.IPSWSA = -1;
    dhs_unit = IPRT;
  }
  KELE.IW = dhs_unit;
  // NUNITS is a reference, so a caller that passed 10 sees 30 afterwards.
  if (NUNITS == 10) NUNITS = 30;

  detail::reset_unit_table();
  const std::int32_t units = std::min(NUNITS, kToolkitUnits);
  for (std::int32_t u = 1; u <= units; ++u) detail::set_unit(u, 0, "<NONE>", "FREE");
  // Example: NUNITS 30 frees units 1 to 30 and then reserves 7 to 10 for the toolkit. NUNITS 60
  // frees 1 to 60, reserves 10 to 50 for the system's arrays, and then re-marks 10 and 45 to 50 as
  // the toolkit's.
  if (NUNITS >= 50)
    for (std::int32_t u = 10; u <= 50; ++u) detail::set_unit(u, 2, "QUELBA", "INTERNAL QUELBA ARRAY");
  const std::array<std::int32_t, 7> own = NUNITS < 50 ? std::array<std::int32_t, 7>{10, 7, 8, 9, 9, 9, 9}
                                                      : std::array<std::int32_t, 7>{10, 45, 46, 47, 48, 49, 50};
  for (const std::int32_t u : own) detail::set_unit(u, 2, "KAFTOL", "INTERNAL VIZUDUV ARRAY");

  // MD-file i sits on channel unit |MDSPEC(i)|; a positive word asks for an
  // allocation account, a negative one leaves the file to be opened later.
  std::vector<std::int32_t> mnws(static_cast<std::size_t>(std::max(NMD, 0)), 1);
  std::vector<std::int32_t> mmdfu(mnws.size(), 0);
  // Only positive words reach OPEN00 as units, and a negative word becomes 0. Example: MDSPEC {21,
  // -22} gives {21, 0} here and md_unit {21, 22} below.
  for (std::size_t i = 0; i < mmdfu.size() && i < MDSPEC.size(); ++i)
    mmdfu[i] = MDSPEC[i] > 0 ? MDSPEC[i] : 0;
  // Missing ICDF entries are passed as 0.
  std::array<std::int32_t, 2> mcdfu{ICDF.empty() ? 0 : ICDF[0], ICDF.size() > 1 ? ICDF[1] : 0};
  std::int32_t nsf = 0, nwr = 0;
  OPEN00(NUNITS, NMD, nsf, nwr, {}, mnws, mcdfu, mmdfu, {});

  // The message unit goes back to IPRT after OPEN00, which ran with the unit chosen above.
  KELE.IW = IPRT;
  KAFUNT.NMD = NMD;
  for (std::size_t i = 0; i < static_cast<std::size_t>(NMD) && i < MDSPEC.size(); ++i)
    KAFUNT.md_unit[i] = std::abs(MDSPEC[i]);
  register_toolkit_services(services());
  register_windup(WINDUP);

  // The error is checked only after the services and the wind-up are filed, so both are in place
  // even when the system could not start.
  if (KELE.IERR < 0) {
    refuse("*****    CANNOT INITIATE I/O SYSTEM     *****", "*****        (  QUELBA/DHS  )           *****");
    MSGUSE(0);
    IERR = KELE.IERR;
    error_return(IERR);
  }
}

void KAFEXT(std::string_view FILTYP, std::span<char> FILEXT) {
  // A head of KAQ, KAU, KAF or FEM returns the stored extension, so "KAF-RES" gets the KAF entry.
  // A "SET-" name cannot match this loop, since SET is no type, and falls through to the second
  // loop, which stores FILEXT. Any other FILTYP is reported and gets a blank FILEXT.
  const std::string_view head = FILTYP.substr(0, 3);
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    if (head == kTypes[i]) {
      assign_text(FILEXT, text_view(extensions[i]));
      return;
    }
  }
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    if (text_equal(FILTYP, std::string("SET-") + std::string(kTypes[i]))) {
      assign_text(extensions[i], text_view(FILEXT));
      return;
    }
  }
  MSGPUT("KAFEXT called with unknown file type:");
  MSGADD(1, FILTYP);
  MSGUSE(5);
  blank_text(FILEXT);
}

namespace detail {
// Clears the started flag so that KAFTOL runs again, restores the default extensions and marks
// every unit not opened.
void reset_toolkit_start() {
  started = false;
  (void)initialised;
  set_default_extensions();
  reset_unit_table();
}
}  // namespace detail

}  // namespace torvi
