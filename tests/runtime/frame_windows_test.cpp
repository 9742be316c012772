/*
 * Runs FrameMain and the frame's message functions against the winsys testing hooks, then checks
 * the recorded windows, message boxes, beeps and argument table. FrameTest resets all runtime
 * state before and after each test, so windows, arguments, pending buttons and text-window records
 * never carry over between cases. Two parameterised suites cover the batch-mode decision and the
 * caption, icon and beep chosen for each message code.
 */
#include "runtime/frame_windows.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/arguments.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

// Fixture for tests that drive FrameMain and the message functions, which all write to shared
// runtime state; the reset on both sides keeps each case independent.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_runtime_state(); }
  void TearDown() override { reset_runtime_state(); }
};

// Null when no main window was created, as happens in the refused-class test.
const winsys::Window* main_window() { return winsys::find_window(frame_main_window()); }

// The batch flag given to FrameMain, its argument string, and whether the run must end up in batch
// mode.
struct ModeCase {
  std::int32_t batch_flag;
  const char* arguments;
  bool batch;
};

// Lets gtest name a failing case by its flag and arguments rather than dumping the struct's bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "batch " << c.batch_flag << " \"" << c.arguments << "\""; }

class FrameModeTest : public FrameTest, public ::testing::WithParamInterface<ModeCase> {};

// Batch mode comes from the flag or from the arguments. Standard output is captured only to keep
// whatever FrameMain prints out of the test log.
TEST_P(FrameModeTest, ArgumentsOnlySwitchBatchModeOn) {
  const ModeCase& c = GetParam();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(FrameMain(7, "PROG", c.arguments, c.batch_flag), 0);
  ::testing::internal::GetCapturedStdout();
  const winsys::Window* w = main_window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->class_name, "DazAvozClass");
  // Batch mode leaves only a minimised main window; interactive mode shows the main window and
  // also creates the message window.
  if (c.batch) {
    EXPECT_EQ(w->title, "PROG: Batch mode");
    EXPECT_TRUE(w->minimised);
    EXPECT_EQ(w->rect, (winsys::Rect{0, 0, 500, 100}));
    EXPECT_EQ(MessageWindowExists(), 0);
  } else {
    EXPECT_EQ(w->title, "PROG: System window");
    EXPECT_FALSE(w->minimised);
    EXPECT_TRUE(w->shown);
    EXPECT_EQ(w->rect, (winsys::Rect{0, 768, 100, 1268}));  // below the 1024 x 768 desktop
    EXPECT_EQ(MessageWindowExists(), 1);
  }
}

// The first two rows vary only the flag. The rest keep the flag at 0, so only the arguments can
// switch batch mode on: -L counts only together with /FORCED-EXIT.
INSTANTIATE_TEST_SUITE_P(
    Modes, FrameModeTest,
    ::testing::Values(ModeCase{1, "", true}, ModeCase{0, "", false},
                      ModeCase{0, "/RUN-MODE=BATCH", true},
                      ModeCase{0, "-L", false},  // INTERFACE=LINE without FORCED-EXIT
                      ModeCase{0, "-L /FORCED-EXIT", true},
                      ModeCase{0, "/INTERFACE=COMMAND", true}));

// The program name must reach the title as plain text. Used as a printf format, %s and %d would
// read arguments that were never passed, and %n would write through one.
TEST_F(FrameTest, ProgramNameIsNeverAFormat) {
  FrameMain(1, "%s%n%d", "", 1);
  EXPECT_EQ(main_window()->title, "%s%n%d: Batch mode");
}

// HWND must hold the same handle that frame_main_window reports, and HINST the first FrameMain
// argument, here 42.
TEST_F(FrameTest, StoresWindowAndInstanceAsIntegerArguments) {
  FrameMain(42, "PROG", "", 1);
  const auto hwnd = find_argument("HWND");
  const auto hinst = find_argument("HINST");
  ASSERT_TRUE(hwnd && hinst);
  EXPECT_EQ(hwnd->type, 5);
  EXPECT_EQ(hwnd->integer, frame_main_window());
  EXPECT_EQ(hinst->integer, 42);
}

// Refusing class registration does not stop FrameMain, which still returns 0. The failure shows in
// a box, echoed to standard error with an empty caption, the main window handle stays 0 and no
// HWND argument is filed.
TEST_F(FrameTest, RefusedClassShowsBoxAndRunGoesOn) {
  winsys::testing::refuse_class("DazAvozClass");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(FrameMain(1, "PROG", "", 1), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            ": Dazavoz: Could not register main window\n");
  EXPECT_EQ(frame_main_window(), 0);
  EXPECT_FALSE(find_argument("HWND").has_value());
}

// The start values 1,2,3,4 show that the 1024 x 768 result replaces the argument's contents and is
// not the input passed back.
TEST_F(FrameTest, DesktopRectFallsBackWhenUnavailable) {
  winsys::testing::set_screen(std::nullopt, 96, 96);
  winsys::Rect r{1, 2, 3, 4};
  EXPECT_EQ(DesktopRect(r), (winsys::Rect{0, 0, 1024, 768}));
}

// The box expected for one message code.
struct BoxCase {
  std::int32_t code;
  const char* caption;
  winsys::Icon icon;
  bool beeps;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << "code " << c.code; }

class MessageBoxTest : public FrameTest, public ::testing::WithParamInterface<BoxCase> {};

// Each MSGBOX makes one box with no owner and echoes "caption: text" with the 70 trailing blanks
// dropped. Only a code whose row expects a beep may sound one.
TEST_P(MessageBoxTest, CaptionIconAndBeepFollowTheCode) {
  const BoxCase& c = GetParam();
  const std::string text = "0123456789" + std::string(70, ' ');  // 80 characters
  ::testing::internal::CaptureStderr();
  MSGBOX(c.code, text);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(c.caption) + ": 0123456789\n");
  ASSERT_EQ(winsys::message_boxes().size(), 1u);
  EXPECT_EQ(winsys::message_boxes()[0].caption, c.caption);
  EXPECT_EQ(winsys::message_boxes()[0].icon, c.icon);
  EXPECT_EQ(winsys::message_boxes()[0].owner, 0);
  if (c.beeps) {
    ASSERT_EQ(winsys::beeps().size(), 1u);
    EXPECT_EQ(winsys::beeps()[0].frequency, 440);
    EXPECT_EQ(winsys::beeps()[0].milliseconds, 100);
  } else {
    EXPECT_TRUE(winsys::beeps().empty());
  }
}

// Codes 100, 101, 102 and 110 give information, warning, error and help. Code 105 shows an error
// icon with an empty caption and no beep.
INSTANTIATE_TEST_SUITE_P(
    Codes, MessageBoxTest,
    ::testing::Values(BoxCase{100, "Information", winsys::Icon::information, false},
                      BoxCase{101, "Warning", winsys::Icon::exclamation, false},
                      BoxCase{102, "Error", winsys::Icon::error, true},
                      BoxCase{110, "Help", winsys::Icon::question, false},
                      BoxCase{105, "", winsys::Icon::error, false}));

// The view holds a tab, two NUL bytes and a blank after "a b". Everything trailing goes, while the
// inner blank stays.
TEST_F(FrameTest, MessageBoxDropsTrailingNulsAndWhiteSpace) {
  ::testing::internal::CaptureStderr();
  MSGBOX(100, std::string_view("a b\t\0\0 ", 7));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Information: a b\n");
}

// The eleventh NewTextWindow still returns a record, but FindTextWindow cannot find it, and window
// 0 matches no record.
TEST_F(FrameTest, TableTakesTenRecords) {
  std::vector<TextWindow*> records;
  for (int i = 0; i < 11; ++i) {
    records.push_back(NewTextWindow());
    records.back()->window = 100 + i;
  }
  EXPECT_EQ(FindTextWindow(100), records[0]);
  EXPECT_EQ(FindTextWindow(109), records[9]);
  EXPECT_EQ(FindTextWindow(110), nullptr);  // the eleventh is not entered
  EXPECT_EQ(FindTextWindow(0), nullptr);
}

void noop(TextWindow&) {}

// A call with no label or no callback is dropped, and only the first ten valid buttons are kept,
// in call order. take_pending_buttons hands them over and empties the queue.
TEST_F(FrameTest, QueueButtonIgnoresNullsAndAnEleventh) {
  QueueButton(std::nullopt, "tip", noop);
  QueueButton("label", "tip", nullptr);
  for (int i = 0; i < 11; ++i) QueueButton("b" + std::to_string(i), std::nullopt, noop);
  const auto buttons = take_pending_buttons();
  ASSERT_EQ(buttons.size(), 10u);
  EXPECT_EQ(buttons[0].label, "b0");
  EXPECT_EQ(buttons[9].label, "b9");
  EXPECT_TRUE(take_pending_buttons().empty());
}

// The stand-in's 8-point edit font at 96 pixels per inch is 11 pixels high
// with a cell 5 wide; a scroll bar is 17 pixels; an overlapped window adds 8
// across and 28 down. Message window: 80 x 5 + 17 = 417 -> 425 wide,
// 8 x 11 + 17 = 105 -> 133 high. Print window: 24 x 11 + 17 = 281 -> 309.
TEST_F(FrameTest, TextWindowsStackUpFromDesktopBottom) {
  // Flag 0 means interactive mode, so both text windows exist: the message window sits on the
  // desktop bottom and the print window directly above it.
  FrameMain(1, "PROG", "", 0);
  const winsys::Window* message = winsys::find_window(message_window_record()->window);
  const winsys::Window* print = winsys::find_window(print_window_record()->window);
  ASSERT_TRUE(message && print);
  EXPECT_EQ(message->rect, (winsys::Rect{0, 768 - 133, 425, 768}));
  EXPECT_EQ(print->rect, (winsys::Rect{0, 768 - 133 - 309, 425, 768 - 133}));
}

// In batch mode MSGWEX returns and stores 0, and MSGWAP creates no window. After a reset,
// interactive mode reports 1, and MSGWAP appends each text without its trailing blanks and NULs,
// followed by CRLF. The title pads "PROG" to ten characters before "Message".
TEST_F(FrameTest, MessageWindowBridgeInBatchAndInteractiveMode) {
  std::int32_t flag = -1;
  FrameMain(1, "PROG", "", 1);
  EXPECT_EQ(MSGWEX(flag), 0);
  EXPECT_EQ(flag, 0);
  MSGWAP("nothing happens");
  EXPECT_EQ(winsys::testing::windows().size(), 1u);

  reset_runtime_state();
  FrameMain(1, "PROG", "", 0);
  EXPECT_EQ(MSGWEX(flag), 1);
  EXPECT_EQ(flag, 1);
  MSGWAP(std::string_view("hello  \0", 8));
  MSGWAP("second");
  EXPECT_EQ(winsys::window_text(message_window_record()->edit_control),
            "hello\r\nsecond\r\n");
  EXPECT_EQ(winsys::window_text(message_window_record()->window), "PROG      Message");
}

}  // namespace
}  // namespace torvi
