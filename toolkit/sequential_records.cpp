#include "toolkit/sequential_records.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "results/sequential_lines.hpp"

namespace torvi {

namespace {

using Name = std::array<char, 8>;
using Words = std::array<float, 4>;

constexpr std::size_t kTdText = 64;  // characters of a "TD" line after its 8 blanks

// A record's counts from the file do not fit the caller's arrays.
constexpr std::int32_t kRecordRefused = io::kRecordOverflow;

// The name without its trailing blanks: equal to a word (which ends in no
// blank) exactly when the name compares equal to it as a fixed-length text.
std::string_view without_trailing_blanks(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

bool is_text_record(std::string_view name) {
  const std::string_view word = without_trailing_blanks(name);
  return word == "TEXT" || word == "DATE";
}

bool is_td_record(std::string_view name) { return name.substr(0, 2) == "TD"; }

bool is_wave_load_record(std::string_view name) {
  const std::string_view word = without_trailing_blanks(name);
  return word == "BNWALO" || word == "BEWALO1";
}

// ----------------------------------------------------------------- writing

// One line of the record's words: the name, or blanks on a continuation line.
std::int32_t write_words(std::int32_t unit, bool formatted, std::string_view name,
                         std::span<const float, 4> words) {
  if (formatted) return write_number_line(unit, name, words, kNarrowField);
  return write_number_record(unit, name, words);
}

// A text line of a "TEXT" or "DATE" record: 72 columns, or a 72-character record.
std::int32_t write_text_line(std::int32_t unit, bool formatted, std::string_view text,
                             std::size_t keep) {
  std::array<char, kTextLine> line{};
  assign_text(line, text.substr(0, std::min(keep, text.size())));
  if (formatted) return io::write_formatted(unit, "(A72)", {line});
  return io::write_unformatted(unit, {std::as_bytes(std::span<const char>(line))});
}

// A line of a "TD" record: 8 blanks and 64 characters, or a record of the
// first COUNT characters (at most 64).
std::int32_t write_td_line(std::int32_t unit, bool formatted, std::string_view text,
                           std::int32_t count) {
  std::array<char, kTdText> line{};
  assign_text(line, text);
  if (formatted) return io::write_formatted(unit, "(8X,A)", {line});
  const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, kTdText));
  return io::write_unformatted(unit, {std::as_bytes(std::span<const char>(line.data(), n))});
}

// ----------------------------------------------------------------- reading

// The reader's look-ahead: the first line of the record that the next call
// returns.
struct LookAhead {
  Name name;
  Words values;
};

LookAhead initial_look_ahead() {
  LookAhead ahead{};
  blank_text(ahead.name);
  ahead.values.fill(1.0F);
  return ahead;
}

LookAhead look_ahead = initial_look_ahead();

std::int32_t read_words(std::int32_t unit, bool formatted, Name& name, Words& words) {
  if (formatted) return read_number_line(unit, name, words, kNarrowField);
  return read_number_record(unit, name, words);
}

// Reads COUNT characters (at most 72) of an unformatted line into a blank line.
std::int32_t read_text_record(std::int32_t unit, std::array<char, kTextLine>& line,
                              std::int32_t count) {
  blank_text(line);
  const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, kTextLine));
  return io::read_unformatted(unit, {std::as_writable_bytes(std::span<char>(line.data(), n))});
}

// Reads a text line of a "TEXT" or "DATE" record.
std::int32_t read_text_line(std::int32_t unit, bool formatted,
                            std::array<char, kTextLine>& line) {
  if (!formatted) return read_text_record(unit, line, kTextLine);
  std::string text;
  const std::int32_t status = io::read_line(unit, text);
  assign_text(line, status == io::kOk ? std::string_view(text) : std::string_view());
  return status;
}

// Reads a line of a "TD" record: columns 9-72 of a formatted line, or COUNT
// characters of an unformatted one.
std::int32_t read_td_line(std::int32_t unit, bool formatted, std::array<char, kTextLine>& line,
                          std::int32_t count) {
  if (!formatted) return read_text_record(unit, line, count);
  blank_text(line);
  std::string text;
  const std::int32_t status = io::read_line(unit, text);
  if (status == io::kOk && text.size() > 8) {
    const std::string_view rest = std::string_view(text).substr(8, kTdText);
    std::copy(rest.begin(), rest.end(), line.begin());
  }
  return status;
}

}  // namespace

void KAFWRC(std::int32_t IUNIT, bool FORMTD, std::string_view RNAME, std::span<float> RDATA,
            std::int32_t NDATA, std::span<const std::string_view> TLINES, std::int32_t& NLINE,
            std::int32_t& IOS) {
  IOS = io::kOk;
  const std::uint64_t name_bits = name_word(RNAME);
  Name name;
  std::memcpy(name.data(), &name_bits, name.size());
  const std::string_view rname = text_view(name);
  if (NDATA < 1 || static_cast<std::size_t>(NDATA) > RDATA.size()) {
    IOS = io::kInvalidArgument;
    return;
  }
  const auto count = static_cast<std::size_t>(NDATA);

  // NaN and Infinity have no place in a number field that a reader takes
  // back: the record is refused and the refusal noted with its file.
  const std::span<const float> given = RDATA.first(count);
  if (!std::all_of(given.begin(), given.end(), [](float v) { return std::isfinite(v); })) {
    IOS = io::refuse_record(IUNIT);
    return;
  }

  // The words up to the next multiple of four, the added ones zero.
  const std::size_t padded = (count + 3) / 4 * 4;
  const auto word = [&](std::size_t i) { return i < count ? RDATA[i] : 0.0F; };

  // The text lines that the record's words announce must all be given.
  const bool text_record = is_text_record(rname);
  const bool td_record = !text_record && is_td_record(rname);
  // Text records: word 3 the lines. "TD" records: words 3 and 4 are
  // 100 x lines + characters of the name part and of the text part. Other
  // records have no text lines and need neither.
  const bool with_text = text_record || td_record;
  const std::int32_t lines = with_text ? nint(word(2)) : 0;
  const std::int32_t k1 = lines / 100, c1 = lines % 100;
  const std::int32_t word4 = with_text ? nint(word(3)) : 0;
  const std::int32_t k2 = word4 / 100, c2 = word4 % 100;
  std::int64_t needed = 0;
  if (text_record) {
    needed = std::max(lines, 0);
  } else if (td_record) {
    if (k1 >= 1) needed = 1;
    if (k2 >= 1) needed = k1 < 0 ? -1 : std::int64_t{k1} + k2;
  }
  if (needed < 0 || needed > static_cast<std::int64_t>(TLINES.size())) {
    IOS = io::kInvalidArgument;
    return;
  }

  const std::size_t held = std::min(padded, RDATA.size());
  std::fill(RDATA.begin() + NDATA, RDATA.begin() + static_cast<std::ptrdiff_t>(held), 0.0F);
  // Lines are written from RDATA; a last line that RDATA does not hold whole
  // from a copy with its zeros.
  const std::size_t whole = held / 4 * 4;
  std::array<float, 4> tail{};
  for (std::size_t i = whole; i < count; ++i) tail[i - whole] = RDATA[i];
  auto line_words = [&](std::int32_t first) {
    const auto at = static_cast<std::size_t>(first - 1);
    return at < whole ? std::span<const float, 4>(RDATA.data() + at, 4) : std::span<const float, 4>(tail);
  };

  IOS = write_words(IUNIT, FORMTD, rname, line_words(1));
  ++NLINE;
  if (IOS != io::kOk) return;

  if (!FORMTD && is_wave_load_record(rname)) {
    if (NDATA > 4) {
      const std::span<const float> body = given.subspan(4);
      IOS = io::write_unformatted(IUNIT, {std::as_bytes(body)});
    }
    return;
  }
  for (std::int32_t i = 5; i <= static_cast<std::int32_t>(padded); i += 4) {
    IOS = write_words(IUNIT, FORMTD, "", line_words(i));
    ++NLINE;
    if (IOS != io::kOk) return;
  }

  if (text_record) {
    const auto last = static_cast<std::size_t>(std::clamp(word4, 0, kTextLine));
    for (std::int32_t i = 1; i <= lines; ++i) {
      const std::size_t keep = i < lines ? kTextLine : last;
      IOS = write_text_line(IUNIT, FORMTD, TLINES[static_cast<std::size_t>(i - 1)], keep);
      ++NLINE;
      if (IOS != io::kOk) return;
    }
  } else if (td_record) {
    if (k1 >= 1) {
      IOS = write_td_line(IUNIT, FORMTD, TLINES[0], c1);
      ++NLINE;
      if (IOS != io::kOk) return;
    }
    for (std::int32_t j = 1; j <= k2; ++j) {
      IOS = write_td_line(IUNIT, FORMTD, TLINES[static_cast<std::size_t>(k1 + j - 1)], c2);
      ++NLINE;
      if (IOS != io::kOk) return;
    }
  }
}

void KAFRRC(std::int32_t IUNIT, bool FORMTD, std::span<char> RNAME, std::span<float> RDATA,
            std::int32_t MAXDAT, std::int32_t& NDATA, std::span<std::array<char, 72>> TLINES,
            std::int32_t MAXTXT, std::int32_t& IEOF, std::int32_t& ICOMPL, std::int32_t& NLINE,
            std::int32_t& IOS) {
  IEOF = 0;
  IOS = io::kOk;
  ICOMPL = -1;
  if (MAXDAT < 4 || static_cast<std::size_t>(MAXDAT) > RDATA.size() || MAXTXT < 0 ||
      static_cast<std::size_t>(MAXTXT) > TLINES.size()) {
    blank_text(RNAME);
    NDATA = 0;
    IOS = io::kInvalidArgument;
    return;
  }

  // The record whose first line was read ahead.
  const Name name = look_ahead.name;
  const std::string_view rname = text_view(name);
  assign_text(RNAME, rname);
  std::copy(look_ahead.values.begin(), look_ahead.values.end(), RDATA.begin());
  NDATA = 4;

  // A failed read: at the end of the file the record read so far is returned
  // and the next call starts a file afresh; any other status blanks the name.
  auto stop = [&](std::int32_t status) {
    if (status == io::kEndOfFile) {
      IEOF = -1;
      IOS = io::kOk;
      look_ahead = initial_look_ahead();
    } else {
      blank_text(RNAME);
      IOS = status;
    }
    ICOMPL = -1;
  };
  auto store = [&](std::size_t index, const std::array<char, kTextLine>& line) {
    if (index < static_cast<std::size_t>(MAXTXT)) TLINES[index] = line;
  };

  if (is_text_record(rname)) {
    const std::int32_t lines = nint(RDATA[2]);
    const auto last = static_cast<std::size_t>(std::clamp(nint(RDATA[3]), 0, kTextLine));
    std::array<char, kTextLine> line{};
    for (std::int32_t i = 1; i <= lines; ++i) {
      const std::int32_t status = read_text_line(IUNIT, FORMTD, line);
      if (status != io::kOk) return stop(status);
      ++NLINE;
      if (i == lines) std::fill(line.begin() + static_cast<std::ptrdiff_t>(last), line.end(), ' ');
      store(static_cast<std::size_t>(i - 1), line);
    }
  } else if (is_td_record(rname)) {
    const std::int32_t k = nint(RDATA[2]);
    const std::int32_t m = nint(RDATA[3]);
    const std::int32_t k1 = k / 100, c1 = k % 100, k2 = m / 100, c2 = m % 100;
    const std::int32_t lines = std::max(k1, 0) + std::max(k2, 0);
    if (lines > MAXTXT) {
      IOS = kRecordRefused;
      return;
    }
    std::array<char, kTextLine> line{};
    for (std::int32_t i = 1; i <= lines; ++i) {
      const std::int32_t status = read_td_line(IUNIT, FORMTD, line, i <= k1 ? c1 : c2);
      if (status != io::kOk) return stop(status);
      ++NLINE;
      store(static_cast<std::size_t>(i - 1), line);
    }
  }

  if (!FORMTD && is_wave_load_record(rname)) {
    // Counts from the file, worked in double so that no product overflows.
    const double w3 = nint(RDATA[2]);
    const double w4 = nint(RDATA[3]);
    const double words = text_equal(rname, "BNWALO") ? w4 * (w3 + 1) + 4 : w4 * (3 * w3 + 4) + 5;
    if (!(words >= 4 && words <= MAXDAT)) {
      IOS = kRecordRefused;
      return;
    }
    const auto n = static_cast<std::int32_t>(words);
    if (n > 4) {
      const std::span<float> body = RDATA.subspan(4, static_cast<std::size_t>(n - 4));
      const std::int32_t status = io::read_unformatted(IUNIT, {std::as_writable_bytes(body)});
      if (status != io::kOk) return stop(status);
    }
    NDATA = n;
  }

  // Continuation lines up to the next named line, as far as MAXDAT reaches.
  Name next{};
  Words values{};
  std::int32_t h = NDATA;
  while (h + 1 <= MAXDAT) {
    const std::int32_t status = read_words(IUNIT, FORMTD, next, values);
    if (status != io::kOk) {
      NDATA = h;
      return stop(status);
    }
    ++NLINE;
    const auto fit = std::min<std::size_t>(4, RDATA.size() - static_cast<std::size_t>(h));
    std::copy_n(values.begin(), fit, RDATA.begin() + h);
    look_ahead.name = next;
    if (text_length(text_view(next)) > 0) {
      look_ahead.values = values;
      NDATA = h;
      return;
    }
    h += 4;
  }

  // MAXDAT words taken: the line after them tells whether the record ends there.
  ICOMPL = 0;
  NDATA = MAXDAT;
  const std::int32_t status = read_words(IUNIT, FORMTD, next, values);
  if (status != io::kOk) return stop(status);
  ++NLINE;
  look_ahead.name = next;
  look_ahead.values = values;
  if (text_length(text_view(next)) > 0) ICOMPL = -1;
}

namespace detail {
void reset_sequential_reader() { look_ahead = initial_look_ahead(); }
}  // namespace detail

}  // namespace torvi
