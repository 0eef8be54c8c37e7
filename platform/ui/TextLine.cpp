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
#include <atomic>
#include <cmath>
#include <cstdint>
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
    QFont f = base;
    f.setPointSizeF(size / unitsPerPoint(device));
    return f;
}

double unitsPerPoint(const QPaintDevice* device) {
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : kFallbackDpi;
    return dpi / 72.0;
}

namespace {

// Whether any unit of [begin, end) satisfies test, read in blocks without a
// branch inside one, which the compiler vectorises: a long text is scanned
// at memory speed.
template <class Test> bool anyUnit(const char16_t* begin, const char16_t* end, Test test) {
    constexpr std::ptrdiff_t kBlock = 1024;
    while (begin < end) {
        const std::ptrdiff_t n = std::min(kBlock, end - begin);
        std::uint16_t found = 0;
        for (std::ptrdiff_t i = 0; i < n; ++i)
            found |= test(std::uint16_t(begin[i]));
        if (found != 0) return true;
        begin += n;
    }
    return false;
}

// All ones for a line or paragraph break, else 0; in 16 bits, as the units are.
std::uint16_t isBreakUnit(std::uint16_t u) {
    return std::uint16_t(-int(u == 0x0Au) | -int(u == 0x0Du) |
                         -int(std::uint16_t(u | 1u) == 0x2029u));
}

std::uint16_t isSurrogateUnit(std::uint16_t u) {
    return std::uint16_t(-int(std::uint16_t(u & 0xF800u) == 0xD800u));
}

} // namespace

QString oneLine(const QString& text) {
    // Read first, copied only when there is a break to replace: a long text
    // without one is shared, not copied.
    const char16_t* const units = QStringView(text).utf16();
    if (!anyUnit(units, units + text.size(), isBreakUnit)) return text;
    QString line = text;
    for (QChar& c : line)
        if (isBreakUnit(c.unicode()) != 0) c = u' ';
    return line;
}

namespace {
std::atomic<std::uint64_t> gUnitsChecked{0};
} // namespace

std::uint64_t unitsCheckedUtf16() {
    return gUnitsChecked.load(std::memory_order_relaxed);
}

bool isWellFormedUtf16(const QString& text) {
    gUnitsChecked.fetch_add(std::uint64_t(text.size()), std::memory_order_relaxed);
    // Surrogates are rare: the pairing is checked only in a text that has one.
    const char16_t* const units = QStringView(text).utf16();
    if (!anyUnit(units, units + text.size(), isSurrogateUnit)) return true;
    return text.isValidUtf16();
}

namespace {

// Where a window of a text starts measuring, in UTF-16 units; it doubles
// while the window is not yet as wide as the band.
constexpr qsizetype kFirstWindow = 256;

// A cut at unit cut that does not part a surrogate pair: moved past the
// low half.
qsizetype wholeCodePoint(QStringView text, qsizetype cut) {
    if (cut > 0 && cut < text.size() && text[cut].isLowSurrogate() &&
        text[cut - 1].isHighSurrogate())
        return cut + 1;
    return cut;
}

// The grapheme boundaries of text (ascending, from 0 to its size).
std::vector<qsizetype> graphemeBounds(const QString& text) {
    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
        bounds.push_back(p);
    if (bounds.back() != text.size()) bounds.push_back(text.size());
    return bounds;
}

} // namespace

QString lineWindow(QStringView text, const QFontMetricsF& metrics, double width, bool fromEnd) {
    for (qsizetype k = kFirstWindow; k < text.size(); k *= 2) {
        const qsizetype cut = wholeCodePoint(text, fromEnd ? text.size() - k : k);
        const QString window = (fromEnd ? text.mid(cut) : text.left(cut)).toString();
        if (metrics.horizontalAdvance(window) > width + kFitTolerance) return window;
        // Characters of little or no width: further in.
    }
    return text.toString();
}

bool widerThan(QStringView text, const QFontMetricsF& metrics, double width) {
    const QString head = lineWindow(text, metrics, width, false);
    return head.size() < text.size() || metrics.horizontalAdvance(head) > width + kFitTolerance;
}

QString truncateLine(const QString& text, const QFontMetricsF& metrics, double width,
                     ElideMode mode) {
    const auto fits = [&](const QString& s) {
        return metrics.horizontalAdvance(s) <= width + kFitTolerance;
    };
    if (text.isEmpty()) return text;
    // Only as much of a long text is measured as the band can show: a start
    // (and an end) wider than the band; the rest lies beyond "…" whatever it
    // holds.
    // A text no longer than the first window is never windowed.
    const bool mayWindow = text.size() > kFirstWindow;
    const QString head = mode == ElideMode::Start || !mayWindow
                             ? QString()
                             : lineWindow(text, metrics, width, false);
    const QString tail =
        mode == ElideMode::End || !mayWindow ? QString() : lineWindow(text, metrics, width, true);
    const qsizetype n = text.size();
    const bool windowed = mayWindow && (mode == ElideMode::Start || head.size() < n) &&
                          (mode == ElideMode::End || tail.size() < n) &&
                          head.size() + tail.size() <= n;
    if (!windowed && fits(text)) return text;
    const QString ellipsis(kEllipsis);
    if (!fits(ellipsis)) return {};

    // Grapheme boundaries as offsets into text: from its start (heads) and
    // from its end (tails). A window's own cut may fall inside a grapheme,
    // so it is no boundary: no kept part reaches it, since the window alone
    // is already wider than the band.
    std::vector<qsizetype> heads;
    std::vector<qsizetype> tails; // descending offsets, from n
    if (!windowed) {
        heads = graphemeBounds(text);
        tails.assign(heads.rbegin(), heads.rend());
    } else {
        if (mode != ElideMode::Start) {
            heads = graphemeBounds(head);
            heads.pop_back();
        }
        if (mode != ElideMode::End) {
            const std::vector<qsizetype> inTail = graphemeBounds(tail);
            const qsizetype start = n - tail.size();
            for (auto b = inTail.rbegin(); b != inTail.rend(); ++b)
                if (*b > 0) tails.push_back(start + *b);
        }
    }
    const qsizetype headCount = qsizetype(heads.size()) - 1;
    const qsizetype tailCount = qsizetype(tails.size()) - 1;
    qsizetype graphemes = 0;
    switch (mode) {
    case ElideMode::End:
        graphemes = headCount;
        break;
    case ElideMode::Start:
        graphemes = tailCount;
        break;
    case ElideMode::Middle:
        graphemes = windowed ? std::min(2 * headCount, 2 * tailCount + 1) : headCount;
        break;
    }

    const auto candidate = [&](qsizetype kept) {
        switch (mode) {
        case ElideMode::End:
            return text.left(heads[std::size_t(kept)]) + ellipsis;
        case ElideMode::Start:
            return ellipsis + text.mid(tails[std::size_t(kept)]);
        case ElideMode::Middle: {
            const qsizetype front = (kept + 1) / 2;
            const qsizetype back = kept / 2;
            return text.left(heads[std::size_t(front)]) + ellipsis +
                   text.mid(tails[std::size_t(back)]);
        }
        }
        return ellipsis;
    };

    // The search runs over what was measured: a long text costs it a few
    // measurements of its shown ends, not of its length.
    qsizetype lo = 0; // "…" alone fits
    qsizetype hi = windowed ? graphemes : graphemes - 1;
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
