/*
 * Interprets one data card at a time. CARD81 looks up the first four characters of the key in the
 * open data set's table and pads the card to 100 columns. It reads the card by that entry's format
 * into the shared value array. If a member-range card fails to convert, CARD81 retries it in its
 * set-name form, then hands the result to store_card. EQVL81 rewrites a table entry in place, so
 * later cards of that set are found and read by the new keyword and format. All this state lives
 * in driver_run.cards and lasts from card to card until reset_card_interpreter.
 */
#include "analysis/driver/card_interpreter.hpp"

#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/driver/card_stores.hpp"
#include "analysis/driver/driver_run.hpp"
#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/strings.hpp"

namespace torvi {

namespace {

CardInterpreterState& state_object() { return driver_run.cards; }

// The format is fixed-width text, so it is trimmed before it is given to the reader.
std::string_view format_of(const CardEntry& entry) { return trim_text(text_view(entry.format)); }

// k counts from 1, so value(1) is values[0].
float* value(std::int32_t k) { return &state_object().values[static_cast<std::size_t>(k - 1)]; }

// Reads values FIRST to FIRST + COUNT - 1 into TARGETS.
void add_values(std::vector<io::FmtTarget>& targets, std::int32_t first, std::int32_t count) {
  // Targets are added in order, so the numeric edits of the format fill values FIRST onward in
  // turn; a COUNT of 0 adds none.
  for (std::int32_t k = first; k < first + count; ++k) targets.emplace_back(*value(k));
}

// Reads the card by its own entry.
std::int32_t read_card(const CardDefinition& definition, std::string_view card) {
  CardInterpreterState& s = state_object();
  const std::string_view format = format_of(s.working);
  // Text70 and Text10 read a single text field into the scratch buffers that the file-name and
  // CPRI stores take their words from.
  switch (definition.read) {
    case CardRead::NotRead:
      return io::kOk;
    case CardRead::Text70:
      return io::read_text(card, format, {io::FmtTarget(s.text70)});
    case CardRead::Text10:
      return io::read_text(card, format, {io::FmtTarget(s.text10)});
    case CardRead::Values:
      break;
  }
  std::vector<io::FmtTarget> targets;
  add_values(targets, 1, definition.values);
  return io::read_text(card, format, targets);
}

// The set-name form: the set-name text and the values around it by the
// alternative format, the member fields cleared and the set name kept.
std::int32_t read_set_name_form(const CardDefinition& definition, std::string_view card) {
  CardInterpreterState& s = state_object();
  const AlternativeForm& form = *definition.alternative;
  // The format is replaced in the working copy only, so ERFORM shows the alternative format if
  // this read fails too, while the table entry stays unchanged.
  assign_text(s.working.format, form.format);
  // Values are cleared because the failed first read may have filled some of them.
  s.values.fill(0.0f);
  blank_text(s.set_text);
  std::vector<io::FmtTarget> targets;
  add_values(targets, 1, form.values_before);
  // Example: values_before 2, first_value_after 6 and 8 values read values 1 and 2, then the text,
  // then values 6 to 8.
  targets.emplace_back(std::span<char>(s.set_text.data(), static_cast<std::size_t>(form.text_width)));
  add_values(targets, form.first_value_after, definition.values - form.first_value_after + 1);
  const std::int32_t status = io::read_text(card, form.format, targets);
  if (status != io::kOk) return status;
  // These three member values are zeroed because store_member_range takes the set name when the
  // first member value is 0.
  for (std::int32_t k = form.first_member_value; k < form.first_member_value + 3; ++k) *value(k) = 0.0f;
  std::int32_t found = 0;
  GETFLD(text_view(s.set_text), 1, " ", s.set_name, found);
  return io::kOk;
}

}  // namespace

CardInterpreterState::CardInterpreterState() {
  blank_text(set_name);
  blank_text(set_text);
  blank_text(text70);
  blank_text(text10);
}

CardInterpreterState& card_interpreter_state() { return state_object(); }

// Replacing the state also drops the EQVL changes made to the card tables.
void reset_card_interpreter() {
  state_object() = CardInterpreterState();
  reset_card_stores();
}

void CARD81(std::int32_t ISET, std::string_view KEY, std::int32_t NCARD, std::string_view CARD,
            bool& CHCK, std::int32_t& IERR) {
  CardInterpreterState& s = state_object();
  // Clearing the values per card means fields the format does not reach read 0, not the previous
  // card's numbers.
  s.values.fill(0.0f);
  const std::span<CardEntry> table = s.tables.of(ISET);
  const std::span<const CardDefinition> definitions = card_definitions(ISET);
  std::size_t position = 0;
  while (position < table.size() && !text_equal(text_view(table[position].keyword), KEY.substr(0, 4)))
    ++position;
  // A key shorter than four characters is reported as unknown even when the search matched it.
  if (position == table.size() || KEY.size() < 4) {
    ERUNKW(NCARD, KEY, IERR);
    return;
  }
  // The working entry is a copy, so the set-name retry cannot alter the table; the definitions run
  // parallel to the table by position.
  s.working = table[position];
  const CardDefinition& definition = definitions[position];
  // A card shorter than its fields reads blanks; columns beyond 100 are not read.
  std::string card(CARD.substr(0, kCardColumns));
  card.resize(kCardColumns, ' ');

  std::int32_t status = read_card(definition, card);
  bool set_name_form = false;
  // A field that does not convert, or a number beyond single precision, sends
  // a member-range card to its set-name form; a format that cannot serve is an
  // error of the card as it is.
  const bool read_error = status == io::kInputConversion || status == io::kOverflowUnderflow;
  // Only conversion and range failures of a card that has an alternative form are retried; every
  // other failure goes straight to ERFORM.
  if (read_error && definition.alternative) {
    status = read_set_name_form(definition, card);
    set_name_form = true;
  }
  if (status != io::kOk) {
    ERFORM(text_view(s.working.format), NCARD, IERR);
    return;
  }
  // The set name passed on is the one kept from the last set-name card read.
  const CardContext context{definition.type, KEY.substr(0, 4), NCARD, card, s.values,
                            text_view(s.set_name), set_name_form, format_of(s.working)};
  store_card(context, CHCK, IERR);
}

void EQVL81(std::string_view CARD, std::string_view FORMAT, std::span<CardEntry> GEOM,
            std::span<CardEntry> HYDR, std::span<CardEntry> LOAD, std::int32_t& IERR) {
  // The fields are blanked so that a short card reads blanks. Columns 1–4 give the set, 5–8 the
  // old key, 9–12 the new key and 13–52 the new format.
  Redefinition fields;
  blank_text(fields);
  io::read_text(CARD, FORMAT, {io::FmtTarget(fields)});
  const std::string_view text = text_view(fields);
  const std::string_view set = text.substr(0, 4);
  const std::string_view old_key = text.substr(4, 4);
  // The redefinition is recorded before it is checked, and nothing more is recorded once
  // kEqvlCards are held.
  if (PHSTAB.eqvl_cards < kEqvlCards) HYDWRD.redefinitions[static_cast<std::size_t>(PHSTAB.eqvl_cards++)] = fields;

  std::span<CardEntry> table;
  if (set == "GEOM") table = GEOM;
  else if (set == "HYDR") table = HYDR;
  else if (set == "LOAD") table = LOAD;
  else {
    print_line("");
    print_line(" *** ERROR: UNKNOWN DATA SET NAME *" + std::string(set) + "*");
    LINCNT(1);
    IERR = -1;
    return;
  }
  // Only the first entry with the old keyword is changed.
  for (CardEntry& entry : table) {
    if (text_view(entry.keyword) == old_key) {
      assign_text(entry.keyword, text.substr(8, 4));
      assign_text(entry.format, text.substr(12, 40));
      return;
    }
  }
  print_line("");
  print_line(" *** ERROR: ATTEMPT TO REDEFINE A  NON-EXISTANT CARD TYPE *" + std::string(old_key) + "*");
  LINCNT(1);
  IERR = -1;
}

}  // namespace torvi
