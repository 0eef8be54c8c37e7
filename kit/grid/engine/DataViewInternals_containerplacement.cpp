// Containers shown in cells: a cell's container (its own, else its
// column's), one live object per container class, laying a container's live
// instance over its cell or taking it away (DepopulateCell, PopulateCell),
// and choosing the container that goes live under a point. Drawing them, and
// making the live instance and its clone, is render/_containers.cpp; the
// container widget is CellContainer.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "kit/grid/interaction/CellContainer.h"
#include "platform/core/numeric.h"

#include <QPalette>
#include <QPointer>
#include <algorithm>
#include <typeinfo>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {

// Points of indentation per hierarchy level, and the disclosure's room.
constexpr double kIndentPerLevel = 15.0;
constexpr double kDisclosureRoom = 15.0;
// An unbound container waits this far right of and below the control.
constexpr i64 kParkedBeyond = 1000;

int qtInt(i64 v) {
    return imvaro::toIntSaturating(double(v));
}

} // namespace

// ===== focused cell, editor placement and containers

// A cell's container.

CellContainerRef DataViewInternals::iCellContainer(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellContainer");
    mapColumn(column);
    const std::shared_ptr<DataSource> source = iDataSource();
    if (row > source->Count() - 1) return nullptr;
    // The data source answers the cell's own container, else its column's.
    return source->CellContainer(row, column);
}

CellContainerRef DataViewInternals::shownContainer(CellContainer* container) {
    // Shares no ownership: the host, or the grid's instance map, keeps it.
    return CellContainerRef(CellContainerRef(), container);
}

CellContainerRef DataViewInternals::liveContainerRef(const CellContainerRef& container) {
    if (!container) return nullptr;
    const auto made = CellContainerInstances.find(container.get());
    return made != CellContainerInstances.end() ? made->second : container;
}

void DataViewInternals::set_iCellContainer(i64 row, i64 column, const CellContainerRef& container) {
    assertMainThread("DataViewInternals::set_iCellContainer");
    if (EngineClosed()) return;
    mapColumn(column);
    const std::shared_ptr<DataSource> source = iDataSource();
    if (row > source->Count() - 1) return;
    CellContainerRef use = container;
    if (container && !CellContainerClones.count(container.get())) {
        // One live object per container class: a second object of a class the
        // grid shows gives way to the one shown, when the grid knows whose it
        // is. It is only hidden and detached, never deleted: its caller holds it.
        CellContainerRef registered;
        for (const auto& entry : CellContainerClones) {
            CellContainer* shown = entry.first;
            if (!shown || typeid(*shown) != typeid(*container)) continue;
            for (const auto& [given, made] : CellContainerInstances)
                if (made.get() == shown) registered = made;
            for (const ListColumnRef& c : source->Columns())
                if (c->CellContainer.get() == shown) registered = c->CellContainer;
            break;
        }
        if (registered) {
            container->hide();
            container->View = nullptr;
            container->Row = -1;
            container->Column = -1;
            if (container->parentWidget() == this) container->setParent(nullptr);
            use = registered;
        }
    }
    source->set_CellContainer(row, column, use);
    Invalidate();
}

// Laying a container over its cell.

void DataViewInternals::placeContainer(i64 row, i64 column, CellContainer& container) {
    const std::shared_ptr<DataSource> source = iDataSource();
    IntRect v = TranslateRectToView(Calculate_RectFromCell(row, column, false, false));
    if (column == 0) {
        if (!iRowIsGroup(row)) {
            const i64 indent = trunc64(kIndentPerLevel * double(source->RowDepth(row)) * mZoom +
                                       double(miCellPadding) * mZoom + kDisclosureRoom);
            v.Left += indent;
            v.Width -= indent;
        } else {
            // Left of the group row's hide/show link, at its own width.
            v.Left = trunc64(double(Width()) - double(GroupHideShowWidth) -
                             double(container.Width()) - 2.0 * double(miCellPadding));
            v.Width = container.Width();
        }
    }
    const i64 w = container.Width();
    const i64 h = container.height();
    if (!container.LockLeft)
        v = IntRect{v.Right() - w, v.Top, w, v.Height};
    else if (!container.mLockRight)
        v = IntRect{v.Left, v.Top, w, v.Height};
    if (!container.LockTop)
        v = IntRect{v.Left, v.Bottom() - h, v.Width, h};
    else if (!container.mLockBottom)
        v = IntRect{v.Left, v.Top, v.Width, h};
    i64 width = v.Width;
    const i64 last = source->ColumnCount() - 1;
    // A container in the last column keeps clear of a scroll bar that stays.
    if (!AutoHideScrollers() && (column == last || last < source->ColumnSpan(row, column) + column))
        width = v.Width - ScrollbarSpace() - iCellPadding();
    adoptContainer(container);
    // v is in the control's coordinates; a container kept by another parent
    // is placed in that parent's.
    QPoint at(qtInt(v.Left), qtInt(v.Top));
    if (QWidget* parent = container.parentWidget();
        parent && parent != this && parent->window() == window())
        at = mapTo(window(), at) - parent->mapTo(window(), QPoint(0, 0));
    container.setGeometry(at.x(), at.y(), std::max(0, qtInt(width)), std::max(0, qtInt(v.Height)));
}

void DataViewInternals::adoptContainer(CellContainer& container) {
    // A container of no parent lives in the grid, and is handed back to its
    // host before the grid's children go.
    if (container.parentWidget()) return;
    container.setParent(this);
    mEmbeddedContainers.hostOwned.emplace_back(&container);
}

void DataViewInternals::AdjustContainer(i64 row, i64 column, const CellContainerRef& container,
                                        bool activate, bool force) {
    assertMainThread("DataViewInternals::AdjustContainer");
    if (!container || !isOpen || EngineClosed()) return;
    // Owner handlers below may change the rows: rows are followed by identifier.
    const auto idOf = [this](i64 r) {
        return r >= 0 ? std::uint32_t(iDataSource()->RowID(r)) : 0u;
    };
    const auto rowOf = [this](std::uint32_t id, i64 fallback) {
        if (id == 0u) return fallback;
        return iDataSource()->RowByID(id);
    };

    const bool release = row < 0 && column < 0;
    if (container->Row == row && container->Column == column && !force) {
        // Already bound there: only where the cell is now (it may have moved).
        if (!release) placeContainer(row, column, *container);
        return;
    }
    if (!container->WantsEvents && row >= 0) InvalidateRowImmediatly(row);
    // Releases pass the guard (and leave it), so that one pass can take every
    // other container away.
    if (!release) {
        if (ActiveContainerCell == Pair{row, column}) return;
        ActiveContainerCell = Pair{row, column};
    }
    const std::uint32_t targetID = idOf(row);
    const std::uint32_t previousID = idOf(container->Row);
    const i64 previousRow = container->Row >= 0 ? container->Row : -1;

    if (container->Row >= 0 && container->Column >= 0) {
        {
            FlagScope depopulating(inDepopulate);
            raise(events.DepopulateCell, container);
            container->Depopulate();
        }
        if (EngineClosed()) return;
        container->isActiveCell = false;
        container->update();
        if (!release) {
            row = rowOf(targetID, row);
            if (row < 0) column = -1; // the row went meanwhile: the container goes away
        }
    }

    const std::shared_ptr<DataSource> source = iDataSource();
    const bool selected =
        row >= 0 && column >= 0 && (source->Selected(row) || source->Selected(row, column));
    if (row >= 0 && column >= 0) {
        i64 viewColumn = column;
        mapColumnGet(viewColumn);
        const ColorValue back = !selected ? iCellBackgroundColor(row, viewColumn)
                                : FocusIsChild() && isActiveWindow()
                                    ? iListHighlightColor()
                                    : iListDisabledHighlightColor();
        // The container's background: its palette's window colour.
        QPalette p = container->palette();
        p.setColor(QPalette::Window, imvaro::toQColor(back));
        container->setPalette(p);
    }
    container->setSelected(selected);
    container->Row = row;
    container->Column = column;
    container->View = this;
    container->setVisible(false);
    if (row < 0 || column < 0) {
        // Parked out of sight (the parent's coordinates), unbound.
        container->Row = -1;
        container->Column = -1;
        adoptContainer(*container);
        // The parent's coordinates: right of and below the control.
        QPoint parked(qtInt(Width() + kParkedBeyond), qtInt(Height() + kParkedBeyond));
        if (container->parentWidget() == this) parked -= pos();
        container->move(parked);
        return;
    }
    placeContainer(row, column, *container);
    {
        FlagScope populating(PopulatingContainer);
        if (activate) {
            container->isActiveCell = true;
            i64 viewColumn = column;
            mapColumnGet(viewColumn);
            iFocusCell(row, viewColumn);
            container->Populate();
            raise(events.PopulateCell, container);
            if (EngineClosed()) return;
            container->setVisible(true);
            container->show();
            container->update();
        }
    }
    const i64 nowRow = rowOf(targetID, row);
    if (nowRow >= 0) InvalidateRowImmediatly(nowRow);
    const i64 before = rowOf(previousID, previousRow);
    if (before >= 0) InvalidateRowImmediatly(before);
    if (isOpen) container->update();
}

// The container under a point.

CellContainerRef DataViewInternals::AdjustContainers(i64 x, i64 y, bool force, bool onlyWhenMoved) {
    assertMainThread("DataViewInternals::AdjustContainers");
    if (EngineClosed()) return nullptr;
    ActiveContainerCell = Pair{};
    const double zoom = lZoom > 0.0 ? lZoom : 1.0;
    const i64 px = trunc64((double(x) + ScrollPositionX()) / zoom);
    const i64 py = trunc64((double(y) + ScrollPositionY()) / zoom);
    const std::optional<Pair> cell = Find_CellFromXY(px, py, false, false);
    const std::shared_ptr<DataSource> source = iDataSource();
    CellContainerRef target;
    if (cell && cell->Left >= 0 && cell->Right >= 0) {
        // What goes live is the instance the grid shows for the cell's container.
        target = liveContainerRef(source->CellContainer(cell->Left, cell->Right));
        if (y < Calculate_HeadingSpace(true)) target = nullptr;
        if (BuiltInScrollers) {
            const TamrinGeometry::IntPoint p{x, y};
            for (const TamrinScrollerClass* bar : {ScrollH.get(), ScrollV.get()})
                if (bar && bar->Maximum() > 0.0 && bar->Visible() && bar->Bounds().Contains(p))
                    target = nullptr;
        }
    }

    // The others go away; copies, since owner handlers run in between.
    std::vector<QPointer<CellContainer>> shown;
    shown.reserve(CellContainerClones.size());
    for (const auto& entry : CellContainerClones)
        if (entry.first) shown.emplace_back(entry.first);
    bool changed = false;
    for (const QPointer<CellContainer>& k : shown) {
        // A handler may have dropped one meanwhile.
        if (!k || k.data() == target.get() || k->Row < 0) continue;
        InvalidateRowImmediatly(k->Row);
        AdjustContainer(-1, -1, shownContainer(k.data()), false, false);
        changed = true;
        if (EngineClosed()) return nullptr;
    }
    if (!target) return nullptr;
    if (!DraggingRows.empty()) return nullptr;

    const bool moved = target->Row != cell->Left || target->Column != cell->Right;
    if (moved || (force && !onlyWhenMoved)) {
        if (target->Row >= 0) InvalidateRowImmediatly(target->Row);
        const std::uint32_t id = std::uint32_t(source->RowID(cell->Left));
        AdjustContainer(cell->Left, cell->Right, target, true, force);
        if (EngineClosed()) return nullptr;
        const i64 row = id ? iDataSource()->RowByID(id) : cell->Left;
        if (row >= 0) InvalidateRowImmediatly(row);
        changed = true;
    }
    if (isOpen && changed) Refresh();
    return target;
}

} // namespace TamrinDataView::Internal
