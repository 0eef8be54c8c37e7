// A user dragging a heading's right edge: each kind of expression rewritten
// in its kind and read back by the layout, steps that move another column
// undone (a point is allowed), the last column, the event, and the copy of
// the rows that a resize may paint from, which must not swallow writes.
#include "tests/kit/grid/engine/EngineFixture.h"

using namespace enginetest;

namespace {

class ResizeProbe : public EngineProbe {
public:
    using EngineProbe::EngineProbe;
    using TamrinScrollingCanvas::lZoom;
    using TamrinScrollingCanvas::mZoom;
};

class EngineColumnResize : public EngineFixture {
protected:
    ResizeProbe* makeGrid(QWidget& parent) override {
        probe = place<ResizeProbe>(parent, QRect(0, 0, kWindowWidth, kWindowHeight));
        return probe;
    }
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        ASSERT_TRUE(settle());
        grid->events.ColumnResize = [this](i64 column) { resized.push_back(column); };
    }
    // Columns with these width expressions and a minimum of 5 each.
    void columns(const QString& widths) {
        const QStringList parts = widths.split(u',');
        fill(3, parts.size());
        grid->set_iColumnWidths(widths);
        for (const auto& c : source()->Columns())
            c->MinWidthExpression = QStringLiteral("5");
        grid->Calculate_ColumnWidths();
    }
    QStringList expressions() {
        QStringList out;
        for (const auto& c : source()->Columns())
            out << c->WidthExpression;
        return out;
    }
    std::vector<i64> resized;
    ResizeProbe* probe = nullptr;
};

} // namespace

TEST_F(EngineColumnResize, EachKindIsRewrittenInItsKindAndReadBack) {
    struct Case {
        const char* widths;
        i64 x;
        QStringList expected;
        std::vector<i64> laidOut;
    };
    const Case cases[] = {
        {"100,100,*", 150, {"150", "50", "*"}, {150, 50, 200}},
        {"100,100,*", 260, {"195", "5", "*"}, {195, 5, 200}},
        {"*,*", 250, {"1.666666666667*", "1.00*"}, {250, 150}},
        {"25%,100,*", 120, {"30.00%", "80", "*"}, {120, 80, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widths);
        source()->set_ColumnCount(0);
        resized.clear();
        columns(QString::fromUtf8(c.widths));
        grid->set_ColumnResizingIndex(0);
        grid->Calculate_ColumnWidthsDrag(0, c.x);
        EXPECT_EQ(expressions(), c.expected);
        EXPECT_EQ(grid->CachedColumnWidths, c.laidOut);
        EXPECT_EQ(grid->ColumnResizeLastAcceptedX, c.x);
        EXPECT_EQ(resized, (std::vector<i64>{0}));
        EXPECT_TRUE(grid->RenderedHeading.empty());
        grid->set_ColumnResizingIndex(-1);
    }
}

TEST_F(EngineColumnResize, AStepThatMovesAnotherColumnIsUndone) {
    // User mode 1: the next column keeps its width, so the star column at
    // the end takes up the change.
    columns(QStringLiteral("100,100,*"));
    grid->mColumnUserResizingMode = 1;
    grid->ColumnResizeLastAcceptedX = -1;
    grid->set_ColumnResizingIndex(0);
    grid->Calculate_ColumnWidthsDrag(0, 102);
    EXPECT_EQ(expressions(), (QStringList{"100", "100", "*"})) << "moved by 2";
    EXPECT_EQ(grid->CachedColumnWidths, (std::vector<i64>{100, 100, 200}));
    EXPECT_EQ(grid->ColumnResizeLastAcceptedX, -1) << "the release repeats nothing";
    EXPECT_EQ(resized.size(), 1u) << "raised for an undone step too";

    grid->Calculate_ColumnWidthsDrag(0, 101);
    EXPECT_EQ(expressions(), (QStringList{"101", "100", "*"})) << "moved by 1: kept";
    EXPECT_EQ(grid->CachedColumnWidths, (std::vector<i64>{101, 100, 199}));
    EXPECT_EQ(grid->ColumnResizeLastAcceptedX, 101);

    // An undone step leaves the columns the same objects a host may hold.
    const auto first = source()->Column(0);
    grid->Calculate_ColumnWidthsDrag(0, 150);
    EXPECT_EQ(source()->Column(0), first);
    EXPECT_EQ(first->WidthExpression, QStringLiteral("101"));
}

TEST_F(EngineColumnResize, PercentagesAreWrittenAsTheLayoutReadsThem) {
    // Zoom 2 with the zoom scaling the widths: a drag works in 200 points,
    // the layout shares out 400, and reads a percentage against those.
    columns(QStringLiteral("25%,100,*"));
    grid->mZoomScalesColumnWidths = true;
    grid->mAllowsUnderflow = true;
    probe->mZoom = 2.0;
    probe->lZoom = 2.0;
    grid->Calculate_ColumnWidths();
    ASSERT_EQ(grid->CachedColumnWidths.at(0), 100);
    grid->set_ColumnResizingIndex(0);
    grid->Calculate_ColumnWidthsDrag(0, 120);
    EXPECT_EQ(source()->Column(0)->WidthExpression, QStringLiteral("30.00%"));
    EXPECT_EQ(grid->CachedColumnWidths.at(0), 120) << "read back as written";
}

TEST_F(EngineColumnResize, TheLastColumnIsResizedInPointsWithoutAnEvent) {
    columns(QStringLiteral("100,*,0"));
    grid->mAllowsUnderflow = true;
    grid->set_ColumnResizingIndex(1);
    grid->Calculate_ColumnWidthsDrag(1, 350);
    EXPECT_EQ(expressions(), (QStringList{"100", "250", "0"})) << "a hidden column after it";
    EXPECT_EQ(grid->CachedColumnWidths, (std::vector<i64>{100, 250, 0}));
    EXPECT_TRUE(resized.empty());
    grid->Calculate_ColumnWidthsDrag(7, 10); // no such column: nothing
    EXPECT_EQ(expressions(), (QStringList{"100", "250", "0"}));
}

TEST_F(EngineColumnResize, ATemporarySourceIsNeverSwappedIn) {
    columns(QStringLiteral("100,100,*"));
    grid->mUseTempDataSourceForColumnResize = true;
    const auto real = source();
    grid->set_ColumnResizingIndex(0);
    EXPECT_EQ(grid->iDataSource(), real) << "the engine keeps its own source";
    grid->set_iCell(0, 0, QStringLiteral("written mid-drag"));
    grid->Calculate_ColumnWidthsDrag(0, 150);
    grid->set_ColumnResizingIndex(-1);
    EXPECT_EQ(grid->iDataSource(), real);
    EXPECT_EQ(real->CellText(0, 0), QStringLiteral("written mid-drag"));
    EXPECT_EQ(real->Column(0)->WidthExpression, QStringLiteral("150")) << "the drag's widths stay";
}
