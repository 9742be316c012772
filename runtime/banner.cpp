/*
 * Builds the banner page printed at the start of a run and supplies the host and user facts it
 * shows. BANNER picks a layout from STYLE and draws a title on a 70-line by 131-column Page, using
 * large_title for the wide layout and plain_title otherwise. It then adds the rest of the
 * description and the maker line, and identification writes the program, host, time, user, notes,
 * notice and local addresses below. The used lines are then written to UNIT. BIGTXT draws text in
 * the 7-row bitmap font for the wide title. SYSINF fetches the installation, processor and
 * operating system once into a shared HostFacts, which detail::reset_banner empties.
 */
#include "runtime/banner.hpp"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/fixed_text.hpp"
#include "platform/host_facts.hpp"
#include "platform/units.hpp"
#include "runtime/configuration.hpp"
#include "runtime/dates.hpp"
#include "runtime/identification.hpp"
#include "runtime/run_control.hpp"
#include "runtime/strings.hpp"
#include "runtime/unit_register.hpp"

namespace torvi {
namespace {

// ------------------------------------------------------------------ font

struct Glyph {
  char character;
  // Columns the glyph occupies; each row byte is read from bit width-1 for the leftmost column
  // down to bit 0.
  int width;
  std::array<std::uint8_t, 7> rows;  // highest bit of the width = leftmost column
};

// Searched linearly by find_glyph; a character not listed here is skipped by BIGTXT, which upcases
// before looking up.
constexpr Glyph kFont[] = {
    {'A', 7, {0x3E, 0x41, 0x41, 0x7F, 0x41, 0x41, 0x41}},
    {'B', 7, {0x7E, 0x41, 0x41, 0x7E, 0x41, 0x41, 0x7E}},
    {'C', 7, {0x3E, 0x41, 0x40, 0x40, 0x40, 0x41, 0x3E}},
    {'D', 7, {0x7E, 0x41, 0x41, 0x41, 0x41, 0x41, 0x7E}},
    {'E', 7, {0x7F, 0x40, 0x40, 0x7C, 0x40, 0x40, 0x7F}},
    {'F', 7, {0x7F, 0x40, 0x40, 0x7C, 0x40, 0x40, 0x40}},
    {'G', 7, {0x3E, 0x41, 0x40, 0x4F, 0x41, 0x41, 0x3E}},
    {'H', 7, {0x41, 0x41, 0x41, 0x7F, 0x41, 0x41, 0x41}},
    {'I', 7, {0x3E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x3E}},
    {'J', 7, {0x01, 0x01, 0x01, 0x01, 0x41, 0x41, 0x3E}},
    {'K', 6, {0x21, 0x22, 0x24, 0x38, 0x24, 0x22, 0x21}},
    {'L', 7, {0x40, 0x40, 0x40, 0x40, 0x40, 0x41, 0x7F}},
    {'M', 7, {0x41, 0x63, 0x55, 0x49, 0x41, 0x41, 0x41}},
    {'N', 7, {0x41, 0x61, 0x51, 0x49, 0x45, 0x43, 0x41}},
    {'O', 7, {0x3E, 0x41, 0x41, 0x41, 0x41, 0x41, 0x3E}},
    {'P', 7, {0x7E, 0x41, 0x41, 0x7E, 0x40, 0x40, 0x40}},
    {'Q', 7, {0x3E, 0x41, 0x41, 0x41, 0x45, 0x42, 0x3D}},
    {'R', 7, {0x7E, 0x41, 0x41, 0x7E, 0x44, 0x42, 0x41}},
    {'S', 7, {0x3E, 0x41, 0x40, 0x3E, 0x01, 0x41, 0x3E}},
    {'T', 7, {0x7F, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}},
    {'U', 7, {0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x3E}},
    {'V', 7, {0x41, 0x41, 0x41, 0x41, 0x22, 0x14, 0x08}},
    {'W', 7, {0x41, 0x41, 0x41, 0x49, 0x49, 0x49, 0x36}},
    {'X', 7, {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41}},
    {'Y', 7, {0x41, 0x22, 0x14, 0x08, 0x08, 0x08, 0x08}},
    {'Z', 7, {0x7F, 0x02, 0x04, 0x08, 0x10, 0x20, 0x7F}},
    {'0', 7, {0x1C, 0x22, 0x41, 0x41, 0x41, 0x22, 0x1C}},
    {'1', 5, {0x04, 0x0C, 0x14, 0x04, 0x04, 0x04, 0x1F}},
    {'2', 7, {0x3E, 0x41, 0x01, 0x3E, 0x40, 0x40, 0x7F}},
    {'3', 7, {0x3E, 0x41, 0x01, 0x3E, 0x01, 0x41, 0x3E}},
    {'4', 7, {0x42, 0x42, 0x42, 0x7F, 0x02, 0x02, 0x02}},
    {'5', 7, {0x7E, 0x40, 0x40, 0x7E, 0x01, 0x41, 0x3E}},
    {'6', 7, {0x3E, 0x41, 0x40, 0x7E, 0x41, 0x41, 0x3E}},
    {'7', 7, {0x7F, 0x42, 0x04, 0x08, 0x10, 0x10, 0x10}},
    {'8', 7, {0x3E, 0x41, 0x41, 0x3E, 0x41, 0x41, 0x3E}},
    {'9', 7, {0x3E, 0x41, 0x41, 0x3F, 0x01, 0x41, 0x3E}},
    {'.', 5, {0x00, 0x00, 0x00, 0x00, 0x0E, 0x0E, 0x0E}},
    {' ', 7, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

// Returns the first entry with the character, or null when the font lacks it.
const Glyph* find_glyph(char c) {
  for (const Glyph& glyph : kFont)
    if (glyph.character == c) return &glyph;
  return nullptr;
}

// ------------------------------------------------------------------ logo

// The family word "zeplo" in lower-case letters of "*", 10 rows high with
// strokes two characters wide; each letter 10 columns.
constexpr std::array<std::array<std::string_view, 10>, 5> kLogoLetters = {{
    {"          ", "          ", "**********", "       ** ", "     **   ", "   **     ",
     " **       ", "**********", "          ", "          "},
    {"          ", "          ", " ******** ", "**      **", "**********", "**        ",
     "**      **", " ******** ", "          ", "          "},
    {"          ", "          ", "********* ", "**      **", "**      **", "**      **",
     "********* ", "**        ", "**        ", "**        "},
    {"****      ", "  **      ", "  **      ", "  **      ", "  **      ", "  **      ",
     "  **      ", "******    ", "          ", "          "},
    {"          ", "          ", " ******** ", "**      **", "**      **", "**      **",
     "**      **", " ******** ", "          ", "          "},
}};

// The logo as rows of 100 characters: blank rows in front, then the letters
// behind a margin with a gap between them.
std::vector<std::string> logo(int blank_rows, int margin, int gap) {
  // Blank rows are 100 spaces wide so that every returned row has the same width as the letter
  // rows.
  std::vector<std::string> rows(static_cast<std::size_t>(blank_rows), std::string(100, ' '));
  for (std::size_t r = 0; r < 10; ++r) {
    std::string row(static_cast<std::size_t>(margin), ' ');
    for (std::size_t letter = 0; letter < kLogoLetters.size(); ++letter) {
      if (letter > 0) row.append(static_cast<std::size_t>(gap), ' ');
      row += kLogoLetters[letter][r];
    }
    // Pads or cuts each letter row to 100 characters; with margin 2 and gap 4 the letters take 2 +
    // 5*10 + 4*4 = 68 columns.
    row.resize(100, ' ');
    rows.push_back(row);
  }
  return rows;
}

// The maker line under the framed name, and the notice line under the
// identification block.
constexpr std::string_view kMakerLine = "Developed by the TORVI project";
constexpr std::string_view kNoticeLine =
    "Results must be checked by a qualified engineer before they are used.";

// ------------------------------------------------------------------ page

constexpr int kPageLines = 70;
// Wide banners use all 131 columns, while narrow ones are cut to 79 columns when BANNER writes
// them out.
constexpr int kPageWidth = 131;

// The banner page, lines and columns counted from 1.
class Page {
 public:
  // Every line starts as 131 spaces, so later writes only ever replace characters and never change
  // a line's length.
  Page() : lines_(kPageLines, std::string(kPageWidth, ' ')) {}

  // Writes the text from the column on, cut at the right edge of the page.
  void put(int line, int column, std::string_view text) {
    // A write starting outside the page is dropped whole, so a centred column that comes out below
    // 1 loses the entire text.
    if (line < 1 || line > kPageLines || column < 1 || column > kPageWidth) return;
    std::string& row = lines_[static_cast<std::size_t>(line - 1)];
    const std::size_t at = static_cast<std::size_t>(column - 1);
    // Replaces at most the columns left on the line, so the row keeps 131 characters; text at
    // column 125 keeps only its first 7 characters.
    row.replace(at, std::min(text.size(), row.size() - at), text.substr(0, row.size() - at));
  }
  // Writes the text from the column on and blanks the rest of the line.
  void put_to_end(int line, int column, std::string_view text) {
    if (line < 1 || line > kPageLines || column < 1 || column > kPageWidth) return;
    std::string& row = lines_[static_cast<std::size_t>(line - 1)];
    // Uses assign_text on the tail of the row, so whatever was on the line from this column to the
    // right edge is overwritten.
    assign_text(std::span<char>(row).subspan(static_cast<std::size_t>(column - 1)), text);
  }
  void stars(int line, int from, int to) {
    for (int column = from; column <= to; ++column) put(line, column, "*");
  }
  // Takes n from 1 to 70 with no bounds check, which is why BANNER caps its output loop at
  // kPageLines.
  const std::string& line(int n) const { return lines_[static_cast<std::size_t>(n - 1)]; }

 private:
  std::vector<std::string> lines_;
};

// ------------------------------------------------------------------ host facts

struct HostFacts {
  std::optional<std::string> computer;
  std::optional<std::string> processor;
  std::optional<std::string> opsys;
  bool system_known = false;
  std::string installation;
  bool letter_case = false;
};

HostFacts& facts() {
  // One instance shared by SYSINF, HSTNAM and computer_name for the whole run, until
  // detail::reset_banner replaces it.
  static HostFacts f;
  return f;
}

const std::string& computer_name() {
  auto& computer = facts().computer;
  // Asks the host only on the first call and keeps at most 49 characters for all later callers.
  if (!computer) computer = host_computer_name().substr(0, 49);
  return *computer;
}

std::string_view trimmed(std::string_view text) { return trim_text(text); }

}  // namespace

void BIGTXT(std::string_view TEXT, char DRAW, std::span<char> PICTURE, std::int32_t& WIDTH,
            std::int32_t ROW_LENGTH) {
  // A ROW_LENGTH of 0 or less gives 0 rows and 0 columns, so nothing is drawn and WIDTH ends as 0.
  const std::size_t row_length = ROW_LENGTH > 0 ? static_cast<std::size_t>(ROW_LENGTH) : 0;
  // Uses at most 7 rows, and fewer when PICTURE holds fewer whole rows; only the rows used are
  // blanked.
  const std::size_t rows = std::min<std::size_t>(7, row_length > 0 ? PICTURE.size() / row_length : 0);
  for (std::size_t r = 0; r < rows; ++r) blank_text(PICTURE.subspan(r * row_length, row_length));
  // Starts at -2 so that the first glyph's 2-column gap lands at column 0; two glyphs of width 7
  // occupy columns 0-6 and 9-15, and WIDTH becomes 16.
  int width = -2;
  for (char c : trim_text(TEXT)) {
    const Glyph* glyph = find_glyph(UPCHAR(c));
    // Characters missing from the font take no columns at all, not even a gap.
    if (glyph == nullptr) continue;
    // Stops at the first glyph that would cross the row end, so every character after it is left
    // out as well.
    if (width + 2 + glyph->width > static_cast<int>(row_length)) break;
    width += 2;
    for (std::size_t r = 0; r < rows; ++r) {
      for (int col = 0; col < glyph->width; ++col) {
        const bool set = (glyph->rows[r] >> (glyph->width - 1 - col)) & 1u;
        PICTURE[r * row_length + static_cast<std::size_t>(width + col)] = set ? DRAW : ' ';
      }
    }
    width += glyph->width;
  }
  // When no glyph was drawn, width is still -2, which is reported as 0.
  WIDTH = std::max(width, 0);
}

void PRTLIN(std::int32_t SUPPRESS, std::string_view TEXT, std::int32_t LENGTH) {
  // Any non-zero SUPPRESS prints nothing.
  if (SUPPRESS != 0) return;
  std::int32_t input = 0, print = 0;
  IOUNIT(2, input, print);
  // A negative LENGTH is treated as 0 and prints an empty line; a LENGTH longer than TEXT prints
  // all of TEXT.
  io::write_line(print, TEXT.substr(0, static_cast<std::size_t>(std::max(LENGTH, 0))));
}

namespace {

// The title of the large banner: the logo, the program name in large letters
// and the description's first line, framed in asterisks. Returns the line
// after it.
int large_title(Page& page, std::string_view PRGNAM, std::string_view first_part) {
  const int d = static_cast<int>(first_part.size());
  const std::vector<std::string> rows = logo(2, 2, 4);
  for (std::size_t r = 0; r < rows.size(); ++r) page.put(5 + static_cast<int>(r), 32, rows[r]);
  std::vector<char> picture(7 * kPageWidth);
  std::int32_t w = 0;
  BIGTXT(PRGNAM, '*', picture, w, kPageWidth);
  // Centres the big name on column 65; a name drawn 44 columns wide starts at column 43, and a
  // start below 1 is moved to column 1.
  const int start = 65 - w / 2;
  for (int r = 0; r < 7; ++r) {
    const std::string_view row(picture.data() + r * kPageWidth, kPageWidth);
    page.put(24 + r, start > 1 ? start : 1, row);
  }
  page.put(33, 65 - d / 2, first_part);
  // The frame spans the name plus 7 columns on each side; for w=44 it runs from column 36 to 94.
  int left = 58 - w / 2;
  int right = 72 + (w - w / 2);
  // Widens the frame to the description instead when its right half is more than one column wider
  // than the name's.
  if (d - d / 2 > (w - w / 2) + 1) {
    left = 58 - d / 2;
    right = 72 + (d - d / 2);
  }
  // When the name or description is too wide for the frame to start at column 1 or later, the
  // frame is left out.
  if (left > 0) {
    for (int line : {20, 21, 36, 37}) page.stars(line, left, right);
    for (int line = 20; line <= 37; ++line)
      for (int column : {left, left + 1, right - 1, right}) page.put(line, column, "*");
  }
  return 40;
}

// The title of the other banners: the logo or the small name line, the
// program name spaced out and the description's first line, framed in
// asterisks. Returns the line after it.
int plain_title(Page& page, std::string_view PRGNAM, std::string_view first_part, bool paged, bool small) {
  const int d = static_cast<int>(first_part.size());
  int top = 0, name_line = 0, left = 0, right = 0;
  if (!small) {
    // Draws the logo with no blank rows, margin 1 and gap 3, giving 63 columns of letters; each
    // row is cut to 73 characters at column 7.
    const std::vector<std::string> rows = logo(0, 1, 3);
    for (std::size_t r = 0; r < rows.size(); ++r)
      page.put(4 + static_cast<int>(r), 7, std::string_view(rows[r]).substr(0, 73));
    top = paged ? 20 : 16;
    name_line = paged ? 22 : 18;
    // Without the small name line, the frame always widens below because n+44 is greater than 40.
    left = right = 40;
  } else {
    // The small layout prints a short spaced-out name line near the top instead of the logo.
    page.put(paged ? 6 : 5, 33, "Z  E  P  L  O");
    top = 3;
    name_line = paged ? 9 : 7;
    left = 28;
    right = 51;
  }
  const std::string_view name = trimmed(PRGNAM);
  const int n = static_cast<int>(name.size());
  std::string spaced;
  for (char c : name) {
    spaced += c;
    spaced += ' ';
  }
  // Each character is followed by a space, so the name ends just before column 40+n; "ABC" fills
  // columns 37 to 42.
  page.put(name_line, 40 - n, spaced);
  // Widens the frame to fit the name, so "ABC" gives a frame from column 32 to 47.
  if (right < n + 44) {
    right = n + 44;
    left = 35 - n;
  }
  // Paged small banners leave 3 lines between the name, the description and the bottom of the
  // frame; every other style leaves 2.
  const int extra = paged && small ? 3 : 2;
  const int description_line = name_line + extra;
  page.put(description_line, 40 - d / 2, first_part);
  // Widens again for a long description; with d=20 it is placed from column 30 and the frame grows
  // to columns 25 to 55.
  if (right < d - d / 2 + 45) {
    right = d - d / 2 + 45;
    left = 35 - d / 2;
  }
  const int bottom = description_line + extra;
  if (left > 0) {
    page.stars(top, left, right);
    page.stars(bottom, left, right);
    for (int line = top; line <= bottom; ++line) {
      page.put(line, left, "*");
      page.put(line, right, "*");
    }
  }
  return bottom + (paged ? 4 : 2);
}

// From line FIRST: the identification block (program, host, times, user),
// the special notes, the notice line or the description's characters 161 to
// 255, and the local addresses. Returns the last line used; LETTER_CASE tells
// whether the host prints in capitals only.
int identification(Page& page, int first, int centre, bool paged, std::string_view VERSN, std::string_view IMPUPD,
                   std::string_view NOTES, std::string_view RELDAT, std::string_view description,
                   const std::array<char, 20>& user, const std::array<char, 20>& account, bool& letter_case) {
  // The identification block.
  std::array<char, 25> installation{}, processor{}, opsys{};
  SYSINF(installation, processor, opsys, letter_case);
  std::array<char, 11> date{};
  std::array<char, 8> time{};
  GETDAT(date);
  GETTIM(time);
  // With centre 65, the left column is 16, the right column 80 and the notes column 19; with
  // centre 40 they are 3, 43 and 6.
  const int k = centre - centre / 2;
  const int left_column = k - 17;
  const int right_column = centre - 17 + centre / 2;
  auto text = [](auto& field) { return std::string(text_view(field)); };
  // Left-column lines use put_to_end, which blanks the rest of the row, so the right-column text
  // on the same line must be written after them.
  page.put_to_end(first, left_column, "Program id   : " + std::string(VERSN));
  page.put(first, right_column, "Computer         : " + text(processor));
  page.put_to_end(first + 1, left_column, "Release date : " + std::string(RELDAT));
  page.put(first + 1, right_column, "Impl. update     : " + std::string(IMPUPD));
  page.put_to_end(first + 2, left_column,
                  "Access time  : " + text(date) + " " + text(time));
  page.put(first + 2, right_column, "Operating system : " + text(opsys));
  // The user and account lines appear only when those fields are non-blank; the installation is
  // always written on the fifth line.
  if (text_length(text_view(user)) > 0)
    page.put_to_end(first + 3, left_column, "User id      : " + text(user));
  if (text_length(text_view(account)) > 0)
    page.put_to_end(first + 4, left_column, "Account      : " + text(account));
  page.put(first + 4, right_column, "Installation     : " + text(installation));
  int last = first + 4;

  // Special notes in pieces of 50 characters.
  const std::string_view notes = trimmed(NOTES);
  if (!notes.empty()) {
    int line = first + (paged ? 7 : 6);
    page.put(line, left_column, "Special notes for this program version :");
    // Notes are split into 50-character pieces, one per line; 120 characters of notes take 3 lines
    // below the heading.
    for (std::size_t at = 0; at < notes.size(); at += 50) page.put(++line, k - 14, notes.substr(at, 50));
    last = line;
  }

  // The notice line, or the description's characters 161 to 255 in its place.
  const int notice = last + (paged ? 3 : 2);
  // A non-blank tail of the description, from character 161 on, replaces the fixed notice line.
  const std::string_view third =
      description.size() > 160 ? trimmed(description.substr(160)) : std::string_view();
  page.put(notice, left_column, third.empty() ? kNoticeLine : third);
  last = notice;

  // Local addresses.
  constexpr std::int32_t kAddresses = 5;
  std::array<char, kAddresses * 50> addresses{};
  std::int32_t count = 0;
  // Reads up to 5 configured address lines of 50 characters each, and prints each one trimmed on
  // its own line.
  CFGVAL("GET", "LOCAL-ADDRESSES", addresses, kAddresses, count);
  for (std::int32_t a = 0; a < count; ++a)
    page.put(++last, k - 14, trimmed(std::string_view(addresses.data() + a * 50, 50)));

  return last;
}

}  // namespace

void BANNER(std::int32_t UNIT, std::string_view PRGNAM, std::string_view DESCR,
            std::string_view VERSN, std::string_view IMPUPD, std::string_view NOTES,
            std::string_view RELDAT, std::string_view STYLE) {
  // STYLE "NONE" prints nothing and skips even the user lookup.
  if (text_equal(STYLE, "NONE")) return;
  std::array<char, 20> user{};
  std::array<char, 20> account{};
  bool batch = false;
  USRINF(user, account, batch);

  bool large = false, paged = false, small = false;
  if (text_equal(STYLE, "LONG") || text_equal(STYLE, "WIDE")) {
    large = paged = true;
  } else if (text_equal(STYLE, "SHORT")) {
  } else if (text_equal(STYLE, "SHORT/SMALL")) {
    small = true;
  } else if (text_equal(STYLE, "NARROW")) {
    paged = true;
  } else if (text_equal(STYLE, "NARROW/SMALL")) {
    paged = small = true;
  } else {
    // An unrecognised STYLE gives the large paged banner for batch runs and the short unpaged one
    // otherwise.
    large = paged = batch;
  }

  Page page;
  // Only paged styles put "1" in column 1 of the first line.
  if (paged) page.put(1, 1, "1");
  // Only the first 255 characters of DESCR are used: 1-80 go under the title, 81-160 follow it,
  // and 161-255 may replace the notice line.
  const std::string_view description = DESCR.substr(0, std::min<std::size_t>(DESCR.size(), 255));
  const std::string_view first_part = trimmed(description.substr(0, std::min<std::size_t>(description.size(), 80)));
  const int centre = large ? 65 : 40;
  const int max_length = large ? 131 : 79;
  int next = large ? large_title(page, PRGNAM, first_part) : plain_title(page, PRGNAM, first_part, paged, small);

  // Characters 81 to 160 of the description.
  if (description.size() > 80) {
    const std::string_view second = trimmed(description.substr(80, 80));
    if (!second.empty()) {
      page.put(next, centre - static_cast<int>(second.size()) / 2, second);
      // Narrow paged banners leave 3 lines after this part of the description; the other styles
      // leave 2.
      next += !large && paged ? 3 : 2;
    }
  }

  // The maker line, centred.
  page.put(next, centre - static_cast<int>(kMakerLine.size()) / 2, kMakerLine);
  const int first = next + (paged ? 3 : 2);

  // The identification block and what follows it.
  bool letter_case = false;
  const int last = identification(page, first, centre, paged, VERSN, IMPUPD, NOTES, RELDAT, description, user,
                                  account, letter_case);

  std::int32_t input = 0, print = 0;
  IOUNIT(2, input, print);
  for (int n = 1; n <= std::min(last + 2, kPageLines); ++n) {
    std::string line = page.line(n).substr(0, static_cast<std::size_t>(max_length));
    // Removes trailing blanks but keeps at least one character, so an empty row prints as a single
    // space.
    line.resize(std::max<std::size_t>(text_length(line), 1));
    // Hosts that print only capitals get the whole page upcased.
    if (letter_case) UPCASE(line);
    // Lines for the print unit go through PRTLIN; any other unit is written directly.
    if (UNIT == print)
      PRTLIN(0, line, static_cast<std::int32_t>(line.size()));
    else
      io::write_line(UNIT, line);
  }
}

void SYSINF(std::span<char> INSTALLATION, std::span<char> PROCESSOR, std::span<char> OPSYS,
            bool& LETTER_CASE) {
  HostFacts& f = facts();
  // The configuration and host queries run only on the first call; later calls copy the cached
  // texts.
  if (!f.system_known) {
    std::array<char, 50> value{};
    std::int32_t count = 0;
    CFGVAL("GET", "INSTALLATION", value, 1, count);
    std::string installation(trim_text(text_view(value)));
    // The computer name is appended after a space only when the installation leaves at least 2 of
    // the 50 characters free, and the result is cut to 50.
    if (installation.size() + 2 <= value.size())
      installation = (installation + " " + computer_name()).substr(0, value.size());
    f.installation = installation;
    std::array<char, 49> text{};
    CPUTYP(text);
    f.processor = std::string(trim_text(text_view(text)));
    OSVERS(text);
    f.opsys = std::string(trim_text(text_view(text)));
    // The letter-case fact is cached along with the texts, so it stays fixed until the reset.
    f.letter_case = LETCAS();
    f.system_known = true;
  }
  assign_text(INSTALLATION, f.installation);
  assign_text(PROCESSOR, *f.processor);
  assign_text(OPSYS, *f.opsys);
  LETTER_CASE = f.letter_case;
}

void USRINF(std::span<char> USER, std::span<char> ACCOUNT, bool& BATCH) {
  USRNAM(USER);
  ACCNAM(ACCOUNT);
  BATCH = ISBTCH();
}

void HSTNAM(std::span<char> TEXT) { assign_text(TEXT, computer_name()); }

void CPUTYP(std::span<char> TEXT) {
  const std::optional<unsigned> type = host_processor_type();
  // The processor type is written as a decimal number, or as an empty text when the host does not
  // report one.
  assign_text(TEXT, type ? std::to_string(*type) : std::string());
}

void OSVERS(std::span<char> TEXT) {
  const std::optional<OsRelease> release = host_os_release();
  // When the release is unknown, the field is blanked rather than left as it was.
  if (!release) {
    blank_text(TEXT);
    return;
  }
  char buffer[64];
  // Fills in major, minor and build, for example "Linux 5.15 [0]".
  std::snprintf(buffer, sizeof buffer, "Linux %u.%u [%u]", release->major, release->minor,
                release->build);
  assign_text(TEXT, buffer);
}

// Always leaves the account blank, so BANNER never prints an account line.
void ACCNAM(std::span<char> TEXT) { blank_text(TEXT); }

// Only the ASCII letters a to z change; every other character is returned unchanged.
char UPCHAR(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

namespace detail {
// Clears the cached computer name and host facts, so the next SYSINF or HSTNAM call asks the host
// again.
void reset_banner() { facts() = HostFacts(); }
}  // namespace detail

}  // namespace torvi
