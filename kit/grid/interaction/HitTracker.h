// The grid's hit tracker: the grid draws pictures of the containers in its
// cells, so a press that lands on the grid where a container's cell is goes
// on to the live container, placed and shown there first, and its release
// follows it. hitRoute is the pure decision; HitTracker is the event filter
// on the grid that carries it out. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

class QMouseEvent;
class QWidget;

namespace TamrinDataView::Internal {

class DataViewInternals;

enum class PointerEventKind { Press, Release, DoubleClick, Gesture, Other };

enum class HitRoute {
    Tracker,   // a gesture: the tracker's own
    PassOn,    // moves, keys, wheels: not the tracker's business
    Grid,      // the grid handles it itself
    Container, // the live container of the cell under the point, when there is one
};

struct HitSituation {
    PointerEventKind kind = PointerEventKind::Other;
    bool sameEventAsLast = false; // asked again for an event already routed
    bool customScrollers = false; // the grid draws its own scroll bars
    bool scrollerDragging = false;
    bool onScroller = false;
    bool dragCellSet = false; // the pointer is dragged across cells after a press
};

HitRoute hitRoute(const HitSituation& s);

class HitTracker : public QObject {
    Q_OBJECT

public:
    // Filters the grid's own pointer events; a child of the grid.
    explicit HitTracker(DataViewInternals& grid);

    // Where the press now being followed went; null when none or gone.
    QWidget* target() const { return mTarget.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool routePress(QMouseEvent& e, PointerEventKind kind);
    bool forward(QMouseEvent& e); // to mTarget, mapped

    DataViewInternals& mGrid;
    QPointer<QWidget> mTarget; // from a press routed to a container until its release
    std::uint64_t mLastStamp = 0;
    int mLastType = 0;
};

} // namespace TamrinDataView::Internal
