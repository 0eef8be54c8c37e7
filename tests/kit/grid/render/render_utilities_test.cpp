// Drawing utilities: a picture drawn under the painter's drop shadow (its
// opacity from the colour's alpha byte, its offset down), no shadow for a
// transparent colour or another painter; a picture part scaled into a
// rectangle; and one cell rendered into a picture of its own that shows the
// same pixels as its row, at scale 1 and 2, with or without its background,
// by the view column in insertion-order mode.
#include "tests/kit/grid/render/RenderFixture.h"

#include <QImage>
#include <QPainter>

using namespace rendertest;
using TamrinDataView::Internal::DataSource;

namespace {

QImage solid(int w, int h, QRgb c) {
    QImage p(w, h, QImage::Format_ARGB32_Premultiplied);
    p.fill(QColor::fromRgba(c));
    return p;
}

class Utilities : public RenderFixture {
protected:
    // The row as the row renderer draws it, and the cell's part of it.
    QImage rowPart(i64 row, i64 column, bool backgrounds) {
        const double s = probe().mBackingScale * probe().lZoom;
        const std::shared_ptr<DataSource> ds = source();
        const i64 width = i64(std::ceil(grid->colx.back()));
        const QImage whole = grid->Render_RowSeg(row, 0, width, ds->RowHeight(row), false, 0,
                                                 ds->ColumnCount() - 1, s, backgrounds, nullptr);
        const int x = int(grid->colx[std::size_t(column)]);
        const int w = int(std::ceil(grid->colx[std::size_t(column) + 1])) - x;
        return whole.copy(x, 0, w, int(std::ceil(double(ds->RowHeight(row)) * s)));
    }
};

} // namespace

TEST_F(Utilities, APictureIsDrawnUnderThePaintersShadow) {
    QImage target = solid(40, 40, 0xFFFFFFFFu);
    {
        QPainter g(&target);
        grid->CGSetShadow(g, 0, 3, 0.0, 0x66000000u); // black, 60 % opaque, 3 down
        grid->DrawPictureShadowed(g, solid(10, 10, 0xFFFF0000u), 10, 10);
    }
    EXPECT_EQ(target.pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(qRed(target.pixel(15, 21)), 102) << "255 x (1 - 0.6)";
    EXPECT_EQ(target.pixel(15, 23), 0xFFFFFFFFu);

    QImage off = solid(40, 40, 0xFFFFFFFFu);
    {
        QPainter g(&off);
        grid->CGSetShadow(g, 0, 3, 4.0, 0xFF000000u); // alpha byte 255: off
        grid->DrawPictureShadowed(g, solid(10, 10, 0xFFFF0000u), 10, 10);
    }
    EXPECT_EQ(off.pixel(15, 21), 0xFFFFFFFFu);

    QImage other = solid(40, 40, 0xFFFFFFFFu);
    {
        QImage first = solid(4, 4, 0xFFFFFFFFu);
        QPainter a(&first);
        grid->CGSetShadow(a, 0, 3, 0.0, 0x00000000u);
        QPainter b(&other);
        grid->DrawPictureNative(b, solid(10, 10, 0xFFFF0000u), 10, 10, 20, 10, 0, 0, 10, 10);
    }
    EXPECT_EQ(other.pixel(25, 15), 0xFFFF0000u) << "scaled into the rectangle";
    EXPECT_EQ(other.pixel(25, 21), 0xFFFFFFFFu) << "another painter's shadow is not this one's";
}

TEST_F(Utilities, ACellPictureShowsTheCellAsItsRowDoes) {
    fill(6, 3);
    grid->set_iColumnWidths(QStringLiteral("80,120,*"));
    show();
    settle();
    int renders = 0;
    grid->events.RowWillRender = [&](i64) { ++renders; };
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        probe().mBackingScale = scale;
        grid->Calculate_ColumnWidths();
        renders = 0;
        const QImage cell = grid->iRenderCell(2, 1, true);
        EXPECT_EQ(renders, 1);
        EXPECT_DOUBLE_EQ(cell.devicePixelRatio(), scale);
        EXPECT_EQ(cell.width(), int(120 * scale));
        EXPECT_EQ(cell.height(), int(std::ceil(double(source()->RowHeight(2)) * scale)));
        QImage plain = cell;
        plain.setDevicePixelRatio(1.0);
        EXPECT_EQ(plain, rowPart(2, 1, true));
    }
    probe().mBackingScale = 1.0;
    grid->Calculate_ColumnWidths();
    EXPECT_EQ(grid->iRenderCell(2, 7, true).size(), QSize(1, 1)) << "no such column";
    // Rows outside the table go to the renderer like any row: the column's width.
    for (const i64 row : {i64(-1), source()->Count() + 5})
        EXPECT_EQ(grid->iRenderCell(row, 1, true).width(), 120) << row;
}

TEST_F(Utilities, TheBackgroundIsOptionalAndTheColumnIsMappedOnce) {
    fill(6, 3);
    grid->set_iColumnWidths(QStringLiteral("80,120,*"));
    show();
    settle();
    grid->set_iSelected(2, true);
    const QImage with = grid->iRenderCell(2, 0, true);
    const QImage without = grid->iRenderCell(2, 0, false);
    const QRgb fillColour = with.pixel(2, 2);
    EXPECT_TRUE(fillColour == rgb(kHighlight) || fillColour == rgb(kInactiveHighlight));
    EXPECT_EQ(qAlpha(without.pixel(2, 2)), 0) << "no selection fill without the background";

    // Insertion order: view column k is the column added k-th, wherever it
    // stands now; the picture shows that column's cell.
    source()->MoveColumn(0, 2); // on screen: C1, C2, C0
    grid->Calculate_ColumnWidths();
    grid->iAccessColumnsByInsertionOrder = true;
    for (i64 view = 0; view < 3; ++view) {
        SCOPED_TRACE(view);
        i64 position = view;
        grid->mapColumn(position);
        QImage cell = grid->iRenderCell(3, view, true);
        cell.setDevicePixelRatio(1.0);
        EXPECT_EQ(cell, rowPart(3, position, true));
    }
}
