// Wrapped plain text over QTextLayout.
#include "platform/ui/TextBlock.h"

#include "platform/ui/TextLine.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <mutex>

namespace imvaro::ui {

namespace {

// A line whose bottom passes the height by less than this still fits:
// heights come back from the font engine with rounding of their own.
constexpr double kFitTolerance = 1e-6;
// What a line's advance in the layout may differ from the text measured on
// its own, at most, in units: rounding, and a bearing or kerning at the break.
constexpr double kLayoutSlack = 2.0;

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

} // namespace

TextBlock::TextBlock(const QString& text, const QFont& font, double width, WrapAt wrap,
                     BlockAlign align, const QPaintDevice* device)
    : mText(withLineSeparators(text))
    , mLayout(std::make_unique<QTextLayout>(mText, font, device)) {
    QTextOption option(qtAlign(align));
    option.setWrapMode(wrap == WrapAt::Anywhere ? QTextOption::WrapAnywhere
                                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
    mLayout->setTextOption(option);
    mLayout->setCacheEnabled(true);
    const double w = std::max(1.0, width);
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
    if (!tooWide && fits(rest)) return rest;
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
    while (pos > start && !cutFits(pos))
        pos = mLayout->previousCursorPosition(pos);
    while (pos < end) {
        const int next = mLayout->nextCursorPosition(pos);
        if (next <= pos || next >= end || !cutFits(next)) break;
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
