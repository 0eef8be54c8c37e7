// One line of plain text: cutting with "…" at the end, middle and start
// (checked by measurement: the result fits, keeps the right ends, never
// splits a character), a long text cut as its shown ends are, fonts sized
// in a device's units, and line breaks.
#include "platform/ui/TextLine.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace imvaro::ui;

namespace {

// One code unit long. The tests rely on that when they drop it with chopped(1), mid(1) or cut + 1.
const QString kEllipsisText(kEllipsis);

// The metrics must be built on the device passed here, as the size is in that device's units.
QFont testFont(const QPaintDevice* device) {
    return fontForUnits(systemFont(), 13.0, device);
}

} // namespace

TEST(TextLine, CutsToFitAtTheEndTheMiddleOrTheStart) {
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF fm(testFont(&device), &device);
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog");
    const double full = fm.horizontalAdvance(text);
    // All fractions are below 1, so the text never fits whole and an ellipsis is required each
    // time.
    for (double width : {full * 0.25, full * 0.5, full * 0.9}) {
        SCOPED_TRACE(width);
        const QString end = truncateLine(text, fm, width, ElideMode::End);
        EXPECT_LE(fm.horizontalAdvance(end), width);
        ASSERT_TRUE(end.endsWith(kEllipsisText));
        EXPECT_TRUE(text.startsWith(end.chopped(1)));
        // The longest such prefix: one more character no longer fits.
        const QString longer = text.left(end.size()) + kEllipsisText;
        // end.size() counts the ellipsis, so text.left(end.size()) keeps one letter more than the
        // cut did: a cut of nine letters and "…" is compared with ten letters and "…". This holds
        // because the text has one code unit per letter.
        EXPECT_GT(fm.horizontalAdvance(longer), width);

        const QString start = truncateLine(text, fm, width, ElideMode::Start);
        EXPECT_LE(fm.horizontalAdvance(start), width);
        ASSERT_TRUE(start.startsWith(kEllipsisText));
        EXPECT_TRUE(text.endsWith(start.mid(1)));

        const QString middle = truncateLine(text, fm, width, ElideMode::Middle);
        EXPECT_LE(fm.horizontalAdvance(middle), width);
        const qsizetype cut = middle.indexOf(kEllipsisText);
        // The position is also the length of the kept head. The check stops the test when the
        // ellipsis is absent (-1) or nothing precedes it (0), as the slices below need both ends.
        ASSERT_GT(cut, 0);
        EXPECT_TRUE(text.startsWith(middle.left(cut)));
        EXPECT_TRUE(text.endsWith(middle.mid(cut + 1)));
        // The head has cut units and the tail size - cut - 1. With 12 units and the ellipsis at 6
        // that is 6 and 5: an odd number of kept letters may differ by one, no more.
        EXPECT_LE(std::abs(cut - (middle.size() - cut - 1)), 1) << "both ends kept alike";
    }
}

TEST(TextLine, FittingEmptyAndTooNarrow) {
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF fm(testFont(&device), &device);
    const QString text = QStringLiteral("fits");
    // The limit is inclusive: a text exactly as wide as the space comes back unchanged.
    EXPECT_EQ(truncateLine(text, fm, fm.horizontalAdvance(text), ElideMode::End), text);
    EXPECT_EQ(truncateLine(QString(), fm, 0, ElideMode::End), QString());
    const double ellipsisWidth = fm.horizontalAdvance(kEllipsisText);
    // Room for the ellipsis and nothing else gives the ellipsis alone. Anything narrower, negative
    // widths included, gives an empty string, so the result never overflows.
    EXPECT_EQ(truncateLine(text, fm, ellipsisWidth, ElideMode::Middle), kEllipsisText);
    EXPECT_TRUE(truncateLine(text, fm, ellipsisWidth * 0.5, ElideMode::End).isEmpty());
    EXPECT_TRUE(truncateLine(text, fm, -3, ElideMode::Start).isEmpty());
}

TEST(TextLine, NeverSplitsACharacter) {
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF fm(testFont(&device), &device);
    // e + combining acute, and a character outside the BMP (a surrogate pair).
    const QString unit = QStringLiteral("e\u0301") + QString::fromUcs4(U"\U0001D11E");
    // Each repeat is four code units and two visible characters, so most unit offsets are wrong
    // places to cut.
    QString text;
    for (int i = 0; i < 20; ++i)
        text += unit;
    for (ElideMode mode : {ElideMode::End, ElideMode::Middle, ElideMode::Start}) {
        for (double fraction : {0.2, 0.45, 0.7}) {
            const QString cut = truncateLine(text, fm, fm.horizontalAdvance(text) * fraction, mode);
            // An empty result would pass all the checks below without testing anything.
            ASSERT_FALSE(cut.isEmpty());
            // Fails on half a surrogate pair, at either side of the cut.
            EXPECT_TRUE(cut.isValidUtf16());
            // The pieces are the kept parts of the text. One that starts with the accent has lost
            // its "e", and one that ends in "e" has lost its accent; empty pieces pass.
            for (const QString& piece : cut.split(kEllipsisText)) {
                EXPECT_FALSE(piece.startsWith(QChar(0x0301)));
                EXPECT_FALSE(piece.endsWith(QChar(u'e')));
            }
        }
    }
}

TEST(TextLine, FontSizesAreInTheDevicesUnits) {
    for (int dpi : {72, 96, 144}) {
        QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
        // QImage stores its resolution in dots per metre, and an inch is 0.0254 m: 96 dpi becomes
        // 3780.
        device.setDotsPerMeterX(qRound(dpi / 0.0254));
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        const QFont f = fontForUnits(systemFont(), 26.0, &device);
        // Binding the font to the device resolves its size at that resolution. The same 26 pixels
        // are 26 points at 72 dpi but 13 at 144, so a size mistaken for points would show here.
        EXPECT_NEAR(QFontInfo(QFont(f, &device)).pixelSize(), 26, 1) << dpi << " dpi";
    }
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    // A size of 0 selects the default size, as the equal heights show.
    const double defaultSize =
        QFontMetricsF(fontForUnits(systemFont(), 0, &device), &device).height();
    EXPECT_DOUBLE_EQ(
        QFontMetricsF(fontForUnits(systemFont(), kDefaultTextSize, &device), &device).height(),
        defaultSize);
    // A huge size has to be bounded before it reaches the font engine.
    EXPECT_LT(QFontMetricsF(fontForUnits(systemFont(), 1e12, &device), &device).height(), 1e5);
    EXPECT_LT(smallSystemFontSize(), systemFontSize());
}

TEST(TextLine, FamiliesAndLineBreaks) {
    // An empty name, "system" in any letter case and a family that is not installed all fall back
    // to the system font.
    EXPECT_EQ(familyFont(u"").families(), systemFont().families());
    EXPECT_EQ(familyFont(u"sYsTeM").families(), systemFont().families());
    EXPECT_EQ(familyFont(u"No Such Family 7f3a").families(), systemFont().families());
    const QStringList installed = QFontDatabase::families();
    // A platform may offer no font families at all; there is then nothing to look up.
    if (!installed.isEmpty()) {
        EXPECT_EQ(familyFont(installed.front()).families().value(0), installed.front());
    }
    // Each break character becomes one space, so "\r\n" leaves two and the length stays at eight.
    EXPECT_EQ(oneLine(QStringLiteral("a\nb\r\nc\u2028d")), QStringLiteral("a b  c d"));
}

TEST(TextLine, ALongTextIsMeasuredOnlyAsFarAsTheBandShows) {
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF fm(testFont(&device), &device);
    // Clusters of one to three units, so the windows' cuts land inside them.
    const QString unit = QStringLiteral("ab e\u0301") + QString::fromUcs4(U"\U0001D11E") +
                         QStringLiteral("x\u0301\u0302");
    // A repeat is ten code units, so the slices of 100, 200 and 2000 units below end between
    // characters, not inside one.
    QString text;
    while (text.size() < 1'000'000)
        text += unit;
    const double width = 120.0;
    // A band shows a start (an end) of a few hundred units, not the million.
    for (bool fromEnd : {false, true}) {
        const QString window = lineWindow(text, fm, width, fromEnd);
        // The window must be wider than the band, or a cut made from it could take the text for
        // one that fits.
        EXPECT_GT(fm.horizontalAdvance(window), width);
        EXPECT_LT(window.size(), 2048) << fromEnd;
        EXPECT_TRUE(fromEnd ? text.endsWith(window) : text.startsWith(window));
        EXPECT_TRUE(window.isValidUtf16());
    }
    EXPECT_EQ(lineWindow(unit, fm, width, false), unit) << "a short text is the window";
    // The cut is the one a short text with the same ends gets, measured whole.
    const QString shortHead = text.left(200);
    const QString shortTail = text.right(200);
    // The short text must overflow by far, so that its own far end cannot influence where the cut
    // falls.
    ASSERT_GT(fm.horizontalAdvance(shortHead), 2 * width);
    EXPECT_EQ(truncateLine(text, fm, width, ElideMode::End),
              truncateLine(shortHead, fm, width, ElideMode::End));
    EXPECT_EQ(truncateLine(text, fm, width, ElideMode::Start),
              truncateLine(shortTail, fm, width, ElideMode::Start));
    EXPECT_EQ(truncateLine(text, fm, width, ElideMode::Middle),
              truncateLine(text.left(100) + text.right(100), fm, width, ElideMode::Middle));
    // Characters of no width longer than the first window: looked past.
    const QString invisible = QString(3000, QChar(0x200B)) + text.left(2000);
    const QString cut = truncateLine(invisible, fm, width, ElideMode::End);
    EXPECT_LE(fm.horizontalAdvance(cut), width + 1e-6);
    // Finding an "a" proves that the search went on past the 3000 invisible characters to the
    // visible ones.
    EXPECT_TRUE(cut.contains(QLatin1Char('a')));
    EXPECT_TRUE(cut.endsWith(kEllipsisText));
}
