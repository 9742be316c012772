/*
 * Builds and drives the frame's text windows. Each is a top-level window of one registered class,
 * holding a read-only multi-line edit control, a tooltip window and up to ten buttons in a row
 * under the edit control. The state shared by all calls lives in one function-local TextState: the
 * two fonts made on first use, the message and print window records, and the Stop request.
 * OpenMessageWindow and OpenPrintWindow create their record through CreateTextWindow, which takes
 * the buttons queued before it. Text reaches the edit control through AppendToTextWindow and
 * append_to_edit_control, which rebuild a destroyed window and cut old text to stay within the
 * limit. The window procedure keeps a record after its window is destroyed, and it routes button
 * commands to the button routines, which may print through PrintText.
 */
#include "runtime/text_windows.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/frame_windows.hpp"

namespace torvi {

namespace {

// The class is registered only by the first build that finds it missing, so the procedure and icon
// given then serve every later text window.
constexpr std::string_view text_class_name = "TextWClass";
// Pixel gap left of the first button, between buttons, above the button row and below it.
constexpr std::int32_t button_spacing = 4;

// A font handle of 0 means the font has not been created yet; the window pointers stay null until
// the matching Open call creates a record.
struct TextState {
  winsys::Handle button_font = 0;
  winsys::Handle edit_font = 0;
  TextWindow* message_window = nullptr;
  TextWindow* print_window = nullptr;
  bool stop_requested = false;
};

// Function-local static, so the state exists on first use; reset_text_windows assigns a fresh
// TextState over it.
TextState& text_state() {
  static TextState s;
  return s;
}

// Only the desktop height is used, to choose the point sizes of the two fonts.
std::int32_t desktop_height() {
  winsys::Rect desktop;
  DesktopRect(desktop);
  return desktop.bottom - desktop.top;
}

// Point size to pixel height by the screen's vertical pixels per inch.
std::int32_t points_to_pixels(std::int32_t points) {
  // Example: 8 points at 96 pixels per inch gives 8 * 96 / 72 = 10.67, rounded to 11 pixels.
  return static_cast<std::int32_t>(
      std::lround(static_cast<double>(points) * winsys::screen_pixels_per_inch_y() / 72.0));
}

// Created once and then reused; its size comes from button_font_points, which gives 9 points on
// desktops taller than 1024 pixels and 8 otherwise.
winsys::Handle button_font() {
  TextState& s = text_state();
  if (s.button_font == 0)
    s.button_font = winsys::create_font(
        {"MS Sans Serif", points_to_pixels(button_font_points(desktop_height())), false, false});
  return s.button_font;
}

// Created once like the button font; edit_font_points gives 7 points only on a desktop taller than
// 1024 pixels at 120 pixels per inch on both axes, and 8 otherwise.
winsys::Handle edit_font() {
  TextState& s = text_state();
  if (s.edit_font == 0)
    s.edit_font = winsys::create_font(
        {"Courier New",
         points_to_pixels(edit_font_points(desktop_height(), winsys::screen_pixels_per_inch_x(),
                                           winsys::screen_pixels_per_inch_y())),
         false, true});
  return s.edit_font;
}

// Character cell of a font: the width of a sample of 16 letters over 16 and
// the height; else the average width (widened for variable pitch) and the
// height with external leading.
void font_cell(winsys::Handle font, std::int32_t& width, std::int32_t& height) {
  const auto metrics = winsys::font_metrics(font);
  const auto sample = winsys::text_width(font, "abcdefghIJKLMNOP");
  // Example: a sample width of 112 pixels gives a cell width of 112 / 16 = 7; without the sample,
  // an average width of 10 against a larger maximum gives 10 * 1.1 = 11.
  if (metrics && sample) {
    width = *sample / 16;
    height = metrics->height;
  } else if (metrics) {
    width = metrics->average_width;
    if (metrics->average_width != metrics->maximum_width)
      width = static_cast<std::int32_t>(width * 1.1);
    height = metrics->height + metrics->external_leading;
  } else {
    width = 8;  // the system font
    height = 16;
  }
}

// Messages for a handle that has no record return 0 untouched. On destroy the record survives with
// its handles zeroed, so BuildTextWindow, which returns early only while a window exists, can
// build it again later.
std::int32_t text_window_procedure(winsys::Handle window, winsys::Message message,
                                   std::int32_t parameter) {
  TextWindow* record = FindTextWindow(window);
  if (record == nullptr) return 0;
  switch (message) {
    case winsys::Message::destroy:
      // Kept so that a rebuilt window is created at the place and size this one had.
      record->saved_rect = winsys::find_window(window)->rect;
      record->window = 0;
      record->edit_control = 0;
      record->tooltip_window = 0;
      // Only the handles are dropped; labels, identifiers and routines stay, so a rebuild creates
      // the same buttons.
      for (TextButton& button : record->buttons) button.window = 0;
      record->visible = false;
      break;
    case winsys::Message::size:
      LayoutTextWindow(*record);
      break;
    case winsys::Message::command:
      for (TextButton& button : record->buttons)
        if (button.label && button.identifier == parameter && button.routine != nullptr) {
          button.routine(*record);
          break;
        }
      break;
  }
  return 0;
}

// The text with every line feed that no carriage return precedes turned into
// a carriage return and a line feed.
std::string with_crlf(std::string_view text) {
  // Example: "a\nb\r\nc" becomes "a\r\nb\r\nc"; the extra sixteenth in the reserve is only room
  // for added carriage returns.
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A line feed at position 0 has no character before it, so it always gets a carriage return.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The slot is a TextState member. With no record and owner 0, nothing is created and null is
// returned. The first call with an owner creates an 80-column window with a 30000-character limit,
// and trimming is set only then. Later calls only retitle: when the joined title is null, the
// record's title becomes null and the window text is left as it was.
TextWindow* open_frame_window(TextWindow*& slot, OptionalText title, winsys::Handle owner,
                              std::string_view name, std::string_view suffix,
                              std::string_view icon, std::int32_t rows, bool trimming) {
  OwnedText full_title = JoinText(title, suffix);
  // title_view refers into full_title, which therefore has to stay alive through the
  // CreateTextWindow call.
  const OptionalText title_view = full_title ? OptionalText(*full_title) : std::nullopt;
  if (slot == nullptr) {
    if (owner == 0) return nullptr;
    slot = CreateTextWindow(owner, name, title_view, icon, 80, rows, 30000);
    if (slot != nullptr) slot->trimming = trimming;
  } else {
    slot->title = std::move(full_title);
    if (slot->title) winsys::set_window_text(slot->window, *slot->title);
  }
  return slot;
}

}  // namespace

// Pending buttons beyond max_text_buttons are not copied. The rest get identifiers 1000, 1001 and
// so on in queue order, which the window procedure matches against command parameters.
TextWindow* CreateTextWindow(winsys::Handle owner, OptionalText name, OptionalText title,
                             OptionalText icon_name, std::int32_t columns, std::int32_t rows,
                             std::int32_t text_limit) {
  TextWindow* record = NewTextWindow();
  if (record == nullptr) return nullptr;
  record->owner = owner;
  record->name = CopyText(name);
  record->title = CopyText(title);
  record->icon_name = CopyText(icon_name);
  record->columns = columns;
  record->rows = rows;
  record->text_limit = text_limit;
  std::vector<TextButton> buttons = take_pending_buttons();
  for (std::size_t i = 0; i < buttons.size() && i < record->buttons.size(); ++i) {
    record->buttons[i] = std::move(buttons[i]);
    record->buttons[i].identifier = first_button_identifier + static_cast<std::int32_t>(i);
  }
  // The record is returned even when no window could be made; AppendToTextWindow tries the build
  // again.
  BuildTextWindow(*record);
  return record;
}

void BuildTextWindow(TextWindow& record) {
  // Prevents a second window, edit control and set of buttons for a record that already has them.
  if (record.window != 0) return;
  if (!winsys::class_exists(text_class_name)) {
    winsys::WindowClass window_class;
    window_class.name = std::string(text_class_name);
    window_class.procedure = text_window_procedure;
    window_class.icon = record.icon_name.value_or("");
    window_class.background_rgb = 0xC0C0C0;
    window_class.redraw_on_resize = true;
    window_class.own_device_context = true;
    if (!winsys::register_class(window_class))
      winsys::message_box(0, "witextw:Could not register window!", "", winsys::Icon::none);
  }
  // The style has no visible flag, so the window first appears when AppendToTextWindow shows it;
  // it is placed at saved_rect, which starts at {10, 10, 10, 10}.
  record.window = winsys::create_window(text_class_name, record.title.value_or(""),
                                        winsys::style_popup | winsys::style_overlapped,
                                        record.saved_rect, record.owner, 0);
  // Without a window there is nothing to hold the controls.
  if (record.window == 0) return;

  using namespace winsys;
  // Created with an empty rectangle; LayoutTextWindow at the end of the build gives every control
  // its place.
  record.edit_control = create_window(
      "edit", "",
      style_child | style_visible | style_border | style_vscroll | style_hscroll | style_multiline |
          style_read_only | style_want_return | style_auto_vscroll | style_auto_hscroll,
      {}, record.window, record.edit_control_id);
  // Holds the control to the record's limit: 10000 by default, 30000 for the windows made by
  // open_frame_window.
  edit_set_limit(record.edit_control, record.text_limit);
  record.tooltip_window = create_window("tooltips_class32", "",
                                        style_tooltips_always | style_tooltips_no_prefix, {},
                                        record.window, 0);
  // Buttons fill the array from index 0, so the first one without a label ends the row.
  for (TextButton& button : record.buttons) {
    if (!button.label) break;
    button.window = create_window("button", *button.label, style_child | style_visible, {},
                                  record.window, button.identifier);
    set_window_font(button.window, button_font());
    tooltip_add_tool(record.tooltip_window, button.window);
  }
  set_window_font(record.edit_control, edit_font());
  // Done last, once every control it moves exists.
  LayoutTextWindow(record);
}

// The button row is one character cell plus 8 pixels high. Example with a 16-pixel cell: the row
// is 24 high, and a client bottom of 120 leaves 120 - 8 - 24 = 88 for the edit control, at least 4
// * 16 = 64, so buttons sit from y 92 to 116. A client bottom of 90 leaves only 58, so the edit
// control takes the whole client area and the buttons are not moved.
void LayoutTextWindow(TextWindow& record) {
  const winsys::Rect client = winsys::client_rect(record.window);
  // Testing the first button is enough because buttons are filled from index 0.
  const bool has_buttons = record.buttons[0].label.has_value();
  std::int32_t char_width = 0;
  std::int32_t char_height = 0;
  font_cell(button_font(), char_width, char_height);
  const std::int32_t button_height = char_height + 8;
  if (!has_buttons ||
      client.bottom - 2 * button_spacing - button_height < 4 * char_height) {
    winsys::move_window(record.edit_control, client);
    return;
  }
  const std::int32_t edit_bottom = client.bottom - (2 * button_spacing + button_height);
  winsys::move_window(record.edit_control, {0, 0, client.right, edit_bottom});
  std::int32_t x = button_spacing;
  const std::int32_t y = edit_bottom + button_spacing;
  for (const TextButton& button : record.buttons) {
    if (!button.label) break;
    // Example: " Clear " has 7 characters, so with a 7-pixel cell the button is 7 * 7 + 10 = 59
    // wide.
    const std::int32_t width = static_cast<std::int32_t>(button.label->size()) * char_width + 10;
    winsys::move_window(button.window, {x, y, x + width, y + button_height});
    x += width + button_spacing;
  }
}

// The message window has 8 rows and trimming on, so old text is cut to stay within its limit; the
// result is 1 even when nothing could be created.
std::int32_t OpenMessageWindow(OptionalText title, winsys::Handle owner) {
  open_frame_window(text_state().message_window, title, owner, "Message", "    Message", "MSGWIN",
                    8, true);
  return 1;
}

std::int32_t OpenPrintWindow(OptionalText title, winsys::Handle owner) {
  TextState& s = text_state();
  // Buttons are queued only when the record is about to be created, so CreateTextWindow takes
  // them; their order gives them identifiers 1000 to 1003.
  if (s.print_window == nullptr && owner != 0) {
    QueueButton(" Clear ", "Remove all text from window", ClearButton);
    QueueButton(" Stop ", "Stop adding text to window", StopButton);
    QueueButton(" Print All ", "Hardcopy of all text", PrintAllButton);
    QueueButton(" Print Selected ", "Hardcopy of selected text", PrintSelectedButton);
  }
  // Trimming is off for the print window, so appends to it pass limit 0.
  open_frame_window(s.print_window, title, owner, "Print", "    Print", "PRINTWIN", 24, false);
  return 1;
}

std::int32_t MessageWindowAppend(OptionalText text) {
  TextWindow* record = text_state().message_window;
  if (record == nullptr) return 0;
  if (!text) return 1;
  std::string line(*text);
  // An empty text becomes a single empty line.
  if (line.empty() || line.back() != '\n') line += '\n';
  AppendToTextWindow(*record, line);
  return 1;
}

std::int32_t MessageWindowExists() { return text_state().message_window != nullptr ? 1 : 0; }

// A record whose window no longer exists is rebuilt first; if that fails, the text is dropped.
void AppendToTextWindow(TextWindow& record, std::string_view text) {
  if (!winsys::window_exists(record.window)) {
    record.window = 0;
    BuildTextWindow(record);
  }
  if (record.window == 0) return;
  winsys::show_window(record.window, winsys::Show::normal);
  record.visible = true;
  const std::int32_t limit =
      record.trimming && !record.trimming_suspended ? record.text_limit : 0;
  append_to_edit_control(record.edit_control, text, limit);
}

void append_to_edit_control(winsys::Handle edit, std::string_view text, std::int32_t limit) {
  const winsys::Window* control = winsys::find_window(edit);
  if (control == nullptr) return;
  const std::string added = with_crlf(text);
  const auto added_size = static_cast<std::int32_t>(added.size());
  // A text at least as long as the limit raises the limit to its own size, and the branch below
  // then replaces all content with it.
  if (limit > 0 && added_size >= limit) limit = added_size;

  // content is a snapshot of the text taken before the cut; control points at the live window, so
  // its title is read again after the cut to find the new end.
  std::string content = control->title;
  if (content.empty() || (limit > 0 && added_size == limit)) {
    winsys::edit_set_text(edit, added);
  } else {
    // Cut the old text from the first line end after its middle, as often
    // as needed to make room for the new text.
    std::size_t cut = 0;
    // Example: limit 100, content 80 and addition 30 make 110. The middle is 40; if the first line
    // feed at or after it is at 45, the cut is 46, and 34 + 30 = 64 fits. The test on cut ends the
    // loop once all old text is cut.
    while (limit > 0 && cut < content.size() &&
           static_cast<std::int32_t>(content.size() - cut) + added_size > limit) {
      const std::size_t middle = cut + (content.size() - cut) / 2;
      const std::size_t line_end = content.find('\n', middle);
      // Cutting one past the line feed removes whole lines, CR LF included; with no line end after
      // the middle, all old text goes.
      cut = line_end == std::string::npos ? content.size() : line_end + 1;
    }
    if (cut > 0) {
      winsys::edit_set_selection(edit, 0, static_cast<std::int32_t>(cut));
      winsys::edit_replace_selection(edit, "");
    }
    const auto end = static_cast<std::int32_t>(control->title.size());
    winsys::edit_set_selection(edit, end, end);
    winsys::edit_replace_selection(edit, added);
  }

  const winsys::Window* window = winsys::find_window(control->parent);
  if (window != nullptr && !window->shown) winsys::show_window(window->handle, winsys::Show::normal);
  std::int32_t char_width = 0;
  std::int32_t char_height = 0;
  CharCell(edit, char_width, char_height);
  const winsys::Rect area = winsys::client_rect(edit);
  const std::int32_t fitting = char_height > 0 ? (area.bottom - area.top) / char_height : 0;
  const std::int32_t first = std::max(0, winsys::edit_line_count(edit) - fitting);
  winsys::edit_scroll_lines(edit, first - control->first_visible_line);
}

void PrintText(const TextWindow& record, std::string_view text) {
  // The entry is split at commas into at most three words for create_printer, in order. Example:
  // "A,B,C,D" gives "A", "B" and "C"; the break at the third comma drops the rest.
  const auto device = winsys::profile_string("windows", "device");
  if (!device) return;
  std::array<std::string, 3> words;
  std::size_t word = 0;
  for (char c : *device) {
    if (c == ',') {
      if (++word == words.size()) break;
    } else {
      words[word] += c;
    }
  }
  const winsys::Handle printer = winsys::create_printer(words[0], words[1], words[2]);
  if (printer == 0) return;
  if (!winsys::start_document(printer, record.name ? *record.name : "Hardcopy")) {
    winsys::delete_printer(printer);
    return;
  }
  const winsys::FontMetrics metrics = winsys::printer_font_metrics(printer);
  // Both floors of 1 keep the division and the page test from working with zero.
  const std::int32_t line_height = std::max(1, metrics.height + metrics.external_leading);
  const std::int32_t lines_per_page =
      std::max(1, winsys::printer_printable_height(printer) / line_height);

  bool page_started = false;
  bool stopped = false;
  std::int32_t line_on_page = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    // Only CR LF pairs end a line, as with_crlf makes in the edit control; a lone line feed stays
    // inside the line.
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    // A page starts before the first line and after every lines_per_page lines. When a start
    // fails, printing stops, end_document is skipped and the printer is still deleted.
    if (!page_started || line_on_page == lines_per_page) {
      if (page_started) winsys::end_page(printer);
      page_started = winsys::start_page(printer);
      if (!page_started) {
        stopped = true;
        break;
      }
      line_on_page = 0;
    }
    const std::string_view line = text.substr(start, end - start);
    // An empty line prints nothing but still takes its row, so the lines after it keep their
    // places.
    if (!line.empty()) winsys::printer_text_out(printer, 0, line_on_page * line_height, line);
    ++line_on_page;
    start = end + 2;  // a final line end closes the last line
  }
  if (page_started) winsys::end_page(printer);
  if (!stopped) winsys::end_document(printer);
  winsys::delete_printer(printer);
}

// A handle with no window is measured with font handle 0.
void CharCell(winsys::Handle window, std::int32_t& width, std::int32_t& height) {
  const winsys::Window* w = winsys::find_window(window);
  font_cell(w != nullptr ? w->font : 0, width, height);
}

// Example: a 1200-pixel desktop gives 9 points and a 768-pixel one gives 8.
std::int32_t button_font_points(std::int32_t height) { return height > 1024 ? 9 : 8; }

std::int32_t edit_font_points(std::int32_t height, std::int32_t pixels_per_inch_x,
                              std::int32_t pixels_per_inch_y) {
  return height > 1024 && pixels_per_inch_x == 120 && pixels_per_inch_y == 120 ? 7 : 8;
}

// Empties the edit control of whichever window holds the button.
void ClearButton(TextWindow& record) { winsys::edit_set_text(record.edit_control, ""); }

void StopButton(TextWindow& record) {
  // The request counts only for the print window. Within this file, only reset_text_windows clears
  // it again.
  if (&record == text_state().print_window) text_state().stop_requested = true;
}

void PrintAllButton(TextWindow& record) {
  const std::string text = winsys::window_text(record.edit_control);
  // An empty control starts no print job.
  if (!text.empty()) PrintText(record, text);
}

void PrintSelectedButton(TextWindow& record) {
  const winsys::Window* edit = winsys::find_window(record.edit_control);
  // An empty selection, start equal to end, prints nothing.
  if (edit == nullptr || edit->selection_start == edit->selection_end) return;
  PrintText(record, std::string_view(edit->title)
                        .substr(static_cast<std::size_t>(edit->selection_start),
                                static_cast<std::size_t>(edit->selection_end -
                                                         edit->selection_start)));
}

// Read by code outside this file; null until the matching Open call creates the record.
TextWindow* message_window_record() { return text_state().message_window; }
TextWindow* print_window_record() { return text_state().print_window; }
bool print_stop_requested() { return text_state().stop_requested; }

namespace detail {
// The next use creates the fonts again, and the next Open calls create new records and queue
// buttons again.
void reset_text_windows() { text_state() = TextState{}; }
}  // namespace detail

}  // namespace torvi
