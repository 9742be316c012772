/*
 * Stores records in the selected output database results file, or passes them to the sequential
 * writers when the output slot holds a formatted or unformatted file. PRES73 writes a whole
 * record. It finds or creates the data group's pointer table, takes the references from the
 * record's own fields to place its table entry (entry_position), allocates the area and enters its
 * address (record_area), then writes the words. PREM73 overwrites a record from word IPREC on,
 * using references the caller gives (update_position), and first moves the record to a larger area
 * when it is shorter than NWR (extend_record). Both work on the table header words in RFPTAB
 * through a `word` accessor, and both check KELE.IERR after each file call.
 */
#include "results/record_store.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/data_groups.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_fetch.hpp"
#include "results/report_lines.hpp"
#include "results/sequential_media.hpp"
#include "results/slot_table.hpp"

namespace torvi {
namespace {

using report::field;
using report::print;

// Field k (from 1) of the record as a rounded reference value; 0 beyond the
// words the caller supplied.
std::int32_t reference(std::span<const float> RREC, std::int32_t avail, std::int32_t k) {
  // Rounding with nint lets a reference held as the real 3.0 act as the integer 3. A k outside
  // 1..avail reads nothing beyond the words the caller supplied.
  if (k < 1 || k > avail) return 0;
  return nint(RREC[static_cast<std::size_t>(k - 1)]);
}

// Per-call state of PRES73: the name padded to eight characters, the references read from the
// record (NREF of the three slots filled) and a reference to the caller's IERR, so every helper's
// status becomes PRES73's result.
struct Store {
  std::string name;
  std::int32_t NREF = 0;
  std::array<std::int32_t, 3> ref{};
  std::int32_t& IERR;

  void fail(std::int32_t status) {
    IERR = status;
    // The error line shows KELE.IERR next to the status. At IPRINT 0 or above it also lists the
    // group and the references found so far.
    print(" *** ERROR RETURN FROM PRES73, ERROR FLAG =" + field(IERR, 6) + field(KELE.IERR, 6));
    if (RFPTAB.IPRINT >= 0) {
      std::string line = "     Pointer table error. IDGR: " + name + field(NREF, 8);
      for (std::int32_t i = 0; i < NREF; ++i) line += field(ref[static_cast<std::size_t>(i)], 8);
      print(line);
    }
  }
  // A failed allocation: a write-protected file, or no room.
  void allocation_failed() {
    // Both -319 and -219 from the allocator mean a write-protected file. KELE.IERR is cleared so
    // that only -7319 in IERR reports it. Any other failure gives -7318.
    if (KELE.IERR == -319 || KELE.IERR == -219) {
      KELE.IERR = 0;
      print("     Writing is not allowed on this file.");
      return fail(-7319);
    }
    print("     Error in allocation of result file record.");
    fail(-7318);
  }
  void write_failed(std::int32_t code, std::string_view text) {
    // For a failed write only -219 means write protection. Any other failure reports CODE with
    // TEXT.
    if (KELE.IERR == -219) {
      KELE.IERR = 0;
      print("     Writing is not allowed on this file.");
      return fail(-7319);
    }
    print(text);
    fail(code);
  }
};

// One link word: the P reals before a record (one real holding the integer's
// bits), or the one raw word before it.
bool read_link(std::int32_t file, bool raw, std::int32_t P, std::int32_t record, std::int32_t& link) {
  // A raw file keeps the link as one integer word directly before the record. Otherwise the link
  // takes the P reals before the record; only the first of them is read, and bit_cast turns it
  // back into the integer bit for bit.
  if (raw) {
    std::int32_t ip = record - 1;
    std::array<std::int32_t, 1> w{};
    MARD02(file, ip, 1, w);
    link = w[0];
  } else {
    std::int32_t ip = record - P;
    std::array<float, 1> v{};
    MARS02(file, ip, 1, v);
    link = std::bit_cast<std::int32_t>(v[0]);
  }
  return KELE.IERR >= 0;
}

// Writes the link where read_link reads it. On a real file, bit_cast stores the integer's bits in
// a real unchanged.
bool write_link(std::int32_t file, bool raw, std::int32_t P, std::int32_t record, std::int32_t link) {
  if (raw) {
    std::int32_t ip = record - 1;
    std::array<std::int32_t, 1> w{link};
    MAWT02(file, ip, 1, w);
  } else {
    std::int32_t ip = record - P;
    std::array<float, 1> v{std::bit_cast<float>(link)};
    MAWS02(file, ip, 1, v);
  }
  return KELE.IERR >= 0;
}

}  // namespace

namespace {

// The position of the table entry of the record that RREC references, the
// table enlarged and its header rewritten as the references need; FRESH when
// it is an entry of a temporary table known to be empty. False on failure.
bool entry_position(Store& s, std::int32_t IND, std::int32_t ITYPE, bool temporary, std::span<const float> RREC,
                    std::int32_t avail, std::int32_t& position, bool& fresh) {
  // word returns a reference into RFPTAB's header of table IND. Assignments therefore change the
  // header in memory, and reads made after PTAB73 see the enlarged sizes.
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  auto enlarge = [&](std::span<const std::int32_t> dims) {
    std::int32_t status = 0;
    // PTAB73 enlarges the table to DIMS and keeps its kind word(kNRTAB). A negative status or
    // KELE.IERR ends the store. Success leaves the note 7305, which a later note may replace.
    PTAB73(s.name, dims, word(kNRTAB), status);
    if (status < 0) return s.fail(status), false;
    if (KELE.IERR < 0) return s.fail(KELE.IERR), false;
    s.IERR = 7305;
    if (RFPTAB.IPRINT >= 1) print("     Pointer table extended. IDGR: " + s.name + field(s.NREF, 8));
    return true;
  };
  auto rewrite_header = [&] {
    std::int32_t status = 0;
    // PHED73 writes the header of IND back so the new counts are kept. Temporary tables never call
    // this, so their counts stay in memory only.
    PHED73(s.name, IND, s.NREF, status);
    if (status < 0) return s.fail(status), false;
    if (KELE.IERR < 0) return s.fail(KELE.IERR), false;
    return true;
  };

  switch (s.NREF) {
    case 0: {
      // Without references, records are numbered in the order they arrive: after four records,
      // NWTAB 4 gives entry 5.
      const std::int32_t number = word(kNWTAB) + 1;
      if (RFPTAB.IPRINT >= 2) print("     PRES73, IDGR: " + s.name);
      // A table with no allocation (NWALL 0) cannot take records.
      if (word(kNWALL) == 0) return s.fail(-7337), false;
      if (temporary) {
        fresh = true;
      } else {
        if (word(kNWALL) < number) {
          const std::array<std::int32_t, 1> dims{number};
          if (!enlarge(dims)) return false;
        }
        // NWTAB is set before rewrite_header so that the header written already counts the new
        // record. The assignment after the branch gives temporary tables the same count.
        word(kNWTAB) = number;
        if (!rewrite_header()) return false;
      }
      word(kNWTAB) = number;
      // IDSEQ keeps the entry just used; PREM73 with no references reads it back.
      word(kIDSEQ) = number;
      position = word(kIPTAB) + number;
      break;
    }
    case 1: {
      const std::int32_t r = reference(RREC, avail, reference_word(ITYPE, 1, 1));
      s.ref[0] = r;
      if (RFPTAB.IPRINT >= 4) print("     PRES73, IDGR: " + s.name + field(r, 8));
      // References must be positive because entry r lies at IPTAB+r.
      if (r < 1) {
        print("     Reference is zero or negative. IDGR: " + s.name + "  NREF:" + field(1, 8) + "  IREF:" +
              field(r, 8));
        return s.fail(-7336), false;
      }
      if (temporary) {
        // A temporary table grows only in memory. For NWTAB 3 and r 6, CDAC01 gets the two skipped
        // entries 4 and 5 from IPTAB+4 with value 0, and entry 6 is taken as empty without reading
        // it.
        if (r > word(kNWTAB)) {
          std::int32_t ip = word(kIPTAB) + word(kNWTAB) + 1;
          if (r - 1 > word(kNWTAB)) CDAC01(word(kIATAB), ip, r - 1 - word(kNWTAB), 0);
          if (KELE.IERR < 0) {
            print("     Error writing to pointer table.");
            return s.fail(-7314), false;
          }
          fresh = true;
        }
      } else {
        if (word(kNWALL) < r) {
          const std::array<std::int32_t, 1> dims{r};
          if (!enlarge(dims)) return false;
        }
        if (word(kNWTAB) < r) {
          word(kNWTAB) = r;
          if (!rewrite_header()) return false;
        }
      }
      // IDSEQ remembers the latest reference. PREM73 with NIREF 0 returns to that entry.
      word(kIDSEQ) = r;
      word(kNWTAB) = std::max(word(kNWTAB), r);
      position = word(kIPTAB) + r;
      break;
    }
    case 2:
    case 3: {
      for (std::int32_t i = 0; i < s.NREF; ++i)
        s.ref[static_cast<std::size_t>(i)] = reference(RREC, avail, reference_word(ITYPE, s.NREF, i + 1));
      // With two references r3 is set to 1, so the check below passes and the third dimension
      // max(1, NWALL3) has no effect.
      const std::int32_t r1 = s.ref[0], r2 = s.ref[1], r3 = s.NREF == 3 ? s.ref[2] : 1;
      if (RFPTAB.IPRINT >= 4) {
        std::string line = "     PRES73, IDGR: " + s.name;
        for (std::int32_t i = 0; i < s.NREF; ++i) line += field(s.ref[static_cast<std::size_t>(i)], 8);
        print(line);
      }
      if (r1 < 1 || r2 < 1 || r3 < 1) {
        std::string line = "     Reference is zero or negative. IDGR: " + s.name + "  NREF:" +
                           field(s.NREF, 8) + "  IREF:";
        for (std::int32_t i = 0; i < s.NREF; ++i) line += field(s.ref[static_cast<std::size_t>(i)], 8);
        print(line);
        return s.fail(-7336), false;
      }
      // NWALL -1 marks a temporary table here. Any lower value is refused.
      if (word(kNWALL) < -1) return s.fail(-7337), false;
      if (temporary) {
        // A temporary table with two or three references ignores the values when placing the
        // record. Entries are filled one after another, with IDSEQ counting them, and the NWTAB
        // words only track the largest references seen.
        position = word(kIPTAB) + 1 + word(kIDSEQ);
        word(kIDSEQ) += 1;
        word(kNWTAB) = std::max(word(kNWTAB), r1);
        word(kNWTAB2) = std::max(word(kNWTAB2), r2);
        if (s.NREF == 3) word(kNWTAB3) = std::max(word(kNWTAB3), r3);
        fresh = true;
        break;
      }
      // The table is enlarged to cover every reference. Only the first NREF dimensions go to
      // PTAB73.
      if (r1 > word(kNWALL) || r2 > word(kNWALL2) || (s.NREF == 3 && r3 > word(kNWALL3))) {
        const std::array<std::int32_t, 3> dims{std::max(r1, word(kNWALL)), std::max(r2, word(kNWALL2)),
                                               std::max(r3, word(kNWALL3))};
        if (!enlarge(std::span<const std::int32_t>(dims.data(), static_cast<std::size_t>(s.NREF)))) return false;
      }
      if (r1 > word(kNWTAB) || r2 > word(kNWTAB2) || (s.NREF == 3 && r3 > word(kNWTAB3))) {
        word(kNWTAB) = std::max(word(kNWTAB), r1);
        word(kNWTAB2) = std::max(word(kNWTAB2), r2);
        if (s.NREF == 3) word(kNWTAB3) = std::max(word(kNWTAB3), r3);
        if (!rewrite_header()) return false;
      }
      word(kIDSEQ) = r1;
      word(kIDSEQ2) = r2;
      if (s.NREF == 3) word(kIDSEQ3) = r3;
      // Row-major position. For NWALL2 4 with r1 3, r2 2: IPTAB+8+2. For NWALL2 4, NWALL3 5 with
      // r1 2, r2 3, r3 1: IPTAB+1+5*(2+4) = IPTAB+31.
      position = s.NREF == 2 ? word(kIPTAB) + (r1 - 1) * word(kNWALL2) + r2
                             : word(kIPTAB) + r3 + word(kNWALL3) * ((r2 - 1) + word(kNWALL2) * (r1 - 1));
      break;
    }
    default:
      return s.fail(-7337), false;
  }
  return true;
}

// The area of a record of SIZE words whose table entry is at POSITION (RAW:
// the file is written by words, not reals): the entry read (unless FRESH); a
// new area allocated and entered, for type 5
// appended to the chain of records of the same references. False when the
// record is established already (IERR 7307) or that failed.
bool record_area(Store& s, std::int32_t IND, std::int32_t ITYPE, bool raw, bool temporary, std::int32_t position,
                 bool fresh, std::int32_t size, std::int32_t& record) {
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  const std::int32_t array = word(kIATAB), file = word(kIFTAB);
  std::int32_t entry = 0;
  // IPSEQ records the entry of a temporary table's latest record. PREM73 uses it for temporary
  // tables with more than one reference.
  if (temporary) word(kIPSEQ) = position;
  // A fresh entry is known to be empty and is not read. Otherwise the entry comes from the table's
  // memory array when IATAB is positive, and from the file when it is not.
  if (!fresh) {
    std::array<std::int32_t, 1> w{};
    std::int32_t ip = position;
    if (array > 0) NCDR01(array, ip, 1, w);
    else MARI02(file, ip, 1, w);
    if (KELE.IERR < 0) {
      print("     Error reading from pointer table.");
      return s.fail(-7324), false;
    }
    entry = w[0];
  }
  auto write_entry = [&](std::int32_t pointer) {
    std::array<std::int32_t, 1> w{pointer};
    std::int32_t ip = position;
    if (array > 0) NCDW01(array, ip, 1, w);
    else MAWI02(file, ip, 1, w);
    if (KELE.IERR < 0) return s.write_failed(-7314, "     Error writing to pointer table."), false;
    return true;
  };

  std::int32_t file_used = file;
  // Type 5 can hold several records for one set of references, linked by a word placed in front of
  // each record.
  if (ITYPE == 5) {
    // gap is how far the record starts past its allocated area: 1 word when raw, P reals
    // otherwise. Each type-5 area is therefore allocated gap words longer than SIZE, and allocate
    // returns its address plus gap, or 0 on failure.
    const std::int32_t P = std::max(MDIP02(file), 1);
    const std::int32_t gap = raw ? 1 : P;
    auto allocate = [&] {
      const std::int32_t area = raw ? IAMD03(file_used, size + 1) : IAMS03(file_used, size + P);
      if (area <= 0 || KELE.IERR < 0) return s.allocation_failed(), 0;
      return area + gap;
    };
    // Chains are extended only in permanent tables and in temporary tables with one reference.
    if (entry > 0 && (!temporary || s.NREF == 1)) {
      // Append at the end of the chain of these references.
      std::int32_t last = entry, next = 0;
      // The guard stops the walk after ten million links and reports a read error, so a chain that
      // never reaches a link of 0 cannot run forever.
      for (std::int32_t guard = 0;; ++guard) {
        if (guard > 10000000 || !read_link(file, raw, P, last, next)) {
          print("     Error reading from pointer table.");
          return s.fail(-7324), false;
        }
        if (next <= 0) break;
        last = next;
      }
      record = allocate();
      if (record == 0) return false;
      // The old last record is linked to the new one, and the new record's link is set to 0 so the
      // next walk stops there.
      if (!write_link(file, raw, P, last, record) || !write_link(file, raw, P, record, 0))
        return s.write_failed(-7314, "     Error writing to pointer table."), false;
      // IPSEQ gets the start of the previous last record's area, which is last minus gap.
      word(kIPSEQ) = last - gap;
    } else if (entry < 0 && s.NREF == 1) {
      // In a one-reference table a negative entry counts as an established record: setting entry
      // to 1 leads to note 7307 below.
      entry = 1;  // established: refused below
    } else {
      // An empty entry, or any entry of a temporary table with two or three references, gets a new
      // area. Its address replaces the entry and starts a chain of one record.
      record = allocate();
      if (record == 0) return false;
      if (!write_entry(record)) return false;
      if (!write_link(file, raw, P, record, 0))
        return s.write_failed(-7314, "     Error writing to pointer table."), false;
    }
  }
  // A record of 0 means no type-5 area was made. Then any nonzero entry, positive or negative, is
  // an existing record and is left alone: note 7307, and PRES73 returns without writing.
  if (record == 0) {
    if (entry != 0) {
      s.IERR = 7307;
      if (RFPTAB.IPRINT >= 0) {
        std::string line = "     Record is already established. IDGR: " + s.name + field(s.NREF, 8);
        for (std::int32_t i = 0; i < s.NREF; ++i) line += field(s.ref[static_cast<std::size_t>(i)], 8);
        print(line);
        print(std::string(20, ' ') + field(IND, 16) + field(array, 16) + field(file, 16) + field(position, 16) +
              field(entry, 16));
      }
      return false;
    }
    // Two-reference tables on real files take their area from CHNK73, which is given the first
    // reference. All other tables allocate SIZE words directly, with no link word.
    if (s.NREF == 2 && !raw) {
      std::int32_t status = 0;
      const std::array<std::int32_t, 1> first{s.ref[0]};
      CHNK73(s.name, first, 0, file, record, size, status);
      if (status < 0) return s.fail(status), false;
    } else {
      record = raw ? IAMD03(file_used, size) : IAMS03(file_used, size);
      if (record <= 0 || KELE.IERR < 0) return s.allocation_failed(), false;
    }
    if (!write_entry(record)) return false;
  }

  return true;
}

}  // namespace

// Stores RREC under data group CNAME. NWREC is the record's length; LENREC is the number of words
// RREC really holds. IERR is 0, or a note: 7304 when fewer words were supplied, 7305 when the
// table was enlarged, 7307 when the record already exists and nothing is written. Negative values
// are errors.
void PRES73(std::string_view CNAME, std::int32_t NWREC, std::span<const float> RREC,
            std::int32_t& LENREC, std::int32_t& IERR) {
  IERR = 0;
  std::array<char, 8> text{};
  assign_text(text, CNAME);
  Store s{std::string(text_view(text)), 0, {}, IERR};
  const std::int32_t out = RFPTAB.OUTSEL;
  // Only a slot typed QUELBA is the addressable database. out<=0 is tested first, so FTYPE is
  // never indexed below slot 1.
  if (out <= 0 || !text_equal(text_view(RFTAB.FTYPE[static_cast<std::size_t>(out - 1)]), "QUELBA")) {
    const Medium medium = slot_medium(out);
    if (medium == Medium::Formatted || medium == Medium::Unformatted)
      return write_sequential_record(caller_policy(), CNAME, NWREC, RREC, LENREC, IERR);
    print("     Impossible file type.");
    return s.fail(-7308);
  }
  // The words the caller really supplied.
  const std::int32_t avail = static_cast<std::int32_t>(
      std::min<std::int64_t>(std::max(LENREC, 0), static_cast<std::int64_t>(RREC.size())));

  std::int32_t IND = 0, ITYPE = 0, st = 0;
  // IDGO73 gives the group's header IND, its count of references and its type. IND 0 means the
  // group has no table yet.
  IDGO73(s.name, IND, s.NREF, ITYPE, st);
  if (IND == 0) {
    // The new table's kind code comes from the lookup: 1 for an unknown group (which then gets one
    // reference), NREF+40 for type 4 (42 with two references), ITYPE*10 for types 2, 3 and 5 (30
    // for type 3), and NREF otherwise.
    std::int32_t code = 1;
    if (st == kUnknownDataGroup) {
      s.NREF = 1;
    } else if (ITYPE == 4) {
      code = s.NREF + 40;
    } else if (ITYPE == 2 || ITYPE == 3 || ITYPE == 5) {
      code = ITYPE * 10;
    } else {
      code = s.NREF;
    }
    // The table is created with dimensions -1, 0, 0 and then looked up again. If it is still
    // absent, the store fails with -7337.
    const std::array<std::int32_t, 3> open{-1, 0, 0};
    std::int32_t made = 0;
    PTAB73(s.name, open, code, made);
    if (made < 0) return s.fail(made);
    if (KELE.IERR < 0) return s.fail(KELE.IERR);
    IDGO73(s.name, IND, s.NREF, ITYPE, st);
    if (IND == 0) return s.fail(-7337);
  }
  IERR = 0;
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  // A kind word whose hundreds digit is 2 marks a table of raw words rather than reals: 215/100
  // gives 2. A negative allocation NWALL marks a temporary table.
  const bool raw = word(kNRTAB) / 100 == 2;
  const bool temporary = word(kNWALL) < 0;

  // The position of the record's table entry.
  std::int32_t position = 0;
  bool fresh = false;  // a temporary-table entry known to be empty
  if (!entry_position(s, IND, ITYPE, temporary, RREC, avail, position, fresh)) return;

  // The record's word 1, rounded, is its stated length. It is 0 when the caller supplied no words.
  const std::int32_t length_word = reference(RREC, avail, 1);
  // Room for every word written, whatever the length word says.
  const std::int32_t size = std::max({length_word, NWREC, 1});
  const std::int32_t file = word(kIFTAB);
  std::int32_t record = 0;
  if (!record_area(s, IND, ITYPE, raw, temporary, position, fresh, size, record)) return;

  // Write the record.
  std::int32_t n = std::min(NWREC, avail);
  // Only min(NWREC, avail) words are written. The note 7304 replaces any earlier note such as
  // 7305.
  if (LENREC < NWREC) IERR = 7304;
  n = std::max(n, 0);
  std::int32_t ip = record;
  if (raw) {
    std::vector<std::int32_t> words(static_cast<std::size_t>(n));
    // A raw file takes each real's bits as one integer word; memcpy copies them unchanged.
    if (n > 0) std::memcpy(words.data(), RREC.data(), static_cast<std::size_t>(n) * sizeof(float));
    MAWT02(file, ip, n, words);
  } else {
    MAWS02(file, ip, n, RREC.first(static_cast<std::size_t>(n)));
  }
  // A failed write gives -7315, or -7319 on a write-protected file.
  if (KELE.IERR < 0) s.write_failed(-7315, "     Error writing to addressable results file.");
}

namespace {

// Reals go out in one call. Raw words pass through a 300-word buffer that takes the bits of each
// piece, and the loop stops at the first piece that fails.
bool write_words(std::int32_t file, bool raw, std::int32_t at, std::span<const float> words) {
  std::int32_t ip = at;
  const std::int32_t n = static_cast<std::int32_t>(words.size());
  if (n == 0) return true;
  if (!raw) {
    MAWS02(file, ip, n, words);
    return KELE.IERR >= 0;
  }
  std::array<std::int32_t, 300> piece{};
  for (std::int32_t done = 0; done < n;) {
    const std::int32_t k = std::min<std::int32_t>(n - done, 300);
    std::memcpy(piece.data(), words.data() + done, static_cast<std::size_t>(k) * sizeof(float));
    MAWT02(file, ip, k, std::span<const std::int32_t>(piece.data(), static_cast<std::size_t>(k)));
    if (KELE.IERR < 0) return false;
    done += k;
  }
  return true;
}

}  // namespace

namespace {

// A partial update of a record: its data group, its references and the
// status, with the messages of the update.
struct Update {
  std::string nm;
  std::span<const std::int32_t> IREF;
  std::int32_t NIREF;
  // IERR refers to PREM73's status, so even the const helpers set it.
  std::int32_t& IERR;

  std::int32_t ref(std::int32_t i) const {
    // A reference past IREF's size reads 0, as r3 does for a two-element IREF.
    return i < static_cast<std::int32_t>(IREF.size()) ? IREF[static_cast<std::size_t>(i)] : 0;
  }
  std::string refs() const {
    std::string t;
    // At least one reference is printed, so NIREF 0 shows the 0 that ref gives.
    for (std::int32_t i = 0; i < std::max(NIREF, 1); ++i) t += field(ref(i), 8);
    return t;
  }
  void error_return() const { print(" *** ERROR RETURN FROM PREM73, ERROR FLAG =" + field(IERR, 6)); }
  void outside() const {
    // A reference outside the table is the positive note 7305, so no error line is printed.
    IERR = 7305;
    if (RFPTAB.IPRINT >= 1)
      print("     Reference outside pointer table. IDGR: " + nm + " NIREF:" + field(NIREF, 8) + " IREF:" + refs());
  }
  void refused() const {
    IERR = -7336;
    print("     Reference is zero or negative. IDGR: " + nm + "  NREF:" + field(NIREF, 8) + "  IREF:" + refs());
    error_return();
  }
  void read_failed() const {
    IERR = -7325;
    print("     Error reading from results file.");
    error_return();
  }
  void write_failed(std::int32_t code, std::string_view line) const {
    if (KELE.IERR == -219) {
      KELE.IERR = 0;
      IERR = -7319;
      print("     Writing is not allowed on this file.");
    } else {
      IERR = code;
      print(line);
    }
    error_return();
  }
};

// The position of the table entry of the record that the references of U
// name, in table IND of a data group with NREF references (a table of two
// enlarged as they need). False when the update ends there.
bool update_position(const Update& u, std::int32_t IND, std::int32_t NREF, std::int32_t& position) {
  // Temporary tables place the entry by the group's NREF. Permanent tables go by the caller's
  // NIREF.
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  const std::int32_t NIREF = u.NIREF;
  std::int32_t st = 0;
  const std::int32_t r1 = u.ref(0), r2 = u.ref(1), r3 = u.ref(2);
  if (word(kNWALL) == -1) {
    if (NREF == 1) {
      if (r1 < 1 || r1 > word(kNWTAB)) return u.outside(), false;
      word(kIDSEQ) = r1;
      position = word(kIPTAB) + r1;
    } else if (NREF == 0) {
      // With no references, the entry is the latest one, IDSEQ.
      position = word(kIPTAB) + word(kIDSEQ);
    } else {
      // With more references, the entry is the one record_area stored in IPSEQ for the latest
      // record.
      position = word(kIPSEQ);
    }
    // A position at or below IPTAB, such as an IDSEQ still 0, is not a table entry.
    if (position <= word(kIPTAB)) return u.outside(), false;
  } else if (word(kNWALL) == 0) {
    return u.outside(), false;
  } else if (NIREF <= 1) {
    // With at most one reference, an empty table or an r1 beyond NWTAB is outside. A positive r1
    // names its entry, and r1 0 with NIREF 0 returns to IDSEQ. Anything else is refused.
    if (word(kNWTAB) == 0 || r1 > word(kNWTAB)) return u.outside(), false;
    if (r1 > 0) {
      position = word(kIPTAB) + r1;
      word(kIDSEQ) = r1;
    } else if (r1 == 0 && NIREF == 0 && word(kIDSEQ) > 0) {
      position = word(kIPTAB) + word(kIDSEQ);
    } else {
      return u.refused(), false;
    }
  } else if (NIREF == 2) {
    if (r1 < 1 || r2 < 1) return u.refused(), false;
    // Two references may grow the table, as PRES73 does. For NWALL 5 and NWALL2 4 with r1 7, r2 2,
    // PTAB73 gets the dimensions 7 and 4.
    if (r1 > word(kNWALL) || r2 > word(kNWALL2)) {
      const std::array<std::int32_t, 2> dims{std::max(r1, word(kNWALL)), std::max(r2, word(kNWALL2))};
      PTAB73(u.nm, dims, word(kNRTAB), st);
      if (st < 0) {
        u.IERR = st;
        return u.error_return(), false;
      }
      u.IERR = 7305;
      if (RFPTAB.IPRINT >= 1) print("     Pointer table extended. IDGR: " + u.nm + field(NREF, 8));
    }
    if (r1 > word(kNWTAB) || r2 > word(kNWTAB2)) {
      word(kNWTAB) = std::max(word(kNWTAB), r1);
      word(kNWTAB2) = std::max(word(kNWTAB2), r2);
      PHED73(u.nm, IND, NREF, st);
      if (st < 0) {
        u.IERR = st;
        return u.error_return(), false;
      }
    }
    word(kIDSEQ) = r1;
    word(kIDSEQ2) = r2;
    // Same row-major position as PRES73, using the enlarged NWALL2.
    position = word(kIPTAB) + (r1 - 1) * word(kNWALL2) + r2;
  } else {
    if (r1 < 1 || r2 < 1 || r3 < 1) return u.refused(), false;
    // Three references never grow the table; any reference beyond its allocation is outside.
    if (r1 > word(kNWALL) || r2 > word(kNWALL2) || r3 > word(kNWALL3)) return u.outside(), false;
    word(kIDSEQ) = r1;
    word(kIDSEQ2) = r2;
    word(kIDSEQ3) = r3;
    position = word(kIPTAB) + r3 + word(kNWALL3) * ((r2 - 1) + word(kNWALL2) * (r1 - 1));
  }
  return true;
}

// Moves the record of M words at ENTRY of FILE (none when ENTRY is 0) to a
// new area of NWR words entered at POSITION of the table, its first word the
// new length; the old area is released. False when that failed.
bool extend_record(const Update& u, std::int32_t ITYPE, std::int32_t array, std::int32_t file, bool raw,
                   std::int32_t position, std::int32_t NWR, std::int32_t& entry, std::int32_t& m) {
  // Type 5 records are chained by a link word in front of each one, so they cannot be moved to a
  // new area here.
  if (ITYPE == 5) {
    u.IERR = -7353;
    print("     Data group type 5. IDGR: " + u.nm + " cannot be extended by PREM73");
    print("NWR: " + field(NWR, 8) + " NWG: " + field(m, 8));
    return u.error_return(), false;
  }
  std::int32_t file_used = file;
  // The new area holds exactly NWR words and has no link word.
  const std::int32_t area = raw ? IAMD03(file_used, NWR) : IAMS03(file_used, NWR);
  if (area <= 0 || KELE.IERR < 0) {
    // Only -319 counts as write protection here. KELE.IERR is cleared and -7319 is reported.
    if (KELE.IERR == -319) {
      KELE.IERR = 0;
      u.IERR = -7319;
      print("     Writing is not allowed on this file.");
    } else {
      u.IERR = -7318;
      print("     Error in allocation of result file record.");
    }
    return u.error_return(), false;
  }
  std::array<std::int32_t, 1> w{area};
  std::int32_t ip = position;
  // The table entry points to the new area before any word is copied.
  if (array > 0) NCDW01(array, ip, 1, w);
  else MAWI02(file, ip, 1, w);
  if (KELE.IERR < 0) return u.write_failed(-7314, "     Error writing to pointer table."), false;
  // Word 1 of every new area holds its length, also for a record that did
  // not exist before.
  const std::array<float, 1> length{static_cast<float>(NWR)};
  // Word 1 of the new area gets NWR, so a record created here has its length even though none of
  // its other words are written.
  if (!write_words(file, raw, area, length))
    return u.write_failed(-7315, "     Error writing to addressable results file."), false;
  if (entry > 0) {
    std::array<float, 300> piece{};
    // Word 1 is skipped because the new length replaced it. For m 650 the pieces are 300, 300 and
    // 49 words, copying words 2 to 650.
    for (std::int32_t done = 1; done < m;) {
      const std::int32_t k = std::min<std::int32_t>(m - done, 300);
      const std::span<float> part(piece.data(), static_cast<std::size_t>(k));
      if (!detail::read_record_words(file, raw, entry + done, k, part)) return u.read_failed(), false;
      if (!write_words(file, raw, area + done, part))
        return u.write_failed(-7315, "     Error writing to addressable results file."), false;
      done += k;
    }
    // The old area of m words is released.
    if (raw) REMD03(file, entry, m);
    else REMS03(file, entry, m);
    if (KELE.IERR < 0) KELE.IERR = 0;  // the old area stays unused on the file
  }
  // From here ENTRY and M describe the new area, and PREM73 goes on as if the record had always
  // held NWR words.
  entry = area;
  m = NWR;
  return true;
}

}  // namespace

// Overwrites an existing record from word IPREC on with RECORD, of which NREC words are supplied.
// The record is first grown to NWR words when it is shorter. IERR notes are 7304, 7305, 7306, 7309
// and 7332; negative values are errors.
void PREM73(std::string_view IDGR, std::int32_t NWR, std::span<const std::int32_t> IREF,
            std::int32_t NIREF, std::int32_t IPREC, std::span<const float> RECORD, std::int32_t NREC,
            std::int32_t& IERR) {
  IERR = 0;
  std::array<char, 8> text{};
  assign_text(text, IDGR);
  const std::string nm(text_view(text));
  // u gives the helpers the group name, the references and IERR. Every error message ends with the
  // same error_return line.
  const Update u{nm, IREF, NIREF, IERR};
  auto error_return = [&] { u.error_return(); };
  auto refs = [&] { return u.refs(); };
  const std::int32_t out = RFPTAB.OUTSEL;
  // Same slot test as PRES73: anything but a QUELBA slot is sent to the sequential writer or
  // refused with -7308.
  if (out <= 0 || !text_equal(text_view(RFTAB.FTYPE[static_cast<std::size_t>(out - 1)]), "QUELBA")) {
    const Medium medium = slot_medium(out);
    if (medium == Medium::Formatted || medium == Medium::Unformatted) {
      std::int32_t room = NREC;
      return write_sequential_part(caller_policy(), IDGR, NWR, RECORD, room, IERR);
    }
    IERR = -7308;
    print("     Impossible file type for operation.");
    return error_return();
  }
  if (RFPTAB.IPRINT >= 4) print("     PREM73, IDGR: " + nm + refs());
  std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
  IDGO73(nm, IND, NREF, ITYPE, st);
  // A group without a table is the positive note 7309, so no error line is printed.
  if (IND == 0) {
    IERR = 7309;
    print("     Pointer table does not exist, IDGR: " + nm);
    return;
  }
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  std::int32_t position = 0;
  if (!update_position(u, IND, NREF, position)) return;

  const std::int32_t array = word(kIATAB), file = word(kIFTAB);
  const bool raw = word(kNRTAB) / 100 == 2;
  std::int32_t entry = 0;
  // The entry comes from the table's memory array or its file, as read_table_entry chooses.
  if (!detail::read_table_entry(IND, position, entry)) {
    IERR = -7324;
    print("     Error reading from pointer table.");
    return error_return();
  }
  // A negative entry marks a record that does not exist, note 7306.
  if (entry < 0) {
    IERR = 7306;
    if (RFPTAB.IPRINT >= 1) print("     Record does not exist. IDGR: " + nm + refs());
    return;
  }
  auto read_failed = [&] { u.read_failed(); };
  auto write_failed = [&](std::int32_t code, std::string_view line) { u.write_failed(code, line); };
  std::int32_t m = 0;
  // Entry 0 leaves m at 0, so any positive NWR creates the record through extend_record.
  if (entry > 0 && !detail::read_length_word(file, raw, entry, m)) return read_failed();
  m = std::max(m, 0);
  if (m < NWR && !extend_record(u, ITYPE, array, file, raw, position, NWR, entry, m)) return;
  // IPREC must lie within the record as it now is. For m 20, an IPREC of 21 gives note 7332 and
  // nothing is written.
  if (IPREC < 1 || m < IPREC) {
    IERR = 7332;
    if (RFPTAB.IPRINT >= 1) {
      print("     Pointer is outside record size. IDGR: " + nm + " NIREF:" + field(NIREF, 8) + " IREF:" + refs());
      print("                                     IPREC:" + field(IPREC, 8) + " NREC:" + field(NREC, 8) +
            " NWR: " + field(NWR, 8));
    }
    return;
  }
  const std::int32_t supplied = static_cast<std::int32_t>(
      std::min<std::int64_t>(std::max(NREC, 0), static_cast<std::int64_t>(RECORD.size())));
  // Only the words from IPREC to the end fit. For m 20, IPREC 15 and 10 words supplied, 6 are
  // written with note 7304.
  std::int32_t n = m - IPREC + 1;
  if (supplied > n) IERR = 7304;
  n = std::min(n, supplied);
  // Word IPREC lies at entry+IPREC-1, since word 1 is at entry.
  if (!write_words(file, raw, entry + IPREC - 1, RECORD.first(static_cast<std::size_t>(n))))
    return write_failed(-7315, "     Error writing to addressable results file.");
}

}  // namespace torvi
