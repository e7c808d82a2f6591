// The SDL2 window of an interactive run (host option --window): the
// console program's frames scaled into the window with 4:3 kept, its sound
// on the sound device, the keyboard and the first two game controllers as
// its pads, rumble from what the pads' motors were told, the fatal screens
// painted (docs/host-window.md).
//
// Threads. SDL owns the process's main thread: open, run and close are
// called there (by the launcher, platform/host/HostMain.cpp). run starts
// the console program on a thread of its own (to the console kernel any
// thread it did not create is its main thread, id 1) and runs the window's
// loop until the program returns. The program's side reaches the window
// only through the host display's presenter list (a triple buffer), the
// audio module's sinks (a ring), the pad library's posts and published
// motor records, and the fatal drawer: all of them locked hand-offs. The
// clock is paced at 60 Hz for the run.
//
// Closing the window asks the run to quit (host::requestQuit): the console
// program ends at its next vertical blank as after the input script's
// quit, status 0; a fatal screen being painted returns and ends with its
// own status. A program that reaches no vertical blank within 2 s of the
// close is ended from the window's thread (status 0).
#pragma once
#include <string>

namespace window {

// True when the tree was built with the window (QUIMBLES_WINDOW: SDL2).
bool built();

// Starts SDL's video, events and game controllers, opens the window and
// its renderer, and the sound device when there is one (a run without one
// goes on silent, with a line). False with `why` when the window cannot be
// had: a build without it, or SDL failed to start (SDL's own message).
bool open(const char* title, std::string* why);

// Runs body(context) on the console program's thread and the window on
// this one until body returns; answers body's status. Only after open.
using ConsoleBody = int (*)(void* context);
int run(ConsoleBody body, void* context);

// Closes everything open opened. Safe without a successful open.
void close();

}  // namespace window
