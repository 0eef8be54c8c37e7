// Keeping controls at fixed distances from the edges of their parent as it
// is resized: each control is pinned to some of the four edges, the way the
// window layouts of the dialogs give them. Pinned to left and right (or top
// and bottom) it stretches; pinned to neither it keeps its size and its
// distance from the left (or top).
//
// Threads: main thread only.
#pragma once

#include "app/shell/DesignScale.h"

#include <QFlags>
#include <QFontMetrics>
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

    // Scales the design so that every control's text and the font's line
    // fit (imvaro::DesignScale), places the controls there and returns the
    // factor; 1 where the design already holds them.
    DesignScale::Factors scaleToFit(const QFontMetrics& windowMetrics);
    // The factors scaleToFit would scale by.
    DesignScale::Factors fitFactors(const QFontMetrics& windowMetrics) const;
    // Scales the design, size and rectangles, by the factors.
    void scaleBy(DesignScale::Factors factors);
    QSize designSize() const { return mDesignSize; }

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
