/*
 * Defines the global control blocks KELE, DHSWRK and DHSPAR and the parameter words, and gives
 * numbered access to their fields through tables of member pointers, so word n of a block is a
 * named field. IDHS00 is the entry by which a caller sets (IOP 1) or gets (IOP 2) a parameter by
 * name: setting echoes most changes on the print unit KELE.IW and refuses unknown names or a bad
 * LENGT, and getting reports unknown names. ZeroFilledWords supplies the extended area as
 * anonymous mapped memory, and DHSWRK::holds checks that a word range lies wholly in the main work
 * array or in that area. reset_dhs_state puts these blocks and the other modules' state back to
 * their start values.
 */
#include "dhs/control_area.hpp"

#include <sys/mman.h>

#include <new>
#include <string>

#include "dhs/allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/md_open_steps.hpp"
#include "dhs/message_log.hpp"
#include "dhs/pool_index.hpp"
#include "dhs/run_timer.hpp"
#include "dhs/save_files.hpp"
#include "dhs/superelement_table.hpp"
#include "dhs/system_open.hpp"
#include "dhs/work_areas.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"

namespace torvi {

struct KELE KELE;
struct DHSWRK DHSWRK;
struct DHSPAR DHSPAR;
DhsParameterWords dhs_parameter_words;

namespace {

// Entry n-1 is word n of KELE, so the order here fixes the numbering that KELE::word and
// clear_control_area use. Reordering it renumbers the words.
constexpr std::int32_t KELE::*kKeleWords[KELE::kWords] = {
    &KELE::IERR, &KELE::IW, &KELE::MAXSUB, &KELE::NWORK, &KELE::NCDA,
    &KELE::NMDF, &KELE::NSF, &KELE::NIWORK, &KELE::spare09, &KELE::spare10,
    &KELE::IPSW01, &KELE::IPSW02, &KELE::IPSW03, &KELE::IPSW04, &KELE::IPSW05,
    &KELE::IPSW06, &KELE::IPSW07, &KELE::IPSW08, &KELE::IPSW09, &KELE::IPSWCD,
    &KELE::IPSWMD, &KELE::IPSWAL, &KELE::IPSWSA, &KELE::spare24, &KELE::spare25,
    &KELE::spare26, &KELE::spare27, &KELE::spare28, &KELE::spare29, &KELE::element_entry_length,
    &KELE::superelement_area, &KELE::NMARS, &KELE::words_per_load_set, &KELE::load_entry_length,
    &KELE::spare35, &KELE::spare36, &KELE::spare37, &KELE::save_control, &KELE::spare39,
    &KELE::NELT, &KELE::spare41, &KELE::spare42, &KELE::spare43, &KELE::spare44,
    &KELE::spare45, &KELE::spare46, &KELE::spare47, &KELE::spare48, &KELE::spare49,
    &KELE::spare50};

// Entry n-1 is control word n of DHSWRK, read through DHSWRK::control. For example, control(3) is
// LENGT and control(11) is entry_size.
constexpr std::int32_t DHSWRK::*kDhswrkControls[DHSWRK::kControlWords] = {
    &DHSWRK::spare1,  &DHSWRK::spare2,     &DHSWRK::LENGT,    &DHSWRK::next_free,
    &DHSWRK::buffer_header, &DHSWRK::NWR,  &DHSWRK::buffers,  &DHSWRK::md_files,
    &DHSWRK::save_files, &DHSWRK::cd_files, &DHSWRK::entry_size};

// Entry n-1 is word n of DHSPAR, read through DHSPAR::word. The I/O trace prints these words, so
// the order matters.
constexpr std::int32_t DHSPAR::*kParWords[DHSPAR::kWords] = {
    &DHSPAR::direction, &DHSPAR::trace_lines, &DHSPAR::current_entry, &DHSPAR::count,
    &DHSPAR::address, &DHSPAR::array_position, &DHSPAR::current_buffer, &DHSPAR::last_status,
    &DHSPAR::trace_operation, &DHSPAR::use_clock, &DHSPAR::spare11, &DHSPAR::NWS,
    &DHSPAR::DIRTRA, &DHSPAR::LENEXT, &DHSPAR::NBYIN, &DHSPAR::absolute_sectors,
    &DHSPAR::NIPRL, &DHSPAR::LMASY, &DHSPAR::LASY, &DHSPAR::LZERO, &DHSPAR::IZERO};

// The print switches that a name beginning "IPSW" may address.
struct SwitchName {
  std::string_view name;
  std::int32_t KELE::*field;
};
constexpr SwitchName kSwitches[] = {
    {"IPSW01", &KELE::IPSW01}, {"IPSW02", &KELE::IPSW02}, {"IPSW03", &KELE::IPSW03},
    {"IPSW04", &KELE::IPSW04}, {"IPSW05", &KELE::IPSW05}, {"IPSW06", &KELE::IPSW06},
    {"IPSW07", &KELE::IPSW07}, {"IPSW08", &KELE::IPSW08}, {"IPSW09", &KELE::IPSW09},
    {"IPSWCD", &KELE::IPSWCD}, {"IPSWMD", &KELE::IPSWMD}, {"IPSWAL", &KELE::IPSWAL},
    {"IPSWSA", &KELE::IPSWSA}};

// Returns nullptr for an IPSW name that is not in the table. Both callers then leave the switch
// and the value untouched.
std::int32_t* switch_word(std::string_view name) {
  for (const SwitchName& s : kSwitches)
    if (text_equal(name, s.name)) return &(KELE.*s.field);
  return nullptr;
}

// The words that are set and got alike, without an echo.
struct PlainName {
  std::string_view name;
  std::int32_t* word;
};

// These names are checked last by both setter and getter. A name handled earlier, such as LENGT or
// LZERO, never reaches this table.
std::int32_t* plain_word(std::string_view name) {
  const PlainName names[] = {
      {"NWS", &DHSPAR.NWS},      {"NIPRL", &DHSPAR.NIPRL},
      {"NBYIN", &DHSPAR.NBYIN},  {"IZERO", &DHSPAR.IZERO},
      {"FSAVE", &dhs_parameter_words.FSAVE}, {"NSPI", &dhs_parameter_words.NSPI},
      {"MEMA", &dhs_parameter_words.MEMA},   {"MEMH", &dhs_parameter_words.MEMH},
      {"MEMR", &dhs_parameter_words.MEMR},   {"MEMP", &dhs_parameter_words.MEMP},
      {"MEMV", &dhs_parameter_words.MEMV}};
  for (const PlainName& p : names)
    if (text_equal(name, p.name)) return p.word;
  return nullptr;
}

// This compares the first four characters exactly, while the other name checks go through
// text_equal.
bool starts_with_ipsw(std::string_view name) { return name.substr(0, 4) == "IPSW"; }

// For example, a width of 6 builds the format (5X,A,I6).
void echo(std::string_view text, std::int32_t value, int width) {
  const std::string format = "(5X,A,I" + std::to_string(width) + ")";
  io::write_formatted(KELE.IW, format, {text, value});
}

void trace_line(std::string_view word, std::string_view name, std::int32_t value,
                std::int32_t option) {
  io::write_formatted(KELE.IW, "(5X,A,A,A,I10,A,I4)",
                      {word, name, " IPAR=", value, " IOP=", option});
}

void error_line() {
  io::write_line(KELE.IW, "");
  io::write_line(KELE.IW, "");
  io::write_line(KELE.IW, " *** ERROR return from IDHS00 ***");
}

// Sets the parameter; false when the name may not be set (reported here).
bool set_parameter(std::string_view name, std::int32_t value) {
  // The order of the tests decides which branch handles a name. A name that matches none of them
  // and is not in plain_word gets the "not allowed" message. This includes NCDA, NMDF, NSF and
  // NCDF, which can be got but not set.
  if (text_equal(name, "IERR")) {
    KELE.IERR = value;
    echo("Error Flag:        IERR =", value, 3);
  } else if (text_equal(name, "IW")) {
    KELE.IW = value;
    echo("Print unit:        IW     =", value, 6);
  } else if (text_equal(name, "MAXSUB")) {
    KELE.MAXSUB = value;
    echo("Submatrix size:    MAXSUB =", value, 6);
  } else if (text_equal(name, "NWORK")) {
    KELE.NWORK = value;
    echo("Real work area:    NWORK  =", value, 8);
  } else if (text_equal(name, "NIWORK")) {
    KELE.NIWORK = value;
    echo("Integer work area: NIWORK =", value, 8);
  } else if (starts_with_ipsw(name)) {
    // An IPSW name outside kSwitches changes nothing, yet set_parameter still returns true.
    if (std::int32_t* word = switch_word(name)) *word = value;
  } else if (text_equal(name, "LENGT")) {
    // The main work array has a fixed capacity: a larger length would let the
    // open assign words beyond it.
    if (value < 1 || value > DHSWRK::kCapacity) {
      io::write_line(KELE.IW, "");
      io::write_formatted(KELE.IW, "(5X,A,I12,A,I8)",
                          {"Buffer area out of range: LENGT  =", value, "  Allowed 1 to",
                           DHSWRK::kCapacity});
      error_line();
      return false;
    }
    DHSWRK.LENGT = value;
    echo("Buffer area:       LENGT  =", value, 12);
  } else if (text_equal(name, "NWR")) {
    DHSWRK.NWR = value;
    echo("Buffer size:       NWR    =", value, 6);
  } else if (text_equal(name, "LENEXT")) {
    DHSPAR.LENEXT = value;
    // The value divided by 2^27 is printed as GB. For example, LENEXT 268435456 prints 2.00.
    io::write_formatted(KELE.IW, "(5X,A,I12,A,F8.2,A)",
                        {"Extended buffer:   LENEXT =", value, " Numbers",
                         static_cast<double>(value) / 134217728.0, " GB"});
  } else if (text_equal(name, "LMASY") || text_equal(name, "LASY")) {
    // Only 0 and 1 are acted on: 0 stores 0 and 1 stores -1. Any other value leaves the word as it
    // was and still counts as success.
    std::int32_t& word = text_equal(name, "LASY") ? DHSPAR.LASY : DHSPAR.LMASY;
    if (value == 0) word = 0;
    if (value == 1) word = -1;
  } else if (text_equal(name, "LZERO")) {
    if (value == 0) {
      DHSPAR.LZERO = 0;
      io::write_formatted(KELE.IW, "(5X,A,L8)", {"Files Not cleared: LZERO  =", false});
    } else if (value == 1) {
      DHSPAR.LZERO = -1;
      // The echo shows the current IZERO, not LZERO.
      echo("Zeroing of files:  IZERO  =", DHSPAR.IZERO, 6);
    }
  } else if (text_equal(name, "DIRTRA")) {
    DHSPAR.DIRTRA = value;
    echo("Direct transfer:   IDRTRA =", value, 6);
  } else if (std::int32_t* word = plain_word(name)) {
    *word = value;
  } else {
    io::write_line(KELE.IW, "");
    io::write_formatted(KELE.IW, "(5X,A,A)", {"Not allowed to change parameter: ", name});
    error_line();
    return false;
  }
  return true;
}

// Gets the parameter; false when the name is not known (reported here).
bool get_parameter(std::string_view name, std::int32_t& value) {
  // Several of these names read DHSWRK fields rather than the KELE words with the same name. For
  // example, NMDF reads DHSWRK.md_files.
  const PlainName kele_names[] = {{"IERR", &KELE.IERR},     {"IW", &KELE.IW},
                                  {"MAXSUB", &KELE.MAXSUB}, {"NWORK", &KELE.NWORK},
                                  {"NIWORK", &KELE.NIWORK}, {"NCDA", &KELE.NCDA},
                                  {"LENGT", &DHSWRK.LENGT}, {"NWR", &DHSWRK.NWR},
                                  {"NMDF", &DHSWRK.md_files}, {"NSF", &DHSWRK.save_files},
                                  {"NCDF", &DHSWRK.cd_files}, {"LENEXT", &DHSPAR.LENEXT},
                                  {"DIRTRA", &DHSPAR.DIRTRA}};
  for (const PlainName& p : kele_names)
    if (text_equal(name, p.name)) {
      value = *p.word;
      return true;
    }
  if (starts_with_ipsw(name)) {
    if (std::int32_t* word = switch_word(name)) value = *word;
    // An unknown IPSW name returns true with IPAR unchanged.
    return true;
  }
  for (std::string_view logical : {"LMASY", "LASY", "LZERO"})
    if (text_equal(name, logical)) {
      const std::int32_t word = text_equal(name, "LMASY") ? DHSPAR.LMASY
                                : text_equal(name, "LASY") ? DHSPAR.LASY
                                                           : DHSPAR.LZERO;
      // Only the low bit is read, so a stored -1 gives 1 and 0 gives 0.
      value = (word & 1) != 0 ? 1 : 0;
      return true;
    }
  if (std::int32_t* word = plain_word(name)) {
    value = *word;
    return true;
  }
  io::write_line(KELE.IW, "");
  io::write_formatted(KELE.IW, "(5X,A,A)", {"Parameter name not recognized :", name});
  error_line();
  return false;
}

}  // namespace

// The index n runs from 1 to KELE::kWords. It is not checked, so any other n indexes outside the
// table.
std::int32_t& KELE::word(std::int32_t n) { return this->*kKeleWords[n - 1]; }

void clear_control_area(std::int32_t print_unit) {
  for (std::int32_t n = 1; n <= KELE::kWords; ++n) KELE.word(n) = 0;
  // IW is put back after the zeroing so that later messages still go to the print unit.
  KELE.IW = print_unit;
}
std::int32_t& DHSWRK::control(std::int32_t n) { return this->*kDhswrkControls[n - 1]; }
std::int32_t& DHSPAR::word(std::int32_t n) { return this->*kParWords[n - 1]; }

// Any earlier block is unmapped first, so a failing mmap leaves the object empty before bad_alloc
// is thrown. Anonymous mappings start zero-filled, so no clearing pass is needed.
void ZeroFilledWords::allocate(std::size_t n) {
  release();
  if (n == 0) return;
  const std::size_t bytes = n * sizeof(std::int32_t);
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // The buffers are used from the front of the area: large pages map it in a
  // few faults instead of one per 4 KB. Only advice: without them it works alike.
  madvise(block, bytes, MADV_HUGEPAGE);
#endif
  words_ = static_cast<std::int32_t*>(block);
  size_ = n;
}

void ZeroFilledWords::release() {
  // The length passed to munmap comes from the recorded size, which allocate set to match the
  // mapping.
  if (words_ != nullptr) munmap(words_, size_ * sizeof(std::int32_t));
  words_ = nullptr;
  size_ = 0;
}

// A range must lie wholly in one of two regions. The first is the main array, from word 1 to
// min(LENGT, kCapacity). The second is the extended area, from kCapacity+1 to
// kCapacity+extended.size(). A range that starts in the main array cannot run on into the extended
// area. The sums use 64 bits so that first+count-1 cannot overflow. With LENGT 100, first 101 and
// count 0 give last 100, so the empty range is held.
bool DHSWRK::holds(std::int32_t first, std::int32_t count) const {
  const std::int64_t limit = LENGT < kCapacity ? LENGT : kCapacity;
  const std::int64_t last = static_cast<std::int64_t>(first) + count - 1;
  if (first > kCapacity)
    return count >= 0 && last <= static_cast<std::int64_t>(kCapacity) + static_cast<std::int64_t>(extended.size());
  return first >= 1 && count >= 0 && last <= limit;
}

// IPAR carries the value in for IOP 1 and out for IOP 2. When IPSWAL is 3 or more, a trace line is
// written on entry, and on exit only when the call succeeded. A failed set or get returns before
// the exit trace.
void IDHS00(std::string_view CPAR, std::int32_t& IPAR, std::int32_t IOP) {
  if (KELE.IPSWAL >= 3) {
    io::write_line(KELE.IW, "");
    trace_line("Entering IDHS00: CPAR=", CPAR, IPAR, IOP);
  }
  if (IOP == 1) {
    if (!set_parameter(CPAR, IPAR)) return;
  } else if (IOP == 2) {
    if (!get_parameter(CPAR, IPAR)) return;
  } else {
    // An unknown IOP is reported without the error banner, and IPAR is left as it was.
    io::write_line(KELE.IW, "");
    io::write_formatted(KELE.IW, "(5X,A,I10)", {"Option value not recognized :", IOP});
    return;
  }
  if (KELE.IPSWAL >= 3) trace_line("Leaving IDHS00: CPAR=", CPAR, IPAR, IOP);
}

// Zeroing KELE also sets IW to 0, so messages written before a caller sets IW again go to unit 0.
void reset_dhs_state() {
  KELE = {};
  DHSWRK.spare1 = DHSWRK.spare2 = 0;
  // These are the defaults: the whole fixed capacity as buffer area, 1024-word buffers and 19-word
  // entries.
  DHSWRK.LENGT = DHSWRK::kCapacity;
  DHSWRK.next_free = DHSWRK.buffer_header = 0;
  DHSWRK.NWR = 1024;
  DHSWRK.buffers = DHSWRK.md_files = DHSWRK.save_files = DHSWRK.cd_files = 0;
  DHSWRK.entry_size = 19;
  DHSWRK.work.fill(0);
  // The extended area is unmapped, so after a reset DHSWRK::holds accepts no address beyond
  // kCapacity.
  DHSWRK.extended.release();
  pool::index_reset();
  DHSPAR = {};
  dhs_parameter_words = {};
  // The remaining modules are reset here too, so one call returns the whole data handling system
  // to its start state.
  detail::reset_channel_io();
  detail::reset_run_timer();
  detail::reset_cd_store();
  detail::reset_allocation();
  detail::reset_system_open();
  detail::reset_extended_area();
  detail::reset_save_files();
  detail::reset_work_areas();
  detail::reset_superelement_table();
  detail::reset_message_log();
}

}  // namespace torvi
