// Data source binding and the grid-wide settings beside it: hosts (shared
// sources, rebinding, binding none), the default row height and its
// adjustments, padding, coloured heading, automatic check boxes, the hovered
// heading column, and what a closed engine binds.
#include "tests/kit/grid/engine/EngineFixture.h"

using namespace enginetest;

namespace {

// An engine that counts the data source's column notifications reaching it.
class CountingEngine : public EngineProbe {
public:
    using EngineProbe::EngineProbe;
    int columnNotices = 0;
    void HandeDataSource_ColumnAdded(i64 column) override {
        ++columnNotices;
        EngineProbe::HandeDataSource_ColumnAdded(column);
    }
};

class EngineBinding : public EngineFixture {
protected:
    // A second engine in the same window.
    CountingEngine* addEngine() { return new CountingEngine(window.get()); }
};

} // namespace

TEST_F(EngineBinding, GridsSharingASourceAreBothNotifiedAndRebindingKeepsOneEntry) {
    CountingEngine* a = addEngine();
    CountingEngine* b = addEngine();
    auto shared = std::make_shared<DataSource>();
    a->set_iDataSource(shared);
    b->set_iDataSource(shared);
    a->set_iDataSource(shared); // again: still one entry for a
    shared->AddColumn(QStringLiteral("A"));
    EXPECT_EQ(a->columnNotices, 1);
    EXPECT_EQ(b->columnNotices, 1);

    // Leaving for another source leaves the old one's hosts and joins the new.
    auto other = std::make_shared<DataSource>();
    a->set_iDataSource(other);
    shared->AddColumn(QStringLiteral("B"));
    other->AddColumn(QStringLiteral("X"));
    EXPECT_EQ(a->columnNotices, 2);
    EXPECT_EQ(b->columnNotices, 2);
    EXPECT_EQ(shared->ColumnCount(), 2) << "the old source keeps what it has";
}

TEST_F(EngineBinding, BindingLaysTheNewSourceOut) {
    auto ds = std::make_shared<DataSource>();
    ds->AddColumn(QStringLiteral("A"));
    ds->AddColumn(QStringLiteral("B"));
    ds->Column(0)->WidthExpression = QStringLiteral("100");
    engine().set_iDataSource(ds);
    EXPECT_EQ(engine().CachedColumnWidths, (std::vector<i64>{100, kWindowWidth - 100}));
    EXPECT_EQ(ds->Column(1)->WidthActual, kWindowWidth - 100);
}

TEST_F(EngineBinding, BindingNoneThenReadingGivesAFreshRegisteredSource) {
    auto old = source();
    old->set_DefaultRowHeight(30);
    old->AutomaticCheckboxes = true;
    engine().set_iDataSource(nullptr);
    EXPECT_EQ(engine().mDataSource, nullptr);
    auto fresh = engine().iDataSource();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(engine().iDefaultRowHeight(), 20.0);
    EXPECT_FALSE(engine().iAutomaticCheckBoxes());
    EXPECT_EQ(engine().iDataSource(), fresh) << "bound, not made again";
}

TEST_F(EngineBinding, DefaultRowHeightTable) {
    struct Case {
        double before;
        double value;
        i64 stored;
        bool resets; // the row-picture pool is emptied
    };
    const Case cases[] = {
        {20, -1, 18, true},           {20, 0, 18, true},   {20, 22.9, 22, true},
        {20, 20, 20, false},          {18, 0.5, 18, true}, {20, 1e300, INT64_MAX, true},
        {20, std::nan(""), 18, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.value);
        source()->set_DefaultRowHeight(i64(c.before));
        engine().RowPictureCache.assign(1, QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
        engine().set_iDefaultRowHeight(c.value);
        EXPECT_EQ(source()->DefaultRowHeight(), c.stored);
        EXPECT_EQ(engine().RowPictureCache.empty(), c.resets);
    }
}

// A new default height totals the rows that show: a row hidden at that
// moment and shown right after (before any paint adds the rows up again)
// counts once, and the layer ends below the last row, not a row further.
TEST_F(EngineBinding, ANewDefaultHeightTotalsTheShownRowsSoTheLayerEndsAtTheLastRow) {
    show();
    fill(40, 1);
    ASSERT_TRUE(settle());
    engine().set_iRowHidden(5, true);
    ASSERT_TRUE(settle());
    engine().set_iDefaultRowHeight(30);
    engine().set_iRowHidden(5, false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(source()->TotalRowsHeight(), 40 * 30);
    EXPECT_EQ(engine().RowTop(40), 40 * 30) << "the top past the last row";
    const i64 heading =
        engine().miHasHeading ? engine().iHeadingHeight() + engine().miHeaderOffset : 0;
    EXPECT_EQ(engine().ScrollingLayerHeight(), 40 * 30 + heading);
}

TEST_F(EngineBinding, PaddingAndColouredHeadingDropWhatTheySay) {
    show();
    settle();
    const QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    engine().RenderedHeading[0] = picture;
    engine().mRenderedRows[0][0] = picture;
    engine().set_iColorIzedHeader(true);
    EXPECT_TRUE(engine().iColorIzedHeader());
    EXPECT_TRUE(engine().RenderedHeading.empty());
    EXPECT_FALSE(engine().mRenderedRows.empty()) << "rows are not rendered again";

    engine().RenderedHeading[0] = picture;
    engine().set_iCellPadding(engine().iCellPadding()); // the same value: all the same
    EXPECT_TRUE(engine().RenderedHeading.empty());
    EXPECT_TRUE(engine().mRenderedRows.empty());
    engine().set_iCellPadding(-3);
    EXPECT_EQ(engine().iCellPadding(), -3);
}

TEST_F(EngineBinding, AutomaticCheckBoxesBelongToTheSource) {
    CountingEngine* other = addEngine();
    other->set_iDataSource(source());
    engine().set_iAutomaticCheckBoxes(true);
    EXPECT_TRUE(other->iAutomaticCheckBoxes());
    engine().set_iDataSource(std::make_shared<DataSource>());
    EXPECT_FALSE(engine().iAutomaticCheckBoxes());
}

TEST_F(EngineBinding, HeaderHoverColumnIsStoredOnly) {
    EXPECT_EQ(engine().HeaderHoverColumn(), -1);
    engine().set_HeaderHoverColumn(3);
    EXPECT_EQ(engine().HeaderHoverColumn(), 3);
}

// A closed grid makes and binds no source: one bound after close would
// notify it and start its passes again.
TEST_F(EngineBinding, AfterCloseNothingIsBound) {
    CountingEngine* closing = addEngine();
    show();
    settle();
    closeWindow();
    ASSERT_TRUE(closing->EngineClosed());
    EXPECT_EQ(closing->mDataSource, nullptr);
    auto answered = closing->iDataSource();
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(closing->mDataSource, nullptr);
    EXPECT_EQ(closing->iDataSource(), answered) << "one source, not a new one per call";
    EXPECT_EQ(closing->iColumnCount(), 0);

    auto offered = std::make_shared<DataSource>();
    closing->set_iDataSource(offered);
    EXPECT_EQ(closing->mDataSource, nullptr);
    offered->AddColumn(QStringLiteral("A"));
    answered->AddColumn(QStringLiteral("B"));
    EXPECT_EQ(closing->columnNotices, 0) << "neither source has the closed grid as a host";
}
