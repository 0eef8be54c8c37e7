// Process start-up and quit: the start sequence around the event loop, the
// QApplication subclass whose notify() is the one catch point of event
// dispatch, and the quit command.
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

// The steps of the start sequence, in order; runApplication runs them all.
// Early start-up: file types, the application object with its version and
// menu bar, the application-level menu handlers.
void earlyStartup();
// Binds the application-level menu handlers (About, New Batch WIndow, New
// Editor, Open) on App's level of the handler chain.
void ApplicationAddMenuHandlers();
// Late start-up: the default window, one editor.
void lateStartup();

// Documents opened from the system: the command-line paths, each handed to
// App::Event_OpenDocument as one event once the loop runs.
void openDocumentsLater(const std::vector<FolderItem>& documents);
// The paths after the program's name, as the bytes they were given in.
std::vector<FolderItem> documentsOnCommandLine(int argc, char** argv);

// The quit command: closes every window; quits once they have all closed.
void quitApplication();

int runApplication(int argc, char** argv);

} // namespace imvaro
