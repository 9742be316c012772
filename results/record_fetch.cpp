/*
 * Reads records of a data group from the input database file through its pointer table. The
 * references give an entry index in the table. A positive entry is the word address of the record
 * on the file, and the record's first word holds its length. GRES73 returns a whole record and
 * checks the references stored in it. GREM73 returns the part from a given word on, or passes
 * sequential media to the sequential reader. GNRC73 counts the positive entries, and RWND73 clears
 * the sequence position. All four locate the header with IDGI73 and read its words through
 * RFPTAB.hdr.
 */
#include "results/record_fetch.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/data_groups.hpp"
#include "results/report_lines.hpp"
#include "results/sequential_media.hpp"
#include "results/slot_table.hpp"
#include "results/text_records.hpp"

namespace torvi {
namespace {

// Raw record words and pointer-table runs move through a buffer of this many words, so longer
// reads take several calls.
constexpr std::int32_t kPiece = 300;  // words read at a time

using report::field;
using report::print;
using report::name8;

void error_return(std::string_view routine, std::int32_t IERR) {
  print(" *** ERROR RETURN FROM " + std::string(routine) + ", ERROR FLAG =" + field(IERR, 6));
}

// References past the end of the span read as 0, which table_index then treats as lying outside
// the table.
std::int32_t ref_at(std::span<const std::int32_t> IREF, std::int32_t i) {
  return i < static_cast<std::int32_t>(IREF.size()) ? IREF[static_cast<std::size_t>(i)] : 0;
}

std::string refs_text(std::span<const std::int32_t> IREF, std::int32_t n) {
  std::string t;
  for (std::int32_t i = 0; i < n; ++i) t += field(ref_at(IREF, i), 8);
  return t;
}

// Status 7309, with its note: the data group has no pointer table.
void no_pointer_table(const std::string& nm, std::int32_t& IERR) {
  IERR = 7309;
  if (RFPTAB.IPRINT >= 1) print("     Pointer table does not exist, IDGR: " + nm);
}

// Status 7305, with its note: the N references lie outside the pointer table.
void outside_table(const std::string& nm, std::int32_t n, std::span<const std::int32_t> IREF,
                   std::int32_t& IERR) {
  IERR = 7305;
  if (RFPTAB.IPRINT >= 1)
    print("     Reference outside pointer table. IDGR: " + nm + " NREF:" + field(n, 8) + " IREF:" +
          refs_text(IREF, std::max(n, 1)));
}

// Index of the table entry of the references, 0 when one lies outside the
// table (or the table has no extent).
std::int32_t table_index(std::int32_t IND, std::int32_t NREF, std::span<const std::int32_t> IREF) {
  // Header words are numbered from 1, so word w of the header at IND sits at index IND + w - 1.
  auto word = [&](HeaderWord w) { return RFPTAB.hdr(IND + w - 1); };
  const std::int32_t r1 = ref_at(IREF, 0), r2 = ref_at(IREF, 1), r3 = ref_at(IREF, 2);
  // One reference is bounded by NWTAB. Two or three are bounded by the allocated extents NWALL,
  // NWALL2 and NWALL3, with the last reference varying fastest. Example: d2 5, d3 4 and references
  // 2, 3, 1 give 1 + 4*(2 + 5*1) = 29.
  if (NREF <= 1) return r1 >= 1 && r1 <= word(kNWTAB) ? r1 : 0;
  const std::int32_t n1 = word(kNWALL), d2 = word(kNWALL2), d3 = word(kNWALL3);
  if (n1 <= 0 || r1 < 1 || r1 > n1 || r2 < 1 || r2 > d2) return 0;
  // Example with d2 10: references 3, 4 give 4 + 2*10 = 24.
  if (NREF == 2) return r2 + (r1 - 1) * d2;
  if (r3 < 1 || r3 > d3) return 0;
  return r3 + d3 * ((r2 - 1) + d2 * (r1 - 1));
}

// Keeps the references just looked up in the IDSEQ words of the header; RWND73 sets them back to
// 0.
void remember(std::int32_t IND, std::int32_t NREF, std::span<const std::int32_t> IREF) {
  RFPTAB.hdr(IND + kIDSEQ - 1) = ref_at(IREF, 0);
  if (NREF >= 2) RFPTAB.hdr(IND + kIDSEQ2 - 1) = ref_at(IREF, 1);
  if (NREF >= 3) RFPTAB.hdr(IND + kIDSEQ3 - 1) = ref_at(IREF, 2);
}

}  // namespace

namespace detail {

// Gives the file number of the selected input slot only when its file type is QUELBA. A result of
// 0 means there is no input database, which each public routine here checks.
std::int32_t input_database() {
  const std::int32_t in = RFPTAB.INSEL;
  if (in <= 0 || !text_equal(text_view(RFTAB.FTYPE[static_cast<std::size_t>(in - 1)]), "QUELBA")) return 0;
  return RFPTAB.FILNO[static_cast<std::size_t>(in - 1)];
}

// n is cut to the room in out. Plain records come in one MARS02 call. Raw records are read as
// integers in kPiece pieces and copied bit for bit into the floats, so their bit patterns survive.
// A negative KELE.IERR marks a failed read.
bool read_record_words(std::int32_t file, bool raw, std::int32_t at, std::int32_t n, std::span<float> out) {
  n = std::min<std::int32_t>(n, static_cast<std::int32_t>(out.size()));
  std::int32_t ip = at;
  if (!raw) {
    if (n > 0) MARS02(file, ip, n, out.first(static_cast<std::size_t>(n)));
    return KELE.IERR >= 0;
  }
  std::array<std::int32_t, kPiece> piece{};
  for (std::int32_t done = 0; done < n;) {
    const std::int32_t k = std::min(n - done, kPiece);
    MARD02(file, ip, k, std::span<std::int32_t>(piece.data(), static_cast<std::size_t>(k)));
    if (KELE.IERR < 0) return false;
    std::memcpy(out.data() + done, piece.data(), static_cast<std::size_t>(k) * sizeof(float));
    done += k;
  }
  return true;
}

bool read_whole_record(std::int32_t file, bool raw, std::int32_t at, std::int32_t NWG, std::int32_t LENREC,
                       std::span<float> RECORD, std::int32_t& NWR, std::int32_t& IERR) {
  // Room is LENREC clamped to 0 and to the size of RECORD. A longer record is cut to that room
  // with status 7304, which replaces any status already in IERR.
  const std::int32_t room =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::max(LENREC, 0), static_cast<std::int64_t>(RECORD.size())));
  if (NWG > room) {
    IERR = 7304;
    NWR = room;
  } else {
    NWR = NWG;
  }
  // A record with no words to read counts as read without any call.
  return NWR < 1 || read_record_words(file, raw, at, NWR, RECORD);
}

bool read_length_word(std::int32_t file, bool raw, std::int32_t at, std::int32_t& NWG) {
  std::array<float, 1> w{};
  if (!read_record_words(file, raw, at, 1, w)) return false;
  // The length word holds a number and is rounded, unlike the chain word, whose bits are
  // reinterpreted.
  NWG = nint(w[0]);
  return true;
}

bool read_chain_word(std::int32_t file, bool raw, std::int32_t at, std::int32_t& link) {
  // The chain word lies in front of the record. On raw files it is one word before; otherwise it
  // is MDIP02(file) words before, and never less than one.
  const std::int32_t gap = raw ? 1 : std::max(MDIP02(file), 1);
  std::array<float, 1> w{};
  if (!read_record_words(file, raw, at - gap, 1, w)) return false;
  link = std::bit_cast<std::int32_t>(w[0]);
  return true;
}

bool read_table_entry(std::int32_t IND, std::int32_t position, std::int32_t& entry) {
  std::array<std::int32_t, 1> w{};
  std::int32_t ip = position;
  const std::int32_t array = RFPTAB.hdr(IND + kIATAB - 1);
  // A positive IATAB means the table is a memory array read by NCDR01; otherwise it is read from
  // file IFTAB with MARI02.
  if (array > 0) NCDR01(array, ip, 1, w);
  else MARI02(RFPTAB.hdr(IND + kIFTAB - 1), ip, 1, w);
  entry = w[0];
  return KELE.IERR >= 0;
}

}  // namespace detail

// Reads the whole record of IDGR with references IREF into RECORD and gives its length in NWR. A
// record longer than the room is cut, with status 7304.
void GRES73(std::string_view IDGR, std::int32_t& NWR, std::span<const std::int32_t> IREF,
            std::int32_t NIREF, std::span<float> RECORD, std::int32_t LENREC, std::int32_t& IERR) {
  IERR = 0;
  const std::string nm = name8(IDGR);
  if (detail::input_database() == 0) {
    IERR = -7308;
    const std::int32_t in = RFPTAB.INSEL;
    print("     Impossible file type for operation. " +
          (in > 0 ? std::string(text_view(RFTAB.FTYPE[static_cast<std::size_t>(in - 1)])) : std::string()));
    return error_return("GRES73", IERR);
  }
  std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
  IDGI73(nm, IND, NREF, ITYPE, st);
  if (RFPTAB.IPRINT >= 4) print("     GRES73, IDGR: " + nm + refs_text(IREF, std::max(NIREF, 0)));
  if (IND == 0) return no_pointer_table(nm, IERR);
  // A count mismatch is only reported; the lookup goes on with the header's NREF.
  if (NIREF != NREF && NREF > 0)
    print("     Wrong number of Reference values. IDGR: " + nm + " NIREF:" + field(NIREF, 8) + " NREF:" +
          field(NREF, 8));
  auto word = [&](HeaderWord w) { return RFPTAB.hdr(IND + w - 1); };
  const std::int32_t index = table_index(IND, NREF, IREF);
  if (index == 0) return outside_table(nm, NREF, IREF, IERR);
  remember(IND, NREF, IREF);
  std::int32_t pointer = 0;
  // The entry index counts from 1 after the table base IPTAB.
  if (!detail::read_table_entry(IND, word(kIPTAB) + index, pointer)) {
    IERR = -7324;
    print("     Error reading from pointer table.");
    return error_return("GRES73", IERR);
  }
  // An entry of 0 or less means no record was stored for these references.
  if (pointer <= 0) {
    IERR = 7306;
    if (RFPTAB.IPRINT >= 1)
      print("     Record does not exist. IDGR: " + nm + " NREF:" + field(NREF, 8) + " IREF:" +
            refs_text(IREF, std::max(NREF, 1)));
    return;
  }
  const std::int32_t file = word(kIFTAB);
  // A hundreds digit of 2 in NRTAB marks a raw file.
  const bool raw = word(kNRTAB) / 100 == 2;
  auto read_failed = [&] {
    IERR = -7325;
    print("     Error reading from results file.");
    error_return("GRES73", IERR);
  };
  // Type 5 records are chained. The link in front of the record is kept in IPSEQ, and the status
  // says whether it points on (7351) or is 0 (7352). A later truncation status 7304 replaces this
  // status.
  if (ITYPE == 5) {
    std::int32_t link = 0;
    if (!detail::read_chain_word(file, raw, pointer, link)) return read_failed();
    RFPTAB.hdr(IND + kIPSEQ - 1) = link;
    if (link > 0) IERR = 7351;
    else if (link == 0) IERR = 7352;
  }
  std::int32_t NWG = 0;
  if (!detail::read_length_word(file, raw, pointer, NWG)) return read_failed();
  if (!detail::read_whole_record(file, raw, pointer, NWG, LENREC, RECORD, NWR, IERR)) return read_failed();
  // The stored references must be those asked for.
  bool differ = NWG <= 0;
  if (!differ && NREF >= 1) {
    std::array<std::int32_t, 3> at{2, 3, 4};
    if (NREF == 1 && ITYPE == 3) at[0] = 3;
    if (NREF == 2 && ITYPE == 5) at[1] = 6;
    for (std::int32_t i = 0; i < NREF; ++i) {
      const std::int32_t k = at[static_cast<std::size_t>(i)];
      if (k <= NWR && nint(RECORD[static_cast<std::size_t>(k - 1)]) != ref_at(IREF, i)) differ = true;
    }
  }
  if (differ) {
    IERR = -7356;
    print("     Record is empty or destroyed. IDGR: " + nm);
    print("     POINTER:" + field(pointer, 12) + " NWG:" + field(NWG, 8));
    print("     NREF:" + field(NREF, 8) + " IREF:" + refs_text(IREF, std::max(NREF, 1)));
    std::string line = "     RECORD:";
    for (std::int32_t i = 0; i < std::min(NWR, 6); ++i)
      line += " " + std::to_string(RECORD[static_cast<std::size_t>(i)]);
    print(line);
    return error_return("GRES73", IERR);
  }
  // Only a record whose references match reaches SWTX73.
  SWTX73(nm, file, RECORD, NWR);
}

// Reads the part of the record from word IPREC on. Word 1 is the length word, so IPREC 1 gives the
// same words GRES73 reads.
void GREM73(std::string_view IDGR, std::int32_t& NWR, std::span<const std::int32_t> IREF,
            std::int32_t NIREF, std::int32_t IPREC, std::span<float> RECORD, std::int32_t LENREC,
            std::int32_t& IERR) {
  IERR = 0;
  const std::string nm = name8(IDGR);
  std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
  IDGI73(nm, IND, NREF, ITYPE, st);
  // Without an input database, formatted and unformatted sequential media go to
  // read_sequential_part, with a copy of LENREC as the room. Other media fail with -7308.
  if (detail::input_database() == 0) {
    const Medium medium = slot_medium(RFPTAB.INSEL);
    if (medium == Medium::Formatted || medium == Medium::Unformatted) {
      std::int32_t room = LENREC;
      return read_sequential_part(caller_policy(), nm, NWR, IPREC, RECORD, room, IERR);
    }
    IERR = -7308;
    print("     Impossible file type for operation.");
    return error_return("GREM73", IERR);
  }
  if (RFPTAB.IPRINT >= 4) print("     GREM73, IDGR: " + nm + refs_text(IREF, std::max(NIREF, 0)));
  if (IND == 0) return no_pointer_table(nm, IERR);
  auto word = [&](HeaderWord w) { return RFPTAB.hdr(IND + w - 1); };
  // When two references are given and NWALL is 0 or less, the table is temporary and not yet
  // completed.
  if (NIREF == 2 && word(kNWALL) <= 0) {
    IERR = 7321;
    if (RFPTAB.IPRINT >= 1) print("     Pointer table is temporary and not completed. IDGR: " + nm);
    return;
  }
  // Here the caller's NIREF, not the header's NREF, chooses the index formula and the references
  // remembered.
  const std::int32_t index = table_index(IND, NIREF, IREF);
  if (index == 0) return outside_table(nm, NIREF, IREF, IERR);
  remember(IND, std::max(NIREF, 1), IREF);
  std::int32_t pointer = 0;
  if (!detail::read_table_entry(IND, word(kIPTAB) + index, pointer)) {
    IERR = -7324;
    print("     Error reading from pointer table. IDGR: " + nm);
    return error_return("GREM73", IERR);
  }
  if (pointer <= 0) {
    IERR = 7306;
    if (RFPTAB.IPRINT >= 1) print("     Record does not exist. IDGR: " + nm + " IREF:" + refs_text(IREF, std::max(NIREF, 1)));
    return;
  }
  const std::int32_t file = word(kIFTAB);
  const bool raw = word(kNRTAB) / 100 == 2;
  auto read_failed = [&] {
    IERR = -7325;
    print("     Error reading from results file. IDGR: " + nm + field(IPREC, 8) + field(LENREC, 8));
    error_return("GREM73", IERR);
  };
  std::int32_t NWG = 0;
  if (!detail::read_length_word(file, raw, pointer, NWG)) return read_failed();
  if (NWG <= 0) {
    IERR = -7356;
    print("     Record is empty or destroyed. IDGR: " + nm);
    print("     POINTER:" + field(pointer, 12) + " NWG:" + field(NWG, 8));
    return error_return("GREM73", IERR);
  }
  // A part must start inside the record; a start before word 1 would read
  // the words in front of it.
  if (IPREC > NWG || IPREC < 1) {
    NWR = NWG;
    IERR = 7332;
    if (RFPTAB.IPRINT >= 1)
      print("     Pointer is outside record size. " + nm + field(ref_at(IREF, 0), 8) + field(IPREC, 8));
    return;
  }
  const std::int32_t room =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::max(LENREC, 0), static_cast<std::int64_t>(RECORD.size())));
  // Example: NWG 10 and IPREC 4 give 7 words read from pointer+3. When the room is smaller, the
  // read is cut to it with status 7304.
  std::int32_t n = NWG - IPREC + 1;
  if (n > room) {
    IERR = 7304;
    n = room;
  }
  NWR = n;
  if (n >= 1 && !detail::read_record_words(file, raw, pointer + IPREC - 1, n, RECORD)) return read_failed();
}

// Fills IDIM with NWTAB, NWTAB2 and NWTAB3, one per reference, and sets NREC to the number of
// positive table entries. Writes past the size of IDIM are dropped.
void GNRC73(std::string_view IDGR, std::int32_t& NREC, std::span<std::int32_t> IDIM, std::int32_t& NREF,
            std::int32_t& IERR) {
  IERR = 0;
  const std::string nm = name8(IDGR);
  auto dim = [&](std::int32_t i, std::int32_t v) {
    if (i < static_cast<std::int32_t>(IDIM.size())) IDIM[static_cast<std::size_t>(i)] = v;
  };
  if (detail::input_database() == 0) {
    NREC = 0;
    IERR = -7308;
    print(" *** ERROR GNRC73, FLAG=" + field(IERR, 6));
    print(" Impossible file type for operation.");
    return;
  }
  std::int32_t IND = 0, ITYPE = 0, st = 0;
  IDGI73(nm, IND, NREF, ITYPE, st);
  if (IND == 0) {
    NREC = 0;
    // The status from IDGI73 tells an unknown data group apart from one without a pointer table.
    // Only the unknown case clears just the first dimension.
    IERR = st == kUnknownDataGroup ? kUnknownDataGroup : kNoPointerTable;
    if (IERR == kUnknownDataGroup) {
      dim(0, 0);
      if (RFPTAB.IPRINT >= 1) print(" Unknown data group type " + nm);
    } else {
      for (std::int32_t i = 0; i < std::max(NREF, 1); ++i) dim(i, 0);
      if (RFPTAB.IPRINT >= 1) print(" No records of type " + nm);
    }
    return;
  }
  auto word = [&](HeaderWord w) { return RFPTAB.hdr(IND + w - 1); };
  NREC = 0;
  // Without references, NREC is NWTAB, taken without reading the table.
  if (NREF == 0) {
    NREC = word(kNWTAB);
    dim(0, word(kNWTAB));
    return;
  }
  dim(0, word(kNWTAB));
  if (NREF >= 2) dim(1, word(kNWTAB2));
  if (NREF >= 3) dim(2, word(kNWTAB3));
  // Count the positive entries of runs along the last reference.
  std::array<std::int32_t, kPiece> piece{};
  // Reads n entries from the memory array or the file in kPiece pieces and adds the positive ones
  // to NREC. It stops at the first failed read.
  auto count_run = [&](std::int32_t from, std::int32_t n) {
    for (std::int32_t done = 0; done < n;) {
      const std::int32_t k = std::min(n - done, kPiece);
      std::int32_t ip = from + done;
      std::span<std::int32_t> part(piece.data(), static_cast<std::size_t>(k));
      if (word(kIATAB) > 0) NCDR01(word(kIATAB), ip, k, part);
      else MARI02(word(kIFTAB), ip, k, part);
      if (KELE.IERR < 0) return false;
      NREC += static_cast<std::int32_t>(std::count_if(part.begin(), part.end(), [](std::int32_t e) { return e > 0; }));
      done += k;
    }
    return true;
  };
  bool ok = true;
  const std::int32_t base = word(kIPTAB);
  if (NREF == 1) {
    ok = count_run(base + 1, word(kNWTAB));
  } else if (NREF == 2) {
    const std::int32_t d2 = word(kNWALL2);
    if (word(kNWTAB) > 0 && word(kNWTAB2) > 0 && word(kNWALL) > 0 && d2 > 0)
      for (std::int32_t r1 = 1; ok && r1 <= word(kNWTAB); ++r1)
        ok = count_run(base + (r1 - 1) * d2 + 1, std::min(word(kNWTAB2), d2));
  } else {
    // Each (r1, r2) run starts at the index of reference 1 in the third place and counts up to
    // min(NWTAB3, d3) entries.
    const std::int32_t d2 = word(kNWALL2), d3 = word(kNWALL3);
    if (word(kNWTAB) > 0 && word(kNWTAB2) > 0 && word(kNWTAB3) > 0 && word(kNWALL) > 0 && d2 > 0 && d3 > 0)
      for (std::int32_t r1 = 1; ok && r1 <= word(kNWTAB); ++r1)
        for (std::int32_t r2 = 1; ok && r2 <= std::min(word(kNWTAB2), d2); ++r2)
          ok = count_run(base + 1 + d3 * ((r2 - 1) + d2 * (r1 - 1)), std::min(word(kNWTAB3), d3));
  }
  if (!ok) {
    IERR = -7324;
    print(" *** ERROR GNRC73, FLAG=" + field(IERR, 6));
    print("     Error reading pointer table.");
    return;
  }
  if (RFPTAB.IPRINT >= 4) print("     GNRC73, IDGR: " + nm + " NREC:" + field(NREC, 8));
}

// Without an input database this returns with IERR 0 and changes nothing, not even the start
// value.
void RWND73(std::string_view IDGR, std::int32_t ISTRT, std::int32_t& IERR) {
  IERR = 0;
  if (detail::input_database() == 0) return;
  // A non-zero ISTRT becomes both the global start value and the header's IDSTRT. A value of 0
  // keeps both as they were.
  if (ISTRT != 0) RFPTAB.start_value = ISTRT;
  const std::string nm = name8(IDGR);
  std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
  IDGI73(nm, IND, NREF, ITYPE, st);
  if (IND == 0) return no_pointer_table(nm, IERR);
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  if (ISTRT != 0) word(kIDSTRT) = ISTRT;
  // For an empty table the status is 7303 and the sequence words are left unchanged.
  if (word(kNWTAB) == 0) {
    IERR = 7303;
    if (RFPTAB.IPRINT >= 1) print("     End of data group type. " + nm);
    return;
  }
  // Clearing IDSEQ and IPSEQ resets both the remembered references and the chain link.
  word(kIDSEQ) = 0;
  word(kIPSEQ) = 0;
  if (NREF >= 2) word(kIDSEQ2) = 0;
  if (NREF >= 3) word(kIDSEQ3) = 0;
}

}  // namespace torvi
