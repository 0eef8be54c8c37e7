// Wrapped plain text over QTextLayout.
#include "platform/ui/TextBlock.h"

#include "platform/ui/TextLine.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace imvaro::ui {

namespace {

// A line whose bottom passes the height by less than this still fits:
// heights come back from the font engine with rounding of their own.
constexpr double kFitTolerance = 1e-6;
// What a line's advance in the layout may differ from the text measured on
// its own, at most, in units: rounding, and a bearing or kerning at the break.
constexpr double kLayoutSlack = 2.0;
// How many characters the cut moves from the layout's estimate before the
// one-line search takes over.
constexpr int kCutSteps = 16;

std::atomic<std::uint64_t> gUnitsLaidOut{0};

// A window of the walk: this many units from a line's start, doubled while
// it holds too few lines; its last kSettledLines lines are laid out again
// with the next window (the window's end may have moved their breaks).
constexpr qsizetype kWalkWindow = 16384;
constexpr int kSettledLines = 3;

bool isBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// QTextLayout breaks lines at the Unicode separators only.
QString withLineSeparators(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar& c : s)
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) c = QChar::LineSeparator;
    return s;
}

Qt::Alignment qtAlign(BlockAlign a) {
    switch (a) {
    case BlockAlign::Centre:
        return Qt::AlignHCenter;
    case BlockAlign::Right:
        return Qt::AlignRight;
    case BlockAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

// No character that runs right to left, or starts such a run: the layout's
// x then grows with the text.
bool leftToRightOnly(const QString& text) {
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirAN:
            return false;
        default:
            break;
        }
    }
    return true;
}

// The same few fonts, cut after cut: the "…" is measured once per font and
// device resolution. The font is kept on the heap for good, never destroyed
// after the application's fonts are gone.
double ellipsisAdvance(const QFont& font, int dpi, const QFontMetricsF& metrics) {
    static std::mutex guard;
    static QFont* cachedFont = nullptr;
    static int cachedDpi = -1;
    static double cachedWidth = 0.0;
    const std::lock_guard<std::mutex> lock(guard);
    if (!cachedFont || cachedDpi != dpi || !(*cachedFont == font)) {
        cachedWidth = metrics.horizontalAdvance(QString(kEllipsis));
        if (cachedFont)
            *cachedFont = font;
        else
            cachedFont = new QFont(font);
        cachedDpi = dpi;
    }
    return cachedWidth;
}

QTextOption optionFor(WrapAt wrap, BlockAlign align) {
    QTextOption option(qtAlign(align));
    option.setWrapMode(wrap == WrapAt::Anywhere ? QTextOption::WrapAnywhere
                                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

double layoutWidth(double width) {
    return std::clamp(width, 1.0, kMaxLineWidth);
}

} // namespace

std::uint64_t unitsLaidOut() {
    return gUnitsLaidOut.load(std::memory_order_relaxed);
}

void WrappedLine::draw(QPainter& painter, const QPointF& topLeft) const {
    if (line.isValid()) line.draw(&painter, topLeft + QPointF(0.0, top - line.y()));
}

void walkWrappedLines(const QString& text, const QFont& font, double width, WrapAt wrap,
                      BlockAlign align, const QPaintDevice* device, qsizetype from, double fromTop,
                      const std::function<bool(const WrappedLine&)>& each) {
    const qsizetype n = text.size();
    const double w = layoutWidth(width);
    const QTextOption option = optionFor(wrap, align);
    qsizetype pos = std::clamp<qsizetype>(from, 0, n);
    double top = fromTop;
    std::optional<WrappedLine> empty; // an empty line's height and ascent, laid out once
    for (;;) {
        // Breaks at a line's start are empty lines; the last break of the
        // text is laid out, since the layout gives the line after it too.
        while (pos < n && isBreak(text[pos])) {
            const qsizetype length =
                text[pos] == u'\r' && pos + 1 < n && text[pos + 1] == u'\n' ? 2 : 1;
            if (pos + length >= n) break;
            if (!empty) {
                QTextLayout one(QString(QChar::LineSeparator), font, device);
                one.setTextOption(option);
                one.beginLayout();
                QTextLine first = one.createLine();
                first.setLineWidth(w);
                one.endLayout();
                gUnitsLaidOut.fetch_add(1, std::memory_order_relaxed);
                empty.emplace();
                empty->height = first.height();
                empty->ascent = first.ascent();
            }
            WrappedLine line = *empty;
            line.start = pos;
            line.end = pos + length;
            line.top = top;
            if (!each(line)) return;
            top += line.height;
            pos += length;
        }
        for (qsizetype size = kWalkWindow;; size *= 2) {
            qsizetype end = pos + std::min(size, n - pos);
            // Neither a surrogate pair nor a CR LF is parted.
            if (end < n && end > pos &&
                ((text[end].isLowSurrogate() && text[end - 1].isHighSurrogate()) ||
                 (text[end] == u'\n' && text[end - 1] == u'\r')))
                ++end;
            const bool last = end >= n;
            // The window as the layout takes it, and where its CR LFs (one
            // separator each) were, to find the text's units again.
            QString piece = text.mid(pos, end - pos);
            std::vector<qsizetype> joined;
            for (qsizetype i = 0; i + 1 < piece.size(); ++i)
                if (piece[i] == u'\r' && piece[i + 1] == u'\n')
                    joined.push_back(i - qsizetype(joined.size()));
            piece = withLineSeparators(piece);
            const auto unitOf = [&](qsizetype at) {
                const auto before = std::upper_bound(joined.begin(), joined.end(), at - 1);
                return pos + at + qsizetype(before - joined.begin());
            };
            QTextLayout layout(piece, font, device);
            layout.setTextOption(option);
            layout.setCacheEnabled(true);
            gUnitsLaidOut.fetch_add(std::uint64_t(piece.size()), std::memory_order_relaxed);
            double y = 0.0;
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(w);
                line.setPosition(QPointF(0.0, y));
                y += line.height();
            }
            layout.endLayout();
            const int count = layout.lineCount();
            const int settled = last ? count : count - kSettledLines;
            if (settled < 1) {
                if (last) return;
                continue; // too few lines to trust: a wider window
            }
            for (int i = 0; i < settled; ++i) {
                const QTextLine line = layout.lineAt(i);
                WrappedLine handed;
                handed.start = unitOf(line.textStart());
                handed.end = unitOf(line.textStart() + line.textLength());
                handed.top = top;
                handed.height = line.height();
                handed.ascent = line.ascent();
                handed.line = line;
                if (!each(handed)) return;
                top += handed.height;
            }
            if (last) return;
            const qsizetype next = unitOf(layout.lineAt(settled).textStart());
            if (next <= pos) continue;
            pos = next;
            break;
        }
    }
}

TextBlock::TextBlock(const QString& text, const QFont& font, double width, WrapAt wrap,
                     BlockAlign align, const QPaintDevice* device)
    : mText(withLineSeparators(text))
    , mLayout(std::make_unique<QTextLayout>(mText, font, device)) {
    mLayout->setTextOption(optionFor(wrap, align));
    mLayout->setCacheEnabled(true);
    gUnitsLaidOut.fetch_add(std::uint64_t(mText.size()), std::memory_order_relaxed);
    const double w = layoutWidth(width);
    mDpi = device ? device->logicalDpiY() : 0;
    double y = 0.0;
    double widest = 0.0;
    mLayout->beginLayout();
    for (QTextLine line = mLayout->createLine(); line.isValid(); line = mLayout->createLine()) {
        line.setLineWidth(w);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    mLayout->endLayout();
    mNatural = mText.isEmpty() ? QSizeF() : QSizeF(widest, y);
}

int TextBlock::lineCount() const {
    return mLayout->lineCount();
}

int TextBlock::linesWithin(double height) const {
    int n = 0;
    for (; n < mLayout->lineCount(); ++n) {
        const QTextLine line = mLayout->lineAt(n);
        if (line.y() + line.height() > height + kFitTolerance) break;
    }
    return n;
}

double TextBlock::lineTop(int i) const {
    return mLayout->lineAt(i).y();
}

double TextBlock::lineHeight(int i) const {
    return mLayout->lineAt(i).height();
}

double TextBlock::lineAscent(int i) const {
    return mLayout->lineAt(i).ascent();
}

double TextBlock::lineLeft(int i) const {
    return mLayout->lineAt(i).naturalTextRect().left();
}

QString TextBlock::textFrom(int i) const {
    const QTextLine line = mLayout->lineAt(i);
    if (!line.isValid()) return {};
    return oneLine(mText.mid(line.textStart()));
}

QString TextBlock::textFromCut(int i, double width, const QFontMetricsF& metrics) const {
    const QTextLine line = mLayout->lineAt(i);
    if (!line.isValid()) return {};
    const int start = line.textStart();
    const QString rest = oneLine(mText.mid(start));
    const auto fits = [&](const QString& t) {
        return metrics.horizontalAdvance(t) <= width + kFitTolerance;
    };
    const int end = int(mText.size());
    // From the first line the rest is the whole text, which the layout has
    // measured already: its lines' advances add up to no more than the
    // measured width (the same glyphs), so a sum well past the width needs
    // no measuring. Breaks in the text become spaces in the rest: measured.
    bool tooWide = false;
    if (start == 0 && !mText.contains(QChar::LineSeparator)) {
        double sum = 0.0;
        for (int k = 0; k < mLayout->lineCount(); ++k)
            sum += mLayout->lineAt(k).horizontalAdvance();
        tooWide = sum > width + kLayoutSlack * double(mLayout->lineCount() + 1);
    }
    if (!tooWide && !widerThan(rest, metrics, width)) return rest;
    // A line the layout gives no width (spaces, which it does not count at
    // a line's end) is no guide to the cut: the one-line search finds it.
    if (line.textLength() > 0 && !(line.naturalTextWidth() > 0.0))
        return truncateLine(rest, metrics, width, ElideMode::End);
    const QString ellipsis(kEllipsis);
    const double ellipsisWidth = ellipsisAdvance(mLayout->font(), mDpi, metrics);
    if (!(ellipsisWidth <= width + kFitTolerance)) return {};
    // Where the line reaches the width less the "…", as the layout measured
    // it; then the cut itself is measured, and moved by whole characters.
    int pos = line.xToCursor(line.naturalTextRect().left() + width - ellipsisWidth,
                             QTextLine::CursorOnCharacter);
    pos = std::clamp(pos, start, end);
    if (!mLayout->isValidCursorPosition(pos)) pos = mLayout->previousCursorPosition(pos);
    const auto cut = [&](int p) { return rest.left(p - start) + ellipsis; };
    // On the first line of left-to-right text a cut's width is, within the
    // slack, the layout's advance to it and the "…": a cut clearly inside or
    // past the width is decided without measuring, one near it measured.
    const bool judged = start == 0 && leftToRightOnly(mText);
    const double lineStartX = judged ? line.cursorToX(start) : 0.0;
    const int lineEnd = start + line.textLength();
    const auto cutFits = [&](int p) {
        if (judged && p <= lineEnd) {
            const double w = line.cursorToX(p) - lineStartX + ellipsisWidth;
            if (w + kLayoutSlack <= width) return true;
            if (w - kLayoutSlack > width + kFitTolerance) return false;
        }
        return fits(cut(p));
    };
    // The layout's line is no guide where it gives characters no width that
    // the line of the rest gives one (a line of spaces, whose trailing
    // spaces the layout does not count): after a few steps the rest is cut
    // by the one-line search, which measures only what the band shows.
    int steps = 0;
    while (pos > start && !cutFits(pos)) {
        if (++steps > kCutSteps) return truncateLine(rest, metrics, width, ElideMode::End);
        pos = mLayout->previousCursorPosition(pos);
    }
    while (pos < end) {
        const int next = mLayout->nextCursorPosition(pos);
        if (next <= pos || next >= end || !cutFits(next)) break;
        if (++steps > kCutSteps) return truncateLine(rest, metrics, width, ElideMode::End);
        pos = next;
    }
    return cut(pos);
}

void TextBlock::drawLines(QPainter& painter, const QPointF& topLeft, int first, int count,
                          const QColor& color) const {
    const int last = std::min(mLayout->lineCount(), first + count);
    if (first < 0 || first >= last) return;
    const QPen old = painter.pen();
    painter.setPen(color);
    for (int i = first; i < last; ++i)
        mLayout->lineAt(i).draw(&painter, topLeft);
    painter.setPen(old);
}

} // namespace imvaro::ui
