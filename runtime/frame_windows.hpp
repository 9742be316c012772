// The frame: main window, text-window table, pending buttons, and the bridge
// through which the record-oriented part of the program shows message boxes
// and writes to the message window.
//
// The window system beneath is the in-process stand-in of
// platform/windows_standin.hpp; this program's runs are always in batch mode.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/windows_standin.hpp"
#include "runtime/strings.hpp"
#include "runtime/text_windows.hpp"

namespace torvi {

constexpr std::int32_t max_text_windows = 10;
constexpr std::int32_t max_pending_buttons = 10;

// Reads the arguments, decides between batch and interactive mode (the
// arguments can only switch batch mode on), creates the main window, stores
// HWND and HINST as integer arguments and, in interactive mode, creates the
// message and print windows. Always 0.
std::int32_t FrameMain(winsys::Handle instance, OptionalText program_name,
                       OptionalText argument_text, std::int32_t batch);

// Registers the main window class and creates the main window: batch mode
// minimised and titled with the program name and ": Batch mode"; interactive
// below the desktop, titled with ": System window". 0 when the class cannot be
// registered.
winsys::Handle CreateMainWindow(winsys::Handle instance, OptionalText program_name,
                                std::int32_t batch);

// The desktop rectangle into rect, or 0, 0, 1024, 768 when it cannot be had.
winsys::Rect& DesktopRect(winsys::Rect& rect);

// The text-window record of the window; null when none (also for 0).
TextWindow* FindTextWindow(winsys::Handle window);

// Stores the program's instance handle in the text-window table.
void SetFrameInstance(winsys::Handle instance);

// A new record with the defaults, entered in the table while it holds fewer
// than 10 records (a later record is returned but not entered).
TextWindow* NewTextWindow();

// Queues a button for the next text window; ignored for a null label or
// routine or when 10 are queued.
void QueueButton(OptionalText label, OptionalText tooltip, ButtonRoutine routine);

// Hands the queued buttons over (in queue order) and empties the queue.
std::vector<TextButton> take_pending_buttons();

// Stacks the text windows upward from the bottom left of the desktop.
void StackTextWindows();

// Shows a message box without owner, with an OK button; the caption and icon
// follow CODE: 100 "Information", 101 "Warning", 102 "Error" (after a beep),
// 110 "Help", any other an empty caption with an error icon. The text is shown
// without its trailing blanks and NULs. Never fails, never waits.
void MSGBOX(std::int32_t CODE, std::string_view TEXT);

// FLAG and the result: 1 when the message window exists, else 0.
std::int32_t MSGWEX(std::int32_t& FLAG);

// Appends the text without its trailing blanks and NULs as a line to the
// message window; nothing when there is none.
void MSGWAP(std::string_view TEXT);

// The main window; 0 before FrameMain created it.
winsys::Handle frame_main_window();

namespace detail {
// Part of reset_runtime_state: empties the text-window table and the pending
// buttons, forgets the main window and resets the window-system stand-in.
void reset_frame_windows();
}  // namespace detail

}  // namespace torvi
