// Command-line arguments and the argument file: the argument store of the run.
//
// Arguments are named (/NAME=value, /NAME, /NONAME for a negatable name) or
// positional (stored as ARG1 to ARG3); "-L" or "-LINE" sets INTERFACE to LINE.
// Names are matched against a table of 34 known arguments, each hyphen-
// separated word of a name may be abbreviated; other names are stored as
// texts. The parser's messages go to standard output as "Cmd.Line: " and the
// message, as the report level (argument ARGINFO) allows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/strings.hpp"

namespace torvi {

// One entry of the argument store.
struct StoredArgument {
  std::string name;
  std::optional<std::string> text;
  double real = 0.0;
  std::int32_t type = 0;     // 1 switch, 2 keyword, 3 and 4 text, 5 integer, 6 real
  std::int32_t integer = 0;
};

// Reads the arguments: stores EXECUTABLE with the program name, parses the
// words after the first (the first is the program name) and then the argument
// file named by ARGFILE, whose sections named after the program or "ZEPLO"
// are read; the command line wins over the file. Returns the number of parse
// errors, or -99 when memory runs out.
std::int32_t ReadArguments(OptionalText program_name, std::span<const std::string_view> words);

// 1 when a stored argument matches the name, 0 otherwise (also for a null or
// ambiguous name), -99 when memory runs out.
std::int32_t ArgExists(OptionalText name);

// The text of the stored argument that matches the name. STATUS 0 found with
// a text, 1 not found or without a text, 2 ambiguous, -99 out of memory.
OwnedText GetArgText(OptionalText name, std::int32_t& STATUS);

// Stores the name as an integer argument with the value and no text.
void PutArgInt(std::string_view name, std::int32_t value);

// Stores the known argument of the table index (0 to 33), negated or with the
// value, after checking the value against the argument's type. 0 stored, -1
// refused, -2 store full, -99 out of memory.
std::int32_t SetKnownArg(std::int32_t index, bool negated, OptionalText value);

// A copy of the stored argument that the name matches (the match of
// GetArgText); nothing when none or several match.
std::optional<StoredArgument> find_argument(OptionalText name);

namespace detail {
// Part of reset_runtime_state: empties the store, the positional count and
// the parse message; report level 1, override on.
void reset_arguments();
}  // namespace detail

}  // namespace torvi
