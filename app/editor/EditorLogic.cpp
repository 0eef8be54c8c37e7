// The editor's pure rules: numbers, names, list geometry and the crop
// rectangle. Nothing here touches a widget or a file's contents.
#include "app/editor/EditorLogic.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace EditorLogic {

namespace {

constexpr double kPercent = 100.0;
constexpr double kBytesPerUnit = 1024.0;
constexpr std::int64_t kHundredths = 100;
constexpr int kThousandsGroup = 3;
// A list picture is at most this high; the name sits below it.
constexpr double kPreviewSide = 120.0;
constexpr double kNameBand = 132.0;
constexpr double kRenameFieldOffset = 122.0;

// Floor division, also for a negative numerator.
std::int64_t floorDiv(std::int64_t numerator, std::int64_t denominator) {
    // C++ division truncates toward zero, so -5 / 140 gives 0 with remainder -5; the step down
    // makes it -1. Without it a point just above the content would count as row 0.
    std::int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
    return quotient;
}

} // namespace

ScaleFactors scaleFactors(QSize picture, QSize rendered) {
    // An empty size gives factors of 0, which pictureAt refuses, and the divisions below never see
    // a zero side.
    if (picture.isEmpty() || rendered.isEmpty()) return {};
    return {double(rendered.width()) / picture.width(),
            double(rendered.height()) / picture.height()};
}

QString formatNumber(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    const bool negative = value < 0;
    // Rounding to whole hundredths first lets a carry reach the integer part: 1.999 becomes 200
    // and prints as "2".
    const std::int64_t hundredths =
        imvaro::toInt64Saturating(std::round(std::fabs(value) * kPercent));
    QString digits = QString::number(hundredths / kHundredths);
    // Commas go in from the right, so the positions still to come are not shifted: 1234567 becomes
    // 1234,567, then 1,234,567.
    for (qsizetype at = digits.size() - kThousandsGroup; at > 0; at -= kThousandsGroup)
        digits.insert(at, QLatin1Char(','));
    if (const std::int64_t fraction = hundredths % kHundredths; fraction != 0) {
        // Padding to two digits keeps 5 hundredths as "05" rather than "5". The fraction is not 0
        // here, so the loop stops at a digit.
        QString decimals = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        digits += QLatin1Char('.') + decimals;
    }
    // A value that rounds to nothing, such as -0.001, prints "0" and not "-0".
    return negative && hundredths != 0 ? QLatin1Char('-') + digits : digits;
}

QString sizeLabel(std::int64_t jpegBytes) {
    return QStringLiteral("New File Size:") + formatNumber(double(jpegBytes) / kBytesPerUnit) +
           QLatin1Char('K');
}

QString dimensionLabel(QSize size) {
    return QStringLiteral("Width: %1  Height: %2").arg(size.width()).arg(size.height());
}

QString loadingLabel(std::int64_t done, std::int64_t total) {
    return QStringLiteral("Loading %1 of %2").arg(done).arg(total);
}

QString errorCreatingFile(const QString& fileName) {
    return QStringLiteral("Error Creating File ") + fileName + QLatin1Char('.');
}

std::optional<QString> renamedTo(const QString& text) {
    if (text.isEmpty()) return {};
    return text;
}

std::int64_t rowAt(std::int64_t scrollValue, std::int64_t y) {
    return floorDiv(scrollValue + y, kRowHeight);
}

double nameBaseline(double rowTop, std::int64_t previewheight) {
    // The name rises by half the height the picture lacks: 60 pixels high gives 132 - 30 = 102.
    // The minimum below matters only for pictures over 120 high.
    const double band = kNameBand - (kPreviewSide - double(previewheight)) / 2;
    return rowTop + kPictureTop + std::min(band, kNameBand);
}

int renameFieldTop(double rowTop, std::int64_t previewheight) {
    return imvaro::toIntSaturating(rowTop + kRenameFieldOffset -
                                   (kPreviewSide - double(previewheight)) / 2);
}

int listScrollMaximum(std::int64_t count, int listHeight) {
    // Computed in double, so a huge count saturates instead of overflowing int. Three rows in a
    // list 300 high give 420 - 300 = 120.
    return imvaro::toIntSaturating(
        std::max(0.0, double(kRowHeight) * double(count) - double(listHeight)));
}

Selection normalisedSelection(Selection sel, QSize picture) {
    // The names are references into the by-value parameter, so the caller's selection is
    // untouched.
    auto& [left, top, width, height] = sel;
    // Must come before the clipping, which expects extents that are not negative. Left 50 with
    // width -20 becomes left 30 with width 20.
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
    // The right edge stays put: left -10 with width 30 becomes left 0 with width 20.
    if (left < 0) {
        width += left;
        left = 0;
    }
    if (top < 0) {
        height += top;
        top = 0;
    }
    const std::int64_t pictureWidth = picture.isValid() ? picture.width() : 0;
    const std::int64_t pictureHeight = picture.isValid() ? picture.height() : 0;
    // A left edge beyond the picture makes the width negative: 120 in a picture 100 wide gives
    // -20, which isSelection rejects.
    if (left + width > pictureWidth) width = pictureWidth - left;
    if (top + height > pictureHeight) height = pictureHeight - top;
    return sel;
}

std::optional<QPointF> pictureAt(QPoint point, QPoint scroll, QPoint offset, ScaleFactors s) {
    const auto usable = [](double f) { return std::isfinite(f) && f != 0.0; };
    if (!usable(s.x) || !usable(s.y)) return {};
    // Widened before the sum, so that extreme int coordinates cannot overflow.
    const std::int64_t x = std::int64_t(scroll.x()) + point.x() - offset.x();
    const std::int64_t y = std::int64_t(scroll.y()) + point.y() - offset.y();
    return QPointF(double(x) / s.x, double(y) / s.y);
}

QRectF shownRect(const Selection& sel, ScaleFactors s) {
    return QRectF(double(sel[0]) * s.x, double(sel[1]) * s.y, double(sel[2]) * s.x,
                  double(sel[3]) * s.y);
}

} // namespace EditorLogic
