// Text windows: top-level windows holding a read-only multi-line edit control
// and a row of buttons with tooltips; the message window and the print window
// of the frame, and the hardcopy of their text on the default printer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/windows_standin.hpp"
#include "runtime/strings.hpp"

namespace torvi {

struct TextWindow;

// A button routine, called with the record of the window holding the button.
using ButtonRoutine = void (*)(TextWindow& record);

struct TextButton {
  winsys::Handle window = 0;
  OwnedText label;
  OwnedText tooltip;
  std::int32_t identifier = 0;
  ButtonRoutine routine = nullptr;
};

constexpr std::int32_t max_text_buttons = 10;
constexpr std::int32_t edit_control_identifier = 900;
constexpr std::int32_t first_button_identifier = 1000;

struct TextWindow {
  OwnedText name;  // also the document name when printing
  OwnedText title;
  OwnedText icon_name;  // null: the standard application icon
  winsys::Handle owner = 0;
  winsys::Handle window = 0;
  winsys::Handle edit_control = 0;
  std::int32_t edit_control_id = edit_control_identifier;
  winsys::Handle tooltip_window = 0;
  std::array<TextButton, max_text_buttons> buttons{};
  std::int32_t text_limit = 10000;
  std::int32_t rows = 24;
  std::int32_t columns = 80;
  bool trimming = false;
  bool trimming_suspended = false;
  bool visible = false;
  winsys::Rect saved_rect{10, 10, 10, 10};
};

// A new record (NewTextWindow) that takes over the pending buttons, built with
// BuildTextWindow; null when no record can be had.
TextWindow* CreateTextWindow(winsys::Handle owner, OptionalText name, OptionalText title,
                             OptionalText icon_name, std::int32_t columns, std::int32_t rows,
                             std::int32_t text_limit);

// Creates the window, its edit control, tooltip window and buttons, when the
// record has no window yet.
void BuildTextWindow(TextWindow& record);

// Places edit control and buttons in the window's client area.
void LayoutTextWindow(TextWindow& record);

// Create the message or print window on the first call that gives an owner;
// later calls set its title to the title text and the window's suffix.
// Always 1.
std::int32_t OpenMessageWindow(OptionalText title, winsys::Handle owner);
std::int32_t OpenPrintWindow(OptionalText title, winsys::Handle owner);

// Appends the text as a line (a line feed added when it does not end with
// one) to the message window: 1 when done or for a null text, 0 when there is
// no message window.
std::int32_t MessageWindowAppend(OptionalText text);

// 1 when the message window exists, else 0.
std::int32_t MessageWindowExists();

// Shows the window (building it when needed) and appends the text with the
// record's limit: the text limit when trimming is on and not suspended, else
// none.
void AppendToTextWindow(TextWindow& record, std::string_view text);

// Appends the text to the edit control keeping within the limit (0: none):
// lone line feeds become CR LF, old text is cut from the first line end after
// its middle when the limit would be passed; the window is shown and the last
// line scrolled into view.
void append_to_edit_control(winsys::Handle edit, std::string_view text, std::int32_t limit);

// Prints the text on the default printer, one line per CR LF pair; nothing
// when no default printer is set up.
void PrintText(const TextWindow& record, std::string_view text);

// Character cell of the window's font.
void CharCell(winsys::Handle window, std::int32_t& width, std::int32_t& height);

// Point sizes of the fonts for a desktop of the height and the screen's pixels
// per inch.
std::int32_t button_font_points(std::int32_t desktop_height);
std::int32_t edit_font_points(std::int32_t desktop_height, std::int32_t pixels_per_inch_x,
                              std::int32_t pixels_per_inch_y);

// The routines of the print window's buttons.
void ClearButton(TextWindow& record);
void StopButton(TextWindow& record);
void PrintAllButton(TextWindow& record);
void PrintSelectedButton(TextWindow& record);

// The records of the message and print windows; null before they are created.
TextWindow* message_window_record();
TextWindow* print_window_record();
// Whether the Stop button of the print window was pressed.
bool print_stop_requested();

namespace detail {
// Part of reset_frame_windows: forgets the fonts, the frame's two windows and
// the stop request.
void reset_text_windows();
}  // namespace detail

}  // namespace torvi
