/*
 * Opens the working database as a scratch file and fills it from the model files of a superelement
 * hierarchy. A file-level flag records that the database is open, so a later call first releases
 * the unit selections and closes it before opening a new one. KAFHIR transfers the top
 * superelement. When it reports that the top file carries its own hierarchy, KAFGLS lists the
 * superelements and KAFKAQ transfers all of them but the first entry. Every failure puts out a
 * message and sets IERR to -1.
 */
#include "toolkit/model_database.hpp"

#include <array>
#include <string>
#include <vector>

#include "platform/fixed_text.hpp"
#include "results/results_files.hpp"
#include "results/superelements.hpp"
#include "runtime/message_module.hpp"
#include "runtime/strings.hpp"
#include "toolkit/hierarchy.hpp"
#include "toolkit/toolkit_start.hpp"

namespace torvi {
namespace {

// Set only after a successful OPEN73 and cleared on the next call's close, so each close matches
// one open.
bool database_open = false;

}  // namespace

void GEOKAQ(std::string_view PREFIX, std::int32_t ISUPER, std::int32_t IFKAQ, std::int32_t IFIN,
            std::int32_t& IERR) {
  std::array<char, 20> ext{};
  KAFEXT("KAQ", ext);
  std::array<char, 12> digits{};
  std::int32_t length = 0;
  INTTXT(ISUPER, "LE", digits, 12, length);
  // ISUPER 12 gives the name "R12".
  const std::string name = "R" + std::string(trim_text(text_view(digits)));

  auto fail = [&](std::string_view text, std::int32_t st, bool too_large = false) {
    MSGPUT(text);
    MSGFIN(st);
    if (too_large) put_hierarchy_too_large();
    MSGUSE(-1);
    IERR = -1;
  };

  std::int32_t st = 0;
  if (database_open) {
    // A negative input unit releases the sequential unit's input slot.
    std::int32_t in = -IFIN, out = IFIN;
    SRES73(in, "FORMATTED", out, "FORMATTED", 0, st);
    in = IFKAQ;
    out = IFKAQ;
    SRES73(in, "QUELBA", out, "QUELBA", 0, st);
    CLOS73(0, st);
    database_open = false;
  }
  std::array<char, 11> status{};
  assign_text(status, "SCRATCH");
  OPEN73(IFKAQ, "", name, trim_text(text_view(ext)), status);
  // OPEN73 reports failure by writing "ERROR" back into the status text.
  if (text_equal(trim_text(text_view(status)), "ERROR")) {
    MSGPUT("ERROR FROM OPENING SCRATCH KAQ FILE");
    MSGUSE(-1);
    IERR = -1;
    return;
  }
  database_open = true;
  // A negative ISUPER leaves the database open and empty.
  if (ISUPER < 0) return;

  KAFHIR("UPDATE", PREFIX, "", ISUPER, "NONE", IFKAQ, IFIN, 0, st);
  if (st < 0) return fail("GEOKAQ: Error from KAFHIR, IERR = $$$$", st);
  if (st != 1) return;

  // The top file carried its own hierarchy: read the data of the other
  // superelements it names.
  std::int32_t ref = 0;
  CSEL73(ref, st);
  if (st < 0) return fail("GEOKAQ: Error from KAFGLS, IERR = $$$$", st);
  std::vector<std::int32_t> list(static_cast<std::size_t>(kMaxHierarchySuperelements));
  std::int32_t nlist = 0;
  KAFGLS(1, "ALL", kMaxHierarchySuperelements, list, nlist, st);
  // A full list (the note 1) means the model holds more superelements than
  // are read: refused, with the reason, rather than read in part.
  if (st != 0) return fail("GEOKAQ: Error from KAFGLS, IERR = $$$$", st, st == 1);
  if (nlist <= 1) return;
  // The subspan leaves out the first list entry, so a list of one or no entries transfers nothing.
  KAFKAQ(std::span<const std::int32_t>(list).subspan(1), nlist - 1, "ONE", "ALL", "KEEP", PREFIX, "FEM", "NONE",
         IFKAQ, IFIN, 0, st);
  if (st != 0) return fail("GEOKAQ: Error from KAFKAQ, IERR = $$$$", st);
}

namespace detail {
void reset_model_database() { database_open = false; }
}  // namespace detail

}  // namespace torvi
