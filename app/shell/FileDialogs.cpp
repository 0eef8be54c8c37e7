// The start folder kept in the preferences, the save dialog's filter made
// from the file types, and the three dialogs.
#include "app/shell/FileDialogs.h"

#include "app/shell/FileTypes1.h"
#include "app/shell/Preferences.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace FileDialogs {

namespace {

QString& rememberedFolder() {
    static QString folder; // main thread only
    return folder;
}

QStringList patternsOf(const FileType& type) {
    QStringList patterns;
    for (const QString& extension : type.Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << QStringLiteral("*.") + extension;
    return patterns;
}

QString filterOf(const QString& label, const QStringList& patterns) {
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

} // namespace

QString startFolder() {
    const QString remembered = rememberedFolder();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

void rememberFolder(const QString& path, bool isFolder) {
    if (path.isEmpty()) return;
    rememberedFolder() = isFolder ? path : QFileInfo(path).absolutePath();
}

void loadRememberedFolder() {
    rememberedFolder() =
        Preferences::MyPref
            ? Preferences::prefgetstringvalue(QString::fromLatin1(kLastFolderKey), QString())
            : QString();
}

void storeRememberedFolder() {
    if (Preferences::MyPref && !rememberedFolder().isEmpty())
        Preferences::prefaddstringvalue(QString::fromLatin1(kLastFolderKey), rememberedFolder());
}

QString jpegFilter() {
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
    dialog->setDirectory(startFolder());
    return dialog;
}

std::unique_ptr<QFileDialog> saveDialog(QWidget* parent, const QString& suggestedName) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(jpegFilter());
    dialog->setDirectory(startFolder());
    dialog->selectFile(suggestedName);
    return dialog;
}

QString openFile(QWidget* parent) {
    return chosen(*openFileDialog(parent));
}

QString chooseFolder(QWidget* parent) {
    return chosen(*folderDialog(parent));
}

QString saveJpeg(QWidget* parent, const QString& suggestedName) {
    return chosen(*saveDialog(parent, suggestedName));
}

} // namespace FileDialogs
