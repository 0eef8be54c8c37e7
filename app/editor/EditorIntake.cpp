// Picture intake: Open, Load Folder, drops, paste and documents from the
// system; the folder walk and the loading of queued files; the two workers'
// passes and what the main thread does with their results.
//
// Call flow of a loader pass:
//   Thread1.Run (main)  claims the queue's worker, stops RefreshTimer, sets
//                        suspendUpdate
//   Thread1_Run (worker) takes queued files one at a time, makes entries,
//                        posts each entry and the progress, stops when the
//                        queue is empty, the stop key is held or the window
//                        closed; "queue empty" and "pass over" are one step
//                        under the queue's lock (LoadQueue)
//   Thread1_Finished (main) closes the sheet, makes the selected entry current
// A window that closes cancels its passes and lets them go: a pass that sees
// the cancel posts nothing more and ends before its next file.
#include "app/editor/Editor.h"
#include "app/editor/EditorControls.h"
#include "app/editor/StopKey.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/ThreadSafeUIAccess.h"
#include "app/shell/Workers.h"
#include "platform/files/FileReplacement.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <thread>
#include <utility>

using EditorIntake::Entry;
using imvaro::FolderItem;

namespace {

// The loader's pause before each file, which leaves the main thread room.
constexpr std::chrono::milliseconds kLoaderPause{1};

bool isLinkedFolder(const FolderItem& item) {
    return item.isSymbolicLink() && item.isFolder();
}

void walk(const FolderItem& item, bool top, std::vector<FolderItem>& out,
          const std::atomic<bool>& cancel) {
    if (cancel.load()) return;
    // Links are followed only where the user pointed at one.
    if (!top && isLinkedFolder(item)) return;
    if (item.isFolder() && item.Visible()) {
        for (const FolderItem& child : item.children())
            walk(child, false, out, cancel);
        return;
    }
    out.push_back(item);
}

void load(const FolderItem& item, bool top, const std::atomic<bool>& cancel,
          const EditorIntake::EntryMaker& makeEntry, const std::function<void(Entry)>& sink) {
    if (cancel.load() || item.isNull()) return;
    const QString name = item.name();
    if (name == QLatin1String(".") || name == QLatin1String("..")) return;
    // What a killed export left in a folder is the export's, not a picture.
    if (imvaro::isHiddenTemporaryName(item.nativeName())) return;
    if (item.isFolder()) {
        if (!top && item.isSymbolicLink()) return;
        for (const FolderItem& child : item.children())
            load(child, false, cancel, makeEntry, sink);
        return;
    }
    // A file that is not a picture, or is not there, gives no entry and no word.
    if (!item.isFile()) return;
    if (Entry entry = makeEntry(item)) sink(std::move(entry));
}

} // namespace

// ---- Walking and loading ------------------------------------------------------------

namespace EditorIntake {

std::vector<FolderItem> queuedItems(const FolderItem& item, const std::atomic<bool>& cancel) {
    std::vector<FolderItem> out;
    walk(item, true, out, cancel);
    return out;
}

void loadEntries(const FolderItem& item, const std::atomic<bool>& cancel,
                 const EntryMaker& makeEntry, const std::function<void(Entry)>& sink) {
    load(item, true, cancel, makeEntry, sink);
}

QImage onWhite(const QImage& picture) {
    // A picture too large to copy is kept as it is.
    QImage flat = PictureStuff::onWhite(picture);
    return flat.isNull() ? picture : flat;
}

Entry entryForFile(const FolderItem& file) {
    return entryForFileAt(file, 1);
}

Entry entryForFileAt(const FolderItem& file, double pixelRatio) {
    const QImage thumbnail = onWhite(PictureStuff::AsCGImageThumb(file, pixelRatio));
    if (thumbnail.isNull()) return nullptr;
    auto entry = std::make_shared<PictureStuff::pictureItem>();
    entry->init(QImage(), thumbnail, EditorLogic::entryName(file.name()), std::nullopt, file);
    return entry;
}

Entry entryForPicture(const QImage& picture, const QString& name, double pixelRatio) {
    if (picture.isNull()) return nullptr;
    // The square's bands beside the picture stay clear: only the picture is
    // put on white.
    const QImage listPicture = PictureStuff::squarePreview(onWhite(picture), pixelRatio);
    if (listPicture.isNull()) return nullptr;
    auto entry = std::make_shared<PictureStuff::pictureItem>();
    entry->init(picture, listPicture, name, std::nullopt, FolderItem());
    return entry;
}

void dateEntry(PictureStuff::pictureItem& entry) {
    if (entry.file.isNull()) {
        entry.creationDate = QDateTime::currentDateTime();
        return;
    }
    const QDateTime date = entry.file.creationDate();
    entry.creationDate = date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

void WorkerThread::Run() {
    if (!mStart) return;
    if (Pass pass = mStart()) imvaro::Workers::start(mName, std::move(pass));
}

} // namespace EditorIntake

// ---- The workers ------------------------------------------------------------------------------

void Editor::connectWorkers() {
    Thread1.set_Start([this]() -> EditorIntake::WorkerThread::Pass {
        // Also with nothing queued: the pass's end closes the sheet and makes
        // the selected entry current.
        if (mShared->cancelled.load() || !mShared->loadingfile.claimWorker(true)) return {};
        RefreshTimer->stop();
        suspendUpdate = true;
        ++mLoaderPassesOpen;
        const statuswindow::Handles handles = passSheet();
        return [shared = mShared, handles] { Thread1_Run(shared, handles); };
    });
    Thread2.set_Start([this]() -> EditorIntake::WorkerThread::Pass {
        if (mShared->cancelled.load() || !mShared->drops.claimWorker()) return {};
        ++mDropPassesOpen;
        const statuswindow::Handles handles = passSheet();
        return [shared = mShared, handles] { Thread2_Run(shared, handles); };
    });
}

statuswindow::Handles Editor::passSheet() {
    statuswindow* sheet = statuswindow::instance();
    mPassSheet = sheet;
    return sheet ? sheet->handles() : statuswindow::Handles{};
}

void Editor::Thread1_Run(const std::shared_ptr<EditorIntake::Shared>& shared,
                         const statuswindow::Handles& sheet) {
    using ThreadSafeUIAccess::SetControlValue;
    EditorIntake::Shared& s = *shared;
    try {
        SetControlValue(sheet.ProgressBar1, 0.0);
        std::int64_t count = 0;
        for (;;) {
            std::this_thread::sleep_for(kLoaderPause);
            // The stop key or the sheet's Cancel leaves the rest queued for
            // the next pass.
            const std::optional<FolderItem> item = s.loadingfile.takeNext(
                s.cancelled.load() || EditorStopKey::held() || sheet.stopRequested());
            if (!item) break;
            EditorIntake::loadEntries(*item, s.cancelled, s.makeEntry, [&shared](Entry entry) {
                if (shared->cancelled.load()) return;
                shared->post([shared, entry] {
                    Editor* window = shared->owner;
                    if (!window) return;
                    window->FileName = entry->name;
                    window->addLoaded(entry);
                });
            });
            if (s.cancelled.load()) continue; // the next take ends the pass
            s.post([shared] {
                if (Editor* window = shared->owner) window->suspendUpdate = false;
            });
            ++count;
            // What is still queued counts, so the total grows with files
            // added meanwhile and "k of n" never passes n.
            const std::int64_t total = count + std::int64_t(s.loadingfile.size());
            SetControlValue(sheet.ProgressBar1, double(count) / double(total));
            // The text is wrapped before it is handed over, so that this
            // thread lets go of its own copy first.
            const QVariant text(EditorLogic::loadingLabel(count, total));
            SetControlValue(sheet.statusText, text);
            std::this_thread::yield();
        }
    } catch (...) {
        s.loadingfile.releaseWorker();
        imvaro::ErrorReport::reportCurrentException("Editor.Thread1");
    }
    // A closed window took its sheet with it; nothing is left to finish.
    if (s.cancelled.load()) return;
    s.post([shared, sheet] {
        if (Editor* window = shared->owner) window->Thread1_Finished(sheet);
    });
}

void Editor::Thread2_Run(const std::shared_ptr<EditorIntake::Shared>& shared,
                         const statuswindow::Handles& sheet) {
    EditorIntake::Shared& s = *shared;
    const auto stopped = [&s, &sheet] {
        return s.cancelled.load() || EditorStopKey::held() || sheet.stopRequested();
    };
    try {
        ThreadSafeUIAccess::SetControlValue(sheet.statusText, QStringLiteral("Loading..."));
        while (const std::optional<EditorIntake::Drop> drop =
                   s.drops.takeNext(s.cancelled.load())) {
            for (const FolderItem& file : drop->files) {
                if (stopped()) break;
                // Hidden items dropped directly on the window are ignored.
                if (file.Visible())
                    s.loadingfile.appendAll(EditorIntake::queuedItems(file, s.cancelled));
                std::this_thread::yield();
            }
            const QString untitled = QStringLiteral("Untitled");
            for (const QImage& picture : drop->pictures) {
                if (stopped()) break;
                if (Entry entry =
                        EditorIntake::entryForPicture(picture, untitled, s.listPixelRatio.load())) {
                    s.post([shared, entry, picture, untitled] {
                        Editor* window = shared->owner;
                        if (!window) return;
                        window->original = picture;
                        window->FileName = untitled;
                        window->addLoaded(entry);
                        window->uncrop = QImage();
                        window->undoselcted.reset();
                    });
                }
                std::this_thread::yield();
            }
        }
    } catch (...) {
        s.drops.releaseWorker();
        imvaro::ErrorReport::reportCurrentException("Editor.Thread2");
    }
    if (s.cancelled.load()) return;
    s.post([shared] {
        Editor* window = shared->owner;
        if (!window) return;
        window->Thread1.Run();
        window->RefreshTimer->start();
        --window->mDropPassesOpen;
    });
}

void Editor::addLoaded(const Entry& entry) {
    if (!entry) return;
    EditorIntake::dateEntry(*entry);
    addEntry(entry);
}

void Editor::addEntry(const Entry& entry) {
    if (!entry) return;
    images.push_back(entry);
    RefreshTimer->start();
}

void Editor::Thread1_Finished(const statuswindow::Handles& sheet) {
    --mLoaderPassesOpen;
    if (sheet.window) sheet.window->close();
    suspendUpdate = false;
    if (namesEntry(selected)) {
        const Entry& entry = images[std::size_t(selected)];
        original = entry->image();
        FileName = entry->name;
    }
    RefreshTimer->start();
    uncrop = QImage();
    undoselcted.reset();
}

std::vector<FolderItem> Editor::loadingfile() const {
    return mShared->loadingfile.items();
}

// ---- Commands and events ------------------------------------------------------------------

void Editor::showStatusSheet(bool focus) {
    statuswindow* sheet = statuswindow::instance();
    if (!sheet) return;
    sheet->ShowWithin(this);
    if (focus)
        sheet->activateWindow();
    else
        sheet->show();
}

void Editor::loadChosen(const QString& path, bool focusSheet) {
    // An empty path is a cancelled dialog.
    if (path.isEmpty()) return;
    const FolderItem item(path);
    AddTofiles(item);
    showStatusSheet(focusSheet);
    Thread1.Run();
}

bool Editor::FileOpen_Action() {
    loadChosen(events.ChooseFileToOpen ? events.ChooseFileToOpen() : FileDialogs::openFile(this),
               true);
    return true;
}

bool Editor::FileLoadFolder_Action() {
    loadChosen(events.ChooseFolder ? events.ChooseFolder() : FileDialogs::chooseFolder(this),
               false);
    return true;
}

void Editor::dragEnterEvent(QDragEnterEvent* event) {
    // Every kind of file, folders and pictures are welcome.
    const QMimeData* data = event->mimeData();
    if (data && (data->hasUrls() || data->hasImage())) event->acceptProposedAction();
}

void Editor::dragLeaveEvent(QDragLeaveEvent* event) {
    Event_DragExit();
    QMainWindow::dragLeaveEvent(event);
}

void Editor::Event_DragExit() {
    update();
    content->update();
}

void Editor::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data) return;
    EditorIntake::Drop drop = droppedItemsOf(*data);
    event->acceptProposedAction();
    Event_DropObject(std::move(drop.files), std::move(drop.pictures));
}

EditorIntake::Drop droppedItemsOf(const QMimeData& data) {
    EditorIntake::Drop drop;
    for (const QUrl& url : data.urls())
        if (FolderItem file = FolderItem::fromLocalUrl(url); !file.isNull())
            drop.files.push_back(std::move(file));
    if (data.hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data.imageData());
        if (!picture.isNull()) drop.pictures.push_back(picture);
    }
    return drop;
}

void Editor::Event_DropObject(std::vector<FolderItem> files, std::vector<QImage> pictures) {
    droppedFiles = std::move(files);
    droppedPictures = std::move(pictures);
    showStatusSheet(false);
    // Each drop is a batch of its own, so a drop arriving while the previous
    // one is worked on neither loses nor repeats an item.
    mShared->drops.append(EditorIntake::Drop{droppedFiles, droppedPictures});
    Thread2.Run();
}

bool Editor::EditPaste_Action() {
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull()) return false;
    add(picture, QStringLiteral("Clipping"), QDateTime::currentDateTime(), FolderItem());
    // Into an empty window the picture must also show: with nothing current
    // and the selection naming the new entry, it becomes current.
    if (original.isNull() && namesEntry(selected) && std::size_t(selected) == images.size() - 1) {
        const Entry& entry = images.back();
        original = entry->image();
        FileName = entry->name;
    }
    return false;
}

void Editor::AddTofiles(const FolderItem& item) {
    mShared->loadingfile.appendAll(EditorIntake::queuedItems(item, mShared->cancelled));
}

void Editor::loadFolderitem(const FolderItem& item) {
    suspendUpdate = true;
    EditorIntake::loadEntries(item, mShared->cancelled, mShared->makeEntry, [this](Entry entry) {
        FileName = entry->name;
        addLoaded(entry);
    });
    suspendUpdate = false;
}

void Editor::add(const QImage& picture, const QString& name,
                 const std::optional<QDateTime>& creationDate, const FolderItem& file) {
    if (picture.isNull()) return;
    auto entry = std::make_shared<PictureStuff::pictureItem>();
    if (file.isNull())
        entry->init(picture,
                    PictureStuff::squarePreview(EditorIntake::onWhite(picture),
                                                mShared->listPixelRatio.load()),
                    name, creationDate, file);
    else
        entry->init(QImage(), EditorIntake::onWhite(picture), name, creationDate, file);
    addEntry(entry);
}

void Editor::handleFile(const FolderItem& item) {
    loadFolderitem(item);
    if (namesEntry(selected)) original = images[std::size_t(selected)]->image();
    PerformUpdate();
    uncrop = QImage();
    undoselcted.reset();
}
