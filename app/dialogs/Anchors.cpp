// Anchored geometry: the distances to the pinned edges stay as designed.
#include "app/dialogs/Anchors.h"

#include "app/shell/DesignScale.h"

namespace imvaro {

namespace {

// One axis: start and length for the parent's new length.
std::pair<int, int> anchoredAxis(int start, int length, int designRoom, int room, bool pinStart,
                                 bool pinEnd) {
    // With designRoom 364, start 20 and length 324 this is 20. At room 400, both pins give start
    // 20 and length 360, while the end pin alone gives start 56 and length 324.
    const int endDistance = designRoom - (start + length);
    // The clamp keeps the length from going negative once the parent is smaller than the two fixed
    // distances together.
    if (pinStart && pinEnd) return {start, std::max(0, room - endDistance - start)};
    // The start may turn negative here in a narrow parent, since the length is kept.
    if (pinEnd) return {room - endDistance - length, length};
    return {start, length};
}

} // namespace

QRect anchoredGeometry(QRect design, QSize designSize, QSize size, Anchors anchors) {
    const auto [x, width] =
        anchoredAxis(design.x(), design.width(), designSize.width(), size.width(),
                     anchors.testFlag(Anchor::Left), anchors.testFlag(Anchor::Right));
    const auto [y, height] =
        anchoredAxis(design.y(), design.height(), designSize.height(), size.height(),
                     anchors.testFlag(Anchor::Top), anchors.testFlag(Anchor::Bottom));
    return QRect(x, y, width, height);
}

void AnchoredLayout::add(QWidget* widget, QRect design, Anchors anchors) {
    widget->setGeometry(design);
    // The pointer is stored without ownership, so the widget must still exist at each later apply
    // or scaleBy.
    mEntries.push_back({widget, design, anchors});
}

void AnchoredLayout::apply(QSize size) const {
    // Computed from the design rectangle, not the widget's present one, so repeated resizing adds
    // up no error.
    for (const Entry& entry : mEntries)
        entry.widget->setGeometry(anchoredGeometry(entry.design, mDesignSize, size, entry.anchors));
}

DesignScale::Factors AnchoredLayout::fitFactors(const QFontMetrics& windowMetrics) const {
    std::vector<DesignScale::Placed> placed;
    placed.reserve(mEntries.size());
    for (const Entry& entry : mEntries)
        placed.push_back({entry.widget, entry.design});
    return DesignScale::factorsFor(placed, windowMetrics);
}

DesignScale::Factors AnchoredLayout::scaleToFit(const QFontMetrics& windowMetrics) {
    const DesignScale::Factors factors = fitFactors(windowMetrics);
    scaleBy(factors);
    return factors;
}

void AnchoredLayout::scaleBy(DesignScale::Factors factors) {
    // Scaled along with the rectangles, because end distances are measured against it. A second
    // call scales the already scaled design again.
    mDesignSize = DesignScale::scaled(mDesignSize, factors);
    for (Entry& entry : mEntries) {
        entry.design = DesignScale::scaled(entry.design, factors);
        entry.widget->setGeometry(entry.design);
    }
}

} // namespace imvaro
