// The editor window's construction, layout and life cycle: window
// properties, the controls with their locked edges and event bindings, the
// menu handlers, opening, live resizing, closing and the default window.
// What each handler does is in the file of its concern (see Editor.h).
#include "app/editor/Editor.h"

#include "app/editor/EditorControls.h"
#include "app/editor/StopKey.h"
#include "app/shell/App.h"
#include "app/shell/DesignScale.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MenuBar1.h"
#include "app/shell/MenuRouting.h"
#include "app/shell/Toolbar1.h"
#include "app/shell/WindowFit.h"
#include "app/shell/WindowOrder.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

using Lock = EditorContent::Lock;

// Gives a reference to the pointer itself, so callers both test it and assign to it. As a QPointer
// it turns null when the editor is deleted, and then the next editor constructed can register
// itself.
QPointer<Editor>& defaultEditor() {
    static QPointer<Editor> editor; // main thread only
    return editor;
}

// Layout of the default window, in points of the content area.
constexpr QRect kCanvas1Rect{156, 0, 661, 520};
// The left columns meet edge to edge: the list ends at x 140, this bar runs from 140 to 156, and
// Canvas1 starts at 156. Change one width and the neighbours must follow.
constexpr QRect kScrollBar1Rect{140, 0, 16, 504};
constexpr QRect kImageListRect{0, 0, 140, 504};
// In the coordinates of imagelistCanvas, which is the field's parent, not of the content area as
// the other rectangles are.
constexpr QRect kNameEditRect{0, 97, 140, 22};
// The two info labels take the strip under the horizontal bar, down to the
// content's bottom edge (521 to 545), with their text centred in it: the
// design's 15 points at 525 clip a line of a 12 point font.
constexpr QRect kSizeInfoRect{11, 521, 396, 24};
constexpr QRect kDimensionInfoRect{419, 521, 392, 24};
constexpr QRect kVScrollRect{812, 0, 16, 520};
constexpr QRect kHScrollRect{156, 505, 661, 16};
// The two buttons share the list's 140 points, 70 each, and end at y 521, where the info labels
// begin.
constexpr QRect kRemoveRect{0, 505, 70, 16};
constexpr QRect kClearAllRect{70, 505, 70, 16};

// Scroll steps: the list by rows of text, the preview by pixels.
constexpr int kListLineStep = 10;
constexpr int kListPageStep = 100;
constexpr int kPreviewLineStep = 1;
constexpr int kPreviewPageStep = 20;

// The rename field's colours.
constexpr QRgb kNameEditBackground = 0xFFF4F4F4;
constexpr QRgb kNameEditText = 0xFF141414;
// The small toolbar size of the platform.
constexpr int kSmallToolbarIcon = 24;
// The stagger of new windows where the window manager's title bar height is
// not known.
constexpr int kStaggerFallback = 24;

// The range starts as 0 to 0, so the bar has no travel until a maximum is set. Callers connect
// valueChanged after this returns, so the set-up here runs no handler. With tracking on, the value
// changes during a drag and not only at its end.
EditorScrollBar* makeScrollBar(Qt::Orientation orientation, QWidget* parent, const char* name,
                               int lineStep, int pageStep) {
    auto* bar = new EditorScrollBar(orientation, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->setSingleStep(lineStep);
    bar->setPageStep(pageStep);
    bar->setTracking(true);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

// The button refuses keyboard focus, so a click on it leaves the focus where it was.
QPushButton* makeListButton(QWidget* parent, const char* name, const char* caption,
                            const char* helpTag) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(helpTag));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The caller chooses only the horizontal alignment; vertical centring is added here. Plain text
// format keeps characters such as < in the shown text from being read as markup.
QLabel* makeInfoLabel(QWidget* parent, const char* name, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

} // namespace

// ---- Construction ------------------------------------------------------------------------

Editor::Editor() {
    // Closing deletes the editor, so it has to be created with new and nobody else may delete it
    // after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    EditorStopKey::install();
    mShared->owner = this;
    // The order of these calls matters. Layout makes the content and toolbar that CreateControls
    // fills and binds, and Event_Open already updates through those controls. fitToContent follows
    // Event_Open because the toolbar's size hint depends on the icon size set there, and
    // placeStaggered needs the final size. The window is shown last, so it appears in its place.
    Layout();
    CreateControls();
    AddMenuHandlers();
    connectWorkers();
    Event_Open();
    fitToContent();
    placeStaggered();
    imvaro::WindowFit::keepOnScreen(*this);
    // The first editor while none is registered is the default window.
    if (!defaultEditor()) defaultEditor() = this;
    show();
    raise();
    activateWindow();
}

// Covers an editor that is deleted without a close event; after a normal close it only repeats the
// cancelling.
Editor::~Editor() {
    cancelWorkers();
}

// Returns the registered editor, or makes one, which the constructor has then already registered.
// Other open editors are not promoted: once the default one closes, this makes a new window even
// if they are still there. The window deletes itself on close, so callers should not keep the
// plain pointer.
Editor* Editor::defaultWindow() {
    QPointer<Editor>& editor = defaultEditor();
    if (!editor) editor = new Editor;
    return editor;
}

void Editor::Layout() {
    MenuBar1::instance().install(this);
    setWindowTitle(QStringLiteral("Imvaro"));
    // Changing the flags of a visible window hides it, so this belongs before the constructor's
    // show().
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    content = new EditorContent(this, QSize(kDefaultWidth, kDefaultHeight));
    content->setObjectName(QStringLiteral("content"));
    // The limits are on the content and not on the window, so the height of the menu bar and
    // toolbar does not count towards them.
    content->setMinimumSize(kMinimumWidth, kMinimumHeight);
    content->setMaximumSize(kMaximumSide, kMaximumSide);
    content->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(content);
    Toolbar11 = new Toolbar1(this);
    addToolBar(Toolbar11);
}

void Editor::fitToContent() {
    // The outer size that gives the content area its size, with the menu bar
    // and the toolbar as they stand once the toolbar has its small size.
    // The content is at least as wide as the toolbar's items, so that none
    // of them goes into the overflow menu at a larger font.
    if (QLayout* frame = layout()) frame->activate();
    const int toolbarWidth = Toolbar11->sizeHint().width();
    content->setMinimumWidth(std::max(kMinimumWidth, toolbarWidth));
    const QSize design(std::max(kDefaultWidth, toolbarWidth), kDefaultHeight);
    // Both bars lie above the content, so they add height and no width. This is an estimate from
    // size hints, which the last resize corrects.
    const QSize chrome(0, menuBar()->sizeHint().height() + Toolbar11->sizeHint().height());
    resize(design + chrome);
    // The layout has to run before content->size() is read, or the size would be a stale one. The
    // difference then corrects the window: if the content came out 6 points too low, the window
    // grows by 6.
    if (QLayout* frame = layout()) frame->activate();
    resize(size() + (design - content->size()));
}

// Places the window relative to the first other visible editor in WindowOrder's list and stops
// there. When there is none, the position is left as it was.
void Editor::placeStaggered() {
    for (QWidget* window : imvaro::WindowOrder::instance().windows()) {
        const auto* front = qobject_cast<const Editor*>(window);
        if (!front || front == this || !front->isVisible()) continue;
        const QMargins margins = imvaro::WindowFit::frameMargins(*front);
        // The top margin is the title bar's height: with 28 the new window is offset by 28, with 0
        // (not known) by 24.
        const int step = margins.top() > 0 ? margins.top() : kStaggerFallback;
        const QSize frame = size().grownBy(margins);
        const QPoint corner =
            imvaro::WindowFit::staggered(front->frameGeometry().topLeft(), frame,
                                         imvaro::WindowFit::availableRoom(*front), step);
        // staggered works with outer frames but setGeometry takes the area inside the frame, so
        // the margins are added back: a corner at (100, 80) with margins of 1 left and 28 top puts
        // the inside at (101, 108).
        setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), size()));
        return;
    }
}

void Editor::CreateControls() {
    // Locks on opposite edges make a control stretch with the content: the preview grows both
    // ways, while the left column grows in height and keeps its width.
    const int all = Lock::LockLeft | Lock::LockTop | Lock::LockRight | Lock::LockBottom;
    const int leftColumn = Lock::LockLeft | Lock::LockTop | Lock::LockBottom;

    Canvas1 = new EditorCanvas(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(kCanvas1Rect);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    content->lockEdges(Canvas1, all);
    Canvas1->events.MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
    Canvas1->events.MouseDrag = [this](int x, int y) { Canvas1_MouseDrag(x, y); };
    Canvas1->events.MouseUp = [this](int x, int y) { Canvas1_MouseUp(x, y); };
    Canvas1->events.Paint = [this](QPainter& g) { Canvas1_Paint(g); };
    Canvas1->events.MouseWheel = [this](int x, int y, int dx, int dy) {
        return Canvas1_MouseWheel(x, y, dx, dy);
    };

    ScrollBar1 = makeScrollBar(Qt::Vertical, content, "ScrollBar1", kListLineStep, kListPageStep);
    ScrollBar1->setGeometry(kScrollBar1Rect);
    content->lockEdges(ScrollBar1, leftColumn);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1_ValueChanged(); });
    ScrollBar1->events.MouseWheel = [this](int x, int y, int dx, int dy) {
        return ScrollBar1_MouseWheel(x, y, dx, dy);
    };

    imagelistCanvas = new EditorCanvas(content);
    imagelistCanvas->setObjectName(QStringLiteral("imagelistCanvas"));
    imagelistCanvas->setGeometry(kImageListRect);
    // The list takes the keyboard focus by click and by Tab; the preview and the scroll bars
    // refuse it.
    imagelistCanvas->setFocusPolicy(Qt::StrongFocus);
    content->lockEdges(imagelistCanvas, leftColumn);
    imagelistCanvas->events.MouseDown = [this](int x, int y) {
        return imagelistCanvas_MouseDown(x, y);
    };
    imagelistCanvas->events.MouseUp = [this](int x, int y) { imagelistCanvas_MouseUp(x, y); };
    imagelistCanvas->events.Paint = [this](QPainter& g) { imagelistCanvas_Paint(g); };
    imagelistCanvas->events.MouseWheel = [this](int x, int y, int dx, int dy) {
        return imagelistCanvas_MouseWheel(x, y, dx, dy);
    };

    NameEdit1 = new NameEdit(imagelistCanvas);
    NameEdit1->setObjectName(QStringLiteral("NameEdit1"));
    NameEdit1->setGeometry(kNameEditRect);
    NameEdit1->setAlignment(Qt::AlignCenter);
    NameEdit1->setFrame(true);
    QPalette colours = NameEdit1->palette();
    colours.setColor(QPalette::Base, QColor::fromRgb(kNameEditBackground));
    colours.setColor(QPalette::Text, QColor::fromRgb(kNameEditText));
    NameEdit1->setPalette(colours);
    // Without an explicit hide the field would appear together with the window. Event_MouseDown
    // also relies on this state through isHidden().
    NameEdit1->hide();
    NameEdit1->events.KeyDown = [this](QKeyEvent* key) { return NameEdit1_KeyDown(key); };
    NameEdit1->events.LostFocus = [this] { NameEdit1_LostFocus(); };

    sizeinfo = makeInfoLabel(content, "sizeinfo", Qt::AlignLeft);
    sizeinfo->setGeometry(kSizeInfoRect);
    content->lockEdges(sizeinfo, Lock::LockLeft | Lock::LockBottom);
    dimensioninfo = makeInfoLabel(content, "dimensioninfo", Qt::AlignRight);
    dimensioninfo->setGeometry(kDimensionInfoRect);
    content->lockEdges(dimensioninfo, Lock::LockRight | Lock::LockBottom);

    // Siblings stack in the order they are made, so both preview bars must come after Canvas1,
    // which reaches under them: it extends to x 817 while this bar starts at 812, and to y 520
    // while hscroll starts at 505.
    vscroll = makeScrollBar(Qt::Vertical, content, "vscroll", kPreviewLineStep, kPreviewPageStep);
    vscroll->setGeometry(kVScrollRect);
    content->lockEdges(vscroll, Lock::LockTop | Lock::LockRight | Lock::LockBottom);
    connect(vscroll, &QScrollBar::valueChanged, this, [this] { vscroll_ValueChanged(); });
    hscroll = makeScrollBar(Qt::Horizontal, content, "hscroll", kPreviewLineStep, kPreviewPageStep);
    hscroll->setGeometry(kHScrollRect);
    content->lockEdges(hscroll, Lock::LockLeft | Lock::LockRight | Lock::LockBottom);
    connect(hscroll, &QScrollBar::valueChanged, this, [this] { hscroll_ValueChanged(); });

    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    // Starting a running single-shot timer begins its wait again, so a burst of starts ends in one
    // action, a full period after the last of them.
    RefreshTimer->setSingleShot(true);
    RefreshTimer->setInterval(kTimerPeriodMs);
    connect(RefreshTimer, &QTimer::timeout, this, [this] {
        imvaro::ErrorReport::guarded("Editor.RefreshTimer", [this] { RefreshTimer_Action(); });
    });

    NameTimer1 = new NameTimer(this);
    NameTimer1->setObjectName(QStringLiteral("NameTimer1"));
    NameTimer1->setSingleShot(true);
    NameTimer1->setInterval(kNameTimerPeriodMs);
    connect(NameTimer1, &QTimer::timeout, this, [this] {
        imvaro::ErrorReport::guarded("Editor.NameTimer1", [this] { NameTimer1_Action(); });
    });

    Toolbar11->events.Action = [this](ToolButton* item) { Toolbar11_Action(item); };
    Toolbar11->events.DropDownMenuAction = [this](ToolButton* item, QAction* choice) {
        Toolbar11_DropDownMenuAction(item, choice);
    };

    BevelButton2 =
        makeListButton(content, "BevelButton2", "Remove", "Remove Selected Item From List");
    content->lockEdges(BevelButton2, Lock::LockLeft | Lock::LockBottom);
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
    BevelButton1 =
        makeListButton(content, "BevelButton1", "Clear All", "Remove All Items From List");
    // The buttons are in the window's font, as the other controls are: a
    // font taller than the design's makes them taller by its line factor,
    // upwards, and the list above them shorter by as much, so the strip of
    // labels below keeps its place.
    const int grown =
        imvaro::DesignScale::scaled(kClearAllRect.size(),
                                    imvaro::DesignScale::lineFactor(BevelButton1->fontMetrics()))
            .height() -
        kClearAllRect.height();
    // Moves only the top edge, so the bottom stays at 521. With a line factor of 1.5 the 16 points
    // become 24 and grown is 8: the buttons start at 497 and the list is 496 high instead of 504.
    // The list and its bar get their geometry a second time here because the factor needs a
    // button's font.
    BevelButton2->setGeometry(kRemoveRect.adjusted(0, -grown, 0, 0));
    BevelButton1->setGeometry(kClearAllRect.adjusted(0, -grown, 0, 0));
    imagelistCanvas->setGeometry(kImageListRect.adjusted(0, 0, 0, -grown));
    ScrollBar1->setGeometry(kScrollBar1Rect.adjusted(0, 0, 0, -grown));
    content->lockEdges(BevelButton1, Lock::LockLeft | Lock::LockBottom);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });

    UpdateTimer = new QTimer(this);
    UpdateTimer->setObjectName(QStringLiteral("UpdateTimer"));
    UpdateTimer->setSingleShot(true);
    UpdateTimer->setInterval(kTimerPeriodMs);
    connect(UpdateTimer, &QTimer::timeout, this, [this] {
        imvaro::ErrorReport::guarded("Editor.UpdateTimer", [this] { UpdateTimer_Action(); });
    });

    // Each resize of the content updates the list and preview at once, then puts off the
    // RefreshTimer action until the resizing pauses.
    content->events.Resized = [this] {
        Event_Resizing();
        Event_Resized();
    };
    content->events.MouseDown = [this](int x, int y) { return Event_MouseDown(x, y); };
}

void Editor::AddMenuHandlers() {
    imvaro::MenuHandlerTable& table = imvaro::MenuHandlerTable::of(this);
    // Wraps a member function for the table. The stored lambda holds copies of this and the
    // handler, not of the table reference, which is used only while binding. The handler's bool is
    // passed on to the table's caller.
    const auto bind = [&table, this](const char* name, bool (Editor::*handler)()) {
        table.AddMenuHandler(QString::fromLatin1(name),
                             [this, handler] { return (this->*handler)(); });
    };
    bind("EditCopy", &Editor::EditCopy_Action);
    bind("EditPaste", &Editor::EditPaste_Action);
    bind("EditUndo", &Editor::EditUndo_Action);
    bind("FileClose", &Editor::FileClose_Action);
    bind("FileLoadFolder", &Editor::FileLoadFolder_Action);
    bind("FileOpen", &Editor::FileOpen_Action);
    bind("FileSave", &Editor::FileSave_Action);
    bind("FileSaveAll", &Editor::FileSaveAll_Action);
    bind("ImageBlackandWhite", &Editor::ImageBlackandWhite_Action);
    bind("ImageInvert", &Editor::ImageInvert_Action);
    bind("ImageMirrorHorizontal", &Editor::ImageMirrorHorizontal_Action);
    bind("ImageMirrorVertical", &Editor::ImageMirrorVertical_Action);
}

// ---- Opening -----------------------------------------------------------------------------------

void Editor::Event_Open() {
    FixToolbar();
    // While this is set, Event_Resizing returns at once. It is cleared only when scale, quality
    // and mode are all in place, so the PerformUpdate that follows works with the complete set.
    suspendUpdate = true;
    setAcceptDrops(true);
    const App& app = App::instance();
    const ScaleQuality::Values copied = ScaleQuality::editorSettings(app.exportSettings());
    set_scale(copied.scale);
    quality = copied.quality;
    mode = copied.mode;
    suspendUpdate = false;
    PerformUpdate();
    // The menu is a child of the window and is deleted with it. Its actions carry no data or
    // object name, so only text and order tell them apart.
    auto* effects = new QMenu(this);
    effects->setObjectName(QStringLiteral("EffectMenu"));
    for (const char* row : {"Black and White", "Invert", "Mirror Horizontal", "Mirror Vertical"})
        effects->addAction(QString::fromLatin1(row));
    Toolbar11->EffectTool->set_DropDownMenu(effects);
}

// Changes the toolbar's size hint, so it has to run before fitToContent measures the toolbar.
void Editor::FixToolbar() {
    // The small toolbar size, and no line under the toolbar.
    Toolbar11->setIconSize(QSize(kSmallToolbarIcon, kSmallToolbarIcon));
    Toolbar11->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
}

// ---- Resizing, pressing, closing ---------------------------------------------------------

void Editor::Event_Resizing() {
    if (suspendUpdate) return;
    // The maximum comes from the number of images and the list's present height; 0 means there is
    // nothing to scroll, and the bar is hidden.
    const int maximum =
        EditorLogic::listScrollMaximum(std::int64_t(images.size()), imagelistCanvas->height());
    // Lowering the maximum below the current value pulls the value down and runs
    // ScrollBar1_ValueChanged from within this call: at value 300, a new maximum of 120 gives 120.
    ScrollBar1->setMaximum(maximum);
    // Without its bar the list gives the bar's place to the preview column.
    ScrollBar1->setVisible(maximum > 0);
    // The preview starts at x 156 beside the bar and at 140 without it.
    Canvas1->move(maximum > 0 ? kCanvas1Rect.left() : kImageListRect.width(), Canvas1->y());
    UpdateImageList();
    UpdatePreview();
}

void Editor::Event_Resized() {
    RefreshTimer->start();
}

bool Editor::Event_MouseDown(int, int) {
    if (!NameEdit1->isHidden()) NameEdit1->hide();
    return true;
}

bool Editor::FileClose_Action() {
    // Deletion after a close is deferred to the event loop, so the object still exists when this
    // returns.
    close();
    return false;
}

void Editor::Event_Close() {
    images.clear();
}

void Editor::closeEvent(QCloseEvent* event) {
    // Workers are detached before the images are cleared, so that they no longer find this editor
    // as owner while its list is being emptied.
    cancelWorkers();
    Event_Close();
    // The QPointer would clear itself only on deletion, which comes later than the close. Until
    // then defaultWindow() would hand out a window that is already closed.
    if (defaultEditor() == this) defaultEditor() = nullptr;
    QMainWindow::closeEvent(event);
}

// Detaches the editor from work that may still hold mShared: the owner goes to null first, then
// the flag asks the work to stop. Whether a pass runs is read before either changes. The pass
// sheet is closed only if one was running.
void Editor::cancelWorkers() {
    const bool passesRun = loading() || mExporting;
    mShared->owner = nullptr;
    mShared->cancelled.store(true);
    if (passesRun && mPassSheet) mPassSheet->close();
}

// Translates the Qt keys the editor knows into EditorLogic's codes; 0 stands for a key it does not
// handle.
void Editor::keyPressEvent(QKeyEvent* event) {
    int code = 0;
    switch (event->key()) {
    case Qt::Key_Escape:
        code = EditorLogic::kEscapeKey;
        break;
    case Qt::Key_Up:
        code = EditorLogic::kUpArrowKey;
        break;
    case Qt::Key_Down:
        code = EditorLogic::kDownArrowKey;
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: // PC keyboards have both; either removes
        code = EditorLogic::kBackspaceKey;
        break;
    default:
        break;
    }
    // A key that has no code, or that Event_KeyDown turns down, goes to the base class, so Qt's
    // normal handling still gets it.
    if (code != 0 && Event_KeyDown(code))
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

// ---- What the settings sheets use ---------------------------------------------------------

int Editor::hscrollValue() const {
    return hscroll->value();
}
// The bar limits the value to its range: 200 with a maximum of 120 gives 120. hscroll_ValueChanged
// runs only if the value really changes. set_vscrollValue works the same way with its own handler.
void Editor::set_hscrollValue(int value) {
    hscroll->setValue(value);
}
int Editor::hscrollMaximum() const {
    return hscroll->maximum();
}
int Editor::vscrollValue() const {
    return vscroll->value();
}
void Editor::set_vscrollValue(int value) {
    vscroll->setValue(value);
}
int Editor::vscrollMaximum() const {
    return vscroll->maximum();
}
// A call while the timer is running restarts the wait, so repeated calls from a settings sheet
// lead to one refresh after the last.
void Editor::startRefreshTimer() {
    RefreshTimer->start();
}
void Editor::startUpdateTimer() {
    UpdateTimer->start();
}
