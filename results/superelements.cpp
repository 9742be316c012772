/*
 * Selects, saves and releases the superelement state of results files held in a database medium
 * (slot type QUELBA). CSEL73 walks the input file's key table for the RESULTS entry of a reference
 * and rebuilds header slots from the PTAB block it points to. PSEL73 writes the output file's
 * headers into a PTAB data group and records that block under a RESULTS entry. RSEL73 frees most
 * headers of both files and forgets both selections. All three share the header slots in RFTAB and
 * RFPTAB, report failures in IERR and read lower-level failures from KELE.IERR.
 */
#include "results/superelements.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/buffer_flush.hpp"
#include "dhs/cd_allocation.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/key_table_entries.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/packed_text.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/data_groups.hpp"
#include "results/pointer_tables.hpp"
#include "results/report_lines.hpp"
#include "results/slot_table.hpp"

namespace torvi {
namespace {

// Size in words of each key-table extension area that enter_superelement allocates; an area
// starting at P ends at P + 511.
constexpr std::int32_t kExtensionWords = 512;  // area of a key-table extension

using report::field;
using report::print;

// Gives a slot's unit number only when the slot is in use with the medium word QUELBA. It gives 0
// for no slot (0 or negative) and for any other medium, so callers treat both as nothing to do.
std::int32_t database_of(std::int32_t slot) {
  if (slot <= 0 || !text_equal(text_view(RFTAB.FTYPE[static_cast<std::size_t>(slot - 1)]), "QUELBA")) return 0;
  return RFPTAB.FILNO[static_cast<std::size_t>(slot - 1)];
}

std::int32_t& word_of(std::int32_t k, HeaderWord w) { return header_word(k, w); }

// Element K of PTNAME is header slot K directly, unlike the 0-based slot-table arrays.
std::string slot_name(std::int32_t k) { return std::string(text_view(RFTAB.PTNAME[static_cast<std::size_t>(k)])); }

// Zeroes the first WORDS words of header slot K and blanks its name. 18 clears the whole header;
// RSEL73 passes 12 and so leaves words 13 to 18 as they were.
void clear_slot(std::int32_t k, std::int32_t words) {
  for (std::int32_t w = 1; w <= words; ++w) RFPTAB.hdr(header_index(k) + w - 1) = 0;
  RFTAB.PTNAME[static_cast<std::size_t>(k)].fill(' ');
}

// Lowers NPTAB past blank names at the top so it ends at the highest named slot, stopping at 0.
void drop_blank_top() {
  while (RFPTAB.NPTAB > 0 && trim_text(slot_name(RFPTAB.NPTAB)).empty()) --RFPTAB.NPTAB;
}

// The head of an entry or block: the packed key (its words repaired for a
// byte-swapped file), the words it takes and the length word after it.
struct Head {
  // The six raw words as read, after SWTX00; restore_headers prints them when the first is 0.
  std::array<std::int32_t, 6> words{};
  std::string key;
  // Stays 0, with an empty key and a length of 0, when the first word holds no key of two or three
  // words.
  std::int32_t key_words = 0;
  std::int32_t length = 0;
};

// Reads six words at P as floats and reinterprets their bits as integers. It returns false only
// when the read sets KELE.IERR negative, so a position without a key still returns true with an
// empty key. The length word counts itself and the data after it: with 2 key words and length 5,
// the data words are P+3 to P+6 and the next entry starts at P+7.
bool read_head(std::int32_t file, std::int32_t p, Head& h) {
  std::array<float, 6> raw{};
  std::int32_t ip = p;
  MARS02(file, ip, 6, raw);
  if (KELE.IERR < 0) return false;
  for (std::size_t i = 0; i < 6; ++i) h.words[i] = std::bit_cast<std::int32_t>(raw[i]);
  SWTX00(file, h.words);
  // The low byte of the first word gives the number of key words.
  const std::int32_t nw = h.words[0] % 256;
  h.key.clear();
  h.key_words = 0;
  h.length = 0;
  if (h.words[0] <= 0 || nw < 2 || nw > 3) return true;  // no key here
  std::array<char, 8> key{};
  std::int32_t nchar = 0, nwords = 0;
  // Unpacks the key words into up to eight characters, then trims trailing blanks.
  TPAK73(key, nchar, std::span<std::int32_t>(h.words).first(static_cast<std::size_t>(nw)), nwords, 2);
  h.key = std::string(trim_text(text_view(key)));
  h.key_words = nw;
  h.length = h.words[static_cast<std::size_t>(nw)];
  return true;
}

// Resizes OUT to N zeros before reading, so an N of zero or less gives an empty vector and success
// without a read.
bool read_ints(std::int32_t file, std::int32_t p, std::int32_t n, std::vector<std::int32_t>& out) {
  out.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  if (n <= 0) return true;
  std::int32_t ip = p;
  MARI02(file, ip, n, out);
  return KELE.IERR >= 0;
}

// Groups whose headers survive a change of input superelement, provided their NWTAB is nonzero.
bool kept_group(std::string_view name) {
  return text_equal(name, "HIERARCH") || text_equal(name, "HSUPTRAN") || text_equal(name, "HSUPSTAT");
}

}  // namespace

namespace {

void csel_error_return(std::int32_t IERR) {
  print(" *** ERROR RETURN FROM CSEL73, ERROR FLAG =" + field(IERR, 6));
}

// A read of results file FILE at P failed: CODE -7325 in the file key table,
// -7324 in a pointer table.
void csel_read_error(std::int32_t file, std::int32_t code, std::int32_t p, std::int32_t& IERR) {
  IERR = code;
  print(code == -7325 ? "     Error reading addressable result file." : "     Error reading pointer table.");
  print("     File:" + field(file, 4) + " Pointer:" + field(p, 12));
  csel_error_return(IERR);
}

// Drops the pointer table headers of input file FILE, all but those of the
// groups kept across superelements.
void drop_input_headers(std::int32_t file) {
  // Walks from the top down, so clearing or meeting a blank top slot lowers NPTAB one step at a
  // time and shrinks the count past every trailing blank.
  for (std::int32_t k = RFPTAB.NPTAB; k >= 1; --k) {
    const std::string name = slot_name(k);
    if (trim_text(name).empty()) {
      if (k == RFPTAB.NPTAB) --RFPTAB.NPTAB;
      continue;
    }
    if (word_of(k, kIFTAB) != file) continue;
    if (word_of(k, kNWTAB) != 0 && kept_group(trim_text(name))) continue;
    const std::int32_t array = word_of(k, kIATAB);
    if (array > 0) {
      // A negative NWALL marks a temporary array, which goes back through release_temporary_array.
      // Otherwise NWALL is multiplied by the second and third dimensions (each at least 1) that
      // the last digit of NRTAB calls for, plus one word, and passed to RECD03 with the pointer
      // IPTAB. For NRTAB ending in 2, NWALL 10 and NWALL2 4, that is 41 words.
      if (word_of(k, kNWALL) < 0) {
        release_temporary_array(array);
      } else {
        const std::int32_t nref = word_of(k, kNRTAB) % 10;
        std::int64_t size = word_of(k, kNWALL);
        if (nref >= 2) size *= std::max(word_of(k, kNWALL2), 1);
        if (nref >= 3) size *= std::max(word_of(k, kNWALL3), 1);
        RECD03(array, word_of(k, kIPTAB), static_cast<std::int32_t>(size + 1));
      }
    }
    clear_slot(k, kHeaderWords);
    if (k == RFPTAB.NPTAB) --RFPTAB.NPTAB;
  }
}

// The block of superelement IREF in the file key table of FILE (IREF 0: the
// first superelement, whose reference IREF then gets); 0 when there is none
// or the walk failed, IERR telling which.
std::int32_t superelement_block(std::int32_t file, std::int32_t& IREF, std::int32_t& IERR) {
  auto read_error = [&](std::int32_t code, std::int32_t p) {
    csel_read_error(file, code, p, IERR);
    return 0;
  };
  auto error_return = [&] {
    csel_error_return(IERR);
    return 0;
  };
  // Walk the file key table for the superelement's entry.
  std::int32_t block = 0, precision = 1;
  // The walk runs a second time only when reference 1 is not found; IREF is then 0, which takes
  // the first RESULTS entry.
  for (bool again = true; again;) {
    again = false;
    // The key table starts at word 1. SKIPPED counts entries with keys not handled below over the
    // whole pass, extensions included.
    std::int32_t p = 1, skipped = 0;
    for (;;) {
      Head h;
      if (!read_head(file, p, h)) return read_error(-7325, p);
      // Without a key or a length of at least 1 the place of the next entry is unknown, so the
      // walk stops.
      if (h.key.empty() || h.length < 1) return read_error(-7325, p);
      if (RFPTAB.IPRINT >= 3) print("     CSEL73, Text: " + h.key);
      const std::int32_t data_at = p + h.key_words + 1;
      std::vector<std::int32_t> data;
      // The third data word of a QUELBA or SCRATCH entry sets the precision, or 1 when the entry
      // is too short. With precision 2, RESULTS and IEXT pointers come from their first data word;
      // otherwise they come from the second.
      if (h.key == "QUELBA" || h.key == "SCRATCH") {
        if (h.length >= 4) {
          if (!read_ints(file, data_at, 3, data)) return read_error(-7325, p);
          precision = data[2];
        } else {
          precision = 1;
        }
      } else if (h.key == "ALLOCATE") {
      } else if (h.key == "RESULTS") {
        if (!read_ints(file, data_at, h.length - 1, data) || data.size() < 2) return read_error(-7325, p);
        if (RFPTAB.IPRINT >= 5) print("     CSEL73, Text: " + h.key + " Record:" + field(data[0], 8) + field(data[1], 8));
        // IREF 0 accepts the first RESULTS entry and reports its reference back. With precision 1
        // and data {5, 1200}, an IREF of 5 or 0 gives block 1200 and IREF 5.
        if (data[0] == IREF || IREF == 0) {
          IREF = data[0];
          block = precision == 2 ? data[0] : data[1];
          break;
        }
      } else if (h.key == "IEXT") {
        if (!read_ints(file, data_at, h.length - 1, data) || data.size() < 2) return read_error(-7325, p);
        const std::int32_t next = precision == 2 ? data[0] : data[1];
        // A pointer that is not positive, or that points back at this entry, would make the walk
        // loop, so it counts as a read error.
        if (next <= 0 || next == p) return read_error(-7325, p);
        p = next;
        continue;
      } else if (h.key == "IEND") {
        // Not found is a positive code and clears KELE.IERR; the caller stops because the block is
        // 0.
        IERR = 7345;
        KELE.IERR = 0;
        if (RFPTAB.IPRINT >= 1) print("     Specified Reference not found. IREF:" + field(IREF, 8));
        if (IREF == 1) {
          IREF = 0;
          again = true;
          break;
        }
        return 0;
      } else if (++skipped > 999) {
        IERR = -7346;
        KELE.IERR = 0;
        if (RFPTAB.IPRINT >= 1) {
          print("     Superelement result data not found. IREF:" + field(IREF, 8));
          print("     CSEL73, Text: " + h.key);
        }
        return error_return();
      }
      p += h.key_words + h.length;
    }
  }
  return block;
}

// Restores the pointer table headers saved in the block at BLOCK of FILE for
// superelement IREF into free header slots; false when one could not be read
// or no slot was left.
bool restore_headers(std::int32_t file, std::int32_t block, std::int32_t IREF, std::int32_t& IERR) {
  auto read_error = [&](std::int32_t code, std::int32_t p) {
    csel_read_error(file, code, p, IERR);
    return false;
  };
  auto error_return = [&] {
    csel_error_return(IERR);
    return false;
  };
  auto destroyed = [&](std::int32_t p, const std::string& text) {
    IERR = -7337;
    print(" *** Pointer table header is empty or destroyed.");
    print("     File:" + field(file, 4) + " Pointer:" + field(p, 12) + " Text:" + text);
    return error_return();
  };
  Head b;
  if (!read_head(file, block, b)) return read_error(-7324, block);
  // The block must open with a PTAB entry; anything else is treated as a destroyed header, -7337.
  if (b.key != "PTAB") return destroyed(block, b.key);
  const std::int32_t L = b.length;
  std::vector<std::int32_t> entry;
  if (L < 4 || !read_ints(file, block + b.key_words + 1, L - 1, entry)) return read_error(-7324, block);
  // Only the remainder modulo 8192 is the header count, so 8199 gives 7; more than 200 cannot fit
  // the header slots.
  const std::int32_t NH = entry[2] % 8192;  // entry word 4
  if (NH < 0 || NH > kHeaderSlots) return destroyed(block, b.key);
  // POINTERS[0] is the word right after the PTAB entry. POINTERS[i] sits at LIST + i, which
  // becomes the restored header's IPLINK.
  const std::int32_t list = block + b.key_words + L;  // the unused word; pointers follow
  std::vector<std::int32_t> pointers;
  if (!read_ints(file, list, NH + 1, pointers)) return read_error(-7324, block);

  std::int32_t last_used = 0;
  for (std::int32_t i = 1; i <= NH; ++i) {
    const std::int32_t ptr = pointers[static_cast<std::size_t>(i)];
    // A pointer of 0 or less marks a position without a saved header and is skipped.
    if (ptr <= 0) continue;
    Head h;
    if (!read_head(file, ptr, h)) return read_error(-7324, ptr);
    // A header whose first word is 0 gives the positive warning 7337, prints its raw words and is
    // skipped; a later failure may overwrite that IERR.
    if (h.words[0] == 0) {
      IERR = 7337;
      print(" *** Pointer table header is empty or destroyed.");
      print("     File:" + field(file, 4) + " Pointer:" + field(ptr, 12) + " Text:");
      std::string line = "     Header:";
      for (const std::int32_t w : h.words) line += field(w, 10);
      print(line);
      continue;
    }
    if (h.key.empty()) return destroyed(ptr, h.key);
    std::array<char, 8> name{};
    assign_text(name, h.key);
    const std::string nm(text_view(name));
    std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
    IDGI73(nm, IND, NREF, ITYPE, st);
    std::int32_t k = 0;
    // When IDGI73 returns a header index whose slot belongs to this file, that slot is reused;
    // index 19 gives slot (19 + 17) / 18 = 2.
    if (IND > 0 && RFPTAB.hdr(IND + kIFTAB - 1) == file) {
      k = (IND + kHeaderWords - 1) / kHeaderWords;
    } else {
      // Otherwise the header takes the first slot after the previous restored one that either has
      // this name on this file or has no name and no file. Each header therefore lands above the
      // one before it.
      for (std::int32_t j = last_used + 1; j <= kHeaderSlots && k == 0; ++j) {
        const std::string other = slot_name(j);
        if ((text_equal(other, nm) && word_of(j, kIFTAB) == file) ||
            (trim_text(other).empty() && word_of(j, kIFTAB) == 0))
          k = j;
      }
      if (k == 0) {
        IERR = -7334;
        print("     Maximum number of Pointer tables exceeded.");
        return error_return();
      }
    }
    last_used = k;
    // NPTAB grows to cover the chosen slot but never shrinks here.
    RFPTAB.NPTAB = std::max(RFPTAB.NPTAB, k);
    RFTAB.PTNAME[static_cast<std::size_t>(k)] = name;
    std::vector<std::int32_t> stored;
    // At least four data words, NRTAB, IPTAB, NWTAB and NWALL, are needed.
    if (h.length < 5 || !read_ints(file, ptr + h.key_words + 1, h.length - 1, stored))
      return read_error(-7324, ptr);
    if (RFPTAB.IPRINT >= 5) print("     CSEL73, Text: " + nm + " Record:" + field(stored[0], 8) + field(stored[1], 8));
    // clear_slot also blanks the name, so the name is set again right after.
    clear_slot(k, kHeaderWords);
    RFTAB.PTNAME[static_cast<std::size_t>(k)] = name;
    auto w = [&](HeaderWord hw) -> std::int32_t& { return word_of(k, hw); };
    w(kIFTAB) = file;
    w(kIFAREA) = ptr;
    w(kIPLINK) = list + i;
    w(kISUPRF) = IREF;
    // Each restored header starts reading at the shared start value and belongs to superelement
    // IREF.
    w(kIDSTRT) = RFPTAB.start_value;
    w(kNRTAB) = stored[0];
    w(kIPTAB) = stored[1];
    w(kNWTAB) = stored[2];
    w(kNWALL) = stored[3];
    const std::int32_t nref = stored[0] % 10;
    // The expanded form holds the second dimensions after the first (7 words
    // for two references) and then the third (9 words for three).
    if (h.length >= 6 && stored.size() >= 6) {
      w(kNWTAB2) = stored[4];
      w(kNWALL2) = stored[5];
      w(kNWTAB3) = stored.size() >= 8 ? stored[6] : 0;
      w(kNWALL3) = stored.size() >= 8 ? stored[7] : 0;
      if (RFPTAB.IPRINT >= 3) print("     Expanded pointer table header " + nm + " read from file.");
    } else if (nref == 2) {
      // Compact form for two references: first dimension times 100000 plus the second, so 300004
      // gives 3 and 4.
      w(kNWTAB) = stored[2] / 100000;
      w(kNWTAB2) = stored[2] % 100000;
      w(kNWALL) = stored[3] / 100000;
      w(kNWALL2) = stored[3] % 100000;
    } else if (nref == 3) {
      // Compact form for three references: first times 1000000, plus second times 1000, plus
      // third, so 2003004 gives 2, 3 and 4.
      w(kNWTAB) = stored[2] / 1000000;
      w(kNWTAB2) = stored[2] / 1000 % 1000;
      w(kNWTAB3) = stored[2] % 1000;
      w(kNWALL) = stored[3] / 1000000;
      w(kNWALL2) = stored[3] / 1000 % 1000;
      w(kNWALL3) = stored[3] % 1000;
    }
    if (nref >= 2 && h.length < 6 && RFPTAB.IPRINT >= 1)
      print("     Pointer table header " + nm + " expanded in memory.");
    if (RFPTAB.IPRINT >= 3)
      print("     CSEL73, Data group restored, IDGR: " + nm + field(header_index(k), 8) + field(w(kNRTAB), 8) +
            field(w(kNWTAB), 8));
  }
  return true;
}

}  // namespace

// Makes superelement IREF the current one of the selected input file: it drops that file's
// headers, finds the superelement's block and restores its headers. IREF 0 selects the first
// superelement and is replaced by its reference.
void CSEL73(std::int32_t& IREF, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t in = RFPTAB.INSEL;
  const std::int32_t file = database_of(in);
  if (file == 0) {
    // Without a database file nothing is selected. A failure left in KELE.IERR while a slot is
    // selected is still reported, as -7325.
    if (in > 0 && KELE.IERR < 0) {
      IERR = -7325;
      print("     Error reading addressable result file.");
      csel_error_return(IERR);
    }
    return;
  }
  const std::size_t slot = static_cast<std::size_t>(in - 1);
  // Selecting the reference that is already selected does nothing, so headers are not reread.
  if (IREF == RFPTAB.SELSE[slot]) return;
  // Cleared first, so any failure below leaves the slot with no selected superelement.
  RFPTAB.SELSE[slot] = -1;

  drop_input_headers(file);
  // The last lookup slot may be among the headers just dropped.
  RFPTAB.LASTIN = 0;

  const std::int32_t block = superelement_block(file, IREF, IERR);
  if (block <= 0) return;

  // The block of the superelement.
  RFPTAB.SELPTR[slot] = block;
  // SELPTR is set before the restore and keeps the block even when the restore fails; SELSE is set
  // only on success.
  if (!restore_headers(file, block, IREF, IERR)) return;
  RFPTAB.SELSE[slot] = IREF;
}

namespace {

void psel_error_return(std::int32_t IERR) {
  print(" *** ERROR RETURN FROM PSEL73, ERROR FLAG =" + field(IERR, 6));
}

// Writes the pointer table headers of output file FILE that belong to
// superelement IREF (or to none yet) to the file, and their places to the
// saved-header table of SLOTS entries after word BASE; OWN is that table's
// own header slot. False when a header could not be written.
bool save_headers(std::int32_t file, std::int32_t own, std::int32_t slots, std::int32_t base, std::int32_t IREF,
                  std::int32_t& IERR) {
  auto error_return = [&] {
    psel_error_return(IERR);
    return false;
  };
  auto write_failed = [&] {
    IERR = -7314;
    print("     Error writing to pointer table.");
    return error_return();
  };
  std::int32_t st = 0;
  // Entry K holds header K's place on the file. Element 0 is not written, so entry K lands at word
  // BASE + K.
  std::vector<std::int32_t> entries(static_cast<std::size_t>(slots) + 1, 0);
  // Only slots that fit the table are saved, walked from the top down.
  for (std::int32_t k = std::min(RFPTAB.NPTAB, slots); k >= 1; --k) {
    const std::string name = slot_name(k);
    // The table's own header is not saved and its name is blanked, so drop_blank_top can later
    // remove it from the top.
    if (k == own) {
      RFTAB.PTNAME[static_cast<std::size_t>(k)].fill(' ');
      continue;
    }
    if (trim_text(name).empty() || word_of(k, kIFTAB) != file) continue;
    // Headers of another superelement are skipped; unassigned ones are claimed for IREF.
    if (word_of(k, kISUPRF) != 0 && word_of(k, kISUPRF) != IREF) continue;
    word_of(k, kISUPRF) = IREF;
    const std::int32_t nref = word_of(k, kNRTAB) % 10;
    // A header with NWALL -1 goes through PTCL73 before it is written.
    if (word_of(k, kNWALL) == -1) {
      PTCL73(name, st);
      if (st < 0) {
        IERR = st;
        return error_return();
      }
    }
    // Only a header with a file and a pointer above 2 is written with PHED73; any other is
    // reported and keeps entry 0.
    if (word_of(k, kIFTAB) > 0 && word_of(k, kIPTAB) > 2) {
      PHED73(name, header_index(k), nref, st);
      if (st < 0) {
        IERR = st;
        return error_return();
      }
    } else {
      print("     Error writing to pointer table. IDGR: " + name + " FILE:" + field(word_of(k, kIFTAB), 8) +
            " POINTER:" + field(word_of(k, kIPTAB), 8) + " SIZE:" + field(word_of(k, kNWALL), 8));
      continue;
    }
    entries[static_cast<std::size_t>(k)] = word_of(k, kIFAREA);
    // IPLINK records which table word holds this header's place.
    word_of(k, kIPLINK) = base + k;
    if (RFPTAB.IPRINT >= 3)
      print("     PSEL73, Data group header saved, IDGR: " + name + " NREF:" + field(nref, 8) + " IND:" +
            field(header_index(k), 8) + " NWALL:" + field(word_of(k, kNWALL), 8));
  }
  {
    std::int32_t ip = base + 1;
    MAWI02(file, ip, slots, std::span<const std::int32_t>(entries).subspan(1));
    if (KELE.IERR < 0) return write_failed();
  }
  return true;
}

// Enters superelement IREF with its header block BLOCK in the file key table
// of FILE: its entry replaced, or a new one added before IEND (with an
// extension area when the current one is full). False when that failed.
bool enter_superelement(std::int32_t file, std::int32_t IREF, std::int32_t block, std::int32_t& IERR) {
  auto error_return = [&] {
    psel_error_return(IERR);
    return false;
  };
  // The file key table: replace the entry of IREF or add one before IEND.
  auto key_failed = [&](std::string_view key) {
    IERR = -7315;
    print("     Error writing to addressable results file. CTEXT: " + std::string(key) + " FILE:" + field(file, 4));
    return error_return();
  };
  // The first area of the key table is the file's first sector.
  std::int32_t p = 1, area_end = NWSI02(file), others = 0;
  for (;;) {
    Head h;
    if (!read_head(file, p, h) || h.key.empty() || h.length < 1) {
      IERR = -7324;
      print("     Error reading pointer table.");
      return error_return();
    }
    const std::int32_t data_at = p + h.key_words + 1;
    std::vector<std::int32_t> data;
    if (h.key == "QUELBA" || h.key == "SCRATCH") {
    } else if (h.key == "ALLOCATE") {
    } else if (h.key == "IEXT") {
      // Here the next area is always the second data word, and the area is taken to end 511 words
      // after its start.
      if (!read_ints(file, data_at, h.length - 1, data) || data.size() < 2 || data[1] <= 0 || data[1] == p) {
        IERR = -7324;
        print("     Error reading pointer table.");
        return error_return();
      }
      p = data[1];
      area_end = p + kExtensionWords - 1;
      continue;
    } else if (h.key == "RESULTS") {
      if (!read_ints(file, data_at, h.length - 1, data) || data.size() < 2) {
        IERR = -7324;
        print("     Error reading pointer table.");
        return error_return();
      }
      // An entry for IREF already exists. Its block word is overwritten and the positive notice
      // 7342 is set. The old PTAB block, when different and still readable, is freed with REMI03
      // over its key, its data and the count in its fourth data word; failures of that cleanup are
      // cleared.
      if (data[0] == IREF) {
        const std::int32_t old = data[1];
        std::array<std::int32_t, 1> w{block};
        std::int32_t ip = data_at + 1;
        MAWI02(file, ip, 1, w);
        if (KELE.IERR < 0) return key_failed("RESULTS");
        IERR = 7342;
        Head ob;
        if (old > 0 && old != block && read_head(file, old, ob) && ob.key == "PTAB") {
          std::vector<std::int32_t> ow;
          if (read_ints(file, old + ob.key_words + 1, 4, ow)) REMI03(file, old, ob.key_words + ob.length + 1 + ow[3]);
          if (KELE.IERR < 0) KELE.IERR = 0;  // the old block stays unused
        }
        if (RFPTAB.IPRINT >= 2) print("     Superelement reference already exists, IDGR: PTAB     IREF:" + field(IREF, 8));
        break;
      }
    } else if (h.key == "IEND") {
      // When 16 words or fewer remain before the area's end, a 512-word extension is allocated and
      // IEXT takes IEND's place. The new RESULTS and IEND entries then go to the start of the
      // extension. With the area ending at 512 and IEND at 500, 13 words remain, so an extension
      // is made.
      if (area_end - p + 1 <= 16) {
        std::int32_t file_used = file;
        const std::int32_t area = IAMS03(file_used, kExtensionWords);
        if (area <= 0 || KELE.IERR < 0) {
          IERR = -7318;
          print("     Error in allocation of result file record.");
          return error_return();
        }
        if (area > 2147483640) print("     Large extension pointer" + field(area, 12));
        const std::array<std::int32_t, 4> ext{kExtensionWords, area, 0, 0};
        std::int32_t ip = p;
        write_entry(file, ip, "IEXT", ext);
        if (KELE.IERR < 0) return key_failed("IEXT");
        p = area;
      }
      const std::array<std::int32_t, 4> results{IREF, block, 0, 0};
      const std::array<std::int32_t, 4> end{0, 0, 0, 0};
      std::int32_t ip = p;
      write_entry(file, ip, "RESULTS", results);
      if (KELE.IERR < 0) return key_failed("RESULTS");
      write_entry(file, ip, "IEND", end);
      if (KELE.IERR < 0) return key_failed("IEND");
      FLSH02(file);
      break;
    } else if (++others > 1000) {
      IERR = -7344;
      print("     Impossible to update file key table.");
      return error_return();
    }
    p += h.key_words + h.length;
  }
  return true;
}

}  // namespace

// Saves the headers of the selected output database file as superelement IREF. It sets up a PTAB
// data group sized for every header slot, writes IREF and the slot count into its pointer table,
// saves each header and enters the block under a RESULTS entry in the key table.
void PSEL73(std::int32_t IREF, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t out = RFPTAB.OUTSEL;
  const std::int32_t file = database_of(out);
  if (file == 0) return;
  auto error_return = [&] { print(" *** ERROR RETURN FROM PSEL73, ERROR FLAG =" + field(IERR, 6)); };
  // CSEL73 reads reference 0 as the first superelement found, so saving under 0 only draws a
  // warning.
  if (IREF == 0) {
    print("  ** Superelement reference" + field(IREF, 8) + " should not be used.");
    print("     it may not be uniquely restored.");
  }
  // The table of saved headers: one entry per header slot, its own included.
  const std::int32_t slots = RFPTAB.NPTAB + 1;
  const std::array<std::int32_t, 1> dims{slots};
  std::int32_t st = 0;
  PTAB73("PTAB", dims, 1, st);
  if (st < 0) {
    IERR = st;
    return error_return();
  }
  std::int32_t IND = 0, NREF = 0, ITYPE = 0;
  IDGO73("PTAB", IND, NREF, ITYPE, st);
  if (IND == 0) {
    IERR = -7337;
    return error_return();
  }
  // Header index to slot, as in restore_headers: index 19 gives slot 2.
  const std::int32_t own = (IND + kHeaderWords - 1) / kHeaderWords;
  RFPTAB.LASTIN = 0;
  auto pw = [&](HeaderWord w) -> std::int32_t& { return word_of(own, w); };
  // A negative NWALL sends PTAB through PTCL73 first, as save_headers does for its headers.
  if (pw(kNWALL) < 0) {
    PTCL73("PTAB", st);
    if (st < 0) {
      IERR = st;
      return error_return();
    }
  }
  // BLOCK is the group's place on the file, which the RESULTS entry will point to. BASE is its
  // pointer: the reference goes at BASE and the slot count at BASE - 2.
  const std::int32_t block = pw(kIFAREA), base = pw(kIPTAB);
  RFPTAB.SELPTR[static_cast<std::size_t>(out - 1)] = block;
  auto write_failed = [&](std::int32_t code, std::string_view line) {
    IERR = code;
    print(line);
    error_return();
  };
  // A word two places before BASE is written, so BASE must be above 2.
  if (pw(kIFTAB) <= 0 || base <= 2) return write_failed(-7314, "     Error writing to pointer table.");
  {
    std::array<std::int32_t, 1> w{IREF};
    std::int32_t ip = base;
    MAWI02(file, ip, 1, w);
    w[0] = slots;
    ip = base - 2;
    MAWI02(file, ip, 1, w);
    if (KELE.IERR < 0) return write_failed(-7314, "     Error writing to pointer table.");
  }

  // Headers are saved before the key table is updated. PTAB's own file and pointer words are
  // cleared only when both succeed, and its blanked name lets drop_blank_top lower NPTAB.
  if (!save_headers(file, own, slots, base, IREF, IERR)) return;
  if (!enter_superelement(file, IREF, block, IERR)) return;
  pw(kIFTAB) = 0;
  pw(kIPTAB) = 0;
  drop_blank_top();
  // The input slot then counts IREF as selected, so a CSEL73 for IREF right after does not reread
  // the headers.
  if (RFPTAB.INSEL > 0) RFPTAB.SELSE[static_cast<std::size_t>(RFPTAB.INSEL - 1)] = IREF;
}

// Releases the headers of the selected output and input database files, except HIERARCH and
// HSUPTRAN, and forgets both superelement selections. Nothing happens unless the output slot is a
// database file.
void RSEL73(std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t out_file = database_of(RFPTAB.OUTSEL);
  if (out_file == 0) return;
  const std::int32_t in_file = database_of(RFPTAB.INSEL);
  for (std::int32_t k = RFPTAB.NPTAB; k >= 1; --k) {
    const std::string name = slot_name(k);
    const std::int32_t f = word_of(k, kIFTAB);
    // IN_FILE is 0 when no database input is selected; only headers with a file above 0 are
    // considered.
    if (trim_text(name).empty() || f <= 0 || (f != out_file && f != in_file)) continue;
    if (text_equal(name, "HIERARCH") || text_equal(name, "HSUPTRAN")) continue;
    if (RFPTAB.IPRINT >= 3)
      print("     RSEL73, Release of data group, IDGR: " + name + field(word_of(k, kNRTAB) % 10, 8) +
            field(header_index(k), 8) + field(word_of(k, kNWALL), 8));
    // A temporary array that cannot be released stops the whole release with -7311, leaving lower
    // slots and both selections as they were.
    if (word_of(k, kNWALL) < 0 && !release_temporary_array(word_of(k, kIATAB))) {
      IERR = -7311;
      print(" *** ERROR RSEL73, FLAG=" + field(IERR, 6));
      print(" Scratch array not located.");
      return;
    }
    // Only the first 12 words are cleared; the expanded dimensions in words 13 to 18 stay.
    clear_slot(k, 12);
    if (k == RFPTAB.NPTAB) --RFPTAB.NPTAB;
    RFPTAB.LASTIN = 0;
  }
  // Both selections are reset, so the next CSEL73 on either slot walks the key table again.
  for (const std::int32_t slot : {RFPTAB.OUTSEL, RFPTAB.INSEL})
    if (database_of(slot) != 0) {
      RFPTAB.SELPTR[static_cast<std::size_t>(slot - 1)] = 0;
      RFPTAB.SELSE[static_cast<std::size_t>(slot - 1)] = -1;
    }
}

}  // namespace torvi
