// The batch processing window: a list of dropped files and folders, one
// preset, a destination folder, the overwrite and keep-in-front boxes, and
// Process, which converts every listed file through BatchController. The
// file list LBFiles is the grid control TamrinDataView::DataView, set up in
// setupFileList as a one-column list of names that takes dropped files; the
// run reaches it through BatchGridList. The rules it applies are BatchRules,
// the run is BatchController.
//
// Threads: main thread only; the worker never reaches the window.
#pragma once

#include "app/batch/BatchController.h"
#include "app/batch/BatchGridList.h"
#include "app/batch/BatchRules.h"
#include "app/dialogs/Anchors.h"
#include "platform/files/FolderItem.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class PresetMenu;
class QCheckBox;
class QMimeData;
class QPainter;
class QLabel;
class QPushButton;
class QTimer;

class batchProc : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 364;
    static constexpr int kHeight = 454;

    // Creates and opens the window. Deleted when closed; closing cancels a run.
    batchProc();
    ~batchProc() override;

    // Makes the window visible and brings it to the front.
    void Show();

    // ---- Fields -------------------------------------------------------------------

    imvaro::FolderItem DestinationFolder;
    std::int64_t Mode = 0;
    std::int64_t Scale = 0;
    std::int64_t Quality = 0;
    bool Overwritefiles = false;
    // The last preset applied; none until one is.
    std::optional<BatchRules::PresetValues> appliedPreset;
    QImage gok;
    QImage gbad;
    std::int64_t good() const { return Thread1->good(); }
    std::int64_t bad() const { return Thread1->bad(); }

    // ---- Controls, in creation order ------------------------------------------------

    TamrinDataView::DataView* LBFiles = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* STDestination = nullptr;
    QPushButton* PBSelect = nullptr;
    PresetMenu* PresetsMenu = nullptr;
    QLabel* Label1 = nullptr;
    std::unique_ptr<BatchController> Thread1;
    QTimer* DoneTimer = nullptr;
    QWidget* Canvas1 = nullptr;
    QPushButton* PBClear = nullptr;
    QPushButton* PBProcess = nullptr;
    QPushButton* PBCancel = nullptr;
    QCheckBox* CBOverwrite = nullptr;
    QCheckBox* CheckBox1 = nullptr;

    // ---- Operations -----------------------------------------------------------------

    void AddFiles(const imvaro::FolderItem& item);
    bool SelectDestination();

    // ---- Handlers ------------------------------------------------------------------
    // Public so that tests drive the window as its controls do.

    void Event_Open();
    void Event_Resizing();
    void LBFiles_Open();
    // Binds the grid's Copy, Cut, Paste and Select All at this level of the menu routing.
    void bindGridEditCommands(QObject* level);
    // Refuses a drag that carries no local file: the list takes files and
    // folders only.
    bool LBFiles_DragOver(std::int64_t row, std::int64_t column, const QMimeData* obj,
                          std::int64_t action);
    void LBFiles_DropObject(const QMimeData* obj, std::int64_t action);
    bool LBFiles_KeyDown(const QString& key);
    bool LBFiles_CellTextPaint(QPainter& g, std::int64_t row, std::int64_t column, std::int64_t x,
                               std::int64_t y, std::int64_t width);
    void PresetsMenu_Open();
    void PresetsMenu_RefreshNeeded(const QVariantMap& preset);
    void PBSelect_Action();
    void PBClear_Action();
    void PBProcess_Action();
    void PBCancel_Action();
    void CBOverwrite_Action();
    void CheckBox1_Action();
    void DoneTimer_Action();

    struct Events {
        // Asks for the destination folder; an empty path is a cancel. Unset,
        // the platform's folder dialog asks.
        std::function<QString()> ChooseFolder;
        // Shows the summary. Unset, a modal message box with one OK button.
        std::function<void(const QString& text)> ShowMessage;
    } events;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Return and Escape that no control took (the grid passes them on here
    // through windowKey too).
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab on the list while no cell is edited.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupWidgets();
    // The list's grid settings; fontScale is the window's for a larger font.
    void setupFileList(double fontScale);
    void setupConnections();
    // Process on exactly when a run could start now (BatchRules::processEnabled).
    void updateProcess();
    // The idle state after a run, finished or stopped: "Done", Process and
    // Clear List enabled.
    void returnToIdle();
    // What the next job is converted with: the window's destination, preset
    // (without one, the application's current mode, scale and quality) and
    // overwrite box with the application's watermark and preserve-date
    // settings as they are now.
    BatchWorker::Settings jobSettings() const;
    // Return presses Process while it is enabled, Escape the Cancel button;
    // true when the key was used.
    bool windowKey(int qtKey);
    // Removes the selected rows (Backspace, Delete).
    void removeSelectedRows();

    // The design's rectangles, scaled for the font the window opened with.
    imvaro::AnchoredLayout mLayout{QSize(kWidth, kHeight)};
    // What the run sees of LBFiles; released after Thread1.
    std::unique_ptr<BatchGridList> mFiles;
};
