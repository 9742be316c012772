#include "dhs/channel_io.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "dhs/control_area.hpp"
#include "dhs/error_report.hpp"
#include "dhs/word_files.hpp"
#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/files.hpp"
#include "runtime/output_commit.hpp"
#include "runtime/strings.hpp"
#include "runtime/walkback.hpp"

namespace torvi {

namespace {

// Byte-order mode of each file slot 1 to 100.
std::array<std::int32_t, kByteOrderSlots> ISWTAB = [] {
  std::array<std::int32_t, kByteOrderSlots> table;
  table.fill(-2);
  return table;
}();

// The file of each catalogued unit, by unit index, for the line that names a
// failed write: the unit entry holds only the descriptor.
struct UnitFile {
  std::string name;
  bool scratch = false;
};
std::map<std::int32_t, UnitFile> unit_files;

// Offsets of the words of a unit entry from its unit index.
enum EntryWord : std::int32_t {
  kMark = 0, kPosition = 1, kUnit = 2, kSectorWords = 3, kOrganisation = 4, kStatus = 5,
  kDescriptor = 6
};
constexpr std::int32_t kSequential = 1;
constexpr std::int32_t kDirect = 2;

std::int32_t& entry(std::int32_t indu, EntryWord word) { return DHSWRK.at(indu + word); }

bool entry_in_work_array(std::int32_t indu) { return DHSWRK.holds(indu, kChannelEntryWords); }

// One record of the format with the items, as a text.
std::string fmt(std::string_view format, std::initializer_list<io::FmtArg> items) {
  std::vector<std::string> records;
  io::format_records(format, items, records);
  return records.empty() ? std::string() : records.front();
}

void print(std::string_view line) { io::write_line(KELE.IW, line); }

std::string_view status_word(std::int32_t istat) {
  switch (istat) {
    case 1: return "NEW";
    case 2: return "OLD";
    case 5: return "SCRATCH";
    case 6: return "READ";
    default: return "UNKNOWN";
  }
}

std::int32_t* slot_mode(std::int32_t slot) {
  if (slot < 1 || slot > kByteOrderSlots) return nullptr;
  return &ISWTAB[static_cast<std::size_t>(slot - 1)];
}

// The identification words of a database file: word 2 holds "QUEL".
constexpr std::int32_t kQuelWord = 'Q' | ('U' << 8) | ('E' << 16) | ('L' << 24);

bool is_database_name(std::string_view name) {
  if (name.size() <= 4) return false;
  std::array<char, kChannelNameLength> upper;
  assign_text(upper, name.substr(name.size() - 4));
  UPCASE(std::span<char>(upper.data(), 4));
  return std::string_view(upper.data(), 4) == ".KAQ";
}

// Checks the unit index and organisation of a transfer; on failure reports
// with the routine's error line and returns false.
bool unit_usable(std::int32_t indu, std::int32_t organisation, std::string_view error_line,
                 bool transfer) {
  std::string message;
  if (indu < 1)
    message = fmt("(A,I10)", {"     INDU equal 0 ", indu});
  else if (!entry_in_work_array(indu))
    message = fmt("(A,I10)", {"     INDU beyond the work array ", indu});
  else if (entry(indu, kOrganisation) != organisation)
    message = fmt("(A,I10)", {"     Unit has another organisation, INDU ", indu});
  else if (entry(indu, kSectorWords) < 1)
    message = fmt("(A,I10)", {"     NWS less equal 0 ", entry(indu, kSectorWords)});
  else
    return true;
  report_channel_error(error_line, message, transfer, "");
  return false;
}

// A write (or the commit of the writes) to unit INDU that failed for CAUSE:
// one line on the print unit says what failed on which file, and the run
// keeps it as its write error, which makes the run a failed one.
void report_write_failure(std::int32_t indu, std::string_view operation, std::string_view cause,
                          std::string_view where = "") {
  std::string file = "the file of unit index " + std::to_string(indu);
  if (const auto known = unit_files.find(indu); known != unit_files.end())
    file = (known->second.scratch ? "scratch file " : "file ") + io::host_path(known->second.name);
  const std::string line =
      "Error " + std::string(operation) + " " + file + std::string(where) + ": " + std::string(cause);
  print("     " + line);
  note_data_write_failure(line);
}

// A file that the run makes (a new or unknown file, a scratch file) and that
// could not be opened, for the host's ERROR: it ends the run as a failed write
// to it would, one line on the print unit naming the file and the cause, kept
// as the run's write error. An output of the run made under its TEMPORARY name
// is named so, in the words of the other outputs' failed opens. A file that
// the run only reads or updates is left to the caller's error.
void report_open_failure(std::int32_t requested, const std::string& name, const std::string& temporary,
                         int error) {
  if (requested != 1 && requested != 3 && requested != 5) return;
  const std::string cause = error != 0 ? system_error_text(error) : std::string("unknown cause");
  std::string line;
  if (!temporary.empty()) {
    line = note_output_open_failure(io::host_path(temporary), io::open_error_status(error), cause);
  } else {
    line = "Error opening " + std::string(requested == 5 ? "scratch file " : "file ") + io::host_path(name) +
           ": " + cause;
    note_data_write_failure(line);
  }
  print("     " + line);
}

// Adds the words moved to the status word of INDI when that one is counting.
void count_transfer(std::int32_t indi, std::int32_t words) {
  if (!entry_in_work_array(indi)) return;
  std::int32_t& status = entry(indi, kStatus);
  if (status >= 0) status += words;
}

std::int32_t clamp_words(std::int64_t words) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(words, INT32_MAX));
}

constexpr std::string_view kWriteErrorLine = " *** ERROR ***  Error detected in IOUT00 ";
constexpr std::string_view kReadErrorLine =
    " *** ERROR ***  Error detected in IOUT00( module IINP00) ";

// The checks common to IOUT00 and IINP00; 0 when the transfer may go on.
std::int32_t check_direct(std::int32_t indu, std::int32_t nw, std::size_t buffer_words,
                          std::int32_t ip, std::string_view error_line) {
  if (!unit_usable(indu, kDirect, error_line, true)) return -1;
  const std::int32_t nws = entry(indu, kSectorWords);
  std::string message;
  if (ip < 0 || ip % nws != 0)
    message = fmt("(5X,A,I10)", {"Transfer address not at start of sector : ", ip});
  else if (nw < 0 || static_cast<std::size_t>(nw) > buffer_words)
    message = fmt("(5X,A,I10)", {"Word count outside the caller's array : ", nw});
  else if (nw == 0)
    message = "     Warning: Called with zero words";
  else
    return 0;
  report_channel_error(error_line, message, true, "");
  return nw == 0 ? 0 : -1;
}

// The report of a failed direct transfer; the status to return.
std::int32_t direct_failure(bool write, std::int32_t indu, std::int32_t result, std::int32_t fd,
                            std::int32_t ip, std::int32_t words, std::int32_t error_number) {
  const std::string message = fmt(
      "(5X,A,I5,A,I5,A,I15,A,I10,A,I10)",
      {write ? "Error status from direct access CIO write:" : "Error status from direct access CIO read:",
       result, " File", fd, " Pointer", ip, " Length", words, " Errno:", error_number});
  std::int32_t status = result == 0 ? -100 : result;
  if (error_number == ENOSPC) {
    status = -7;
    KELE.IERR = -7;
  }
  const std::string cause = error_number != 0 ? system_error_text(error_number) : "";
  report_channel_error(write ? kWriteErrorLine : kReadErrorLine, message, true, cause);
  if (write)
    report_write_failure(indu, "writing", cause.empty() ? "status " + std::to_string(result) : cause);
  return status;
}

// The report of a failed sequential operation; the status to return.
std::int32_t sequential_failure(std::string_view what, std::string_view status_label,
                                std::string_view error_line, bool transfer, std::int32_t unit,
                                std::int32_t status) {
  const std::string message =
      fmt("(5X,A,I10,A,I10)", {what, unit, status_label, status});
  report_channel_error(error_line, message, transfer, io_status_text(status));
  return status == io::kEndOfFile ? -1 : -std::abs(status);
}

// The record length of sequential unit INDU when the unit can be used and an
// array of SIZE words holds a record; -1, reported, otherwise.
std::int32_t record_words(std::int32_t INDU, std::size_t size, std::string_view error_line) {
  if (!unit_usable(INDU, kSequential, error_line, true)) return -1;
  const std::int32_t nws = entry(INDU, kSectorWords);
  if (size < static_cast<std::size_t>(nws)) {
    report_channel_error(error_line, fmt("(5X,A,I10)", {"Record longer than the caller's array : ", nws}),
                         true, "");
    return -1;
  }
  return nws;
}

}  // namespace

std::int32_t ICAT00(std::int32_t INDU, std::int32_t NWS, std::int32_t& MXPHYS, std::int32_t IU,
                    std::string_view CNAME, std::int32_t& ISTAT, std::int32_t IORG) {
  constexpr std::string_view kCheckLine = "  ** ERROR **, ICAT00 has detected an error ";
  auto refuse = [&](std::int32_t code, std::string_view text, std::int64_t value) {
    report_channel_error(kCheckLine, fmt("(A,I10)", {text, value}), false, "");
    return code;
  };
  if (INDU < 1) return refuse(-1, "     INDU less equal 0 ", INDU);
  if (!entry_in_work_array(INDU)) return refuse(-1, "     INDU beyond the work array ", INDU);
  if (NWS < 1) return refuse(-2, "     NWS less equal 0 ", NWS);
  const std::int32_t requested = ISTAT;
  if (requested != 1 && requested != 2 && requested != 3 && requested != 5 && requested != 6)
    return refuse(-3, "     Illegal ISTAT :", requested);
  if (IORG != kSequential && IORG != kDirect) return refuse(-4, "     Illegal IORG : ", IORG);
  if (IU < 0) return refuse(-5, "     Negative unit number :", IU);

  // The name of the file, at most 260 characters: a longer one is refused
  // rather than cut, which would open another file.
  const bool scratch = requested == 5;
  std::string name(trim_text(CNAME));
  if (name.empty()) name = fmt("(A,I4.4)", {scratch ? "SCR" : "DHS", IU});
  if (scratch && name.find('/') == std::string::npos) {
    std::array<char, 80> prefix;
    TMPNAM(prefix);
    name = std::string(trim_text(text_view(prefix))) + name;
  }
  if (name.size() > kChannelNameLength)
    return refuse(-6, "     File name longer than 260 characters :",
                  static_cast<std::int64_t>(name.size()));
  const std::string_view status_text = status_word(requested);
  const bool old_file = requested == 2 || requested == 6;

  std::int32_t mark = 0;
  std::int32_t descriptor = IU;
  if (IORG == kSequential) {
    io::OpenOptions options;
    options.form = io::Form::Unformatted;
    options.file = name;
    switch (requested) {
      case 5: options.status = io::OpenStatus::Scratch; break;
      case 6: options.status = io::OpenStatus::Old; options.read_only = true; break;
      case 1: {
        std::int32_t renamed = 0;
        RENFIL(name, name + ".bak", renamed);  // a failed backup is not an error here
        options.status = io::OpenStatus::New;
        break;
      }
      case 2: options.status = io::OpenStatus::Old; break;
      default: options.status = io::OpenStatus::Unknown; break;
    }
    const std::int32_t status = io::open_unit(IU, options);
    if (status != io::kOk) {
      report_open_failure(requested, name, "", io::last_host_error());
      report_channel_error(" *** ERROR ***, ICAT00 has detected CIO I/O  error:",
                           fmt("(A,I10)", {"     Sequential CIO OPEN failed, IOSTAT = ", status}),
                           false, io_status_text(status));
      return status > 0 ? -status : (status < 0 ? status : -1);
    }
    ISTAT = scratch ? 5 : 0;
    mark = old_file ? -1 : 0;
    MXPHYS = 1000000000;
    if (KELE.IPSWSA >= 0)
      print(fmt("(A,A,I5,I10,1X,A)", {" Sequential file opened (CNAME,IU,NWS,STATUS) : ", name, IU,
                                      NWS, status_text}));
  } else {
    std::int32_t error_number = 0, fd = 0, words = 0;
    // An output of the run is made under its temporary name and takes its
    // own name with the other outputs when the run ends without error.
    const std::string temporary = requested == 1 ? output_temporary_of(name) : std::string();
    WordFileOpen(requested, error_number, fd, words, temporary.empty() ? name : temporary);
    // The output's file just made, which alone the commit puts under the name.
    if (struct stat made {}; !temporary.empty() && fd >= 1 && ::fstat(fd, &made) == 0)
      note_output_made(name, made.st_dev, made.st_ino);
    if (fd < 1) {
      report_open_failure(requested, name, temporary, error_number);
      report_channel_error(" *** ERROR ***, ICAT00 has detected CIO I/O  error:",
                           fmt("(A,I10)", {"     Direct access CIO OPEN failed, IOSTAT = ", fd}),
                           false, error_number != 0 ? system_error_text(error_number) : "");
      return fd < 0 ? fd : -1;
    }
    descriptor = fd;
    mark = words;
    if (!scratch) {
      ISTAT = words > 0 ? 3 : 4;
      if (words == 0 && old_file) {
        ISTAT = 0;
        mark = -1;
      }
    }
    MXPHYS = 2147483640;
    if (KELE.IPSWMD >= 0) {
      print(" Direct file opened: " + name);
      print(fmt("(A,I5,I10,I10,I12,1X,A)", {" (IUINP,NWS,IUIDNT,MXPHYS,STATUS) : ", IU, NWS, fd,
                                            mark, status_text}));
    }
  }

  // Byte order of the file slot.
  std::int32_t* mode = slot_mode((INDU + 18) / 19);
  if (mode != nullptr) {
    if (*mode == 2) *mode = -2;
    if (IORG == kDirect && old_file && *mode == -2 && is_database_name(name)) {
      std::array<std::int32_t, 2> head{};
      std::int32_t error_number = 0, done = 0;
      WordFileTransfer(descriptor, 2, 0, 2, head, error_number, done);
      if (done == 2 && head[1] == kQuelWord && head[0] > 65535) {
        *mode = 2;
        WordFileSetSwap(descriptor, 1);
        if (requested == 2) {
          ISTAT = 6;
          print(" File is swapped, only read access is allowed.");
        }
      }
    }
    if (KELE.IPSWMD >= 0) {
      if (*mode == 1) print(" File is swapped (forced)");
      else if (*mode == 2) print(" File is swapped (autodetect)");
      else if (*mode < 0) print(" File is native");
    }
  }

  unit_files[INDU] = {name, scratch};
  entry(INDU, kMark) = mark;
  entry(INDU, kPosition) = 1;
  entry(INDU, kUnit) = IU;
  entry(INDU, kSectorWords) = NWS;
  entry(INDU, kOrganisation) = IORG;
  entry(INDU, kStatus) = -1;
  entry(INDU, kDescriptor) = descriptor;
  return 0;
}

std::int32_t ICSC00(std::int32_t& IU, std::int32_t NWS, std::int32_t& MXPHYS) {
  const std::int32_t indu = DHSWRK.next_free;
  std::int32_t istat = 5;
  const std::int32_t status =
      ICAT00(indu, NWS, MXPHYS, std::abs(IU), "", istat, IU < 0 ? kSequential : kDirect);
  if (status == 0) IU = indu;
  return status;
}

std::int32_t IOUT00(std::int32_t INDU, std::int32_t NW, std::span<const std::int32_t> BUFFER,
                    std::int32_t IP, std::int32_t INDI) {
  if (const std::int32_t refused = check_direct(INDU, NW, BUFFER.size(), IP, kWriteErrorLine);
      refused != 0 || NW == 0)
    return refused;
  const std::int32_t nws = entry(INDU, kSectorWords);
  const std::int32_t fd = entry(INDU, kDescriptor);
  const std::int32_t whole = NW / nws * nws;
  const std::int32_t rest = NW - whole;
  const std::int32_t rounded = rest > 0 ? whole + nws : whole;

  // The whole sectors go straight from the caller's array; the last, partial
  // sector from a sector of its own, zero after the caller's words.
  std::int32_t error_number = 0, done = 0, written = 0;
  if (whole > 0) {
    // The write only reads the buffer; the transfer takes a mutable span
    // because its reads write into it.
    std::span<std::int32_t> words(const_cast<std::int32_t*>(BUFFER.data()),
                                  static_cast<std::size_t>(whole));
    WordFileTransfer(fd, 1, IP, whole, words, error_number, done);
    if (done > 0) written += done;
  }
  if (rest > 0 && done >= 0) {
    std::vector<std::int32_t> sector(static_cast<std::size_t>(nws), 0);
    std::copy_n(BUFFER.begin() + whole, rest, sector.begin());
    WordFileTransfer(fd, 1, static_cast<std::int64_t>(IP) + whole, nws, sector, error_number, done);
    if (done > 0) written += done;
  }
  const std::int32_t result = done < 0 ? done : written;
  if (result < 1) return direct_failure(true, INDU, result, fd, IP, rounded, error_number);

  count_transfer(INDI, result);
  const std::int64_t end = static_cast<std::int64_t>(IP) + result;
  std::int32_t& mark = entry(INDU, kMark);
  if (mark < 0 && -static_cast<std::int64_t>(mark) < end) mark = -clamp_words(end);
  else if (mark >= 0 && mark < end) mark = clamp_words(end);
  DHSPAR.last_status = result;
  return result;
}

std::int32_t IINP00(std::int32_t INDU, std::int32_t NW, std::span<std::int32_t> BUFFER,
                    std::int32_t IP, std::int32_t INDI) {
  if (const std::int32_t refused = check_direct(INDU, NW, BUFFER.size(), IP, kReadErrorLine);
      refused != 0 || NW == 0)
    return refused;
  const std::int32_t fd = entry(INDU, kDescriptor);
  std::int32_t& mark = entry(INDU, kMark);
  std::int64_t wanted = NW;
  if (mark >= 0 && static_cast<std::int64_t>(IP) + NW > mark) wanted = static_cast<std::int64_t>(mark) - IP;
  // Nothing left before the mark: the end of the data, as for an empty read.
  if (wanted <= 0) return -3;

  std::int32_t error_number = 0, done = 0;
  WordFileTransfer(fd, 2, IP, static_cast<std::int32_t>(wanted), BUFFER, error_number, done);
  if (done == 0) return -3;
  if (done < 0)
    return direct_failure(false, INDU, done, fd, IP, static_cast<std::int32_t>(wanted), error_number);

  count_transfer(INDI, done);
  const std::int64_t end = static_cast<std::int64_t>(IP) + done;
  if (mark < 0 && -static_cast<std::int64_t>(mark) < end) mark = -clamp_words(end);
  DHSPAR.last_status = done;
  return done;
}

std::int32_t ITPO00(std::int32_t INDU, std::span<const std::int32_t> BUFFER) {
  constexpr std::string_view kLine = " *** ERROR ***  Error detected in ITPO00";
  const std::int32_t nws = record_words(INDU, BUFFER.size(), kLine);
  if (nws < 0) return -1;
  const std::int32_t unit = entry(INDU, kUnit);
  const std::int32_t status =
      io::write_unformatted(unit, {std::as_bytes(BUFFER.first(static_cast<std::size_t>(nws)))});
  if (status != io::kOk) {
    const std::int32_t failed =
        sequential_failure("Error writing on unit : ", ". Status is :", kLine, true, unit, status);
    report_write_failure(INDU, "writing", io_status_text(status));
    return failed;
  }
  count_transfer(INDU, nws);
  std::int32_t& position = entry(INDU, kPosition);
  position += nws;
  entry(INDU, kMark) = position - 1;
  return nws;
}

std::int32_t ITPI00(std::int32_t INDU, std::span<std::int32_t> BUFFER) {
  constexpr std::string_view kLine = " *** ERROR ***  Error detected in ITPI00";
  const std::int32_t nws = record_words(INDU, BUFFER.size(), kLine);
  if (nws < 0) return -1;
  const std::int32_t unit = entry(INDU, kUnit);
  const std::int32_t status = io::read_unformatted(
      unit, {std::as_writable_bytes(BUFFER.first(static_cast<std::size_t>(nws)))});
  if (status != io::kOk)
    return sequential_failure("Error reading on unit:", ". Status is:", kLine, true, unit, status);
  count_transfer(INDU, nws);
  std::int32_t& position = entry(INDU, kPosition);
  position += nws;
  std::int32_t& mark = entry(INDU, kMark);
  if (mark < 0 && -mark < position - 1) mark = -(position - 1);
  return nws;
}

std::int32_t ITPR00(std::int32_t INDU) {
  constexpr std::string_view kLine = "  ** ERROR **   Error detected in ITPR00";
  if (!unit_usable(INDU, kSequential, kLine, false)) return -1;
  const std::int32_t unit = entry(INDU, kUnit);
  const std::int32_t status = io::rewind_unit(unit);
  if (status != io::kOk)
    return sequential_failure("Error rewinding unit:", ". Status is:", kLine, false, unit, status);
  entry(INDU, kPosition) = 1;
  return 0;
}

std::int32_t ITPB00(std::int32_t INDU) {
  constexpr std::string_view kLine = "  ** ERROR **  Error detected in ITPB00";
  if (!unit_usable(INDU, kSequential, kLine, false)) return -1;
  const std::int32_t unit = entry(INDU, kUnit);
  const std::int32_t status = io::backspace_unit(unit);
  if (status != io::kOk)
    return sequential_failure("Error backspaceing unit:", ". Status is:", kLine, false, unit, status);
  std::int32_t& position = entry(INDU, kPosition);
  position = std::max(1, position - entry(INDU, kSectorWords));
  return 0;
}

std::int32_t ISTR00(std::int32_t INDU) {
  if (entry_in_work_array(INDU)) entry(INDU, kStatus) = 0;
  return 0;
}

std::int32_t IWAT00(std::int32_t INDU) {
  if (entry_in_work_array(INDU)) entry(INDU, kStatus) = -1;
  return 0;
}

std::int32_t ICHK00(std::int32_t INDU, std::int32_t INDI) {
  if (!entry_in_work_array(INDU) || entry(INDU, kStatus) < 0) return 0;
  if (!entry_in_work_array(INDI)) return 0;
  const std::int32_t words = entry(INDI, kStatus);
  entry(INDI, kStatus) = 0;
  return words;
}

std::int32_t ITPC00(std::int32_t INDU) {
  if (!entry_in_work_array(INDU)) return 0;
  std::int32_t& status = entry(INDU, kStatus);
  if (status >= 0) status = 0;
  return std::abs(entry(INDU, kMark));
}

std::int32_t ICMT00(std::int32_t INDU) {
  if (!entry_in_work_array(INDU) || entry(INDU, kOrganisation) != kDirect) return 0;
  std::int32_t error_number = 0, result = 0;
  WordFileCommit(entry(INDU, kDescriptor), error_number, result);
  if (result < 0) report_write_failure(INDU, "committing", system_error_text(error_number), " to disk");
  return result;
}

std::int32_t ICLS00(std::int32_t INDU, std::int32_t /*UNUSED*/) {
  if (!entry_in_work_array(INDU)) return 0;
  if (entry(INDU, kOrganisation) == kSequential) {
    io::close_unit(entry(INDU, kUnit));
  } else if (entry(INDU, kOrganisation) == kDirect) {
    std::int32_t error_number = 0, result = 0;
    WordFileClose(entry(INDU, kDescriptor), error_number, result);
  }
  return 0;
}

std::int32_t DAOP00(std::string_view CNAME, std::int32_t ISTAT) {
  const std::string_view name = trim_text(CNAME);
  if (ISTAT != 1 || name.empty()) return 0;
  // An output of the run keeps its earlier file until the run ends: the
  // backup is made when the new file takes the name.
  if (!output_temporary_of(name).empty()) return 0;
  std::int32_t error_number = 0, status = 0;
  WordFileRenameBak(name, std::string(name) + ".bak", error_number, status);
  if (status >= 0) return 0;
  const std::string cause = status == -17 ? "File name longer than 512 characters"
                                          : system_error_text(error_number);
  report_channel_error(" *** ERROR ***, DAOP00 has detected CIO Rename  error:", "     " + cause,
                       false, "");
  return -205;
}

std::int32_t SWPM00(std::int32_t IMODE, std::int32_t IFILE) {
  std::int32_t* mode = slot_mode(IFILE);
  if (mode == nullptr) return 0;
  if (IMODE != 0) *mode = IMODE;
  return *mode;
}

std::int32_t SWTX00(std::int32_t IFILE, std::span<std::int32_t> TEXT) {
  if (SWPM00(0, IFILE) <= 0 || TEXT.empty()) return 0;
  const std::int32_t words = TEXT[0] % 256;
  if (words <= 1) return words;
  const std::size_t last = std::min(static_cast<std::size_t>(words), TEXT.size());
  for (std::size_t i = 1; i < last; ++i) {
    const auto w = static_cast<std::uint32_t>(TEXT[i]);
    TEXT[i] = static_cast<std::int32_t>((w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) |
                                        (w << 24));
  }
  return words;
}

void PRNT00(std::span<char> TEXT, std::int32_t LEN) {
  const std::size_t length =
      std::min(static_cast<std::size_t>(std::max(LEN, 0)), TEXT.size());
  if (length >= 133) {
    for (int i = 0; i < 3; ++i) print("");
    print(" ** WARNING ** From print routine. ");
    print(fmt("(A,I4,A,I4)", {" Next line has ", static_cast<std::int32_t>(length),
                              " characters - truncated to", 132}));
  }
  print(std::string_view(TEXT.data(), std::min<std::size_t>(length, 131)));
  blank_text(TEXT);
}

namespace {

// Lists the buffers of the chain of entry K, head first, each with its links,
// block address, owner, stamp and first data words. The walk stops at the
// owner, at a link outside the work array, and after as many buffers as the
// pool holds, so that a damaged chain cannot loop.
void trace_chain(std::int32_t k) {
  const std::int32_t nwr = DHSWRK.NWR;
  const std::int32_t limit = DHSWRK.buffers > 0 ? DHSWRK.buffers : 1;
  std::int32_t b = DHSWRK.at(k - 1);
  for (std::int32_t n = 0; n < limit && b != k && DHSWRK.holds(b - 2, nwr + 5); ++n) {
    std::int32_t data[4] = {0, 0, 0, 0};
    for (std::int32_t i = 0; i < 4 && i < nwr; ++i) data[i] = DHSWRK.at(b + 3 + i);
    print(fmt("(6X,A,I8,A,2I8,A,I10,A,I8,A,I10,A,4I12)",
              {"BUFFER", b, " LINKS", DHSWRK.at(b - 2), DHSWRK.at(b - 1), " BLOCK", DHSWRK.at(b),
               " OWNER", DHSWRK.at(b + 1), " STAMP", DHSWRK.at(b + 2), " DATA", data[0], data[1],
               data[2], data[3]}));
    b = DHSWRK.at(b - 1);
  }
}

}  // namespace

void TRAC00(std::int32_t IOP) {
  static constexpr std::string_view kTexts[] = {"IBWT", "IBRD", "IERR", "MAWT", "MARD",
                                                "FLSH", "IAWT", "IARD", "ICHK"};
  const std::int32_t md = std::abs(KELE.IPSWMD);
  const std::int32_t cd = std::abs(KELE.IPSWCD);
  const bool channel_operation = IOP >= 7 && IOP <= 9;
  if (channel_operation) {
    if (md < 3) return;
  } else if (IOP != 3 && cd < 3 && md < 3) {
    return;
  }
  const std::int32_t operation = DHSPAR.trace_operation;
  const std::string_view text =
      operation >= 1 && operation <= 9 ? kTexts[operation - 1] : std::string_view("    ");
  const std::int32_t k = DHSPAR.current_entry;
  const bool entry_known = DHSWRK.holds(k - 18, 19);
  auto field = [&](std::int32_t back) { return entry_known ? DHSWRK.at(k - back) : 0; };

  if (DHSPAR.trace_lines % 25 == 0)
    print(channel_operation
              ? " TEXT OP UNIT INDX    N      IP   IA    INDI    IST       "
                "MRC     INDE    IPF    IPB     IPOS NWTR      NWSI"
              : " TEXT OP UNIT INDX    N      IP   IA    LAD     IST       "
                "MRC     L       IRD    ISKR    IBUF NBUF   IACCL LADASY");
  std::string line = fmt("(1X,A4,I3,3I5,I8,I5,I7,I8,I10,8X,2I8)",
                         {text, IOP, field(3), k, DHSPAR.count, DHSPAR.address,
                          DHSPAR.array_position, DHSPAR.current_buffer, DHSPAR.last_status,
                          field(0), field(2), field(1)});
  if (channel_operation)
    line += fmt("(I8,I5,8X,I8)", {field(9), field(8), field(5)});
  else
    line += fmt("(21X,I8)", {field(7)});
  print(line);
  ++DHSPAR.trace_lines;
  if (entry_known && ((channel_operation && md > 3) || (!channel_operation && (IOP == 3 || md > 3 || cd > 3))))
    trace_chain(k);
}

void ABRT00() { WALK(); }

namespace detail {
void reset_channel_io() {
  ISWTAB.fill(-2);
  unit_files.clear();
  reset_word_files();
}
}  // namespace detail

}  // namespace torvi
