// The pointer tests' fixture: the input fixture's shown grid, with the
// scrolling layer's drag, move, wheel and menu hooks reachable, Qt's drag
// loop replaced by the test, and the owner's pointer events logged in order.
#pragma once

#include "tests/kit/grid/interaction/InputFixture.h"

#include <QDrag>
#include <string>

namespace inputtest {

class PointerProbe : public InputProbe {
public:
    using InputProbe::ConstructContextualMenuScrollingLayer;
    using InputProbe::ContextualMenuActionScrollingLayer;
    using InputProbe::DuringScroll;
    using InputProbe::EdgeScroll;
    using InputProbe::InputProbe;
    using InputProbe::mBackingScale;
    using InputProbe::MouseDragScrollingLayer;
    using InputProbe::MouseExit;
    using InputProbe::MouseMoveScrollingLayer;
    using InputProbe::MouseWheelOverlayLayer;
    using InputProbe::MouseWheelScrollingLayer;
    std::function<Qt::DropAction(QDrag&)> run; // the user's part in a platform drag
    int drags = 0;
    // The grid's clipboard operations, counted (and still run).
    int copies = 0, cuts = 0, pastes = 0;
    void iCopy() override {
        ++copies;
        InputProbe::iCopy();
    }
    void iCut() override {
        ++cuts;
        InputProbe::iCut();
    }
    void iPaste() override {
        ++pastes;
        InputProbe::iPaste();
    }

protected:
    Qt::DropAction execDrag(QDrag& drag, Qt::DropActions, Qt::DropAction) override {
        ++drags;
        return run ? run(drag) : Qt::IgnoreAction;
    }
};

class PointerFixture : public InputFixture {
protected:
    PointerProbe* makeGrid(QWidget& parent) override {
        probe = place<PointerProbe>(parent);
        return probe;
    }
    // The owner's cell hover events, as "Enter(2,1)", "Move(2,1)", "Exit(2,1)".
    void logHover() {
        const auto note = [this](const char* what, i64 row, i64 column) {
            log.push_back(std::string(what) + "(" + std::to_string(row) + "," +
                          std::to_string(column) + ")");
        };
        grid->events.CellMouseEnter = [note](i64 r, i64 c) { note("Enter", r, c); };
        grid->events.CellMouseExit = [note](i64 r, i64 c) { note("Exit", r, c); };
        grid->events.CellMouseMove = [note](i64 r, i64 c, i64, i64) { note("Move", r, c); };
    }
    // A content point inside a cell: dx, dy from its top-left corner.
    QPointF inCell(i64 row, i64 column, double dx = 5, double dy = 5) {
        const auto rect = grid->Calculate_RectFromCell(row, column, false, false);
        return {double(rect.Left) + dx, double(rect.Top) + dy};
    }
    void dragAt(QPointF p) { probe->MouseDragScrollingLayer(p.x(), p.y()); }
    void moveAt(QPointF p) { probe->MouseMoveScrollingLayer(p.x(), p.y()); }

    PointerProbe* probe = nullptr;
    std::vector<std::string> log;
};

} // namespace inputtest
