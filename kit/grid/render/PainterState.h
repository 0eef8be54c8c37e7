// A painter's state saved for a scope and put back when it ends, also when
// an owner's handler drawing on the painter throws. Only the rendering's
// own bookkeeping; nothing here draws.
#pragma once

#include <QPainter>

namespace TamrinDataView::Internal {

class PainterState {
public:
    explicit PainterState(QPainter& g)
        : mG(g) {
        mG.save();
    }
    ~PainterState() { mG.restore(); }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& mG;
};

} // namespace TamrinDataView::Internal
