// Wrapped text through the engine's text entry: a text that fits is drawn
// whole and the same in any taller band; one that overflows shows the lines
// that fit, inside the band wherever the band lies in the picture, the last
// of them the rest of the text cut with "…"; a band that holds one line
// centres it; the frame rules by number; a character spacing as letter
// spacing; word and character breaking; a printed page draws every line; a
// long text draws what its start alone draws, and a tall band of it the
// whole text's lines.
// Checked by measurement (QFontMetricsF, the cut of platform/ui/TextLine.h)
// and by the pixels drawn.
#include "kit/grid/render/WrapRules.h"
#include "platform/ui/TextBlock.h"
#include "platform/ui/TextLine.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <QImage>
#include <QPainter>

using namespace enginetest;
namespace WR = TamrinDataView::Internal::WrapRules;

namespace {

constexpr int kW = 360;
constexpr int kH = 200;
constexpr double kSize = 16.0;
const QString kWords = QStringLiteral(
    "Batch list entries wrap over several lines when their file names are long enough");

QRect ink(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) r |= QRect(x, y, 1, 1);
    return r;
}

class Wrapped : public EngineFixture {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        grid = new EngineProbe(window.get());
        steppedTime.attach(*grid);
    }
    QImage blank() const {
        QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }
    QImage draw(const QString& text, i64 x, i64 y, i64 width, i64 height, i64 vertical = 1,
                i64 padding = 0, i64 wrap = 1, i64 alignment = 0, bool printing = false,
                double spacing = 0.0) {
        QImage image = blank();
        QPainter g(&image);
        if (spacing != 0.0) {
            QFont f = g.font();
            f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
            g.setFont(f);
        }
        grid->DrawString(g, text, x, y, width, height, alignment, vertical, QString(), false, false,
                         kSize, 0x00000000u, printing, wrap, true, padding);
        return image;
    }
    QFont font() const {
        const QImage d = blank();
        return grid->TextFontFor(&d, QString(), false, false, kSize);
    }
    QFontMetricsF metrics() const {
        const QImage d = blank();
        return QFontMetricsF(font(), &d);
    }
};

} // namespace

TEST(WrapRulesTest, TheFrameFollowsTheAlignmentAndNeverFallsUnderOneCapital) {
    // Top and bottom keep their padding; middle centres.
    EXPECT_DOUBLE_EQ(WR::wrappedFrame(10, 100, 9, 40, 1, 4, 500).top, 14.0);
    EXPECT_DOUBLE_EQ(WR::wrappedFrame(10, 100, 9, 40, 3, 4, 500).top, 66.0);
    EXPECT_DOUBLE_EQ(WR::wrappedFrame(10, 100, 9, 40, 2, 4, 500).top, 40.0);
    EXPECT_DOUBLE_EQ(WR::wrappedFrame(10, 100, 9, 40, 0, 4, 500).top, 40.0);
    EXPECT_DOUBLE_EQ(WR::wrappedFrame(10, 100, 9, 40, 2, 0, 500).height, 40.0);
    EXPECT_DOUBLE_EQ(WR::wrappedFrame(10, 30, 9, 40, 2, 0, 500).height, 30.0) << "cut to the band";
    // With padding at the top the frame ends at the band's bottom, not padding below it.
    const WR::Frame padded = WR::wrappedFrame(10, 100, 9, 140, 1, 4, 500);
    EXPECT_DOUBLE_EQ(padded.top + padded.height, 110.0);
    // A band lower than the cap height + 1: the frame is C + 1 high and rests
    // on the band's bottom.
    const WR::Frame low = WR::wrappedFrame(10, 5, 9.5, 40, 2, 0, 500);
    EXPECT_DOUBLE_EQ(low.height, 10.5);
    EXPECT_DOUBLE_EQ(low.top + low.height, 15.0);
    EXPECT_DOUBLE_EQ(WR::wrappedFrame(10, 100, 9, 40, 7, 0, 500).top, 460.0)
        << "unknown codes: the bottom of the surface";
    EXPECT_DOUBLE_EQ(WR::kernForSpacing(10.0, 24.0), 2.4);
    EXPECT_DOUBLE_EQ(WR::printFirstBaseline(12, 100, 300, 2, 0), 12.0)
        << "a text taller than the band starts at its top";
    EXPECT_DOUBLE_EQ(WR::printFirstBaseline(12, 100, 40, 1, 5), 17.0);
    EXPECT_DOUBLE_EQ(WR::printFirstBaseline(12, 100, 40, 3, 5), 67.0);
    EXPECT_DOUBLE_EQ(WR::printFirstBaseline(12, 100, 40, 9, 5), 0.0);
}

TEST_F(Wrapped, AFittingTextIsDrawnWholeWhateverRoomIsLeft) {
    const QFontMetricsF fm = metrics();
    const i64 lines4 = i64(std::ceil(fm.height() * 4));
    const QImage fitted = draw(kWords, 20, 10, 220, lines4 + 10);
    const QRect r = ink(fitted);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(fitted, draw(kWords, 20, 10, 220, lines4 + 60)) << "top-aligned: more room, same";
    EXPECT_GE(r.left(), 19);
    EXPECT_LE(r.right(), 20 + 220);
    EXPECT_GT(r.height(), fm.height() * 2) << "over several lines";
    // A text that measures nothing goes to the one-line drawing: nothing.
    EXPECT_TRUE(ink(draw(QString(), 20, 10, 220, 100)).isEmpty());
}

// The band lies low in a tall picture, as a short cell in a tall row does:
// the lines that fit stay inside the band, and the last one is the rest of
// the text cut with "…".
TEST_F(Wrapped, AnOverflowingTextShowsTheLinesThatFitEndingInAnEllipsis) {
    const QFontMetricsF fm = metrics();
    const double line = fm.height();
    constexpr i64 x = 30, width = 200, padding = 5;
    for (i64 y : {0, 40, 120}) {
        SCOPED_TRACE(y);
        const i64 height = i64(std::ceil(line * 2 + padding + 2));
        const QImage image = draw(kWords, x, y, width, height, 1, padding);
        const QRect r = ink(image);
        ASSERT_FALSE(r.isEmpty());
        EXPECT_GE(r.top(), y + padding) << "below the padding";
        EXPECT_LT(r.bottom(), y + height) << "inside the band";

        // The second line is the rest from its start, cut at its end.
        const imvaro::ui::TextBlock block(kWords, font(), double(width),
                                          imvaro::ui::WrapAt::WordOrAnywhere,
                                          imvaro::ui::BlockAlign::Left, &image);
        const QString rest = imvaro::ui::truncateLine(block.textFrom(1), fm, double(width),
                                                      imvaro::ui::ElideMode::End);
        ASSERT_TRUE(rest.endsWith(QChar(imvaro::ui::kEllipsis)));
        QImage expected = blank();
        {
            QPainter g(&expected);
            imvaro::ui::drawLine(g, rest, font(), Qt::black,
                                 QPointF(double(x), double(y + padding) + line + fm.ascent()));
        }
        const QRect second(0, int(std::ceil(double(y + padding) + line)), kW, int(line) - 1);
        EXPECT_EQ(image.copy(second), expected.copy(second));
    }
}

// Its capitals centred, as the one-line drawing centres a line.
TEST_F(Wrapped, ABandForOneLineCentresItWhereverTheBandIs) {
    const QFontMetricsF fm = metrics();
    const QString kWords = QStringLiteral("BATCH LIST ENTRIES WRAP OVER SEVERAL LINES WHEN LONG");
    const i64 height = i64(std::floor(fm.height() * 1.6));
    for (i64 vertical : {1, 2, 3}) {
        SCOPED_TRACE(vertical);
        const QRect r = ink(draw(kWords, 30, 40, 200, height, vertical, 3));
        ASSERT_FALSE(r.isEmpty());
        EXPECT_NEAR((r.top() + r.bottom() + 1) / 2.0, 40 + height / 2.0, 1.5);
        EXPECT_LE(r.right(), 30 + 200);
    }
    // Lower than a line: the frame holds no line and nothing is drawn.
    for (i64 vertical : {1, 2, 3})
        EXPECT_TRUE(ink(draw(kWords, 30, 40, 200, 6, vertical)).isEmpty()) << vertical;
}

TEST_F(Wrapped, WordsAndCharactersBreakDifferentlyAndSpacingWidens) {
    const QFontMetricsF fm = metrics();
    const i64 width = i64(fm.horizontalAdvance(QStringLiteral("Batch list ent")));
    const QImage words = draw(kWords, 10, 10, width, 150, 1, 0, 1);
    const QImage chars = draw(kWords, 10, 10, width, 150, 1, 0, 2);
    EXPECT_NE(words, chars);
    EXPECT_GT(ink(chars).right(), ink(words).right()) << "characters fill the line further";

    const QString shortText = QStringLiteral("abcdefghij");
    const int plain = ink(draw(shortText, 10, 10, 340, 100)).width();
    const int spaced = ink(draw(shortText, 10, 10, 340, 100, 1, 0, 1, 0, false, 10.0)).width();
    EXPECT_NEAR(spaced - plain, 9 * WR::kernForSpacing(10.0, kSize), 3.0)
        << "spacing 10 at size 16 kerns by 1.6 after each letter";
}

TEST_F(Wrapped, RightAlignedLinesEndAtTheBandsEdge) {
    const QRect r = ink(draw(kWords, 20, 10, 200, 150, 1, 0, 1, 3));
    ASSERT_FALSE(r.isEmpty());
    EXPECT_NEAR(r.right() + 1, 220, 2.5);
    EXPECT_GT(r.left(), 20);
}

TEST_F(Wrapped, APrintedPageDrawsEveryLineUncut) {
    const QFontMetricsF fm = metrics();
    const i64 height = i64(fm.height()); // room for one line
    const QRect page = ink(draw(kWords, 20, 10, 200, height, 1, 0, 1, 0, true));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_GT(page.bottom(), 10 + height * 2) << "lines below the band are drawn too";
    EXPECT_TRUE(ink(draw(kWords, 20, 10, 200, height, 1, 0, 1, 7, true)).isEmpty())
        << "an unknown alignment draws nothing on a page";
}

// On a page a text as wide as the band or wider is drawn from the band's left
// edge whatever its alignment, every line from there; a narrower one where
// its alignment puts it.
TEST_F(Wrapped, APrintedTextLongerThanItsBandIsDrawnFromItsLeftEdge) {
    const QFontMetricsF fm = metrics();
    const i64 height = i64(std::ceil(fm.height() * 6));
    const QImage left = draw(kWords, 20, 10, 200, height, 1, 0, 1, 1, true);
    ASSERT_GT(ink(left).height(), fm.height() * 2) << "over several lines";
    EXPECT_LE(ink(left).left(), 22);
    for (const i64 alignment : {0, 2, 3}) {
        SCOPED_TRACE(alignment);
        EXPECT_TRUE(draw(kWords, 20, 10, 200, height, 1, 0, 1, alignment, true) == left);
    }
    // A long tail changes nothing of that.
    QString longText = kWords;
    while (longText.size() < 100000)
        longText += QStringLiteral(" ") + kWords;
    const QRect longInk = ink(draw(longText, 20, 10, 200, height, 1, 0, 1, 3, true));
    EXPECT_EQ(longInk.left(), ink(left).left());

    // A short one: centred and right-aligned by its width.
    const QString word = QStringLiteral("Batch");
    const double w = fm.horizontalAdvance(word);
    const QRect centred = ink(draw(word, 20, 10, 200, height, 1, 0, 1, 2, true));
    const QRect right = ink(draw(word, 20, 10, 200, height, 1, 0, 1, 3, true));
    EXPECT_NEAR(centred.left(), 20 + (200 - w) / 2, 3.0);
    EXPECT_NEAR(right.right() + 1, 220, 3.0);
}

// A long text is drawn as its start alone would be: what the band shows of a
// few thousand characters stays the same with a long tail after them, for
// words, a word longer than any line, short lines, wide characters and
// characters outside the Basic Multilingual Plane, in every alignment, both
// breaking modes, and bands of one, two and five lines.
TEST_F(Wrapped, ALongTextShowsWhatItsStartShows) {
    const QFontMetricsF fm = metrics();
    const auto repeated = [](const QString& unit, qsizetype atLeast) {
        QString s;
        while (s.size() < atLeast)
            s += unit;
        return s;
    };
    const QString kUnits[] = {
        QStringLiteral("lorem ipsum dolor sit amet "),
        QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
        QStringLiteral("line 12\n"),
        QString::fromUtf8("\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97 "),
        QString::fromUtf8("ab\xF0\x9F\x98\x80 \xF0\x9F\x8C\x8D"),
    };
    const i64 kLines[] = {1, 2, 5};
    for (const QString& unit : kUnits) {
        const QString start = repeated(unit, 3000);
        const QString longText = start + repeated(unit, 200000);
        for (const i64 lines : kLines) {
            const i64 height = i64(std::ceil(fm.height() * double(lines))) + 2;
            for (const i64 alignment : {1, 2, 3}) {
                for (const i64 wrap : {1, 2}) {
                    const i64 vertical = 1 + (alignment + wrap) % 3;
                    SCOPED_TRACE(testing::Message()
                                 << unit.left(8).toStdString() << ", " << lines << " lines, align "
                                 << alignment << ", wrap " << wrap << ", vertical " << vertical);
                    const QImage shown =
                        draw(start, 20, 30, 300, height, vertical, 2, wrap, alignment);
                    ASSERT_FALSE(ink(shown).isEmpty());
                    EXPECT_TRUE(draw(longText, 20, 30, 300, height, vertical, 2, wrap, alignment) ==
                                shown);
                }
            }
        }
    }
}

// A band tall enough for more lines than the first few thousand characters
// make: every line it shows is the whole text's, and the last is the rest
// cut with "…", as a layout of the whole text gives them.
TEST_F(Wrapped, ATallBandOfALongTextShowsTheWholeTextsLines) {
    const QFontMetricsF fm = metrics();
    QString text;
    while (text.size() < 40000)
        text += QStringLiteral("lorem ipsum dolor sit amet ");
    constexpr i64 x = 20, y = 10, width = 300;
    const i64 height = i64(std::ceil(fm.height() * 150.0));
    QImage drawn(kW, int(height + 2 * y), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::white);
    {
        QPainter g(&drawn);
        grid->DrawString(g, text, x, y, width, height, 0, 1, QString(), false, false, kSize,
                         0x00000000u, false, 1, true, 0);
    }
    QImage expected(drawn.size(), drawn.format());
    expected.fill(Qt::white);
    {
        QPainter g(&expected);
        const imvaro::ui::TextBlock block(text, font(), double(width),
                                          imvaro::ui::WrapAt::WordOrAnywhere,
                                          imvaro::ui::BlockAlign::Left, &expected);
        const int shown = block.linesWithin(double(height));
        ASSERT_GT(shown, 120);
        ASSERT_LT(shown, block.lineCount());
        block.drawLines(g, QPointF(double(x), double(y)), 0, shown - 1, Qt::black);
        const QString rest = block.textFromCut(shown - 1, double(width), fm);
        ASSERT_TRUE(rest.endsWith(QChar(imvaro::ui::kEllipsis)));
        imvaro::ui::drawLine(
            g, rest, font(), Qt::black,
            QPointF(double(x), double(y) + block.lineTop(shown - 1) + block.lineAscent(shown - 1)));
    }
    EXPECT_TRUE(drawn == expected);
}

namespace {

// What a layout of the whole text draws on screen in a band (top aligned):
// the lines that fit, the last of them the rest cut with "…".
QImage drawnWhole(const QString& text, const QFont& font, const QFontMetricsF& fm, i64 x, i64 y,
                  i64 width, i64 height, i64 alignment, i64 padding) {
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter g(&image);
    const imvaro::ui::BlockAlign align = alignment == 2   ? imvaro::ui::BlockAlign::Centre
                                         : alignment == 3 ? imvaro::ui::BlockAlign::Right
                                                          : imvaro::ui::BlockAlign::Left;
    const imvaro::ui::TextBlock block(text, font, double(width), imvaro::ui::WrapAt::WordOrAnywhere,
                                      align, &image);
    const WR::Frame frame = WR::wrappedFrame(double(y), double(height), fm.capHeight(),
                                             block.naturalSize().height(), 1, padding, kH);
    const int shown = std::max(1, block.linesWithin(frame.height));
    const QPointF topLeft(double(x), frame.top);
    if (shown >= block.lineCount()) {
        block.drawLines(g, topLeft, 0, block.lineCount(), Qt::black);
        return image;
    }
    block.drawLines(g, topLeft, 0, shown - 1, Qt::black);
    const QString rest = block.textFromCut(shown - 1, double(width), fm);
    const double advance = fm.horizontalAdvance(rest);
    const double left = alignment == 2   ? double(x) + (double(width) - advance) / 2.0
                        : alignment == 3 ? double(x) + double(width) - advance
                                         : double(x);
    const double baseline =
        shown == 1 ? double(y) + (double(height) + fm.capHeight()) / 2.0
                   : frame.top + block.lineTop(shown - 1) + block.lineAscent(shown - 1);
    imvaro::ui::drawLine(g, rest, font, Qt::black, QPointF(left, baseline));
    return image;
}

// What a layout of the whole text draws on a printed page: every line.
QImage printedWhole(const QString& text, const QFont& font, const QFontMetricsF& fm, i64 x, i64 y,
                    i64 width, i64 height, i64 vertical, i64 padding) {
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter g(&image);
    const imvaro::ui::TextBlock block(text, font, double(width), imvaro::ui::WrapAt::WordOrAnywhere,
                                      imvaro::ui::BlockAlign::Left, &image);
    const double baseline = WR::printFirstBaseline(fm.ascent(), double(height),
                                                   block.naturalSize().height(), vertical, padding);
    block.drawLines(g, QPointF(double(x), double(y) + baseline - block.lineAscent(0)), 0,
                    block.lineCount(), Qt::black);
    return image;
}

} // namespace

// A text that starts with a long run of line breaks or spaces: the band's
// lines are those of the whole text's layout (empty ones, and the last the
// rest cut with "…"), and only a few windows of its start are laid out, not
// the text, in every alignment and for bands of two and five lines.
TEST_F(Wrapped, BreaksOrSpacesFirstAreDrawnFromAWindowOfTheirStart) {
    const QFontMetricsF fm = metrics();
    const QString words = QStringLiteral("lorem ipsum dolor sit amet ").repeated(200);
    constexpr qsizetype kRun = 600000;
    for (const char16_t first : {u'\n', u' '}) {
        const QString text = QString(kRun, QChar(first)) + words;
        for (const i64 lines : {2, 5}) {
            const i64 height = i64(std::ceil(fm.height() * double(lines))) + 2;
            for (const i64 alignment : {1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << (first == u'\n' ? "breaks" : "spaces") << ", "
                                                << lines << " lines, align " << alignment);
                const std::uint64_t before = imvaro::ui::unitsLaidOut();
                const QImage drawn = draw(text, 20, 30, 300, height, 1, 2, 1, alignment);
                EXPECT_LT(imvaro::ui::unitsLaidOut() - before, std::uint64_t(kRun / 2));
                ASSERT_FALSE(ink(drawn).isEmpty()) << "the last line's \"…\"";
                EXPECT_TRUE(drawn ==
                            drawnWhole(text, font(), fm, 20, 30, 300, height, alignment, 2));
            }
        }
    }
}

// A printed page draws every line of a long text that falls on it, where a
// layout of the whole text puts it, but lays out only the lines down to the
// page's bottom: a band at the top of the page (top and middle aligned), a
// band that began far above the page (a tall row going on from the pages
// before, the walk to it carried from one page to the next and started
// afresh for a page before it), and a bottom-aligned text ending in its band.
TEST_F(Wrapped, APrintedPageLaysOutOnlyTheLinesItShows) {
    const QFontMetricsF fm = metrics();
    const QString text = QStringLiteral("lorem ipsum dolor sit amet ").repeated(40000);
    const i64 line = i64(fm.height());
    struct Case {
        const char* what;
        i64 y, height, vertical;
        std::uint64_t laidAtMost; // 0: no bound
    };
    const Case cases[] = {
        {"top, at the page's top", 10, line, 1, 100000},
        {"middle, at the page's top", 10, line, 2, 100000},
        {"a tall row from far above", -20000, 2000000, 1, 150000},
        {"the next page of it", -20180, 2000000, 1, 60000},
        {"a page before it again", -100, 2000000, 1, 100000},
        {"bottom, ending in its band", 10, 3 * line, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = imvaro::ui::unitsLaidOut();
        const QImage page = draw(text, 20, c.y, 300, c.height, c.vertical, 2, 1, 0, true);
        const std::uint64_t laid = imvaro::ui::unitsLaidOut() - before;
        if (c.laidAtMost) {
            EXPECT_LT(laid, c.laidAtMost) << "of " << text.size();
        }
        ASSERT_FALSE(ink(page).isEmpty());
        EXPECT_TRUE(page == printedWhole(text, font(), fm, 20, c.y, 300, c.height, c.vertical, 2));
    }
}

// A long text is checked for lone surrogates once, not at every paint, and
// a text that has one is still not drawn, whatever was checked before it.
TEST_F(Wrapped, ALongTextIsCheckedOnceAndABrokenOneIsNeverDrawn) {
    const QString text = kWords.repeated(20000);
    const i64 height = i64(metrics().height() * 2) + 2;
    ASSERT_FALSE(ink(draw(text, 20, 30, 300, height)).isEmpty());
    const std::uint64_t before = imvaro::ui::unitsCheckedUtf16();
    ASSERT_FALSE(ink(draw(text, 20, 30, 300, height)).isEmpty());
    EXPECT_LT(imvaro::ui::unitsCheckedUtf16() - before, std::uint64_t(text.size() / 10))
        << "the second paint of the same text";
    QString broken = text;
    broken[broken.size() - 10] = QChar(0xD800);
    EXPECT_TRUE(ink(draw(broken, 20, 30, 300, height)).isEmpty());
    EXPECT_TRUE(ink(draw(broken, 20, 30, 300, height)).isEmpty()) << "and again";
    EXPECT_FALSE(ink(draw(text, 20, 30, 300, height)).isEmpty());
}
