// The editor window's toolbar: thirteen tool items in a fixed order (six
// editing buttons, the settings group between two flexible spaces). The
// owning window handles the events, attaches the Effect item's menu and
// switches items on and off; this class only makes the items.
//
// Threads: main thread only.
#pragma once

#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QToolBar>
#include <QWidgetAction>
#include <functional>

// The icons are line drawings in dark ink on transparency. Recoloured, the
// ink takes the colour and light parts of the drawing become transparent,
// so the drawing reads on any background; alpha is kept.
QImage toolbarInk(const QImage& drawing, const QColor& ink);
// A drawing as an icon for the palette: the button text colour when
// enabled, and when disabled that colour taken most of the way towards the
// window colour, so it looks disabled on light and dark palettes alike.
QIcon toolbarIcon(const QImage& drawing, const QPalette& palette);

// One tool item. Push and drop-down buttons show as tool buttons with their
// caption under the icon; the two spacer styles show as empty room.
class ToolButton : public QWidgetAction {
    Q_OBJECT
public:
    // Item styles, numbered as the toolbar's item table writes them.
    enum Style { PushButton = 0, DropDownMenuButton = 3, FixedSpace = 5, FlexibleSpace = 6 };

    explicit ToolButton(QObject* parent);

    QString Name() const { return objectName(); }
    void set_Name(const QString& value) { setObjectName(value); }
    int Style() const { return mStyle; }
    void set_Style(int value) { mStyle = value; }
    bool Enabled() const { return isEnabled(); }
    void set_Enabled(bool value) { setEnabled(value); }
    QString Caption() const { return text(); }
    void set_Caption(const QString& value) { setText(value); }
    // Empty: no tool tip at all (Qt would otherwise show the caption).
    QString HelpTag() const { return mHelpTag; }
    void set_HelpTag(const QString& value);
    QImage Icon() const { return mIcon; }
    void set_Icon(const QImage& value);
    // Draws the icon again for a new palette.
    void refreshIcon(const QPalette& palette);
    QMenu* DropDownMenu() const { return menu(); }
    // The menu shown when the item is clicked; its choices raise the
    // toolbar's DropDownMenuAction.
    void set_DropDownMenu(QMenu* value);

    bool isSpace() const { return mStyle == FixedSpace || mStyle == FlexibleSpace; }

signals:
    // A choice of the drop-down menu was made.
    void dropDownMenuChosen(QAction* chosen);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    int mStyle = PushButton;
    QString mHelpTag;
    QImage mIcon;
    QMetaObject::Connection mMenuConnection;
};

class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);

    // The items, in toolbar order.
    ToolButton* ExportTool = nullptr;
    ToolButton* ExportAllTool = nullptr;
    ToolButton* RotateLeftTool = nullptr;
    ToolButton* RotateRightTool = nullptr;
    ToolButton* CropTool = nullptr;
    ToolButton* EffectTool = nullptr;
    ToolButton* ToolItem1 = nullptr;
    ToolButton* SizeTool = nullptr;
    ToolButton* ToolItem5 = nullptr;
    ToolButton* AdvancedTool = nullptr;
    ToolButton* ToolItem3 = nullptr;
    ToolButton* BatchTool = nullptr;
    ToolButton* ToolItem2 = nullptr;

    // Every item, in toolbar order.
    std::vector<ToolButton*> items() const;

    struct Events {
        // A push button was clicked.
        std::function<void(ToolButton* item)> Action;
        // A choice of an item's drop-down menu was made.
        std::function<void(ToolButton* item, QAction* chosen)> DropDownMenuAction;
    } events;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Constructor();
    ToolButton* addItem(const char* name, int style, bool enabled, const char* caption,
                        QImage (*icon)());
};
