// The window's outward commands: the toolbar's dispatch, Export of the
// selected picture, Export All into a folder with its overwrite question,
// progress sheet and stop key, Copy, and the tools that open the size
// settings sheet, the settings sheet and a batch window.
#include "app/batch/batchProc.h"
#include "app/dialogs/resizewin.h"
#include "app/dialogs/settings.h"
#include "app/editor/Editor.h"
#include "app/editor/StopKey.h"
#include "app/shell/App.h"
#include "app/shell/FileTypes1.h"
#include "app/shell/ProgressBar.h"
#include "app/shell/Toolbar1.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <limits>

namespace {

// The save dialog's filter: the JPEG file type's extensions.
QString jpegFilter() {
    QStringList patterns;
    const FileType* jpeg = FileTypes1::Jpeg();
    const QString extensions = jpeg ? jpeg->Extensions : QStringLiteral("jpg;jpeg;JPG;JPEG");
    for (const QString& extension : extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("JPEG (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString errorCreatingFile(const QString& fileName) {
    return QStringLiteral("Error Creating File ") + fileName + QLatin1Char('.');
}

} // namespace

// ---- Toolbar ------------------------------------------------------------------------------

void Editor::Toolbar11_Action(ToolButton* item) {
    Toolbar1& t = *Toolbar11;
    if (item == t.ExportTool)
        SaveImage();
    else if (item == t.ExportAllTool)
        saveall();
    else if (item == t.RotateLeftTool)
        RotateLeft();
    else if (item == t.RotateRightTool)
        RotateRight();
    else if (item == t.CropTool)
        Crop();
    else if (item == t.EffectTool)
        return; // its rows are the drop-down's
    else if (item == t.SizeTool)
        openSizeSettings();
    else if (item == t.AdvancedTool)
        openAdvancedSettings();
    else if (item == t.BatchTool)
        openBatchProcess();
}

// ---- Export -------------------------------------------------------------------------------

void Editor::SaveImage() {
    if (!namesEntry(selected)) return;
    const Entry entry = images[std::size_t(selected)];
    const QString suggested = entry->name + QStringLiteral(".jpg");
    const QString path =
        events.ChooseSaveFile
            ? events.ChooseSaveFile(suggested)
            : QFileDialog::getSaveFileName(this, QString(), suggested, jpegFilter());
    if (path.isEmpty()) return;
    const FolderItem file(path);
    // The plan sizes the entry's own picture, as Export All does: `original`
    // is not always this entry's picture (a fresh window, a paste).
    if (!PictureStuff::ExportImage(entry->image(), file, exportPlan(), entry->creationDate))
        MsgBox(errorCreatingFile(file.name()));
}

void Editor::saveall() {
    // Nothing to export: no folder is asked for (Save All stays enabled).
    if (images.empty()) return;
    // The bound is fixed now; entries added meanwhile are left for next time.
    const std::vector<Entry> items = images;
    const std::int64_t last = std::int64_t(items.size()) - 1;
    const QString path =
        events.ChooseFolder ? events.ChooseFolder() : QFileDialog::getExistingDirectory(this);
    if (path.isEmpty()) return;
    const FolderItem folder(path);
    const App& app = App::instance();
    const PictureStuff::ExportPlan plan = exportPlan();

    // Guarded: the shared sheet may be closed meanwhile by a loader finishing.
    QPointer<statuswindow> sheet = statuswindow::instance();
    QPointer<imvaro::ProgressBar> bar = sheet ? sheet->ProgressBar1() : nullptr;
    QPointer<QLabel> label = sheet ? sheet->statusText() : nullptr;
    if (sheet) sheet->ShowWithin(this);
    if (bar) bar->set_Maximum(last);

    for (std::int64_t i = 0; i <= last; ++i) {
        if (EditorStopKey::held()) break;
        if (bar) {
            bar->set_Value(i);
            bar->repaint();
        }
        const Entry& entry = items[std::size_t(i)];
        const FolderItem output = EditorLogic::outputFileIn(folder, entry->name);
        bool write = true;
        if (!output.isNull() && output.exists() && app.warnoverwrite.load())
            write = verifyOverwrite(entry->name);
        if (label) {
            label->setText(QStringLiteral("Exporting ") + entry->name);
            label->repaint();
        }
        if (write) {
            // A name that would leave the folder is never written.
            if (output.isNull() ||
                !PictureStuff::ExportImage(entry->image(), output, plan, entry->creationDate))
                MsgBox(errorCreatingFile(output.isNull() ? entry->name + QStringLiteral(".jpg")
                                                         : output.name()));
        }
        // The yield point: loaders hand over their entries, keys are seen.
        QCoreApplication::processEvents();
    }

    if (sheet) sheet->close();
    const std::int64_t current = std::max<std::int64_t>(0, selected);
    if (namesEntry(current)) original = images[std::size_t(current)]->image();
    PerformUpdate();
}

bool Editor::verifyOverwrite(const QString& name) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("File Exists"),
                    name + QStringLiteral(" already exists. Overwrite?"), QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("verifyOverwrite"));
    QPushButton* skip = box.addButton(QStringLiteral("Skip"), QMessageBox::AcceptRole);
    QPushButton* overwrite =
        box.addButton(QStringLiteral("OverWrite"), QMessageBox::DestructiveRole);
    box.setDefaultButton(skip);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == overwrite;
}

void Editor::MsgBox(const QString& message) {
    if (events.ShowMessage) {
        events.ShowMessage(message);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool Editor::FileSave_Action() {
    SaveImage();
    return false;
}

bool Editor::FileSaveAll_Action() {
    saveall();
    return false;
}

bool Editor::EditCopy_Action() {
    if (!scaled.isNull()) QGuiApplication::clipboard()->setImage(scaled);
    return false;
}

// ---- Other windows ------------------------------------------------------------------------

void Editor::openSizeSettings() {
    resizewin::ShowForEditor(*this);
}

void Editor::openAdvancedSettings() {
    if (settings* sheet = settings::instance()) sheet->ShowWithin(*this);
}

void Editor::openBatchProcess() {
    auto* window = new batchProc;
    window->Show();
}
