// Single-line text through the engine's text entry: alignment (left,
// centre, right with its margin, decimal on the separator), truncation with
// "…" kept inside the band, vertical placement with padding, the entry's
// own rules (empty bands, the default size, which drawing a wrap mode
// takes), fonts, the printed-page drawing, the text check and a cell's wrap
// mode. Positions are checked by measurement against QFontMetricsF and by
// the pixels drawn.
#include "platform/ui/TextLine.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <QImage>
#include <QPainter>

using namespace enginetest;

namespace {

constexpr int kImageWidth = 400;
constexpr int kImageHeight = 60;
constexpr double kSize = 16.0;
const QString kLong = QStringLiteral("Overlong file name that cannot fit the band");
const QString kLongDigits = QStringLiteral("98765432109876543210987654321098765432109876543210");

class TextProbe : public EngineProbe {
public:
    using EngineProbe::EngineProbe;
    using TamrinScrollingCanvas::isMojave;
    using TamrinScrollingCanvas::lZoom;
    using TamrinScrollingCanvas::mBackingScale;
    using TamrinScrollingCanvas::mZoom;
};

// The rectangle of the pixels that differ from white.
QRect ink(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) r |= QRect(x, y, 1, 1);
    return r;
}

class EngineText : public EngineFixture {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        probe = new TextProbe(window.get());
        steppedTime.attach(*probe);
        grid = probe;
    }

    QImage blank() const {
        QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }

    // One line through the entry into a fresh white picture.
    QImage draw(const QString& text, i64 x, i64 width, i64 alignment, i64 vertical = 2,
                bool bold = false, i64 padding = 0, i64 y = 10, i64 height = 40,
                double size = kSize, i64 wrap = 0, const QString& font = QString()) {
        QImage image = blank();
        QPainter g(&image);
        grid->DrawString(g, text, x, y, width, height, alignment, vertical, font, bold, false, size,
                         0x00000000u, false, wrap, true, padding);
        return image;
    }

    QFontMetricsF metrics(const QImage& device, bool bold = false) const {
        return QFontMetricsF(grid->TextFontFor(&device, QString(), bold, false, kSize), &device);
    }

    TextProbe* probe = nullptr;
};

} // namespace

TEST_F(EngineText, LeftCentreAndRightPlaceTheLineByItsAdvance) {
    const QString text = QStringLiteral("Hello");
    const QImage device = blank();
    const QFontMetricsF fm = metrics(device);
    const QRectF tight = fm.tightBoundingRect(text);
    const double advance = fm.horizontalAdvance(text);
    constexpr i64 x = 50, width = 300;
    struct Case {
        i64 alignment;
        double pen;
    };
    for (const Case& c :
         {Case{0, double(x)}, Case{1, double(x)}, Case{2, x + width / 2.0 - advance / 2.0},
          Case{3, x + width - advance - 5.0}}) {
        const QRect r = ink(draw(text, x, width, c.alignment));
        ASSERT_FALSE(r.isEmpty()) << c.alignment;
        EXPECT_NEAR(r.left(), c.pen + tight.left(), 1.5) << "alignment " << c.alignment;
        EXPECT_NEAR(r.right() + 1, c.pen + tight.right(), 1.5) << "alignment " << c.alignment;
    }
    // The margin follows the zoom and the backing scale: 10 pixels at 1 x 2.
    probe->mBackingScale = 2.0;
    const QRect r = ink(draw(text, x, width, 3));
    EXPECT_NEAR(r.right() + 1, x + width - advance - 10.0 + tight.right(), 1.5);
    EXPECT_TRUE(ink(draw(text, x, width, 5)).isEmpty()) << "unknown alignments draw nothing";
}

TEST_F(EngineText, OverlongLinesAreCutWithAnEllipsisInsideTheBand) {
    constexpr i64 x = 60, width = 150;
    for (i64 alignment : {0, 2, 3, 4}) {
        SCOPED_TRACE(alignment);
        const QRect r = ink(draw(alignment == 4 ? kLongDigits : kLong, x, width, alignment));
        ASSERT_FALSE(r.isEmpty());
        // Right alignment included: its "…" stays inside the band instead of
        // hanging its margin's width over the left edge, where the cell's
        // clip would cut it off.
        EXPECT_GE(r.left(), x - 1);
        EXPECT_LE(r.right(), x + width);
    }
    // Which end goes: the kept characters draw exactly as the line would.
    const QImage device = blank();
    const QFontMetricsF fm = metrics(device);
    const QString end = imvaro::ui::truncateLine(kLong, fm, width, imvaro::ui::ElideMode::End);
    ASSERT_TRUE(end.endsWith(QChar(imvaro::ui::kEllipsis)));
    EXPECT_EQ(draw(kLong, x, width, 0), draw(end, x, width + 200, 0));
    const QString start =
        imvaro::ui::truncateLine(kLong, fm, width - 5.0, imvaro::ui::ElideMode::Start);
    ASSERT_TRUE(start.startsWith(QChar(imvaro::ui::kEllipsis)));
    EXPECT_EQ(draw(kLong, x, width, 3), draw(start, x - 200, width + 200, 3));
}

// The separator starts at the band's right edge: the decimals of two
// numbers with integer parts of different lengths land on the same pixels,
// bold ones too (the integer part is measured in the font it is drawn in).
TEST_F(EngineText, DecimalAlignmentPutsTheSeparatorOnTheRightEdge) {
    const QString sep = DataViewInternals::DecimalSeparator();
    ASSERT_FALSE(sep.isEmpty());
    EXPECT_EQ(DataViewInternals::DecimalSeparator(), sep) << "read once, kept";
    constexpr i64 x = 20, width = 200;
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        const QImage shortOne = draw(QStringLiteral("7") + sep + "25", x, width, 4, 2, bold);
        const QImage longOne = draw(QStringLiteral("123456") + sep + "25", x, width, 4, 2, bold);
        const QRect right(x + width, 0, kImageWidth - x - width, kImageHeight);
        EXPECT_EQ(shortOne.copy(right), longOne.copy(right));
        EXPECT_FALSE(ink(shortOne.copy(right)).isEmpty()) << "the decimals run past the edge";
        const QImage device = blank();
        const QFontMetricsF fm = metrics(device, bold);
        const QRect r = ink(longOne);
        EXPECT_NEAR(r.left(),
                    x + width - fm.horizontalAdvance("123456") +
                        fm.tightBoundingRect("123456").left(),
                    1.5);
    }
    // Without a separator: right-aligned by its width, no margin, cut at its start.
    const QString digits = QStringLiteral("98765");
    const QImage device = blank();
    const QFontMetricsF fm = metrics(device);
    const QRect r = ink(draw(digits, x, width, 4));
    EXPECT_NEAR(r.right() + 1,
                x + width - fm.horizontalAdvance(digits) + fm.tightBoundingRect(digits).right(),
                1.5);
    const QRect cut = ink(draw(kLongDigits, x, width, 4));
    EXPECT_LE(cut.right(), x + width);
    EXPECT_GE(cut.left(), x - 1);
}

TEST_F(EngineText, VerticalPlacementAndPadding) {
    const QString caps = QStringLiteral("HHH");
    const QImage device = blank();
    const QFontMetricsF fm = metrics(device);
    const double cap = fm.capHeight();
    constexpr i64 y = 10, height = 40, pad = 4;
    const QRect top = ink(draw(caps, 10, 300, 0, 1, false, pad));
    const QRect middle = ink(draw(caps, 10, 300, 0, 2, false, pad));
    const QRect bottom = ink(draw(caps, 10, 300, 0, 3, false, pad));
    EXPECT_NEAR(top.top(), y + pad, 1.5);
    EXPECT_NEAR(middle.top(), y + (height - cap) / 2.0, 1.5);
    EXPECT_NEAR(bottom.bottom() + 1, y + height - pad, 1.5);
    EXPECT_EQ(ink(draw(caps, 10, 300, 0, 0, false, pad)), middle) << "0 is the middle";
    EXPECT_EQ(ink(draw(caps, 10, 300, 0, 2, false, 0)), middle)
        << "padding moves only top and bottom";
    // Any other code puts the baseline on the picture's bottom edge.
    for (const i64 code : {i64(9), i64(-1)})
        EXPECT_NEAR(ink(draw(caps, 10, 300, 0, code)).bottom() + 1, kImageHeight, 1.5) << code;
    // Decimal text is centred whatever the vertical code.
    EXPECT_EQ(ink(draw(caps, 10, 300, 4, 1, false, pad)).top(),
              ink(draw(caps, 10, 300, 4, 2)).top());
}

TEST_F(EngineText, TheEntryRules) {
    const QString text = QStringLiteral("Entry");
    EXPECT_TRUE(ink(draw(text, 10, 0, 0)).isEmpty());
    EXPECT_TRUE(ink(draw(text, 10, 200, 0, 2, false, 0, 10, 0)).isEmpty());
    EXPECT_EQ(draw(text, 10, 200, 0, 2, false, 0, 10, 40, 0.0),
              draw(text, 10, 200, 0, 2, false, 0, 10, 40, 12.0))
        << "size 0 is 12";
    EXPECT_EQ(draw(text, 10, 200, 4, 2, false, 0, 10, 40, kSize, 2),
              draw(text, 10, 200, 4, 2, false, 0, 10, 40, kSize, 0))
        << "decimal text never wraps";

    // Sub-pixel text only over an opaque background, and the switch stays on g.
    QImage image = blank();
    QPainter g(&image);
    grid->DrawString(g, text, 0, 0, 100, 20, 0, 2, QString(), false, false, 12, 0, false, 0, false,
                     0);
    EXPECT_TRUE(g.font().styleStrategy() & QFont::NoSubpixelAntialias);
    QImage other = blank();
    QPainter h(&other);
    probe->isMojave = true;
    grid->DrawString(h, text, 0, 0, 100, 20, 0, 2, QString(), false, false, 12, 0, false, 0, true,
                     0);
    EXPECT_FALSE(h.font().styleStrategy() & QFont::NoSubpixelAntialias);
}

TEST_F(EngineText, FontsByName) {
    const QImage device = blank();
    const QString text = QStringLiteral("Fonts");
    EXPECT_EQ(
        draw(text, 10, 300, 0, 2, false, 0, 10, 40, kSize, 0, QStringLiteral("No Such Face 9z")),
        draw(text, 10, 300, 0, 2, false, 0, 10, 40, kSize, 0, QStringLiteral("System")));
    // The small system font ignores the size and follows zoom and backing scale.
    probe->mZoom = 2.0;
    probe->mBackingScale = 2.0;
    const double expected = imvaro::ui::smallSystemFontSize() * 4.0;
    for (const char* name : {"SmallSystem", "smallSystem", "smallsystem"}) {
        const QFont f = grid->TextFontFor(&device, QString::fromUtf8(name), false, false, 99);
        EXPECT_NEAR(QFontInfo(QFont(f, &device)).pixelSize(), expected, 1.0) << name;
    }
    const QFont boldItalic =
        grid->TextFontFor(&device, QStringLiteral("No Such Face 9z"), true, true, 20);
    EXPECT_TRUE(boldItalic.bold());
    EXPECT_TRUE(boldItalic.italic());
}

TEST_F(EngineText, PrintedPagesCutAtTheEndAndKeepFontAndColour) {
    QImage page = blank();
    QPainter g(&page);
    grid->DrawStringTruncated(g, QStringLiteral("Page"), 10, 10, 300, 40, 3, 2, QString(), true,
                              false, kSize, 0x000000FFu, true, true, 0);
    EXPECT_TRUE(g.font().bold()) << "the page's font stays set";
    EXPECT_EQ(g.pen().color(), QColor(0, 0, 255));
    g.end();
    const QFontMetricsF fm = metrics(page, true);
    const QRect r = ink(page);
    EXPECT_NEAR(r.right() + 1,
                10 + 300 - std::trunc(fm.horizontalAdvance("Page")) - 3.0 +
                    fm.tightBoundingRect("Page").right(),
                1.5);

    QImage cut = blank();
    QPainter c(&cut);
    grid->DrawStringTruncated(c, kLong, 10, 10, 150, 40, 3, 2, QString(), false, false, kSize, 0,
                              true, true, 0);
    c.end();
    EXPECT_LE(ink(cut).right(), 10 + 150);
}

TEST_F(EngineText, TheTextItselfAndCellWrapModes) {
    EXPECT_EQ(grid->stringToNSString(QString(QChar(imvaro::ui::kEllipsis)))->size(), 1);
    const QString astral = QString::fromUcs4(U"a\U0001F600b");
    EXPECT_EQ(grid->stringToNSString(astral), astral);
    const QString lone = QStringLiteral("bad") + QChar(0xD800) + QStringLiteral("text");
    EXPECT_FALSE(grid->stringToNSString(lone).has_value());
    EXPECT_TRUE(ink(draw(lone, 10, 300, 0)).isEmpty())
        << "a text that is not well-formed is not drawn";
    EXPECT_EQ(draw(QStringLiteral("a\nb"), 10, 300, 0), draw(QStringLiteral("a b"), 10, 300, 0));

    fill(1, 2);
    struct Case {
        i64 cell, column, grid, expected;
    };
    for (const Case& c :
         {Case{-1, -1, 0, 0}, Case{-1, 2, 0, 2}, Case{0, 1, 0, 0}, Case{-1, -1, 1, 1}}) {
        source()->set_CellTextWrapMode(0, 1, c.cell);
        source()->Column(1)->TextWrapMode = c.column;
        grid->miTextWrapMode = c.grid;
        EXPECT_EQ(grid->get_cellWrap(0, 1), c.expected)
            << "cell " << c.cell << ", column " << c.column << ", grid " << c.grid;
    }
    EXPECT_EQ(grid->get_cellWrap(5, 9), 1) << "outside the table the prototype and the grid decide";
}
