// The cell container's engine-facing members and its focus rules (see
// CellContainer.h): opening with the tab catcher, the focus handed in by an
// activation or arriving through the window's tab order, and Tab or
// Shift-Tab leaving it for the grid's next or previous cell.
#include "kit/grid/interaction/CellContainer.h"

#include "kit/foundation/KitRuntime.h"
#include "kit/grid/engine/DataViewInternals.h"

#include <QApplication>
#include <QFocusEvent>
#include <algorithm>
#include <limits>
#include <vector>

namespace TamrinDataView {

namespace {

// Far outside the container, where nothing shows it.
constexpr int kTabCatcherOffset = -100;
constexpr int kTabCatcherSize = 10;

// The grid's and the owner's code runs inside Qt's focus handling here: what
// it throws is reported, never let through the event loop.
template <typename F> void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        TamrinKit::reportUnhandledException(std::current_exception());
    }
}

// Receives the focus when Tab moves past the container's last control.
class TabCatcher final : public QWidget {
public:
    TabCatcher(CellContainer& owner)
        : QWidget(&owner)
        , mOwner(owner) {
        setObjectName(QStringLiteral("tabCatcher"));
        setFocusPolicy(Qt::TabFocus);
        setGeometry(kTabCatcherOffset, kTabCatcherOffset, kTabCatcherSize, kTabCatcherSize);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        guarded([this, e] { mOwner.FocusOutRight(e->reason() == Qt::BacktabFocusReason); });
    }

private:
    CellContainer& mOwner;
};

bool takesFocus(const QWidget& w, const QWidget& container) {
    return (w.focusPolicy() & Qt::TabFocus) && w.isEnabled() && w.isVisibleTo(&container);
}

// The control itself, else the first of its descendants that takes the
// focus (the last one going backwards).
QWidget* focusTarget(QWidget& control, const QWidget& container, bool backwards) {
    if (takesFocus(control, container)) return &control;
    QList<QWidget*> inner = control.findChildren<QWidget*>();
    if (backwards) std::reverse(inner.begin(), inner.end());
    for (QWidget* w : inner)
        if (takesFocus(*w, container)) return w;
    return nullptr;
}

} // namespace

CellContainer::CellContainer(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

CellContainer::~CellContainer() = default;

void CellContainer::set_Width(std::int64_t w) {
    // Qt sizes are int; a width beyond them is as wide as a widget can be.
    const std::int64_t clamped =
        std::clamp<std::int64_t>(w, 0, std::numeric_limits<int>::max() / 2);
    resize(int(clamped), height());
}

// ===== opening

bool CellContainer::event(QEvent* e) {
    // A container opens once, before it is first shown or drawn, and only
    // after the subclass's constructor made its controls: Polish comes then.
    if (e->type() == QEvent::Polish && !mOpened) open();
    return QWidget::event(e);
}

void CellContainer::open() {
    mOpened = true;
    mTabCatcher = new TabCatcher(*this);
    Event_Open();
    // Controls the subclass made in Open come before the catcher as well.
    QWidget* last = nullptr;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w != mTabCatcher && (w->focusPolicy() & Qt::TabFocus)) last = w;
    }
    if (last && last->window() == mTabCatcher->window()) QWidget::setTabOrder(last, mTabCatcher);
}

// ===== engine-facing

bool CellContainer::Populate() {
    return Event_PopulateValues();
}

void CellContainer::Depopulate() {
    Event_DepopulateValues();
}

void CellContainer::setSelected(bool selected) {
    SelectedState = selected;
    Event_SelectedStateChanged(selected);
}

void CellContainer::getPrintHeight(double& height, double width) {
    Event_SetPrintHeight(height, width);
}

bool CellContainer::PrintCell(QPainter& g, const CellInfo& info) {
    return Event_PrintCell(g, info);
}

// ===== focus

bool CellContainer::focusFirstControl(bool backwards) {
    std::vector<QWidget*> controls;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != mTabCatcher) controls.push_back(w);
    if (backwards) std::reverse(controls.begin(), controls.end());
    for (QWidget* control : controls) {
        QWidget* target = focusTarget(*control, *this, backwards);
        if (!target) continue;
        target->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        if (target->hasFocus()) return true;
    }
    return false;
}

void CellContainer::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    const bool shift = e->reason() == Qt::BacktabFocusReason;
    guarded([this, shift] { focusArrived(shift); });
}

void CellContainer::focusArrived(bool shift) {
    if (KeepFocus) {
        // An activation hands the focus in: to the first control (the last
        // one with Shift); with none that takes it, back to the grid.
        focusFirstControl(shift);
        QWidget* focused = focusWidget();
        if ((!focused || focused == this || !isAncestorOf(focused)) && View)
            View->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The window's own tab order brought the focus here: it passes on as if
    // the user had tabbed across the cell.
    if (shift)
        FocusOutLeft();
    else
        FocusOutRight(false);
    activateFocusedCell(shift);
}

bool CellContainer::focusNextPrevChild(bool next) {
    // Shift-Tab that no control kept: the grid's previous cell. Tab walks the
    // controls on to the tab catcher, which moves the grid on.
    if (!next && View) {
        guarded([this] { FocusOutLeft(); });
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void CellContainer::activateFocusedCell(bool backwards) {
    Internal::DataViewInternals* grid = View.data();
    if (!grid) return;
    // The focused cell names a data-source column, as the activation takes it.
    const Pair cell = grid->FocusedCell();
    if (cell.Left < 0) return;
    grid->iActivateCell(cell.Left, cell.Right, true, backwards);
}

void CellContainer::FocusOutLeft() {
    if (!View) return;
    View->iNavigateToNextCell(-1, 0, true, 0.0);
    activateFocusedCell(true);
}

void CellContainer::FocusOutRight(bool shift) {
    if (!View) return;
    if (KeepFocus) {
        // The activation's own hand-over fell through to the catcher.
        View->setFocus(Qt::OtherFocusReason);
        return;
    }
    View->iNavigateToNextCell(shift ? -1 : 1, 0, true, 0.0);
    activateFocusedCell(shift);
}

} // namespace TamrinDataView
