// One line of plain text: font sizing against the paint device, the system
// font, cutting with "…" at grapheme boundaries, and drawing at a baseline.
#include "platform/ui/TextLine.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <vector>

namespace imvaro::ui {

namespace {

constexpr double kFallbackDpi = 96.0;
// Measured widths come back with rounding of their own; a line exactly as
// wide as the band still fits.
constexpr double kFitTolerance = 1e-6;

double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : kFallbackDpi;
}

} // namespace

QFont systemFont() {
    return QGuiApplication::font();
}

double systemFontSize() {
    const QFont f = systemFont();
    if (f.pixelSize() > 0) return f.pixelSize();
    return f.pointSizeF() * screenDpi() / 72.0;
}

double smallSystemFontSize() {
    return systemFontSize() * kSmallSystemFontRatio;
}

QFont familyFont(QStringView family) {
    if (family.isEmpty() || family.compare(u"System", Qt::CaseInsensitive) == 0 ||
        !QFontDatabase::hasFamily(family.toString()))
        return systemFont();
    QFont f = systemFont();
    f.setFamilies({family.toString()});
    return f;
}

QFont fontForUnits(const QFont& base, double size, const QPaintDevice* device) {
    if (!(size > 0.0)) size = kDefaultTextSize;
    size = std::min(size, kMaxTextSize);
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : kFallbackDpi;
    QFont f = base;
    f.setPointSizeF(size * 72.0 / dpi);
    return f;
}

QString oneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\u2028' || u == u'\u2029') c = u' ';
    }
    return line;
}

QString truncateLine(const QString& text, const QFontMetricsF& metrics, double width,
                     ElideMode mode) {
    const auto fits = [&](const QString& s) {
        return metrics.horizontalAdvance(s) <= width + kFitTolerance;
    };
    if (text.isEmpty() || fits(text)) return text;
    const QString ellipsis(kEllipsis);
    if (!fits(ellipsis)) return {};

    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
        bounds.push_back(p);
    if (bounds.back() != text.size()) bounds.push_back(text.size());
    const qsizetype graphemes = qsizetype(bounds.size()) - 1;

    const auto candidate = [&](qsizetype kept) {
        switch (mode) {
        case ElideMode::End:
            return text.left(bounds[std::size_t(kept)]) + ellipsis;
        case ElideMode::Start:
            return ellipsis + text.mid(bounds[std::size_t(graphemes - kept)]);
        case ElideMode::Middle: {
            const qsizetype head = (kept + 1) / 2;
            const qsizetype tail = kept / 2;
            return text.left(bounds[std::size_t(head)]) + ellipsis +
                   text.mid(bounds[std::size_t(graphemes - tail)]);
        }
        }
        return ellipsis;
    };

    // Every character takes at least about a unit, so no more than that many
    // are tried: a long text costs the search a few measurements, not its length.
    const double room = std::min(width, double(graphemes));
    qsizetype lo = 0; // "…" alone fits
    qsizetype hi = std::min(graphemes - 1, qsizetype(room) + 2);
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo + 1) / 2;
        if (fits(candidate(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return candidate(lo);
}

void drawLine(QPainter& painter, const QString& text, const QFont& font, const QColor& color,
              const QPointF& origin) {
    if (text.isEmpty()) return;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(origin, text);
    painter.restore();
}

} // namespace imvaro::ui
