/*
 * Tests the text-window runtime: appending text to a window's edit control, trimming that text
 * against a character limit, and rebuilding a destroyed window. It also covers the message and
 * print windows with their buttons and layout, font sizes chosen from screen metrics, and hardcopy
 * output. Each test creates its windows through CreateTextWindow or the Open*Window calls, then
 * checks the results through winsys queries such as window_text, find_window and
 * printed_documents. Runtime state is reset before and after every test, so the message and print
 * window records start absent each time.
 */
#include "runtime/text_windows.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/frame_windows.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

// Shared fixture whose reset_runtime_state calls keep window records created by one test, such as
// the message and print windows, from reaching the next.
class TextWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_runtime_state(); }
  void TearDown() override { reset_runtime_state(); }

  // Window 1 is named "Doc", which the hardcopy tests expect as the printed document's name;
  // trimming is set on the record after creation, so the limit alone does not switch it on.
  TextWindow* make_window(std::int32_t limit, bool trimming) {
    TextWindow* record = CreateTextWindow(1, "Doc", "Title", std::nullopt, 80, 24, limit);
    record->trimming = trimming;
    return record;
  }
  // Appended text lands in the edit control, not in the frame window, so the edit control's text
  // is what each test compares.
  static std::string content(const TextWindow* record) {
    return winsys::window_text(record->edit_control);
  }
};

// Only lone line feeds gain a carriage return: the existing "\r\n" after b stays as it is rather
// than becoming "\r\r\n". Appending also makes the window visible and shown.
TEST_F(TextWindowTest, LoneLineFeedsGetCarriageReturns) {
  TextWindow* record = make_window(10000, false);
  AppendToTextWindow(*record, "\na\nb\r\nc\n");
  EXPECT_EQ(content(record), "\r\na\r\nb\r\nc\r\n");
  EXPECT_TRUE(record->visible);
  EXPECT_TRUE(winsys::find_window(record->window)->shown);
}

// Each line is 98 fill characters plus CR LF, exactly 100 characters, so 200 lines make 20000 and
// cut points fall on round numbers.
std::string lines_of_100(int count, char fill) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(98, fill) + "\r\n";
  return text;
}

// 20000 old plus 20000 new is 40000, over the 30000 limit. After the cut, 9900 old characters plus
// the 20000 new ones give 29900, which fits.
TEST_F(TextWindowTest, TrimmingCutsOldTextAtFirstLineEndAfterItsMiddle) {
  TextWindow* record = make_window(30000, true);
  const std::string old_text = lines_of_100(200, 'o');  // 20000 characters
  const std::string new_text = lines_of_100(200, 'n');
  AppendToTextWindow(*record, old_text);
  AppendToTextWindow(*record, new_text);
  // The middle is character 10000, the start of line 101; its line end is the
  // 10100th character.
  EXPECT_EQ(content(record), old_text.substr(10100) + new_text);
}

// Two appends of 200 characters make 400, over the limit of 300, yet all 400 remain because
// trimming_suspended overrides the trimming flag.
TEST_F(TextWindowTest, TrimmingOnlyWhenOnAndNotSuspended) {
  TextWindow* record = make_window(300, true);
  record->trimming_suspended = true;
  AppendToTextWindow(*record, lines_of_100(2, 'a'));
  AppendToTextWindow(*record, lines_of_100(2, 'b'));
  EXPECT_EQ(content(record).size(), 400u);
}

// When the new text alone reaches the limit, the old line is dropped entirely and the new 300
// characters are kept whole, even though they exceed the limit of 250.
TEST_F(TextWindowTest, TextAsLongAsTheLimitReplacesEverything) {
  TextWindow* record = make_window(250, true);
  AppendToTextWindow(*record, lines_of_100(1, 'a'));
  AppendToTextWindow(*record, lines_of_100(3, 'b'));  // 300 >= 250
  EXPECT_EQ(content(record), lines_of_100(3, 'b'));
}

// An empty append with trimming off changes nothing; the earlier text keeps its CR LF conversion.
TEST_F(TextWindowTest, EmptyAppendWithoutLimitKeepsTheText) {
  TextWindow* record = make_window(10000, false);
  AppendToTextWindow(*record, "kept\n");
  AppendToTextWindow(*record, "");
  EXPECT_EQ(content(record), "kept\r\n");
}

// Destroying the frame clears both handles and the visible flag but keeps the last rectangle in
// saved_rect. The next append recreates the window at that rectangle instead of failing on the
// zero handle.
TEST_F(TextWindowTest, ClosedWindowIsRebuiltAtItsSavedPlace) {
  TextWindow* record = make_window(10000, false);
  winsys::move_window(record->window, {5, 6, 300, 400});
  winsys::destroy_window(record->window);
  EXPECT_EQ(record->window, 0);
  EXPECT_EQ(record->edit_control, 0);
  EXPECT_FALSE(record->visible);
  EXPECT_EQ(record->saved_rect, (winsys::Rect{5, 6, 300, 400}));
  AppendToTextWindow(*record, "again");
  ASSERT_NE(record->window, 0);
  EXPECT_EQ(winsys::find_window(record->window)->rect, (winsys::Rect{5, 6, 300, 400}));
  EXPECT_EQ(content(record), "again");
}

// Without a window, an append reports 0. Opening with owner 0 returns 1 but creates nothing. A
// std::nullopt append on an open window returns 1 and adds no text. Reopening with a new title
// updates the existing window's caption.
TEST_F(TextWindowTest, MessageWindowAppendNeedsTheWindow) {
  EXPECT_EQ(MessageWindowAppend("lost"), 0);
  EXPECT_EQ(OpenMessageWindow("T", 0), 1);  // no owner: not created
  EXPECT_EQ(MessageWindowExists(), 0);
  OpenMessageWindow("T", 1);
  EXPECT_EQ(MessageWindowAppend("line"), 1);
  EXPECT_EQ(MessageWindowAppend(std::nullopt), 1);
  EXPECT_EQ(content(message_window_record()), "line\r\n");
  OpenMessageWindow("New", 1);
  EXPECT_EQ(winsys::window_text(message_window_record()->window), "New    Message");
}

// The four buttons carry identifiers 1000 to 1003 in label order, and each one is registered as a
// tool of a single tooltip window. The record holds a fifth button slot, which stays unlabelled.
TEST_F(TextWindowTest, PrintWindowButtonsInOrder) {
  OpenPrintWindow("T", 1);
  const TextWindow* record = print_window_record();
  const char* labels[] = {" Clear ", " Stop ", " Print All ", " Print Selected "};
  const winsys::Window* tooltip = winsys::find_window(record->tooltip_window);
  ASSERT_NE(tooltip, nullptr);
  ASSERT_EQ(tooltip->tools.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(record->buttons[i].label, labels[i]);
    EXPECT_EQ(record->buttons[i].identifier, 1000 + i);
    const winsys::Window* button = winsys::find_window(record->buttons[i].window);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->identifier, 1000 + i);
  }
  EXPECT_FALSE(record->buttons[4].label.has_value());
  EXPECT_EQ(record->buttons[1].tooltip, "Stop adding text to window");
}

// Command 1001, the Stop button, sets the stop request; command 1000, the Clear button, empties
// the edit control.
TEST_F(TextWindowTest, ButtonCommandsReachTheirRoutines) {
  OpenPrintWindow("T", 1);
  TextWindow* record = print_window_record();
  AppendToTextWindow(*record, "text\n");
  winsys::send_message(record->window, winsys::Message::command, 1001);
  EXPECT_TRUE(print_stop_requested());
  winsys::send_message(record->window, winsys::Message::command, 1000);
  EXPECT_EQ(content(record), "");
}

// Both cases follow from the border implied by the moves: 408 x 228 gives a 400 x 200 client. The
// edit control gets 200 - 8 - 19 = 173 rows. The first button starts 4 below it at 177 and ends 19
// lower at 196. Its width 7 * 5 + 10 matches the seven characters of " Clear ".
TEST_F(TextWindowTest, ButtonsGiveWayInASmallWindow) {
  OpenPrintWindow("T", 1);
  TextWindow* record = print_window_record();
  // Button font 8 points at 96 per inch: 11 pixels high, buttons 19 high.
  // Client 400 x 200: edit control above a strip of 8 + 19.
  winsys::move_window(record->window, {0, 0, 408, 228});
  // Moving the window alone does not relayout; the size message is what recomputes the child
  // rectangles.
  winsys::send_message(record->window, winsys::Message::size, 0);
  EXPECT_EQ(winsys::find_window(record->edit_control)->rect, (winsys::Rect{0, 0, 400, 173}));
  EXPECT_EQ(winsys::find_window(record->buttons[0].window)->rect,
            (winsys::Rect{4, 177, 4 + 7 * 5 + 10, 196}));
  // Client 400 x 60: 60 - 8 - 19 leaves fewer than 4 lines of 11.
  winsys::move_window(record->window, {0, 0, 408, 88});
  winsys::send_message(record->window, winsys::Message::size, 0);
  // With too little room for the strip, the edit control takes the whole 400 x 60 client.
  EXPECT_EQ(winsys::find_window(record->edit_control)->rect, (winsys::Rect{0, 0, 400, 60}));
}

// One screen setup, given as screen height and horizontal and vertical pixels per inch, with the
// point sizes expected for the edit and button fonts.
struct FontCase {
  std::int32_t height, ppi_x, ppi_y, edit_points, button_points;
};

// At height 1200, raising both densities from 96 to 120 drops the edit font from 8 to 7, while 120
// x 96 keeps 8. Height 1024 gives 8 for both fonts. The button size follows only the height in
// these cases.
TEST_F(TextWindowTest, FontSizesFollowTheScreen) {
  const FontCase cases[] = {
      {1200, 96, 96, 8, 9}, {1200, 120, 120, 7, 9}, {1024, 120, 120, 8, 8}, {1200, 120, 96, 8, 9}};
  for (const FontCase& c : cases) {
    EXPECT_EQ(edit_font_points(c.height, c.ppi_x, c.ppi_y), c.edit_points) << c.height;
    EXPECT_EQ(button_font_points(c.height), c.button_points) << c.height;
  }
}

// A separate name for the same fixture, so the printer tests are grouped apart.
class HardcopyTest : public TextWindowTest {};

// No printer was configured, so PrintText returns without opening a document.
TEST_F(HardcopyTest, NothingWithoutDefaultPrinter) {
  TextWindow* record = make_window(10000, false);
  PrintText(*record, "a\r\n");
  EXPECT_TRUE(winsys::printed_documents().empty());
}

// With the "LP" printer configured as 100, 10, line positions step by 10. The empty line uses the
// position at 10 without producing an output item, so the long line lands at 20. That
// 300-character line is emitted as one item, unwrapped.
TEST_F(HardcopyTest, LinesArePlacedOneBelowTheOther) {
  winsys::testing::configure_printer("LP", 100, 10);
  TextWindow* record = make_window(10000, false);
  const std::string long_line(300, 'x');
  PrintText(*record, "a\r\n\r\n" + long_line + "\r\n");
  ASSERT_EQ(winsys::printed_documents().size(), 1u);
  const auto& doc = winsys::printed_documents()[0];
  EXPECT_EQ(doc.name, "Doc");
  EXPECT_TRUE(doc.ended);
  ASSERT_EQ(doc.pages.size(), 1u);
  ASSERT_EQ(doc.pages[0].size(), 2u);  // the empty line is a blank position
  EXPECT_EQ(doc.pages[0][0].y, 0);
  EXPECT_EQ(doc.pages[0][0].text, "a");
  EXPECT_EQ(doc.pages[0][1].y, 20);
  EXPECT_EQ(doc.pages[0][1].text, long_line);
}

// Twenty-five lines at ten a page give pages of 10, 10 and 5, and y restarts at 0 on each page.
// With the window name reset, the document falls back to "Hardcopy".
TEST_F(HardcopyTest, FullPagesStartNewOnes) {
  winsys::testing::configure_printer("LP", 100, 10);  // 10 lines a page
  TextWindow* record = make_window(10000, false);
  record->name.reset();
  std::string text;
  for (int i = 1; i <= 25; ++i) text += "line " + std::to_string(i) + "\r\n";
  PrintText(*record, text);
  const auto& doc = winsys::printed_documents().at(0);
  EXPECT_EQ(doc.name, "Hardcopy");
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_EQ(doc.pages[1].size(), 10u);
  EXPECT_EQ(doc.pages[1][0].text, "line 11");
  EXPECT_EQ(doc.pages[1][0].y, 0);
  EXPECT_EQ(doc.pages[2].size(), 5u);
}

// The fourth configure_printer argument makes a later page start fail. Printing then stops after
// the first page and leaves the document unended, with no error raised.
TEST_F(HardcopyTest, FailedPageStartStopsQuietly) {
  winsys::testing::configure_printer("LP", 100, 10, 2);
  TextWindow* record = make_window(10000, false);
  std::string text;
  for (int i = 1; i <= 25; ++i) text += "line\r\n";
  PrintText(*record, text);
  const auto& doc = winsys::printed_documents().at(0);
  EXPECT_EQ(doc.pages.size(), 1u);
  EXPECT_FALSE(doc.ended);
}

// Command 1003 prints the selection and 1002 prints all. Both produce nothing for an empty window,
// and 1003 produces nothing without a selection. The selected span "rst\r\nsec" is split at its CR
// LF into two printed lines under the name "Print".
TEST_F(HardcopyTest, PrintButtonsPrintAllOrTheSelection) {
  winsys::testing::configure_printer("LP", 100, 10);
  OpenPrintWindow("T", 1);
  TextWindow* record = print_window_record();
  winsys::send_message(record->window, winsys::Message::command, 1003);  // empty: nothing
  winsys::send_message(record->window, winsys::Message::command, 1002);
  EXPECT_TRUE(winsys::printed_documents().empty());

  AppendToTextWindow(*record, "first\nsecond\n");
  winsys::send_message(record->window, winsys::Message::command, 1003);  // no selection
  EXPECT_TRUE(winsys::printed_documents().empty());
  winsys::edit_set_selection(record->edit_control, 2, 10);  // "rst\r\nsec"
  winsys::send_message(record->window, winsys::Message::command, 1003);
  winsys::send_message(record->window, winsys::Message::command, 1002);
  ASSERT_EQ(winsys::printed_documents().size(), 2u);
  const auto& selected = winsys::printed_documents()[0].pages.at(0);
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0].text, "rst");
  EXPECT_EQ(selected[1].text, "sec");
  EXPECT_EQ(winsys::printed_documents()[0].name, "Print");
  EXPECT_EQ(winsys::printed_documents()[1].pages.at(0).size(), 2u);
}

}  // namespace
}  // namespace torvi
