// The save dialog's filter made from the file types, and the three dialogs.
#include "app/shell/FileDialogs.h"

#include "app/shell/FileTypes1.h"

#include <QFileDialog>

namespace FileDialogs {

namespace {

// Empty pieces are skipped, so "jpg;jpeg;" gives "*.jpg" and "*.jpeg" and no bare "*." after the
// last semicolon.
QStringList patternsOf(const FileType& type) {
    QStringList patterns;
    for (const QString& extension : type.Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << QStringLiteral("*.") + extension;
    return patterns;
}

// Qt takes the patterns from between the parentheses, separated by spaces: "JPEG" with "*.jpg" and
// "*.jpeg" becomes "JPEG (*.jpg *.jpeg)".
QString filterOf(const QString& label, const QStringList& patterns) {
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Blocks in the dialog's own event loop until it closes. Cancelling and accepting without a file
// both give an empty string, so callers have one case to test.
QString chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

} // namespace

QString jpegFilter() {
    // Null until FileTypes1::Initialize has run; the fallback lists the same extensions, so the
    // filter text is the same either way.
    const FileType* jpeg = FileTypes1::Jpeg();
    FileType fallback;
    fallback.Extensions = QStringLiteral("jpg;jpeg;JPG;JPEG");
    return filterOf(QStringLiteral("JPEG"), patternsOf(jpeg ? *jpeg : fallback));
}

std::unique_ptr<QFileDialog> openFileDialog(QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

std::unique_ptr<QFileDialog> folderDialog(QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

std::unique_ptr<QFileDialog> saveDialog(QWidget* parent, const QString& suggestedName) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Admits a name that does not exist yet, as a new file's must.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(jpegFilter());
    dialog->selectFile(suggestedName);
    return dialog;
}

QString openFile(QWidget* parent) {
    // The temporary owner lives to the end of this statement, so the dialog outlasts its exec()
    // and is destroyed before the caller gets the path.
    return chosen(*openFileDialog(parent));
}

QString chooseFolder(QWidget* parent) {
    return chosen(*folderDialog(parent));
}

QString saveJpeg(QWidget* parent, const QString& suggestedName) {
    return chosen(*saveDialog(parent, suggestedName));
}

} // namespace FileDialogs
