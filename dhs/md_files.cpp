#include "dhs/md_files.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dhs/buffer_flush.hpp"
#include "dhs/buffer_pool.hpp"
#include "dhs/cd_arrays.hpp"
#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/key_table_entries.hpp"
#include "dhs/md_transfers.hpp"
#include "dhs/packed_text.hpp"
#include "dhs/pool_index.hpp"
#include "dhs/pool_words.hpp"
#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/message_module.hpp"

namespace torvi {

using namespace pool;

namespace {

// The work buffer into which key table entries are read: no entry longer than
// this is ever followed.
constexpr std::int32_t kEntryLimit = 300;
// At most this many entries are read from one key table.
constexpr std::int32_t kEntryCountLimit = 1000;
// Continuation files being opened, one inside the other.
std::int32_t extend_depth = 0;

std::int32_t system_precision() {
  std::int32_t nspi = 1;
  IDHS00("NSPI", nspi, 2);
  return nspi;
}

void error_end(std::string_view routine, std::int32_t flag, std::vector<std::string> causes,
               bool blank_before_flag = false, int width = 3) {
  fail_with_report({.routine = routine,
                    .flag = flag,
                    .causes = std::move(causes),
                    .flag_width = width,
                    .blank_before_flag = blank_before_flag});
}



// The head of the entry at word P: its key and its length word. False when the
// words cannot be read within the length in use or are no packed key.
struct EntryHead {
  std::string key;
  std::int32_t key_words = 0;     // words of the packed key (header included)
  std::int32_t length = 0;        // L
  std::array<std::int32_t, 6> words{};
};
bool read_head(std::int32_t file, std::int32_t p, EntryHead& head) {
  const std::int32_t k = 19 * file;
  if (p < 1 || static_cast<std::int64_t>(p) + 5 > length_in_use(k)) return false;
  std::array<float, 6> raw{};
  std::int32_t ip = p;
  MARS02(file, ip, 6, raw);
  if (KELE.IERR < 0) return false;
  for (std::size_t i = 0; i < 6; ++i) head.words[i] = std::bit_cast<std::int32_t>(raw[i]);
  SWTX00(file, head.words);
  const std::int32_t w = head.words[0] % 256;
  if (head.words[0] <= 0 || w < 2 || w > 3 || head.words[1] == 0) return false;
  std::array<char, 8> key{};
  std::int32_t nchar = 0, nwords = 0;
  TPAK73(key, nchar, std::span<std::int32_t>(head.words).first(static_cast<std::size_t>(w)), nwords, 2);
  if (nchar == 0) return false;
  head.key = std::string(trim_text(text_view(key)));
  head.key_words = w;
  head.length = head.words[static_cast<std::size_t>(w)];
  return true;
}

// Reads the L - 1 data words of the entry at P (bounded by the work buffer).
bool read_data(std::int32_t file, std::int32_t p, const EntryHead& head, std::vector<std::int32_t>& data) {
  const std::int32_t n = head.length - 1;
  if (n < 0 || head.length > kEntryLimit) return false;
  const std::int32_t first = p + head.key_words + 1;
  if (static_cast<std::int64_t>(first) + n - 1 > length_in_use(19 * file)) return false;
  std::vector<float> raw(static_cast<std::size_t>(n));
  std::int32_t ip = first;
  MARS02(file, ip, n, raw);
  if (KELE.IERR < 0) return false;
  data.resize(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < raw.size(); ++i) data[i] = std::bit_cast<std::int32_t>(raw[i]);
  return true;
}

bool identification(std::string_view key) {
  for (std::string_view known : {"QUELBA", "SCRATCH", "UNKNOWN", "EMPTY"})
    if (key == known) return true;
  return false;
}

// The failure line of a unit that could not be opened, by channel status.
std::string_view open_failure_text(std::int32_t status) {
  switch (status) {
    case -7: return "     File space not available.";
    case -10: return "     File locked by another user.";
    case -11: return "     File not found.";
    case -12: return "     File already exist.";
    case -13: return "     File could not be created.";
    case -14: return "     File specification in error.";
    case -15: return "     File protection violation.";
    case -16: return "     File rename failed.";
    case -17: return "     File name too long.";
    case -18: return "     File is protected or read only.";
    default: return "";
  }
}

// The status of a failed open of NAME with CIO status CIO: the channel layer
// reports the operating system's cause on the print unit but returns only a
// generic code, so the cause is found again here from the file system:
//   name longer than the channel layer takes           -17 name too long
//   OLD or READ and no such file                       -11 not found
//   NEW or SCRATCH and the file exists                 -12 exists
//   the name is a directory                            -14 specification
//   the file exists and may not be read (or written)   -15 access
//   the device is full (no room for a new file)         -7 no space
// anything else keeps the channel layer's code.
std::int32_t open_failure_status(std::int32_t returned, std::string_view name, std::int32_t cio) {
  const std::string_view trimmed = trim_text(name);
  if (returned == -6 || trimmed.size() > kChannelNameLength) return -17;
  if (trimmed.empty()) return returned;
  const std::string path = io::host_path(trimmed);
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (exists && std::filesystem::is_directory(path, ec)) return -14;
  if ((cio == 2 || cio == 6) && !exists) return -11;
  if ((cio == 1 || cio == 5) && exists) return -12;
  if (exists && ::access(path.c_str(), cio == 6 ? R_OK : (R_OK | W_OK)) != 0) return -15;
  if (!exists) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const auto space = std::filesystem::space(parent.empty() ? "." : parent, ec);
    if (!ec && space.available == 0) return -7;
  }
  return returned;
}

std::int32_t cio_status(std::string_view keyword) {
  if (keyword == "NEW") return 1;
  if (keyword == "OLD" || keyword == "RESTART" || keyword == "EXTEND") return 2;
  if (keyword == "ANY" || keyword == "UNKNOWN" || keyword == "EMPTY") return 3;
  if (keyword == "SCRATCH") return 5;
  if (keyword == "READ") return 6;
  return 0;
}

// ---- allocation accounts in core-data array 10 ----

bool read_account(std::int32_t file, std::array<std::int32_t, 10>& account) {
  std::int32_t ip = 10 * file + 1;
  NCDR01(10, ip, 10, account);
  return KELE.IERR >= 0;
}
bool write_account(std::int32_t file, const std::array<std::int32_t, 10>& account) {
  std::int32_t ip = 10 * file + 1;
  NCDW01(10, ip, 10, account);
  return KELE.IERR >= 0;
}
// A new block of the free-area list at array 10's first free word, cleared.
std::int32_t new_block() {
  const std::int32_t p = ICDR00(10, 10);
  const std::int32_t bs = ICDR00(10, 2);
  if (KELE.IERR < 0 || p < 1 || bs < 1) return 0;
  const std::int32_t block = ICDR00(10, p + 9);
  if (KELE.IERR < 0) return 0;
  std::int32_t ip = p + 9;
  SCDW00(10, ip, block + bs);
  ip = block;
  CDAC01(10, ip, bs, 0);
  return KELE.IERR < 0 ? 0 : block;
}

// Frees every buffer of entry K's chain; modified buffers are written first
// when WRITE. Returns 0 or the failure flag (reported under ROUTINE).
std::int32_t release_chain(std::int32_t k, bool write, std::string_view routine, std::int32_t& written) {
  std::int32_t counted = 0;
  for (std::int32_t b = next(k); b != k && b != 0;) {
    if (++counted > DHSWRK.buffers) {
      error_end(routine, -204, {}, true, 5);
      print(fmt("(5X,A,I8)", {"CHAIN OF BUFFERS IS LINKED IN LOOP. N:", counted}));
      return -204;
    }
    const std::int32_t following = next(b);
    if (write && owner(b) > 0) {
      const std::int32_t n =
          IOUT00(unit_index_word(k), DHSWRK.NWR, data(b), block_address(b), unit_index_word(k));
      if (n != DHSWRK.NWR) {
        error_end(routine, -2, {fmt("(A,I8)", {"*** Error writing buffer to disk. IST:", n})}, true, 5);
        return -2;
      }
      written += DHSWRK.NWR;
    }
    if (owner(b) != 0 && !detail::hash_remove(b)) {
      const std::int32_t index = hash_index(std::abs(owner(b)), block_address(b));
      print(std::string(" ") + std::string(routine) + " Undetected error in hashing table.");
      print(fmt("(A,I8)", {"        Hash value        ", index}));
      print(fmt("(A,I8)", {"        Buffer index   LAD", b}));
      print(fmt("(A,I8)", {"        NRBUF=", owner(b)}));
      print(fmt("(A,I12)", {"        Record address", block_address(b)}));
      DHSPAR.trace_operation = 3;
      TRAC00(3);
      HCHK02();
      ABRT00();
      KELE.IERR = -255;
      return -255;
    }
    unlink(b);
    block_address(b) = 0;
    owner(b) = 0;
    stamp(b) = 0;
    link_tail(header(), b);
    b = following;
  }
  return 0;
}

// Brings the key table of MD-file FILE up to date on the file: the length in
// use in its identification entry and its allocation account. A file whose
// first words are no key table (used raw from word 1) is left as it is.
void refresh_table(std::int32_t file) {
  const std::int32_t k = 19 * file;
  if (KELE.IERR < 0 || maximum_length(k) <= 0 || sector_length(k) < 0 || length_in_use(k) <= 5) return;
  // The flush writes the identification entry and the account and leaves
  // the buffers clean; the close frees them afterwards.
  FLSH02(file);
}

void close_file(std::int32_t file, std::int32_t& written);
void close_files(std::int32_t IFIL);

// Closes the unit of entry K; a file open for writing is committed first, so
// that what the close wrote is on the disk when the run ends.
void close_unit(std::int32_t k) {
  if (maximum_length(k) > 0) {
    const std::int32_t result = ICMT00(unit_index_word(k));
    if (result < 0 && KELE.IERR >= 0)
      error_end("MACL02", -2, {fmt("(A,I8)", {"*** Error committing file to disk. IST:", result})}, true, 5);
  }
  ICLS00(unit_index_word(k), 0);
  maximum_length(k) = 0;
}

}  // namespace

void ALMD03(std::int32_t IFILE, std::int32_t NWR, std::int32_t SWITCH, std::int32_t& MAXLEN,
            std::string_view CSTAT, std::int32_t& IPOS) {
  if (KELE.IERR < 0) return;
  const std::string keyword(trim_text(CSTAT));
  const std::int32_t nspi = system_precision();
  const std::int32_t k = 19 * IFILE;
  auto failed = [&]() {
    if (KELE.IERR >= 0) return false;
    error_end("ALMD03", -1, {});
    return true;
  };
  auto announce = [&](std::string_view what) {
    if (KELE.IPSWAL >= 0) print(fmt("(5X,A,I5,A)", {"MD-FILE", IFILE, what}));
  };
  const bool fresh = keyword == "SCRATCH" || keyword == "UNKNOWN" || keyword == "ANY";
  const bool stored = keyword == "NEW" || keyword == "EMPTY";
  if (fresh || stored) {
    std::array<std::int32_t, 10> account{};
    if (SWITCH > 0) account = {stored ? 2 : 1, 0, 0, 0, NWR + 1, MAXLEN + 1, NWR + 1, 0, 0, 0};
    if (stored && SWITCH > 0) account[1] = IPOS + 4;
    std::vector<std::int32_t> data(static_cast<std::size_t>(10 * nspi), 0);
    std::copy(account.begin(), account.end(), data.begin());
    write_entry(IFILE, IPOS, "ALLOCATE", data);
    if (failed()) return;
    if (SWITCH > 0) account[7] = new_block();
    if (failed()) return;
    write_account(IFILE, account);
    if (failed()) return;
    announce(" ALLOCATION ACCOUNT OPENED");
    return;
  }
  const bool old = keyword == "OLD", read = keyword == "READ", restart = keyword == "RESTART";
  if (!old && !read && !restart) {
    KELE.IERR = -2;
    print("UNKNOWN FILE STATUS KEYWORD:" + keyword);
    error_end("ALMD03", -2, {});
    return;
  }
  // The stored account: a failed read is no error.
  std::array<std::int32_t, 10> stored_account{};
  bool found = false;
  EntryHead head;
  if (read_head(IFILE, IPOS, head) && head.key == "ALLOCATE") {
    const std::int32_t precision = restart ? nspi : std::max(attribute(k) / 1000, 1);
    std::vector<float> raw(static_cast<std::size_t>(10 * precision));
    std::int32_t ip = IPOS + head.key_words + 1;
    if (static_cast<std::int64_t>(ip) + 10 * precision - 1 <= length_in_use(k)) {
      MARS02(IFILE, ip, 10 * precision, raw);
      if (KELE.IERR >= 0) {
        for (std::size_t i = 0; i < 10; ++i) stored_account[i] = std::bit_cast<std::int32_t>(raw[i]);
        found = true;
        IPOS = ip;
      }
    }
  }
  if (KELE.IERR < 0) KELE.IERR = 0;
  const bool convert = attribute(k) / 1000 == 1 && nspi == 2;
  if (old) {
    std::array<std::int32_t, 10> account{};
    if (found && stored_account[0] == 1) {
      announce(" ALLOCATION ACCOUNT OPENED");
      return;
    }
    if (found && stored_account[0] == 2 && SWITCH > 0) {
      account = stored_account;
      if (convert) {
        account[2] = account[2] / 2 + 1;
        account[3] = (account[3] + 1) / 2;
        account[4] = account[4] / 2 + 1;
        account[6] = (account[6] + 1) / 2;
        MAXLEN = (account[5] - 1) / 2;
      }
      account[5] = std::abs(MAXLEN) + 1;
      account[7] = new_block();
      if (failed()) return;
    } else {
      if (!read_account(IFILE, account)) return (void)failed();
      account[0] = 0;
    }
    write_account(IFILE, account);
    if (failed()) return;
    announce(" ALLOCATION ACCOUNT OPENED");
    return;
  }
  if (read) {
    if (found) {
      std::array<std::int32_t, 10> account = stored_account;
      account[0] = 3;
      account[7] = 0;
      MAXLEN = account[5] - 1;
      write_account(IFILE, account);
      if (failed()) return;
    }
    announce(" ALLOCATION ACCOUNT OPENED");
    return;
  }
  // RESTART
  if (!found) return;
  std::array<std::int32_t, 10> account{};
  if (!read_account(IFILE, account)) return (void)failed();
  if (stored_account[0] == 1) {
    account[5] = MAXLEN + 1;
    if (account[0] != 2) length_in_use(k) = account[4] - 1;
  } else if (stored_account[0] == 2) {
    account = stored_account;
    account[5] = std::abs(MAXLEN) + 1;
  } else {
    return;
  }
  write_account(IFILE, account);
  if (failed()) return;
  announce(" ALLOCATION ACCOUNT MODIFIED");
}

namespace {

// Writes the key table of a new, scratch, unknown or empty file FILE: its
// identification entry (with the file name for a new file), its allocation
// entries and IEND. False when a write failed.
bool write_new_key_table(std::int32_t file, const std::string& keyword, std::string_view CNAME, std::int32_t type,
                         std::int32_t nspi, std::int32_t IUNIT, std::int32_t nwr, std::int32_t& maxlen) {
  std::int32_t ip = 1;
  if (keyword == "NEW") {
    if (nspi >= 2) {
      std::vector<std::int32_t> id(static_cast<std::size_t>(nspi + 4), 0);
      id[1] = type;
      id[2] = nspi;
      write_entry(file, ip, "QUELBA", id);
    } else {
      const std::array<std::int32_t, 4> id{0, type, nspi, 0};
      write_entry(file, ip, "QUELBA", id);
    }
    std::array<char, kPackedTextMaxCharacters> text{};
    const std::string_view name = trim_text(CNAME);
    assign_text(text, name.substr(0, std::min<std::size_t>(name.size(), text.size())));
    std::array<std::int32_t, kPackedTextMaxWords> packed{};
    std::int32_t nchar = 0, nwords = 0;
    TPAK73(std::span<char>(text).first(std::max<std::size_t>(std::min(name.size(), text.size()), 1)), nchar,
           packed, nwords, 1);
    write_entry(file, ip, "FILENAME", std::span<const std::int32_t>(packed).first(static_cast<std::size_t>(nwords)));
  } else {
    const std::array<std::int32_t, 2> id{0, type};
    write_entry(file, ip, keyword, id);
  }
  if (IUNIT > 0) ALMD03(file, nwr, IUNIT, maxlen, keyword == "NEW" ? "NEW" : (keyword == "EMPTY" ? "EMPTY" : "SCRATCH"), ip);
  const std::array<std::int32_t, 4> end{0, 0, 0, 0};
  write_entry(file, ip, "IEND", end);
  return KELE.IERR >= 0;
}

// An identification entry in a data type that this version cannot process.
void refuse_identification(std::int32_t file, std::span<char> CSTAT) {
  assign_text(CSTAT, "ERROR");
  KELE.IERR = -204;
  for (int i = 0; i < 3; ++i) print("");
  print(" *** ERROR RETURN FROM MAOP02 ***");
  print(fmt("(5X,A,I8)", {"ERROR FLAG =", -204}));
  const std::string line = fmt("(A,I8,A)", {" *** Integer data type in file:", file,
                                            " cannot be processed by this library version."});
  print(line);
  std::vector<char> text(line.begin(), line.end());
  PRNT00(text, static_cast<std::int32_t>(text.size()));
}

// What the walk of a key table does after an entry: the next entry, stop
// reading the table, or end the open in error.
enum class Entry { next, stop, failed };

// The identification entry at P of the key table of FILE (slot word K): the
// file's data type and precision, and its length in use, checked against the
// words in the file; a table with no entries beyond it leaves the file EMPTY.
Entry identification_entry(std::int32_t k, std::int32_t file, std::int32_t p, const EntryHead& head,
                           std::int32_t after, const std::string& keyword, std::int32_t type, std::int32_t nspi,
                           std::int32_t nwr, std::span<char> CSTAT) {
  if (head.length < 3 || head.length > 10) {
    refuse_identification(file, CSTAT);
    return Entry::failed;
  }
  std::vector<std::int32_t> d;
  if (!read_data(file, p, head, d)) return Entry::stop;
  const std::int32_t file_type = d[1] % 1000 != 0 ? d[1] % 1000 : type;
  const std::int32_t precision = head.length == 3 ? 1 : d[2];
  std::int32_t used = d[0];
  if (precision == nspi) {
    if (precision == 2 && head.length > 4) used = d[3];
    attribute(k) = nspi * 1000 + file_type;
  } else if (precision == 1) {
    attribute(k) = 1000 + file_type;
    used = (d[0] + 1) / nspi;
  } else {
    refuse_identification(file, CSTAT);
    return Entry::failed;
  }
  length_in_use(k) = used;
  // The words in the file when it was opened (the unit's mark): a table
  // that claims more was cut short, and its missing words would read as
  // zeros.
  const std::int32_t in_file = DHSWRK.at(unit_index_word(k));
  if (used > in_file) {
    std::int32_t written = 0;
    release_chain(k, false, "MAOP02", written);
    ICLS00(unit_index_word(k), 0);
    for (std::int32_t w = k - 6; w <= k; ++w) DHSWRK.at(w) = 0;
    assign_text(CSTAT, "ERROR");
    error_end("MAOP02", -204, {fmt("(A,I12,A,I12,A)", {"*** Length in use beyond the end of the file:", used,
                                                       " words in use,", in_file, " in the file."})});
    return Entry::failed;
  }
  if ((keyword == "OLD" && (used <= after - 1 || used <= nwr)) ||
      (keyword == "RESTART" && after - 1 >= used))
    assign_text(CSTAT, "EMPTY");
  return Entry::next;
}

// The EXTEND entry at P of the key table of FILE (slot word K): the
// continuation file it names, opened in the slot the file's link gives.
Entry extension_entry(std::int32_t k, std::int32_t file, std::int32_t p, const EntryHead& head,
                      const std::string& keyword, std::int32_t IUNIT, std::int32_t NWSC) {
  // The file goes on in a continuation file, opened in the slot that
  // the file's link names (minus that slot's entry index).
  std::vector<std::int32_t> d;
  if (!read_data(file, p, head, d) || d.size() < 5) return Entry::stop;
  std::array<char, kPackedTextMaxCharacters> name{};
  std::int32_t nchar = 0, nwords = 0;
  TPAK73(name, nchar, std::span<std::int32_t>(d).subspan(4), nwords, 2);
  const std::string cname(trim_text(std::string_view(name.data(), static_cast<std::size_t>(std::max(nchar, 0)))));
  const std::int32_t link = continuation(k);
  const std::int32_t kc = -link;
  const std::int32_t cfile = kc / 19;
  // The slot must be another MD-file entry with a unit of its own.
  const std::int32_t cunit = link < 0 && kc % 19 == 0 && cfile >= 1 && cfile <= DHSWRK.md_files && cfile != file
                                 ? DHSWRK.at(kc - 16)
                                 : 0;
  if (cfile >= 1 && cfile <= DHSWRK.md_files && link < 0 && maximum_length(kc) != 0 && length_in_use(kc) != 0) {
    error_end("MAOP02", -208, {fmt("(A,I8)", {"*** File is open, IFILE:", cfile})});
    return Entry::failed;
  }
  if (cunit <= 0 || extend_depth >= DHSWRK.md_files) {
    print("");
    error_end("MAOP02", -7, {"Extension file control packet not defined.",
                             "Unable to open Extension file: " + cname});
    return Entry::failed;
  }
  continuation(k) = kc;
  std::array<char, 8> cstat{};
  assign_text(cstat, "EXTEND");
  std::int32_t nwsc = NWSC;
  ++extend_depth;
  MAOP02(cfile, nwsc, IUNIT > 0 ? cunit : -cunit, cname, cstat);
  --extend_depth;
  if (KELE.IERR < 0) {
    continuation(k) = link;
    return Entry::failed;
  }
  // The continuation holds at most the length its entry gives, and is
  // read only when this file is.
  const std::int32_t limit = d[0] > 0 ? std::min(d[0], std::abs(maximum_length(kc))) : std::abs(maximum_length(kc));
  maximum_length(kc) = (keyword == "READ" || maximum_length(k) < 0) ? -limit : limit;
  return Entry::stop;
}

}  // namespace

void MAOP02(std::int32_t IFILE, std::int32_t& NWSC, std::int32_t IUNIT, std::string_view CNAME,
            std::span<char> CSTAT) {
  if (KELE.IERR < 0) return;
  const std::int32_t file = IFILE % (1 << 30);
  const std::string keyword(trim_text(text_view(CSTAT)));
  if (file < 1 || file > DHSWRK.md_files) {
    print("");
    error_end("MAOP02", -202, {fmt("(A,I8,A,I8)", {"*** FILE NUMBER IS WRONG", file, " MAXIMUM", DHSWRK.md_files})});
    return;
  }
  const std::int32_t cio = cio_status(keyword);
  if (cio == 0) {
    // A keyword not in the list is refused rather than run with a guess.
    error_end("MAOP02", -203, {"*** UNKNOWN FILE STATUS KEYWORD: " + keyword});
    return;
  }
  const std::int32_t k = 19 * file;
  if (maximum_length(k) != 0 && length_in_use(k) != 0) {
    error_end("MAOP02", -208, {fmt("(A,I8)", {"*** File is open, IFILE:", file})});
    return;
  }
  if (NWSC == 0) {
    error_end("MAOP02", -206, {fmt("(A,I8,A)", {"*** NWS=0 I=", file, " ILLEGAL FOR STANDARD VERSION ***"})});
    return;
  }
  const std::int32_t nwr = DHSWRK.NWR;
  const std::int32_t sector_words = NWSC < 0 ? -NWSC : (NWSC == 1 ? nwr : NWSC);
  if (cio == 1 && DAOP00(CNAME, 1) != 0) {
    std::string line = fmt("(A,I10)", {"     RENAME failed, IER = ", -205});
    std::vector<char> text(line.begin(), line.end());
    PRNT00(text, static_cast<std::int32_t>(text.size()));
    error_end("MAOP02", -205, {});
    return;
  }
  const std::int32_t unit = std::abs(IUNIT);
  std::int32_t largest = 0, outcome = cio;
  const std::int32_t returned = ICAT00(k - 18, sector_words, largest, unit, CNAME, outcome, 2);
  const std::string name_line = std::string(17, ' ') + " NAME   " + std::string(trim_text(CNAME));
  const std::string status_line = std::string(17, ' ') + " STATUS " + keyword;
  if (returned < 0) {
    const std::int32_t status = open_failure_status(returned, CNAME, cio);
    KELE.IERR = status;
    if (KELE.IPSWMD != -1) {
      print(fmt("(A,I5,A,I4,A,I4,A,I8)", {" *** MD-FILE", file, " NOT OPENED. UNIT", unit, " INDEX", k - 18,
                                         " STATUS:", status}));
      print(name_line);
      print(status_line);
      const std::string_view cause = open_failure_text(status);
      if (!cause.empty()) print(cause);
    }
    assign_text(CSTAT, "ERROR");
    for (std::int32_t w = k - 6; w <= k; ++w) DHSWRK.at(w) = 0;
    return;
  }
  if (KELE.IPSWMD >= 0) {
    print(fmt("(5X,A,I5,A,I4,A,I4,A,I15,A,A,I6)", {"MD-FILE", file, " OPENED ON UNIT", unit, " WITH INDEX",
                                                    k - 18, " MAX LENGTH=", largest, " WORDS",
                                                    " AND BLOCKSIZE=", sector_words}));
    print(name_line);
    print(status_line);
  }
  const std::int32_t nspi = system_precision();
  const std::int32_t type = attribute(k) % 1000 != 0 ? attribute(k) % 1000 : DHSPAR.NIPRL % 1000;
  state_word(k) = -1;
  attribute(k) = nspi * 1000 + type;
  sector_length(k) = NWSC < 0 ? -sector_words : sector_words;
  NWSC = sector_length(k);
  maximum_length(k) = (cio == 6 || outcome == 6) ? -largest : largest;
  unit_index_word(k) = k - 18;
  prev(k) = next(k) = k;
  length_in_use(k) = 0;
  if (cio == 2 && outcome == 6) {
    MSGPUT("Only Reading is allowed from existing file ");
    MSGUSE(2);
  }
  if (NWSC < 0) {
    DHSPAR.direction = 2;
    return;
  }

  std::int32_t maxlen = std::abs(maximum_length(k));
  bool results = false;
  auto finish = [&]() {
    DHSPAR.direction = 2;
    if (KELE.IERR >= 0 && results) assign_text(CSTAT, "RESULTS");
  };
  if (keyword == "NEW" || keyword == "SCRATCH" || keyword == "UNKNOWN" || keyword == "EMPTY") {
    if (!write_new_key_table(file, keyword, CNAME, type, nspi, IUNIT, nwr, maxlen)) return;
    assign_text(CSTAT, "EMPTY");
    return finish();
  }
  if (keyword == "ANY") return finish();

  // OLD, EXTEND, READ, RESTART: the key table is read from word 1.
  length_in_use(k) = nwr;
  std::int32_t p = 1;
  for (std::int32_t count = 0; count < kEntryCountLimit; ++count) {
    EntryHead head;
    if (!read_head(file, p, head)) break;
    const std::int32_t after = p + head.key_words + head.length;
    if (identification(head.key)) {
      const Entry entry = identification_entry(k, file, p, head, after, keyword, type, nspi, nwr, CSTAT);
      if (entry == Entry::failed) return;
      if (entry == Entry::stop) break;
    } else if (head.key == "FILENAME") {
      // skipped
    } else if (head.key == "ALLOCATE") {
      if (IUNIT > 0) {
        std::int32_t ipos = p;
        ALMD03(file, nwr, IUNIT, maxlen, keyword == "EXTEND" ? "OLD" : keyword, ipos);
        if (KELE.IERR < 0) return;
      }
      if (keyword == "RESTART") break;
    } else if (head.key == "RESULTS" && keyword != "RESTART") {
      results = true;
      if (KELE.IPSWMD > 0) print(fmt("(5X,A,I5,A)", {"MD-FILE", file, " Is Quelba direct access Results file."}));
    } else if (head.key == "IEXT" && keyword != "RESTART") {
      std::vector<std::int32_t> d;
      if (!read_data(file, p, head, d) || d.size() < 2) break;
      const std::int32_t next_p = (attribute(k) / 1000 == 2) ? d[0] : d[1];
      if (next_p <= p) break;  // a table that points backwards would loop
      p = next_p;
      continue;
    } else if (head.key == "EXTEND" && keyword != "RESTART") {
      // The file goes on in a continuation file; the table ends there.
      if (extension_entry(k, file, p, head, keyword, IUNIT, NWSC) == Entry::failed) return;
      break;
    } else {
      break;
    }
    p = after;
  }
  finish();
}

namespace {

void close_file(std::int32_t file, std::int32_t& written) {
  for (std::int32_t depth = 0; depth <= DHSWRK.md_files && file >= 1 && file <= DHSWRK.md_files; ++depth) {
    const std::int32_t k = 19 * file;
    if (KELE.IERR >= 0 && sector_length(k) >= 0) refresh_table(file);
    const bool sound = KELE.IERR >= 0;
    if (sound && async_state(k) < 0) {
      const std::int32_t status = detail::finish_write_behind(k, "MACL02");
      if (status < 0) {
        error_end("MACL02", -211, {fmt("(A,I8)", {"*** Error from finish of asyncronous transfer. IST:", status})},
                  true, 5);
      }
    }
    // After a failure of this close the buffers are freed without being written.
    if (release_chain(k, KELE.IERR >= 0, "MACL02", written) == -255) return;
    close_unit(k);
    length_in_use(k) = 0;
    const std::int32_t link = continuation(k);
    if (link <= 0) return;
    continuation(k) = -link;
    file = link / 19;
  }
}

}  // namespace

void MACL02(std::int32_t IFIL) {
  // A close after an error still saves what was written: the error of the
  // caller is set aside while the buffers and key tables are written back,
  // and comes back afterwards (a failure of the close itself is reported).
  const std::int32_t held = KELE.IERR;
  if (held < 0) KELE.IERR = 0;
  close_files(IFIL);
  if (held < 0) KELE.IERR = held;
}

namespace {

void close_files(std::int32_t IFIL) {
  const std::int32_t file = IFIL % (1 << 30);
  if (KELE.IPSWMD > 2) {
    print("");
    print(fmt("(A,I5)", {"     ENTERING MACL02 : IFIL=", file}));
  }
  std::int32_t written = 0;
  auto leave = [&]() {
    if (KELE.IPSWMD >= 1) {
      print("");
      print(fmt("(A,I8)", {"     LEAVING MACL02 : NW=", written}));
    }
  };
  if (file < 0 || file > DHSWRK.md_files) {
    error_end("MACL02", -201, {fmt("(A,I8,A,I8)", {"*** FILE NUMBER IS WRONG", file, " MAXIMUM", DHSWRK.md_files})},
              true, 5);
    return leave();
  }
  if (file == 0) {
    for (std::int32_t i = 1; i <= DHSWRK.md_files; ++i) refresh_table(i);
    if (KELE.IERR >= 0) {
      CLOS02();
    } else {
      // The units are closed below; their buffers are freed unwritten.
      for (std::int32_t i = 1; i <= DHSWRK.md_files; ++i)
        if (maximum_length(19 * i) != 0) release_chain(19 * i, false, "MACL02", written);
    }
    for (std::int32_t i = 1; i <= DHSWRK.md_files; ++i) {
      const std::int32_t k = 19 * i;
      if (maximum_length(k) != 0) close_unit(k);
      length_in_use(k) = 0;
    }
    if (DHSWRK.cd_files == 2) {
      for (const std::int32_t k : {cd_store.master, cd_store.cd_file})
        if (k > 0 && maximum_length(k) != 0) close_unit(k);
    }
    return leave();
  }
  const std::int32_t k = 19 * file;
  if (maximum_length(k) == 0) {
    KELE.IERR = 209;
    if (KELE.IPSWMD >= 0)
      print(fmt("(A,I5,A,A,I4,A,I12,A,I12)", {" *** MD-FILE", file, " IS NOT OPEN.", "     NIPREA", attribute(k),
                                             " MRC", length_in_use(k), " KMAX", maximum_length(k)}));
    length_in_use(k) = 0;
    return leave();
  }
  close_file(file, written);
  leave();
}

}  // namespace

void CLOS02() {
  if (KELE.IERR < 0) return;
  const bool traced = KELE.IPSWCD > 0 || KELE.IPSWMD > 0;
  if (traced) {
    print("");
    print("     ENTERING CLOS02");
  }
  DHSPAR.trace_operation = 6;
  const std::int32_t h = header();
  const std::int32_t size = table_size();
  if (h < 1 || size < 1) return;
  const std::int32_t nwr = DHSWRK.NWR;
  auto fail = [&](std::int32_t flag) {
    fail_with_report({.routine = "CLOS02", .flag = flag, .blank_lines = 1, .walk_back = false});
  };
  // The buffers: those of the main area from the first buffer, then those of
  // the extended area; the ones the pool never handed out belong to nobody.
  for (std::int32_t n = 0; n < touched_count(); ++n) {
    const std::int32_t b = touched_buffer(n);
    if (owner(b) == 0) continue;
    const std::int32_t k = std::abs(owner(b));
    if (async_state(k) < 0) {
      const std::int32_t status = detail::finish_write_behind(k, "CLOS02");
      if (status < 0) return fail(status == -7 ? -7 : -12);
    }
    if (owner(b) > 0) {
      const std::int32_t n = IOUT00(unit_index_word(k), nwr, data(b), block_address(b), unit_index_word(k));
      if (n != nwr) return fail(-1);
    }
    if (prev(b) > 0 && next(b) > 0) unlink(b);
    block_address(b) = 0;
    owner(b) = 0;
    stamp(b) = 0;
    link_tail(h, b);
  }
  for (std::int32_t i = 0; i < size; ++i) slot(i) = 0;
  slot_lists_clear();
  DHSPAR.use_clock = 1;
  if (traced) {
    print("");
    print("     LEAVING CLOS02");
  }
}

}  // namespace torvi
