// Widget pictures of cells and heading: the check box with its five cached
// slots, the pop-up arrows and the date pop-up (one picture each for every
// cell), and the progress bar drawn into one scratch picture per request.
// The widgets themselves are drawn by the style (platform/ui/WidgetPictures.h);
// where a picture goes in a cell is _cellwidgets.cpp, in a heading _heading.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"
#include "platform/ui/WidgetPictures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

// ===== widget pictures

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

constexpr double kCheckBoxSide = 18.0; // points
// The arrows of a pop-up or pull-down button without its frame, points:
// within the 15 points a pop-up cell gives up for them.
constexpr double kArrowsWidth = 13.0;
constexpr double kArrowsHeight = 15.0;
// The date mark: a white sheet with a red bar over its top edge, from 24 to
// 14 points left of the picture's right edge.
constexpr double kMarkLeft = 24.0;
constexpr double kMarkSide = 10.0;
constexpr double kMarkBar = 3.0;

double backingScaleOf(double s) {
    return s > 0.0 && std::isfinite(s) ? s : 1.0;
}

QImage transparent(int w, int h, double ratio) {
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

QImage DataViewInternals::Render_CheckBox(i64 state, bool enabled, ColorValue /*color*/,
                                          QWidget* control) {
    assertMainThread("DataViewInternals::Render_CheckBox");
    if (!isOpen || !control) return {};
    const double s = backingScaleOf(mBackingScale);
    if (!CHeckBoxImageValid || s != CheckboxPicsScale) {
        CheckboxCheckedPic = QImage();
        CheckboxInactiveCheckedPic = QImage();
        CheckboxMixedPic = QImage();
        CheckboxInactiveMixedPic = QImage();
        CheckboxUncheckedPic = QImage();
    }
    CheckboxPicsScale = s;
    const bool active = isActiveWindow();
    const bool lit = active && enabled;
    QImage* slot = state == 1   ? (lit ? &CheckboxCheckedPic : &CheckboxInactiveCheckedPic)
                   : state == 0 ? &CheckboxUncheckedPic
                                : (lit ? &CheckboxMixedPic : &CheckboxInactiveMixedPic);
    if (!slot->isNull()) return *slot;

    const int n = int(std::clamp<i64>(toInt64Saturating(kCheckBoxSide * s), 1, kMaxRowPictureSide));
    const imvaro::ui::CheckState checkState = state == 1   ? imvaro::ui::CheckState::Checked
                                              : state == 0 ? imvaro::ui::CheckState::Unchecked
                                                           : imvaro::ui::CheckState::Mixed;
    const imvaro::ui::WidgetLook look{palette(), active, enabled, s};
    *slot = imvaro::ui::checkBoxPicture(checkState, QSize(n, n), look);
    CHeckBoxImageValid = true;
    return *slot;
}

QImage DataViewInternals::Render_PopupMenu(const QString& /*text*/, ColorValue /*color*/,
                                           const QSize& size, QWidget* control, bool /*flag*/) {
    assertMainThread("DataViewInternals::Render_PopupMenu");
    if (!control || size.width() == 0 || size.height() == 0) return {};
    if (!PopupArrowsImage.isNull()) return PopupArrowsImage;
    const double s = backingScaleOf(mBackingScale);
    const imvaro::ui::WidgetLook look{palette(), isActiveWindow(), isEnabled(), s};
    PopupArrowsImage =
        imvaro::ui::popupArrowsPicture(QSize(imvaro::toIntSaturating(kArrowsWidth * s),
                                             imvaro::toIntSaturating(kArrowsHeight * s)),
                                       false, look);
    return PopupArrowsImage;
}

QImage DataViewInternals::Render_PopupCalendar(const QString& /*text*/, ColorValue /*color*/,
                                               const QSize& size, QWidget* control, bool /*flag*/) {
    assertMainThread("DataViewInternals::Render_PopupCalendar");
    if (!control || size.width() == 0 || size.height() == 0) return {};
    if (!PopupCalImage.isNull()) return PopupCalImage;
    const double s = backingScaleOf(mBackingScale);
    const imvaro::ui::WidgetLook look{palette(), isActiveWindow(), isEnabled(), s};
    const QImage arrows =
        imvaro::ui::popupArrowsPicture(QSize(imvaro::toIntSaturating(kArrowsWidth * s),
                                             imvaro::toIntSaturating(kArrowsHeight * s)),
                                       true, look);
    const int w = std::clamp(size.width(), 1, int(kMaxRowPictureSide));
    const int h = std::clamp(size.height(), 1, int(kMaxRowPictureSide));
    QImage picture = transparent(w, h, s);
    {
        QPainter g(&picture);
        g.setRenderHint(QPainter::Antialiasing, true);
        // Device pixels: the picture's own ratio would scale every unit below.
        g.scale(1.0 / s, 1.0 / s);
        const double aw = double(arrows.width());
        const double ah = double(arrows.height());
        g.drawImage(QRectF(double(w) - aw, double(h) / 2.0 - ah / 2.0, aw, ah), arrows);
        const QPointF origin(double(w) - kMarkLeft * s, double(h) / 2.0);
        const QColor outline = look.palette.color(QPalette::Active, QPalette::ButtonText);
        g.setPen(QPen(outline, std::max(1.0, s * 0.5)));
        g.setBrush(QColor(0xFF, 0xFF, 0xFF));
        g.drawRect(
            QRectF(origin.x(), origin.y() - kMarkSide / 2.0 * s, kMarkSide * s, kMarkSide * s));
        g.setBrush(QColor(0xFF, 0x00, 0x00));
        g.drawRect(QRectF(origin.x(), origin.y() - (kMarkSide / 2.0 + kMarkBar / 2.0) * s,
                          kMarkSide * s, kMarkBar * s));
    }
    PopupCalImage = picture;
    return PopupCalImage;
}

QImage DataViewInternals::Render_ProgressBar(double value, ColorValue /*color*/, const QSize& size,
                                             QWidget* /*control*/) {
    assertMainThread("DataViewInternals::Render_ProgressBar");
    if (!isOpen) return transparent(1, 1, 1.0);
    const double s = backingScaleOf(mBackingScale);
    const int w = std::clamp(size.width(), 1, int(kMaxRowPictureSide));
    const int h = std::clamp(size.height(), 1, int(kMaxRowPictureSide));
    if (ProgressBarPic.isNull() || ProgressBarPic.width() != w || ProgressBarPic.height() != h)
        ProgressBarPic = transparent(w, h, s);
    else
        ProgressBarPic.fill(Qt::transparent);
    ProgressBarPic.setDevicePixelRatio(s);

    // The bar keeps its frame from request to request, as the indicator
    // widget it stands for does: a new width resizes it, a new height alone
    // leaves it, centred in the picture.
    const QSizeF wanted(double(w) / s, double(h) / s);
    if (ProgressBarFrame.isEmpty() || ProgressBarFrame.width() != wanted.width())
        ProgressBarFrame = wanted;
    const double fraction = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    const imvaro::ui::WidgetLook look{palette(), isActiveWindow(), isEnabled(), s};
    const QImage bar = imvaro::ui::progressBarPicture(
        fraction,
        QSize(imvaro::toIntSaturating(ProgressBarFrame.width() * s),
              imvaro::toIntSaturating(ProgressBarFrame.height() * s)),
        look);
    {
        QPainter g(&ProgressBarPic);
        g.scale(1.0 / s, 1.0 / s);
        const double top = (double(h) - ProgressBarFrame.height() * s) / 2.0;
        g.drawImage(QRectF(0.0, top, double(bar.width()), double(bar.height())), bar);
    }
    return ProgressBarPic;
}

void DataViewInternals::resetSharedRenderState() {
    assertMainThread("DataViewInternals::resetSharedRenderState");
    CheckboxPicsScale = 0.0;
    ProgressBarPic = QImage();
}

} // namespace TamrinDataView::Internal
