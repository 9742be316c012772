/*
 * Keeps the whole simulated window system in one State reached through state(): classes, windows,
 * fonts, message-box and beep records, profile entries, the printer with its contexts, and the
 * printed documents. Window, font and printer-context handles all come from the one counter
 * next_handle, so no two of them share a number until the state is reset. Printing needs
 * configure_printer first, then create_printer, start_document and start_page, before
 * printer_text_out records anything. The testing hooks change the same state, and
 * reset_windows_standin swaps in a fresh State.
 */
#include "platform/windows_standin.hpp"

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>

namespace torvi::winsys {

namespace {

// Set only by configure_printer; fail_from_page 0 means page starts never fail.
struct Printer {
  std::string device;
  std::int32_t printable_height = 0;
  std::int32_t line_height = 0;
  std::int32_t fail_from_page = 0;
};

// One per create_printer call; pages_started counts the successful start_page calls over the
// context's whole life, across documents, and is never reset by end_document.
struct PrinterContext {
  Handle handle = 0;
  std::int32_t pages_started = 0;
  bool in_document = false;
};

// refused_class empty means no refusal is pending; desktop, ppi_x and ppi_y start at a 1024 x 768
// desktop at 96 pixels per inch, as reset_windows_standin promises.
struct State {
  std::vector<WindowClass> classes;
  std::vector<std::unique_ptr<Window>> windows;
  std::vector<std::pair<Handle, Font>> fonts;
  std::vector<MessageBoxRecord> boxes;
  std::vector<BeepRecord> beeps;
  std::map<std::pair<std::string, std::string>, std::string> profile;
  std::optional<Printer> printer;
  std::vector<PrinterContext> printer_contexts;
  std::vector<PrintedDocument> documents;
  std::optional<Rect> desktop = Rect{0, 0, 1024, 768};
  std::int32_t ppi_x = 96;
  std::int32_t ppi_y = 96;
  std::optional<std::int32_t> quit;
  std::string refused_class;
  Handle next_handle = 1;
};

// A function-local static, built on first use; every call in this file shares it.
State& state() {
  static State s;
  return s;
}

// These classes can be created without registering them, but they have no class record, so
// send_message to such a window returns 0 and destroy_window sends it nothing.
constexpr std::string_view system_classes[] = {"edit", "button", "tooltips_class32"};

// Windows are held by unique_ptr, so a returned pointer stays valid while other windows are
// created, until this window is erased or the state is reset.
Window* window_of(Handle handle) {
  if (handle == 0) return nullptr;
  for (auto& w : state().windows)
    if (w->handle == handle) return w.get();
  return nullptr;
}

// The pointer points into the classes vector, so a later register_class may move it; use it before
// registering again.
const WindowClass* class_of(std::string_view name) {
  for (const auto& c : state().classes)
    if (c.name == name) return &c;
  return nullptr;
}

PrinterContext* printer_of(Handle handle) {
  for (auto& p : state().printer_contexts)
    if (p.handle == handle) return &p;
  return nullptr;
}

constexpr std::int32_t frame_width = 4;
constexpr std::int32_t caption_height = 20;

}  // namespace

// A requested refusal is used up by the first registration of that name, and that registration is
// refused even if no such class exists yet.
bool register_class(const WindowClass& window_class) {
  State& s = state();
  if (!s.refused_class.empty() && s.refused_class == window_class.name) {
    s.refused_class.clear();
    return false;
  }
  if (class_exists(window_class.name)) return false;
  s.classes.push_back(window_class);
  return true;
}

bool class_exists(std::string_view name) { return class_of(name) != nullptr; }

// An unknown parent handle gives a top-level window (parent 0) instead of failing.
Handle create_window(std::string_view class_name, std::string_view title, std::uint32_t style,
                     const Rect& rect, Handle parent, std::int32_t identifier) {
  State& s = state();
  const bool system = std::find(std::begin(system_classes), std::end(system_classes), class_name) !=
                      std::end(system_classes);
  if (!system && !class_exists(class_name)) return 0;
  auto window = std::make_unique<Window>();
  window->handle = s.next_handle++;
  window->class_name = std::string(class_name);
  window->title = std::string(title);
  window->style = style;
  window->parent = window_exists(parent) ? parent : 0;
  window->identifier = identifier;
  window->rect = rect;
  window->shown = (style & style_visible) != 0;
  const Handle handle = window->handle;
  s.windows.push_back(std::move(window));
  return handle;
}

// The destroy message goes first, while the window and its children still exist; children are
// collected into a copy before the recursive destroys, because those destroys erase from the same
// vector.
bool destroy_window(Handle window) {
  if (!window_exists(window)) return false;
  send_message(window, Message::destroy, 0);
  std::vector<Handle> children;
  for (const auto& w : state().windows)
    if (w->parent == window) children.push_back(w->handle);
  for (Handle child : children) destroy_window(child);
  auto& all = state().windows;
  std::erase_if(all, [window](const auto& w) { return w->handle == window; });
  return true;
}

bool window_exists(Handle window) { return window_of(window) != nullptr; }

const Window* find_window(Handle window) { return window_of(window); }

// Returns 0 for an unknown window, for a system-class window and for a class without a procedure.
std::int32_t send_message(Handle window, Message message, std::int32_t parameter) {
  const Window* w = window_of(window);
  if (w == nullptr) return 0;
  const WindowClass* c = class_of(w->class_name);
  if (c == nullptr || c->procedure == nullptr) return 0;
  return c->procedure(window, message, parameter);
}

void post_quit_message(std::int32_t code) { state().quit = code; }

std::optional<std::int32_t> quit_requested() { return state().quit; }

// Minimised still counts as shown; only hidden clears shown.
void show_window(Handle window, Show how) {
  Window* w = window_of(window);
  if (w == nullptr) return;
  w->shown = how != Show::hidden;
  w->minimised = how == Show::minimised;
}

void update_window(Handle window) {
  if (Window* w = window_of(window)) ++w->update_count;
}

void set_window_text(Handle window, std::string_view text) {
  if (Window* w = window_of(window)) w->title = std::string(text);
}

std::string window_text(Handle window) {
  const Window* w = window_of(window);
  return w == nullptr ? std::string() : w->title;
}

void move_window(Handle window, const Rect& rect) {
  if (Window* w = window_of(window)) w->rect = rect;
}

// Overlapped windows lose two frames across and two frames plus the caption down: a 300 x 200
// outer window has a 292 x 172 client area; sizes never go below 0.
Rect client_rect(Handle window) {
  const Window* w = window_of(window);
  if (w == nullptr) return {};
  Rect r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if ((w->style & style_overlapped) != 0) {
    r.right = std::max(0, r.right - 2 * frame_width);
    r.bottom = std::max(0, r.bottom - 2 * frame_width - caption_height);
  }
  return r;
}

// The inverse of client_rect for overlapped styles: client {0,0,292,172} becomes {-4,-24,296,176},
// which is 300 x 200 outside.
Rect adjust_window_rect(const Rect& client, std::uint32_t style) {
  Rect r = client;
  if ((style & style_overlapped) != 0) {
    r.left -= frame_width;
    r.right += frame_width;
    r.top -= frame_width + caption_height;
    r.bottom += frame_width;
  }
  return r;
}

std::optional<Rect> desktop_rect() { return state().desktop; }
std::int32_t screen_pixels_per_inch_x() { return state().ppi_x; }
std::int32_t screen_pixels_per_inch_y() { return state().ppi_y; }

// Both scroll-bar widths are 17 pixels; any other metric gives 0.
std::int32_t system_metric(Metric metric) {
  switch (metric) {
    case Metric::cx_vscroll:
    case Metric::cx_hscroll:
      return 17;
  }
  return 0;
}

// Fonts are never removed, so a font handle stays valid until the state is reset.
Handle create_font(const Font& font) {
  State& s = state();
  const Handle handle = s.next_handle++;
  s.fonts.emplace_back(handle, font);
  return handle;
}

std::optional<Font> find_font(Handle font) {
  for (const auto& [handle, f] : state().fonts)
    if (handle == font) return f;
  return std::nullopt;
}

void set_window_font(Handle window, Handle font) {
  if (Window* w = window_of(window)) w->font = font;
}

// The stand-in's glyphs: half as wide as the font is high; a variable-pitch
// font's widest glyph is as wide as the font is high.
std::optional<FontMetrics> font_metrics(Handle font) {
  // Height 16 gives leading 2, average width 8 and maximum width 8, or 16 for a variable-pitch
  // font; heights below 2 still give widths of 1.
  const auto f = find_font(font);
  if (!f) return std::nullopt;
  FontMetrics m;
  m.height = f->height;
  m.external_leading = f->height / 8;
  m.average_width = std::max(1, f->height / 2);
  m.maximum_width = f->fixed_pitch ? m.average_width : std::max(1, f->height);
  return m;
}

// Every byte counts one average width: "hello" in a 16-pixel font is 5 x 8 = 40 pixels.
std::optional<std::int32_t> text_width(Handle font, std::string_view text) {
  const auto m = font_metrics(font);
  if (!m) return std::nullopt;
  return static_cast<std::int32_t>(text.size()) * m->average_width;
}

// Puts the caret at the start and scrolls back to the first line.
void edit_set_text(Handle edit, std::string_view text) {
  Window* w = window_of(edit);
  if (w == nullptr) return;
  w->title = std::string(text);
  w->selection_start = w->selection_end = 0;
  w->first_visible_line = 0;
}

void edit_set_limit(Handle edit, std::int32_t limit) {
  if (Window* w = window_of(edit)) w->text_limit = limit;
}

// A negative end means the end of the text, and the two ends are ordered and clamped: on a
// 10-character text, (7, -1) selects 7..10, (8, 3) selects 3..8 and (-5, 20) selects 0..10.
void edit_set_selection(Handle edit, std::int32_t start, std::int32_t end) {
  Window* w = window_of(edit);
  if (w == nullptr) return;
  const auto size = static_cast<std::int32_t>(w->title.size());
  if (end < 0) end = size;
  w->selection_start = std::clamp(std::min(start, end), 0, size);
  w->selection_end = std::clamp(std::max(start, end), 0, size);
}

// Relies on the selection lying inside the text, as edit_set_text and edit_set_selection keep it:
// "abcdef" with 2..4 selected and "XYZ" becomes "abXYZef" with the caret at 5.
void edit_replace_selection(Handle edit, std::string_view text) {
  Window* w = window_of(edit);
  if (w == nullptr) return;
  const auto start = static_cast<std::size_t>(w->selection_start);
  const auto end = static_cast<std::size_t>(w->selection_end);
  w->title.replace(start, end - start, text);
  w->selection_start = w->selection_end = static_cast<std::int32_t>(start + text.size());
}

// One more than the number of line feeds, so empty text has one line.
std::int32_t edit_line_count(Handle edit) {
  const Window* w = window_of(edit);
  if (w == nullptr) return 0;
  return 1 + static_cast<std::int32_t>(std::count(w->title.begin(), w->title.end(), '\n'));
}

// The first visible line stays between 0 and the last line.
void edit_scroll_lines(Handle edit, std::int32_t lines) {
  Window* w = window_of(edit);
  if (w == nullptr) return;
  w->first_visible_line = std::clamp(w->first_visible_line + lines, 0, edit_line_count(edit) - 1);
}

void tooltip_add_tool(Handle tooltip, Handle tool) {
  if (Window* w = window_of(tooltip)) w->tools.push_back(tool);
}

// "a\nb\n" is shown and recorded as "a b": trailing line ends are dropped before the inner ones
// become blanks.
std::int32_t message_box(Handle owner, std::string_view text, std::string_view caption, Icon icon) {
  std::string line(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::cerr << caption << ": " << line << '\n' << std::flush;
  state().boxes.push_back({std::string(caption), line, icon, owner});
  return answer_ok;
}

const std::vector<MessageBoxRecord>& message_boxes() { return state().boxes; }

void beep(std::int32_t frequency, std::int32_t milliseconds) {
  state().beeps.push_back({frequency, milliseconds});
}

const std::vector<BeepRecord>& beeps() { return state().beeps; }

std::optional<std::string> profile_string(std::string_view section, std::string_view key) {
  const auto& profile = state().profile;
  const auto it = profile.find({std::string(section), std::string(key)});
  if (it == profile.end()) return std::nullopt;
  return it->second;
}

// Driver and port are not checked; only the device name must match the configured printer.
Handle create_printer(std::string_view device, std::string_view, std::string_view) {
  State& s = state();
  if (!s.printer || s.printer->device != device) return 0;
  PrinterContext context;
  context.handle = s.next_handle++;
  s.printer_contexts.push_back(context);
  return context.handle;
}

void delete_printer(Handle printer) {
  std::erase_if(state().printer_contexts, [printer](const auto& p) { return p.handle == printer; });
}

// Pages and text of any context go to the last document in documents, so with two contexts open
// they land in the one started most recently.
bool start_document(Handle printer, std::string_view name) {
  PrinterContext* p = printer_of(printer);
  if (p == nullptr || p->in_document) return false;
  p->in_document = true;
  state().documents.push_back({std::string(name), {}, false});
  return true;
}

// With fail_from_page 3, the first two pages start and the third and every later one fails,
// counted across all documents of the context.
bool start_page(Handle printer) {
  State& s = state();
  PrinterContext* p = printer_of(printer);
  if (p == nullptr || !p->in_document) return false;
  if (s.printer->fail_from_page > 0 && p->pages_started + 1 >= s.printer->fail_from_page) return false;
  ++p->pages_started;
  s.documents.back().pages.emplace_back();
  return true;
}

void end_page(Handle) {}

// Marks the last started document as ended, the one start_document appended.
void end_document(Handle printer) {
  PrinterContext* p = printer_of(printer);
  if (p == nullptr || !p->in_document) return;
  p->in_document = false;
  state().documents.back().ended = true;
}

void printer_select_font(Handle, Handle) {}

// Text before the first start_page of the document is dropped.
void printer_text_out(Handle printer, std::int32_t x, std::int32_t y, std::string_view text) {
  PrinterContext* p = printer_of(printer);
  if (p == nullptr || !p->in_document || state().documents.back().pages.empty()) return;
  state().documents.back().pages.back().push_back({x, y, std::string(text)});
}

std::int32_t printer_printable_height(Handle printer) {
  return printer_of(printer) != nullptr ? state().printer->printable_height : 0;
}

// printer_select_font does nothing, so the metrics come from the configured line height alone: a
// line height of 50 gives widths of 25.
FontMetrics printer_font_metrics(Handle printer) {
  FontMetrics m;
  if (printer_of(printer) != nullptr) {
    m.height = state().printer->line_height;
    m.average_width = std::max(1, m.height / 2);
    m.maximum_width = m.average_width;
  }
  return m;
}

const std::vector<PrintedDocument>& printed_documents() { return state().documents; }

namespace testing {

// Replacing the printer keeps existing contexts; the profile entry reads "device,standin,LPT1:".
void configure_printer(std::string_view device, std::int32_t printable_height,
                       std::int32_t line_height, std::int32_t fail_from_page) {
  state().printer = Printer{std::string(device), printable_height, line_height, fail_from_page};
  set_profile_string("windows", "device", std::string(device) + ",standin,LPT1:");
}

void set_profile_string(std::string_view section, std::string_view key, std::string_view value) {
  state().profile[{std::string(section), std::string(key)}] = std::string(value);
}

void set_screen(std::optional<Rect> desktop, std::int32_t pixels_per_inch_x,
                std::int32_t pixels_per_inch_y) {
  state().desktop = desktop;
  state().ppi_x = pixels_per_inch_x;
  state().ppi_y = pixels_per_inch_y;
}

// Only one name can be pending; a later call replaces it.
void refuse_class(std::string_view name) { state().refused_class = std::string(name); }

// The pointers stay valid until their window is destroyed or the state is reset.
std::vector<const Window*> windows() {
  std::vector<const Window*> all;
  for (const auto& w : state().windows) all.push_back(w.get());
  return all;
}

}  // namespace testing

namespace detail {
// Window pointers handed out earlier point to freed records afterwards, and handles start again at
// 1.
void reset_windows_standin() { state() = State{}; }
}  // namespace detail

}  // namespace torvi::winsys
