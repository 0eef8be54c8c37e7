// The engine's text drawing: the one entry for cell and heading texts, the
// single-line drawing with its alignments and truncation (screen and printed
// page), the font it draws in, the decimal separator, a cell's effective wrap
// mode and the check on the text itself. Wrapped text is _multiline.cpp;
// fonts, cutting and drawing a line are platform/ui/TextLine.h.
#include "kit/canvas/CanvasPainting.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/WrapRules.h"
#include "platform/ui/TextLine.h"

#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

constexpr double kRightMarginPoints = 5.0; // on screen, at the canvas's zoom and scale
constexpr double kPrintRightMargin = 3.0;  // on a page, in its units
constexpr double kEntryDefaultTextSize = 12.0;

enum Alignment : std::int64_t { kLeft0 = 0, kLeft = 1, kCentre = 2, kRight = 3, kDecimal = 4 };
enum VerticalAlignment : std::int64_t { kMiddle0 = 0, kTop = 1, kMiddle = 2, kBottom = 3 };

bool isSmallSystem(const QString& name) {
    return name.compare(u"SmallSystem", Qt::CaseInsensitive) == 0;
}

// The baseline in g's top-down units for a band whose bottom edge is on the
// whole unit at or below y + height, placed as the screen drawing places it:
// capitals centred, their tops padding below the band's top, or the baseline
// padding above its bottom. An unknown code puts the baseline on the
// surface's bottom edge (surfaceHeight).
double screenBaseline(double y, double height, double capHeight, std::int64_t vertical,
                      std::int64_t padding, double surfaceHeight) {
    const double bottom = std::ceil(y + height);
    switch (vertical) {
    case kTop:
        return bottom - std::floor(height - capHeight - double(padding));
    case kBottom:
        return bottom - double(padding);
    case kMiddle0:
    case kMiddle:
        return bottom - std::floor((height - capHeight) / 2.0);
    default:
        return surfaceHeight;
    }
}

} // namespace

// ===== text drawing

void DataViewInternals::DrawString(QPainter& g, const QString& text, i64 x, i64 y, i64 width,
                                   i64 height, i64 alignment, i64 verticalAlignment,
                                   const QString& fontName, bool bold, bool italic, double textSize,
                                   ColorValue textColor, bool printing, i64 wrapMode,
                                   bool opaqueBackground, i64 cellPadding) {
    assertMainThread("DataViewInternals::DrawString");
    // Sub-pixel text over a background that is not opaque leaves coloured
    // fringes once the picture is composed; the switch stays on g.
    if (!(opaqueBackground && isMojave)) {
        QFont f = g.font();
        f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoSubpixelAntialias));
        g.setFont(f);
    }
    if (width < 1 || height < 1) return;
    if (textSize == 0.0) textSize = kEntryDefaultTextSize;
    if (wrapMode < 1 || alignment == kDecimal)
        DrawStringTruncated(g, text, double(x), double(y), double(width), double(height), alignment,
                            verticalAlignment, fontName, bold, italic, textSize, textColor,
                            printing, opaqueBackground, cellPadding);
    else
        DrawStringMultiline(g, text, x, y, width, height, alignment, verticalAlignment, fontName,
                            bold, italic, textSize, textColor, printing, opaqueBackground, wrapMode,
                            cellPadding);
}

void DataViewInternals::DrawStringTruncated(QPainter& g, const QString& text, double x, double y,
                                            double width, double height, i64 alignment,
                                            i64 verticalAlignment, const QString& fontName,
                                            bool bold, bool italic, double textSize,
                                            ColorValue textColor, bool printing,
                                            bool /*opaqueBackground*/, i64 cellPadding) {
    assertMainThread("DataViewInternals::DrawStringTruncated");
    using imvaro::ui::ElideMode;
    using imvaro::ui::truncateLine;
    if (alignment < kLeft0 || alignment > kDecimal) return;
    const QPaintDevice* device = g.device();
    if (!device) return;
    const std::optional<QString> checked = stringToNSString(text);
    if (!checked) return;
    const QString line = imvaro::ui::oneLine(*checked);

    QFont font = TextFontFor(device, fontName, bold, italic, textSize);
    font.setStyleStrategy(QFont::StyleStrategy(
        font.styleStrategy() | (g.font().styleStrategy() & QFont::NoSubpixelAntialias)));
    if (const double spacing = WrapRules::characterSpacing(g.font()); spacing != 0.0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, WrapRules::kernForLineSpacing(spacing));
    const QFontMetricsF metrics(font, device);
    const QColor color = imvaro::toQColor(textColor);
    const QString separator = DecimalSeparator();
    const qsizetype separatorAt = separator.isEmpty() ? -1 : line.indexOf(separator);

    if (printing) {
        // A page keeps the font and colour on g for what the printing draws next.
        g.setFont(font);
        g.setPen(color);
        // A line wider than the band is measured only as far as the band.
        const QString shownLine = truncateLine(line, metrics, width, ElideMode::End);
        const double measured =
            shownLine.size() == line.size() ? metrics.horizontalAdvance(line) : width;
        const double shown = std::trunc(measured);
        const double ascent = metrics.ascent();
        const double lineHeight = metrics.height();
        double baseline = ascent + height / 2.0 - lineHeight / 2.0;
        if (verticalAlignment == kTop) baseline = ascent + double(cellPadding);
        if (verticalAlignment == kBottom)
            baseline = ascent + (height - lineHeight) - double(cellPadding);
        double left = x;
        switch (alignment) {
        case kCentre:
            left = x + width / 2.0 - shown / 2.0;
            break;
        case kRight:
            left = x + width - shown - kPrintRightMargin;
            break;
        case kDecimal:
            left = separatorAt >= 0
                       ? x + width -
                             metrics.horizontalAdvance(imvaro::ui::lineWindow(
                                 QStringView(line).left(separatorAt + separator.size()), metrics,
                                 width, true))
                       : x + width - shown;
            break;
        default:
            break;
        }
        g.drawText(QPointF(left, y + baseline), shownLine);
        return;
    }

    const double capHeight = metrics.capHeight();
    QString drawn;
    double left = x;
    double baseline = screenBaseline(y, height, capHeight, verticalAlignment, cellPadding,
                                     std::trunc(TamrinCanvas::graphicsSize(g).height()));
    if (alignment == kDecimal) {
        // Placed on the separator whatever the vertical alignment says, and
        // measured in the font it is drawn in, so the separator starts at the
        // band's right edge also for bold or italic text.
        baseline = std::ceil(y + height) - (height - capHeight) / 2.0;
        if (separatorAt >= 0) {
            // The whole text, placed by its separator; of a long one only
            // what can reach the band is measured and drawn.
            const QString before =
                imvaro::ui::lineWindow(QStringView(line).left(separatorAt), metrics, width, true);
            drawn = before + imvaro::ui::lineWindow(QStringView(line).mid(separatorAt), metrics,
                                                    width, false);
            left = x + width - metrics.horizontalAdvance(before);
        } else {
            drawn = truncateLine(line, metrics, width, ElideMode::Start);
            left = x + width - metrics.horizontalAdvance(drawn);
        }
    } else {
        const double margin = kRightMarginPoints * lZoom * mBackingScale;
        switch (alignment) {
        case kCentre:
            drawn = truncateLine(line, metrics, width, ElideMode::Middle);
            break;
        // Cut to the band less the margin, so the "…" is not left outside it.
        case kRight:
            drawn = truncateLine(line, metrics, std::max(0.0, width - margin), ElideMode::Start);
            break;
        default:
            drawn = truncateLine(line, metrics, width, ElideMode::End);
            break;
        }
        // Measured only where it places the text: a left-aligned line starts
        // at the band's left whatever its width.
        if (alignment == kCentre || alignment == kRight) {
            const double advance = metrics.horizontalAdvance(drawn);
            left = alignment == kCentre ? x + width / 2.0 - advance / 2.0
                                        : x + width - advance - margin;
        }
    }
    imvaro::ui::drawLine(g, drawn, font, color, QPointF(left, baseline));
}

QFont DataViewInternals::TextFontFor(const QPaintDevice* device, const QString& fontName, bool bold,
                                     bool italic, double textSize) const {
    QFont base = imvaro::ui::systemFont();
    double size = textSize;
    if (isSmallSystem(fontName))
        size = imvaro::ui::smallSystemFontSize() * mBackingScale * mZoom;
    else
        base = imvaro::ui::familyFont(fontName);
    QFont font = imvaro::ui::fontForUnits(base, size, device);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QString DataViewInternals::DecimalSeparator() {
    // Kept for the process: a locale change while it runs is not followed.
    static const QString separator = QLocale::system().decimalPoint();
    return separator;
}

DataViewInternals::i64 DataViewInternals::get_cellWrap(i64 row, i64 column) {
    assertMainThread("DataViewInternals::get_cellWrap");
    const std::shared_ptr<DataSource> source = iDataSource();
    i64 mode = source->CellTextWrapMode(row, column);
    if (mode == -1) mode = source->Column(column)->TextWrapMode;
    return mode >= 0 ? mode : iTextWrapMode();
}

std::optional<QString> DataViewInternals::stringToNSString(const QString& text) {
    // A long text is checked once, not at every paint: the last one is held,
    // so its units cannot change in place (a text with the same units is
    // that text), and let go once nothing else holds it. A text over raw
    // data (no capacity of its own) may change under it: checked each time.
    if (mCheckedText.isDetached()) mCheckedText = QString();
    const bool long_ = text.size() >= kCheckedTextLength && text.capacity() > 0;
    if (long_ && text.constData() == mCheckedText.constData() && text.size() == mCheckedText.size())
        return mCheckedTextWellFormed ? std::optional<QString>(text) : std::nullopt;
    const bool wellFormed = imvaro::ui::isWellFormedUtf16(text);
    if (long_) {
        mCheckedText = text;
        mCheckedTextWellFormed = wellFormed;
    }
    if (!wellFormed) return std::nullopt;
    return text;
}

} // namespace TamrinDataView::Internal
