// The application's file dialogs: Open (any file, starting where the dialog
// itself starts), the folder and save dialogs, and where those two start:
// the folder the user last opened from or exported to, kept in the
// preferences, else the user's Pictures folder. The dialogs themselves are
// Qt's; nothing here reads a file.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QWidget;

namespace FileDialogs {

// The preference that keeps the last folder, as its path.
inline constexpr const char* kLastFolderKey = "lastFolder";

// Where a dialog starts: the remembered folder while it still exists, else
// the user's Pictures folder, else the home folder.
QString startFolder();
// Remembers the folder, or for a file the folder it is in; an empty path
// changes nothing.
void rememberFolder(const QString& path, bool isFolder);
// The remembered folder from the preferences, and back: App's Open and
// Close, as for the other settings. No preference is written meanwhile, so
// an export's worker never meets the store's file-time checks (local time,
// whose C library lock ThreadSanitizer cannot see).
void loadRememberedFolder();
void storeRememberedFolder();

// The save dialog's filter: the JPEG type's extensions.
QString jpegFilter();

// The dialogs, set up but not shown (tests look at them).
// Open takes one existing file of any type: no filter, and the dialog's own
// starting folder.
std::unique_ptr<QFileDialog> openFileDialog(QWidget* parent);
std::unique_ptr<QFileDialog> folderDialog(QWidget* parent);
std::unique_ptr<QFileDialog> saveDialog(QWidget* parent, const QString& suggestedName);

// Shown modally; the chosen path, or empty when cancelled. The callers
// remember what was used (rememberFolder) once the work is under way.
QString openFile(QWidget* parent);
QString chooseFolder(QWidget* parent);
QString saveJpeg(QWidget* parent, const QString& suggestedName);

} // namespace FileDialogs
