// The editor window, the application's main window: the picture list with its
// thumbnails, the live preview of the selected picture exactly as it will be
// written (scaled, watermarked, JPEG-compressed and decoded again) with its
// byte size, the edits (crop, rotation, effects, one-step undo), in-place
// renaming, and export of one or all pictures.
//
// The members are grouped by what they serve, and the sources follow the
// same split: construction, layout and life cycle (Editor.cpp), intake and
// the loaders (EditorIntake.cpp), the preview (EditorPreview.cpp), the list
// (EditorList.cpp), the edits (EditorEdits.cpp), the toolbar and export
// (EditorCommands.cpp). Pure rules are in EditorLogic.h, the small controls
// in EditorControls.h, the translucent fills in EditorPainting.h and the
// stop key in StopKey.h.
//
// Threads: the window and every field are main-thread only. Its two loaders
// and Export All run on worker threads and hand their results over through
// MainThread::post; what they share with the window is EditorIntake::Shared.
// The window never waits for them: closing it cancels them and lets them go.
#pragma once

#include "app/dialogs/EditorServices.h"
#include "app/editor/EditorIntake.h"
#include "app/editor/EditorLogic.h"
#include "app/shell/PictureStuff.h"
#include "app/shell/statuswindow.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FolderItem.h"

#include <QDateTime>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EditorCanvas;
class EditorContent;
class EditorScrollBar;
class NameEdit;
class NameTimer;
class QAction;
class QLabel;
class QMimeData;
class QPushButton;
class QTimer;
class Toolbar1;
class ToolButton;

class Editor : public QMainWindow, public EditorServices {
    Q_OBJECT
public:
    // ---- Types -------------------------------------------------------------------

    using Entry = EditorIntake::Entry;
    using FolderItem = imvaro::FolderItem;

    // Sizes of the default window's content area, in points.
    static constexpr int kDefaultWidth = 827;
    static constexpr int kDefaultHeight = 545;
    static constexpr int kMinimumWidth = 600;
    static constexpr int kMinimumHeight = 400;
    static constexpr int kMaximumSide = 32000;
    // The refresh and update timers wait this long; the rename timer longer.
    static constexpr int kTimerPeriodMs = 100;
    static constexpr int kNameTimerPeriodMs = 600;

    // ---- Construction ------------------------------------------------------------

    // Builds the window with its controls, opens it (copying the application's
    // scale settings) and shows it in front. Deleted when closed.
    Editor();
    ~Editor() override;

    // The default window: the first editor made while none was the default,
    // as long as it is open; else a new one. It is not brought to the front.
    static Editor* defaultWindow();

    // ---- The data model ----------------------------------------------------------
    // Main thread only, like the window. `selected` names no entry when it is
    // below 0 or past the end; every reader tests it (namesEntry).

    std::vector<Entry> images;
    std::int64_t selected = 0;
    QImage original;
    QImage scaled;
    std::int64_t mode = 0;
    std::int64_t quality = 0;
    EditorLogic::Selection sel{0, 0, 0, 0};
    // The one-step undo: the picture, and the entry itself it belongs to (not
    // an index, which removals would make name another entry).
    QImage uncrop;
    std::weak_ptr<PictureStuff::pictureItem> undoselcted;
    std::vector<FolderItem> droppedFiles;
    std::vector<QImage> droppedPictures;
    QString FileName;
    QImage pp;
    QImage preview;
    std::int64_t Xoff = 0;
    std::int64_t yoff = 0;
    bool suspendUpdate = false;

    // The recompressed preview; setting it enables the six tools that need a
    // picture and the Image menu exactly when it is one; setting none also
    // drops the crop selection and disables Crop.
    const QImage& compressed() const { return mcompressed; }
    void set_compressed(const QImage& value);
    std::int64_t scale() const { return mscale; }
    void set_scale(std::int64_t value) { mscale = value; }

    // The files waiting for the loader, oldest first (a copy).
    std::vector<FolderItem> loadingfile() const;
    // True from the start of a loader or drop pass until the main thread has
    // taken all it handed over and finished it (the sheet closed, the
    // selected entry made current).
    bool loading() const { return mLoaderPassesOpen > 0 || mDropPassesOpen > 0; }
    // True from the start of an Export All run until its end has been
    // handled here (messages shown, the preview rebuilt).
    bool exporting() const { return mExporting; }
    // What the window shares with its workers; tests hold it past the
    // window's closing to see what its workers do then.
    const std::shared_ptr<EditorIntake::Shared>& intake() const { return mShared; }

    bool namesEntry(std::int64_t index) const {
        return index >= 0 && index < std::int64_t(images.size());
    }

    // ---- Controls ------------------------------------------------------------------

    EditorContent* content = nullptr;
    EditorCanvas* Canvas1 = nullptr;
    EditorScrollBar* ScrollBar1 = nullptr;
    EditorCanvas* imagelistCanvas = nullptr;
    NameEdit* NameEdit1 = nullptr;
    QLabel* sizeinfo = nullptr;
    QLabel* dimensioninfo = nullptr;
    EditorScrollBar* vscroll = nullptr;
    EditorScrollBar* hscroll = nullptr;
    EditorIntake::WorkerThread Thread1{"Editor.Thread1"};
    EditorIntake::WorkerThread Thread2{"Editor.Thread2"};
    QTimer* RefreshTimer = nullptr;
    NameTimer* NameTimer1 = nullptr;
    Toolbar1* Toolbar11 = nullptr;
    QPushButton* BevelButton2 = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QTimer* UpdateTimer = nullptr;

    // ---- Life cycle and layout (Editor.cpp) ----------------------------------------

    void Event_Open();
    void FixToolbar();
    // Live relayout while the window is resized; the rebuild follows through
    // RefreshTimer once the resizing stops (Event_Resized).
    void Event_Resizing();
    void Event_Resized();
    bool Event_MouseDown(int x, int y);
    void Event_Close();
    bool FileClose_Action();

    // ---- Intake (EditorIntake.cpp) -----------------------------------------------------

    bool FileOpen_Action();
    bool FileLoadFolder_Action();
    bool EditPaste_Action();
    // A drop of files and pictures, in drag order; remote addresses are never
    // among them (dropEvent passes local files only).
    void Event_DropObject(std::vector<FolderItem> files, std::vector<QImage> pictures);
    void Event_DragExit();
    // Queues the file, or walks the folder and queues what it holds.
    void AddTofiles(const FolderItem& item);
    // Loads the file or folder here and now, on the main thread.
    void loadFolderitem(const FolderItem& item);
    // Appends an entry for the picture (full picture when no file is given,
    // list picture otherwise) and starts RefreshTimer; nothing for null.
    void add(const QImage& picture, const QString& name,
             const std::optional<QDateTime>& creationDate, const FolderItem& file);
    void handleFile(const FolderItem& item);

    // The passes of the two workers. They run on the workers' threads and are
    // static so that they cannot reach the window's fields: all they hand on
    // goes through MainThread::post to work that checks `Shared::owner`.
    static void Thread1_Run(const std::shared_ptr<EditorIntake::Shared>& shared,
                            const statuswindow::Handles& sheet);
    static void Thread2_Run(const std::shared_ptr<EditorIntake::Shared>& shared,
                            const statuswindow::Handles& sheet);

    // One item of an Export All as the main thread planned it before the
    // run: where it goes, whether the user let it be written, and its
    // picture or, for an entry that can read it from its file, that file.
    // The shown entry is written from its full picture, as its preview is;
    // any other is converted from its file at a reduced scale and let go.
    struct ExportJob {
        QString name;
        FolderItem output; // nil: the name would leave the folder
        bool write = true; // false: the user chose Skip, or it is refused
        // The output may replace what is there when it is written: always
        // with the warning off; with it on, only a file the user let it
        // replace (there when the run was planned, or written by an earlier
        // item), else it is published only while its name is free.
        bool replace = false;
        // The run may not write it: it is another of the run's pictures.
        bool refused = false;
        // The entry's own file when the output is that file (converted in
        // place): the one picture of the run it may replace.
        imvaro::FileIdentity own;
        // The chosen folder, opened as the run began: the output goes into
        // it whatever its path leads to by then. Null: it could not be
        // opened, and the output is published by its path (and fails).
        std::shared_ptr<const imvaro::OpenFolder> folder;
        QImage picture;
        FolderItem source;
        bool shown = false;
        std::optional<QDateTime> creationDate;
    };
    // What a run hands back: the names of the files it failed to create,
    // in list order.
    struct ExportOutcome {
        std::vector<QString> failures;
    };
    // One item of the run: written as planned, or its refusal noted.
    static void exportOne(const ExportJob& job, const PictureStuff::ExportPlan& plan,
                          const std::shared_ptr<const imvaro::FileIdentitySet>& keep,
                          ExportOutcome& outcome);
    // The Export All pass, on its worker: exports the jobs in order with the
    // plan, posting progress to the sheet, until the end, the stop key or
    // the window's closing. Nothing is ever published in place of one of
    // `keep`, the files of the run's pictures, but an item's own file that
    // it converts in place; `afterEach` (events.ExportWritten) runs after
    // each item.
    static void saveall_Run(const std::shared_ptr<EditorIntake::Shared>& shared,
                            std::vector<ExportJob> jobs, PictureStuff::ExportPlan plan,
                            std::shared_ptr<const imvaro::FileIdentitySet> keep,
                            const std::function<void(std::size_t item)>& afterEach,
                            const statuswindow::Handles& sheet);

    // ---- Live preview (EditorPreview.cpp) ----------------------------------------------

    // The factors from `original` to `scaled` as the preview shows them,
    // along each side; both 0 while there is no preview.
    EditorLogic::ScaleFactors getscale() const;
    // The size `scaled` has for a picture under this window's settings.
    QSize scaledSizeOf(const QImage& picture) const;
    // This window's scale and quality with the application's watermark and
    // date settings, as one value for one export or one Export All.
    PictureStuff::ExportPlan exportPlan() const;
    void renderScaled();
    void renderCompressed();
    void PerformUpdate() override;
    void RefreshTimer_Action();
    void UpdateTimer_Action();
    // Lays out the window for what it holds and draws the preview picture.
    void UpdatePreview();
    void Canvas1_Paint(QPainter& g);
    bool Canvas1_MouseWheel(int x, int y, int deltaX, int deltaY);
    void vscroll_ValueChanged();
    void hscroll_ValueChanged();

    // ---- Thumbnail list (EditorList.cpp) ---------------------------------------------------

    void UpdateImageList();
    void imagelistCanvas_Paint(QPainter& g);
    bool imagelistCanvas_MouseDown(int x, int y);
    void imagelistCanvas_MouseUp(int x, int y);
    bool imagelistCanvas_MouseWheel(int x, int y, int deltaX, int deltaY);
    bool ScrollBar1_MouseWheel(int x, int y, int deltaX, int deltaY);
    void ScrollBar1_ValueChanged();
    void NameTimer1_Action();
    bool NameEdit1_KeyDown(QKeyEvent* key);
    void NameEdit1_LostFocus();
    void BevelButton2_Action();
    void BevelButton1_Action();
    void removeSelected();
    // Lets go of the full picture of every entry that is not the selected one
    // and can read it again from its file; an edited or pasted entry has no
    // file and keeps its picture. So the window holds the shown picture, its
    // undo copy and the edited ones, however many entries were shown before.
    void releaseHiddenPictures();
    // No picture is current any more: preview and labels empty, the
    // selection back at 0 as in a fresh window.
    void clearCurrent();
    // Window keys by the key's character code (Escape, Up, Down, Backspace,
    // which the forward Delete key also gives); true when handled.
    bool Event_KeyDown(int code);
    // Ends an open rename: the field commits and hides, the window takes the
    // keyboard.
    void endRename();

    // ---- Crop, rotation, effects, undo (EditorEdits.cpp) -----------------------------------

    bool Canvas1_MouseDown(int x, int y);
    void Canvas1_MouseDrag(int x, int y);
    void Canvas1_MouseUp(int x, int y);
    // The selection overlay at the size of `scaled`, or null when there is
    // nothing to show.
    QImage RenderSelection() const;
    // The overlay's rectangle in preview pixels, or nothing (what
    // RenderSelection fills, without making the picture).
    std::optional<QRectF> selectionOverlayRect() const;
    bool ImageBlackandWhite_Action();
    bool ImageInvert_Action();
    bool ImageMirrorHorizontal_Action();
    bool ImageMirrorVertical_Action();
    void RotateLeft();
    void RotateRight();
    void Crop();
    void Toolbar11_DropDownMenuAction(ToolButton* item, QAction* choice);
    bool EditUndo_Action();

    // ---- Toolbar, export and copy (EditorCommands.cpp) ---------------------------------

    void Toolbar11_Action(ToolButton* item);
    void SaveImage();
    void saveall();
    bool verifyOverwrite(const QString& name);
    bool FileSave_Action();
    bool FileSaveAll_Action();
    bool EditCopy_Action();
    void openSizeSettings();
    void openAdvancedSettings();
    void openBatchProcess();

    // ---- What the settings sheets use (EditorServices) --------------------------------

    std::int64_t editorMode() const override { return mode; }
    void set_editorMode(std::int64_t value) override { mode = value; }
    std::int64_t editorScale() const override { return scale(); }
    void set_editorScale(std::int64_t value) override { set_scale(value); }
    std::int64_t editorQuality() const override { return quality; }
    void set_editorQuality(std::int64_t value) override { quality = value; }
    bool originalIsEmpty() const override { return original.isNull(); }
    int originalHeight() const override { return original.height(); }
    int scaledHeight() const override { return scaled.height(); }
    int hscrollValue() const override;
    void set_hscrollValue(int value) override;
    int hscrollMaximum() const override;
    int vscrollValue() const override;
    void set_vscrollValue(int value) override;
    int vscrollMaximum() const override;
    void startRefreshTimer() override;
    void startUpdateTimer() override;
    QWidget* sheetParent() override { return this; }

    // ---- Events ------------------------------------------------------------------------

    // The dialogs and message boxes the window shows. Unset, the platform's
    // ask (modal); tests answer them here. An empty path is a cancel.
    struct Events {
        std::function<QString()> ChooseFileToOpen;
        std::function<QString()> ChooseFolder;
        std::function<QString(const QString& suggestedName)> ChooseSaveFile;
        std::function<void(const QString& message)> ShowMessage;
        // Called on Export All's thread after each item (its index), done or
        // refused, before the next one begins; taken when the run starts.
        std::function<void(std::size_t item)> ExportWritten;
    } events;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Construction steps, in order.
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void connectWorkers();
    void fitToContent();
    // A new window's place: one step right and down from the front editor,
    // inside the screen; the first is placed by the window manager.
    void placeStaggered();

    // Appends the entry and starts RefreshTimer.
    void addEntry(const Entry& entry);
    // A loader's entry, dated here on the main thread, then appended.
    void addLoaded(const Entry& entry);
    void Thread1_Finished(const statuswindow::Handles& sheet);
    // Makes the entry at `selected` current: its full picture in `original`,
    // optionally its name in FileName, then a full refresh.
    void makeSelectedCurrent(bool takeName);
    // The common steps of the effects and rotations.
    void editSelected(QImage (*operation)(const QImage&));
    void showStatusSheet(bool focus);
    // Open and Load Folder once the dialog has answered: queue, sheet, loader.
    void loadChosen(const QString& path, bool focusSheet);
    // A message box with the text; in its place the ShowMessage hook is
    // given it.
    void MsgBox(const QString& message);
    // One "Error Creating File" box for each file name, in order.
    void showExportFailures(const std::vector<QString>& fileNames);
    // The end of an Export All run, on this thread.
    void saveall_Finished(const statuswindow::Handles& sheet, const ExportOutcome& outcome);
    // The status sheet a pass fills, noted as the sheet its passes use.
    statuswindow::Handles passSheet();
    // Cancels the workers and lets them go; they post nothing more, so the
    // sheet of a pass still running closes here.
    void cancelWorkers();

    QImage mcompressed;
    std::int64_t mscale = 0;
    // Passes started and not yet finished on the main thread; counted, since
    // a new pass may start before the previous one's finish has arrived.
    int mLoaderPassesOpen = 0;
    int mDropPassesOpen = 0;
    bool mExporting = false;
    QPointer<statuswindow> mPassSheet;
    std::shared_ptr<EditorIntake::Shared> mShared = std::make_shared<EditorIntake::Shared>();
};

// The local files and pictures a drop carries, in drag order. Remote
// addresses are left out: a drop never fetches anything.
EditorIntake::Drop droppedItemsOf(const QMimeData& data);
