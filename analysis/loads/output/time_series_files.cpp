/*
 * Writes the formatted time series files of a time-domain run, one file per series. SURORG saves
 * the sea surface at the origin, either from the surface grid or from a point series interpolated
 * in time. HISLOA saves the total and member load histories, which it reads step by step from the
 * history file. Both paths go through write_series, which fills the ARR batch of a SeriesWriter
 * and hands it to WRITAL: the first batch opens the file and writes its head, and the last batch
 * closes it. The writer's kind, member and count words must be set before each WRITAL call,
 * because open_series_file and write_values read them.
 */
#include "analysis/loads/output/time_series_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string_view>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/loads/file_names.hpp"
#include "analysis/loads/load_phase.hpp"
#include "analysis/loads/output_file.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/files.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/program_entry.hpp"

namespace torvi {

// Keeps the largest of 1024, 512 and 256 that the truncated ARRDIM reaches, so 700 gives 512.
// Below 256 the value itself is returned, which may be 0 or negative.
std::int32_t series_batch_size(float ARRDIM) {
  const std::int32_t b = itrunc(ARRDIM + 0.1f);
  if (b >= 1024) return 1024;
  if (b >= 512) return 512;
  if (b >= 256) return 256;
  return b;
}

TimeSeriesRun time_series_run(const LoadPhase& phase) {
  const TimeSimulation& s = phase.simulation;
  TimeSeriesRun run;
  run.NSTEP = s.NSTEP;
  run.T0 = s.T0;
  run.DELTAT = s.DELTAT;
  run.surface_option = s.surface_option;
  run.member_option = s.member_history_option;
  run.history_file = s.history_file;
  run.total_base = s.total_history_base;
  run.member_base = s.member_history_base;
  // The depth is at least 1, and depth 1 gives file names without a depth prefix.
  run.depth = std::max(DPTHTB.IDEPTH, 1);
  return run;
}

namespace {

// Contents titles of 36 characters: the surface and the totals by kind 0-6,
// the member forces by kind 1-3.
constexpr std::array<std::string_view, 7> kTotalTitles{
    "SEA SURFACE ELEVATION AT ORIGIN", "FX  TOTAL FORCE IN X - DIR",  "FY  TOTAL FORCE IN Y - DIR",
    "FZ  TOTAL FORCE IN Z - DIR",      "MX  TOTAL MOMENT IN X - DIR", "MY  TOTAL MOMENT IN Y - DIR",
    "MZ  TOTAL MOMENT IN Z - DIR"};
constexpr std::array<std::string_view, 3> kMemberTitles{
    "FX  MEMBER FORCE IN X - DIR", "FY  MEMBER FORCE IN Y - DIR", "FZ  MEMBER FORCE IN Z - DIR"};

// Cuts the text or pads it with blanks to exactly WIDTH characters.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// A kind outside the table gives an empty title, which padded turns into blanks.
std::string_view title_of(std::span<const std::string_view> titles, std::int32_t kind) {
  return kind >= 0 && static_cast<std::size_t>(kind) < titles.size() ? titles[static_cast<std::size_t>(kind)] : "";
}

// The contents line of 72 characters and the series number of the file
// about to be opened.
std::string contents_line(const SeriesWriter& w, std::int32_t& series) {
  // STYPE 0 marks the surface and the totals: series 1030 for the surface (kind 0) and 1031 to
  // 1036 for FX to MZ.
  if (w.opened.STYPE == 0) {
    series = 1030 + w.kind;
    return padded(title_of(kTotalTitles, w.kind), 36) + std::string(36, ' ');
  }
  // Member series follow on from 1036: member 1 kind 1 is 1037, and member 2 kind 3 is 1042.
  // Member titles are indexed by kind minus 1.
  series = 1033 + 3 * w.member + w.kind;
  return padded(title_of(kMemberTitles, w.kind - 1), 36) +
         edit_line("(' MEMBNO:',I6,'  STYPE:',I3,'  INDEX:',I3)", {w.opened.MEMBNO, w.opened.STYPE, w.opened.INDEX});
}

void file_trouble(std::string_view heading, std::int32_t status) {
  print_line("");
  print_line(heading);
  print_line(edit_line("('     UNIT =',I5,'   IOSTAT = ',I10)", {kSeriesUnit, status}));
  LINCNT(3);
}

// The close status is ignored, because this is used only where a failure is already being
// reported.
void close_quietly() {
  std::int32_t ios = 0;
  CLSFIL(kSeriesUnit, ios);
}

// A write of the open file that failed with IOS: reported with its cause,
// the file closed. The flag -3.
std::int32_t write_failed(std::int32_t ios) {
  report_write_failure(kSeriesUnit, ios);
  file_trouble(" *** ERROR WRITING TIME SERIES FILE :", ios);
  close_quietly();
  return -3;
}

// Forms the name, registers, opens and writes the head lines. 0, or the
// flag of the failure.
std::int32_t open_series_file(SeriesWriter& w) {
  // The snapshot is taken first because contents_line reads its STYPE. Its words also go into the
  // file head, and later batches of the same file leave it unchanged.
  w.opened = {w.STYPE, w.INDEX, w.MEMBNO, w.NSTEP, 0};
  const std::string title(ANCTRL.title[0].data(), 72);
  std::int32_t n = 0;
  const std::string contents = contents_line(w, n);
  w.opened.series = n;
  std::array<char, 8> name{};
  std::int32_t flag = 0;
  // A depth above 1 prefixes the series number, so depth 2 with series 1031 gives 21031.
  FNAM84('S', w.depth > 1 ? w.depth * 10000 + n : n, name, flag);
  if (flag < 0) return -2;
  const std::string file(text_view(name));
  LINCNT(3);
  print_line("");
  // The name is printed only up to its first blank.
  print_line(std::string(7, ' ') + "FILE NAME :  " + file.substr(0, file.find(' ')));
  print_line(std::string(7, ' ') + "CONTENTS  :  " + contents);
  FILREG("PUT-IDENT", "SER-FILES", text_view(name), text_view(name));
  std::int32_t ios = 0;
  open_output_file(kSeriesUnit, text_view(ANCTRL.FWAV), text_view(name), text_view(RUNDEF.ser_type), "NEW", "FORMATTED",
                   ios);
  if (ios != 0) {
    file_trouble(" *** ERROR OPENING TIME SERIES FILE :", ios);
    return -2;
  }
  // The head holds the series number, member, kind, MEMBNO, STYPE and INDEX, then the title line,
  // the contents line and the step count. Each write runs only if the one before it succeeded.
  ios = io::write_formatted(kSeriesUnit, "(8I10)", {n, w.member, w.kind, w.opened.MEMBNO, w.opened.STYPE, w.opened.INDEX});
  if (ios == 0) ios = io::write_line(kSeriesUnit, title);
  if (ios == 0) ios = io::write_line(kSeriesUnit, contents);
  if (ios == 0) ios = io::write_formatted(kSeriesUnit, "(8I10)", {w.opened.NSTEP});
  if (ios != 0) return write_failed(ios);
  return 0;
}

// The COUNT values of the batch, eight to a line.
std::int32_t write_values(const SeriesWriter& w) {
  // The count is held within the batch array; a count of 0 writes nothing and succeeds.
  const auto count = static_cast<std::size_t>(std::clamp<std::int32_t>(w.count, 0, static_cast<std::int32_t>(w.ARR.size())));
  if (count == 0) return 0;
  std::vector<io::FmtArg> items(w.ARR.begin(), w.ARR.begin() + static_cast<std::ptrdiff_t>(count));
  const std::int32_t ios = io::write_formatted(kSeriesUnit, "(8E10.4)", items);
  if (ios != 0) return write_failed(ios);
  return 0;
}

std::int32_t close_series_file() {
  std::int32_t ios = 0;
  close_output(kSeriesUnit, ios);
  if (ios != 0) {
    file_trouble(" *** ERROR CLOSING TIME SERIES FILE :", ios);
    return -3;
  }
  return 0;
}

}  // namespace

// Only a failure sets IERR. A negative IERR carried in from before the call still produces the
// error return.
void WRITAL(SeriesWriter& writer, std::int32_t IOPEN, std::int32_t ICLOSE, std::int32_t& IERR) {
  trace_entering("WRITAL", 5);
  std::int32_t flag = 0;
  if (IOPEN == 1) flag = open_series_file(writer);
  if (flag == 0) flag = write_values(writer);
  if (flag == 0 && ICLOSE == 1) flag = close_series_file();
  if (flag < 0) IERR = flag;
  trace_leaving("WRITAL", 5);
  if (IERR < 0) print_error_return("WRITAL", IERR);
}

namespace {

using StepValue = std::function<bool(std::int32_t k, float& value)>;

// One series of NSTEP values in batches of the writer's size: the first
// batch opens the file, the last closes it. False on failure (an open file
// is then closed).
bool write_series(SeriesWriter& w, std::int32_t kind, std::int32_t member, std::int32_t NSTEP,
                  const StepValue& value_at) {
  // At least one value per batch, even when ARRDIM gives 0 or less.
  const std::int32_t batch = std::max(series_batch_size(w.ARRDIM), 1);
  w.ARR.assign(static_cast<std::size_t>(batch), 0.0f);
  std::int32_t count = 0, open = 1;
  // With NSTEP 1500 and a batch of 1024, 1024 values are written at step 1024, which opens the
  // file, and 476 at step 1500, which closes it. With NSTEP 0 no file is written.
  for (std::int32_t k = 1; k <= NSTEP; ++k) {
    float v = 0.0f;
    if (!value_at(k, v)) {
      // open is 0 only once a batch has opened the file, so a value failure before the first batch
      // has no file to close.
      if (open == 0) close_quietly();
      return false;
    }
    w.ARR[static_cast<std::size_t>(count++)] = v;
    if (count == batch || k == NSTEP) {
      // These are the words WRITAL reads, set again before each batch.
      w.kind = kind, w.member = member, w.NSTEP = NSTEP, w.count = count;
      std::int32_t flag = 0;
      WRITAL(w, open, k == NSTEP ? 1 : 0, flag);
      if (flag < 0) return false;
      open = 0, count = 0;
    }
  }
  return true;
}

bool not_available() {
  print_line(" *** THE SIMULATED SEA SURFACE IS NOT AVAILABLE");
  LINCNT(1);
  return false;
}

// The point series of the sea made at points, set up once before the steps
// and read by linear interpolation between its rows.
class PointSeries {
 public:
  // False when the series cannot be set up or obtained.
  bool set_up(const OriginSurface& surface) {
    // Words of WAVGEN used here: 22 is the time step, 4 the direction count and 15 the exponent of
    // the row count.
    const WordView<float> g = SEADEF.WAVGEN();
    const float timestep = g(22);
    PointSeriesRequest& r = request_;
    r.NELDIR = itrunc(g(4) + 0.1f);
    r.P = itrunc(g(15) + 0.1f);
    // Exponents beyond 30 would not fit the row count; below 1 there is no
    // interval to interpolate in.
    r.N = r.P >= 1 && r.P <= 30 ? std::int32_t{1} << r.P : 0;
    if (r.N == 0 || !(timestep > 0.0f)) {
      print_line(edit_line("(' *** NO POINT SERIES OF ',I6,' ROWS AT A STEP OF ',1P,E12.4)", {r.N, timestep}));
      LINCNT(1);
      return false;
    }
    if (!surface.series) return not_available();
    // Exponent 10 gives N = 1024 and NFREQ = 513; at a step of 0.5 s, DW = 2 pi / 512, about
    // 0.01227, and the duration is 512 s.
    r.NFREQ = r.N / 2 + 1;
    // The frequency step that puts the rows of the series TIMESTEP apart, on
    // the time grid below and on the time axis of the member loads.
    r.DW = 6.2831855f / (static_cast<float>(r.N) * timestep);
    // One direction at 0, or else five from -90 to 90 degrees in 45-degree steps, given in
    // radians.
    r.directions = r.NELDIR == 1 ? std::vector<float>{0.0f}
                                 : std::vector<float>{-1.5707964f, -0.7853982f, 0.0f, 0.7853982f, 1.5707964f};
    // N + 1 rows, so the last row lies at the full duration.
    const auto rows = static_cast<std::size_t>(r.N) + 1;
    try {
      series_.assign(7 * rows, 0.0f);
      time_.assign(rows, 0.0f);
    } catch (const std::bad_alloc&) {
      print_allocation_error(1);
      return false;
    }
    std::int32_t ierr = 0;
    surface.series(r, series_, ierr);
    if (ierr < 0) return false;
    duration_ = static_cast<float>(r.N) * timestep;
    // Row i lies at i times the step, so row 3 is at 1.5 s for a step of 0.5 s.
    for (std::size_t i = 0; i < rows; ++i)
      time_[i] = static_cast<float>(i) * duration_ / static_cast<float>(r.N);
    return true;
  }

  // The elevation at TIME. The series repeats with its duration, so a time
  // outside it is read one duration back or on; a time in no interval keeps
  // the interval of the step before (the last one at the first step).
  float at(float TIME) {
    // With a duration of 512, TIME 600 becomes 88 and TIME -10 becomes 502. A TIME exactly equal
    // to the duration is not moved and falls in no interval.
    if (TIME < 0.0f || TIME > duration_) TIME -= std::floor(TIME / duration_) * duration_;
    const std::int32_t N = request_.N;
    // Before any interval has been found, the last interval (N + 1) is used.
    if (interval_ == 0) interval_ = N + 1;
    // The search starts from the first interval on every call.
    for (std::int32_t i = 2; i <= N + 1; ++i)
      if (t(i - 1) <= TIME && TIME < t(i)) {
        interval_ = i;
        break;
      }
    const std::int32_t i = interval_;
    const float e0 = e(i - 1), e1 = e(i);
    // Nearly equal ends return e0 without interpolating.
    if (std::fabs(e1 - e0) < 1.0E-6f) return e0;
    // For an interval from 88.0 to 88.5 and TIME 88.2, the result lies 0.4 of the way from e0 to
    // e1.
    return e0 + (TIME - t(i - 1)) / (t(i) - t(i - 1)) * (e1 - e0);
  }

 private:
  float t(std::int32_t i) const { return time_[static_cast<std::size_t>(i - 1)]; }
  float e(std::int32_t i) const { return series_[static_cast<std::size_t>(i - 1)]; }

  PointSeriesRequest request_;
  std::vector<float> series_;
  std::vector<float> time_;
  float duration_ = 0.0f;
  // 1-based row of the upper end of the interval last used; 0 until the first call.
  std::int32_t interval_ = 0;
};

void print_surface_heading() {
  print_line("");
  print_line(" SAVING SEA SURFACE ELEVATION FOR TIME SERIES ANALYSIS :");
  print_line(" " + std::string(55, '-'));
  LINCNT(4);
  print_line("");
  print_line(" " + edit_line("('    AT POINT :   ORIGIN = ',3E12.3)", {0.0f, 0.0f, 0.0f}));
  print_line("");
  LINCNT(2);
}

bool surface_series(const OriginSurface& surface, const TimeSeriesRun& run) {
  SeriesWriter w;
  w.depth = run.depth;
  auto time_of = [&run](std::int32_t k) { return static_cast<float>(k - 1) * run.DELTAT + run.T0; };
  if (run.NSTEP <= 0) return true;
  // A point series step below 1e-6 means the surface is taken from the grid instead.
  if (SEADEF.WAVGEN()(22) < 1.0E-6f) {
    if (!surface.height) return not_available();
    return write_series(w, 0, 0, run.NSTEP, [&](std::int32_t k, float& value) {
      float zw = 0.0f;
      std::int32_t ierr = 0;
      surface.height(time_of(k), zw, ierr);
      // ZW is measured above the sea bed, so subtracting the depth gives the elevation above still
      // water.
      value = zw - SEADEF.DEPTH;
      return ierr >= 0;
    });
  }
  PointSeries points;
  if (!points.set_up(surface)) return false;
  // Both paths write series 1030 (kind 0, member 0).
  return write_series(w, 0, 0, run.NSTEP, [&](std::int32_t k, float& value) {
    value = points.at(time_of(k));
    return true;
  });
}

}  // namespace

void SURORG(const OriginSurface& surface, const TimeSeriesRun& run, std::int32_t& IERR) {
  print_surface_heading();
  // IERR becomes -1 on any failure; otherwise it keeps its value on entry.
  if (!surface_series(surface, run)) IERR = -1;
  if (IERR < 0) print_error_return("SURORG", IERR);
}

namespace {

void print_history_heading(std::string_view what, std::size_t dashes) {
  print_line("");
  print_line(std::string(" SAVING ") + std::string(what) + " LOAD HISTORY FOR TIME SERIES ANALYSIS :");
  print_line(" " + std::string(dashes, '-'));
}

void print_sea_state_line(std::int32_t isea) {
  LINCNT(-5);
  print_line("");
  print_line(edit_line("('    SEASTATE NO',I4)", {isea}));
  print_line("");
  LINCNT(3);
}

// Reads VALUES.size() reals starting at word WORD; failure is taken from KELE.IERR after the call.
bool read_reals(std::int32_t file, std::int32_t word, std::span<float> values) {
  std::int32_t ipt = word;
  MARS02(file, ipt, static_cast<std::int32_t>(values.size()), values);
  return KELE.IERR >= 0;
}

bool read_words(std::int32_t file, std::int32_t word, std::span<std::int32_t> values) {
  std::int32_t ipt = word;
  MARD02(file, ipt, static_cast<std::int32_t>(values.size()), values);
  return KELE.IERR >= 0;
}

// The six total load components, one series each.
bool total_history(const TimeSeriesRun& run) {
  print_history_heading("TOTAL", 52);
  LINCNT(2);
  print_sea_state_line(1);
  SeriesWriter w;
  w.depth = run.depth;
  for (std::int32_t kind = 1; kind <= 6; ++kind) {
    const bool ok = write_series(w, kind, 0, run.NSTEP, [&](std::int32_t k, float& value) {
      std::array<float, 6> f{};
      // Six reals per step from total_base. Each of the six series re-reads every step's record,
      // so the totals are read six times over.
      if (!read_reals(run.history_file, run.total_base + 6 * (k - 1), f)) return false;
      value = f[static_cast<std::size_t>(kind - 1)];
      return true;
    });
    if (!ok) return false;
  }
  return true;
}

// The three force components of every saved member, one series each.
bool member_histories(const TimeSeriesRun& run, std::int32_t& saved) {
  print_history_heading("MEMBER", 53);
  LINCNT(3);
  std::array<std::int32_t, 12> head{};
  // The member part starts with a 12-word head at member_base.
  if (!read_words(run.history_file, run.member_base, head)) return false;
  print_sea_state_line(1);
  // Word 2 of the head counts the members saved.
  saved = std::clamp(head[1], 0, kSavedMembers);
  // Each member block is a 12-word header followed by three reals per step. NSTEP 100 gives 312
  // words, so member 2's header starts at member_base + 12 + 312.
  const std::int64_t block = 3 * std::int64_t{run.NSTEP} + 12;
  for (std::int32_t m = 1; m <= saved; ++m) {
    const auto header_word = static_cast<std::int32_t>(run.member_base + 12 + (m - 1) * block);
    std::array<std::int32_t, 12> header{};
    if (!read_words(run.history_file, header_word, header)) return false;
    SeriesWriter w;
    w.depth = run.depth;
    // Header words 1 to 3 give the STYPE, INDEX and MEMBNO used in the series number and the
    // contents line.
    w.STYPE = header[0], w.INDEX = header[1], w.MEMBNO = header[2];
    for (std::int32_t kind = 1; kind <= 3; ++kind) {
      const bool ok = write_series(w, kind, m, run.NSTEP, [&](std::int32_t k, float& value) {
        std::array<float, 3> f{};
        // The forces of step k lie at the header word + 12 + 3(k - 1).
        if (!read_reals(run.history_file, header_word + 12 + 3 * (k - 1), f)) return false;
        value = f[static_cast<std::size_t>(kind - 1)];
        return true;
      });
      // The first failing member stops the saving, and the files already written for earlier
      // members remain.
      if (!ok) return false;
    }
  }
  LINCNT(5);
  print_line("");
  print_line("");
  print_line("    SAVING OF MEMBER LOADS FINISHED ");
  print_line(edit_line("('       NUMBER OF MEMBERS =',I4)", {saved}));
  print_line("");
  return true;
}

}  // namespace

void HISLOA(const TimeSeriesRun& run, std::int32_t& IERR) {
  LINCNT(100);
  trace_entering("HISLOA", 3);
  bool ok = true;
  // Histories are saved only when LOADFS is 3, and only for the parts whose option word is 3.
  // Members are saved only after the totals have succeeded.
  if (ANCTRL.LOADFS == 3) {
    if (run.surface_option == 3) ok = total_history(run);
    std::int32_t saved = 0;
    if (ok && run.member_option == 3) ok = member_histories(run, saved);
  }
  // A failure gives the error return in place of the leaving trace.
  if (!ok) {
    fail_with_error_return(IERR, "HISLOA");
    return;
  }
  trace_leaving("HISLOA", 3);
}

}  // namespace torvi
