/*
 * Runs the start of the frame: FrameMain reads the arguments, settles batch or interactive mode,
 * creates the main window through CreateMainWindow and publishes its handle and the instance as
 * the integer arguments HWND and HINST; in interactive mode it then opens the message and print
 * windows and stacks the text windows. All state sits in one function-local FrameState: records
 * owns every text-window record, table points to at most max_text_windows of them for
 * FindTextWindow and StackTextWindows, and pending keeps buttons until take_pending_buttons hands
 * them over. MSGBOX, MSGWEX and MSGWAP carry message output to the window system.
 */
#include "runtime/frame_windows.hpp"

#include <deque>
#include <memory>
#include <string>

#include "runtime/arguments.hpp"
#include "runtime/named_routines.hpp"

namespace torvi {

namespace {

constexpr std::string_view main_class_name = "DazAvozClass";

struct FrameState {
  winsys::Handle instance = 0;
  std::uint32_t text_background = 0xC0C0C0;  // light grey of the text windows
  // Adding a record never moves the earlier ones, so the pointers in table and those returned by
  // NewTextWindow stay valid until reset_frame_windows replaces the state.
  std::deque<std::unique_ptr<TextWindow>> records;  // every record ever made
  std::vector<TextWindow*> table;                   // at most max_text_windows
  std::vector<TextButton> pending;
  winsys::Handle main_window = 0;
};

// Constructed on the first call and shared by every function here; reset_frame_windows assigns a
// fresh FrameState to this same object.
FrameState& frame() {
  static FrameState s;
  return s;
}

// Every message is answered with 0; only destroy acts, posting a quit message with exit code 0.
std::int32_t main_window_procedure(winsys::Handle, winsys::Message message, std::int32_t) {
  if (message == winsys::Message::destroy) winsys::post_quit_message(0);
  return 0;
}

// A word fits a text when it equals the text or abbreviates it (case ignored).
bool fits(std::string_view word, const OwnedText& text) {
  // A null text never fits; any nonzero result of KeywordMatch counts as a fit.
  return text && KeywordMatch(std::string_view(*text), word) != 0;
}

OwnedText argument_text(std::string_view name) {
  std::int32_t status = 0;
  // The status GetArgText sets is not looked at; FrameMain asks ArgExists before it reads an
  // argument.
  return GetArgText(name, status);
}

std::string_view trim_white(std::string_view text) {
  // The set is given an explicit length of 7 so that it includes the NUL, where a plain literal
  // would stop before it. Example: "AB  " followed by two NULs becomes "AB"; a text of only blanks
  // and NULs becomes empty.
  const auto end = text.find_last_not_of(std::string_view(" \t\r\n\v\f\0", 7));
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

std::int32_t FrameMain(winsys::Handle instance, OptionalText program_name,
                       OptionalText argument_text_in, std::int32_t batch) {
  const std::string name(program_name.value_or(""));
  const std::string words_text(argument_text_in.value_or(""));
  // Program name first, then the argument text; both views point into the two strings above, which
  // live until FrameMain returns.
  const std::string_view words[] = {name, words_text};
  ReadArguments(program_name, words);

  bool batch_mode = batch != 0;
  // INTERFACE fitting LINE switches batch mode on only together with FORCED-EXIT, while INTERFACE
  // COMMAND or RUN-MODE BATCH do so alone.
  if (ArgExists("INTERFACE") == 1) {
    const OwnedText interface = argument_text("INTERFACE");
    if ((fits("LINE", interface) && ArgExists("FORCED-EXIT") == 1) || fits("COMMAND", interface))
      batch_mode = true;
  }
  if (ArgExists("RUN-MODE") == 1 && fits("BATCH", argument_text("RUN-MODE"))) batch_mode = true;

  const winsys::Handle window = CreateMainWindow(instance, program_name, batch_mode ? 1 : 0);
  // Without a main window nothing is stored and 0 is returned, as on success; frame_main_window
  // stays 0.
  if (window == 0) return 0;
  frame().main_window = window;
  PutArgInt("HWND", window);
  PutArgInt("HINST", instance);
  SetFrameInstance(instance);
  // Batch mode stops here, so no message or print window is opened and the text windows are not
  // stacked.
  if (batch_mode) return 0;

  // The title is the program name, two blanks and the Version routine's text when it returns one;
  // both owned texts are released once the windows have been opened with the title.
  OwnedText title = JoinText(program_name, "  ");
  OwnedText version = CallVersionRoutine("Version_0", "Version");
  AppendText(title, version ? OptionalText(*version) : std::nullopt);
  const OptionalText title_view = title ? OptionalText(*title) : std::nullopt;
  OpenMessageWindow(title_view, window);
  OpenPrintWindow(title_view, window);
  ReleaseText(title);
  ReleaseText(version);
  StackTextWindows();
  winsys::show_window(window, winsys::Show::normal);
  return 0;
}

winsys::Handle CreateMainWindow(winsys::Handle instance, OptionalText program_name,
                                std::int32_t batch) {
  (void)instance;
  winsys::WindowClass window_class;
  window_class.name = std::string(main_class_name);
  window_class.procedure = main_window_procedure;
  window_class.background_rgb = 0xFFFFFF;
  // A failed registration is accepted when the class already exists, so a later call reuses the
  // class registered before.
  if (!winsys::register_class(window_class) && !winsys::class_exists(main_class_name)) {
    winsys::message_box(0, "Dazavoz: Could not register main window", "", winsys::Icon::none);
    return 0;
  }
  // The program name goes into the title as a text, never as a format.
  std::string title(program_name.value_or(""));
  const std::uint32_t style = winsys::style_overlapped | winsys::style_clip_children;
  winsys::Handle window = 0;
  if (batch != 0) {
    title += ": Batch mode";
    window = winsys::create_window(main_class_name, title, style, {0, 0, 500, 100}, 0, 0);
    winsys::show_window(window, winsys::Show::minimised);
  } else {
    title += ": System window";
    winsys::Rect desktop;
    DesktopRect(desktop);
    window = winsys::create_window(main_class_name, title, style,
                                   {0, desktop.bottom, 100, desktop.bottom + 500}, 0, 0);
    winsys::show_window(window, winsys::Show::normal);
  }
  winsys::update_window(window);
  return window;
}

winsys::Rect& DesktopRect(winsys::Rect& rect) {
  rect = winsys::desktop_rect().value_or(winsys::Rect{0, 0, 1024, 768});
  return rect;
}

TextWindow* FindTextWindow(winsys::Handle window) {
  if (window == 0) return nullptr;
  // Only table is searched, so a record made after the table was full is never found.
  for (TextWindow* record : frame().table)
    if (record->window == window) return record;
  return nullptr;
}

void SetFrameInstance(winsys::Handle instance) { frame().instance = instance; }

TextWindow* NewTextWindow() {
  FrameState& s = frame();
  s.records.push_back(std::make_unique<TextWindow>());
  TextWindow* record = s.records.back().get();
  // Example: the eleventh record is kept in records and returned, but FindTextWindow and
  // StackTextWindows never see it.
  if (static_cast<std::int32_t>(s.table.size()) < max_text_windows) s.table.push_back(record);
  return record;
}

void QueueButton(OptionalText label, OptionalText tooltip, ButtonRoutine routine) {
  FrameState& s = frame();
  if (!label || routine == nullptr ||
      static_cast<std::int32_t>(s.pending.size()) >= max_pending_buttons)
    return;
  TextButton button;
  button.label = CopyText(label);
  button.tooltip = CopyText(tooltip);
  button.routine = routine;
  s.pending.push_back(std::move(button));
}

std::vector<TextButton> take_pending_buttons() {
  std::vector<TextButton> taken;
  // Swapping moves the buttons out without copying them and leaves pending empty for the next
  // window.
  taken.swap(frame().pending);
  return taken;
}

void StackTextWindows() {
  winsys::Rect desktop;
  DesktopRect(desktop);
  // Each window sits on top of the one before, so that windows of different
  // heights neither overlap nor leave gaps.
  std::int32_t bottom = desktop.bottom;
  for (TextWindow* record : frame().table) {
    // Stacking stops at the first record whose window is gone; the records after it keep their
    // places.
    if (!winsys::window_exists(record->window)) break;
    std::int32_t width = 0;
    std::int32_t height = 0;
    CharCell(record->edit_control, width, height);
    // The client size is columns times the cell width plus a scroll-bar width, and rows times the
    // cell height plus a scroll-bar metric; adjust_window_rect turns it into the outer size for
    // the window's style.
    const winsys::Rect client{
        0, 0, record->columns * width + winsys::system_metric(winsys::Metric::cx_vscroll),
        record->rows * height + winsys::system_metric(winsys::Metric::cx_hscroll)};
    const winsys::Rect outer =
        winsys::adjust_window_rect(client, winsys::find_window(record->window)->style);
    const std::int32_t outer_width = outer.right - outer.left;
    const std::int32_t outer_height = outer.bottom - outer.top;
    winsys::move_window(record->window,
                        {desktop.left, bottom - outer_height, desktop.left + outer_width, bottom});
    winsys::update_window(record->window);
    // Example: desktop bottom 768 and outer heights 300 then 200 place the first window from 468
    // to 768 and the second from 268 to 468.
    bottom -= outer_height;
  }
}

void MSGBOX(std::int32_t CODE, std::string_view TEXT) {
  std::string_view caption;
  winsys::Icon icon = winsys::Icon::error;
  switch (CODE) {
    case 100:
      caption = "Information";
      icon = winsys::Icon::information;
      break;
    case 101:
      caption = "Warning";
      icon = winsys::Icon::exclamation;
      break;
    case 102:
      caption = "Error";
      // Only the beep is added here; the icon stays the error icon set above.
      winsys::beep(440, 100);
      break;
    case 110:
      caption = "Help";
      icon = winsys::Icon::question;
      break;
    default:
      break;
  }
  const std::string text = std::string(trim_white(TEXT)) + "\r\n";
  winsys::message_box(0, text, caption, icon);
}

std::int32_t MSGWEX(std::int32_t& FLAG) {
  FLAG = MessageWindowExists();
  return FLAG;
}

void MSGWAP(std::string_view TEXT) {
  const std::string text = std::string(trim_white(TEXT)) + "\r\n";
  MessageWindowAppend(text);
}

winsys::Handle frame_main_window() { return frame().main_window; }

namespace detail {
void reset_frame_windows() {
  // Assigning a fresh state destroys every record, so pointers from NewTextWindow or
  // FindTextWindow must not be used after it.
  frame() = FrameState{};
  reset_text_windows();
  winsys::detail::reset_windows_standin();
}
}  // namespace detail

}  // namespace torvi
