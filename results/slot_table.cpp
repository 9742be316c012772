/*
 * Defines the single RFTAB and RFPTAB instances and puts them in their starting state during
 * static initialisation, before any selection: every slot free, no headers, an empty scratch list
 * and no superelement selected.
 */
#include "results/slot_table.hpp"

#include "platform/fixed_text.hpp"

namespace torvi {

struct RFTAB RFTAB;
struct RFPTAB RFPTAB;

namespace {

// The state before the first selection of a run.
bool initialise() {
  detail::reset_slot_table();
  return true;
}
const bool initialised = initialise();

}  // namespace

namespace detail {

void reset_slot_table() {
  for (auto& t : RFTAB.FTYPE) blank_text(t);
  for (auto& t : RFTAB.SLNAME) blank_text(t);
  for (auto& t : RFTAB.PTNAME) blank_text(t);

  RFPTAB.FILNO.fill(0);
  RFPTAB.RECSIZE.fill(0);
  RFPTAB.FWIDTH.fill(0);
  // A reference of -1 means no superelement is selected on that slot.
  RFPTAB.SELSE.fill(-1);
  RFPTAB.SELPTR.fill(0);
  for (auto& v : RFPTAB.SLVAL) v.fill(0.0F);
  for (auto& v : RFPTAB.FMTVAL) v.fill(0.0F);
  RFPTAB.INSEL = 0;
  RFPTAB.OUTSEL = 0;
  RFPTAB.IPRINT = 0;
  RFPTAB.LASTIN = 0;
  RFPTAB.LASTOU = 0;
  // New headers start reading at 1.
  RFPTAB.start_value = 1;
  RFPTAB.ISCR0 = 0;
  RFPTAB.NPTAB = 0;
  RFPTAB.NSCR = 0;
  RFPTAB.ISCR.fill(0);
  RFPTAB.ISCRH.fill(0);
  RFPTAB.ISCRC = 0;
  RFPTAB.HDR.fill(0);
}

}  // namespace detail

}  // namespace torvi
