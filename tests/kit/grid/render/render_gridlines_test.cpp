// Grid lines and cell borders: every line style by its pixels on a small
// picture (dotted with its phase, solid, double width, double, etched; 1 and
// below nothing), the eight steps by which a cell draws its edges so that a
// shared edge is drawn once (counted on the pure rules), and the engine's
// pass over a 2 x 2 block: the owner taking a cell over, borders before grid
// lines, a nested pass refused, the column the owner is told.
#include "kit/grid/render/GridLineRules.h"
#include "tests/kit/grid/render/RenderFixture.h"

#include <QImage>
#include <QPainter>
#include <set>
#include <vector>

using namespace rendertest;
using TamrinDataView::Internal::DataSource;
using TamrinGeometry::IntRect;
namespace GL = TamrinDataView::Internal::GridLines;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kGround = 0xFF404040u; // so the etched style's white line shows

QImage picture(QRgb ground = kWhite, int w = 80, int h = 60) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(ground));
    return image;
}

std::set<int> rowsWith(const QImage& image, QRgb ground) {
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground) rows.insert(y);
    return rows;
}

std::set<int> columnsWith(const QImage& image, QRgb ground) {
    std::set<int> columns;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground) columns.insert(x);
    return columns;
}

class GridLines : public RenderFixture {
protected:
    // One line through the engine into a fresh picture.
    QImage line(i64 x1, i64 y1, i64 x2, i64 y2, i64 style, imvaro::ColorValue color, i64 width,
                QRgb ground = kWhite) {
        QImage image = picture(ground);
        QPainter g(&image);
        grid->DrawGridLine(g, x1, y1, x2, y2, style, color, width);
        return image;
    }

    // Cells of a block, 20 wide and 15 high from (10, 10); their line
    // rectangles are one unit lower.
    DataViewInternals::GridLineRects block(i64 rows, i64 columns) {
        DataViewInternals::GridLineRects rects;
        const i64 n = grid->iColumnCount() + 1;
        for (i64 r = 0; r < rows; ++r)
            for (i64 c = 0; c < columns; ++c)
                rects[GL::cellIndex(r, c, n)] = {10 + 20 * c, 10 + 15 * r, 20, 14};
        return rects;
    }

    QImage pass(const DataViewInternals::GridLineRects& rects, double scale = 1.0) {
        QImage image = picture();
        QPainter g(&image);
        grid->drawGridLines(g, rects, 0, 0, 0, scale);
        return image;
    }
};

} // namespace

TEST_F(GridLines, EveryStyleDrawsItsStrokes) {
    constexpr imvaro::ColorValue red = 0x00FF0000u;
    for (i64 style : {0, 1, -3})
        EXPECT_TRUE(rowsWith(line(5, 10, 50, 10, style, red, 1), kWhite).empty()) << style;
    EXPECT_EQ(rowsWith(line(5, 10, 50, 10, 3, red, 1), kWhite), std::set<int>{10});
    EXPECT_EQ(rowsWith(line(5, 10, 50, 10, 7, red, 1), kWhite), std::set<int>{10});
    EXPECT_EQ(rowsWith(line(5, 10, 50, 10, 4, red, 1), kWhite), (std::set<int>{9, 10}))
        << "style 4 at width 1: two units";
    EXPECT_EQ(rowsWith(line(5, 10, 50, 10, 5, red, 1), kWhite), (std::set<int>{9, 11}))
        << "style 5: either side, not on the line";
    EXPECT_EQ(columnsWith(line(30, 5, 30, 40, 5, red, 1), kWhite), (std::set<int>{29, 31}));

    const QImage etched = line(5, 10, 50, 10, 6, red, 1, kGround);
    EXPECT_EQ(rowsWith(etched, kGround), (std::set<int>{9, 10}));
    EXPECT_EQ(etched.pixel(20, 9), 0xFFFFFFFFu) << "white one width up";
    EXPECT_EQ(etched.pixel(20, 10), 0xFF8F8F8Fu) << "grey on the line, not the colour asked";
    const QImage etchedV = line(30, 5, 30, 40, 6, red, 1, kGround);
    EXPECT_EQ(etchedV.pixel(29, 20), 0xFFFFFFFFu) << "white to the left of a vertical line";
    EXPECT_EQ(etchedV.pixel(30, 20), 0xFF8F8F8Fu);
    // A slanted line is offset in y, like a horizontal one.
    const GL::Strokes slanted = GL::decomposeLine(0, 10, 40, 30, 5, red, 1);
    ASSERT_EQ(slanted.count, 2);
    EXPECT_EQ(slanted.items[0].y1, 9);
    EXPECT_EQ(slanted.items[1].y1, 11);
    EXPECT_EQ(slanted.items[0].x1, 0);

    EXPECT_TRUE(rowsWith(line(5, 10, 50, 10, 3, 0xFFFFFFFFu, 1), kWhite).empty())
        << "alpha byte 255 leaves no mark";
}

TEST_F(GridLines, DotsAreAnchoredToTheLayerAndTheNextLineIsSolid) {
    probe().mbounds = TamrinGeometry::DoubleRect(-40.0, 0.0, 500.0, 500.0);
    EXPECT_EQ(GL::dashPhase(25, 10, 60, -40.0, 0.0), 65);
    EXPECT_EQ(GL::dashPhase(7, 25, 7, -40.0, -5.0), 30) << "vertical: from the top edge";
    for (i64 w : {1, 2}) {
        SCOPED_TRACE(w);
        QImage image = picture();
        {
            QPainter g(&image);
            grid->DrawGridLine(g, 25, 10, 75, 10, 2, 0x00000000u, w);
            grid->DrawGridLine(g, 25, 30, 75, 30, 3, 0x00000000u, w);
        }
        // Content x of view column k is k + 40: on while (k + 40) mod 4w < 2w.
        for (int k = 25; k <= 75; ++k) {
            EXPECT_EQ(image.pixel(k, 10) != kWhite, (k + 40) % (4 * w) < 2 * w) << k;
            EXPECT_NE(image.pixel(k, 30), kWhite) << "solid after dotted, " << k;
        }
    }
}

// The eight steps, counted on the rules: four lines for the top-left cell,
// three for its right and lower neighbours, two for the last.
TEST(GridLineRules, ASharedEdgeIsDrawnOnce) {
    const i64 n = 3; // two columns
    const GL::GridSettings grid{3, 0x00111111u, 3, 0x00222222u};
    const auto none = [](GL::Edge) -> i64 { return 0; };
    const auto colour = [](GL::Edge, imvaro::ColorValue c) { return c; };
    const auto run = [&](bool takenOver, auto border) {
        GL::EdgeMarks marks;
        std::vector<int> counts;
        std::vector<i64> firstTops;
        for (i64 r = 0; r < 2; ++r)
            for (i64 c = 0; c < 2; ++c) {
                if (takenOver && r == 0 && c == 0) {
                    GL::markTakenOver(0, 0, n, marks);
                    counts.push_back(0);
                    continue;
                }
                int k = 0;
                GL::planCellEdges(
                    r, c, n, TamrinGeometry::IntRect{20 * c, 10 + 15 * r, 20, 14}, grid, marks,
                    [&](GL::Edge e) { return border(r, c, e); }, colour,
                    [&](i64, i64 y1, i64, i64 y2, i64, imvaro::ColorValue) {
                        if (k == 0) firstTops.push_back(y1 == y2 ? y1 : -1);
                        ++k;
                    });
                counts.push_back(k);
            }
        return std::make_pair(counts, firstTops);
    };
    const auto plain = run(false, [&](i64, i64, GL::Edge e) { return none(e); });
    EXPECT_EQ(plain.first, (std::vector<int>{4, 3, 3, 2}));
    EXPECT_EQ(plain.second.front(), 9) << "the top line lies one unit above the top";
    EXPECT_EQ(run(true, [&](i64, i64, GL::Edge e) { return none(e); }).first,
              (std::vector<int>{0, 3, 3, 2}))
        << "an owner's cell takes its four shared edges: 8 lines in all";

    // A bottom border on the top-left cell takes the edge from the cell
    // below: drawn once, in the border's style, and the cell below draws no
    // top line (its first line is its bottom).
    for (i64 style : {5, 1}) {
        SCOPED_TRACE(style);
        GL::EdgeMarks marks;
        std::vector<std::pair<i64, i64>> edgeRow14; // (cell, style) of lines on y 24
        i64 firstOfBelow = -1;
        for (i64 r = 0; r < 2; ++r)
            for (i64 c = 0; c < 2; ++c) {
                bool first = true;
                GL::planCellEdges(
                    r, c, n, TamrinGeometry::IntRect{20 * c, 10 + 15 * r, 20, 14}, grid, marks,
                    [&](GL::Edge e) -> i64 {
                        return r == 0 && c == 0 && e == GL::Edge::Bottom ? style : 0;
                    },
                    colour,
                    [&](i64 x1, i64 y1, i64, i64 y2, i64 s, imvaro::ColorValue) {
                        if (y1 == y2 && y1 == 24 && x1 == 0) edgeRow14.emplace_back(r * 2 + c, s);
                        if (r == 1 && c == 0 && first) firstOfBelow = y1 == y2 ? y1 : -2;
                        first = false;
                    });
            }
        EXPECT_EQ(edgeRow14, (std::vector<std::pair<i64, i64>>{{0, style}}));
        EXPECT_EQ(firstOfBelow, 39) << "the cell below starts with its own bottom";
    }
    // Splitting a cell index undoes it, also for the slots left of column 0.
    for (i64 k : {0, 2, 3, 7, -1, -4}) {
        const GL::CellAt at = GL::splitCellIndex(k, n);
        EXPECT_EQ(GL::cellIndex(at.row, at.column, n), k);
        EXPECT_GE(at.column, 0);
        EXPECT_LT(at.column, n);
    }
}

TEST_F(GridLines, ThePassDrawsBordersBeforeLinesAndLetsTheOwnerTakeACell) {
    fill(2, 2);
    grid->miGridLinesHorizontal = 3;
    grid->miGridLinesVertical = 3;
    grid->miGridLinesHorizontalColor = 0x000000FFu;
    grid->miGridLinesVerticalColor = 0x000000FFu;
    const QRgb blue = 0xFF0000FFu;

    const QImage plain = pass(block(2, 2));
    EXPECT_EQ(plain.pixel(20, 9), blue) << "top line at T - 1";
    EXPECT_EQ(plain.pixel(20, 24), blue) << "bottom of the first row, shared";
    EXPECT_EQ(plain.pixel(30, 15), blue) << "the shared vertical edge";
    EXPECT_TRUE(grid->DrawnGridLinesT.contains(GL::markKey(GL::cellIndex(1, 0, 3))));
    EXPECT_TRUE(grid->DrawnGridLinesR.contains(GL::markKey(-1))) << "left of row 0's first cell";

    // The right border of (0, 0) and the left border of (0, 1) share an
    // edge: the left cell's decides.
    std::shared_ptr<DataSource> ds = source();
    ds->set_CellBorderRight(0, 0, 3);
    ds->set_CellBorderColorRight(0, 0, 0x00FF0000u);
    ds->set_CellBorderLeft(0, 1, 3);
    ds->set_CellBorderColorLeft(0, 1, 0x0000FF00u);
    const QImage borders = pass(block(2, 2));
    EXPECT_EQ(borders.pixel(30, 15), 0xFFFF0000u);
    // A bottom border of style 1 removes the line under the cell, and the
    // cell below draws none either.
    ds->set_CellBorderBottom(0, 0, 1);
    const QImage none = pass(block(2, 2));
    EXPECT_EQ(none.pixel(20, 24), kWhite);
    EXPECT_EQ(none.pixel(40, 24), blue) << "the neighbour's edge keeps its line";

    ds->set_CellBorderBottom(0, 0, 0);
    std::vector<std::pair<i64, i64>> offered;
    grid->events.GridlinePaint = [&](QPainter&, i64 row, i64 column, const IntRect& cell) {
        offered.emplace_back(row, column);
        EXPECT_EQ(cell.Left, 10 + 20 * column - 5) << "moved by the event offset only";
        EXPECT_EQ(cell.Top, 10 + 15 * row);
        return row == 0 && column == 0;
    };
    QImage owned = picture();
    {
        QPainter g(&owned);
        grid->drawGridLines(g, block(2, 2), 0, 5, 0, 1.0);
    }
    EXPECT_EQ(offered, (std::vector<std::pair<i64, i64>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(owned.pixel(20, 9), kWhite) << "the owner's cell: no top";
    EXPECT_EQ(owned.pixel(10, 15), kWhite) << "no left";
    EXPECT_EQ(owned.pixel(20, 24), kWhite) << "the cell below draws no top";
    EXPECT_EQ(owned.pixel(30, 15), kWhite) << "the cell right of it no left";
    EXPECT_EQ(owned.pixel(40, 9), blue) << "the rest as before";
}

TEST_F(GridLines, APassInsideAPassDrawsNothingAndLinesFollowTheScale) {
    fill(2, 2);
    grid->miGridLinesHorizontal = 3;
    grid->miGridLinesVertical = 3;
    const QImage before = pass(block(2, 2));
    int nested = 0;
    grid->events.GridlinePaint = [&](QPainter& g, i64, i64, const IntRect&) {
        ++nested;
        DataViewInternals::GridLineRects other;
        other[0] = {0, 0, 5, 5};
        grid->drawGridLines(g, other, 0, 0, 0, 1.0);
        return false;
    };
    EXPECT_EQ(pass(block(2, 2)), before);
    EXPECT_EQ(nested, 4);
    grid->events.GridlinePaint = nullptr;

    const std::set<int> two = rowsWith(pass(block(1, 1), 2.0).copy(20, 0, 1, 60), kWhite);
    EXPECT_EQ(two, (std::set<int>{8, 9, 23, 24})) << "2 units wide at scale 2";
    const std::set<int> one = rowsWith(pass(block(1, 1), 1.5).copy(20, 0, 1, 60), kWhite);
    EXPECT_EQ(one, (std::set<int>{9, 24})) << "1 unit at scale 1.5";
}

TEST_F(GridLines, TheOwnerIsToldTheColumnAsItNumbersIt) {
    fill(1, 3);
    source()->MoveColumn(0, 2); // insertion order C1, C2, C0 on screen
    grid->iAccessColumnsByInsertionOrder = true;
    std::vector<i64> told;
    grid->events.GridlinePaint = [&](QPainter&, i64, i64 column, const IntRect&) {
        told.push_back(column);
        return false;
    };
    pass(block(1, 3));
    std::vector<i64> expected;
    for (i64 c = 0; c < 3; ++c) {
        i64 m = c;
        grid->mapColumnGet(m);
        expected.push_back(m);
    }
    EXPECT_EQ(told, expected);
    EXPECT_NE(told, (std::vector<i64>{0, 1, 2}));
}

TEST_F(GridLines, APassIsRequiredByTheSwitchAStyleOrABorder) {
    fill(1, 1);
    EXPECT_TRUE(grid->GridlinePaintRequired()) << "on by default";
    grid->mGridlinePaintEnabled = false;
    EXPECT_FALSE(grid->GridlinePaintRequired());
    grid->set_iGridLinesVertical(1);
    EXPECT_FALSE(grid->GridlinePaintRequired()) << "style 1 draws nothing";
    grid->set_iGridLinesVertical(2);
    EXPECT_TRUE(grid->GridlinePaintRequired());
    grid->set_iGridLinesVertical(0);
    source()->set_CellBorderTop(0, 0, 4);
    EXPECT_TRUE(grid->GridlinePaintRequired());
}

// The pass draws lines that continue one another as one fill: its pixels
// are those of drawing every line of every cell in turn, with grid lines
// and borders of several colours and styles crossing, a translucent and a
// dotted border among them, at scale 1 and under a painter scaled by 2.
TEST_F(GridLines, RunsDrawWhatTheLinesOneByOneDraw) {
    fill(6, 5);
    grid->miGridLinesHorizontal = 3;
    grid->miGridLinesVertical = 3;
    grid->miGridLinesHorizontalColor = 0x00336699u;
    grid->miGridLinesVerticalColor = 0x00996633u;
    std::shared_ptr<DataSource> ds = source();
    const struct {
        i64 row, column, style;
        imvaro::ColorValue color;
    } borders[] = {{1, 1, 5, 0x00FF0000u}, {2, 3, 4, 0x0000AA00u}, {3, 0, 6, 0x00000000u},
                   {4, 2, 2, 0x000000FFu}, {2, 2, 3, 0x80FF00FFu}, {0, 4, 3, 0x00336699u}};
    for (const auto& b : borders) {
        ds->set_CellBorderBottom(b.row, b.column, b.style);
        ds->set_CellBorderColorBottom(b.row, b.column, b.color);
        ds->set_CellBorderRight(b.row, b.column, b.style);
        ds->set_CellBorderColorRight(b.row, b.column, b.color);
    }
    const DataViewInternals::GridLineRects rects = block(6, 5);
    const i64 n = grid->iColumnCount() + 1;
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const auto surface = [&] {
            QImage image = picture(kWhite, int(130 * scale), int(110 * scale));
            return image;
        };
        QImage runs = surface();
        {
            QPainter g(&runs);
            g.scale(scale, scale);
            grid->drawGridLines(g, rects, 0, 0, 0, 1.0);
        }
        QImage oneByOne = surface();
        {
            QPainter g(&oneByOne);
            g.scale(scale, scale);
            GL::EdgeMarks marks;
            const GL::GridSettings settings{3, 0x00336699u, 3, 0x00996633u};
            for (const auto& [index, rect] : rects) {
                const GL::CellAt at = GL::splitCellIndex(index, n);
                const auto style = [&](GL::Edge e) -> i64 {
                    switch (e) {
                    case GL::Edge::Top:
                        return ds->CellBorderTop(at.row, at.column);
                    case GL::Edge::Left:
                        return ds->CellBorderLeft(at.row, at.column);
                    case GL::Edge::Bottom:
                        return ds->CellBorderBottom(at.row, at.column);
                    case GL::Edge::Right:
                        break;
                    }
                    return ds->CellBorderRight(at.row, at.column);
                };
                const auto colour = [&](GL::Edge e, imvaro::ColorValue fallback) {
                    switch (e) {
                    case GL::Edge::Top:
                        return ds->CellBorderColorTop(at.row, at.column, fallback);
                    case GL::Edge::Left:
                        return ds->CellBorderColorLeft(at.row, at.column, fallback);
                    case GL::Edge::Bottom:
                        return ds->CellBorderColorBottom(at.row, at.column, fallback);
                    case GL::Edge::Right:
                        break;
                    }
                    return ds->CellBorderColorRight(at.row, at.column, fallback);
                };
                GL::planCellEdges(at.row, at.column, n, rect, settings, marks, style, colour,
                                  [&](i64 x1, i64 y1, i64 x2, i64 y2, i64 s, imvaro::ColorValue c) {
                                      grid->DrawGridLine(g, x1, y1, x2, y2, s, c, 1);
                                  });
            }
        }
        EXPECT_EQ(runs, oneByOne);
        EXPECT_NE(runs, surface()) << "lines were drawn";
    }
}
