// The start of the process above the windows: the late start-up that opens
// the default window, and the whole start sequence around the event loop.
// The steps below the windows (libraries, file types, App, menus) are in
// app/shell/startup.h.
#pragma once

namespace imvaro {

// Late start-up: the default window, one editor.
void lateStartup();

// The start sequence: the QApplication, early start-up, the settings, the
// default window, documents from the command line, the loop, and the
// settings written back at quit.
int runApplication(int argc, char** argv);

} // namespace imvaro
