// The batch window: built in named steps (widgets, connections), then its
// handlers in the order the window meets them, from opening to the run's
// summary, so that a reader follows one use of it. See batchProc.h.
#include "app/batch/batchProc.h"

#include "app/batch/BatchFiles.h"
#include "app/dialogs/PresetMenu.h"
#include "app/shell/App.h"
#include "app/shell/DesignScale.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MenuBar1.h"
#include "app/shell/MenuRouting.h"
#include "app/shell/WindowFit.h"
#include "kit/canvas/CanvasInputRules.h"
#include "kit/grid/interaction/CellEdit.h"
#include "platform/core/numeric.h"
#include "platform/ui/TextLine.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {

using imvaro::Anchor;
using imvaro::FolderItem;
using TamrinDataView::DataView;
using i64 = std::int64_t;

constexpr QSize kMinimumSize(150, 250);
constexpr int kMaximumSide = 32000;
// "Keep this Window in Front" is drawn at 12 of the system font's 13.
constexpr double kKeepInFrontTextScale = 12.0 / 13.0;
constexpr char16_t kBackspaceKey = TamrinCanvas::kKeyBackspace;
// The summary timer's period.
constexpr int kDoneTimerPeriodMs = 10;
// The row message: a dark red at 10 of the system font's 13, smaller than the
// name so that both fit one row, and scaled with it so that it keeps its
// place beside the name at larger fonts too.
const QColor kMessageColor(0xAA, 0x00, 0x00);
constexpr double kMessageTextScale = 10.0 / 13.0;
// Where the grid's text is light, the list is dark: the message is lightened
// as much as it needs to stay readable there.
constexpr int kLightText = 128;
constexpr int kLighterPercent = 190;
const QString kDoneText = QStringLiteral("Done");
const QString kCancelText = QStringLiteral("Cancel");

} // namespace

batchProc::batchProc() {
    setAttribute(Qt::WA_DeleteOnClose);
    // Close and minimise, no maximise: the window's layout is a fixed column.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Batch Process"));
    MenuBar1::instance().install(this);
    setupWidgets();
    setupConnections();
    // The marks, from the list's row height and the screen's scale, once.
    const int side = BatchRules::statusMarkSide(LBFiles->RowHeight(-1), devicePixelRatioF());
    const int gap = BatchRules::statusMarkGap(devicePixelRatioF());
    gok = BatchRules::statusMark(side, BatchRules::kGoodMarkColor, gap);
    gbad = BatchRules::statusMark(side, BatchRules::kBadMarkColor, gap);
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
    mFiles.reset();
    // The grid outlives this body (it is a child widget): nothing it raises
    // on its way out may reach the window.
    LBFiles->events = {};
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
    // The grid's rows grow with the font's line; the window's design grows
    // as far as its texts need, at least as much.
    const double rows = imvaro::DesignScale::lineFactor(fontMetrics());
    mLayout = imvaro::AnchoredLayout(QSize(kWidth, kHeight));

    LBFiles = new DataView(content);
    LBFiles->setObjectName(QStringLiteral("LBFiles"));
    setupFileList(rows);
    mFiles = std::make_unique<BatchGridList>(*LBFiles);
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
    Thread1 = std::make_unique<BatchController>(*mFiles, [this] { return jobSettings(); });
    // The summary comes from the main loop 10 ms after the run, out of the
    // controller's own call.
    DoneTimer = new QTimer(this);
    DoneTimer->setSingleShot(true);
    DoneTimer->setInterval(kDoneTimerPeriodMs);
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

    mLayout.add(StaticText1, QRect(20, 9, 324, 35), left | top | right);
    mLayout.add(Label1, QRect(57, 60, 56, 20), left | top);
    mLayout.add(PresetsMenu, QRect(119, 59, 188, 20), left | top);
    mLayout.add(LBFiles, QRect(20, 92, 324, 246), left | top | right | bottom);
    mLayout.add(STDestination, QRect(20, 350, 232, 20), left | right | bottom);
    mLayout.add(PBSelect, QRect(264, 352, 80, 20), right | bottom);
    mLayout.add(Canvas1, QRect(39, 376, 287, 76), left | bottom);
    // Inside Canvas1, at fixed places relative to it.
    imvaro::AnchoredLayout inCanvas(QSize(287, 76));
    inCanvas.add(CBOverwrite, QRect(54, 0, 179, 20), left | top);
    inCanvas.add(PBClear, QRect(12, 28, 80, 20), left | top);
    inCanvas.add(PBCancel, QRect(104, 28, 80, 20), left | top);
    inCanvas.add(PBProcess, QRect(196, 28, 80, 20), left | top);
    inCanvas.add(CheckBox1, QRect(54, 53, 193, 20), left | top);
    const imvaro::DesignScale::Factors window = mLayout.fitFactors(fontMetrics());
    const imvaro::DesignScale::Factors group = inCanvas.fitFactors(fontMetrics());
    const imvaro::DesignScale::Factors f{std::max(window.across, group.across),
                                         std::max(window.down, group.down)};
    mLayout.scaleBy(f);
    inCanvas.scaleBy(f);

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
    resize(mLayout.designSize() + QSize(0, menuHeight));
    imvaro::WindowFit::keepOnScreen(*this);
}

void batchProc::setupFileList(double fontScale) {
    DataView& g = *LBFiles;
    g.set_ColumnCount(1);
    g.set_ColumnWidths(QStringLiteral("*"));
    g.set_DefaultColumnWidth(QStringLiteral("100"));
    g.set_DefaultMinColumnWidth(QStringLiteral("50"));
    g.set_ColumnsResizable(false);
    g.set_AllowColumnReorder(false);
    g.set_ColumnResizingMode(1);
    g.set_ColumnUserResizingMode(0);
    g.set_AccessColumnsByInsertionOrder(true);
    g.set_StaticHeader(true);
    g.set_UsesSystemHeaders(true);
    g.set_SelectionType(1);
    g.set_CellSelectionMode(false);
    g.set_RequiresSelection(false);
    g.set_Hierarchical(false);
    // -1 asks for the grid's own default row height (18), made taller with
    // the font as the window's other sizes are.
    g.set_DefaultRowHeight(-1);
    if (fontScale > 1)
        g.set_DefaultRowHeight(imvaro::toInt64Saturating(double(g.DefaultRowHeight()) * fontScale));
    g.set_EnableDrag(true);
    g.set_EnableDragReorder(false);
    g.set_DragDelay(0.8);
    g.set_EditDelay(0.8);
    g.set_AutoExpandCellEditor(true);
    g.set_AutomaticCheckBoxes(true);
    g.set_TextFont(QStringLiteral("System"));
    g.set_TextWrapMode(1);
    g.set_CellPadding(5);
    g.set_UsesAlternatingBackgroundColors(false);
    g.set_GridlinePaintEnabled(false);
    g.set_DrawsCellRect(false);
    g.set_ControlCellsUseSystemFont(true);
    g.set_Bordered(true);
    g.BuiltInScrollers = true;
    g.set_UseNativeScrollers(true);
    g.NSScrollerSlots = true;
    g.set_AutoHideScrollers(false);
    g.set_ScrollBarVertical(true);
    g.set_ScrollBarHorizontal(false);
    g.set_PageScroll(true);
    g.ScrollPast = true;
    g.ScrollOnEdgeDrag = true;
    g.set_AnimationDuration(0.5);
    g.ScrollToDuration = 0.5;
    g.ScrollwheelDuration = 0.5;
    g.SnapBackDuration = 0.5;
    g.UseOverlayLayer = true;
    g.UseDragLayer = true;
    g.set_UseFocusRing(true);
    g.AcceptTabs = true;
    g.setFocusPolicy(Qt::StrongFocus);
}

void batchProc::setupConnections() {
    using imvaro::ErrorReport::guarded;
    LBFiles->events.Open = [this] { LBFiles_Open(); };
    LBFiles->events.DragOver = [this](i64 row, i64 column, const QMimeData* obj, i64 action) {
        return LBFiles_DragOver(row, column, obj, action);
    };
    LBFiles->events.DropObject = [this](const QMimeData* obj, i64 action) {
        LBFiles_DropObject(obj, action);
    };
    LBFiles->events.KeyDown = [this](const QString& key) { return LBFiles_KeyDown(key); };
    LBFiles->events.CellTextPaint = [this](QPainter& g, i64 row, i64 column, i64 x, i64 y,
                                           i64 width) {
        return LBFiles_CellTextPaint(g, row, column, x, y, width);
    };
    // Tab and Shift+Tab are seen before the grid takes them for its cells.
    LBFiles->installEventFilter(this);
    // The grid's own edit commands, while it has the focus.
    bindGridEditCommands(LBFiles);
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
    // A stopped run leaves the window as a finished one does, without the summary.
    Thread1->events.RunStopped = [this] { returnToIdle(); };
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
    // The window's first size is no resize: the group keeps its design place
    // until the window is resized.
    if (event->oldSize().isValid()) Event_Resizing();
}

void batchProc::closeEvent(QCloseEvent* event) {
    // The file being written is finished by the worker; nobody waits for it.
    Thread1->Cancel();
    QMainWindow::closeEvent(event);
}

void batchProc::AddFiles(const FolderItem& item) {
    for (const FolderItem& file : BatchFiles::filesToAdd(item)) {
        LBFiles->AddRow(QStringList{file.name()});
        const i64 row = LBFiles->LastIndex();
        LBFiles->set_RowTag(row, BatchGrid::fileTag(file));
        // The list shows bare names: the folder tells two of one name apart.
        LBFiles->set_CellHelpTag(row, 0, file.parent().path());
    }
}

bool batchProc::SelectDestination() {
    const QString path =
        events.ChooseFolder ? events.ChooseFolder() : FileDialogs::chooseFolder(this);
    DestinationFolder = path.isEmpty() ? FolderItem() : FolderItem(path);
    STDestination->setText(BatchRules::destinationLabel(DestinationFolder));
    return !DestinationFolder.isNull();
}

void batchProc::bindGridEditCommands(QObject* level) {
    // The grid's commands act on its open editor's text too, so its fields
    // take them before their own built-in commands.
    imvaro::MenuHandlerTable& table = imvaro::MenuHandlerTable::of(level);
    QPointer<DataView> grid(LBFiles);
    const auto bind = [&table, grid](const char* name, bool (DataView::*command)()) {
        table.AddMenuHandler(QString::fromLatin1(name),
                             [grid, command] { return grid && (grid.data()->*command)(); });
    };
    bind("EditCopy", &DataView::EditCopy_Action);
    bind("EditCut", &DataView::EditCut_Action);
    bind("EditPaste", &DataView::EditPaste_Action);
    bind("EditSelectAll", &DataView::EditSelectAll_Action);
}

void batchProc::LBFiles_Open() {
    if (LBFiles->Edit) {
        bindGridEditCommands(LBFiles->Edit->TextField1());
        bindGridEditCommands(LBFiles->Edit->TextArea1());
    }
    // Nothing is translucent here: the grid answers false and draws as it is.
    LBFiles->enableVibrancy(false, false, 0, DataView::NSVisualEffectMaterials::Light);
}

bool batchProc::LBFiles_DragOver(i64, i64, const QMimeData* obj, i64) {
    if (obj)
        for (const QUrl& url : obj->urls())
            if (url.isLocalFile()) return false;
    return true;
}

void batchProc::LBFiles_DropObject(const QMimeData* obj, i64) {
    // The files and folders of the drag, in its order; a picture or a text
    // without a file adds nothing.
    if (obj)
        for (const QUrl& url : obj->urls())
            if (const FolderItem file = FolderItem::fromLocalUrl(url); !file.isNull())
                AddFiles(file);
    // During a run the rows added are processed by it and no button changes.
    if (!Thread1->Running()) updateProcess();
}

bool batchProc::LBFiles_KeyDown(const QString& key) {
    if (key.isEmpty()) return false;
    const char16_t code = key.front().unicode();
    // Backspace and forward Delete remove the selected rows; the grid goes on
    // with its own handling of the key.
    if (code == kBackspaceKey || code == TamrinCanvas::kKeyDelete) {
        removeSelectedRows();
        return false;
    }
    // Keys of an open cell editor stay the editor's.
    if (focusWidget() != LBFiles) return false;
    switch (code) {
    case TamrinCanvas::kKeyReturn:
    case TamrinCanvas::kKeyEnter:
        return windowKey(Qt::Key_Return);
    case TamrinCanvas::kKeyEscape:
        return windowKey(Qt::Key_Escape);
    default:
        return false;
    }
}

bool batchProc::LBFiles_CellTextPaint(QPainter& g, i64 row, i64 column, i64 x, i64, i64 width) {
    const QString t = LBFiles->CellTag(row, column).toString();
    if (t.isEmpty()) return false;
    // The painter stands at the cell's top-left corner; the text area is
    // x .. x + width across and the row's height down. Its font and pen are
    // the grid's for the name.
    const QFont nameFont = g.font();
    const QColor nameColor = g.pen().color();
    QFont font = nameFont;
    if (font.pixelSize() > 0)
        font.setPixelSize(
            std::max(1, imvaro::toIntSaturating(font.pixelSize() * kMessageTextScale)));
    else
        font.setPointSizeF(font.pointSizeF() * kMessageTextScale);
    const QFontMetricsF metrics(font, g.device());
    const double rowHeight = double(LBFiles->RowHeight(row));
    const BatchRules::MessagePlace place = BatchRules::messagePlace(
        double(width), rowHeight, metrics.horizontalAdvance(t), metrics.ascent());
    // A name longer than the room left of the message is cut with "…" there
    // (drawn here, where the grid's own cut is at the cell's end, under the
    // message), its capitals centred in the row as the grid centres a cut line.
    const QFontMetricsF nameMetrics(nameFont, g.device());
    const QString name = imvaro::ui::oneLine(LBFiles->Cell(row, column));
    const double room = place.x - BatchRules::kNameMessageGap;
    const bool cut = nameMetrics.horizontalAdvance(name) > room;
    if (cut) {
        const QString shown =
            imvaro::ui::truncateLine(name, nameMetrics, room, imvaro::ui::ElideMode::End);
        imvaro::ui::drawLine(g, shown, nameFont, nameColor,
                             QPointF(double(x), (rowHeight + nameMetrics.capHeight()) / 2));
    }
    const bool darkList = nameColor.lightness() > kLightText;
    g.save();
    g.setFont(font);
    g.setPen(darkList ? kMessageColor.lighter(kLighterPercent) : kMessageColor);
    g.drawText(QPointF(double(x) + place.x, place.baseline), t);
    // The grid draws a name that fits with its own font and colour after this.
    g.restore();
    return cut;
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
}

void batchProc::PBSelect_Action() {
    SelectDestination();
}

void batchProc::PBClear_Action() {
    // Process is left as it is: on an empty list it starts no run.
    LBFiles->DeleteAllRows();
}

void batchProc::removeSelectedRows() {
    for (std::int64_t row = LBFiles->ListCount() - 1; row >= 0; --row)
        if (LBFiles->Selected(row)) LBFiles->RemoveRow(row);
}

bool batchProc::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LBFiles && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Without a cell being edited, Tab leaves the list like any control.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            focusWidget() == LBFiles) {
            const bool backwards =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(!backwards);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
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
    returnToIdle();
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

void batchProc::returnToIdle() {
    PBCancel->setText(kDoneText);
    PBProcess->setEnabled(true);
    PBClear->setEnabled(true);
}

void batchProc::keyPressEvent(QKeyEvent* event) {
    if (windowKey(event->key())) return;
    QMainWindow::keyPressEvent(event);
}

bool batchProc::windowKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Process is the window's default button.
        if (!PBProcess->isEnabled()) return false;
        PBProcess->click();
        return true;
    case Qt::Key_Escape:
        // Escape is the Cancel button's: it stops a run, and outside one
        // "Done" closes the window.
        PBCancel->click();
        return true;
    default:
        return false;
    }
}

BatchWorker::Settings batchProc::jobSettings() const {
    const App& app = App::instance();
    BatchWorker::Settings settings;
    settings.destination = DestinationFolder;
    // With no preset applied, the application's current settings.
    const BatchRules::PresetValues values =
        BatchRules::runValues(appliedPreset, app.mode.load(), app.scale(), app.quality.load());
    settings.mode = values.Mode;
    settings.scale = values.Scale;
    settings.quality = values.Quality;
    settings.overwrite = Overwritefiles;
    settings.watermark = app.watermarkSnapshot();
    settings.preserveDate = app.preserveDate.load();
    return settings;
}

void batchProc::updateProcess() {
    PBProcess->setEnabled(BatchRules::processEnabled(LBFiles->ListCount(), Thread1->Running()));
}
