// Keeping controls at fixed distances from the edges of their parent as it
// is resized: each control is pinned to some of the four edges, the way the
// window layouts of the dialogs give them. Pinned to left and right (or top
// and bottom) it stretches; pinned to neither it keeps its size and its
// distance from the left (or top).
//
// Threads: main thread only.
#pragma once

#include <QFlags>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace imvaro {

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

// The rectangle of a control designed at `design` in a parent of `designSize`
// once the parent has `size`.
QRect anchoredGeometry(QRect design, QSize designSize, QSize size, Anchors anchors);

// The controls of one parent with their design rectangles; apply() moves
// them for the parent's present size (call it from the parent's resizeEvent).
class AnchoredLayout {
public:
    explicit AnchoredLayout(QSize designSize)
        : mDesignSize(designSize) {}

    // Places the widget at its design rectangle and remembers its anchors.
    void add(QWidget* widget, QRect design, Anchors anchors);
    void apply(QSize size) const;

private:
    struct Entry {
        QWidget* widget = nullptr;
        QRect design;
        Anchors anchors;
    };
    QSize mDesignSize;
    std::vector<Entry> mEntries;
};

} // namespace imvaro
