// Wrapped text: breaks between words or anywhere, line breaks in the text,
// the measured size against the lines, which lines fit a height, the rest
// of the text from a line on, and letter spacing in the measure.
#include "platform/ui/TextBlock.h"
#include "platform/ui/TextLine.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace imvaro::ui;

namespace {

// Never painted on: it lends its resolution to the fonts and metrics, so its size does not matter.
QImage device() {
    return QImage(10, 10, QImage::Format_ARGB32_Premultiplied);
}

// The metrics and the blocks must be given this same device, or the widths the tests compute would
// not be those the block wraps at.
QFont font(const QPaintDevice* d) {
    return fontForUnits(systemFont(), 16.0, d);
}

} // namespace

TEST(TextBlock, BreaksBetweenWordsOrAnywhere) {
    const QImage d = device();
    const QFont f = font(&d);
    const QFontMetricsF fm(f, &d);
    const QString text = QStringLiteral("alpha beta gamma");
    const double width = fm.horizontalAdvance(QStringLiteral("alpha beta ga")) + 0.5;
    const TextBlock words(text, f, width, WrapAt::WordOrAnywhere, BlockAlign::Left, &d);
    ASSERT_EQ(words.lineCount(), 2);
    EXPECT_EQ(words.textFrom(1), QStringLiteral("gamma"));
    const TextBlock anywhere(text, f, width, WrapAt::Anywhere, BlockAlign::Left, &d);
    EXPECT_EQ(anywhere.lineCount(), 2);
    EXPECT_NE(anywhere.textFrom(1), QStringLiteral("gamma")) << "cut inside the word";
    // A word longer than a line still breaks with word wrapping.
    const TextBlock longWord(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), f,
                             fm.horizontalAdvance(QStringLiteral("abcdefgh")),
                             WrapAt::WordOrAnywhere, BlockAlign::Left, &d);
    // 26 letters at the width of the first eight need several lines; a word left whole would give
    // one.
    EXPECT_GE(longWord.lineCount(), 3);
}

TEST(TextBlock, MeasuresItsLinesAndTellsWhichFit) {
    const QImage d = device();
    const QFont f = font(&d);
    const TextBlock block(QStringLiteral("one\ntwo\r\nthree\rfour"), f, 500.0,
                          WrapAt::WordOrAnywhere, BlockAlign::Left, &d);
    // Three separators make four lines: "\r\n" is one break, and a lone "\r" is one too. The width
    // of 500 keeps wrapping from adding others.
    ASSERT_EQ(block.lineCount(), 4);
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        // Compared before the line's own height is added, so each line must start exactly where
        // the one above ends, with no gap between.
        EXPECT_DOUBLE_EQ(block.lineTop(i), sum);
        sum += block.lineHeight(i);
    }
    EXPECT_DOUBLE_EQ(block.naturalSize().height(), sum);
    EXPECT_EQ(block.linesWithin(sum), 4);
    // A line counts when its whole height fits: two and a half heights hold two lines, and one
    // unit holds none.
    EXPECT_EQ(block.linesWithin(block.lineHeight(0) * 2.5), 2);
    EXPECT_EQ(block.linesWithin(1.0), 0);
    EXPECT_EQ(block.textFrom(2), QStringLiteral("three four")) << "breaks read as spaces";
    // QSizeF is empty when either side is zero or less, so this does not demand that both are
    // zero.
    EXPECT_TRUE(TextBlock(QString(), f, 100.0, WrapAt::Anywhere, BlockAlign::Left, &d)
                    .naturalSize()
                    .isEmpty());
}

TEST(TextBlock, AlignsLinesAndCountsLetterSpacing) {
    const QImage d = device();
    QFont f = font(&d);
    const QString text = QStringLiteral("abc");
    const TextBlock plain(text, f, 300.0, WrapAt::Anywhere, BlockAlign::Left, &d);
    const TextBlock right(text, f, 300.0, WrapAt::Anywhere, BlockAlign::Right, &d);
    const TextBlock centre(text, f, 300.0, WrapAt::Anywhere, BlockAlign::Centre, &d);
    // Taken from the left-aligned block as the reference: the free space is 300 - w, all of it
    // left of a right-aligned line and half of it left of a centred one.
    const double w = plain.naturalSize().width();
    EXPECT_NEAR(plain.lineLeft(0), 0.0, 0.01);
    EXPECT_NEAR(right.lineLeft(0), 300.0 - w, 0.5);
    EXPECT_NEAR(centre.lineLeft(0), (300.0 - w) / 2.0, 0.5);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.4);
    const TextBlock spaced(text, f, 300.0, WrapAt::Anywhere, BlockAlign::Left, &d);
    // The spacing follows each letter, the last included: 3 * 2.4 = 7.2. Counting just the two
    // gaps gives 4.8, which the tolerance of 1 rejects.
    EXPECT_NEAR(spaced.naturalSize().width() - w, 3 * 2.4, 1.0);
}

// The cut of a line's rest is truncateLine's, whatever the width and the
// wrapping, line breaks and characters of more than one code unit included.
TEST(TextBlock, TheRestOfALineIsCutAsTruncateLineCutsIt) {
    const QImage d = device();
    const QFont f = font(&d);
    const QFontMetricsF fm(f, &d);
    for (const QString& text :
         {QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa"),
          QStringLiteral("IMG_2041_holiday_at_the_seaside_with_a_long_name.jpg"),
          QStringLiteral("short\nline then a much longer line after the break"),
          QStringLiteral(
              "e\u0301e\u0301 accents \U0001F600 and a word-that-is-very-long-indeed")}) {
        for (WrapAt wrap : {WrapAt::WordOrAnywhere, WrapAt::Anywhere})
            for (double width : {40.0, 77.0, 130.0, 260.0}) {
                // The same width serves for wrapping and for cutting. A narrow one gives many
                // lines, so the cut is tried from many starting points in each text.
                const TextBlock block(text, f, width, wrap, BlockAlign::Left, &d);
                for (int i = 0; i < block.lineCount(); ++i) {
                    SCOPED_TRACE(testing::Message()
                                 << text.toStdString() << " " << width << " " << i);
                    // textFrom(i) runs to the end of the text, not of line i, so truncateLine on
                    // it is the slow but plain reference that textFromCut has to match exactly.
                    EXPECT_EQ(block.textFromCut(i, width, fm),
                              truncateLine(block.textFrom(i), fm, width, ElideMode::End));
                }
            }
    }
}
