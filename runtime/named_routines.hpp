// The registry of routines filed under names, through which the frame and the
// application meet, and the identification texts read through it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "runtime/strings.hpp"

namespace torvi {

// A routine without arguments (the application main routine).
using PlainRoutine = void (*)();

// An identification routine: fills program name, description, version,
// implementation update, special notes and release date, each blank-padded or
// cut to the length of its span.
using IdentificationRoutine = void (*)(std::span<char> name, std::span<char> description,
                                       std::span<char> version, std::span<char> update,
                                       std::span<char> notes, std::span<char> release_date);

// A filed routine; std::monostate stands for a null routine.
using Routine = std::variant<std::monostate, PlainRoutine, IdentificationRoutine>;

// Files the routine under the name. With flag 1 the entry also matches names
// that differ only in letter case (first 95 characters). A name that matches
// an entry replaces that entry's routine and flag. 0 filed, 1 for a null or
// empty name, -99 when memory runs out.
std::int32_t RegisterRoutine(Routine routine, OptionalText name, std::int32_t flag);

// The routine of the first entry that matches the name; null when none does.
Routine LookupRoutine(OptionalText name);

// Files the routine under the fixed-length NAME without its trailing blanks,
// with flag 1. STATUS is the result of RegisterRoutine.
void RegisterFixedName(Routine routine, std::string_view NAME, std::int32_t& STATUS);

// ROUTINE is the routine filed under the fixed-length NAME (trailing blanks
// removed), or null; STATUS 0 when found, 1 when not, -99 when memory runs out.
void LookupFixedName(std::string_view NAME, Routine& ROUTINE, std::int32_t& STATUS);

// Files an identification routine under "VERSION_" and the next number.
void RegisterVersionRoutine(IdentificationRoutine routine);

// TEXT receives the identification text of kind KIND ("P" name, "S"
// description, "V" version, "I" implementation update, "R" special notes, "D"
// release date) from the identification routine filed under NAME; blank when
// none is filed, "Error in GETVRS" for any other kind.
void GETVRS(std::string_view NAME, std::string_view KIND, std::span<char> TEXT);

// GETVRS into a text of 255 characters, returned without trailing blanks; null
// when name or kind is null or no identification routine is filed under name.
OwnedText CallVersionRoutine(OptionalText name, OptionalText kind);

// MODE 1: STATUS receives the identification status (1 when the last GETVRS
// found no routine, 0 when it called one); MODE 2: sets it from STATUS.
void IdentStatus(std::int32_t MODE, std::int32_t& STATUS);

// A copy of the fixed-length text without its trailing blanks, keeping at
// least its first character; null when memory runs out.
OwnedText FixedToCStr(std::string_view TEXT);

// Fills TEXT with blanks and copies str into it: 1 when str is longer than
// TEXT (the copy is cut), else 0. A null str leaves TEXT blank and gives 0.
std::int32_t CStrToFixed(OptionalText str, std::span<char> TEXT);

namespace detail {
// Part of reset_runtime_state: empties the registry, the version counter and
// the identification status.
void reset_named_routines();
}  // namespace detail

}  // namespace torvi
