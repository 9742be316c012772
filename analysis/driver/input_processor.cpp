#include "analysis/driver/input_processor.hpp"

#include <array>
#include <string>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "analysis/driver/card_interpreter.hpp"
#include "analysis/driver/input_language.hpp"
#include "analysis/driver/input_summaries.hpp"
#include "analysis/driver/record_input.hpp"
#include "analysis/driver/summary_hydrodynamic.hpp"
#include "analysis/driver/table_sorting.hpp"
#include "dhs/control_area.hpp"
#include "platform/fixed_text.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/commit_files.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/dates.hpp"
#include "runtime/files.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/program_entry.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kInputUnit = 5;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The card reader's state for one pass over the input file.
struct CardReader {
  std::int32_t set = kSetTorv;            // data-set index
  std::string_view open_set = "    ";     // word of the data set that is open
  std::array<char, 4> keyword{};          // keyword of the last card that had one
  std::int32_t card_number = 0;
  std::int32_t cards_in_set = 0;
  std::int32_t error = 0;
  bool end_of_file = false;
  std::string card;                       // 100 columns
};

// The input file's name as the unit was opened, its control characters shown
// as '?'.
std::string input_file_name() {
  std::string name = io::inquire_unit(kInputUnit).name;
  mask_control_characters(name);
  return name;
}

// Reads the next card: true with the card blank-padded or cut to 100 columns,
// false at the end of the file or when the line cannot be read (then reported
// as the run's failed read, with the error flag set). A UTF-8 byte-order mark
// before the first card is skipped; every other control character than a tab
// (which the card's refusal names) becomes '?', so that none reaches a value,
// a text or the print.
bool read_card(CardReader& r) {
  std::string line;
  if (const std::int32_t status = io::read_line(kInputUnit, line); status != io::kOk) {
    if (status == io::kEndOfFile) {
      r.end_of_file = true;
    } else {
      report_input_read_failure(r.card_number + 1, status, r.error);
    }
    return false;
  }
  if (r.card_number == 0 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  line.resize(kCardColumns, ' ');
  mask_control_characters(line, true);
  r.card = std::move(line);
  return true;
}

// Whether a line that holds a NUL byte looks like text in UTF-16: it starts
// with a UTF-16 byte-order mark, or its NULs fill every other byte, as the
// high bytes of Latin letters, digits and blanks do.
bool looks_like_utf16(std::string_view line) {
  if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")) return true;
  const std::size_t pairs = line.size() / 2;
  if (pairs == 0) return false;
  for (std::size_t first = 0; first < 2; ++first) {
    bool every_other = true;
    for (std::size_t k = 0; k < pairs && every_other; ++k)
      every_other = line[2 * k + first] == '\0' && line[2 * k + 1 - first] != '\0';
    if (every_other) return true;
  }
  return false;
}

// A line longer than any card (or a file without line ends, such as one
// ending in a hole) is refused with one input error naming its line.
void refuse_long_line(CardReader& r, std::int64_t line) {
  print_line("");
  print_line("      *** ERROR: LINE " + std::to_string(line) + " OF THE INPUT FILE " + input_file_name() +
             " IS LONGER THAN " + std::to_string(io::kLongestTextLine) + " CHARACTERS");
  print_line("                 A CARD HAS 80 COLUMNS; THE FILE MAY BE DAMAGED OR NOT BE A CARD FILE");
  LINCNT(3);
  r.error = -1;
}

// A card file is plain text: one with a NUL byte anywhere (a file saved as
// UTF-16, a binary file) is refused with one input error before any card is
// read, since none of its cards would read as written. So is a line longer
// than any card, and a line that cannot be read ends the run as a failed
// read. True when refused; the file is read from its start again otherwise.
bool refuse_unreadable_input(CardReader& r) {
  std::string line;
  bool nul = false, utf16 = false;
  std::int64_t number = 0;
  std::int32_t status = io::kOk;
  while (!nul && (status = io::read_line(kInputUnit, line)) == io::kOk) {
    ++number;
    if (line.find('\0') == std::string::npos) continue;
    nul = true;
    utf16 = looks_like_utf16(line);
  }
  if (status == io::kRecordTooLong) {
    refuse_long_line(r, number + 1);
    return true;
  }
  if (status != io::kOk && status != io::kEndOfFile) {
    report_input_read_failure(number + 1, status, r.error);
    return true;
  }
  io::rewind_unit(kInputUnit);
  if (!nul) return false;
  print_line("");
  print_line(edit_line("(6X,'*** ERROR: THE INPUT FILE ',A,' IS NOT PLAIN TEXT: IT HOLDS NUL BYTES',A)",
                       {input_file_name(), utf16 ? std::string_view(" AND LOOKS LIKE UTF-16") : std::string_view()}));
  print_line("                 SAVE IT AS PLAIN TEXT (ASCII OR UTF-8) AND RUN AGAIN");
  LINCNT(3);
  r.error = -1;
  return true;
}

std::string_view columns_1_4(const CardReader& r) { return std::string_view(r.card).substr(0, 4); }

// The card as read, its tabs shown as '?' like the other control characters.
void echo_card(const CardReader& r) {
  std::string shown = r.card.substr(0, 90);
  mask_control_characters(shown);
  print_line(edit_line("(15X,'CARD NO',I4,4X,A)", {r.card_number, shown}));
  LINCNT(1);
}

void print_end_of_set(const CardReader& r) {
  print_line(edit_line("(15X,'*** END OF DATA SET',I4,' CARDS READ ***')", {r.cards_in_set}));
}

// A card that the interpreter would read wrongly: a tab shifts every column
// after it, so the card is refused with its number.
bool refuse_tab(CardReader& r) {
  if (r.card.find('\t') == std::string::npos) return false;
  card_error(r.card_number, ": TAB CHARACTER ON THE CARD, USE BLANKS", r.error);
  return true;
}

void open_data_set(CardReader& r, bool chck) {
  LINCNT(-3);
  print_end_of_set(r);
  print_line("");
  print_line("");
  LINCNT(3);
  LINCNT(chck ? 100 : -4);
  print_line("");
  print_line("               *** DATA SET " + std::string(data_set_word(r.set)) + " *** ");
  print_line("");
  print_line("");
  LINCNT(4);
  r.open_set = data_set_word(r.set);
  r.cards_in_set = 0;
}

// One card after the identification card. False when the card ends the input.
bool process_card(CardReader& r, bool& CHCK) {
  const std::string_view head = columns_1_4(r);
  if (head == "C   ") {
    echo_card(r);
    return true;
  }
  if (head == "END ") {
    LINCNT(-5);
    print_line("");
    print_end_of_set(r);
    print_line("");
    print_line("");
    print_line("");
    print_line(edit_line("(10X,'***** END OF DATA INPUT ',I4,' CARDS READ *****')", {r.card_number}));
    LINCNT(5);
    return false;
  }
  if (head == "GEOM") r.set = kSetGeom;
  if (head == "HYDR") r.set = kSetHydr;
  if (head == "LOAD") r.set = kSetLoad;
  if (r.open_set != data_set_word(r.set)) {
    open_data_set(r, CHCK);
    return true;
  }
  echo_card(r);
  if (head != "    ") assign_text(r.keyword, head);
  if (refuse_tab(r)) return true;
  CARD81(r.set, text_view(r.keyword), r.card_number, r.card, CHCK, r.error);
  return true;
}

void print_identification(CardReader& r) {
  print_line("");
  print_line("               *** DATA SET TORVI ***");
  print_line("");
  print_line("");
  LINCNT(4);
  r.open_set = data_set_word(kSetTorv);
}

// The cards after the first one, up to END or the end of the file.
void card_loop(CardReader& r, bool& CHCK) {
  while (true) {
    if (!read_card(r)) return;
    ++r.card_number;
    ++r.cards_in_set;
    if (!process_card(r, CHCK)) return;
  }
}

void fill_header() {
  PAGINI();
  std::array<char, 10> name{};
  std::array<char, 100> description{};
  std::array<char, 10> version{};
  std::array<char, 10> update{};
  std::array<char, 100> notes{};
  std::array<char, 11> release{};
  PRGVER(name, description, version, update, notes, release);
  std::array<char, 11> date{};
  std::array<char, 8> time{};
  GETDAT(date);
  GETTIM(time);
  fill_page_header(PAGSTA.header_text, text_view(date), text_view(time), text_view(name),
                   text_view(version), text_view(release));
}

// Reads and interprets the cards; false when the interface-record reader took
// over the input.
bool read_cards(CardReader& r, bool& CHCK, std::int32_t& IERR) {
  if (refuse_unreadable_input(r)) return true;
  if (!read_card(r)) return true;
  r.card_number = 1;
  assign_text(r.keyword, columns_1_4(r));
  const std::string_view head = std::string_view(r.card).substr(0, 8);
  if (head == "TORVI   " || head == "QX519   ") {
    print_identification(r);
  } else if (head == "ITORVI  ") {
    IFIN81(CHCK, IERR);
    return false;
  } else {
    // A wrong first card is an input error; data set TORV is opened all the
    // same and the card is taken as the first card of it, so that no card of
    // the input is silently passed over.
    print_line("");
    print_line(edit_line("(10X,'CARD NO',I4,' ERROR: WRONG KEY WORD *',A,'*')",
                         {r.card_number, head}));
    LINCNT(2);
    r.error = -1;
    print_identification(r);
    r.cards_in_set = 1;
    if (!process_card(r, CHCK)) return true;
  }
  card_loop(r, CHCK);
  return true;
}

}  // namespace

void report_input_read_failure(std::int64_t line, std::int32_t status, std::int32_t& IERR) {
  const int error = io::last_host_error();
  const std::string cause = error != 0 ? host_message(error) + " (" + iostat_text(status) + ")" : iostat_text(status);
  const std::string text = input_file_name() + " line " + std::to_string(line) + " cannot be read: " + cause;
  print_line("");
  print_line(" *** ERROR: " + text);
  LINCNT(2);
  note_data_write_failure(text);
  IERR = -1;
}

void INPR81(bool& CHCK, std::int32_t& IERR) {
  CardReader r;
  blank_text(r.keyword);
  RUNCTL.KINSCA = 1.0f;
  fill_header();
  PAGHED();
  LIMP81(IERR);
  PAGHED();
  print_line("");
  print_line("");
  print_line(" T O R V I   I N P U T   P R O C E S S O R :");
  print_line("");
  LINCNT(4);

  io::limit_line_length(kInputUnit, io::kLongestTextLine);
  if (!read_cards(r, CHCK, IERR) && IERR < 0) r.error = -1;

  SORT81(r.error);
  if (r.end_of_file) {
    print_line("");
    print_line("          END OF FILE ECOUNTERED  ");
    LINCNT(2);
    r.error = -1;
  }
  if (r.error != 0) {
    IERR = -1;
  } else {
    PSWRST();
    std::int32_t summary_phase = 10;
    PSWSET(summary_phase);
    bool logerr = false;
    if (debug_level_at_least(0)) {
      SUMM81(CHCK, logerr);
    } else {
      // The summaries are skipped, not the checks that keep later tables safe.
      check_input_limits(logerr);
    }
    check_computable_values(logerr);
    if (logerr) IERR = -1;
    PSWRST();
    std::int32_t input_phase = 1;
    PSWSET(input_phase);
  }
  if (!CHCK) {
    print_line("");
    print_line("");
    print_line(" D A T A C H E C K I N G   F I N I S H E D");
    LINCNT(3);
  }
}

void LIMP81(std::int32_t& IERR) {
  (void)IERR;
  LINCNT(30);
  auto value_line = [](std::string_view text, std::int32_t value) {
    print_line(edit_line("(A,I10)", {text, value}));
  };
  print_line(" LIMITATIONS IN THIS VERSION OF TORVI :");
  print_line(" " + std::string(38, '-'));
  print_line("");
  print_line("    MAXIMUM SIZE OF ONE SUPERELEMENT ");
  value_line("    -  NUMBER OF NODES          :", 60000);
  value_line("    -  NUMBER OF BASIC ELEMENTS :", 60000);
  print_line("");
  print_line("");
  print_line("    MAXIMUM NUMBER OF LOADCASES ");
  value_line("    -  DISCRETE WAVE            :", 10000);
  value_line("    -  FREQUENCY DOMAIN         :", 960);
  print_line(edit_line("(A,I10,A)", {"             ( MAX. FREQUENCIES :", 60, " )"}));
  value_line("    -  TIME DOMAIN SIMULATION (3D GRID)  :", 8192);
  value_line("    -  TIME DOMAIN SIMULATION (DIRECT)   :", 262144);
  print_line("");
  print_line("");
  print_line("    MAXIMUM NUMBER INPUT CARDS");
  value_line("    -  CARD TYPE SELI           :", 100);
  value_line("    -  CARD TYPE ELIM           :", 20000);
  value_line("    -  CARD TYPE FLOO           :", 20000);
  value_line("    -  CARD TYPE LEG            :", 50);
  value_line("    -  CARD TYPE SPEC           :", 20000);
  value_line("    -  CARD TYPE CDIR           :", 20000);
  value_line("    -  CARD TYPE MPRT           :", 20000);
  print_line("");
  print_line("");
  print_line(" SIZE OF COMMON SCRATCH ARRAYS :");
  print_line(" " + std::string(32, '-'));
  print_line("");
  print_line(edit_line("(A,I7,A,I7,A)", {" /IWORK/ IWORK(", 500000, ") /WORK/ WORK(", 1201000, " )"}));
  print_line(edit_line("(A,I7,A,I7,A)", {" /IWORK4/ IARR(", 180000, ") /WORK4/ ARR(", 180120, ")"}));
  print_line(edit_line("(A,I7,A,I7)", {" TOTAL SIZE: /IWORK4/=", 420068, " /WORK4/=", 551781}));
  print_line("");
}

namespace {

// Rows of a table of two rows per card: the last row counts only when its
// first value is not 0.0.
std::int32_t paired_rows(std::int32_t cards, float last_row_first_value) {
  const std::int32_t rows = 2 * cards;
  return last_row_first_value == 0.0f ? rows - 1 : rows;
}

void sort_block(CoefficientBlock& b) {
  if (b.roughness_count > 0) SCDM81(std::span<float, 95>(b.TAB.words), b.pair_counts, b.roughness_count);
}

}  // namespace

void SORT81(std::int32_t& IERR) {
  std::int32_t status = 0;
  auto note = [&IERR, &status] {
    if (status != 0) IERR = -1;
  };
  sort_block(INPCTL.CDRG);
  sort_block(CTABS.CMAS);
  if (INPCTL.cdia_cards > 0) {
    const std::int32_t rows = paired_rows(INPCTL.cdia_cards, INPCTL.CDIA(2 * INPCTL.cdia_cards, 1));
    SRTCOL(INPCTL.CDIA.words, rows, INPCTL.CDIA.kRows, 3, status);
    note();
  }
  if (CTABS.cdwr_cards > 0) {
    CTABS.cdwr_rows = paired_rows(CTABS.cdwr_cards, CTABS.CDWR(2 * CTABS.cdwr_cards, 1));
    SRTCOL(CTABS.CDWR.words, CTABS.cdwr_rows, CTABS.CDWR.kRows, 4, status);
    note();
  }
  if (MEMTAB.mgrw_cards > 0) {
    SRTMGR(MEMTAB.mgrw_cards, MEMTAB.MGRW.kRows, KELE.IW, MEMTAB.MGRW.words, 7, status);
    note();
  }
  if (MEMTAB.counters.segm > 0) {
    SRTSEG(MEMTAB.counters.segm, MEMTAB.SEGM.kRows, KELE.IW, MEMTAB.SEGM.words, 6, status);
    note();
  }
}

void SUMM81(bool LOGCHK, bool& LOGERR) {
  if (debug_level_at_least(3)) {
    print_block({"", " ENTERING SUBROUTINE SUMM81 "});
    if (debug_level_at_least(4)) {
      print_block({"    WITH INPUT PARAMETERS:,", edit_line("('       LOGCHK = ',L1)", {LOGCHK})});
    }
  }
  SEXE81(LOGCHK, LOGERR);
  SGEO81(LOGCHK, LOGERR);
  SHYD81(LOGCHK, LOGERR);
  SLOA81(LOGCHK, LOGERR);
  if (debug_level_at_least(3)) {
    print_block({"", " LEAVING SUBROUTINE SUMM81 "});
    if (debug_level_at_least(4)) {
      print_block({"    WITH OUTPUT PARAMETERS: ", edit_line("('       LOGERR = ',L1)", {LOGERR})});
    }
  }
}

}  // namespace torvi
