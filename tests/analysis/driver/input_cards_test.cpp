// The card reference docs/input-cards.md held against the language tables:
// every card of every data set has its section, its record format and card
// maximum as the tables give them, the columns of every field as its record
// format gives them, and an example that the card interpreter accepts.
// The README's examples are held against the example folders they name.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/driver/card_interpreter.hpp"
#include "analysis/driver/input_language.hpp"
#include "card_run.hpp"
#include "common/test_support.hpp"

namespace torvi {
namespace {

const std::string kDocs = TORVI_SOURCE_DIR "/docs/input-cards.md";
const std::string kReadme = TORVI_SOURCE_DIR "/README.md";

// A field of a record format: its columns and whether it holds text.
struct Field {
  int first = 0;
  int last = 0;
  bool text = false;
};

// The data fields of a record format such as "(10X,2F5.2,A25,3E10.2)", read
// here by the rules of formatted input without the program's format engine.
std::vector<Field> fields_of(std::string format) {
  format = format.substr(1, format.size() - 2);
  std::vector<Field> fields;
  int column = 1;
  std::stringstream items(format);
  const std::regex skip(R"((\d*)X)");
  const std::regex data(R"((\d*)([AEF])(\d+)(\.\d+)?)");
  for (std::string item; std::getline(items, item, ',');) {
    std::smatch m;
    if (std::regex_match(item, m, skip)) {
      column += m[1].length() > 0 ? std::stoi(m[1]) : 1;
    } else if (std::regex_match(item, m, data)) {
      const int repeat = m[1].length() > 0 ? std::stoi(m[1]) : 1;
      const int width = std::stoi(m[3]);
      for (int r = 0; r < repeat; ++r, column += width) fields.push_back({column, column + width - 1, m[2] == "A"});
    } else {
      ADD_FAILURE() << "a format item this test cannot read: " << item;
    }
  }
  return fields;
}

// One row of a field table: its columns, its value cell ("3", "text",
// "name") and the record format of the form it belongs to.
struct Row {
  int first = 0;
  int last = 0;
  std::string value;
  std::string form;
};

// What the reference says about one card.
struct Section {
  std::string format;           // of the "Format:" line
  std::string most_cards;       // the "Most cards:" line after its label
  std::vector<Row> rows;
  std::vector<std::string> example;  // lines of the first code block after "Example"
};

using test::lines_of;

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The card sections of the reference, by data set word and keyword.
std::map<std::pair<std::string, std::string>, Section> read_sections(const std::string& text) {
  std::map<std::pair<std::string, std::string>, Section> sections;
  const std::regex heading(R"(^### ([A-Z]{3,4}) \((TORV|GEOM|HYDR|LOAD)\): .+)");
  const std::regex form_line(R"(^(Format|Set-name form|Numbered form): `(\([^`]*\))`.*)");
  const std::regex row_line(R"(^\| (\d+)(?:-(\d+))? \| ([a-z0-9]+) \|.*)");
  Section* section = nullptr;
  std::string form;
  bool in_code = false;
  bool want_example = false;
  bool in_example = false;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("```", 0) == 0) {
      in_code = !in_code;
      in_example = in_code && want_example;
      if (in_example) want_example = false;
      continue;
    }
    if (in_code) {
      if (in_example && section != nullptr) section->example.push_back(line);
      continue;
    }
    std::smatch m;
    if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) {
      section = nullptr;
      if (std::regex_match(line, m, heading)) {
        section = &sections[{m[2], m[1]}];
        form.clear();
      }
      continue;
    }
    if (section == nullptr) continue;
    if (std::regex_match(line, m, form_line)) {
      form = m[2];
      if (m[1] == "Format") section->format = form;
    } else if (line.rfind("Most cards: ", 0) == 0) {
      section->most_cards = line.substr(12);
    } else if (line.rfind("Example", 0) == 0) {
      want_example = section->example.empty();
    } else if (std::regex_match(line, m, row_line)) {
      const int first = std::stoi(m[1]);
      section->rows.push_back({first, m[2].length() > 0 ? std::stoi(m[2]) : first, m[3], form});
    }
  }
  return sections;
}

const std::map<std::pair<std::string, std::string>, Section>& reference() {
  static const auto sections = read_sections(test::read_file(kDocs));
  return sections;
}

std::string name_of(std::int32_t set, const CardDefinition& card) {
  return std::string(data_set_word(set)) + " " + std::string(card.keyword);
}

const Section* section_of(std::int32_t set, const CardDefinition& card) {
  const auto it = reference().find({std::string(data_set_word(set)), trim(std::string(card.keyword))});
  return it == reference().end() ? nullptr : &it->second;
}

// The card's fields by the value they fill (1 = value 1), for the card's own
// format or its set-name form; text fields under "text" or "name".
std::map<std::string, Field> fields_by_value(const CardDefinition& card, const std::string& form) {
  std::map<std::string, Field> by_value;
  const std::vector<Field> fields = fields_of(form);
  if (card.alternative && form == card.alternative->format) {
    const AlternativeForm& alt = *card.alternative;
    std::size_t f = 0;
    for (int k = 1; k <= alt.values_before; ++k) by_value[std::to_string(k)] = fields.at(f++);
    by_value["name"] = fields.at(f++);
    for (int k = alt.first_value_after; k <= card.values && f < fields.size(); ++k)
      by_value[std::to_string(k)] = fields.at(f++);
    return by_value;
  }
  if (card.read == CardRead::Values) {
    for (int k = 1; k <= card.values && k <= static_cast<int>(fields.size()); ++k)
      by_value[std::to_string(k)] = fields[static_cast<std::size_t>(k - 1)];
  } else if (!fields.empty() && fields.back().last > 4) {
    // A text card: the text rows may divide the span of its fields (a card
    // read as its keyword alone has nothing to describe).
    by_value["text"] = {fields.front().first, fields.back().last, true};
  }
  return by_value;
}

TEST(InputCards, EveryCardOfTheLanguageHasItsSectionFormatAndMaximum) {
  for (std::int32_t set = kSetTorv; set <= kSetLoad; ++set) {
    for (const CardDefinition& card : card_definitions(set)) {
      SCOPED_TRACE(name_of(set, card));
      const Section* section = section_of(set, card);
      ASSERT_NE(section, nullptr) << "no section in the reference";
      EXPECT_EQ(section->format, card.format);
      if (card.max_cards > 0) {
        EXPECT_EQ(section->most_cards.rfind(std::to_string(card.max_cards), 0), 0u) << section->most_cards;
        EXPECT_FALSE(section->most_cards.size() > std::to_string(card.max_cards).size() &&
                     std::isdigit(static_cast<unsigned char>(section->most_cards[std::to_string(card.max_cards).size()])))
            << section->most_cards;
      } else {
        EXPECT_EQ(section->most_cards.rfind("any number", 0), 0u) << section->most_cards;
      }
    }
  }
}

TEST(InputCards, EveryFieldHasTheColumnsOfItsRecordFormat) {
  for (std::int32_t set = kSetTorv; set <= kSetLoad; ++set) {
    for (const CardDefinition& card : card_definitions(set)) {
      SCOPED_TRACE(name_of(set, card));
      const Section* section = section_of(set, card);
      if (section == nullptr) continue;  // reported by the test above
      std::map<std::string, std::map<std::string, int>> seen;  // form -> value -> rows
      for (const Row& row : section->rows) {
        SCOPED_TRACE("columns " + std::to_string(row.first) + "-" + std::to_string(row.last) + ", value " +
                     row.value);
        const bool own = row.form == card.format;
        const bool alternative = card.alternative && row.form == card.alternative->format;
        ASSERT_TRUE(own || alternative) << "a table under a format the card does not have: " << row.form;
        const std::map<std::string, Field> fields = fields_by_value(card, row.form);
        const auto field = fields.find(row.value);
        ASSERT_NE(field, fields.end()) << "the card reads no such value";
        if (row.value == "text") {
          EXPECT_GE(row.first, field->second.first);
          EXPECT_LE(row.last, field->second.last);
        } else {
          EXPECT_EQ(row.first, field->second.first);
          EXPECT_EQ(row.last, field->second.last);
        }
        ++seen[row.form][row.value];
      }
      // Every value the card reads is described, in every form it has.
      for (const std::string& form : {std::string(card.format),
                                      card.alternative ? std::string(card.alternative->format) : std::string()}) {
        if (form.empty()) continue;
        for (const auto& [value, field] : fields_by_value(card, form))
          EXPECT_GT(seen[form][value], 0) << "value " << value << " of " << form << " is not described";
      }
    }
  }
}

// Each card's example, read card by card by the interpreter in the card's
// data set with the input as at program start: no card error.
TEST(InputCards, EveryExampleCardIsAccepted) {
  for (std::int32_t set = kSetTorv; set <= kSetLoad; ++set) {
    for (const CardDefinition& card : card_definitions(set)) {
      SCOPED_TRACE(name_of(set, card));
      const Section* section = section_of(set, card);
      if (section == nullptr) continue;
      ASSERT_FALSE(section->example.empty()) << "no example";
      test::CardRun run;
      run.open("");
      std::int32_t IERR = 0;
      bool CHCK = false;
      std::string key = "    ";
      bool has_card = false;
      std::int32_t number = 0;
      for (const std::string& line : section->example) {
        std::string head = line.substr(0, 4);
        head.resize(4, ' ');
        if (head != "    ") key = head;
        has_card = has_card || key == std::string(card.keyword);
        CARD81(set, key, ++number, line, CHCK, IERR);
      }
      const std::vector<std::string> printed = run.finish();
      EXPECT_TRUE(has_card) << "the example has no card of its own keyword";
      EXPECT_EQ(IERR, 0);
      for (const std::string& line : printed) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    }
  }
}

// The code block after FIRST_LINE_OF in TEXT (the block whose first line is it).
std::string code_block_starting(const std::string& text, const std::string& first_line) {
  const std::size_t start = text.find("```\n" + first_line + "\n");
  if (start == std::string::npos) return {};
  const std::size_t body = start + 4;
  return text.substr(body, text.find("```", body) - body);
}

TEST(InputCards, TheWholeFileExampleIsTheBatchExample) {
  EXPECT_EQ(code_block_starting(test::read_file(kDocs), "TORVI"),
            test::read_file(TORVI_EXAMPLES_DIR "/batch/TORVI.INP"));
}

TEST(InputCards, TheReadmeLinksTheReferenceAndShowsTheRecordExampleThatRuns) {
  const std::string readme = test::read_file(kReadme);
  EXPECT_NE(readme.find("(docs/input-cards.md)"), std::string::npos);
  EXPECT_EQ(code_block_starting(readme, "ITORVI"),
            test::read_file(TORVI_EXAMPLES_DIR "/jacket_records/TORVI.INP"));
}

}  // namespace
}  // namespace torvi
