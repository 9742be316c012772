#include "runtime/run_control.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fixed_text.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/arguments.hpp"
#include "runtime/banner.hpp"
#include "runtime/commit_files.hpp"
#include "runtime/commit_journal.hpp"
#include "runtime/configuration.hpp"
#include "runtime/files.hpp"
#include "runtime/folder_lock.hpp"
#include "runtime/frame_windows.hpp"
#include "runtime/named_routines.hpp"
#include "runtime/program_entry.hpp"
#include "runtime/strings.hpp"
#include "runtime/unit_register.hpp"

namespace torvi {
namespace {

using NameText = std::array<char, 90>;

struct NamedValue {
  NameText name;
  NameText value;
};

struct RunControlState {
  std::vector<NamedValue> values;
  std::array<char, 20> program_name{};
  std::int32_t batch = -1;  // -1 not yet decided, 0 no, 1 yes
  std::string print_file;    // the print file of the run start
  bool end_reported = false;  // standard error tells how the run ends
  RunControlState() { blank_text(program_name); }
};

RunControlState& state() {
  static RunControlState s;
  return s;
}

NamedValue* find_value(std::string_view name) {
  NameText wanted;
  assign_text(wanted, name);
  for (NamedValue& entry : state().values)
    if (entry.name == wanted) return &entry;
  return nullptr;
}

constexpr std::int32_t kConfigUnit = 99;

// Shows the failure of a run-start opening and ends the process.
[[noreturn]] void open_failed(std::string_view file, std::int32_t iostat) {
  const std::string code = iostat_text(iostat);
  // The first box names the status too, so that a batch run, which shows no
  // second box, still tells why the file did not open.
  state().end_reported = true;
  // A name that is there but not a regular file says what it is instead; the
  // status of an error that has no status of its own (an I/O error) adds the
  // host's cause.
  std::string what = code;
  if (iostat == io::kNotRegularFile) {
    what = "it is " + io::file_kind(file) + ", not a regular file (" + code + ")";
  } else if (iostat == io::kOpenFailure && io::last_host_error() != 0) {
    what = code + " (" + host_message(io::last_host_error()) + ")";
  }
  MSGBOX(102, "Error opening " + std::string(trim_text(file)) + ": " + what);
  if (!ISBTCH()) {
    std::array<char, 72> status_text{};
    IOSTXT(iostat, status_text);
    MSGBOX(102, trim_text(text_view(status_text)));
  }
  ExitProgram(1);
}

}  // namespace

void NAMVAL(std::string_view OPERATION, std::string_view NAME, std::span<char> VALUE) {
  if (text_equal(OPERATION, "GET")) {
    const NamedValue* entry = find_value(NAME);
    assign_text(VALUE, entry ? text_view(entry->value) : std::string_view());
    return;
  }
  NAMVAL(OPERATION, NAME, text_view(VALUE));
}

void NAMVAL(std::string_view OPERATION, std::string_view NAME, std::string_view VALUE) {
  if (!text_equal(OPERATION, "PUT")) return;
  NamedValue* entry = find_value(NAME);
  if (entry == nullptr) {
    if (state().values.size() >= static_cast<std::size_t>(kNamedValues)) return;
    entry = &state().values.emplace_back();
    assign_text(entry->name, NAME);
  }
  assign_text(entry->value, VALUE);
}

void PRGNAM(std::string_view OPERATION, std::span<char> NAME) {
  if (!OPERATION.empty() && (OPERATION[0] == 'P' || OPERATION[0] == 'p')) {
    PRGNAM(OPERATION, text_view(NAME));
    return;
  }
  assign_text(NAME, text_view(state().program_name));
}

void PRGNAM(std::string_view OPERATION, std::string_view NAME) {
  if (OPERATION.empty() || (OPERATION[0] != 'P' && OPERATION[0] != 'p')) return;
  if (text_length(NAME) == 0) return;
  assign_text(state().program_name, NAME);
}

bool ISBTCH() {
  RunControlState& s = state();
  if (s.batch < 0) {
    std::array<char, 10> mode{};
    std::int32_t status = 0;
    ARGTXT("RUN-MODE", mode, status);
    UPCASE(mode);
    s.batch = text_equal(text_view(mode), "BATCH") ? 1 : 0;
  }
  return s.batch == 1;
}

void ARGTXT(std::string_view NAME, std::span<char> VALUE, std::int32_t& STATUS) {
  blank_text(VALUE);
  OwnedText name = FixedToCStr(NAME);
  if (!name) {
    STATUS = -99;
    return;
  }
  std::int32_t status = 0;
  OwnedText text = GetArgText(*name, status);
  if (status != 0) {
    STATUS = status;
    blank_text(VALUE);
    return;
  }
  STATUS = CStrToFixed(text ? OptionalText(*text) : std::nullopt, VALUE) == 1 ? -4 : 0;
}

void PRGBGN(std::string_view PRGNAM_, std::string_view DESCR, std::string_view VERSN,
            std::string_view IMPUPD, std::string_view NOTES, std::string_view RELDAT,
            std::string_view STYLE, std::int32_t& OK) {
  std::int32_t input = 0, print = 0;
  IOUNIT(2, input, print);
  PRGNAM("PUT", PRGNAM_);
  std::int32_t status = 0;
  CFGFIL(kConfigUnit, PRGNAM_, status);  // a run without configuration goes on
  // The input first: the print file's opening moves an older listing aside,
  // which a run that cannot read its input must not do.
  OPNINP(PRGNAM_, input);
  // The run's folder is locked before anything in it changes: a second run
  // there stops with every file as it was.
  if (lock_folder("") != 0) {
    state().end_reported = true;
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    if (!lock_refusal().empty()) {
      MSGBOX(102, lock_refusal() + " (this run stopped without changing any file)");
    } else {
      MSGBOX(102, "Another run is using the folder " + (error ? std::string(".") : folder) +
                      "; this run stopped without changing any file");
    }
    ExitProgram(1);
  }
  OPNOUT(PRGNAM_, print);
  BANNER(print, PRGNAM_, DESCR, VERSN, IMPUPD, NOTES, RELDAT, STYLE);
  print_lock_notes();  // a folder lock that could not be taken
  // What the lock's mending of an interrupted commit did, now that the
  // print file is open.
  print_commit_mending();

  constexpr std::int32_t kWords = 40;
  constexpr std::size_t kWordLength = 132;
  std::vector<char> words(kWords * kWordLength);
  std::int32_t count = 0;
  CFGVAL("GET", "INSTALLATION", words, kWords, count);
  auto word = [&](std::size_t i) {
    return trim_text(std::string_view(words.data() + i * kWordLength, kWordLength));
  };
  std::string installation(word(0).substr(0, 80));
  for (std::size_t i = 1; i < static_cast<std::size_t>(count); ++i) {
    const std::string_view next = word(i);
    if (installation.size() + 2 > 80) continue;
    installation = (installation + " " + std::string(next)).substr(0, 80);
  }
  if (installation != ",") NAMVAL("PUT", "INSTALLATION", std::string_view(installation));
  OK = -1;
}

bool close_print_unit() {
  std::int32_t input = 0, print = 0;
  IOUNIT(2, input, print);
  const io::UnitInquiry unit = io::inquire_unit(print);
  if (!unit.opened) return true;
  const std::string& file = unit.name;
  std::int32_t iostat = 0;
  CLSUNT(print, iostat);
  if (iostat == 0) return true;
  state().end_reported = true;
  MSGBOX(102, "Error writing " + file + ": " + iostat_text(iostat));
  return false;
}

void PRGEND(std::string_view) {
  if (!close_print_unit()) ExitProgram(1);
  std::int32_t input = 0, print = 0;
  IOUNIT(2, input, print);
  std::int32_t iostat = 0;
  std::array<char, 80> input_file{};
  NAMVAL("GET", "INPFILE", input_file);
  if (text_length(text_view(input_file)) > 0) CLSUNT(input, iostat);
}

void OPNOUT(std::string_view PRGNAM_, std::int32_t IPUNIT) {
  NameText name{};
  NAMVAL("GET", "OUTNAME", name);
  const std::string_view out = trim_text(text_view(name));
  std::int32_t iostat = 0;
  std::string file;
  if (out.empty()) {
    file = std::string(trim_text(PRGNAM_)) + ".MLG";
    OPNPRT(IPUNIT, "", PRGNAM_, ".MLG", "NEW", iostat);
  } else if (out == "NOOPEN") {
    return;
  } else {
    file = std::string(out);
    if (io::inquire_file(file) != 0) {
      state().print_file = file;
      return;
    }
    OPNPRT(IPUNIT, "", file, "", "NEW", iostat);
  }
  if (iostat != 0 && !last_failed_backup().backup.empty()) {
    // The print file is fine; its earlier listing could not be moved aside.
    state().end_reported = true;
    MSGBOX(102, "The backup of the print file could not be made: " + file + " to " +
                    last_failed_backup().backup + ": " + std::strerror(last_failed_backup().error));
    if (!ISBTCH()) MSGBOX(102, "    " + iostat_text(iostat));
    ExitProgram(1);
  }
  if (iostat != 0) open_failed(file, iostat);
  state().print_file = file;
}

std::string print_file_name() { return state().print_file; }

bool run_end_reported() { return state().end_reported; }

void OPNINP(std::string_view, std::int32_t INUNIT) {
  std::array<char, 256> name{};
  NAMVAL("GET", "INPNAME", name);
  if (text_length(text_view(name)) == 0) return;
  std::int32_t iostat = 0;
  OPNFIL(INUNIT, "", text_view(name), "", "READ", "FORMATTED", iostat);
  if (iostat != 0) open_failed(text_view(name), iostat);
}

namespace detail {
void reset_run_control() { state() = RunControlState(); }
}  // namespace detail

}  // namespace torvi
