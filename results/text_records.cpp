/*
 * Repairs and reads the packed text segments of DATE, TEXT and the text-description data groups
 * (code 41 in the predefined table). SWTX73 works on a record already in memory: it walks its
 * segments from the group's first text word and lets SWTX00 rewrite each in place, but only when
 * SWPM00 gives a positive value for the file. GTXT73 fetches the record from the input database
 * with GRES73, checks through IDGI73 that the group is of type 4, and then unpacks segment after
 * segment with TPAK73. The unpacked text goes into one name line and into fixed-length lines cut
 * from TLINES.
 */
#include "results/text_records.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dhs/channel_io.hpp"
#include "platform/fixed_text.hpp"
#include "dhs/control_area.hpp"
#include "dhs/packed_text.hpp"
#include "platform/conversions.hpp"
#include "platform/units.hpp"
#include "results/data_groups.hpp"
#include "results/record_fetch.hpp"
#include "results/slot_table.hpp"

#include <array>
#include <string>

namespace torvi {
namespace {

// Names of the predefined data groups with code 41 (one reference value,
// text): their segments start at word 5.
bool text_description(std::string_view name) {
  // A linear scan of the predefined table; names and codes are parallel arrays indexed by the same
  // k.
  const PredefinedDataGroups& table = predefined_data_groups();
  for (std::size_t k = 0; k < table.names.size(); ++k)
    if (table.codes[k] == 41 && text_equal(text_view(table.names[k]), name)) return true;
  return false;
}

}  // namespace

// Record words are counted from 1, so word w of the record is RECORD[w - 1].
void SWTX73(std::string_view IDGR, std::int32_t IFILE, std::span<float> RECORD, std::int32_t NWR) {
  if (SWPM00(0, IFILE) <= 0) return;
  std::int32_t start = 0;
  // DATE and TEXT carry their first segment at word 6 and the description groups at word 5; any
  // other group is left untouched.
  if (text_equal(IDGR, "DATE") || text_equal(IDGR, "TEXT")) start = 6;
  else if (text_description(IDGR)) start = 5;
  else return;
  // The smaller of NWR and the span's size, so an NWR larger than RECORD never reads past it.
  const std::int32_t end = std::min<std::int32_t>(NWR, static_cast<std::int32_t>(RECORD.size()));
  // Each pass hands SWTX00 every word from pos to the end, and SWTX00 gives back the length n of
  // the segment it repaired; starting at word 6 with n = 3, the next segment begins at word 9. A
  // result of 0 or less ends the walk.
  for (std::int32_t pos = start; pos <= end;) {
    const std::size_t from = static_cast<std::size_t>(pos - 1);
    std::vector<std::int32_t> words(static_cast<std::size_t>(end - pos + 1));
    // memcpy moves the raw bit patterns between the float record and the integer words, with no
    // numeric conversion.
    std::memcpy(words.data(), RECORD.data() + from, words.size() * sizeof(float));
    const std::int32_t n = SWTX00(IFILE, words);
    if (n <= 0) break;
    std::memcpy(RECORD.data() + from, words.data(), words.size() * sizeof(float));
    pos += n;
  }
}

void GTXT73(std::string_view IDGR, std::span<const std::int32_t> IREF, std::int32_t NIREF,
            std::span<char> TNAME, std::int32_t& NNAME, std::int32_t NLMAX, std::span<char> TLINES,
            std::int32_t& NTLINE, std::int32_t& IERR) {
  IERR = 0;
  NNAME = 0;
  NTLINE = 0;
  auto print = [](std::string_view line) { io::write_line(KELE.IW, line); };
  // The flag is right-aligned in six columns: IERR -7308 prints as " -7308".
  auto error_return = [&] {
    std::string flag = std::to_string(IERR);
    print(" *** ERROR RETURN FROM GTXT73, ERROR FLAG =" + std::string(flag.size() < 6 ? 6 - flag.size() : 0, ' ') + flag);
  };
  if (detail::input_database() == 0) {
    IERR = -7308;
    print("     Impossible file type for operation.");
    return error_return();
  }
  // IDGR is fitted into an eight-character field, and that fitted name is used for every lookup
  // and message below.
  std::array<char, 8> text{};
  assign_text(text, IDGR);
  const std::string nm(text_view(text));
  std::vector<float> buffer(1024);
  std::int32_t NWR = 0;
  GRES73(nm, NWR, IREF, NIREF, buffer, static_cast<std::int32_t>(buffer.size()), IERR);
  if (IERR < 0) return error_return();
  // These notes leave IERR as GRES73 set it and return no lines.
  if (IERR == 7305 || IERR == 7306 || IERR == 7309) return;
  std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
  IDGI73(nm, IND, NREF, ITYPE, st);
  if (IND == 0) {
    IERR = 7309;
    return;
  }
  // Type 4 is the only type that holds packed text segments.
  if (ITYPE != 4) {
    IERR = -7301;
    print("     Impossible data group type.");
    return error_return();
  }
  // GRES73 can report more words than the 1024 it was given room for, so only the words actually
  // fetched are decoded.
  NWR = std::min<std::int32_t>(NWR, static_cast<std::int32_t>(buffer.size()));
  std::vector<std::int32_t> words(static_cast<std::size_t>(std::max(NWR, 0)));
  if (NWR > 0) std::memcpy(words.data(), buffer.data(), words.size() * sizeof(float));
  // Word 1 of the record bounds every segment: a segment must end by word NWG.
  const std::int32_t NWG = NWR > 0 ? nint(buffer[0]) : 0;
  // value(k) reads record word k (counted from 1) and gives 0 past the words fetched.
  auto value = [&](std::int32_t k) { return k <= NWR ? nint(buffer[static_cast<std::size_t>(k - 1)]) : 0; };
  // Every line gets an equal share of TLINES. For 800 characters and NLMAX 10, each line is 80
  // characters; any remainder after the last line is left unused.
  const std::size_t line_length = NLMAX > 0 ? TLINES.size() / static_cast<std::size_t>(NLMAX) : 0;
  auto line = [&](std::int32_t i) { return TLINES.subspan(static_cast<std::size_t>(i) * line_length, line_length); };

  // Unpacks the segment at word `pos` into `out`; false when it runs past the
  // end of the record or of the words fetched.
  std::int32_t pos = 0;
  // TPAK73 decodes the segment that starts at pos and reports in nw the words it used. The segment
  // is accepted only if nw is positive and pos + nw does not exceed NWG + 1, and on acceptance pos
  // moves on to the next segment.
  auto unpack = [&](std::span<char> out, std::int32_t number) {
    std::int32_t nchar = 0, nw = 0;
    bool ok = pos >= 1 && pos <= NWR;
    if (ok) {
      std::array<char, kPackedTextMaxCharacters> full{};
      std::span<std::int32_t> seg(words.data() + pos - 1, static_cast<std::size_t>(NWR - pos + 1));
      TPAK73(full, nchar, seg, nw, 2);
      ok = nw > 0 && pos + nw <= NWG + 1;
      if (ok) assign_text(out, std::string_view(full.data(), static_cast<std::size_t>(std::max(nchar, 0))));
    }
    if (!ok) {
      IERR = -7335;
      print("     Error decoding Text record, IDGR: " + nm);
      print("     IPB" + std::to_string(pos) + " NWR" + std::to_string(NWR));
      print("     ILINE" + std::to_string(number));
      error_return();
      return false;
    }
    pos += nw;
    if (RFPTAB.IPRINT >= 3) print(std::string(text_view(out)));
    return true;
  };
  if (NREF == 0) {
    // For DATE and TEXT, word 4 is the line count and word 5 the line length. NTLINE is held
    // between 0 and NLMAX; longer lines are cut by assign_text.
    const std::int32_t l = value(4), m = value(5);
    NTLINE = std::max(std::min(l, NLMAX), 0);
    if ((m > static_cast<std::int32_t>(line_length) || l > NLMAX) && RFPTAB.IPRINT >= 3)
      print("     Data group longer than buffer.");
    pos = 6;
    for (std::int32_t i = 0; i < NTLINE; ++i)
      if (!unpack(line(i), i + 1)) return;
    return;
  }
  // Words 3 and 4 each hold count*100 + characters. For example, 180 means 1 name of 80
  // characters, and 1272 means 12 lines of 72 characters.
  const std::int32_t k1 = value(3) / 100, c1 = value(3) % 100, k2 = value(4) / 100, c2 = value(4) % 100;
  // If any count or width does not fit, at most one name and NLMAX lines are kept.
  if (static_cast<std::int32_t>(TNAME.size()) < c1 || k1 >= 2 || static_cast<std::int32_t>(line_length) < c2 ||
      k2 > NLMAX) {
    if (RFPTAB.IPRINT >= 3) print("     Data group longer than buffer.");
    NNAME = std::min(k1, 1);
    NTLINE = std::min(k2, NLMAX);
  } else {
    NNAME = k1;
    NTLINE = k2;
  }
  NNAME = std::max(NNAME, 0);
  NTLINE = std::max(NTLINE, 0);
  // When there are no lines to return, the first line is still blanked so the caller does not see
  // stale text.
  if (NLMAX > 0 && NTLINE == 0) blank_text(line(0));
  // Description groups start their first segment at word 5, after the reference and size words.
  pos = 5;
  blank_text(TNAME);
  std::array<char, kPackedTextMaxCharacters> skipped{};
  // Name segments beyond the one returned are passed over, so that the text
  // lines start at their own segments.
  for (std::int32_t i = 0; i < std::max(k1, NNAME); ++i)
    if (!unpack(i < NNAME ? TNAME : std::span<char>(skipped), i + 1)) return;
  for (std::int32_t i = 0; i < NTLINE; ++i) {
    blank_text(line(i));
    if (!unpack(line(i), i + 1)) return;
  }
}

}  // namespace torvi
