// The engine's printing into pictures: page breaks and continuations on a
// small sample grid, the records the print events get (spans, fonts, sizes,
// origin), unusable scales and widths, owners that remove rows while a page
// prints, and the printed height of the whole grid.
#include "kit/grid/output/CellInfo.h"
#include "platform/ui/TextBlock.h"
#include "tests/kit/grid/engine/EngineFixture.h"
#include "tests/support/palettes.h"

#include <QImage>
#include <QPainter>
#include <limits>
#include <vector>

using namespace enginetest;
using TamrinDataView::CellInfo;

namespace {

// Columns 100 and 50 wide, a heading of 20, rows 18, 18, 18, 18, 40, 18;
// pages 150 × 100.
class Printing : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        fill(6, 2);
        grid->set_iDefaultRowHeight(18);
        grid->set_iRowHeight(4, 40);
        grid->set_iHasHeading(true);
        grid->set_iHeadingHeight(20);
        grid->events.PrintCellBorders = [this](std::vector<CellInfo>& cells) {
            pages.push_back(cells);
        };
        ASSERT_TRUE(settle());
    }
    double page(double start, double scale = 1.0, std::vector<i64> widths = {100, 50},
                std::vector<i64> columns = {0, 1}) {
        QImage picture(150, 100, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter g(&picture);
        return grid->iPrintPage(g, start, std::move(columns), std::move(widths), true, false, false,
                                0, 0, 150, 100, scale, 0, 0);
    }
    // The first page of both columns (100 and 50 wide) on white paper.
    QImage printed(bool heading, bool backgrounds) {
        QImage picture(150, 100, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter g(&picture);
        grid->iPrintPage(g, 0.0, {0, 1}, {100, 50}, heading, backgrounds, false, 0, 0, 150, 100,
                         1.0, 0, 0);
        return picture;
    }
    // (row, Y) of the last page's records of column 0.
    std::vector<std::pair<i64, i64>> lastPageRows() const {
        std::vector<std::pair<i64, i64>> out;
        for (const CellInfo& c : pages.back())
            if (c.Column == 0) out.emplace_back(c.Row, c.Y);
        return out;
    }
    std::vector<std::vector<CellInfo>> pages;
};

} // namespace

TEST_F(Printing, PagesBreakAndContinueRows) {
    EXPECT_DOUBLE_EQ(page(0.0), 4.2);
    EXPECT_EQ(lastPageRows(),
              (std::vector<std::pair<i64, i64>>{{0, 20}, {1, 38}, {2, 56}, {3, 74}, {4, 92}}));
    EXPECT_DOUBLE_EQ(page(4.2), 6.0);
    EXPECT_EQ(lastPageRows(), (std::vector<std::pair<i64, i64>>{{4, 12}, {5, 52}}));

    grid->set_iRowHeight(4, 18);
    EXPECT_DOUBLE_EQ(page(0.0), 4.0);
    EXPECT_DOUBLE_EQ(page(9.0), 9.0); // past the end: nothing, its whole part back
    EXPECT_TRUE(pages.back().empty());
}

TEST_F(Printing, ScaleShrinksWidthsAndTheHeading) {
    page(0.0, 0.5);
    ASSERT_GE(pages.back().size(), 2u);
    const CellInfo& a = pages.back()[0];
    const CellInfo& b = pages.back()[1];
    EXPECT_EQ(a.Width, 50);
    EXPECT_EQ(b.Width, 25);
    EXPECT_EQ(b.X, 50);
    EXPECT_EQ(a.Y, 10); // below a heading of 10
    EXPECT_EQ(a.RowHeight, 9);

    // Widths whose total is wider than the page fit the page.
    page(0.0, 1.0, {200, 100});
    EXPECT_EQ(pages.back()[0].Width, 100);
    EXPECT_EQ(pages.back()[1].Width, 50);
}

TEST_F(Printing, RecordsSpanColumnsAndFallBackForFontsAndSizes) {
    grid->iDataSource()->AddColumn(QStringLiteral("C2"));
    grid->set_iColumnSpan(0, 0, 3);
    ASSERT_TRUE(settle());
    grid->set_iCellFont(1, 0, QStringLiteral("System"));
    grid->set_iTextFont(QStringLiteral("Courier"));
    grid->set_iCellTextSize(1, 1, 9);
    page(0.0, 1.0, {50, 50, 50}, {0, 1, 2});
    const std::vector<CellInfo>& cells = pages.back();
    // Row 0: one record three columns wide, none for the covered cells.
    ASSERT_GE(cells.size(), 4u);
    EXPECT_EQ(cells[0].Row, 0);
    EXPECT_EQ(cells[0].Width, 150);
    EXPECT_EQ(cells[1].Row, 1);
    EXPECT_EQ(cells[1].X, 0);
    EXPECT_EQ(cells[1].TextFont, QStringLiteral("Courier"));
    EXPECT_EQ(cells[2].TextSize, 9);
    EXPECT_EQ(cells[1].TextSize, i64(grid->iTextSize()));

    grid->set_iTextFont(QString());
    page(0.0, 1.0, {50, 50, 50}, {0, 1, 2});
    EXPECT_EQ(pages.back()[1].TextFont, QStringLiteral("Helvetica"));
}

TEST_F(Printing, OriginShiftsRecordsAndHandlersMayChangeThem) {
    QImage picture(150, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter g(&picture);
    i64 backgrounds = 0;
    grid->events.PrintCellBG = [&](QPainter&, CellInfo& cell) {
        ++backgrounds;
        cell.BGColor = 0x00FF0000u; // the default painting uses it
        return false;
    };
    grid->iPrintPage(g, 0.0, {0, 1}, {100, 50}, true, true, false, 0, 0, 150, 100, 1.0, 10, 20);
    ASSERT_FALSE(pages.back().empty());
    EXPECT_EQ(pages.back()[0].X, 10);
    EXPECT_EQ(pages.back()[0].Y, 40);
    EXPECT_EQ(backgrounds, i64(pages.back().size()));
    EXPECT_EQ(pages.back()[0].BGColor, 0x00FF0000u);
}

TEST_F(Printing, UnusableScaleWidthOrColumnsPrintNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double scale : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
        pages.clear();
        EXPECT_DOUBLE_EQ(page(2.7, scale), 2.0) << scale;
        ASSERT_EQ(pages.size(), 1u) << scale;
        EXPECT_TRUE(pages.back().empty()) << scale;
    }
    // Zero-width columns: no total to fit.
    pages.clear();
    EXPECT_DOUBLE_EQ(page(1.0, 1.0, {0, 0}), 1.0);
    EXPECT_TRUE(pages.back().empty());
    EXPECT_DOUBLE_EQ(page(1e300), double(std::numeric_limits<i64>::max()));

    // Without columns the printed height is the heading's alone.
    grid->iDataSource()->RemoveColumn(1);
    grid->iDataSource()->RemoveColumn(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(grid->iPrintHeight(false, {}, 150), 20);
}

TEST_F(Printing, PrintHeightCountsTheHeadingAndEveryRow) {
    EXPECT_EQ(grid->iPrintHeight(false, {0, 1}, 150), 20 + 5 * 18 + 40);
    grid->set_iHasHeading(false);
    EXPECT_EQ(grid->iPrintHeight(false, {0, 1}, 150), 5 * 18 + 40);
}

TEST_F(Printing, AHandlerThatRemovesRowsWhileAPagePrints) {
    grid->events.PrintCell = [this](QPainter&, CellInfo& cell) {
        if (cell.Row == 5) grid->iDeleteAllRows();
        return false;
    };
    EXPECT_DOUBLE_EQ(page(4.2), 6.0);
    EXPECT_EQ(grid->iListCount(), 0);
}

TEST_F(Printing, APageInAPicture) {
    grid->iDataSource()->set_ColumnHeading(0, QStringLiteral("Name"));
    grid->iDataSource()->set_ColumnHeading(1, QStringLiteral("Size"));
    QImage picture(300, 200, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter g(&picture);
        grid->iPrintPage(g, 0.0, {}, {}, true, true, true, 0, 0, 300, 200, 1.0, 0, 0);
    }
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
        picture.save(QStringLiteral("/tmp/g21_printed_page.png"));
    // Something was drawn besides the white page.
    bool inked = false;
    for (int y = 30; y < 100 && !inked; ++y)
        for (int x = 0; x < 300 && !inked; ++x)
            inked = picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked) << "some text in the row";
}

// A printed heading has its background whatever the cells' background flag
// says: the owner's HeadingBackGroundPaint for each column, else the
// standard one, and its captions in the heading text colour.
TEST_F(Printing, TheHeadingKeepsItsBackgroundWithoutCellBackgrounds) {
    grid->iDataSource()->set_ColumnHeading(0, QStringLiteral("Name"));
    grid->iDataSource()->set_ColumnHeading(1, QStringLiteral("Size"));
    grid->set_iUsesSystemHeaders(false);
    grid->set_iHeadingTextColor(imvaro::fromQColor(QColor(0, 0, 255)));
    std::vector<i64> painted;
    grid->events.HeadingBackGroundPaint = [&](QPainter& g, i64 column, i64, i64) {
        painted.push_back(column);
        if (column != 0) return false;
        g.fillRect(g.clipBoundingRect(), QColor(255, 0, 0));
        return true;
    };
    QImage picture(150, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter g(&picture);
        grid->iPrintPage(g, 0.0, {0, 1}, {100, 50}, true, false, false, 0, 0, 150, 100, 1.0, 0, 0);
    }
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
        picture.save(QStringLiteral("/tmp/output_printed_heading.png"));
    EXPECT_EQ(painted, (std::vector<i64>{0, 1}));
    EXPECT_EQ(picture.pixel(95, 3), qRgb(255, 0, 0)) << "the owner's background";
    EXPECT_NE(picture.pixel(147, 3), qRgb(255, 255, 255)) << "the standard background";
    // The caption of column 1 in the heading colour, not in black.
    int blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 100; x < 150; ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100) ++blue;
        }
    EXPECT_GT(blue, 5);
}

// With a dark scheme the cells' text is light: on paper (no cell
// backgrounds) it prints in the light scheme's dark text, on the printed
// dark rows it stays light. An owner's column colour is printed as given.
TEST_F(Printing, ADarkSchemesTextIsReadableOnPaper) {
    grid->setPalette(imvarotest::darkPalette());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(grid->iUsesSystemColors());
    grid->iDataSource()->Column(1)->TextColor = imvaro::fromQColor(QColor(255, 0, 0));
    const auto print = [&](bool backgrounds) { return printed(false, backgrounds); };
    // The darkest and the reddest pixel of the first rows' text, per column.
    const auto inks = [](const QImage& picture, int left, int right) {
        int darkest = 255 * 3;
        bool red = false;
        for (int y = 0; y < 36; ++y)
            for (int x = left; x < right; ++x) {
                const QRgb p = picture.pixel(x, y);
                darkest = std::min(darkest, qRed(p) + qGreen(p) + qBlue(p));
                red = red || (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80);
            }
        return std::pair{darkest, red};
    };
    const QImage paper = print(false);
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
        paper.save(QStringLiteral("/tmp/output_printed_dark_on_paper.png"));
    EXPECT_LT(inks(paper, 0, 100).first, 150) << "the scheme's text on paper is dark";
    EXPECT_TRUE(inks(paper, 100, 150).second) << "the owner's column colour";
    for (const CellInfo& cell : pages.back()) {
        if (cell.Column == 0) {
            EXPECT_EQ(cell.TextColor, 0x000000u);
        }
    }

    // The dark scheme's rows are translucent: over the paper they are light
    // too, and so is what prints on them.
    const QImage rows = print(true);
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
        rows.save(QStringLiteral("/tmp/output_printed_dark_rows.png"));
    EXPECT_LT(inks(rows, 0, 100).first, 150);

    // On opaque dark rows the scheme's light text stays.
    grid->set_iUsesSystemColors(false);
    grid->set_iListBackgroundColorA(0x202020u);
    grid->set_iListBackgroundColorB(0x202020u);
    grid->set_iTextColor(0xE0E0E0u);
    const QImage dark = print(true);
    int lightest = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 100; ++x) {
            const QRgb p = dark.pixel(x, y);
            lightest = std::max(lightest, qRed(p) + qGreen(p) + qBlue(p));
        }
    EXPECT_GT(lightest, 600) << "light text on the dark rows";
}

// A printed heading under a dark scheme shows the page through it: its
// captions (the sorted column's too) print dark, with or without the cells'
// backgrounds; a custom heading keeps its own light caption on its dark colour.
TEST_F(Printing, ADarkSchemesHeadingCaptionsAreReadableOnPaper) {
    grid->setPalette(imvarotest::darkPalette());
    grid->iDataSource()->set_ColumnHeading(0, QStringLiteral("NNNNNN"));
    grid->iDataSource()->set_ColumnHeading(1, QStringLiteral("MMMM"));
    grid->set_iSortColumn(1);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(grid->iUsesSystemColors());
    const auto heading = [&](bool backgrounds) { return printed(true, backgrounds); };
    // The darkest and the lightest pixel of a column's caption.
    const auto inks = [](const QImage& picture, int left, int right) {
        int darkest = 255 * 3;
        int lightest = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = left + 2; x < right - 2; ++x) {
                const QRgb p = picture.pixel(x, y);
                darkest = std::min(darkest, qRed(p) + qGreen(p) + qBlue(p));
                lightest = std::max(lightest, qRed(p) + qGreen(p) + qBlue(p));
            }
        return std::pair{darkest, lightest};
    };
    for (const bool backgrounds : {false, true}) {
        SCOPED_TRACE(backgrounds ? "with the cells' backgrounds" : "on plain paper");
        const QImage page = heading(backgrounds);
        if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
            page.save(QStringLiteral("/tmp/output_printed_dark_heading_%1.png").arg(backgrounds));
        EXPECT_LT(inks(page, 0, 100).first, 150) << "the caption is dark";
        EXPECT_LT(inks(page, 100, 150).first, 150) << "the sorted column's caption is dark";
    }
    grid->set_iUsesSystemHeaders(false);
    ASSERT_TRUE(settle());
    const QImage custom = heading(false);
    EXPECT_GT(inks(custom, 0, 100).second, 600) << "light on the custom heading's own colour";
}

// A long wrapped cell in a row of its usual height: the page lays out the
// few lines it shows, not the text, and shows text; with all text shown the
// row takes every line of it, measured however long the text is.
TEST_F(Printing, ALongWrappedCellLaysOutWhatThePageShows) {
    const QString text = QStringLiteral("lorem ipsum dolor sit amet ").repeated(40000);
    source()->set_CellValue(1, 0, TamrinDataView::Variant(text));
    source()->Column(0)->TextWrapMode = 1;
    QImage picture(150, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    const std::uint64_t before = imvaro::ui::unitsLaidOut();
    {
        QPainter g(&picture);
        grid->iPrintPage(g, 0.0, {0, 1}, {100, 50}, true, false, false, 0, 0, 150, 100, 1.0, 0, 0);
    }
    EXPECT_LT(imvaro::ui::unitsLaidOut() - before, std::uint64_t(text.size() / 10));
    const QImage row = picture.copy(0, 38, 100, 18);
    bool inked = false;
    for (int y = 0; y < row.height() && !inked; ++y)
        for (int x = 0; x < row.width() && !inked; ++x)
            inked = (row.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    EXPECT_TRUE(inked) << "some text in the row";

    const i64 usual = grid->iPrintHeight(false, {0, 1}, 150);
    const i64 all = grid->iPrintHeight(true, {0, 1}, 150);
    EXPECT_GT(all - usual, 40000 * 27 / 30 * 10) << "thousands of lines, not one";
}

// With every text shown a row of a long wrapped text goes on over many
// pages; a run of pages measures it once, not again on each page: the pages
// after the first lay out the lines they show.
TEST_F(Printing, ARunOfPagesWithAllTextMeasuresALongRowOnce) {
    const QString text = QStringLiteral("lorem ipsum dolor sit amet ").repeated(40000);
    source()->set_CellValue(1, 0, TamrinDataView::Variant(text));
    source()->Column(0)->TextWrapMode = 1;
    QImage picture(150, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&picture);
    std::vector<std::uint64_t> laid; // the units each page laid out
    std::uint64_t mark = imvaro::ui::unitsLaidOut();
    constexpr std::size_t kPages = 6;
    grid->printPages(g, {0, 1}, {100, 50}, true, false, false, true, 150, 100, [&] {
        const std::uint64_t now = imvaro::ui::unitsLaidOut();
        laid.push_back(now - mark);
        mark = now;
        return laid.size() < kPages;
    });
    ASSERT_EQ(laid.size(), kPages) << "the row goes on over more pages";
    EXPECT_GE(laid[0], std::uint64_t(text.size())) << "the first page measures the row";
    for (std::size_t page = 1; page < laid.size(); ++page)
        EXPECT_LT(laid[page], std::uint64_t(text.size() / 10)) << "page " << page;
}

// A wrapped cell whose text needs more room than its row of the usual
// height prints all its lines: they run on over the blank rows below, down
// to the page's bottom, whatever its alignment and however its text starts.
// With all text shown the grown row shows its lines down to the page's
// bottom and on the next page.
TEST_F(Printing, AWrappedCellPrintsEveryLineBelowItsRow) {
    const QString words = QStringLiteral("lorem ipsum dolor sit amet ").repeated(400);
    for (i64 r = 0; r < source()->Count(); ++r)
        for (i64 c = 0; c < 2; ++c)
            source()->set_CellValue(r, c, TamrinDataView::Variant(QString()));
    source()->Column(0)->TextWrapMode = 1;
    // Ink in column 0 between two heights of the page.
    const auto inked = [](const QImage& picture, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 100; ++x)
                if ((picture.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) return true;
        return false;
    };
    const auto print = [&](double start, bool exposeAllText, double* next = nullptr) {
        QImage picture(150, 100, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter g(&picture);
        const double after = grid->iPrintPage(g, start, {0, 1}, {100, 50}, true, false,
                                              exposeAllText, 0, 0, 150, 100, 1.0, 0, 0);
        if (next) *next = after;
        return picture;
    };
    const struct {
        const char* name;
        QString text;
        bool inkedFirst; // two breaks fill the row with empty lines
    } texts[] = {{"words", words, true},
                 {"breaks first", QStringLiteral("\n\n") + words, false},
                 {"spaces first", QStringLiteral("      ") + words, true}};
    for (const auto& t : texts) {
        source()->set_CellValue(1, 0, TamrinDataView::Variant(t.text));
        for (const i64 alignment : {i64(1), i64(2), i64(3)}) {
            SCOPED_TRACE(testing::Message() << t.name << ", alignment " << alignment);
            source()->Column(0)->Alignment = alignment;
            grid->InvalidateAllCells();
            // Row 1 lies from 38 to 56; rows 2 to 4 below it are blank.
            const QImage usual = print(0.0, false);
            if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
                usual.save(QStringLiteral("/tmp/output_printed_wrapped_%1.png").arg(alignment));
            if (t.inkedFirst) {
                EXPECT_TRUE(inked(usual, 38, 56)) << "the row shows its first lines";
            }
            EXPECT_TRUE(inked(usual, 56, 74)) << "its next lines over the row below";
            EXPECT_TRUE(inked(usual, 90, 100)) << "and on down to the page's bottom";

            double next = 0.0;
            const QImage grown = print(0.0, true, &next);
            EXPECT_TRUE(inked(grown, 90, 100)) << "the grown row down to the page's bottom";
            ASSERT_GT(next, 1.0);
            ASSERT_LT(next, 2.0);
            EXPECT_TRUE(inked(print(next, true), 20, 40)) << "and on the next page";
        }
    }
}

// On a page scaled down, each row's background fills its own row, not the
// top of the rows below it as well (which hid their first lines of text).
TEST_F(Printing, AScaledPageFillsEachRowsOwnBackground) {
    for (i64 r = 0; r < source()->Count(); ++r)
        for (i64 c = 0; c < 2; ++c)
            source()->set_CellValue(r, c, TamrinDataView::Variant(QString()));
    grid->set_iUsesSystemColors(false);
    grid->set_iListBackgroundColorA(0xFF0000u);
    grid->set_iListBackgroundColorB(0x0000FFu);
    grid->iUsesAlternatingRowColors = true;
    ASSERT_TRUE(settle());
    const auto print = [&](double scale) {
        QImage picture(150, 100, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter g(&picture);
        grid->iPrintPage(g, 0.0, {0, 1}, {100, 50}, true, true, false, 0, 0, 150, 100, scale, 0, 0);
        return picture;
    };
    const QImage whole = print(1.0); // rows of 18 below a heading of 20
    const QImage half = print(0.5);  // rows of 9 below a heading of 10
    if (qEnvironmentVariableIsSet("IMVARO_SAVE_PICTURES"))
        half.save(QStringLiteral("/tmp/output_printed_half_backgrounds.png"));
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        const QRgb own = whole.pixel(90, 20 + 18 * r + 9);
        EXPECT_EQ(half.pixel(45, 10 + 9 * r + 1), own);
        EXPECT_EQ(half.pixel(45, 10 + 9 * r + 7), own);
    }
    EXPECT_NE(whole.pixel(90, 29), whole.pixel(90, 47)) << "rows of two colours";
}
