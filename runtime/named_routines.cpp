/*
 * Keeps a process-wide list of named routines that RegisterRoutine fills and LookupRoutine
 * searches front to back, returning the first entry that matches. The fixed-length wrappers trim
 * trailing blanks before calling either one, and they file with flag 1. GETVRS looks up an
 * identification routine, lets it fill six blanked fields and copies the field chosen by KIND into
 * TEXT. It also records in a shared status whether it called a routine. reset_named_routines
 * returns the list, the version counter and that status to their start.
 */
#include "runtime/named_routines.hpp"

#include <array>
#include <new>
#include <string>
#include <vector>

#include "platform/fixed_text.hpp"

namespace torvi {

namespace {

// Names compared without regard to letter case are cut to this many
// characters first.
constexpr std::size_t kCaselessLength = 95;

// flag is stored as given; only the value 1 turns on caseless matching for the entry.
struct Entry {
  std::string name;
  std::int32_t flag = 0;
  Routine routine;
};

// ident_status is written by GETVRS on every call and read or overridden through IdentStatus;
// version_counter gives the number of the next VERSION_ name.
struct Registry {
  std::vector<Entry> entries;      // in the order filed; nothing is removed
  std::int32_t version_counter = 0;
  std::int32_t ident_status = 0;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// The caseless match depends on the stored entry's flag, not the caller's. Example: an entry
// "Main" filed with flag 1 matches "MAIN", but with flag 0 it does not.
bool matches(const Entry& entry, std::string_view name) {
  if (entry.name == name) return true;
  if (entry.flag != 1) return false;
  const std::string_view a = std::string_view(entry.name).substr(0, kCaselessLength);
  const std::string_view b = name.substr(0, kCaselessLength);
  return SameTextNoCase(a, b) == 1;
}

Entry* find_entry(std::string_view name) {
  for (Entry& entry : registry().entries)
    if (matches(entry, name)) return &entry;
  return nullptr;
}

bool is_null(const Routine& routine) {
  if (std::holds_alternative<std::monostate>(routine)) return true;
  if (const auto* plain = std::get_if<PlainRoutine>(&routine)) return *plain == nullptr;
  return std::get<IdentificationRoutine>(routine) == nullptr;
}

}  // namespace

// A match keeps the entry's first spelling and position and replaces only routine and flag.
// Copying the name or growing the list can throw bad_alloc, which becomes -99.
std::int32_t RegisterRoutine(Routine routine, OptionalText name, std::int32_t flag) {
  if (!name || name->empty()) return 1;
  try {
    if (Entry* entry = find_entry(*name)) {
      entry->routine = routine;
      entry->flag = flag;
    } else {
      registry().entries.push_back(Entry{std::string(*name), flag, routine});
    }
  } catch (const std::bad_alloc&) {
    return -99;
  }
  return 0;
}

// A null name gives the empty alternative. An empty name is searched, but it can never have been
// filed.
Routine LookupRoutine(OptionalText name) {
  if (!name) return {};
  const Entry* entry = find_entry(*name);
  return entry ? entry->routine : Routine{};
}

void RegisterFixedName(Routine routine, std::string_view NAME, std::int32_t& STATUS) {
  STATUS = RegisterRoutine(routine, trim_text(NAME), 1);
}

void LookupFixedName(std::string_view NAME, Routine& ROUTINE, std::int32_t& STATUS) {
  ROUTINE = LookupRoutine(trim_text(NAME));
  // Found by is_null, so an entry holding a null pointer of either kind also gives 1.
  STATUS = is_null(ROUTINE) ? 1 : 0;
}

// The counter moves on only after status 0. Example: after two filings the next routine goes under
// VERSION_2.
void RegisterVersionRoutine(IdentificationRoutine routine) {
  std::array<char, 20> name{};
  assign_text(name, "VERSION_" + std::to_string(registry().version_counter));
  std::int32_t status = 0;
  RegisterFixedName(routine, text_view(name), status);
  if (status == 0) ++registry().version_counter;
}

// The fields are blanked before any call, so a field the routine leaves alone, or a missing
// routine, yields blanks.
void GETVRS(std::string_view NAME, std::string_view KIND, std::span<char> TEXT) {
  std::array<char, 20> name{};
  std::array<char, 255> description{};
  std::array<char, 20> version{};
  std::array<char, 20> update{};
  std::array<char, 100> notes{};
  std::array<char, 20> release_date{};

  Routine routine;
  std::int32_t status = 0;
  LookupFixedName(NAME, routine, status);
  // Only an identification routine can fill the fields; a routine of another
  // kind filed under the name counts as none.
  for (std::span<char> field : {std::span<char>(name), std::span<char>(description),
                                 std::span<char>(version), std::span<char>(update),
                                 std::span<char>(notes), std::span<char>(release_date)})
    blank_text(field);
  // Only an identification routine can fill the fields; a routine of another
  // kind filed under the name counts as none.
  const auto* identify = std::get_if<IdentificationRoutine>(&routine);
  if (status == 0 && identify != nullptr) {
    (*identify)(name, description, version, update, notes, release_date);
    registry().ident_status = 0;
  } else {
    registry().ident_status = 1;
  }

  // Only KIND's first character counts, and case matters: "Version" selects the version and
  // "version" the error text.
  switch (KIND.empty() ? ' ' : KIND[0]) {
    case 'P': assign_text(TEXT, text_view(name)); break;
    case 'S': assign_text(TEXT, text_view(description)); break;
    case 'V': assign_text(TEXT, text_view(version)); break;
    case 'I': assign_text(TEXT, text_view(update)); break;
    case 'R': assign_text(TEXT, text_view(notes)); break;
    case 'D': assign_text(TEXT, text_view(release_date)); break;
    default: assign_text(TEXT, "Error in GETVRS"); break;
  }
}

// This lookup decides between null and a text; GETVRS looks the name up again, trimmed, and sets
// ident_status.
OwnedText CallVersionRoutine(OptionalText name, OptionalText kind) {
  if (!name || !kind) return std::nullopt;
  const Routine routine = LookupRoutine(*name);
  const auto* identify = std::get_if<IdentificationRoutine>(&routine);
  if (identify == nullptr || *identify == nullptr) return std::nullopt;
  std::array<char, 255> text{};
  GETVRS(*name, *kind, text);
  return FixedToCStr(text_view(text));
}

// Any other MODE leaves both the status and STATUS unchanged.
void IdentStatus(std::int32_t MODE, std::int32_t& STATUS) {
  if (MODE == 1) STATUS = registry().ident_status;
  if (MODE == 2) registry().ident_status = STATUS;
}

// For non-empty TEXT at least one character is kept. Example: "AB  " becomes "AB" and "   "
// becomes " "; an empty TEXT stays empty.
OwnedText FixedToCStr(std::string_view TEXT) {
  try {
    const std::size_t kept = std::max<std::size_t>(text_length(TEXT), TEXT.empty() ? 0 : 1);
    return std::string(TEXT.substr(0, kept));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// Only the lengths are compared. Example: "ABCDEF" into 4 characters gives "ABCD" and 1.
std::int32_t CStrToFixed(OptionalText str, std::span<char> TEXT) {
  blank_text(TEXT);
  if (!str) return 0;
  assign_text(TEXT, *str);
  return str->size() > TEXT.size() ? 1 : 0;
}

namespace detail {
void reset_named_routines() { registry() = Registry{}; }
}  // namespace detail

}  // namespace torvi
