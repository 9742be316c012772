/*
 * Keeps the selection of an input and an output results file in a table of slots, each holding a
 * medium word (FTYPE) and a file number (FILNO), with INSEL and OUTSEL naming the selected slots.
 * SRES73 searches the slots for the requested medium and number, then reuses, releases or fills
 * one; the first database selection also sets up the scratch arrays and walks the file's key table
 * to see whether it holds results. OPEN73 opens an MD-file and then selects it through SRES73.
 * CLOS73 releases the pointer-table headers, closes the selected files and frees their slots.
 */
#include "results/results_files.hpp"

#include <array>
#include <bit>
#include <cstdlib>
#include <string>

#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_files.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/packed_text.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/pointer_tables.hpp"
#include "results/report_lines.hpp"
#include "results/sequential_media.hpp"
#include "results/slot_table.hpp"
#include "results/toolkit_services.hpp"
#include "runtime/files.hpp"
#include "runtime/run_control.hpp"

namespace torvi {
namespace {

// Set by the first SRES73 of a run so that every slot is blanked only once; reset_results_files
// clears it again.
bool first_selection_done = false;

// A longest file key table walk: beyond it the table is taken as corrupt
// (an "IEXT" entry pointing back would otherwise loop for ever).
constexpr int kMaxWalkSteps = 10000;

using report::field;
using report::print;

// Slots are numbered from 1; slot 0, meaning nothing is selected, must not reach this conversion.
std::size_t at(std::int32_t slot) { return static_cast<std::size_t>(slot - 1); }

// A slot number of 0 or less never matches, so callers may pass INSEL or OUTSEL unchecked.
bool slot_holds(std::int32_t slot, std::string_view medium, std::int32_t file) {
  return slot > 0 && text_equal(text_view(RFTAB.FTYPE[at(slot)]), medium) &&
         RFPTAB.FILNO[at(slot)] == file;
}

// A freed slot has a blank medium and name, file number 0 and SELSE -1; search takes any slot with
// a blank medium as free.
void free_slot(std::int32_t slot) {
  blank_text(RFTAB.FTYPE[at(slot)]);
  blank_text(RFTAB.SLNAME[at(slot)]);
  RFPTAB.FILNO[at(slot)] = 0;
  RFPTAB.SELSE[at(slot)] = -1;
}

bool is_database_slot(std::int32_t slot) {
  return slot > 0 && text_equal(text_view(RFTAB.FTYPE[at(slot)]), "QUELBA");
}

// Scratch arrays of the interface, set up at the first database selection.
void set_up_scratch_arrays() {
  // ISCR0 becomes non-zero here, and SRES73 tests exactly that to run this setup only once.
  RFPTAB.NPTAB = 0;
  RFPTAB.start_value = 1;
  RFPTAB.LASTIN = 0;
  blank_text(RFTAB.PTNAME[0]);
  RFPTAB.ISCRH.fill(0);
  RFPTAB.ISCRC = 0;
  // Below 50 in KELE.NCDA, two scratch entries (8 and 9) follow ISCR0 7; otherwise five (46 to 50)
  // follow ISCR0 45.
  if (KELE.NCDA < 50) {
    RFPTAB.ISCR0 = 7;
    RFPTAB.NSCR = 2;
    RFPTAB.ISCR[0] = 8;
    RFPTAB.ISCR[1] = 9;
  } else {
    RFPTAB.ISCR0 = 45;
    RFPTAB.NSCR = 5;
    for (std::int32_t j = 0; j < 5; ++j) RFPTAB.ISCR[static_cast<std::size_t>(j)] = 46 + j;
  }
}

struct KeyEntry {
  std::array<char, 8> key{};
  std::int32_t NW = 0;  // words of the packed key
  std::int32_t L = 0;   // entry length word
  bool read_ok = false;
};

// Reads six words from position K, takes their bits as integers, passes them through SWTX00 and
// unpacks the key with TPAK73. read_ok stays false when the read left a negative KELE.IERR, and L
// stays 0 when NW is outside 1 to 5.
KeyEntry read_key_entry(std::int32_t file, std::int32_t K) {
  KeyEntry e;
  std::array<float, 6> values{};
  std::int32_t ipt = K;
  MARS02(file, ipt, 6, values);
  if (KELE.IERR < 0) return e;
  std::array<std::int32_t, 6> words{};
  for (std::size_t i = 0; i < 6; ++i) words[i] = std::bit_cast<std::int32_t>(values[i]);
  SWTX00(file, words);
  std::int32_t nchar = 0;
  TPAK73(e.key, nchar, words, e.NW, 2);
  // The length word follows the NW key words: with NW 2 it is words[2], the third word read.
  if (e.NW >= 1 && e.NW <= 5) e.L = words[static_cast<std::size_t>(e.NW)];
  e.read_ok = true;
  return e;
}

// Returns the bit pattern of one word as an integer; KELE.IERR is not checked here, so callers
// test it themselves.
std::int32_t read_word(std::int32_t file, std::int32_t K) {
  std::array<float, 1> value{};
  std::int32_t ipt = K;
  MARS02(file, ipt, 1, value);
  return std::bit_cast<std::int32_t>(value[0]);
}

void print_empty(std::int32_t file) {
  if (RFPTAB.IPRINT >= 1) print("     MD-file:" + field(file, 5) + " is empty.");
}

void print_results_file(std::int32_t file) {
  if (RFPTAB.IPRINT >= 1) print("     MD-file:" + field(file, 5) + " is direct access Results file.");
}

// Over a "QUELBA" entry: the precision from its data word 4 (1 when the entry
// is shorter) and K to the next entry.
void pass_quelba(std::int32_t file, const KeyEntry& e, std::int32_t& K, std::int32_t& precision) {
  // Example: at K 1 with NW 2 and L 4, the precision is read at position 6 and the next entry
  // starts at 7.
  precision = e.L < 4 ? 1 : read_word(file, K + e.NW + 3);
  K += e.NW + e.L;
}

// Position after an "IEXT" entry: its data word 2 (word 1 at precision 2).
std::int32_t follow_extension(std::int32_t file, std::int32_t K, const KeyEntry& e,
                              std::int32_t precision) {
  // The word read is where the walk goes on: position K+NW+1 at precision 2, K+NW+2 otherwise.
  const std::int32_t data = K + e.NW + (precision == 2 ? 1 : 2);
  return read_word(file, data);
}

// Walk of the file key table of a database file selected as input.
std::int32_t input_walk(std::int32_t file) {
  // status stays 0 unless an entry length outside 1 to 100 is met. An unreadable entry, an unknown
  // key or too many steps give 7341 with KELE.IERR cleared.
  std::int32_t status = 0, precision = 1, K = 1;
  for (int step = 0; step < kMaxWalkSteps; ++step) {
    KeyEntry e = read_key_entry(file, K);
    if (!e.read_ok) {
      KELE.IERR = 0;
      print_empty(file);
      return kNotResultsFile;
    }
    const std::string_view key = trim_text(text_view(e.key));
    // A bad length is reported and remembered, but the entry is still dispatched on its key; the
    // check after the dispatch then ends the walk.
    if (e.L < 1 || e.L > 100) {
      print_empty(file);
      KELE.IERR = 0;
      status = kNotResultsFile;
    }
    if (key == "QUELBA") {
      pass_quelba(file, e, K, precision);
    } else if (key == "SCRATCH" || key == "ALLOCATE" || key == "FILENAME" || key == "EXTEND") {
      K += e.NW + e.L;
    } else if (key == "IEXT") {
      K = follow_extension(file, K, e, precision);
    } else if (key == "RESULTS") {
      // RESULTS ends the walk with 0, or with 7341 if a length seen so far, including this
      // entry's, was out of range.
      print_results_file(file);
      return status;
    } else {
      print_empty(file);
      KELE.IERR = 0;
      return kNotResultsFile;
    }
    if (e.L < 1 || e.L > 100) return status;  // a length outside the table cannot be followed
  }
  // No RESULTS within kMaxWalkSteps entries counts as not a results file.
  print_empty(file);
  return kNotResultsFile;
}

// Walk of the file key table of a database file selected as output; it never
// fails the selection.
void output_walk(std::int32_t file) {
  // No length check is made here, and no status is returned, so the selection proceeds whatever
  // the table holds.
  std::int32_t precision = 1, K = 1;
  for (int step = 0; step < kMaxWalkSteps; ++step) {
    KeyEntry e = read_key_entry(file, K);
    if (KELE.IERR < 0 || !e.read_ok) {
      KELE.IERR = 0;
      return;
    }
    const std::string_view key = trim_text(text_view(e.key));
    if (key == "QUELBA") {
      pass_quelba(file, e, K, precision);
    } else if (key == "SCRATCH" || key == "ALLOCATE") {
      K += e.NW + e.L;
    } else if (key == "IEXT") {
      K = follow_extension(file, K, e, precision);
    } else if (key == "RESULTS") {
      print_results_file(file);
      return;
    } else {
      // An IEND key leaves KELE.IERR as the read left it; any other unknown key clears it.
      if (key != "IEND") KELE.IERR = 0;
      return;
    }
    if (KELE.IERR < 0) {
      KELE.IERR = 0;
      return;
    }
  }
}

// Completion of the temporary tables of a file about to be read.
void complete_for_reading(std::int32_t IFILIN, std::int32_t IFILOU, std::int32_t& IERR) {
  // Each scratch entry with a negative ISCR and a positive ISCRH is completed by PTCL73 under the
  // name of its header slot. ISCRC marks the entry in hand, and IERR keeps the last PTCL73 status.
  for (std::int32_t j = 1; j <= RFPTAB.NSCR; ++j) {
    const std::size_t e = static_cast<std::size_t>(j - 1);
    if (RFPTAB.ISCR[e] < 0 && RFPTAB.ISCRH[e] > 0) {
      RFPTAB.ISCRC = j;
      // Rounds up to the header holding word ISCRH: words 1 to kHeaderWords give header 1, and the
      // next word gives header 2.
      const std::int32_t slot = (RFPTAB.ISCRH[e] + kHeaderWords - 1) / kHeaderWords;
      PTCL73(text_view(RFTAB.PTNAME[static_cast<std::size_t>(slot)]), IERR);
    }
  }
  for (std::int32_t n = 1; n <= RFPTAB.NPTAB; ++n) {
    const std::int32_t iftab = header_word(n, kIFTAB);
    // Headers of the input or output file with a negative NWALL (the temporary tables CLOS73
    // discards) are completed as well.
    if ((iftab == IFILIN || iftab == IFILOU) && header_word(n, kNWALL) < 0)
      PTCL73(text_view(RFTAB.PTNAME[static_cast<std::size_t>(n)]), IERR);
  }
}

// Searches the slots for (medium, |file|): the slot found, and the first free.
void search(std::string_view medium, std::int32_t file, std::int32_t& found, std::int32_t& free) {
  found = 0;
  free = 0;
  for (std::int32_t k = 1; k <= kResultSlots; ++k) {
    // The number is compared by absolute value, so a negative number, asking for a release, finds
    // the slot of the positive one.
    if (slot_holds(k, medium, std::abs(file))) {
      found = k;
      return;
    }
    if (free == 0 && trim_text(text_view(RFTAB.FTYPE[at(k)])).empty()) free = k;
  }
}

// These two words only look at or leave the current selection, so they can go ahead without a free
// slot.
bool leaves_side(std::string_view medium) { return medium == "DEFAULT" || medium == "CURRENT"; }

}  // namespace

void SRES73(std::int32_t& IFILIN, std::string_view CTYPIN, std::int32_t& IFILOU,
            std::string_view CTYPOU, std::int32_t IPRINT, std::int32_t& IERR) {
  IERR = 0;
  RFPTAB.IPRINT = IPRINT;
  if (IPRINT >= 3) {
    print(" Maintenance file unit" + field(KELE.IW, 4) + " Printswitch" + field(IPRINT, 4));
    print("     Input  result file is " + std::string(trim_text(CTYPIN)) + " unit" + field(IFILIN, 4));
    print("     Output result file is " + std::string(trim_text(CTYPOU)) + " unit" + field(IFILOU, 4));
  }
  // The first call of a run blanks all slots before any search.
  if (!first_selection_done) {
    first_selection_done = true;
    for (std::int32_t k = 1; k <= kResultSlots; ++k) free_slot(k);
  }
  const std::string in_type(trim_text(CTYPIN));
  const std::string out_type(trim_text(CTYPOU));

  // A side left alone or only asked needs no slot of its own. With every slot
  // taken it answers 7399 (the slot search comes first), but not when the
  // other side of the same call selects a file: that selection succeeded.
  bool in_selected = false, in_without_slot = false;

  // Input side.
  if (!(RFPTAB.INSEL > 0 && slot_holds(RFPTAB.INSEL, in_type, IFILIN))) {
    // Reached only when the selected input slot does not already hold this medium and number;
    // otherwise the input side is left unchanged.
    std::int32_t found = 0, free = 0;
    search(in_type, IFILIN, found, free);
    bool check = false;
    if (found > 0) {
      RFPTAB.INSEL = found;
      // A negative number releases the slot it found and deselects the input.
      if (IFILIN < 0) {
        free_slot(found);
        RFPTAB.INSEL = 0;
      } else {
        check = true;
        in_selected = true;
      }
    } else if (free == 0 && !leaves_side(in_type)) {
      // A medium that needs a slot and finds none gives 7399 at once, and the output side is not
      // looked at.
      IERR = kNoFreeSlot;
      return;
    } else if (free == 0) {
      // "DEFAULT" or "CURRENT" with every slot taken: 7399 unless the output
      // side selects a file in this call (decided below).
      in_without_slot = true;
      // CURRENT still answers the selected input file number, or 0 when no input is selected.
      if (in_type == "CURRENT") IFILIN = RFPTAB.INSEL > 0 ? RFPTAB.FILNO[at(RFPTAB.INSEL)] : 0;
    } else if (in_type == "FORMATTED" || in_type == "UNFORMATTED" || in_type == "QUELBA") {
      RFPTAB.INSEL = free;
      if (in_type == "QUELBA") {
        // ISCR0 is 0 only before the first database selection. A 7341 from the walk goes into
        // IERR, but the slot is still taken and the input selected.
        if (RFPTAB.ISCR0 == 0) {
          set_up_scratch_arrays();
          IERR = input_walk(IFILIN);
        }
        if (IPRINT >= 1) print("     Input  result file is " + in_type + " MD-file" + field(IFILIN, 4));
      } else if (IPRINT >= 1) {
        print("     Input  result file is " + in_type + " unit" + field(IFILIN, 4));
      }
      // Only formatted and unformatted slots have their sequential state cleared; a database slot
      // keeps none.
      if (in_type != "QUELBA") detail::clear_sequential_slot(free);
      RFPTAB.FILNO[at(free)] = IFILIN;
      assign_text(RFTAB.FTYPE[at(free)], in_type);
      blank_text(RFTAB.SLNAME[at(free)]);
      check = true;
      in_selected = true;
    } else if (in_type == "DEFAULT") {
    } else if (in_type == "CURRENT") {
      IFILIN = RFPTAB.INSEL > 0 ? RFPTAB.FILNO[at(RFPTAB.INSEL)] : 0;
    } else if (RFPTAB.INSEL > 0) {
      // An unrecognised medium word blanks the selected input slot's number and medium but leaves
      // INSEL pointing at it.
      RFPTAB.FILNO[at(RFPTAB.INSEL)] = 0;
      blank_text(RFTAB.FTYPE[at(RFPTAB.INSEL)]);
    }
    // When the output slot holds the same medium and file as the input just selected, its tables
    // are completed so they can be read back; IERR takes the completion status.
    if (check && slot_holds(RFPTAB.OUTSEL, in_type, IFILIN)) complete_for_reading(IFILIN, IFILOU, IERR);
  }

  // Output side.
  if (RFPTAB.OUTSEL > 0 && slot_holds(RFPTAB.OUTSEL, out_type, IFILOU)) return;
  // As for input, the search runs only when OUTSEL does not already hold this medium and number.
  std::int32_t found = 0, free = 0;
  search(out_type, IFILOU, found, free);
  if (found > 0) {
    RFPTAB.OUTSEL = found;
    if (IFILOU < 0) {
      free_slot(found);
      RFPTAB.OUTSEL = 0;
      // Releasing still reports 7399 when the input side found no slot, since neither side
      // selected a file in this call.
      if (in_without_slot) IERR = kNoFreeSlot;
    }
    return;
  }
  // Example: input QUELBA selected here, output DEFAULT, all slots full: no error, and the DEFAULT
  // branch below is reached with IERR unchanged.
  if (in_without_slot || (free == 0 && !(leaves_side(out_type) && in_selected))) {
    IERR = kNoFreeSlot;
    return;
  }
  if (out_type == "FORMATTED" || out_type == "UNFORMATTED") {
    RFPTAB.OUTSEL = free;
    if (IPRINT >= 1) print("     Output result file is " + out_type + " unit" + field(IFILOU, 4));
    detail::clear_sequential_slot(free);
    RFPTAB.FILNO[at(free)] = IFILOU;
    assign_text(RFTAB.FTYPE[at(free)], out_type);
    // Only unformatted output gets a record size (1024).
    if (out_type == "UNFORMATTED") RFPTAB.RECSIZE[at(free)] = 1024;
  } else if (out_type == "QUELBA") {
    RFPTAB.OUTSEL = free;
    // Same one-time setup as on input, but the output walk never changes IERR, so a file without
    // results is still selected.
    if (RFPTAB.ISCR0 == 0) {
      set_up_scratch_arrays();
      output_walk(IFILOU);
    }
    if (IPRINT >= 1) print("     Output result file is " + out_type + " MD-file" + field(IFILOU, 4));
    RFPTAB.FILNO[at(free)] = IFILOU;
    assign_text(RFTAB.FTYPE[at(free)], out_type);
  } else if (out_type == "DEFAULT") {
  } else if (out_type == "CURRENT") {
    IFILOU = RFPTAB.OUTSEL > 0 ? RFPTAB.FILNO[at(RFPTAB.OUTSEL)] : 0;
  } else if (RFPTAB.OUTSEL > 0) {
    // As on input, an unknown word blanks the selected output slot but keeps OUTSEL.
    RFPTAB.FILNO[at(RFPTAB.OUTSEL)] = 0;
    blank_text(RFTAB.FTYPE[at(RFPTAB.OUTSEL)]);
  }
}

void OPEN73(std::int32_t IFILE, std::string_view CDIR, std::string_view CNAME,
            std::string_view CEXT, std::span<char> CSTAT) {
  std::array<char, 512> name{};
  // FILNAM joins directory, name and extension into a 512-character buffer; the trimmed result
  // names the open and the messages.
  FILNAM(CDIR, CNAME, CEXT, name);
  const std::string file_name(trim_text(text_view(name)));
  auto could_not_open = [&] {
    print(" Error from OPEN73: Could not open file.");
    print(" File name: " + file_name);
  };
  // MD-file numbers run from 1 to the toolkit's count; any other number fails before any file is
  // closed.
  if (IFILE < 1 || IFILE > toolkit_md_file_count()) {
    could_not_open();
    print(" Illegal MD-file number=" + field(IFILE, 5));
    assign_text(CSTAT, "ERROR");
    return;
  }
  // Closes whatever is open on this number first, and drops a positive status from that close.
  MACL02(IFILE);
  if (KELE.IERR > 0) KELE.IERR = 0;
  // The requested status is kept before MAOP02 writes its answer into CSTAT; only the first 7
  // characters count.
  const std::string requested(trim_text(text_view(CSTAT).substr(0, 7)));
  std::int32_t nwsc = 1;
  MAOP02(IFILE, nwsc, toolkit_md_file_unit(IFILE), file_name, CSTAT);
  if (KELE.IERR < 0) {
    assign_text(CSTAT, "ERROR");
    could_not_open();
    KELE.IERR = 0;
    return;
  }
  // Only OLD and READ select the file as input; every other status selects it as output.
  const bool old = requested == "OLD" || requested == "READ";
  if (old && trim_text(text_view(CSTAT)) == "EMPTY") {
    print(" Warning from OPEN73: Old file is empty.");
    print(" File name: " + file_name);
  }
  std::int32_t st = 0, none = 0, file = IFILE;
  if (old) {
    // The other side is DEFAULT so its selection stays, and IPRINT 0 keeps SRES73 silent.
    SRES73(file, "QUELBA", none, "DEFAULT", 0, st);
    assign_text(CSTAT, "RESULTS");
  } else {
    SRES73(none, "DEFAULT", file, "QUELBA", 0, st);
  }
  // No free slot leaves the file unselected: a failure, so that no store goes
  // to a file selected before.
  if (st < 0 || st == kNoFreeSlot) {
    assign_text(CSTAT, "ERROR");
    could_not_open();
  }
}

void CLOS73(std::int32_t IFLAG, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t in = RFPTAB.INSEL, out = RFPTAB.OUTSEL;
  // Pointer-table work happens only when a database file is selected on either side.
  if (is_database_slot(in) || is_database_slot(out)) {
    std::int32_t pool = 0, none = 0;
    // IERR takes CHNK73's status, which is checked only after the files are closed.
    CHNK73("", {}, 0, 0, pool, 0, IERR);
    (void)none;
    // Headers are released last to first, so NPTAB drops by one each time and always names the
    // last header still in use.
    for (std::int32_t n = RFPTAB.NPTAB; n >= 1; --n) {
      const std::string_view name = text_view(RFTAB.PTNAME[static_cast<std::size_t>(n)]);
      if (RFPTAB.IPRINT >= 3)
        print("     CLOS73, Release of data group, IDGR: " + std::string(name) +
              field(header_word(n, kNRTAB) % 10, 8) + field(header_index(n), 8) +
              field(header_word(n, kNWALL), 8));
      if (header_word(n, kNWALL) < 0) {
        // A temporary array that cannot be released stops the close with -7311, leaving the files
        // open and their slots taken.
        if (!release_temporary_array(header_word(n, kIATAB))) {
          IERR = -7311;
          print(" *** ERROR CLOS73, FLAG=" + field(IERR, 6));
          print(" Scratch array not located.");
          return;
        }
      }
      // Every header word except IPLINK and ISUPRF is zeroed; those two keep their values.
      for (std::int32_t w = 1; w <= kHeaderWords; ++w)
        if (w != kIPLINK && w != kISUPRF) header_word(n, static_cast<HeaderWord>(w)) = 0;
      blank_text(RFTAB.PTNAME[static_cast<std::size_t>(n)]);
      RFPTAB.LASTIN = 0;
      RFPTAB.NPTAB -= 1;
    }
    // Input and output on the same database file: it is closed once and both slots are freed.
    if (is_database_slot(in) && is_database_slot(out) &&
        RFPTAB.FILNO[at(in)] == RFPTAB.FILNO[at(out)]) {
      MACL02(RFPTAB.FILNO[at(out)]);
      free_slot(out);
      free_slot(in);
    } else {
      if (is_database_slot(out)) {
        MACL02(RFPTAB.FILNO[at(out)]);
        free_slot(out);
      }
      if (is_database_slot(in)) {
        MACL02(RFPTAB.FILNO[at(in)]);
        free_slot(in);
      }
    }
    // -7349 replaces any negative status of the chunk release; the files are closed by then.
    if (IERR < 0) {
      IERR = -7349;
      print(" *** ERROR CLOS73, FLAG=" + field(IERR, 6));
      print(" Error closing result file.");
      return;
    }
  }
  // Formatted units on either side are closed and their slots blanked; unformatted slots are left
  // as they are.
  for (const std::int32_t slot : {out, in}) {
    if (slot > 0 && text_equal(text_view(RFTAB.FTYPE[at(slot)]), "FORMATTED")) {
      io::close_unit(RFPTAB.FILNO[at(slot)]);
      RFPTAB.FILNO[at(slot)] = 0;
      blank_text(RFTAB.FTYPE[at(slot)]);
    }
  }
  RFPTAB.LASTIN = 0;
  // A negative IFLAG ends the run through PRGEND under the toolkit's 7-character short name.
  if (IFLAG < 0) {
    std::array<char, 7> name{};
    toolkit_short_name(name);
    PRGEND(text_view(name));
  }
}

namespace detail {
// Makes the next SRES73 blank every slot again.
void reset_results_files() { first_selection_done = false; }
}  // namespace detail

}  // namespace torvi
