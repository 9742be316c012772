/*
 * Builds the card images that hand the sea states of one depth to the structural analysis program,
 * and prints the matching summary table. ZEPINP opens the output file, creating it at the first
 * depth and appending at later depths. It then numbers the load cases from phase.LCINI, offset by
 * the depth. depth_cards walks the sea states and passes each card through CardWriter. CardWriter
 * formats lines through ADMC84/card_lines and prints through ADMS84. Once a write fails, no more
 * cards are written, but the printing goes on, so the summary stays complete.
 */
#include "analysis/loads/output/card_images.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/file_names.hpp"
#include "analysis/loads/output/step_times.hpp"
#include "analysis/loads/output_file.hpp"
#include "analysis/waves/wave_point.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/files.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/program_entry.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;

// ---- Card image lines ----

// Edit descriptor of value INDEX (from 0) of a card, at position SLOT of its
// line (slot 0 is the first field after the keyword).
std::string_view field_format(std::string_view key, std::size_t index, std::size_t slot) {
  // For LOHI the first nine slots of a line, the continuation zero included, are F5.0 and later
  // slots are G10.4.
  if (key == "LOHI") return slot < 9 ? "(F5.0)" : "(G10.4)";
  // Slot 0 is the card number or a continuation zero, so it is an integer-like F5.0.
  if (slot == 0) return "(F5.0)";
  // Load-case numbers must read back exactly: G10.4 keeps only 4 digits.
  if (key == "LCOM" && index >= 3) return "(F10.0)";
  return "(G10.4)";
}

// Values on the first line and on each continuation line; CONTINUATION_ZERO
// when a continuation line starts with the value 0 in its first field.
struct LineCapacity {
  std::size_t first, next;
  bool continuation_zero;
};
// LOHI takes 12 values on the first line and 11 after the leading zero on each continuation. WIND
// takes 8 per line with no zero. Other cards take 8, then 7 after the zero. For example, an LCOM
// of 10 values has 8 on line one, then 0 followed by 2 more.
LineCapacity line_capacity(std::string_view key) {
  if (key == "LOHI") return {12, 11, true};
  if (key == "WIND") return {8, 8, false};
  return {8, 7, true};
}

std::string card_field(std::string_view key, std::size_t index, std::size_t slot, float value) {
  return edit_line(field_format(key, index, slot), {value});
}

std::vector<std::string> card_lines(std::string_view key, std::span<const float> values) {
  const LineCapacity cap = line_capacity(key);
  std::vector<std::string> lines;
  // The keyword is cut to 4 characters and padded to a 5-column field.
  std::string line = std::string(key.substr(0, 4)) + std::string(5 - std::min<std::size_t>(key.size(), 4), ' ');
  std::size_t slot = 0, room = cap.first;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A full line is stored and a continuation begins, with five blanks in place of the keyword.
    if (room == 0) {
      lines.push_back(line);
      line = "     ";
      slot = 0;
      room = cap.next;
      // The zero is formatted as value index 0, so even on LCOM it gets the F5.0 of slot 0, not
      // F10.0.
      if (cap.continuation_zero) line += card_field(key, 0, slot++, 0.0f);
    }
    line += card_field(key, i, slot++, values[i]);
    --room;
  }
  // The last line is always stored, so an empty VALUES still yields one line with just the
  // keyword.
  lines.push_back(line);
  return lines;
}

// ---- Summary lines ----

bool deterministic() { return ANCTRL.LOADFS == 1; }

// NSEAST is clamped to the table size, so a negative count gives no sea states.
std::int32_t sea_states() { return std::clamp(RUNCTL.NSEAST, 0, kSeaStates); }

void table_head() {
  const std::string dashes = " " + std::string(127, '-');
  print_line("");
  print_line(dashes);
  if (deterministic()) {
    print_line(" : SEASTATE  /   : WAVE     : WAVE     : WAVE     : WATER    : MUDPLANE :  WIND    : GUST WIND:"
               " TIME STEPS                     :");
    print_line(" : IDENTIFICATION: DIRECTION: HEIGHT   : PERIOD   : DEPTH    : ELEVATION:  PROFILE : INDUCED  :"
               " LOAD CASE NUMBERS              :");
    print_line(" : NUMBER        :          :          :          :          :          :  INDEX   : FATIGUE  :"
               "                                :");
  } else {
    print_line(std::string(" : SEASTATE  /   : WAVE     : WAVE     : WAVE     : WATER    : MUDPLANE :") +
               (ANCTRL.LOADFS == 2 ? " FREQUENCIES (HZ)                                     :"
                                   : " TIME STEPS                                           :"));
    print_line(" : IDENTIFICATION: DIRECTION: HEIGHT   : PERIOD   : DEPTH    : ELEVATION:"
               " LOAD CASE NUMBERS                                    :");
    std::string third = " : NUMBER        :";
    for (int c = 0; c < 5; ++c) third += std::string(10, ' ') + ":";
    print_line(third + std::string(54, ' ') + ":");
  }
  print_line(dashes);
}

// IFIRST 1 reserves page lines and prints the title and table head; any other value prints only a
// separator.
void lohi_lines(std::span<const float> v, std::int32_t IFIRST) {
  if (IFIRST == 1) {
    LINCNT(100);
    LINCNT(10);
    print_line("");
    print_line(" SUMMARY OF ADMINISTRATIVE DATA TRANSFERRED TO STRUCTURAL ANALYSIS PROGRAM :");
    print_line(" " + std::string(75, '-'));
    print_line("");
    table_head();
  } else {
    LINCNT(1);
    print_line(" " + std::string(127, '-'));
  }
  LINCNT(1);
  // The tenth value is the wind profile row. A row is printed only for deterministic runs that use
  // a wind profile. The value 13 in the kind field marks a gust case.
  const std::int32_t wind = v.size() >= 10 ? nint(v[9]) : 0;
  if (!deterministic() || wind <= 0) return;
  print_line(edit_line("(1X,':',15X,':',5(10X,':'),3X,I4,'   :  ',A,5X,':',3(10X,':'))",
                       {wind, nint(v[2]) == 13 ? "YES" : "NO "}));
}

void seas_line(std::span<const float> v) {
  if (v.size() < 11) return;
  LINCNT(1);
  const std::int32_t R = nint(v[0]);
  // Turns the running number R back into the sea state's index within the depth. With 4 sea states
  // at depth 2, R = 7 gives 3.
  const std::int32_t i = R - (DPTHTB.IDEPTH - 1) * sea_states();
  const std::string_view format = deterministic()
                                      ? "(1X,':',I5,'  /',I5,'  :',5(G10.4,':'),2(10X,':'),3(10X,':'))"
                                      : "(1X,':',I5,'  /',I5,'  :',5(G10.4,':'),5(10X,':'))";
  print_line(edit_line(format, {i, R, v[5], v[6], v[7], v[8], v[10]}));
}

// TILO, FRLO and LCOM: a range line, or the list 3 (deterministic) or 5 to a
// line; at most 9999 lines, none counted on the page.
void list_lines(std::string_view key, std::span<const float> v) {
  if (v.size() < 3) return;
  const char* decimals = key == "TILO" ? "3" : key == "FRLO" ? "5" : "0";
  const std::string f = std::string("F10.") + decimals;
  // Kind 1 is an explicit list starting at the fourth value. Any other kind is a range: start,
  // step and end in the fourth to sixth values.
  if (nint(v[2]) != 1) {
    if (v.size() < 6) return;
    print_line(edit_line("(1X,':',15X,':',5(10X,':'),' FROM '," + f + ",'     STEP '," + f + ",'     TO '," + f + ")",
                         {v[3], v[4], v[5]}));
    return;
  }
  const std::size_t per_line = deterministic() ? 3 : 5;
  const std::string lead = deterministic() ? "(1X,':',15X,':',7(10X,':')" : "(1X,':',15X,':',5(10X,':')";
  std::size_t printed = 0;
  for (std::size_t at = 3; at < v.size() && printed < 9999; at += per_line, ++printed) {
    std::string line = edit_line(lead + ")", {});
    for (std::size_t k = at; k < std::min(v.size(), at + per_line); ++k) line += edit_line("(" + f + ",':')", {v[k]});
    print_line(line);
  }
}

void wind_lines(std::span<const float> v, std::int32_t IFIRST) {
  if (v.size() < 9) return;
  if (IFIRST == 1) {
    LINCNT(10);
    const std::string dashes = " " + std::string(92, '-');
    for (const std::string& line :
         {std::string(), std::string(), std::string(), dashes,
          std::string(" :    WIND     MEAN      WIND      GUST      MEAN     HEIGHT     MEAN    LENGTH       WIND  :"),
          std::string(" :  PROFILE    WIND     ANGLE     FACTOR   VELOCITY  EXPONENT   PERIOD   SCALE      PROFILE :"),
          std::string(" :   INDEX   VELOCITY                       LEVEL               RATIO    FACTOR     FORMULA :"),
          dashes})
      print_line(line);
  }
  // The formula code decides which wind columns exist. Codes other than 0, 1 and 2 print nothing
  // and count no line.
  const std::int32_t f = nint(v[8]);
  const std::int32_t row = nint(v[0]);
  if (f == 0) {
    print_line(edit_line("(' :',I6,2X,5(1X,F9.3),1X,'    -----',3X,G9.3,1X,I6,'   :')",
                         {row, v[1], v[2], v[3], v[4], v[5], v[7], f}));
  } else if (f == 1 || f == 2) {
    print_line(edit_line("(' :',I6,2X,2(1X,F9.3),1X,'    -----',1X,F9.3,1X,'    -----',1X,F9.3,3X,G9.3,1X,I6,'   :')",
                         {row, v[1], v[2], v[4], v[6], v[7], f}));
  } else {
    return;
  }
  LINCNT(1);
}

// ---- The cards of a depth ----

// Writes and prints the cards; the first failed write stops the writing (the
// prints go on) and is kept in IOS.
struct CardWriter {
  OutputFile file;
  std::int32_t ios = 0;
  void card(std::string_view key, const std::vector<float>& values, std::int32_t IFIRST, bool write = true) {
    // The assignment happens only while no write has failed, so ios keeps the first failure
    // status. The print still runs for every card.
    if (write && ios == 0 && (ios = ADMC84(key, values, file)) != 0) report_write_failure(file.unit, ios);
    ADMS84(key, values, IFIRST);
  }
};

bool wind_in_use() { return DPTHTB.wind_use == 1; }

// The wind profile row of sea state I when wind is in use, else 0.
std::int32_t wind_row(std::int32_t i) { return wind_in_use() ? std::max(nint(RUNCTL.SEAST(i, seast_column::kWindIndex)), 0) : 0; }

bool gust_case(std::int32_t i) { return wind_row(i) > 0 && nint(RUNCTL.SEAST(i, seast_column::kWindMethod)) == 1; }

float as_real(std::int64_t v) { return static_cast<float>(v); }

// Direction, height and period of sea state I.
std::array<float, 3> sea_words(std::int32_t i) {
  // Deterministic runs take the height and period from the sea state's loaded wave.
  // Frequency-domain runs give only the heading. Other runs take rotation, HS and TZ from SEASTS.
  switch (ANCTRL.LOADFS) {
    case 1: {
      WavePoint wave;
      wave_point::load_sea_state_wave(wave, i);
      return {RUNCTL.SEAST(i, seast_column::kHeading), wave.H, wave.T};
    }
    case 2: return {RUNCTL.SEASTF()(i, seastf_column::kHeading), 0.0f, 0.0f};
    default: {
      auto s = RUNCTL.SEASTS();
      return {s(seasts_word::kRotation), s(seasts_word::kHS), s(seasts_word::kTZ)};
    }
  }
}

// TILO or FRLO of sea state I (R its number); LCOM follows from the count of
// listed steps. T0 and DELTAT are the time-domain start and step.
struct StepCards {
  std::vector<float> steps;  // TILO or FRLO
  std::vector<float> cases;  // LCOM
};

// O is the load-case offset within the depth and is advanced by the number of cases this sea state
// uses. In the time domain both cards are ranges (kind 2). With T0 = 0, DELTAT = 0.5, 5 steps, lc0
// = 100 and o = 0, the times run from 0 in steps of 0.5 to 2, the cases are 100 to 104, and o
// becomes 5.
StepCards step_cards(std::int32_t i, float R, std::int64_t lc0, std::int64_t& o, float T0, float DELTAT) {
  StepCards c;
  if (ANCTRL.LOADFS == 3) {
    const std::int32_t nstep = nint(RUNCTL.SEASTS()(seasts_word::kLoadSteps));
    c.steps = {R, 0.0f, 2.0f, T0, DELTAT, static_cast<float>(nstep - 1) * DELTAT + T0};
    c.cases = {R, 0.0f, 2.0f, as_real(lc0 + o), 1.0f, as_real(lc0 + o + nstep - 1)};
    o += nstep;
    return c;
  }
  c.steps = {R, 0.0f, 1.0f};
  c.cases = {R, 0.0f, 1.0f};
  // A gust case always takes three load cases and lists no steps; depth_cards then writes no TILO
  // card for it.
  if (gust_case(i)) {
    for (std::int64_t k = 0; k < 3; ++k) c.cases.push_back(as_real(lc0 + o + k));
    o += 3;
    return c;
  }
  const std::int32_t n = nint(RUNCTL.SEAST(i, seast_column::kSteps));
  if (ANCTRL.LOADFS == 2) {
    // Angular frequencies are turned into hertz, and at most kFrequencies are listed.
    for (std::int32_t l = 1; l <= std::min(n, kFrequencies); ++l)
      c.steps.push_back(SIMCTL.WAVFRQ[static_cast<std::size_t>(l + 2)] / kTwoPi);
  } else {
    WavePoint wave;
    wave_point::load_sea_state_wave(wave, i);
    float t0 = 0.0f, dt = 0.0f;
    deterministic_step_times(i, wave.T, wave.waco(waco_column::kLength), t0, dt);
    for (std::int32_t k = 1; k <= n; ++k) c.steps.push_back(t0 + static_cast<float>(k - 1) * dt);
  }
  // One load case is numbered per listed step, continuing from the offset.
  for (std::int32_t k = 1; k <= n; ++k) c.cases.push_back(as_real(lc0 + o + k - 1));
  o += n;
  return c;
}

// The cards of every sea state, then the WIND cards (written at the last
// depth only).
void depth_cards(CardWriter& out, std::int64_t lc0, float T0, float DELTAT) {
  const std::int32_t nsea = sea_states();
  const std::int32_t idepth = DPTHTB.IDEPTH;
  std::vector<std::int32_t> used;
  std::int64_t o = 0;
  for (std::int32_t i = 1; i <= nsea; ++i) {
    // Sea states are numbered through all depths: with 3 sea states, depth 2 gives R = 4, 5 and 6.
    const float R = as_real(std::int64_t{idepth - 1} * nsea + i);
    const bool gust = gust_case(i);
    // Kind 13 marks a gust case, 7 the frequency domain, and 12 the other load types.
    const float kind = gust ? 13.0f : ANCTRL.LOADFS == 2 ? 7.0f : 12.0f;
    const std::int32_t w = wind_row(i);
    out.card("LOHI", {R, 0.0f, kind, R, gust ? 0.0f : R, 0.0f, 0.0f, 0.0f, R, static_cast<float>(w)}, i == 1 ? 1 : 0);
    // Distinct wind rows are collected in the order first seen, so that each gets one WIND card.
    if (w > 0 && std::find(used.begin(), used.end(), w) == used.end()) used.push_back(w);
    const auto s = sea_words(i);
    out.card("SEAS", {R, 0.0f, 1.0f, 7.0f, 1.0f, s[0], s[1], s[2], SEADEF.DEPTH, static_cast<float>(ANCTRL.LOADFS),
                      WAVDEF.mudplane},
             0);
    const StepCards c = step_cards(i, R, lc0, o, T0, DELTAT);
    if (!gust) out.card(ANCTRL.LOADFS == 2 ? "FRLO" : "TILO", c.steps, 0);
    out.card("LCOM", c.cases, 0);
  }
  // WIND cards are printed at every depth but written only at the last one, through the write
  // flag.
  const bool last_depth = idepth >= MEMTAB.counters.NDEPTH;
  for (std::size_t k = 0; k < used.size(); ++k) {
    const std::int32_t r = used[k];
    const auto wr = [r](std::int32_t c) { return DPTHTB.WIND(r, c); };
    out.card("WIND", {static_cast<float>(r), wr(2), wr(3), wr(4), wr(5), wr(6), wr(7), 9.81f / ANCTRL.G, wr(8)},
             k == 0 ? 1 : 0, last_depth);
  }
}

void file_trouble(const char* heading, std::int32_t unit, std::int32_t status) {
  print_line("");
  print_line(heading);
  print_line(edit_line("('     UNIT =',I5,'   IOSTAT = ',I10)", {unit, status}));
  LINCNT(3);
}

}  // namespace

// Lines are written in order, and the first failure status stops the card.
std::int32_t ADMC84(std::string_view KEY, std::span<const float> VALUES, const OutputFile& FILE) {
  for (const std::string& line : card_lines(KEY, VALUES)) {
    const std::int32_t ios = io::write_line(FILE.unit, line);
    if (ios != 0) return ios;
  }
  return 0;
}

void ADMS84(std::string_view KEY, std::span<const float> VALUES, std::int32_t IFIRST) {
  if (KEY == "LOHI") lohi_lines(VALUES, IFIRST);
  else if (KEY == "SEAS") seas_line(VALUES);
  else if (KEY == "TILO" || KEY == "FRLO" || KEY == "LCOM") list_lines(KEY, VALUES);
  else if (KEY == "WIND") wind_lines(VALUES, IFIRST);
}

void ZEPINP(const LoadPhase& phase, std::int32_t& IERR) {
  if (trace_entering("ZEPINP", 5) && debug_level_at_least(6)) print_block({"    WITH INPUT PARAMETERS:"});
  if (ANCTRL.LOADFS != 0 && phase.LCINI != 0) {
    std::array<char, 8> name{};
    std::int32_t flag = 0;
    FNAM84('S', ANCTRL.ISETOP, name, flag);
    if (flag < 0) {
      IERR = -1;
    } else {
      FILREG("PUT-IDENT", "FEM-FILES", text_view(name), text_view(name));
      std::int32_t ios = 0;
      const OutputFile file = open_load_output(text_view(name), text_view(RUNDEF.fem_type),
                                               DPTHTB.IDEPTH <= 1 ? "NEW" : "APPEND", true, ios);
      if (ios != 0) {
        IERR = -2;
        file_trouble(" *** ERROR OPENING ADM.DATA FILE :", file.unit, ios);
      } else {
        // Each earlier depth uses NSTAT load cases, computed in 64 bits. For example, LCINI 1,
        // depth 3 and NSTAT 20 give a first case of 41.
        const std::int64_t lc0 = std::int64_t{phase.LCINI} + std::int64_t{DPTHTB.IDEPTH - 1} * RUNCTL.NSTAT;
        CardWriter out{file};
        depth_cards(out, lc0, phase.loads.T0, phase.loads.DELTAT);
        if (out.ios != 0) {
          IERR = -3;
          file_trouble(" *** ERROR WRITING ADM.DATA FILE :", file.unit, out.ios);
        }
        close_output(file.unit, ios, out.ios != 0);
        // A failed close is reported only when every write succeeded, so a write failure keeps its
        // own message.
        if (ios != 0 && out.ios == 0) {
          IERR = -3;
          file_trouble(" *** ERROR CLOSING ADM.DATA FILE :", file.unit, ios);
        }
      }
    }
  }
  if (trace_leaving("ZEPINP", 5) && debug_level_at_least(7)) print_block({"    WITH OUTPUT PARAMETERS:"});
  if (IERR < 0) print_error_return("ZEPINP", IERR);
}

}  // namespace torvi
