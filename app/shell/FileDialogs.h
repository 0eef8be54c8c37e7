// The application's file dialogs: Open (any file), the folder dialog and
// the save dialog (JPEG). Each starts where Qt's dialog starts by itself;
// the dialogs are Qt's, and nothing here reads a file.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QWidget;

namespace FileDialogs {

// The save dialog's filter: the JPEG type's extensions.
QString jpegFilter();

// The dialogs, set up but not shown (tests look at them).
// Open takes one existing file of any type: no filter.
std::unique_ptr<QFileDialog> openFileDialog(QWidget* parent);
std::unique_ptr<QFileDialog> folderDialog(QWidget* parent);
std::unique_ptr<QFileDialog> saveDialog(QWidget* parent, const QString& suggestedName);

// Shown modally; the chosen path, or empty when cancelled.
QString openFile(QWidget* parent);
QString chooseFolder(QWidget* parent);
QString saveJpeg(QWidget* parent, const QString& suggestedName);

} // namespace FileDialogs
