/*
 * Tests the command-line argument store. ReadArguments parses one text of "/" and "-" arguments
 * into stored entries, which find_argument, ArgExists and GetArgText then look up. The parser
 * prints "Cmd.Line:" messages to standard output and returns the number of errors. SetUp clears
 * the runtime state and captures std::cout, so the output checks see only what parsing printed.
 * The argument-file tests write a file and read it through /ARGFILE, checking which sections
 * count, that a later command-line value wins, and what /ARGINFO=ALL reports.
 */
#include "runtime/arguments.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

// The argument text that the program entry builds before the command line.
const std::string kEntryText = "/NOHEADER /NAME=TORVI";

// A fresh argument store, with standard output captured.
class Arguments : public ::testing::Test {
 protected:
  // The store is global runtime state, so it is cleared before each test and again in TearDown.
  // std::cout is restored there before out_ is destroyed, so it never points at a dead buffer.
  void SetUp() override {
    reset_runtime_state();
    saved_ = std::cout.rdbuf(out_.rdbuf());
  }
  void TearDown() override {
    std::cout.rdbuf(saved_);
    reset_runtime_state();
  }

  // Reads the arguments as the frame does: the program name and one text.
  std::int32_t read(const std::string& text) {
    // The list mirrors argv: the program name, then the whole argument text as one word. The
    // result is the parse error count.
    const std::vector<std::string_view> words = {"TORVI", text};
    return ReadArguments("TORVI", words);
  }
  std::string output() const { return out_.str(); }

  // Uses EXPECT rather than ASSERT because the helper returns a value. A missing argument records
  // a failure and yields a default StoredArgument, so the caller's checks fail instead of
  // crashing.
  static StoredArgument stored(const char* name) {
    const auto a = find_argument(name);
    EXPECT_TRUE(a.has_value()) << name;
    return a.value_or(StoredArgument{});
  }

 private:
  std::ostringstream out_;
  std::streambuf* saved_ = nullptr;
};

TEST_F(Arguments, EntryTextStoresExecutableHeaderAndName) {
  EXPECT_EQ(read(kEntryText), 0);
  EXPECT_EQ(output(), "");
  const StoredArgument executable = stored("EXECUTABLE");
  EXPECT_EQ(executable.text, "TORVI");
  EXPECT_EQ(executable.type, 3);
  const StoredArgument header = stored("HEADER");
  EXPECT_EQ(header.text, "NONE");  // negated keyword: its first value
  EXPECT_EQ(header.integer, 0);
  EXPECT_EQ(stored("NAME").text, "TORVI");
}

TEST_F(Arguments, CommandLineJoinedToTheEntryText) {
  // The command line follows the entry text without a separator: a word
  // extends NAME, an argument after "/" starts a new one.
  EXPECT_EQ(read(kEntryText + "input.dat"), 0);
  EXPECT_EQ(stored("NAME").text, "TORVIinput.dat");
  // No positional ARG1 is made, because the word was taken into NAME's value.
  EXPECT_EQ(ArgExists("ARG1"), 0);

  // Cleared mid-test because NAME from the first read would otherwise remain. The captured output
  // still holds the first read's output, but that read printed nothing.
  reset_runtime_state();
  // /ARG abbreviates more than one known name, such as ARGFILE and ARGINFO. It is ignored and
  // counted as one error, and NAME keeps the entry text's value.
  EXPECT_EQ(read(kEntryText + "/ARG=run.arg"), 1);
  EXPECT_EQ(stored("NAME").text, "TORVI");
  EXPECT_EQ(output(),
            "Cmd.Line: Ambiguous match: /ARG has been ignored.\n"
            "Cmd.Line: 1 error in parsing of command line arguments.\n");
}

// name is the lookup key and stored_as the name actually kept. The two differ for an unrecognised
// argument, which keeps its spelling as typed but is found through an upper-case lookup. text is
// nullopt where nothing is stored as text.
struct StoredCase {
  const char* words;
  const char* name;       // looked up after reading
  const char* stored_as;  // the name in the store
  std::optional<std::string> text;
  std::int32_t type;
  std::int32_t integer;
  double real;
};

TEST_F(Arguments, ArgumentsAreStoredByTheirType) {
  // Type codes read off the cases: 1 is an on/off switch with integer 1 or 0. 2 is a keyword
  // value, expanded to its full text with its index in integer (A4 gives 4, an unmatched MAYBE
  // gives -1). 3 is free text, 5 an integer, and 6 a real that keeps its typed text. 4 appears for
  // /NOS and /run-mode=batch.
  const StoredCase cases[] = {
      {"/FORCED", "FORCED-EXIT", "FORCED-EXIT", "ON", 1, 1, 0.0},
      {"/NOFORCED", "FORCED-EXIT", "FORCED-EXIT", "OFF", 1, 0, 0.0},
      {"/NOS", "NOS", "NOS", std::nullopt, 4, 0, 0.0},
      {"/PL-P=A4", "PLOT-PAGE-SIZE", "PLOT-PAGE-SIZE", "A4", 2, 4, 0.0},
      {"/display-dev=svga-1", "DISPLAY-DEVICE", "DISPLAY-DEVICE", "SVGA-1024x768", 2, 6, 0.0},
      {"/HEADER=s", "HEADER", "HEADER", "SHORT", 2, 1, 0.0},
      {"/STATUS=MAYBE", "STATUS", "STATUS", "MAYBE", 2, -1, 0.0},
      {"/NAME='A B'", "NAME", "NAME", "A B", 3, 0, 0.0},
      {"/NAME = \"A /B\"", "NAME", "NAME", "A /B", 3, 0, 0.0},
      {"/NAME='A B", "NAME", "NAME", "A B ", 3, 0, 0.0},  // runs to the end of the text
      {"/NAME=''", "NAME", "NAME", "", 3, 0, 0.0},
      {"/NAME", "NAME", "NAME", std::nullopt, 3, 0, 0.0},
      {"/READ-SUP=12", "READ-SUPERELEMENT", "READ-SUPERELEMENT", "12", 5, 12, 0.0},
      {"/NOREAD-SUP", "READ-SUPERELEMENT", "READ-SUPERELEMENT", std::nullopt, 5, 0, 0.0},
      {"/EYEDIR-X=1.5D0", "EYEDIR-X", "EYEDIR-X", "1.5D0", 6, 0, 1.5},
      {"/run-mode=batch", "RUN-MODE", "run-mode", "batch", 4, 0, 0.0},
      {"-L", "INTERFACE", "INTERFACE", "LINE", 2, 0, 0.0},
      {"-line", "INTERFACE", "INTERFACE", "LINE", 2, 0, 0.0},
      {"/INTERFACE=com", "INTERFACE", "INTERFACE", "COMMAND", 2, 3, 0.0},
  };
  // Each case reads into an emptied store, so no value left from an earlier case can satisfy a
  // lookup.
  for (const StoredCase& c : cases) {
    reset_runtime_state();
    EXPECT_EQ(read(c.words), 0) << c.words;
    const StoredArgument a = stored(c.name);
    EXPECT_EQ(a.name, c.stored_as) << c.words;
    EXPECT_EQ(a.text, c.text) << c.words;
    EXPECT_EQ(a.type, c.type) << c.words;
    EXPECT_EQ(a.integer, c.integer) << c.words;
    EXPECT_EQ(a.real, c.real) << c.words;
  }
  // Checked once after the loop, since none of these cases may print anything.
  EXPECT_EQ(output(), "");
}

// errors is the returned count, which need not match the printed lines: the ARGINFO=NONE case
// returns 2 and prints nothing. not_stored names an argument that must be absent afterwards.
struct RefusedCase {
  const char* words;
  std::int32_t errors;
  const char* output;
  const char* not_stored;
};

TEST_F(Arguments, RefusedArgumentsArePrintedCountedAndNotStored) {
  const RefusedCase cases[] = {
      {"/PLOT-COLOUR=O", 0, "", "PLOT-COLOUR"},  // ambiguous value: silently dropped
      {"/READ-SUPERELEMENT=1.5", 1,
       "Cmd.Line: /READ-SUPERELEMENT(=1.5) must have an integer value.\n"
       "Cmd.Line: 1 error in parsing of command line arguments.\n",
       "READ-SUPERELEMENT"},
      {"/WRITE-SUPERELEMENT /EYEDIR-Y=abc /STATUS", 3,
       "Cmd.Line: /WRITE-SUPERELEMENT must have an integer value.\n"
       "Cmd.Line: /EYEDIR-Y(=abc) must have a numerical value.\n"
       "Cmd.Line: /STATUS must have a value.\n"
       "Cmd.Line: 3 errors in parsing of command line arguments.\n",
       "STATUS"},
      {"-Lx -LINES -linex", 3,
       "Cmd.Line: -L must stand by itself.\n"
       "Cmd.Line: -LINE must stand by itself.\n"
       "Cmd.Line: -line must stand by itself.\n"
       "Cmd.Line: 3 errors in parsing of command line arguments.\n",
       "INTERFACE"},
      {"/ /PREFIX=P", 1,
       "Cmd.Line: Missing command line argument after / \n"
       "Cmd.Line: 1 error in parsing of command line arguments.\n",
       "ARG1"},
      {"/PREFIX= /NAME=N", 1,  // a missing value ends the parsing of the text
       "Cmd.Line: Missing value after /PREFIX= \n"
       "Cmd.Line: 1 error in parsing of command line arguments.\n",
       "NAME"},
      {"/ARGINFO=NONE /READ-SUPERELEMENT=x /STATUS", 2, "", "STATUS"},
  };
  // Each case gets its own capture stream, so its messages are compared alone. The previous buffer
  // is put back right after the read.
  for (const RefusedCase& c : cases) {
    reset_runtime_state();
    std::ostringstream out;
    std::streambuf* previous = std::cout.rdbuf(out.rdbuf());
    const std::int32_t errors = read(c.words);
    std::cout.rdbuf(previous);
    EXPECT_EQ(errors, c.errors) << c.words;
    EXPECT_EQ(out.str(), c.output) << c.words;
    EXPECT_EQ(ArgExists(c.not_stored), 0) << c.words;
  }
  // Rerun because a lone "/" is reported but parsing goes on, unlike a missing value after "=",
  // which stops it.
  reset_runtime_state();
  EXPECT_EQ(read("/ /PREFIX=P"), 1);
  EXPECT_EQ(stored("PREFIX").text, "P");  // parsing went on after the "/"
}

TEST_F(Arguments, MessagesCarryUserTextVerbatim) {
  // User text is never a format: conversion specifications and long texts
  // come out as typed.
  const std::string long_value(5000, '9');
  // Two errors: the non-integer value and the ambiguous /ARG. The 5000-digit word after "/" is no
  // error; it is stored under its full name, "%x" included.
  EXPECT_EQ(read("/READ-SUPERELEMENT=%s%n%d /" + long_value + "%x/ARG"), 2);
  EXPECT_EQ(output(),
            "Cmd.Line: /READ-SUPERELEMENT(=%s%n%d) must have an integer value.\n"
            "Cmd.Line: Ambiguous match: /ARG has been ignored.\n"
            "Cmd.Line: 2 errors in parsing of command line arguments.\n");
  const StoredArgument odd = stored((long_value + "%x").c_str());
  EXPECT_EQ(odd.name, long_value + "%x");

  reset_runtime_state();
  // A 5000-digit value is refused as a real, and the message quotes every digit. find is used
  // because the count line follows the message.
  EXPECT_EQ(read("/EYEDIR-Z=" + long_value), 1);
  EXPECT_NE(output().find("/EYEDIR-Z(=" + long_value + ") must have a numerical value.\n"),
            std::string::npos);
}

// Positional words, ended by a blank or by a following "/", fill ARG1 to ARG3. A fourth is dropped
// without an error.
TEST_F(Arguments, PositionalWordsBecomeArg1ToArg3) {
  EXPECT_EQ(read("first second/PREFIX=P third fourth"), 0);
  EXPECT_EQ(stored("ARG1").text, "first");
  EXPECT_EQ(stored("ARG2").text, "second");
  EXPECT_EQ(stored("ARG3").text, "third");
  EXPECT_EQ(ArgExists("ARG4"), 0);
  EXPECT_EQ(stored("PREFIX").text, "P");
  EXPECT_EQ(output(), "");
}

// Only arguments stored after ARGINFO=ALL are listed, so PREFIX=A is not. The negated /NOARGFILE
// is listed as not specified.
TEST_F(Arguments, ArginfoAllListsEveryArgumentStoredAfterIt) {
  EXPECT_EQ(read("/PREFIX=A /ARGINFO=ALL /COMPANY-NAME=Y /NOARGFILE"), 0);
  EXPECT_EQ(output(),
            "     /COMPANY-NAME = Y\n"
            "     /ARGFILE = (Not specified)\n");
}

TEST_F(Arguments, StoreHoldsAtMost100Arguments) {
  std::string words;
  for (int i = 1; i <= 100; ++i) words += "/X" + std::to_string(i) + "=v ";
  words += "/X5=new";
  // EXECUTABLE and X1 to X99 fill the store; X100 is refused, X5 replaced.
  EXPECT_EQ(read(words), 1);
  EXPECT_EQ(output(),
            "Cmd.Line: Too many command line arguments. Max 100 allowed.\n"
            "Cmd.Line: 1 error in parsing of command line arguments.\n");
  EXPECT_EQ(ArgExists("X99"), 1);
  EXPECT_EQ(ArgExists("X100"), 0);
  // Replacing X5 needs no new slot, so it succeeds even with the store full.
  EXPECT_EQ(stored("X5").text, "new");
}

TEST_F(Arguments, LookupByAbbreviatedName) {
  // The return value is not checked; "a" and "b" become ARG1 and ARG2.
  read("/FORCED a b");
  std::int32_t status = 9;
  // The lookup takes a lower-case prefix. status 0 means found, 1 means no such argument or no
  // text, and 2 means the prefix matches more than one.
  EXPECT_EQ(GetArgText("forced-e", status), "ON");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GetArgText("ARG", status), std::nullopt);  // ARG1 and ARG2
  EXPECT_EQ(status, 2);
  EXPECT_EQ(ArgExists("ARG"), 0);
  EXPECT_EQ(ArgExists("ARG2"), 1);
  EXPECT_EQ(GetArgText("PREFIX", status), std::nullopt);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ArgExists(std::nullopt), 0);

  // PutArgInt stores type 5 with an integer and no text, so GetArgText reports status 1 for it.
  PutArgInt("HWND", 1234);
  const StoredArgument hwnd = stored("HWND");
  EXPECT_EQ(hwnd.type, 5);
  EXPECT_EQ(hwnd.integer, 1234);
  EXPECT_EQ(GetArgText("HWND", status), std::nullopt);  // stored without a text
  EXPECT_EQ(status, 1);
}

// SetKnownArg returns -1 on refusal and 0 on success. Only the bad index and the forbidden
// negation print a message; the ambiguous value is refused silently.
TEST_F(Arguments, SetKnownArgRefusals) {
  EXPECT_EQ(SetKnownArg(34, false, "X"), -1);
  EXPECT_EQ(SetKnownArg(3, true, std::nullopt), -1);  // NAME is not negatable
  EXPECT_EQ(SetKnownArg(10, false, "o"), -1);         // ambiguous: no message
  EXPECT_EQ(SetKnownArg(2, false, "P"), 0);
  EXPECT_EQ(output(),
            "Cmd.Line: SetKnownArg called with illegal index: 34\n"
            "Cmd.Line: Negation (/NONAME) of /NAME is not allowed.\n");
  EXPECT_EQ(ArgExists("PREFIX"), 1);
}

// ------------------------------------------------------------ argument file

class ArgumentFile : public Arguments {
 protected:
  test::ScratchDir dir_;
};

TEST_F(ArgumentFile, SectionsOfTheProgramAndTheFamilyAreReadAndTheCommandLineWins) {
  const std::string long_value(300, 'M');
  // The file exercises several cases. The line before any section and the [OTHER] section are
  // skipped. The [torvi] header matches despite its case, its leading blanks and its trailing
  // words. The CRLF line and the blank lines are handled. The [ZEPLO] section is read as well, and
  // a leading "/" is accepted there.
  test::write_file("run.arg",
                   "/PREFIX=before-any-section\n"
                   "[OTHER]\n"
                   "HELPFILE=other\n"
                   "  [torvi] trailing words\n"
                   "PREFIX=X\n"
                   "COMPANY-NAME=ACME\r\n"
                   "\n"
                   "   \n"
                   "MENUFILE=" + long_value + "\n"
                   "READ-SUPERELEMENT=x\n"
                   "[ZEPLO]\n"
                   "/HELPFILE=family");
  // One error, from READ-SUPERELEMENT=x, which prints both the value message and the
  // uninterpretable line. /PREFIX=Y comes after /ARGFILE and so replaces the file's X.
  EXPECT_EQ(read(kEntryText + " /ARGFILE=run.arg /PREFIX=Y"), 1);
  EXPECT_EQ(output(),
            "Cmd.Line: /READ-SUPERELEMENT(=x) must have an integer value.\n"
            "Cmd.Line: Cannot interpret: READ-SUPERELEMENT=x\n");
  EXPECT_EQ(stored("PREFIX").text, "Y");
  EXPECT_EQ(stored("COMPANY-NAME").text, "ACME");
  EXPECT_EQ(stored("HELPFILE").text, "family");
  // The long line is cut at 255 characters; nothing of its rest is read.
  EXPECT_EQ(stored("MENUFILE").text, std::string(255 - 9, 'M'));
  // Neither the header's trailing words nor the rest of the long line become positional arguments.
  EXPECT_EQ(ArgExists("ARG1"), 0);

  // After the file the command line's override is back: a later setting
  // replaces a stored value.
  EXPECT_EQ(SetKnownArg(2, false, "Z"), 0);
  EXPECT_EQ(stored("PREFIX").text, "Z");
}

TEST_F(ArgumentFile, ReportLinesWithArginfoAll) {
  test::write_file("run.arg", "[TORVI]\nPREFIX=X\nARGINFO=NONE\n");
  // ARGINFO=ALL comes before the file, so the file's PREFIX is reported. The file's ARGINFO=NONE
  // line is not.
  EXPECT_EQ(read("/ARGINFO=ALL /ARGFILE=run.arg"), 0);
  // No reset between the reads, so the report stays on: this read lists its EXECUTABLE and
  // ARGFILE. A missing argument file only prints a notice and is not counted as an error.
  EXPECT_EQ(read("/ARGFILE=missing.arg"), 0);
  EXPECT_EQ(output(),
            "     /ARGFILE = run.arg\n"
            "Reading arg. file:  run.arg \n"
            "     /PREFIX = X\n"
            "     /EXECUTABLE = TORVI\n"
            "     /ARGFILE = missing.arg\n"
            "Arg. file :  missing.arg not found\n");
}

}  // namespace
}  // namespace torvi
