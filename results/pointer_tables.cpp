/*
 * Creates, resizes and completes pointer tables on the selected output database file, and hands
 * out file space for records. PTAB73 puts a table of fixed dimensions straight onto the file, with
 * its header block written by PHED73. A table with an open dimension is first a list in a scratch
 * array, which PTCL73 later turns into an indexed table on the file. Enlarging a table copies its
 * entries into the new one and releases the old. CHNK73 serves record space from chunks kept per
 * first reference value. All routines share the RFPTAB headers, one chunk pool and KELE.IERR,
 * which is checked after each data-handling call.
 */
#include "results/pointer_tables.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "dhs/allocation.hpp"
#include "dhs/cd_allocation.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/packed_text.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "results/data_groups.hpp"
#include "results/report_lines.hpp"
#include "results/sequential_media.hpp"
#include "results/slot_table.hpp"
#include "results/toolkit_services.hpp"

namespace torvi {
namespace {

// Header block layout on the file: these three name words, then form, table code, IPTAB and the
// dimensions. The form value is the count of words after the name: 5, 7 or 9.
constexpr std::int32_t kNameWords = 3;   // packed 8-character name
constexpr std::int32_t kCopyRun = 300;   // words moved at a time

using report::field;
using report::print;

void error_return(std::string_view routine, std::int32_t IERR) {
  print(" *** ERROR RETURN FROM " + std::string(routine) + ", ERROR FLAG =" + field(IERR, 6));
}


// Returns 0 unless an output slot is selected and its file type text is QUELBA. Every database
// path below needs a nonzero file.
std::int32_t output_file() {
  const std::int32_t out = RFPTAB.OUTSEL;
  if (out <= 0 || !text_equal(text_view(RFTAB.FTYPE[static_cast<std::size_t>(out - 1)]), "QUELBA"))
    return 0;
  return RFPTAB.FILNO[static_cast<std::size_t>(out - 1)];
}

struct Packed {
  std::array<std::int32_t, kNameWords> words{};
  // blank marks an all-blank name, which PHED73 rejects as corrupted.
  bool blank = true;
};

Packed pack_name(std::string_view name) {
  Packed p;
  std::array<char, 8> text{};
  // The name is cut or padded to 8 characters before packing. The direction argument is 1 here and
  // 2 where PHED73 unpacks a stored name.
  assign_text(text, name);
  p.blank = trim_text(text_view(text)).empty();
  std::int32_t nchar = 0, nwords = 0;
  TPAK73(text, nchar, p.words, nwords, 1);
  return p;
}

// The compatible form holds two or three dimensions packed into one word each;
// it is chosen only when every packed value fits a 32-bit integer.
std::int32_t choose_form(std::int32_t NREF, std::int32_t n1, std::int32_t n2, std::int32_t n3) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (NREF == 2) {
    // For example, two references 100 x 50 pack to 10000050 and fit, giving form 5. A table of
    // 30000 x 10 exceeds 21473 and gets form 7.
    const bool fits = n1 <= 21473 && n2 <= 99999 && std::int64_t{n1} * 100000 + n2 <= kMax;
    return fits ? 5 : 7;
  }
  if (NREF == 3) {
    // Three references 2147 x 999 x 999 pass each digit limit, but 2147999999 exceeds the 32-bit
    // maximum, so they get form 9.
    const bool fits = n1 <= 2147 && n2 <= 999 && n3 <= 999 &&
                      std::int64_t{n1} * 1000000 + std::int64_t{n2} * 1000 + n3 <= kMax;
    return fits ? 5 : 9;
  }
  return 5;
}

std::int64_t table_size(std::int32_t NREF, std::int32_t n1, std::int32_t n2, std::int32_t n3) {
  // A 64-bit product, so three 32-bit dimensions cannot overflow. NREF 0 or 1 gives n1 alone.
  if (NREF == 2) return std::int64_t{n1} * n2;
  if (NREF == 3) return std::int64_t{n1} * n2 * n3;
  return n1;
}

// Moves NW words from (array or file) to (array or file); an array number of 0
// means the file IFILE.
bool move_words(std::int32_t from_array, std::int32_t from, std::int32_t to_array,
                std::int32_t to, std::int32_t IFILE, std::int64_t NW) {
  std::array<std::int32_t, kCopyRun> buffer{};
  // Moves runs of at most 300 words through a stack buffer. An NW of 0 or less moves nothing and
  // succeeds.
  while (NW > 0) {
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(NW, kCopyRun));
    std::span<std::int32_t> part(buffer.data(), static_cast<std::size_t>(n));
    if (from_array > 0) NCDR01(from_array, from, n, part);
    else MARI02(IFILE, from, n, part);
    // KELE.IERR is checked after each call, so the data of a failed read is never written out.
    if (KELE.IERR < 0) return false;
    if (to_array > 0) NCDW01(to_array, to, n, part);
    else MAWI02(IFILE, to, n, part);
    if (KELE.IERR < 0) return false;
    NW -= n;
  }
  return true;
}

// The record chunk pool: file space handed out in chunks so that the records
// of a data group lie close together. Chunk c (1 to 50) at element c - 1.
constexpr std::int32_t kMaxChunks = 50;

// The single pool serves one data group on one file at a time. Its name and file are set by the
// first CHNK73 call on an empty pool and cleared only by free_pool.
struct Chunks {
  std::array<char, 8> name{};
  std::int32_t file = 0;
  std::int32_t count = 0;  // chunks counted; only the first 50 are kept
  std::int32_t size = 0;   // chunk size: buffer words times the precision indicator
  std::int32_t nspi = 1;
  std::array<std::int32_t, kMaxChunks> start{};
  // Words still free in each chunk; the free part begins at start.
  std::array<std::int32_t, kMaxChunks> left{};
  std::array<bool, kMaxChunks> untouched{};  // nothing served from the chunk yet
} pool;

void chunk_failure(std::string_view IDGR, std::int32_t IFILE, std::int32_t NW, std::int32_t& IERR) {
  // These two data-handling flags mean the file refuses writing: they become -7319 and the flag is
  // cleared. Any other failure becomes -7318 with the flag kept.
  if (KELE.IERR == -319 || KELE.IERR == -219) {
    IERR = -7319;
    KELE.IERR = 0;
    print("     Writing is not allowed on this file.");
    return;
  }
  IERR = -7318;
  print(" *** ERROR CHNK73, FLAG=" + field(IERR, 6));
  print(" DHS ERROR FLAG=" + field(KELE.IERR, 6));
  print("     Error in allocation of result file record." + std::string(IDGR) + field(IFILE, 8) +
        field(NW, 8));
}

// NW words of scratch space on IFILE; 0 on failure.
std::int32_t allocate(std::int32_t IFILE, std::int32_t NW) {
  std::int32_t file = IFILE;
  const std::int32_t ipt = IAMS03(file, NW);
  // IAMS03 gets a local copy of IFILE. A negative KELE.IERR turns any result into 0.
  return KELE.IERR < 0 ? 0 : ipt;
}

// A new chunk c of the pool, cut back so that it ends on a multiple of the
// chunk size. False on failure.
bool new_chunk(std::int32_t c) {
  const std::size_t e = static_cast<std::size_t>(c - 1);
  const std::int32_t s = allocate(pool.file, pool.size);
  if (s == 0) return false;
  std::int32_t words = pool.size;
  const std::int32_t m = s % pool.size;
  // Example: a chunk size of 1000 and a start of 2503 give m 503. The 502 words from 3001 on are
  // released, and the chunk keeps 498 words, 2503 to 3000. A start with remainder 0 or 1 keeps the
  // full chunk.
  if (m > 1) {
    REMS03(pool.file, s + pool.size - m + 1, m - 1);
    if (KELE.IERR < 0) return false;
    words -= m - 1;
  }
  // A chunk being replaced is overwritten here without its rest being released.
  pool.start[e] = s;
  pool.left[e] = words;
  pool.untouched[e] = true;
  return true;
}

void free_pool() {
  // Resets every field and blanks the name, so the next CHNK73 call with a file sets the pool up
  // afresh.
  pool = Chunks{};
  blank_text(pool.name);
}

}  // namespace

bool release_temporary_array(std::int32_t IATAB) {
  // An entry in RFPTAB.ISCR equal to -IATAB is set back to IATAB and its ISCRH cleared. Only an
  // array not found there goes back through the toolkit.
  for (std::int32_t j = 0; j < RFPTAB.NSCR; ++j) {
    const std::size_t e = static_cast<std::size_t>(j);
    if (RFPTAB.ISCR[e] == -IATAB) {
      RFPTAB.ISCR[e] = IATAB;
      RFPTAB.ISCRH[e] = 0;
      return true;
    }
  }
  std::int32_t status = 0;
  toolkit_release_unit(IATAB, status);
  return status == 0;
}

namespace {

// Rewrites the dimensions in use in the header block of table IND at P on its
// file, the block being in stored form FORM.
void rewrite_dimensions(std::int32_t IND, std::int32_t NREF, std::int32_t P, std::int32_t form, std::int32_t& IERR) {
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  const std::int32_t IFTAB = word(kIFTAB);
  std::vector<std::int32_t> dims;
  // at is P + 6, the first word of the dimensions in use. The allocated dimensions follow those
  // words and are left as they are.
  std::int32_t at = P + kNameWords + 3;
  if (NREF <= 1) {
    // A table of one reference must have been stored in form 5; any other form is reported as a
    // header error, -7399.
    if (form != 5) {
      IERR = -7399;
      KELE.IERR = 0;
      print("     Error in pointer table header on file.");
      error_return("PHED73", IERR);
      return;
    }
    dims = {word(kNWTAB)};
  } else if (form == 5) {
    // For example, two references in use of 12 x 7 are written as 1200007.
    dims = {NREF == 2 ? word(kNWTAB) * 100000 + word(kNWTAB2)
                      : word(kNWTAB) * 1000000 + word(kNWTAB2) * 1000 + word(kNWTAB3)};
  } else {
    std::int32_t p = at;
    for (const std::int32_t v : {word(kNWTAB), word(kNWTAB2), word(kNWTAB3)}) {
      // In expanded form the in-use values sit in every second word (at, at+2, at+4), and only the
      // first NREF are written. So dims stays empty and the single write below is skipped.
      if (p > at + 2 * (NREF - 1)) break;
      std::array<std::int32_t, 1> one{v};
      std::int32_t q = p;
      MAWI02(IFTAB, q, 1, one);
      p += 2;
    }
  }
  if (!dims.empty()) MAWI02(IFTAB, at, 1, dims);
  if (KELE.IERR < 0) {
    // -219 means writing is refused, giving -7319 with the flag cleared; any other failure gives
    // -7314.
    IERR = KELE.IERR == -219 ? -7319 : -7314;
    print(IERR == -7319 ? "     Writing is not allowed on this file."
                        : "     Error writing to pointer table.");
    if (IERR == -7319) KELE.IERR = 0;
    error_return("PHED73", IERR);
  }
}

// Allocates the header block and the table of IND on its file, in the form
// that its dimensions choose, and writes the block: the packed name PACKED,
// the form, the table code, the table's place and the dimensions.
void write_header_block(std::string_view IDGR, std::int32_t IND, std::int32_t NREF, const Packed& packed,
                        bool by_reals, std::int32_t& IERR) {
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  const std::int32_t IFTAB = word(kIFTAB);
  const std::int32_t n1 = word(kNWALL), n2 = word(kNWALL2), n3 = word(kNWALL3);
  const std::int32_t form = choose_form(NREF, n1, n2, n3);
  const std::int64_t size = table_size(NREF, n1, n2, n3);
  std::int32_t file_used = IFTAB;
  // The space covers the name, the form words, one more word and the entries. Two references 100 x
  // 50 in form 5 take 3 + 5 + 1 + 5000 = 5009 words.
  const std::int32_t area = IAMI03(file_used, static_cast<std::int32_t>(kNameWords + form + 1 + size));
  if (area == 0 || KELE.IERR < 0) {
    if (KELE.IERR == -319) {
      IERR = -7319;
      KELE.IERR = 0;
      print("     Writing is not allowed on this file.");
    } else {
      IERR = -7313;
      print(" *** ERROR PHED73, FLAG=" + field(IERR, 6));
      print(" DHS ERROR FLAG=" + field(KELE.IERR, 6));
      print("     Error in allocation of pointer table.");
    }
    error_return("PHED73", IERR);
    return;
  }
  word(kIFAREA) = area;
  // The table base follows the block, with entries from IPTAB+1 on. For two or three references, a
  // base already in the header is kept.
  if (NREF <= 1 || word(kIPTAB) == 0) word(kIPTAB) = area + kNameWords + form;
  std::int32_t code = word(kNRTAB);
  // A precision digit of 1 is stored as 0, so 152 becomes 52; a precision of 2 stays in the code.
  if (code >= 100 && code <= 199) code -= 100;
  std::vector<std::int32_t> rest{form, code, word(kIPTAB)};
  const std::int32_t u1 = word(kNWTAB), u2 = word(kNWTAB2), u3 = word(kNWTAB3);
  if (NREF <= 1) {
    rest.insert(rest.end(), {u1, n1});
  } else if (form == 5 && NREF == 2) {
    rest.insert(rest.end(), {u1 * 100000 + u2, n1 * 100000 + n2});
  } else if (form == 5) {
    rest.insert(rest.end(), {u1 * 1000000 + u2 * 1000 + u3, n1 * 1000000 + n2 * 1000 + n3});
  } else if (NREF == 2) {
    rest.insert(rest.end(), {u1, n1, u2, n2});
  } else {
    rest.insert(rest.end(), {u1, n1, u2, n2, u3, n3});
  }
  std::int32_t ipt = area;
  // On a file whose MDIP02 value is 1, the name words go out bit for bit through the real-valued
  // write, matching how PHED73 reads them back.
  if (by_reals) {
    std::array<float, kNameWords> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::bit_cast<float>(packed.words[i]);
    MAWS02(IFTAB, ipt, kNameWords, values);
  } else {
    MAWI02(IFTAB, ipt, kNameWords, packed.words);
  }
  MAWI02(IFTAB, ipt, static_cast<std::int32_t>(rest.size()), rest);
  if (KELE.IERR < 0) {
    IERR = KELE.IERR == -219 ? -7319 : -7314;
    if (IERR == -7319) KELE.IERR = 0;
    print(IERR == -7319 ? "     Writing is not allowed on this file."
                        : "     Error writing to pointer table.");
    error_return("PHED73", IERR);
    return;
  }
  if (NREF >= 2) {
    const bool compatible = form == 5;
    // Compatible-form and two-reference tables are reported from print level 1; an expanded
    // three-reference table is reported from level -1.
    const bool show = compatible || NREF == 2 ? RFPTAB.IPRINT >= 1 : RFPTAB.IPRINT >= -1;
    if (show)
      print("     Pointer table for  " + std::string(IDGR) +
            (compatible ? "  in compatible form on file." : "  in expanded format on file."));
  }
}

}  // namespace

void PHED73(std::string_view IDGR, std::int32_t IND, std::int32_t NREF, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t file = output_file();
  // PHED73 works only on a database output file.
  if (file == 0) {
    IERR = -7308;
    print("     Impossible file type.");
    error_return("PHED73", IERR);
    return;
  }
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  auto corrupted = [&] {
    IERR = -7337;
    std::string line = "     Pointer table is empty or corrupted, IDGR:" + std::string(IDGR);
    for (std::int32_t w = kIATAB; w <= kIPSEQ; ++w) line += field(RFPTAB.hdr(IND + w - 1), 8);
    print(line);
    error_return("PHED73", IERR);
  };
  // MDIP02 of the table's file decides whether the block is read and written as reals. The output
  // file stands in when the table has no file yet.
  const bool by_reals = MDIP02(word(kIFTAB) > 0 ? word(kIFTAB) : file) == 1;
  std::int32_t form = 0;
  const std::int32_t P = word(kIFAREA);
  // An existing block (kIFAREA set) has its first six words read back: the name words and the
  // form.
  if (P > 0) {
    std::array<std::int32_t, 6> block{};
    std::int32_t ipt = P;
    if (by_reals) {
      std::array<float, 6> values{};
      MARS02(word(kIFTAB), ipt, 6, values);
      for (std::size_t i = 0; i < 6; ++i) block[i] = std::bit_cast<std::int32_t>(values[i]);
    } else {
      MARI02(word(kIFTAB), ipt, 6, block);
    }
    if (KELE.IERR < 0) {
      IERR = -7324;
      print("     Error reading from to pointer table.");
      error_return("PHED73", IERR);
      return;
    }
    SWTX00(word(kIFTAB), block);
    std::array<char, 8> stored{};
    std::int32_t nchar = 0, nwords = 0;
    TPAK73(stored, nchar, std::span<std::int32_t>(block.data(), kNameWords), nwords, 2);
    // The stored name must be nonblank and equal IDGR. Otherwise header and file disagree, and the
    // table is reported corrupted.
    if (trim_text(text_view(stored)).empty() || !text_equal(text_view(stored), IDGR)) {
      corrupted();
      return;
    }
    form = block[kNameWords];
  }
  const Packed packed = pack_name(IDGR);
  if (packed.blank) {
    corrupted();
    return;
  }
  // A table of two or more references with a negative allocated first dimension is still temporary
  // and has no block to write.
  if (NREF >= 2 && word(kNWALL) < 0) {
    corrupted();
    return;
  }
  const std::int32_t IFTAB = word(kIFTAB);
  // A table not yet on a file has no block to write.
  if (IFTAB <= 0) return;

  if (P > 0) {
    // An existing block only gets its dimensions in use rewritten.
    if (word(kIATAB) == 0) rewrite_dimensions(IND, NREF, P, form, IERR);
    return;  // otherwise the block is written and the table still in memory
  }
  write_header_block(IDGR, IND, NREF, packed, by_reals, IERR);
}

namespace {

// The header of a completed table points to FILE, its new place written by
// PHED73; false, with scratch array ARRAY named again, when that failed.
bool header_to_file(std::string_view IDGR, std::int32_t IND, std::int32_t NREF, std::int32_t file,
                    std::int32_t array, std::int32_t& IERR) {
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  // Clearing kIFAREA and kIPTAB sends PHED73 down the path that allocates and writes a new block.
  // Setting kIATAB to 0 marks the table as being on the file.
  word(kIFAREA) = 0;
  word(kIPTAB) = 0;
  word(kIFTAB) = file;
  word(kIATAB) = 0;
  PHED73(IDGR, IND, NREF, IERR);
  if (IERR == 0) return true;
  // The scratch array is named again so the list can still be reached.
  word(kIATAB) = array;
  return false;
}

// The end of a completion: the sequence cleared and the scratch array of the
// temporary table given back.
void finish_completion(std::string_view IDGR, std::int32_t IND, std::int32_t array, std::int32_t& IERR) {
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  // For a temporary list, kIDSEQ held the count of listed records. It is cleared once those
  // records are in the table.
  word(kIDSEQ) = 0;
  if (!release_temporary_array(array)) {
    IERR = -7311;
    print(" *** ERROR PTCL73, FLAG=" + field(IERR, 6));
    print(" Scratch array not available.");
    return;
  }
  if (RFPTAB.IPRINT >= 2)
    print("     Pointer table completed. IDGR: " + std::string(IDGR) + field(word(kNWTAB), 8));
}

// Completion of a temporary table of two or three references: the list of
// record pointers becomes the indexed table on the file.
void complete_list(std::string_view IDGR, std::int32_t IND, std::int32_t NREF, std::int32_t ITYPE,
                   std::int32_t file, std::int32_t& IERR) {
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  // These are taken before header_to_file, which clears kIATAB and kIPTAB.
  const std::int32_t array = word(kIATAB), base = word(kIPTAB), count = word(kIDSEQ);
  const bool raw = word(kNRTAB) / 100 == 2;
  const std::int32_t nspi = std::max(MDIP02(file), 1);
  // A stored real takes nspi words unless the records are raw. For example, with nspi 2, record
  // word 6 lies at p + 10.
  const std::int32_t step = raw ? 1 : nspi;  // words per stored value
  auto fail = [&](std::int32_t code, std::string_view text) {
    IERR = code;
    print(" *** ERROR FROM PTCL73, ERROR FLAG=" + field(IERR, 6));
    print(text);
  };
  // One value of a record: raw word, or a real of the file's precision.
  auto read_value = [&](std::int32_t at, std::int32_t& value) {
    std::int32_t ip = at;
    if (raw) {
      std::array<std::int32_t, 1> w{};
      MARI02(file, ip, 1, w);
      value = w[0];
    } else {
      std::array<float, 1> v{};
      MARS02(file, ip, 1, v);
      value = std::bit_cast<std::int32_t>(v[0]);
    }
    return KELE.IERR >= 0;
  };
  auto write_link = [&](std::int32_t at, std::int32_t value) {
    std::int32_t ip = at;
    if (raw) {
      std::array<std::int32_t, 1> w{value};
      MAWI02(file, ip, 1, w);
    } else {
      std::array<float, 1> v{std::bit_cast<float>(value)};
      MAWS02(file, ip, 1, v);
    }
    return KELE.IERR >= 0;
  };

  // The file table gets exactly the dimensions in use.
  word(kNWALL) = word(kNWTAB);
  word(kNWALL2) = word(kNWTAB2);
  if (NREF == 3) word(kNWALL3) = word(kNWTAB3);
  if (!header_to_file(IDGR, IND, NREF, file, array, IERR)) {
    // On failure the header goes back to a temporary list (kNWALL -1), so a later PTCL73 call can
    // try again.
    word(kIPTAB) = base;
    word(kNWALL) = -1;
    return;
  }
  const std::int32_t n1 = word(kNWALL), n2 = word(kNWALL2), n3 = word(kNWALL3);
  const std::int32_t table = word(kIPTAB);
  std::int32_t ip = table;
  // Clears the base word and every entry, table_size + 1 words from kIPTAB, so empty entries read
  // as 0.
  MDCI02(file, ip, static_cast<std::int32_t>(table_size(NREF, n1, n2, n3) + 1), 0);
  if (KELE.IERR < 0) return fail(-7313, "     Error in allocation of pointer table.");

  std::array<std::int32_t, kCopyRun> list{};
  for (std::int32_t done = 0; done < count;) {
    const std::int32_t n = std::min(count - done, kCopyRun);
    // The list entries follow the scratch array's base word: entry j sits at base + 1 + j.
    std::int32_t from = base + 1 + done;
    NCDR01(array, from, n, std::span<std::int32_t>(list.data(), static_cast<std::size_t>(n)));
    if (KELE.IERR < 0) return fail(-7324, "     Error reading from pointer table.");
    done += n;
    for (std::int32_t j = 0; j < n; ++j) {
      const std::int32_t p = list[static_cast<std::size_t>(j)];
      if (p == 0) continue;
      // The references by type: words 2 and 6 for type 5, else 2, 3 (and 4).
      std::array<std::int32_t, 3> r{1, 1, 1};
      // Reference words as in reference_word: 2, then 6 for type 5 or 3 otherwise, then 4.
      const std::array<std::int32_t, 3> at{2, ITYPE == 5 ? 6 : 3, 4};
      for (std::int32_t i = 0; i < NREF; ++i) {
        std::int32_t bits = 0;
        const std::size_t k = static_cast<std::size_t>(i);
        if (!read_value(p + (at[k] - 1) * step, bits))
          return fail(-7324, "     Error reading from pointer table.");
        r[k] = nint(std::bit_cast<float>(bits));  // references are reals in raw records too
      }
      // A reference outside the table would address a word beyond it.
      if (r[0] < 1 || r[0] > n1 || r[1] < 1 || r[1] > n2 || (NREF == 3 && (r[2] < 1 || r[2] > n3)))
        return fail(-7324, "     Error reading from pointer table.");
      // Example: n2 = 50 and references (3, 7) give table + 2*50 + 7 = table + 107.
      const std::int32_t entry = NREF == 2 ? table + (r[0] - 1) * n2 + r[1]
                                           : table + r[2] + n3 * ((r[1] - 1) + n2 * (r[0] - 1));
      std::array<std::int32_t, 1> held{};
      std::int32_t q = entry;
      MARI02(file, q, 1, held);
      if (KELE.IERR < 0) return fail(-7324, "     Error reading from pointer table.");
      // An empty entry takes the record directly.
      if (held[0] == 0) {
        std::array<std::int32_t, 1> put{p};
        q = entry;
        MAWI02(file, q, 1, put);
        if (KELE.IERR < 0) return fail(-7314, "     Error writing to pointer table.");
      } else if (ITYPE == 5) {
        // Append the record at the end of the chain of its references.
        std::int32_t last = held[0], next = 0;
        // Each record's link word lies one stored value before it. The walk stops at a link of 0
        // or less, and more than count steps is taken as a broken chain.
        for (std::int32_t guard = 0;; ++guard) {
          if (guard > count || !read_value(last - step, next)) {
            IERR = -7399;
            print(" *** ERROR FROM PTCL73, ERROR FLAG=" + field(IERR, 6));
            print("     Error in chaining of records. IDGR: " + std::string(IDGR));
            return;
          }
          if (next <= 0) break;
          last = next;
        }
        // The new record becomes the chain's last: the old last record links to it, and its own
        // link is 0.
        if (!write_link(last - step, p) || !write_link(p - step, 0))
          return fail(-7314, "     Error writing to pointer table.");
      } else {
        // Any other type keeps the first record for a reference position and reports 7307. The
        // loop then goes on with the remaining entries.
        IERR = 7307;
        std::array<char, 8> name{};
        assign_text(name, IDGR);
        if (RFPTAB.IPRINT >= 1)
          print("     Record is already established. IDGR: " + std::string(text_view(name)) + field(r[0], 8) +
                field(r[1], 8) + (NREF == 3 ? field(r[2], 8) : std::string()));
      }
    }
  }
  finish_completion(IDGR, IND, array, IERR);
}

}  // namespace

void PTCL73(std::string_view IDGR, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t file = output_file();
  // Returns with IERR 0 when there is no database output, no header, or when the table is not
  // temporary (kNWALL 0 or more).
  if (file == 0) return;
  std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
  IDGO73(IDGR, IND, NREF, ITYPE, st);
  if (IND == 0) return;
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  if (word(kNWALL) >= 0) return;
  if (NREF >= 2) {
    complete_list(IDGR, IND, NREF, ITYPE, file, IERR);
    return;
  }
  // With one reference, the scratch array's base word and its kNWTAB entries are copied unchanged
  // to the new table on the file.
  const std::int32_t array = word(kIATAB), base = word(kIPTAB);
  word(kNWALL) = word(kNWTAB);
  if (!header_to_file(IDGR, IND, NREF, file, array, IERR)) return;
  if (!move_words(array, base, 0, word(kIPTAB), file, std::int64_t{word(kNWTAB)} + 1)) {
    IERR = -7314;
    print(" *** ERROR FROM PTCL73, ERROR FLAG=" + field(IERR, 6));
    print("     Error writing to pointer table.");
    return;
  }
  finish_completion(IDGR, IND, array, IERR);
}

void CHNK73(std::string_view IDGR, std::span<const std::int32_t> IREF, std::int32_t,
            std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::int32_t& IERR) {
  IERR = 0;
  // IFILE 0 releases the pool, and a negative IFILE does nothing. A positive one asks for NW words
  // for a record of first reference IREF[0]. The third argument is not used.
  if (IFILE == 0) {
    // Release the chunks kept. The data handling system releases areas only
    // from their start as it allocated them, so a chunk from which records
    // were served keeps its rest on the file, like a replaced chunk.
    const std::int32_t kept = std::min(pool.count, kMaxChunks);
    for (std::int32_t c = 1; c <= kept && pool.file > 0; ++c) {
      const std::size_t e = static_cast<std::size_t>(c - 1);
      if (pool.untouched[e] && pool.left[e] > 0) REMS03(pool.file, pool.start[e], pool.left[e]);
      if (KELE.IERR < 0) {
        chunk_failure(text_view(pool.name), pool.file, pool.left[e], IERR);
        break;
      }
    }
    // The pool is cleared even when a release failed.
    free_pool();
    return;
  }
  if (IFILE < 0) return;
  // An empty pool is taken by the first group and file that ask. The chunk size is DHSWRK.NWR
  // times the file's MDIP02 value.
  if (trim_text(text_view(pool.name)).empty() && pool.file == 0) {
    free_pool();
    assign_text(pool.name, IDGR);
    pool.file = IFILE;
    pool.nspi = std::max(MDIP02(IFILE), 1);
    pool.size = DHSWRK.NWR * pool.nspi;
  }
  auto direct = [&] {
    if (NW <= 0) return;
    IPT = allocate(IFILE, NW);
    if (IPT == 0) chunk_failure(IDGR, IFILE, NW, IERR);
  };
  // Other files, and a pool with no chunk size, are served directly.
  if (IFILE != pool.file || pool.size <= 0) return direct();
  // A first reference value below 1 is served from chunk 1.
  const std::int32_t r = std::max(IREF.empty() ? 1 : IREF[0], 1);
  // Chunks are made for each reference up to r, but for at most 50. The count still records r, so
  // later references map into the 50 chunks.
  if (r > pool.count) {
    for (std::int32_t c = pool.count + 1; c <= std::min(r, kMaxChunks); ++c) {
      if (!new_chunk(c)) {
        // When a chunk fails, the count keeps only the chunks made.
        pool.count = c - 1;
        return chunk_failure(IDGR, IFILE, pool.size, IERR);
      }
    }
    pool.count = r;
  }
  // A request as large as a chunk gets an area of its own. A zero request only makes the chunks,
  // which is how allocate_file_table uses it.
  if (NW >= pool.size) return direct();
  if (NW <= 0) return;
  // More than 50 references share the 50 chunks in proportion. With 200 counted, r = 1 uses chunk
  // 1, r = 100 chunk 25, and r = 200 chunk 50.
  const std::int32_t c =
      pool.count > kMaxChunks
          ? static_cast<std::int32_t>((std::int64_t{kMaxChunks} * r - kMaxChunks) / pool.count + 1)
          : r;
  const std::size_t e = static_cast<std::size_t>(c - 1);
  // Rounded up to whole stored reals: NW 5 with nspi 2 takes 6 words.
  const std::int32_t want = (NW + pool.nspi - 1) / pool.nspi * pool.nspi;
  // A cut-back chunk that still cannot take the request is replaced again;
  // after a few tries the request is served directly.
  for (int tries = 0; pool.left[e] < want; ++tries) {
    if (tries == 3) return direct();
    if (!new_chunk(c)) return chunk_failure(IDGR, IFILE, pool.size, IERR);
  }
  // Served from the chunk's front, which then moves on, so records of one reference value lie
  // together.
  IPT = pool.start[e];
  pool.untouched[e] = false;
  pool.start[e] += want;
  pool.left[e] -= want;
}

namespace {

// The table of IND on FILE: its dimensions from ITAB (PRODUCT entries) in
// the header, the header block and the cleared entries written; a table of
// two references of type 0 in single precision gets its first chunk.
bool allocate_file_table(const std::string& nm, std::int32_t IND, std::span<const std::int32_t> ITAB,
                         std::int32_t NREF, std::int32_t ITYPE, std::int32_t precision, std::int64_t product,
                         std::int32_t file, std::int32_t& IERR) {
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  auto dim = [&](std::int32_t i) {
    return i < static_cast<std::int32_t>(ITAB.size()) ? ITAB[static_cast<std::size_t>(i)] : 0;
  };
  // The allocated dimensions come from ITAB; missing entries count as 0.
  word(kNWALL) = dim(0);
  if (NREF >= 2) word(kNWALL2) = dim(1);
  if (NREF == 3) word(kNWALL3) = dim(2);
  if (NREF == 2) word(kIDSEQ) = 1;
  std::int32_t status = 0;
  PHED73(nm, IND, NREF, status);
  if (status != 0) {
    IERR = status;
    return false;
  }
  std::int32_t ip = word(kIPTAB);
  // All product + 1 words from kIPTAB are cleared, so every entry starts empty.
  MDCI02(file, ip, static_cast<std::int32_t>(product + 1), 0);
  if (KELE.IERR < 0) {
    IERR = -7313;
    print(" *** ERROR PTAB73, FLAG=" + field(IERR, 6) + " DHS ERROR FLAG=" + field(KELE.IERR, 6));
    print("     Error in allocation of pointer table." + field(IND, 8) + field(word(kIATAB), 8) +
          field(word(kIPTAB), 8) + field(word(kNWTAB), 8));
    return false;
  }
  if (RFPTAB.IPRINT >= 2) {
    print("     Pointer table created. IDGR: " + nm + " IND:" + field(IND, 8));
    print("     NREF:" + field(NREF, 8) + "ITAB:" + field(dim(0), 8) +
          (NREF >= 2 ? field(dim(1), 8) + field(dim(2), 8) : std::string()));
  }
  // Chunks for the first dimension's reference values are made up front; NW 0 serves no record.
  if (NREF == 2 && ITYPE == 0 && precision == 1) {
    std::array<std::int32_t, 1> first{dim(0)};
    std::int32_t ipt = 0;
    CHNK73(nm, first, 0, file, ipt, 0, status);
    // Only a negative chunk status is passed on; the table itself has been made.
    if (status < 0) IERR = status;
  }
  return true;
}

// The open table of IND in a scratch array of its own: when none is free,
// the array of another open table is given back first.
bool allocate_temporary_table(const std::string& nm, std::int32_t IND, std::int32_t NREF, std::int32_t& IERR) {
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  // The unit is named "POINTER TABLE " followed by the 8-character name. The substr below relies
  // on that 14-character prefix.
  std::string unit_name = "POINTER TABLE ";
  unit_name += nm;
  std::int32_t unit = 0, status = 0;
  toolkit_acquire_unit("PTAB73", unit_name, unit, status);
  if (status != 0) {
    std::array<char, 50> found{};
    assign_text(found, "POINTER TABLE");
    std::int32_t other = 0;
    // With no free array, an existing table unit is looked up by the prefix. Its group name is
    // read from characters 15 to 22 of the found name. That table is completed to free its array
    // before one more try.
    toolkit_find_unit("PTAB73", found, other, status);
    if (status == 0) {
      std::int32_t done = 0;
      PTCL73(text_view(found).substr(14, 8), done);
      if (done >= 0) toolkit_acquire_unit("PTAB73", unit_name, unit, status);
      else status = -1;
    }
  }
  if (status != 0) {
    IERR = -7311;
    print(" *** ERROR PTAB73, FLAG=" + field(IERR, 6));
    print(" Scratch array not available.");
    return false;
  }
  word(kIATAB) = unit;
  // Base of the list in the scratch array. kNWALL -1 marks the table as temporary to PTCL73,
  // GREC73 and PHED73.
  word(kIPTAB) = IACD03(unit, 0);
  word(kNWALL) = -1;
  // A single-reference list has its base word cleared.
  if (NREF <= 1) {
    std::int32_t ip = word(kIPTAB);
    std::array<std::int32_t, 1> zero{0};
    NCDW01(unit, ip, 1, zero);
  }
  return true;
}

// The entries of the old table of IND (its header words OLD) copied into
// the new one, the dimensions in use taken over, and the old table released.
bool take_over_old_table(const std::string& nm, std::int32_t IND, std::int32_t NREF,
                         const std::array<std::int32_t, kHeaderWords>& old, bool temporary, std::int32_t& IERR) {
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  auto was = [&](HeaderWord w) { return old[static_cast<std::size_t>(w - 1)]; };
  // Copy the old entries into the new table.
  bool ok = true;
  const std::int32_t from_array = was(kIATAB);
  const std::int32_t old_file = was(kIFTAB);
  // A temporary new table, or one with one reference, takes the old words as one run. That run is
  // kNWTAB + 1 words for one reference. Otherwise it is the kIDSEQ list length of an old temporary
  // list, or the whole old table plus its base word.
  if (NREF <= 1 || temporary) {
    const std::int64_t count = was(kNWALL) < 0 ? (NREF <= 1 ? was(kNWTAB) + 1 : was(kIDSEQ))
                                               : (NREF <= 1 ? was(kNWTAB) + 1
                                                  : table_size(NREF, was(kNWALL), was(kNWALL2), was(kNWALL3)) + 1);
    ok = move_words(from_array, was(kIPTAB), word(kIATAB), word(kIPTAB), old_file, count);
  } else {
    const std::int32_t o2 = std::max(was(kNWALL2), 1), o3 = std::max(was(kNWALL3), 1);
    const std::int32_t n2 = word(kNWALL2), n3 = std::max(word(kNWALL3), 1);
    // A new file table of two or three references is copied row by row, since the row length
    // changes. With old stride o2 = 5 and new n2 = 8, row 3 goes from old base + 11 to new base +
    // 17, kNWTAB2 words.
    for (std::int32_t r1 = 1; ok && r1 <= was(kNWTAB); ++r1) {
      if (NREF == 2) {
        ok = move_words(from_array, was(kIPTAB) + (r1 - 1) * o2 + 1, 0,
                        word(kIPTAB) + (r1 - 1) * n2 + 1, old_file, was(kNWTAB2));
      } else {
        for (std::int32_t r2 = 1; ok && r2 <= was(kNWTAB2); ++r2)
          ok = move_words(from_array, was(kIPTAB) + 1 + o3 * ((r2 - 1) + o2 * (r1 - 1)), 0,
                          word(kIPTAB) + 1 + n3 * ((r2 - 1) + n2 * (r1 - 1)), old_file,
                          was(kNWTAB3));
      }
    }
  }
  if (!ok) {
    IERR = KELE.IERR == -219 ? -7319 : -7314;
    if (IERR == -7319) KELE.IERR = 0;
    print(" *** ERROR PTAB73, ERROR FLAG=" + field(IERR, 6));
    print(IERR == -7319 ? "     Writing is not allowed on this file."
                        : "     Error writing to pointer table.");
    return false;
  }
  // The new header takes over the dimensions in use, the reading position and the reading order.
  for (const HeaderWord h : {kNWTAB, kNWTAB2, kNWTAB3, kIDSEQ, kIDSEQ2, kIDSEQ3, kIDSTRT})
    word(h) = was(h);
  if (!temporary) {
    std::int32_t status = 0;
    PHED73(nm, IND, NREF, status);  // the dimensions in use, taken over
    if (status != 0) {
      IERR = status;
      return false;
    }
  }
  // Release the old table.
  if (was(kNWALL) < 0) {
    if (!release_temporary_array(from_array)) {
      IERR = -7311;
      print(" *** ERROR PTAB73, FLAG=" + field(IERR, 6));
      print(" Scratch array not available.");
      return false;
    }
  } else {
    const std::int64_t size = table_size(NREF, was(kNWALL), was(kNWALL2), was(kNWALL3));
    // A file table is released from its block through its last entry. A block at 1000 with base
    // 1008 and 5000 entries gives 1008 + 5000 - 1000 + 1 = 5009 words, the size write_header_block
    // allocated.
    const std::int32_t start = was(kIFAREA) > 0 ? was(kIFAREA) : was(kIPTAB);
    const std::int32_t length = static_cast<std::int32_t>(was(kIPTAB) + size - start + 1);
    if (from_array > 0) RECD03(from_array, start, length);
    else REMI03(old_file, start, length);
    if (KELE.IERR < 0) {
      IERR = KELE.IERR == -219 ? -7319 : -7322;
      if (IERR == -7319) KELE.IERR = 0;
      print(" *** ERROR PTAB73, ERROR FLAG=" + field(IERR, 6));
      print(IERR == -7319 ? "     Writing is not allowed on this file."
                          : "     Error releasing pointer table.");
      return false;
    }
  }
  return true;
}

}  // namespace

void PTAB73(std::string_view CNAME, std::span<const std::int32_t> ITAB, std::int32_t ICODE,
            std::int32_t& IERR) {
  const std::int32_t file = output_file();
  if (file == 0) {
    // On the sequential media the table is a declaration record.
    write_declaration(CNAME, ITAB, ICODE);
    return;
  }
  // The name is cut or padded to 8 characters before lookup and storage.
  std::array<char, 8> name{};
  assign_text(name, CNAME);
  const std::string nm(text_view(name));
  std::int32_t IND = 0, NREF = 0, ITYPE = 0, st = 0;
  IDGO73(nm, IND, NREF, ITYPE, st);
  std::int32_t precision = 1;
  std::array<std::int32_t, kHeaderWords> old{};
  bool has_old = false;
  auto dim = [&](std::int32_t i) { return i < static_cast<std::int32_t>(ITAB.size()) ? ITAB[static_cast<std::size_t>(i)] : 0; };
  auto dims_text = [&] {
    std::string t;
    for (std::int32_t i = 0; i < NREF; ++i) t += field(dim(i), 8);
    return t;
  };
  auto refuse = [&](std::int32_t code) {
    IERR = code;
    print(" *** ERROR PTAB73, FLAG=" + field(IERR, 6));
    print(" Failure to create pointer table. IDGR: " + nm + field(ICODE, 8) + dims_text());
  };
  if (IND == 0) {
    if (st == kNoPointerTable) {
      // A predefined group keeps its own type and reference count; only the precision digit comes
      // from ICODE. An unknown group takes all three from ICODE, so 252 gives precision 2, type 5
      // and two references. A precision below 1 becomes 1.
      precision = std::max(ICODE / 100, 1);
    } else if (st == kUnknownDataGroup) {
      precision = std::max(ICODE / 100, 1);
      ITYPE = (ICODE % 100) / 10;
      NREF = ICODE % 10;
    } else {
      refuse(-7312);
      return;
    }
    if (RFPTAB.NPTAB >= kHeaderSlots) {
      IERR = -7334;
      print(" *** ERROR PTAB73, ERROR FLAG=" + field(IERR, 6));
      print(" NGROUP:" + field(kHeaderSlots + 1, 4));
      print("     Too many pointer tables. IDGR: " + nm);
      return;
    }
    // The new header takes the slot after the last one used; its words are cleared and its name is
    // stored under that slot number.
    const std::int32_t n = RFPTAB.NPTAB + 1;
    IND = header_index(n);
    for (std::int32_t w = 1; w <= kHeaderWords; ++w) RFPTAB.hdr(IND + w - 1) = 0;
    RFPTAB.NPTAB = n;
    IERR = 0;
    RFTAB.PTNAME[static_cast<std::size_t>(n)] = name;
    if (RFPTAB.IPRINT >= 3) {
      print("     Pointer table to be created. IDGR: " + nm + " IND:" + field(IND, 8));
      print("     NTAB:" + field(ICODE, 8) + " NREF:" + field(NREF, 8) + " IREC:" + field(ITYPE, 8) +
            " ITAB:" + dims_text());
    }
  } else {
    auto w = [&](HeaderWord h) { return RFPTAB.hdr(IND + h - 1); };
    // Type 4 always gets precision 1; other types keep the precision of the existing code.
    precision = ITYPE == 4 ? 1 : std::max(w(kNRTAB) / 100, 1);
    // A temporary table is completed first, so its entries are on the file before sizes are
    // compared.
    if (w(kNWALL) < 0) {
      PTCL73(nm, st);
      if (st < 0) {
        IERR = st;
        return;
      }
    }
    IERR = 7310;
    if (RFPTAB.IPRINT >= 1) print(" Pointer table already exists. IDGR: " + nm);
    const std::array<std::int32_t, 3> used{w(kNWTAB), w(kNWTAB2), w(kNWTAB3)};
    const std::array<std::int32_t, 3> alloc{w(kNWALL), w(kNWALL2), w(kNWALL3)};
    bool same = true;
    // A given dimension smaller than the one in use is refused with note 7333; dimensions of 0 or
    // less are not compared. Nothing is done only when every dimension equals the allocated one.
    for (std::int32_t i = 0; i < std::max(NREF, 1); ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      if (dim(i) > 0 && dim(i) < used[k]) {
        IERR = 7333;
        if (RFPTAB.IPRINT >= 0) {
          print("     WARNING PTAB73, IDGR: " + nm);
          print("     Attempt to reduce pointer table size is ignored.");
        }
        return;
      }
      if (dim(i) != alloc[k]) same = false;
    }
    if (same) {
      if (RFPTAB.IPRINT >= 1) print("     Pointer table already has requested size. IDGR: " + nm);
      return;
    }
    // The old header is kept for take_over_old_table.
    for (std::int32_t h = 1; h <= kHeaderWords; ++h)
      old[static_cast<std::size_t>(h - 1)] = RFPTAB.hdr(IND + h - 1);
    has_old = true;
  }
  auto word = [&](HeaderWord w) -> std::int32_t& { return RFPTAB.hdr(IND + w - 1); };
  auto was = [&](HeaderWord w) { return old[static_cast<std::size_t>(w - 1)]; };
  bool open = false;
  std::int64_t product = 1;
  // A dimension of 0 or less makes the table open; ITAB (10, 0) is open with product 10. With no
  // references, the first entry alone counts.
  for (std::int32_t i = 0; i < std::max(NREF, 1); ++i) {
    open = open || dim(i) <= 0;
    product *= std::max(dim(i), 1);
  }
  // The product limit is checked before the header is rewritten, so that a
  // refused enlargement leaves the existing table as it was.
  if (!open && NREF >= 2 && NREF <= 3 && product > kMaxTableEntries) {
    IERR = -7335;
    print(" *** ERROR PTAB73, ERROR FLAG=" + field(IERR, 6));
    std::string dims;
    for (std::int32_t i = 0; i < NREF; ++i) dims += field(dim(i), 6);
    print("     Maximum reference value exceeded. IDGR: " + nm + " NTAB:" + field(ICODE, 4) +
          " ITAB:" + dims);
    return;
  }
  const std::int32_t keep_plink = word(kIPLINK), keep_suprf = word(kISUPRF);
  // The header is rebuilt from scratch, except for kIPLINK and kISUPRF.
  for (std::int32_t w = 1; w <= kHeaderWords; ++w) RFPTAB.hdr(IND + w - 1) = 0;
  word(kIPLINK) = keep_plink;
  word(kISUPRF) = keep_suprf;
  word(kIFTAB) = file;
  // For example, precision 2, type 5 and two references give 252.
  word(kNRTAB) = precision * 100 + ITYPE * 10 + NREF;
  word(kIDSTRT) = RFPTAB.start_value;

  // Reference counts above 3 can come from the ICODE of an unknown group.
  if (NREF < 0 || NREF > 3) {
    refuse(-7312);
    return;
  }
  bool temporary = false;
  if (!open) {
    if (!allocate_file_table(nm, IND, ITAB, NREF, ITYPE, precision, product, file, IERR)) return;
  } else if (NREF >= 2 && ITYPE == 1) {
    // Open tables of type 1 have no settled meaning: refused.
    refuse(-7312);
    return;
  } else {
    temporary = true;
    if (!allocate_temporary_table(nm, IND, NREF, IERR)) return;
  }

  // Entries of the old table are taken over only when it had a base.
  if (has_old && was(kIPTAB) > 0 && !take_over_old_table(nm, IND, NREF, old, temporary, IERR)) return;
  // For every name except PTAB, the word at kIPLINK on the file gets the block address of a file
  // table, or 0 for a temporary one.
  if (trim_text(nm) != "PTAB" && word(kIPLINK) > 0) {
    std::int32_t ip = word(kIPLINK);
    std::array<std::int32_t, 1> link{word(kIATAB) == 0 ? word(kIFAREA) : 0};
    MAWI02(file, ip, 1, link);
  }
}

namespace detail {
// Clears the pool without releasing any chunk on the file.
void reset_pointer_tables() { free_pool(); }
}  // namespace detail

}  // namespace torvi
