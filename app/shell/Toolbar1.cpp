// The editor toolbar's items and their styles; what the items do is the
// owning window's business.
#include "app/shell/Toolbar1.h"

#include "app/shell/BuiltinPictures.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace {

// The width of a fixed space, as the native toolbar's is.
constexpr int kFixedSpaceWidth = 32;
// The native toolbar's regular icon size; the editor may pick the small one.
constexpr int kIconSide = 32;
// How far a disabled icon's ink goes from the text colour to the window's:
// far enough to look off, not so far that it vanishes.
constexpr double kDisabledTowardsWindow = 0.6;
constexpr int kOpaque = 255;

// Moves each channel the given share of the way from one colour to the other; the added 0.5 rounds
// to the nearest whole number. From 0 to 240 at 0.6 gives int(144.5), which is 144.
QColor mixed(const QColor& from, const QColor& to, double amount) {
    const auto channel = [amount](int a, int b) {
        return std::clamp(int(a + (b - a) * amount + 0.5), 0, kOpaque);
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

QImage toolbarInk(const QImage& drawing, const QColor& ink) {
    if (drawing.isNull()) return {};
    // The loop below reads pixels as QRgb with colours not premultiplied by alpha, which this
    // format guarantees whatever the drawing came in.
    QImage source = drawing.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32);
    // QImage reports a failed allocation as a null image, whose scan lines must not be written.
    if (result.isNull()) return {};
    // A new image starts at ratio 1; without this a 64-pixel drawing made for a ratio of 2 would
    // count as 64 units wide instead of 32.
    result.setDevicePixelRatio(drawing.devicePixelRatio());
    const QRgb colour = ink.rgb();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Ink is what is dark: black keeps its alpha, white loses it.
            const int darkness = kOpaque - qGray(in[x]);
            // The drawing's own alpha is scaled by its darkness, so soft edges stay soft: a grey
            // of 55 has darkness 200, and with alpha 128 it ends at 128 * 200 / 255 = 100.
            const int alpha = qAlpha(in[x]) * darkness / kOpaque;
            out[x] = qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha);
        }
    }
    return result;
}

// Both colours come from the palette's Active group, so the disabled look rests on the mix alone
// and not on the palette's own disabled colours.
QIcon toolbarIcon(const QImage& drawing, const QPalette& palette) {
    if (drawing.isNull()) return {};
    const QColor text = palette.color(QPalette::Active, QPalette::ButtonText);
    const QColor off =
        mixed(text, palette.color(QPalette::Active, QPalette::Window), kDisabledTowardsWindow);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(toolbarInk(drawing, text)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(toolbarInk(drawing, off)), QIcon::Disabled);
    return icon;
}

ToolButton::ToolButton(QObject* parent)
    : QWidgetAction(parent) {}

void ToolButton::set_HelpTag(const QString& value) {
    mHelpTag = value;
    setToolTip(value);
}

// The drawing is kept as given, so that refreshIcon can recolour it later. An item whose parent is
// no widget takes the application's palette.
void ToolButton::set_Icon(const QImage& value) {
    mIcon = value;
    const auto* bar = qobject_cast<const QWidget*>(parent());
    refreshIcon(bar ? bar->palette() : QApplication::palette());
}

// Starts from the kept drawing each time, not from the icon shown, so repeated palette changes do
// not fade the ink.
void ToolButton::refreshIcon(const QPalette& palette) {
    setIcon(toolbarIcon(mIcon, palette));
}

// The earlier menu is disconnected first, or its choices would still be raised as this item's. A
// null value detaches the menu and leaves nothing connected.
void ToolButton::set_DropDownMenu(QMenu* value) {
    disconnect(mMenuConnection);
    setMenu(value);
    if (value)
        mMenuConnection = connect(value, &QMenu::triggered, this, &ToolButton::dropDownMenuChosen);
    // With InstantPopup a press opens the menu and does not trigger the item's own action, so a
    // choice arrives through dropDownMenuChosen. It is set on each tool button that shows this
    // item, whatever the item's style.
    for (QObject* shown : associatedObjects())
        if (auto* button = qobject_cast<QToolButton*>(shown))
            button->setPopupMode(QToolButton::InstantPopup);
}

// Runs when the item is added to a toolbar, so the style must be set before that; a later
// set_Style does not rebuild the widget.
QWidget* ToolButton::createWidget(QWidget* parent) {
    if (!isSpace()) return nullptr; // the toolbar makes its usual tool button
    auto* space = new QWidget(parent);
    if (mStyle == FlexibleSpace)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(kFixedSpaceWidth);
    return space;
}

Toolbar1::Toolbar1(QWidget* parent)
    : QToolBar(parent) {
    setObjectName(QStringLiteral("Toolbar1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(kIconSide, kIconSide));
    // Keeps a right click from reaching the main window, whose standard menu could hide the
    // toolbar.
    setContextMenuPolicy(Qt::PreventContextMenu);
    Constructor();
}

// The order of the calls is the order on screen. items() lists the same order separately, so a new
// item has to be entered in both. The six editing items start disabled and the rest enabled.
void Toolbar1::Constructor() {
    ExportTool = addItem("ExportTool", ToolButton::PushButton, false, "Export", ExportIMG);
    ExportAllTool =
        addItem("ExportAllTool", ToolButton::PushButton, false, "Export All", ExportAllIMG);
    RotateLeftTool =
        addItem("RotateLeftTool", ToolButton::PushButton, false, "Rotate Left", rotLeft);
    RotateRightTool =
        addItem("RotateRightTool", ToolButton::PushButton, false, "Rotate Right", rotRight);
    CropTool = addItem("CropTool", ToolButton::PushButton, false, "Crop", CropIMG);
    EffectTool = addItem("EffectTool", ToolButton::DropDownMenuButton, false, "Effect", EfectIMG);
    ToolItem1 = addItem("ToolItem1", ToolButton::FlexibleSpace, true, "Untitled", nullptr);
    SizeTool = addItem("SizeTool", ToolButton::PushButton, true, "Size Settings", ScaleIMG);
    ToolItem5 = addItem("ToolItem5", ToolButton::FixedSpace, true, "Untitled", nullptr);
    AdvancedTool =
        addItem("AdvancedTool", ToolButton::PushButton, true, "Advanced Settings", SettingsIMG);
    ToolItem3 = addItem("ToolItem3", ToolButton::FixedSpace, true, "Untitled", nullptr);
    BatchTool = addItem("BatchTool", ToolButton::PushButton, true, "Batch Process", batchIMG);
    ToolItem2 = addItem("ToolItem2", ToolButton::FlexibleSpace, true, "Untitled", nullptr);
}

ToolButton* Toolbar1::addItem(const char* name, int style, bool enabled, const char* caption,
                              QImage (*icon)()) {
    // Parented to the toolbar, which therefore owns the item and supplies the palette for
    // set_Icon.
    auto* item = new ToolButton(this);
    item->set_Name(QString::fromLatin1(name));
    item->set_Style(style);
    item->set_Enabled(enabled);
    item->set_Caption(QString::fromLatin1(caption));
    item->set_HelpTag(QString());
    if (icon) item->set_Icon(icon());
    // Comes after set_Style, which createWidget reads during this call, and before
    // widgetForAction, which finds no widget until the item is added.
    addAction(item);
    if (QWidget* shown = widgetForAction(item)) shown->installEventFilter(this);
    if (style == ToolButton::DropDownMenuButton)
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(item)))
            button->setPopupMode(QToolButton::InstantPopup);
    // The handler is looked up at each click, so the owner may fill in events after construction;
    // an empty one is skipped, since calling an empty std::function throws.
    connect(item, &QAction::triggered, this, [this, item] {
        if (events.Action) events.Action(item);
    });
    connect(item, &ToolButton::dropDownMenuChosen, this, [this, item](QAction* chosen) {
        if (events.DropDownMenuAction) events.DropDownMenuAction(item, chosen);
    });
    return item;
}

// Entries are null until Constructor has filled them, which is why the event handlers below check
// each one.
std::vector<ToolButton*> Toolbar1::items() const {
    return {ExportTool, ExportAllTool, RotateLeftTool, RotateRightTool, CropTool,
            EffectTool, ToolItem1,     SizeTool,       ToolItem5,       AdvancedTool,
            ToolItem3,  BatchTool,     ToolItem2};
}

void Toolbar1::resizeEvent(QResizeEvent* event) {
    // The fixed spaces give up their room before any item goes into the
    // overflow menu (a narrow screen, a scale factor of 2).
    std::vector<QWidget*> spaces;
    int items = 0;
    // The local count named items hides the method, hence the explicit this. Flexible spaces add
    // nothing to the count, as they can shrink to no width.
    for (ToolButton* item : this->items()) {
        QWidget* shown = item ? widgetForAction(item) : nullptr;
        if (!shown) continue;
        if (item->Style() == ToolButton::FixedSpace)
            spaces.push_back(shown);
        else if (!item->isSpace())
            items += shown->sizeHint().width();
    }
    if (!spaces.empty()) {
        const int spacing = layout() ? layout()->spacing() : 0;
        const QMargins margins =
            contentsMargins() + (layout() ? layout()->contentsMargins() : QMargins());
        const int room = event->size().width() - margins.left() - margins.right() -
                         spacing * int(this->items().size());
        // The room left after the buttons is shared equally by the fixed spaces. With two of them,
        // a room of 900 and buttons of 860, each gets 20; buttons of 800 would give 50, capped at
        // 32, and buttons wider than the room give 0.
        const int each = std::clamp((room - items) / int(spaces.size()), 0, kFixedSpaceWidth);
        for (QWidget* space : spaces)
            if (space->width() != each) space->setFixedWidth(each);
    }
    QToolBar::resizeEvent(event);
}

// The icons are pixmaps with the old palette's colours painted in, so they do not follow a palette
// change until they are drawn again.
void Toolbar1::changeEvent(QEvent* event) {
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        for (ToolButton* item : items())
            if (item) item->refreshIcon(palette());
}

// Returning true swallows the tool tip event, because an action with an empty tool tip falls back
// to its caption. Items with a help tag, and widgets that are no tool buttons, take the normal
// path.
bool Toolbar1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip)
        if (auto* button = qobject_cast<QToolButton*>(watched))
            if (auto* item = qobject_cast<ToolButton*>(button->defaultAction()))
                if (item->HelpTag().isEmpty()) return true;
    return QToolBar::eventFilter(watched, event);
}
