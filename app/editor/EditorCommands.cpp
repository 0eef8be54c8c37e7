// The window's outward commands: the toolbar's dispatch, Export of the
// selected picture, Export All into a folder (its overwrite questions asked
// here, then the run on a worker with the progress sheet and the stop key),
// Copy, and the tools that open the size settings sheet, the settings sheet
// and a batch window.
#include "app/batch/batchProc.h"
#include "app/dialogs/resizewin.h"
#include "app/dialogs/settings.h"
#include "app/editor/Editor.h"
#include "app/editor/StopKey.h"
#include "app/shell/App.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/OutputNames.h"
#include "app/shell/Toolbar1.h"
#include "app/shell/Workers.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FileReplacement.h"
#include "platform/picture/decode_stop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>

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
    const QString path = events.ChooseSaveFile ? events.ChooseSaveFile(suggested)
                                               : FileDialogs::saveJpeg(this, suggested);
    if (path.isEmpty()) return;
    const FolderItem file(path);
    // The plan sizes the entry's own picture, as Export All does: `original`
    // is not always this entry's picture (a fresh window, a paste).
    // The save dialog asked before a file there is replaced.
    const imvaro::PublishResult result = PictureStuff::ExportImage(
        entry->image(), file, exportPlan(), entry->creationDate, imvaro::Publishing{true, {}});
    if (result != imvaro::PublishResult::Published) showExportFailures({file.name()});
}

void Editor::saveall() {
    // Nothing to export: no folder is asked for (Save All stays enabled).
    // One run at a time; its sheet keeps the window's input away meanwhile.
    if (images.empty() || mExporting) return;
    // The bound is fixed now; entries added meanwhile are left for next time.
    const std::vector<Entry> items = images;
    const QString path =
        events.ChooseFolder ? events.ChooseFolder() : FileDialogs::chooseFolder(this);
    if (path.isEmpty()) return;
    const FolderItem folder(path);
    const PictureStuff::ExportPlan plan = exportPlan();
    // Opened once: every output goes into this folder, also when its path
    // is swapped for a link to another one during the run.
    const std::shared_ptr<const imvaro::OpenFolder> destination = imvaro::OpenFolder::open(folder);

    statuswindow* sheet = statuswindow::instance();
    mPassSheet = sheet;
    if (sheet) sheet->ShowWithin(this);
    // Every question is asked here, before the run, for each output that
    // will find a file: one there now, or one an earlier item writes (two
    // items of one name). An entry's own file (the file it came from, also
    // after it was edited) is its output in the pictures' own folder: it is
    // asked about like any file, and on OverWrite the picture is read before
    // the file is replaced. The file of another of the run's pictures is
    // never replaced, whatever the warning says: that item is refused and
    // named in the run's one box. Files are compared by identity: a link or
    // another path to a picture's file is that file. With the warning off
    // every output replaces what it finds; with it on, only one the user let
    // it replace does, and a file that appears after the questions is kept.
    // The pictures' files are looked for again as each output is published.
    const bool warn = App::instance().warnoverwrite.load();
    auto sources = std::make_shared<imvaro::FileIdentitySet>();
    for (const Entry& entry : items)
        sources->insert(imvaro::FileIdentity(entry->origin));
    imvaro::FileIdentitySet claimed;
    std::vector<ExportJob> jobs;
    jobs.reserve(items.size());
    const Entry shown = namesEntry(selected) ? images[std::size_t(selected)] : Entry();
    for (const Entry& entry : items) {
        ExportJob job;
        job.name = entry->name;
        // Named by the file name's bytes while the entry keeps its file's name.
        job.output =
            EditorLogic::outputFileIn(folder, OutputNames::exportName(entry->name, entry->origin));
        if (!job.output.isNull()) {
            const imvaro::FileIdentity output(job.output);
            const imvaro::FileIdentity origin(entry->origin);
            const bool inPlace = output.exists() && sameFile(output, origin);
            const bool found = output.exists() || claimed.contains(output);
            if (output.exists() && !inPlace && sources->contains(output)) {
                job.refused = true;
                job.write = false;
            } else if (warn && found) {
                job.write = verifyOverwrite(entry->name);
            }
            job.replace = !warn || found;
            if (inPlace) job.own = origin;
            if (job.write) claimed.insert(output);
        }
        job.folder = destination;
        job.shown = entry == shown;
        job.source = entry->file;
        // Only a picture that cannot be read again travels with the job.
        if (job.shown || job.source.isNull()) job.picture = entry->pimage;
        job.creationDate = entry->creationDate;
        jobs.push_back(std::move(job));
    }
    mExporting = true;
    // Cancel stops this run alone: a loader pass that shows the same sheet
    // goes on loading every picture.
    const statuswindow::Handles handles =
        sheet ? sheet->handlesWithOwnStop() : statuswindow::Handles{};
    imvaro::Workers::start("Editor.saveall", [shared = mShared, jobs = std::move(jobs), plan,
                                              keep = std::shared_ptr<const imvaro::FileIdentitySet>(
                                                  std::move(sources)),
                                              afterEach = events.ExportWritten, handles]() mutable {
        saveall_Run(shared, std::move(jobs), std::move(plan), keep, afterEach, handles);
    });
}

void Editor::exportOne(const ExportJob& job, const PictureStuff::ExportPlan& plan,
                       const std::shared_ptr<const imvaro::FileIdentitySet>& keep,
                       ExportOutcome& outcome) {
    if (job.refused) {
        outcome.failures.push_back(job.output.name());
        return;
    }
    if (!job.write) return;
    // A name that would leave the folder is never written.
    if (job.output.isNull()) {
        outcome.failures.push_back(job.name + QStringLiteral(".jpg"));
        return;
    }
    // Read before the target is replaced: it may be the source itself.
    // What is read here is let go once written: no entry keeps it.
    imvaro::Publishing how{job.replace, keep, job.own};
    how.in = job.folder;
    imvaro::PublishResult result = imvaro::PublishResult::Failed;
    if (!job.picture.isNull() || job.source.isNull())
        result = PictureStuff::ExportImage(job.picture, job.output, plan, job.creationDate, how);
    else if (job.shown)
        result = PictureStuff::ExportImage(PictureStuff::GetAsCorrectedPicture(job.source),
                                           job.output, plan, job.creationDate, how);
    else
        result = PictureStuff::ExportFromFile(job.source, job.output, plan, job.creationDate, how);
    // A decode stopped by the run's Cancel wrote nothing and is no failure.
    if (result != imvaro::PublishResult::Published && !imvaro::picture::DecodeStop::cutShort())
        outcome.failures.push_back(job.output.name());
}

void Editor::saveall_Run(const std::shared_ptr<EditorIntake::Shared>& shared,
                         std::vector<ExportJob> jobs, PictureStuff::ExportPlan plan,
                         std::shared_ptr<const imvaro::FileIdentitySet> keep,
                         const std::function<void(std::size_t item)>& afterEach,
                         const statuswindow::Handles& sheet) {
    using ThreadSafeUIAccess::SetControlValue;
    EditorIntake::Shared& s = *shared;
    ExportOutcome outcome;
    const std::size_t last = jobs.empty() ? 0 : jobs.size() - 1;
    const auto stopAsked = [&s, &sheet] {
        return s.cancelled.load() || EditorStopKey::held() || sheet.stopRequested();
    };
    try {
        // The same stop reaches the decode in hand, so a large progressive
        // file does not hold the sheet for as long as its scans take.
        const imvaro::picture::DecodeStop stop(stopAsked);
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // The stop key or the sheet's Cancel: the files written so far stay.
            if (stopAsked()) break;
            ExportJob& job = jobs[i];
            SetControlValue(sheet.ProgressBar1, last == 0 ? 0.0 : double(i) / double(last));
            const QVariant text(QStringLiteral("Exporting ") + job.name);
            SetControlValue(sheet.statusText, text);
            exportOne(job, plan, keep, outcome);
            job.picture = QImage();
            if (imvaro::picture::DecodeStop::cutShort()) break;
            if (afterEach) afterEach(i);
        }
    } catch (...) {
        imvaro::ErrorReport::reportCurrentException("Editor.saveall");
    }
    if (s.cancelled.load()) return;
    s.post([shared, sheet, outcome = std::move(outcome)] {
        Editor* window = shared->owner;
        if (!window) return;
        // Out of the hand-over first: the end may show modal message boxes.
        QTimer::singleShot(0, window,
                           [window, sheet, outcome] { window->saveall_Finished(sheet, outcome); });
    });
}

void Editor::saveall_Finished(const statuswindow::Handles& sheet, const ExportOutcome& outcome) {
    mExporting = false;
    if (sheet.window) sheet.window->close();
    // One box for each failure, in list order.
    showExportFailures(outcome.failures);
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

void Editor::showExportFailures(const std::vector<QString>& fileNames) {
    for (const QString& fileName : fileNames)
        MsgBox(EditorLogic::errorCreatingFile(fileName));
}

void Editor::MsgBox(const QString& message) {
    if (events.ShowMessage) {
        events.ShowMessage(message);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("editorMessage"));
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
