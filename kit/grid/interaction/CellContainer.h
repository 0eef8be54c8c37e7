// TamrinDataView::CellContainer: the base of the containers a grid shows
// inside cells. A host subclasses it, lays its controls out there and gives
// an instance to a column or a cell; the engine places it, fills it
// (PopulateValues), takes it off (DepopulateValues), marks it selected,
// measures and prints it through the engine-facing members below. Tab and
// Shift-Tab move into, through and out of a container as across one cell.
// Placing and activating are the engine's
// (DataViewInternals_containerplacement.cpp).
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

class QPainter;

namespace TamrinDataView {

struct CellInfo;

namespace Internal {
class DataViewInternals;
}

class CellContainer : public QWidget {
    Q_OBJECT

public:
    // Invokable, as a subclass's must be: a grid draws a container's cells
    // from a fresh instance of its class (QMetaObject::newInstance).
    Q_INVOKABLE explicit CellContainer(QWidget* parent = nullptr);
    ~CellContainer() override;

    // ----- where the engine placed, filled or drew it last (engine-written)
    std::int64_t Row = -1;
    std::int64_t Column = -1; // data-source column
    // The grid that placed it (a TamrinDataView::DataView for a public grid).
    QPointer<Internal::DataViewInternals> View;
    bool isActiveCell = false; // the live container of its cell
    bool SelectedState = false;
    bool Printing = false; // drawn for a printed page
    // ----- what the host asks of the engine
    bool WantsEvents = true;     // false: never made live; activation focuses the grid
    bool Printable = true;       // false: a printed page shows the cell's plain content
    bool HasPrintHeight = false; // the engine asks SetPrintHeight for its row's height
    // ----- how the engine fits it into its cell: kept to the left and top
    // edges, and with mLockRight / mLockBottom stretched to the right and
    // bottom edges too.
    bool LockLeft = true;
    bool LockTop = true;
    bool mLockRight = false;
    bool mLockBottom = false;
    // True only while an activation hands the keyboard focus in.
    bool KeepFocus = false;

    std::int64_t Width() const { return width(); }
    void set_Width(std::int64_t w);

    // ----- engine-facing
    bool Populate(); // PopulateValues' answer (false unless a subclass says)
    void Depopulate();
    void setSelected(bool selected); // raises SelectedStateChanged on every call
    // height by reference: unchanged unless SetPrintHeight changes it.
    void getPrintHeight(double& height, double width);
    bool PrintCell(QPainter& g, const CellInfo& info);
    // Tab has left the container: the grid moves one navigable cell to the
    // left (FocusOutLeft) or on (FocusOutRight; left when shift) and
    // activates it.
    void FocusOutLeft();
    void FocusOutRight(bool shift);

    // The hidden last stop of the container's tab order: reaching it means
    // Tab left the last real control. Null before the container opened.
    QWidget* tabCatcher() const { return mTabCatcher; }

protected:
    // ----- events for subclasses (a subclass that implements none draws and
    // prints as the grid's plain cell would)
    virtual void Event_Open() {} // the tab catcher exists
    // Fill the controls for Row and Column of View; true: the grid draws no
    // picture of the container in that cell.
    virtual bool Event_PopulateValues() { return false; }
    virtual void Event_DepopulateValues() {} // write back or clear
    virtual void Event_SelectedStateChanged(bool /*selected*/) {}
    // true: the container printed the cell into g itself.
    virtual bool Event_PrintCell(QPainter& /*g*/, const CellInfo& /*info*/) { return false; }
    virtual void Event_SetPrintHeight(double& /*height*/, double /*width*/) {}

    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void open();
    void focusArrived(bool shift); // the two focus rules
    // The first (last with backwards) control that takes the focus; true
    // when one did.
    bool focusFirstControl(bool backwards);
    // The grid's focused cell, activated with the focus handed in (to the
    // last control when backwards).
    void activateFocusedCell(bool backwards);

    bool mOpened = false;
    QWidget* mTabCatcher = nullptr; // child, owned by Qt
};

} // namespace TamrinDataView
