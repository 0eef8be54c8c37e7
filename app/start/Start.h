// The start of the process above the windows: the late start-up that opens
// the default window, and the whole start sequence around the event loop.
// The steps below the windows (libraries, file types, App, menus) are in
// app/shell/startup.h.
#pragma once

#include <QString>
#include <optional>

namespace imvaro {

// What --help (-h, -?) or --version (-v) before any "--" asks to be printed:
// the usage with the options, or the name and version; nothing when neither
// is given. Answered before the window system is reached, so it works
// without a display.
std::optional<QString> informationAsked(int argc, char** argv);

// An option before any "--" that is neither ours nor Qt's: the usage with
// that option named, which the start sequence prints to the error output
// before it ends with status 2. Nothing when every option is known.
std::optional<QString> unknownOptionAsked(int argc, char** argv);

// Late start-up: the default window, one editor.
void lateStartup();

// The start sequence: --help and --version answered and the process ended,
// an unknown option refused likewise, else the QApplication, early start-up, the settings, the
// default window, documents from the command line, the loop, and the
// settings written back at quit.
int runApplication(int argc, char** argv);

} // namespace imvaro
