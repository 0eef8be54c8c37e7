// Process start-up and quit below the windows: the QApplication subclass
// whose notify() is the one catch point of event dispatch, early start-up,
// documents from the command line and the quit command. The default window
// and the sequence around the event loop are in app/start/Start.h.
#pragma once

#include "platform/files/FolderItem.h"

#include <QApplication>
#include <vector>

namespace imvaro {

// Catches whatever an event handler throws, reports it to the user and goes
// on: no exception crosses the Qt event loop.
class ImvaroApplication : public QApplication {
public:
    ImvaroApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The steps of the start sequence below the windows, in order (the sequence
// itself is runApplication's, in app/start). Early start-up: the picture
// libraries, file types, the application object with its version and menu
// bar, the application-level menu handlers.
void earlyStartup();
// Binds the application-level menu handlers (About, New Batch WIndow, New
// Editor, Open) on App's level of the handler chain.
void ApplicationAddMenuHandlers();
// Documents opened from the system: the command-line paths, each handed to
// App::Event_OpenDocument as one event once the loop runs.
void openDocumentsLater(const std::vector<FolderItem>& documents);
// The paths after the program's name, as the bytes they were given in:
// before a "--" every argument but the options, after it every argument.
std::vector<FolderItem> documentsOnCommandLine(int argc, char** argv);

// The quit command: closes every window; quits once they have all closed.
void quitApplication();

// SIGTERM and SIGINT (a session's end, kill, Ctrl+C in a terminal) quit as
// the quit command does, so the windows' closing handlers and the settings'
// write-back at the loop's end run. The handler only writes a byte to a
// pipe; a socket notifier reads it on the main thread, in the event loop.
// Main thread, once the QApplication exists; later calls do nothing.
void quitOnTerminationSignals();

} // namespace imvaro
