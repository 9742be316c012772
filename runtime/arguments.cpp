/*
 * Parses the command-line words and an optional argument file into a single store of named
 * arguments, held in one static ArgumentState. ReadArguments first stores EXECUTABLE, then sends
 * the joined words through parse_text, then reads the file named by ARGFILE. parse_text splits the
 * text into /NAME[=value] items and positional words. set_by_name matches each name against the
 * known names and their NO forms; set_known_argument checks the value against the argument's type;
 * store_argument writes the entry. Errors are formed in the shared message and written by
 * print_message. The public lookups then find stored names through KeywordListMatch.
 */
#include "runtime/arguments.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <new>
#include <vector>

#include "platform/file_names.hpp"

namespace torvi {

namespace {

constexpr std::size_t kMaxArguments = 100;
constexpr std::size_t kMaxFileLine = 255;
// These two indices are positions in known_arguments(): ARGINFO is the 21st entry and INTERFACE
// the 7th. Reordering the table breaks them.
constexpr std::int32_t kArgInfoIndex = 20;
constexpr std::int32_t kInterfaceIndex = 6;

struct KnownArgument {
  std::string_view name;
  bool negatable;
  // 1 is an on/off switch, 2 a keyword from values, 3 and 4 free text, 5 an integer and 6 a real;
  // any other type is refused in set_known_argument.
  std::int32_t type;
  // For a type 2 argument, the first value is what a negation such as /NOHEADER stores.
  std::vector<std::string_view> values;
};

const std::vector<KnownArgument>& known_arguments() {
  static const std::vector<KnownArgument> table = {
      {"EXECUTABLE", false, 3, {}},
      {"HEADER", true, 2, {"NONE", "SHORT"}},
      {"PREFIX", false, 3, {}},
      {"NAME", false, 3, {}},
      {"STATUS", false, 2, {"OLD", "NEW"}},
      {"ARGFILE", true, 3, {}},
      {"INTERFACE", false, 2, {"LINE", "WINDOWS", "PICK", "COMMAND"}},
      {"COMPANY-NAME", true, 4, {}},
      {"DISPLAY-DEVICE", false, 2,
       {"3279", "APOLLO", "CDC-721", "DUMMY", "EGA", "SVGA-600x800", "SVGA-1024x768",
        "TDV-2200", "TPAZ-MONO", "TPAZ-COLOUR", "TX4014-15-16-54", "TX4105", "TX4107-09-13-15",
        "VT125", "VT240", "VT340", "VGA", "WESTWARD-3219", "WESTWARD-3220", "X-WINDOW"}},
      {"DISPLAY-COLOUR", false, 2, {"ON", "OFF"}},
      {"PLOT-COLOUR", false, 2, {"ON", "OFF", "GREYSCALE"}},
      {"PLOT-FORMAT", false, 2,
       {"CGM-BINARY", "HPGL-2", "HPGL-7470", "HPGL-7550", "LN03-PLUS", "POSTSCRIPT",
        "ZEPLO-NEUTRAL", "WINDOWS-PRINTER"}},
      {"PLOT-PAGE-SIZE", false, 2, {"A0", "A1", "A2", "A3", "A4", "A5"}},
      {"PLOT-ORIENTATION", false, 2, {"PORTRAIT", "LANDSCAPE"}},
      {"READ-SUPERELEMENT", true, 5, {}},
      {"WRITE-SUPERELEMENT", true, 5, {}},
      {"COMMAND-FILE", true, 3, {}},
      {"FORCED-EXIT", true, 1, {}},
      {"MENUFILE", true, 3, {}},
      {"HELPFILE", true, 3, {}},
      {"ARGINFO", true, 2, {"NONE", "ERROR", "ALL"}},
      {"STRUCTURE-TYPE", false, 4, {}},
      {"EYEDIR-X", false, 6, {}},
      {"EYEDIR-Y", false, 6, {}},
      {"EYEDIR-Z", false, 6, {}},
      {"PROGRAM", true, 4, {}},
      {"VERSION", true, 4, {}},
      {"MODE", true, 4, {}},
      {"PARENT-NETADDR", false, 5, {}},
      {"PARENT-NODE", false, 4, {}},
      {"NETDEBUG", true, 1, {}},
      {"WINDOW-SIZE", false, 5, {}},
      {"PRINT-FORMFEED", false, 2, {"ASCII", "FORTRAN"}},
      {"INPUT-FILE", true, 3, {}},
  };
  return table;
}

// The names matched against: the table's names, then "NO" and each negatable
// name; index gives the table entry of each.
struct NameList {
  std::vector<std::string> spelled;
  std::vector<std::string_view> names;
  std::vector<std::int32_t> index;
  std::size_t known = 0;  // names from here on are negations
};

const NameList& name_list() {
  // Built on first use. The table has 34 entries, so "NOHEADER" (HEADER being the first negatable
  // entry) lands at position 34 with index[34] = 1.
  static const NameList list = [] {
    NameList l;
    const auto& table = known_arguments();
    for (const KnownArgument& k : table) l.spelled.emplace_back(k.name);
    for (const KnownArgument& k : table)
      if (k.negatable) l.spelled.push_back("NO" + std::string(k.name));
    l.known = table.size();
    for (std::size_t i = 0; i < table.size(); ++i) l.index.push_back(static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i].negatable) l.index.push_back(static_cast<std::int32_t>(i));
    // The views are taken only after spelled is complete, so no later push_back can reallocate the
    // strings they point into.
    for (const std::string& s : l.spelled) l.names.push_back(s);
    return l;
  }();
  return list;
}

struct ArgumentState {
  std::vector<StoredArgument> store;
  std::int32_t positional_count = 0;
  std::int32_t report_level = 1;   // 0 none, 1 errors, 2 all
  // While this is off, an argument already stored (from the command line) is kept in place of the
  // file's value.
  bool override_stored = true;     // off while the argument file is read
  std::string message;             // the parse message being formed
};

ArgumentState& state() {
  static ArgumentState instance;
  return instance;
}

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Writes the formed message, as the report level allows, and empties it.
void print_message() {
  ArgumentState& s = state();
  if (s.message.empty()) return;
  // At report level 0 nothing is printed, but the message is still cleared.
  if (s.report_level > 0) std::cout << "Cmd.Line: " << s.message << std::flush;
  s.message.clear();
}

// Index in the store of the argument that the name matches by keyword match:
// -1 ambiguous, -2 none.
std::int32_t match_stored(OptionalText name) {
  const auto& store = state().store;
  std::vector<std::string_view> names;
  names.reserve(store.size());
  for (const StoredArgument& a : store) names.push_back(a.name);
  return KeywordListMatch(names, static_cast<std::int32_t>(names.size()), name);
}

// Stores an argument: a new name is appended, an existing one (same name,
// letter case ignored) replaced only while the override is on. taken tells
// whether the store took the values. 0, or -2 when the store is full.
std::int32_t store_argument(std::int32_t type, std::int32_t integer, double real,
                            std::string_view name, OptionalText text, bool& taken) {
  ArgumentState& s = state();
  taken = false;
  // The name must be equal apart from letter case; unlike the lookups, this is not a keyword
  // (abbreviation) match.
  auto entry = std::find_if(s.store.begin(), s.store.end(), [&](const StoredArgument& a) {
    return SameTextNoCase(a.name, name) == 1;
  });
  if (entry == s.store.end()) {
    if (s.store.size() >= kMaxArguments) {
      s.message = "Too many command line arguments. Max " + std::to_string(kMaxArguments) +
                  " allowed.\n";
      return -2;
    }
    s.store.push_back(StoredArgument{std::string(name), std::nullopt, 0.0, 0, 0});
    entry = s.store.end() - 1;
  } else if (!s.override_stored) {
    return 0;  // the command line wins over the argument file
  }
  entry->real = real;
  entry->type = type;
  entry->integer = integer;
  // The text is copied into the store, so the entry never depends on the caller's buffer.
  entry->text = text ? std::optional<std::string>(*text) : std::nullopt;
  taken = true;
  // Only at report level 2 (ARGINFO=ALL) is each stored value echoed.
  if (s.report_level > 1) {
    std::cout << "     /" << name << " = ";
    if (text)
      std::cout << *text << "\n";
    else
      std::cout << "(Not specified)\n";
    std::cout << std::flush;
  }
  return 0;
}

// Stores a known argument after the checks of its type; a refusal forms the
// parse message and gives -1.
std::int32_t set_known_argument(std::int32_t index, bool negated, OptionalText value) {
  ArgumentState& s = state();
  const auto& table = known_arguments();
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
    s.message = "SetKnownArg called with illegal index: " + std::to_string(index) + "\n";
    return -1;
  }
  const KnownArgument& known = table[static_cast<std::size_t>(index)];
  const std::string name(known.name);
  if (negated && !known.negatable) {
    s.message = "Negation (/NO" + name + ") of /" + name + " is not allowed.\n";
    return -1;
  }

  OptionalText text;
  std::int32_t integer = 0;
  double real = 0.0;
  switch (known.type) {
    case 1:
      // A switch stores ON with integer 1, or OFF with integer 0 when negated.
      text = negated ? "OFF" : "ON";
      integer = negated ? 0 : 1;
      break;
    case 2:
      if (negated) {
        // /NOARGINFO stores "NONE" with integer 0, which turns reporting off.
        text = known.values.front();
      } else if (!value) {
        s.message = "/" + name + " must have a value.\n";
        return -1;
      } else {
        const std::int32_t match = KeywordListMatch(
            known.values, static_cast<std::int32_t>(known.values.size()), value);
        if (match == -1) return -1;  // ambiguous value: nothing stored, no message
        if (match >= 0) {
          text = known.values[static_cast<std::size_t>(match)];
          // The integer is the position in values: ARGINFO=ALL gives 2, which is the report level
          // set below.
          integer = match;
        } else {
          // A value not in the list is kept as given, with integer -1.
          text = value;
          integer = -1;
        }
      }
      break;
    case 5:
      if (!negated) {
        if (!value || TextToInteger(value, integer) != 1) {
          s.message = value ? "/" + name + "(=" + std::string(*value) + ") must have an integer value.\n"
                            : "/" + name + " must have an integer value.\n";
          return -1;
        }
        // When negated, types 5 and 6 store no text and a zero value.
        text = value;
      }
      break;
    case 6:
      if (!negated) {
        if (!value || TextToReal(value, real) != 1) {
          s.message = value ? "/" + name + "(=" + std::string(*value) + ") must have a numerical value.\n"
                            : "/" + name + " must have a numerical value.\n";
          return -1;
        }
        text = value;
      }
      break;
    case 3:
    case 4:
      if (!negated) text = value;
      break;
    default:
      s.message = "Illegal argument type for: /" + name + "\n";
      return -1;
  }

  bool taken = false;
  const std::int32_t stored = store_argument(known.type, integer, real, known.name, text, taken);
  if (stored < 0) return stored;
  // The report level follows ARGINFO as stored: a value in the argument
  // file that the command line overrides leaves it alone.
  if (index == kArgInfoIndex && taken) s.report_level = integer;
  return 0;
}

// Stores the argument under the known name the name matches, or as a text.
void set_by_name(OptionalText value, OptionalText name) {
  if (!name) return;
  const NameList& list = name_list();
  const std::int32_t match =
      KeywordListMatch(list.names, static_cast<std::int32_t>(list.names.size()), name);
  if (match == -1) {
    state().message = "Ambiguous match: /" + std::string(*name) + " has been ignored.\n";
  } else if (match >= 0) {
    const auto m = static_cast<std::size_t>(match);
    // Positions from known onwards are the NO forms, so they are passed on as negated.
    set_known_argument(list.index[m], m >= list.known, value);
  } else {
    bool taken = false;
    // A name that matches nothing is stored as a free text argument of type 4.
    store_argument(4, 0, 0.0, *name, value, taken);
  }
}

// Parses one text of arguments; the number of errors, -1 for a null or blank
// text.
std::int32_t parse_text(std::string_view t) {
  if (IsBlankText(t)) return -1;
  ArgumentState& s = state();
  std::int32_t errors = 0;
  // Each formed message is printed and counted as one error.
  auto report = [&] {
    if (s.message.empty()) return;
    print_message();
    ++errors;
  };
  const std::size_t n = t.size();
  std::size_t p = 0;
  for (;;) {
    while (p < n && is_white(t[p])) ++p;
    if (p >= n) break;

    // "-L" or "-LINE" on its own, in any letter case, selects INTERFACE=LINE. "-LX" gives the -L
    // message and "-LINEX" the -LINE message.
    if (t[p] == '-' && p + 1 < n && ascii_upper(t[p + 1]) == 'L') {
      std::size_t end = p;
      while (end < n && !is_white(t[end])) ++end;
      const std::string_view word = t.substr(p, end - p);
      const bool line_word = word.size() >= 5 && SameTextNoCase(word.substr(0, 5), "-LINE") == 1;
      if (word.size() == 2 || (word.size() == 5 && line_word)) {
        set_known_argument(kInterfaceIndex, false, "LINE");
      } else {
        s.message = std::string(word.substr(0, line_word ? 5 : 2)) + " must stand by itself.\n";
      }
      report();
      p = end;
      continue;
    }

    if (t[p] == '/') {
      const std::size_t start = ++p;
      while (p < n && !is_white(t[p]) && t[p] != '=' && t[p] != '/') ++p;
      const std::string_view name = t.substr(start, p - start);
      if (name.empty()) {
        s.message = "Missing command line argument after / \n";
        report();
        continue;
      }
      while (p < n && is_white(t[p])) ++p;
      OptionalText value;
      if (p < n && t[p] == '=') {
        ++p;
        while (p < n && is_white(t[p])) ++p;
        // A quoted value runs to the matching quote, or to the end of the text if there is none;
        // the quotes are not kept.
        if (p < n && (t[p] == '\'' || t[p] == '"')) {
          const char quote = t[p++];
          std::size_t close = t.find(quote, p);
          if (close == std::string_view::npos) close = n;
          value = t.substr(p, close - p);
          p = close < n ? close + 1 : n;
        } else {
          const std::size_t value_start = p;
          while (p < n && !is_white(t[p]) && t[p] != '/') ++p;
          // An '=' with no value stops parsing the whole text, so any later arguments in it are
          // not read.
          if (p == value_start) {
            s.message = "Missing value after /" + std::string(name) + "= \n";
            report();
            return errors;
          }
          value = t.substr(value_start, p - value_start);
        }
      }
      set_by_name(value, name);
      report();
      continue;
    }

    const std::size_t start = p;
    while (p < n && !is_white(t[p]) && t[p] != '/') ++p;
    // The count carries over between texts. Only the first three positional words are stored, as
    // ARG1 to ARG3; later ones are dropped without a message.
    ++s.positional_count;
    if (s.positional_count <= 3) {
      set_by_name(t.substr(start, p - start), "ARG" + std::to_string(s.positional_count));
      report();
    }
  }
  return errors;
}

// Reads the argument file named by ARGFILE; the number of parse errors.
std::int32_t read_argument_file(std::string_view program_name) {
  ArgumentState& s = state();
  std::int32_t status = 0;
  const OwnedText path = GetArgText("ARGFILE", status);
  if (!path) return 0;

  std::ifstream in(io::host_path(*path), std::ios::binary);
  if (!in) {
    if (s.report_level > 1) std::cout << "Arg. file : " << ' ' << *path << " not found\n" << std::flush;
    return 0;
  }
  if (s.report_level > 1) std::cout << "Reading arg. file: " << ' ' << *path << " \n" << std::flush;

  // Turned off so that values from the file never replace those already set on the command line.
  s.override_stored = false;
  std::int32_t errors = 0;
  bool selected = false;
  std::string line;
  // Lines are read whole and cut at their 255th character, so that a long
  // line never turns into two.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxFileLine) line.resize(kMaxFileLine);
    const auto first = std::find_if_not(line.begin(), line.end(), is_white);
    if (first != line.end() && *first == '[') {
      const std::string_view rest(std::next(first), line.end());
      // The section name is whatever follows '[' up to ']', or to the end of the line when no ']'
      // is found.
      const std::string_view section = rest.substr(0, rest.find(']'));
      // A section is read when its name equals the program name or the fixed common name, ignoring
      // case; lines before the first section header are skipped.
      selected = SameTextNoCase(section, program_name) == 1 || SameTextNoCase(section, "ZEPLO") == 1;
      continue;
    }
    if (!selected || first == line.end()) continue;
    // A line that does not start with '/' gets one added, so "HEADER=NONE" is read as
    // /HEADER=NONE.
    const std::string text = line.front() == '/' ? line : "/" + line;
    const std::int32_t line_errors = parse_text(text);
    if (line_errors > 0) {
      errors += line_errors;
      s.message = "Cannot interpret: " + line + "\n";
      print_message();
    }
  }
  s.override_stored = true;
  return errors;
}

}  // namespace

std::int32_t ReadArguments(OptionalText program_name, std::span<const std::string_view> words) {
  try {
    set_by_name(program_name, "EXECUTABLE");
    print_message();

    // words[0] is skipped; the rest are joined with single spaces into one text for parse_text.
    std::string joined = " ";
    for (std::size_t i = 1; i < words.size(); ++i) joined.append(words[i]).append(" ");

    // A blank command line gives -1 from parse_text, which counts as no errors.
    std::int32_t errors = std::max(parse_text(joined), 0);
    if (errors > 0) {
      state().message = errors == 1 ? std::string("1 error in parsing of command line arguments.\n")
                                    : std::to_string(errors) +
                                          " errors in parsing of command line arguments.\n";
      print_message();
    }
    // The argument file is read only when a program name is given, since that name selects the
    // file's sections.
    if (program_name) errors += read_argument_file(*program_name);
    return errors;
  } catch (const std::bad_alloc&) {
    // -99 is the out-of-memory result shared by every public entry point.
    std::cout << "OUT OF MEMORY\n" << std::flush;
    return -99;
  }
}

std::int32_t ArgExists(OptionalText name) {
  try {
    return match_stored(name) >= 0 ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return -99;
  }
}

OwnedText GetArgText(OptionalText name, std::int32_t& STATUS) {
  try {
    const std::int32_t match = match_stored(name);
    if (match == -1) {
      STATUS = 2;
      return std::nullopt;
    }
    // STATUS is 1 both when the name is not found and when the argument was stored without text.
    if (match < 0 || !state().store[static_cast<std::size_t>(match)].text) {
      STATUS = 1;
      return std::nullopt;
    }
    STATUS = 0;
    return state().store[static_cast<std::size_t>(match)].text;
  } catch (const std::bad_alloc&) {
    STATUS = -99;
    return std::nullopt;
  }
}

void PutArgInt(std::string_view name, std::int32_t value) {
  try {
    bool taken = false;
    // Stored as type 5 with no text. An existing entry of that name is replaced only while the
    // override is on.
    store_argument(5, value, 0.0, name, std::nullopt, taken);
    print_message();
  } catch (const std::bad_alloc&) {
  }
}

std::int32_t SetKnownArg(std::int32_t index, bool negated, OptionalText value) {
  try {
    const std::int32_t result = set_known_argument(index, negated, value);
    print_message();
    return result;
  } catch (const std::bad_alloc&) {
    // The half-formed message is dropped so it is not printed by a later call.
    state().message.clear();
    return -99;
  }
}

std::optional<StoredArgument> find_argument(OptionalText name) {
  const std::int32_t match = match_stored(name);
  // Both no match and an ambiguous match give no argument.
  if (match < 0) return std::nullopt;
  return state().store[static_cast<std::size_t>(match)];
}

namespace detail {
void reset_arguments() { state() = ArgumentState{}; }
}  // namespace detail

}  // namespace torvi
