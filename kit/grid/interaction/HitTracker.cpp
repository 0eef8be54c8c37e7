// The hit tracker's decision and its event filter on the grid.
#include "kit/grid/interaction/HitTracker.h"

#include "kit/foundation/TamrinScrollerClass.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "platform/core/numeric.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace TamrinDataView::Internal {

// Gesture and Other are settled by kind alone. For the remaining kinds any one of the tests keeps
// the event with the grid, and Container is the answer when none holds. The two scroller flags
// count only with custom scrollers.
HitRoute hitRoute(const HitSituation& s) {
    switch (s.kind) {
    case PointerEventKind::Gesture:
        return HitRoute::Tracker;
    case PointerEventKind::Other:
        return HitRoute::PassOn;
    default:
        break;
    }
    if (s.sameEventAsLast) return HitRoute::Grid;
    if (s.customScrollers && (s.scrollerDragging || s.onScroller)) return HitRoute::Grid;
    if (s.dragCellSet) return HitRoute::Grid;
    return HitRoute::Container;
}

HitTracker::HitTracker(DataViewInternals& grid)
    : QObject(&grid)
    , mGrid(grid) {
    grid.installEventFilter(this);
}

// Returning true stops the event before the grid sees it; false leaves it to the grid's own
// handlers. Moves and releases are diverted only while a target from an earlier press is held.
bool HitTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &mGrid) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return routePress(*static_cast<QMouseEvent*>(event), PointerEventKind::Press);
    case QEvent::MouseButtonDblClick:
        return routePress(*static_cast<QMouseEvent*>(event), PointerEventKind::DoubleClick);
    case QEvent::MouseMove:
        // A press the container took goes on being its own.
        return mTarget && forward(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: {
        if (!mTarget) return false;
        const bool sent = forward(*static_cast<QMouseEvent*>(event));
        // The target is held until the last button is up: with left and right both down, releasing
        // one still leaves later moves and the other release to the same widget.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) mTarget.clear();
        return sent;
    }
    default:
        return false;
    }
}

bool HitTracker::routePress(QMouseEvent& e, PointerEventKind kind) {
    if (mGrid.EngineClosed()) return false;
    const std::uint64_t stamp = e.timestamp();
    HitSituation s;
    s.kind = kind;
    // A stamp of 0 never counts as a repeat. The type is compared too, so a double click with the
    // stamp of the preceding press is still routed afresh.
    s.sameEventAsLast = stamp != 0 && stamp == mLastStamp && int(e.type()) == mLastType;
    mLastStamp = stamp;
    mLastType = int(e.type());
    const std::int64_t x = imvaro::toInt64Saturating(e.position().x());
    const std::int64_t y = imvaro::toInt64Saturating(e.position().y());
    s.customScrollers = !mGrid.UseNativeScrollers();
    if (s.customScrollers) {
        const TamrinGeometry::IntPoint p{x, y};
        for (const TamrinScrollerClass* bar : {mGrid.ScrollH.get(), mGrid.ScrollV.get()}) {
            if (!bar) continue;
            s.scrollerDragging = s.scrollerDragging || bar->Dragging;
            s.onScroller = s.onScroller || (bar->Visible() && bar->Bounds().Contains(p));
        }
    }
    s.dragCellSet = mGrid.LastDragCell != Pair{};
    if (hitRoute(s) != HitRoute::Container) return false;

    // The engine is checked for closing again after this call, before the container is used.
    const CellContainerRef container = mGrid.AdjustContainers(x, y, false, false);
    // A container that takes no events is only a picture: the grid's press.
    if (!container || !container->WantsEvents || mGrid.EngineClosed()) return false;
    container->setVisible(true);
    const QPoint local = container->mapFrom(&mGrid, e.position().toPoint());
    QWidget* hit = container->childAt(local);
    // Where no child lies under the point, the container itself receives the press.
    mTarget = hit ? hit : container.get();
    // A double click or another button leaves the focus alone. Focus handlers may destroy the
    // target; the QPointer then reads null and forward returns false.
    if (kind == PointerEventKind::Press && e.button() == Qt::LeftButton)
        mTarget->setFocus(Qt::MouseFocusReason);
    return forward(e);
}

bool HitTracker::forward(QMouseEvent& e) {
    QWidget* target = mTarget.data();
    if (!target) return false;
    // Mapped anew for each event, so a target that has moved still gets its own coordinates.
    // mapFrom needs the grid to be an ancestor of the target.
    const QPointF local = target->mapFrom(&mGrid, e.position());
    QMouseEvent mapped(e.type(), local, e.scenePosition(), e.globalPosition(), e.button(),
                       e.buttons(), e.modifiers(), e.pointingDevice());
    // The constructor does not take the timestamp, so it is copied separately.
    mapped.setTimestamp(e.timestamp());
    QCoreApplication::sendEvent(target, &mapped);
    // The event counts as handled even if the target ignored it, so the grid does not act on it as
    // well.
    return true;
}

} // namespace TamrinDataView::Internal
