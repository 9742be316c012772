// In-process stand-in for the window system beneath the frame: window
// records, edit controls, fonts, message boxes, the system profile and the
// printer. Nothing is drawn and nothing waits; every call changes or reports
// state that tests can inspect. Handles are small positive numbers, 0 is null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvi::winsys {

using Handle = std::int32_t;  // window, font, instance or printer handle; 0 null

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
};

// Window style bits.
enum Style : std::uint32_t {
  style_overlapped = 1u << 0,  // caption, system menu, sizing border
  style_popup = 1u << 1,
  style_child = 1u << 2,
  style_visible = 1u << 3,
  style_clip_children = 1u << 4,
  style_border = 1u << 5,
  style_vscroll = 1u << 6,
  style_hscroll = 1u << 7,
  style_multiline = 1u << 8,
  style_read_only = 1u << 9,
  style_want_return = 1u << 10,
  style_auto_vscroll = 1u << 11,
  style_auto_hscroll = 1u << 12,
  style_tooltips_always = 1u << 13,
  style_tooltips_no_prefix = 1u << 14,
};

enum class Message { destroy, size, command };

// Window procedure of a class: the window, the message and its parameter
// (for command: the identifier of the sending control).
using WindowProcedure = std::int32_t (*)(Handle window, Message message, std::int32_t parameter);

struct WindowClass {
  std::string name;
  WindowProcedure procedure = nullptr;
  std::string icon;  // empty: the standard application icon
  std::uint32_t background_rgb = 0xFFFFFF;
  bool redraw_on_resize = false;
  bool own_device_context = false;
};

// Everything the stand-in keeps of one window.
struct Window {
  Handle handle = 0;
  std::string class_name;
  std::string title;  // window text; the content of an edit control
  std::uint32_t style = 0;
  Handle parent = 0;
  std::int32_t identifier = 0;
  Rect rect;  // outer rectangle on the screen (children: in the parent's client area)
  bool shown = false;
  bool minimised = false;
  std::int32_t update_count = 0;
  Handle font = 0;
  // Edit controls.
  std::int32_t text_limit = 30000;
  std::int32_t selection_start = 0;
  std::int32_t selection_end = 0;
  std::int32_t first_visible_line = 0;
  // Tooltip windows: the tools registered (tool window handles).
  std::vector<Handle> tools;
};

// Registers a class; false when refused (a class of that name exists, or
// refusal was requested by refuse_class).
bool register_class(const WindowClass& window_class);
bool class_exists(std::string_view name);

// Creates a window of a registered class or of a system class ("edit",
// "button", "tooltips_class32"); 0 when the class is unknown.
Handle create_window(std::string_view class_name, std::string_view title, std::uint32_t style,
                     const Rect& rect, Handle parent, std::int32_t identifier);
// Sends the destroy message to the window's procedure, then forgets the window
// and its children. False when the window does not exist.
bool destroy_window(Handle window);
bool window_exists(Handle window);
// The record of a window; null when it does not exist.
const Window* find_window(Handle window);

// Sends a message to the window's class procedure; 0 when it has none.
std::int32_t send_message(Handle window, Message message, std::int32_t parameter);
// Records a quit request (the program has no message loop to read it).
void post_quit_message(std::int32_t code);
std::optional<std::int32_t> quit_requested();

enum class Show { normal, minimised, hidden };
void show_window(Handle window, Show how);
void update_window(Handle window);
void set_window_text(Handle window, std::string_view text);
std::string window_text(Handle window);
void move_window(Handle window, const Rect& rect);
// Client area size of a window (its outer size less the frame).
Rect client_rect(Handle window);
// Enlarges a client rectangle to the outer rectangle of a window of the style
// without a menu.
Rect adjust_window_rect(const Rect& client, std::uint32_t style);

// The desktop window's rectangle; nothing when the desktop is not available.
std::optional<Rect> desktop_rect();
// Screen pixels per inch, across and down.
std::int32_t screen_pixels_per_inch_x();
std::int32_t screen_pixels_per_inch_y();

enum class Metric { cx_vscroll, cx_hscroll };
std::int32_t system_metric(Metric metric);

// ------------------------------------------------------------------ fonts
struct Font {
  std::string face;
  std::int32_t height = 0;  // pixels
  bool bold = false;
  bool fixed_pitch = false;
};
struct FontMetrics {
  std::int32_t height = 0;
  std::int32_t external_leading = 0;
  std::int32_t average_width = 0;
  std::int32_t maximum_width = 0;
};
Handle create_font(const Font& font);
std::optional<Font> find_font(Handle font);
void set_window_font(Handle window, Handle font);
// Metrics of a font; nothing for an unknown font.
std::optional<FontMetrics> font_metrics(Handle font);
// Width in pixels of the text drawn in the font; nothing for an unknown font.
std::optional<std::int32_t> text_width(Handle font, std::string_view text);

// ---------------------------------------------------------- edit controls
void edit_set_text(Handle edit, std::string_view text);
void edit_set_limit(Handle edit, std::int32_t limit);
void edit_set_selection(Handle edit, std::int32_t start, std::int32_t end);
// Replaces the selection by the text; the caret ends after it.
void edit_replace_selection(Handle edit, std::string_view text);
std::int32_t edit_line_count(Handle edit);
void edit_scroll_lines(Handle edit, std::int32_t lines);
// Registers a tool (a control) with a tooltip window.
void tooltip_add_tool(Handle tooltip, Handle tool);

// ---------------------------------------------------------- message boxes
enum class Icon { none, information, exclamation, error, question };
struct MessageBoxRecord {
  std::string caption;
  std::string text;
  Icon icon = Icon::none;
  Handle owner = 0;
};
constexpr std::int32_t answer_ok = 1;
// Writes "caption: text" as one line on standard error (trailing line ends of
// the text dropped, inner ones made blanks), flushes, keeps the record, and
// returns the answer of the OK button at once.
std::int32_t message_box(Handle owner, std::string_view text, std::string_view caption, Icon icon);
const std::vector<MessageBoxRecord>& message_boxes();

struct BeepRecord {
  std::int32_t frequency = 0;
  std::int32_t milliseconds = 0;
};
// Records the beep; makes no sound.
void beep(std::int32_t frequency, std::int32_t milliseconds);
const std::vector<BeepRecord>& beeps();

// ---------------------------------------------------------------- profile
// A value of the system's profile; nothing when section or key is missing.
std::optional<std::string> profile_string(std::string_view section, std::string_view key);

// ---------------------------------------------------------------- printer
struct PrintedLine {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::string text;
};
struct PrintedDocument {
  std::string name;
  std::vector<std::vector<PrintedLine>> pages;
  bool ended = false;
};
// A printer device context for the device; 0 when no such printer is set up.
Handle create_printer(std::string_view device, std::string_view driver, std::string_view port);
void delete_printer(Handle printer);
bool start_document(Handle printer, std::string_view name);
bool start_page(Handle printer);
void end_page(Handle printer);
void end_document(Handle printer);
void printer_select_font(Handle printer, Handle font);
void printer_text_out(Handle printer, std::int32_t x, std::int32_t y, std::string_view text);
std::int32_t printer_printable_height(Handle printer);
// Metrics of the font selected in the printer.
FontMetrics printer_font_metrics(Handle printer);
const std::vector<PrintedDocument>& printed_documents();

// ------------------------------------------------------------ test hooks
namespace testing {
// Sets up a printer of the device name with the printable height and line
// height in printer pixels, and names it in the profile's [windows] device
// entry as "device,driver,port". The page start fails from page
// fail_from_page on (0: never).
void configure_printer(std::string_view device, std::int32_t printable_height,
                       std::int32_t line_height, std::int32_t fail_from_page = 0);
void set_profile_string(std::string_view section, std::string_view key, std::string_view value);
// The desktop rectangle and screen resolution; nothing makes the desktop
// unavailable.
void set_screen(std::optional<Rect> desktop, std::int32_t pixels_per_inch_x,
                std::int32_t pixels_per_inch_y);
// The next registration of the named class is refused.
void refuse_class(std::string_view name);
// All windows, in creation order.
std::vector<const Window*> windows();
}  // namespace testing

namespace detail {
// Back to the start state: no windows, classes, fonts, boxes, beeps,
// documents or printer; a 1024 x 768 desktop at 96 pixels per inch.
void reset_windows_standin();
}  // namespace detail

}  // namespace torvi::winsys
