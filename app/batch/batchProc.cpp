// The batch window: built in named steps (widgets, connections), then its
// handlers in the order of the design. See batchProc.h.
#include "app/batch/batchProc.h"

#include "app/batch/BatchFiles.h"
#include "app/dialogs/PresetMenu.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MenuBar1.h"
#include "platform/core/numeric.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

using imvaro::Anchor;
using imvaro::FolderItem;

constexpr QSize kMinimumSize(150, 250);
constexpr int kMaximumSide = 32000;
// "Keep this Window in Front" is drawn at 12 of the system font's 13.
constexpr double kKeepInFrontTextScale = 12.0 / 13.0;
// Line height of the system font the design's sizes were made for; a
// larger font scales every size of the design by as much, so nothing clips.
constexpr double kDesignLineHeight = 16;
constexpr int kBackspaceKey = 8;
// The default row height of the list the marks are sized from, until the
// grid's own default (RowHeight(-1)) is there to ask.
constexpr int kPlaceholderRowHeight = 22;
const QString kDoneText = QStringLiteral("Done");
const QString kCancelText = QStringLiteral("Cancel");

} // namespace

batchProc::batchProc() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Batch Process"));
    MenuBar1::instance().install(this);
    setupWidgets();
    setupConnections();
    // The marks, from the list's row height and the screen's scale, once.
    const int side = BatchRules::statusMarkSide(kPlaceholderRowHeight, devicePixelRatioF());
    gok = BatchRules::statusMark(side, BatchRules::kGoodMarkColor);
    gbad = BatchRules::statusMark(side, BatchRules::kBadMarkColor);
    gok.setDevicePixelRatio(devicePixelRatioF());
    gbad.setDevicePixelRatio(devicePixelRatioF());
    Thread1->set_gok(gok);
    Thread1->set_gbad(gbad);
    PresetsMenu->Event_Open();
    Event_Open();
    show();
}

batchProc::~batchProc() {
    // Goes first: the worker's results must find no window.
    Thread1.reset();
}

void batchProc::Show() {
    show();
    raise();
    activateWindow();
}

// ---- Construction ------------------------------------------------------------------------

void batchProc::setupWidgets() {
    auto* content = new QWidget(this);
    setCentralWidget(content);
    const auto left = imvaro::Anchors(Anchor::Left);
    const auto top = imvaro::Anchors(Anchor::Top);
    const auto right = imvaro::Anchors(Anchor::Right);
    const auto bottom = imvaro::Anchors(Anchor::Bottom);
    const double f = std::max(1.0, fontMetrics().height() / kDesignLineHeight);
    const auto at = [f](int x, int y, int w, int h) {
        return QRect(imvaro::toIntSaturating(x * f), imvaro::toIntSaturating(y * f),
                     imvaro::toIntSaturating(w * f), imvaro::toIntSaturating(h * f));
    };
    mLayout = imvaro::AnchoredLayout(at(0, 0, kWidth, kHeight).size());

    LBFiles = new BatchFileList(content);
    StaticText1 = new QLabel(QStringLiteral("Drag Files or Folders to the List Below\n"
                                            "Files will be Processed with Current Settings:"),
                             content);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setWordWrap(true);
    STDestination = new QLabel(QStringLiteral("Destination:"), content);
    STDestination->setObjectName(QStringLiteral("STDestination"));
    STDestination->setTextFormat(Qt::PlainText);
    PBSelect = new QPushButton(QStringLiteral("Select"), content);
    PBSelect->setObjectName(QStringLiteral("PBSelect"));
    PresetsMenu = new PresetMenu(content);
    PresetsMenu->setObjectName(QStringLiteral("PresetsMenu"));
    Label1 = new QLabel(QStringLiteral("Presets:"), content);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Thread1 = std::make_unique<BatchController>(*LBFiles, [this] {
        return BatchWorker::currentSettings(
            DestinationFolder, BatchRules::PresetValues{Mode, Scale, Quality}, Overwritefiles);
    });
    DoneTimer = new QTimer(this);
    DoneTimer->setSingleShot(true);
    DoneTimer->setInterval(BatchController::kPauseMs);
    Canvas1 = new QWidget(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    PBClear = new QPushButton(QStringLiteral("Clear List"), Canvas1);
    PBClear->setObjectName(QStringLiteral("PBClear"));
    PBProcess = new QPushButton(QStringLiteral("Process"), Canvas1);
    PBProcess->setObjectName(QStringLiteral("PBProcess"));
    PBProcess->setDefault(true);
    PBProcess->setEnabled(false);
    PBCancel = new QPushButton(kDoneText, Canvas1);
    PBCancel->setObjectName(QStringLiteral("PBCancel"));
    CBOverwrite = new QCheckBox(QStringLiteral("Overwrite Existing Files"), Canvas1);
    CBOverwrite->setObjectName(QStringLiteral("CBOverwrite"));
    CheckBox1 = new QCheckBox(QStringLiteral("Keep this Window in Front"), Canvas1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    QFont smaller = CheckBox1->font();
    smaller.setPointSizeF(smaller.pointSizeF() * kKeepInFrontTextScale);
    CheckBox1->setFont(smaller);

    mLayout.add(StaticText1, at(20, 9, 324, 35), left | top | right);
    mLayout.add(Label1, at(57, 60, 56, 20), left | top);
    mLayout.add(PresetsMenu, at(119, 59, 188, 20), left | top);
    mLayout.add(LBFiles, at(20, 92, 324, 246), left | top | right | bottom);
    mLayout.add(STDestination, at(20, 350, 232, 20), left | right | bottom);
    mLayout.add(PBSelect, at(264, 352, 80, 20), right | bottom);
    mLayout.add(Canvas1, at(39, 376, 287, 76), left | bottom);
    // Inside Canvas1, at fixed places relative to it.
    CBOverwrite->setGeometry(at(54, 0, 179, 20));
    PBClear->setGeometry(at(12, 28, 80, 20));
    PBCancel->setGeometry(at(104, 28, 80, 20));
    PBProcess->setGeometry(at(196, 28, 80, 20));
    CheckBox1->setGeometry(at(54, 53, 193, 20));

    setTabOrder(LBFiles, PBSelect);
    setTabOrder(PBSelect, PresetsMenu);
    setTabOrder(PresetsMenu, PBClear);
    setTabOrder(PBClear, PBProcess);
    setTabOrder(PBProcess, PBCancel);
    setTabOrder(PBCancel, CBOverwrite);
    setTabOrder(CBOverwrite, CheckBox1);

    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    setMinimumSize(kMinimumSize + QSize(0, menuHeight));
    setMaximumSize(kMaximumSide, kMaximumSide);
    resize(at(0, 0, kWidth, kHeight).size() + QSize(0, menuHeight));
}

void batchProc::setupConnections() {
    using imvaro::ErrorReport::guarded;
    LBFiles->events.DropObject = [this](const std::vector<FolderItem>& files) {
        LBFiles_DropObject(files);
    };
    LBFiles->events.KeyDown = [this](int key) { return LBFiles_KeyDown(key); };
    PresetsMenu->events.Open = [this] { PresetsMenu_Open(); };
    PresetsMenu->events.RefreshNeeded = [this](const QVariantMap& preset) {
        PresetsMenu_RefreshNeeded(preset);
    };
    connect(PBSelect, &QPushButton::clicked, this, [this] { PBSelect_Action(); });
    connect(PBClear, &QPushButton::clicked, this, [this] { PBClear_Action(); });
    connect(PBProcess, &QPushButton::clicked, this, [this] { PBProcess_Action(); });
    connect(PBCancel, &QPushButton::clicked, this, [this] { PBCancel_Action(); });
    connect(CBOverwrite, &QCheckBox::toggled, this, [this] { CBOverwrite_Action(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1_Action(); });
    connect(DoneTimer, &QTimer::timeout, this,
            [this] { guarded("batchProc.DoneTimer", [this] { DoneTimer_Action(); }); });
    Thread1->events.RunDone = [this](std::int64_t, std::int64_t) { DoneTimer->start(); };
}

// ---- Handlers ----------------------------------------------------------------------------

void batchProc::Event_Open() {
    DestinationFolder = FolderItem();
    STDestination->setText(BatchRules::destinationLabel(DestinationFolder));
}

void batchProc::Event_Resizing() {
    Canvas1->move(BatchRules::centredGroupLeft(centralWidget()->width(), Canvas1->width()),
                  Canvas1->y());
}

void batchProc::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    mLayout.apply(centralWidget()->size());
    Event_Resizing();
}

void batchProc::closeEvent(QCloseEvent* event) {
    // The file being written is finished by the worker; nobody waits for it.
    Thread1->Cancel();
    QMainWindow::closeEvent(event);
}

void batchProc::AddFiles(const FolderItem& item) {
    for (const FolderItem& file : BatchFiles::filesToAdd(item)) {
        LBFiles->AddRow(file.name());
        LBFiles->set_RowTag(LBFiles->LastIndex(), file.path());
    }
}

bool batchProc::SelectDestination() {
    const QString path =
        events.ChooseFolder ? events.ChooseFolder() : QFileDialog::getExistingDirectory(this);
    DestinationFolder = path.isEmpty() ? FolderItem() : FolderItem(path);
    STDestination->setText(BatchRules::destinationLabel(DestinationFolder));
    return !DestinationFolder.isNull();
}

void batchProc::LBFiles_DropObject(const std::vector<FolderItem>& files) {
    for (const FolderItem& file : files)
        AddFiles(file);
    // During a run the rows added are processed by it and no button changes.
    if (!Thread1->Running()) updateProcess();
}

bool batchProc::LBFiles_KeyDown(int key) {
    if (key == kBackspaceKey) {
        for (std::int64_t row = LBFiles->ListCount() - 1; row >= 0; --row)
            if (LBFiles->Selected(row)) LBFiles->RemoveRow(row);
        if (LBFiles->ListCount() == 0) PBProcess->setEnabled(false);
    }
    return false;
}

void batchProc::PresetsMenu_Open() {
    PresetsMenu->setCurrentIndex(0);
}

void batchProc::PresetsMenu_RefreshNeeded(const QVariantMap& preset) {
    const BatchRules::PresetValues values = BatchRules::presetValues(preset);
    Mode = values.Mode;
    Scale = values.Scale;
    Quality = values.Quality;
    appliedPreset = values;
    setWindowTitle(BatchRules::windowTitle(values));
    if (!Thread1->Running() && PBCancel->text() == kDoneText) updateProcess();
}

void batchProc::PBSelect_Action() {
    SelectDestination();
}

void batchProc::PBClear_Action() {
    LBFiles->DeleteAllRows();
    PBProcess->setEnabled(false);
}

void batchProc::PBProcess_Action() {
    bool ok = true;
    if (DestinationFolder.isNull()) ok = SelectDestination();
    PBCancel->setText(kCancelText);
    if (ok) Thread1->Start();
    PBProcess->setEnabled(false);
    PBClear->setEnabled(false);
}

void batchProc::PBCancel_Action() {
    if (Thread1->Running())
        Thread1->Cancel();
    else
        close();
}

void batchProc::CBOverwrite_Action() {
    Overwritefiles = CBOverwrite->isChecked();
}

void batchProc::CheckBox1_Action() {
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, CheckBox1->isChecked());
    if (wasVisible) show();
}

void batchProc::DoneTimer_Action() {
    PBCancel->setText(kDoneText);
    PBClear->setEnabled(true);
    updateProcess();
    LBFiles->Redraw();
    const QString text = BatchRules::summaryText(good(), bad());
    if (events.ShowMessage) {
        events.ShowMessage(text);
        return;
    }
    QMessageBox box(this);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QChar(u'\r'), QChar(u'\n')));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void batchProc::updateProcess() {
    PBProcess->setEnabled(
        BatchRules::processEnabled(LBFiles->ListCount(), appliedPreset, Thread1->Running()));
}
