/*
 * Keeps up to 120 tagged texts in one process-wide list and carries out TAGMSG's operations on it.
 * CLEAR removes every entry or those of one tag, and APPEND adds texts from a caller array of
 * fixed-length slots. GET copies matching texts back into those slots, and PRINT writes them, one
 * per line, to the unit that IOUNIT returns in its third argument. A blank tag selects every
 * entry.
 */
#include "runtime/tagged_messages.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/strings.hpp"
#include "runtime/unit_register.hpp"

namespace torvi {

namespace {

constexpr std::size_t kMaxEntries = 120;
constexpr std::size_t kOperationLength = 10;

using Tag = std::array<char, 8>;

struct Entry {
  Tag tag;
  std::array<char, 132> text;
};

std::vector<Entry>& store() {
  static std::vector<Entry> entries;
  return entries;
}

Tag make_tag(std::string_view tag) {
  Tag t;
  assign_text(t, tag);
  return t;
}

bool selects(const Tag& wanted, const Entry& entry) {
  return text_length(text_view(wanted)) == 0 || entry.tag == wanted;
}

}  // namespace

void TAGMSG(std::string_view OPERATION, std::string_view TAG, std::span<char> TEXTS,
            std::int32_t LENGTH, std::int32_t NUMBER, std::int32_t& COUNT, std::int32_t& STATUS) {
  STATUS = 0;
  std::string operation(OPERATION.substr(0, kOperationLength));
  for (char& c : operation) c = ascii_upper(c);
  const Tag tag = make_tag(TAG);
  const std::size_t length = LENGTH > 0 ? static_cast<std::size_t>(LENGTH) : 0;
  // Slots are LENGTH characters long; TEXTS of 400 characters with LENGTH 132 holds 3, and NUMBER
  // is cut to that.
  const std::size_t number =
      NUMBER > 0 && length > 0 ? std::min(static_cast<std::size_t>(NUMBER), TEXTS.size() / length)
                               : 0;
  auto text = [&](std::size_t i) { return TEXTS.subspan(i * length, length); };
  std::vector<Entry>& entries = store();

  if (text_equal(operation, "CLEAR")) {
    if (text_length(text_view(tag)) == 0) {
      entries.clear();
    } else {
      std::erase_if(entries, [&](const Entry& e) { return e.tag == tag; });
    }
  } else if (text_equal(operation, "APPEND")) {
    for (std::size_t i = 0; i < number; ++i) {
      // A full store ends the append with STATUS -1; texts added before it stay.
      if (entries.size() >= kMaxEntries) {
        STATUS = -1;
        break;
      }
      Entry entry{tag, {}};
      assign_text(entry.text, text_view(text(i)));
      entries.push_back(entry);
    }
  } else if (text_equal(operation, "GET")) {
    COUNT = 0;
    for (const Entry& entry : entries) {
      if (!selects(tag, entry)) continue;
      // With more matches than slots, COUNT stays at the number of slots filled and STATUS is -1.
      if (static_cast<std::size_t>(COUNT) == number) {
        STATUS = -1;
        break;
      }
      assign_text(text(static_cast<std::size_t>(COUNT)), text_view(entry.text));
      ++COUNT;
    }
  } else if (text_equal(operation, "PRINT")) {
    std::int32_t input = 0, print = 0;
    IOUNIT(2, input, print);
    for (const Entry& entry : entries) {
      if (!selects(tag, entry)) continue;
      // At least one character is written, so a blank entry still prints a line.
      const std::size_t shown = std::max<std::size_t>(text_length(text_view(entry.text)), 1);
      io::write_line(print, " " + std::string(entry.text.data(), shown));
    }
  }
}

namespace detail {
void reset_tagged_messages() { store().clear(); }
}  // namespace detail

}  // namespace torvi
