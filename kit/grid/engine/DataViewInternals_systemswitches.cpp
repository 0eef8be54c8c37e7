// The three switches that make the grid follow the system's look: list and
// text colours from the colour scheme, heading colours and the native
// heading's metrics, and the system's sort indicator. Turning system
// headers on measures the heading the style draws. The scheme and the theme
// refresh are render/_colorscheme.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"
#include "platform/ui/TextLine.h"

#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

namespace {

// A native table heading's captions are in the small system font: the
// desktop's font size times 11/13, in the grid's units.
i64 systemHeadingTextSize() {
    return std::max<i64>(1,
                         imvaro::toInt64Saturating(std::round(imvaro::ui::smallSystemFontSize())));
}

} // namespace

// ===== system appearance switches

void DataViewInternals::runThemeReaction(const std::function<void()>& react) {
    // A ThemeChanged handler that switches again (or copies the system
    // colours) would start the reaction inside itself without end: it is
    // remembered instead, and the running reaction goes once more.
    if (mInThemeReaction) {
        mThemeReactionPending = true;
        return;
    }
    {
        FlagScope running(mInThemeReaction);
        react();
        if (mThemeReactionPending) {
            mThemeReactionPending = false;
            react();
        }
    }
    mThemeReactionPending = false;
}

i64 DataViewInternals::nativeHeadingHeight() const {
    // The height the style gives a table heading's section in the control's font.
    QStyleOptionHeader option;
    option.initFrom(this);
    option.text = QStringLiteral("X");
    const QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    return std::max<i64>(size.height(), option.fontMetrics.height());
}

void DataViewInternals::set_iUsesSystemHeaders(bool value) {
    assertMainThread("DataViewInternals::set_iUsesSystemHeaders");
    if (EngineClosed()) return;
    UpdateSystemColors();
    mUsesSystemHeaders = value;
    if (value) {
        set_iHeadingFont(SystemFont());
        set_iHeadingHeight(nativeHeadingHeight());
        set_iHeadingTextSize(systemHeadingTextSize());
        runThemeReaction([this] { raise(events.ThemeChanged); });
        if (EngineClosed()) return;
    }
    RenderedHeading = {};
    iRedraw();
}

void DataViewInternals::set_iUsesSystemColors(bool value) {
    assertMainThread("DataViewInternals::set_iUsesSystemColors");
    if (EngineClosed()) return;
    mUsesSystemColors = value;
    runThemeReaction([this] {
        if (!EngineClosed()) doRaiseThemechanged();
    });
}

void DataViewInternals::set_iUsesSystemSortIndicators(bool value) {
    assertMainThread("DataViewInternals::set_iUsesSystemSortIndicators");
    mUsesSystemSortIndicators = value;
    iRedraw();
}

} // namespace TamrinDataView::Internal
