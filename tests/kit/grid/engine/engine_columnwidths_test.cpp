// The engine's column set and width properties and its column layout: the
// ColumnWidths text (parts, growth, hiding, lowered minimums, insertion
// order), the column count, the prototype and its defaults before and after
// open, and what the layout publishes (whole widths, left edges, column
// fields, the layer width) for ordinary, zero-wide and bordered controls.
#include "tests/kit/grid/engine/EngineFixture.h"

using namespace enginetest;
using TamrinDataView::ListColumn;

namespace {

// The using-declarations make three canvas members public, so a test can read the open state and
// write zoom and backing scale straight into the fields. No setter runs on such a write, so a test
// that changes them has to ask for a new layout itself.
class WidthsProbe : public EngineProbe {
public:
    using EngineProbe::EngineProbe;
    using TamrinScrollingCanvas::isOpen;
    using TamrinScrollingCanvas::lZoom;
    using TamrinScrollingCanvas::mBackingScale;
};

// Overrides makeGrid so that the grid under test is a WidthsProbe, and keeps the pointer in its
// derived type, because the canvas members are reachable through that type alone.
class EngineColumnWidths : public EngineFixture {
protected:
    WidthsProbe* makeGrid(QWidget& parent) override {
        probe = place<WidthsProbe>(parent, QRect(0, 0, kWindowWidth, kWindowHeight));
        return probe;
    }
    // Headings count from C0 on each call, so a second call in one test would repeat them. Called
    // on a new source, the heading number equals the insertion number, which the reordering test
    // relies on.
    void columns(i64 n) {
        for (i64 c = 0; c < n; ++c)
            source()->AddColumn(QStringLiteral("C%1").arg(c));
    }
    // Reads the stored text from each column in display order, bypassing the engine's getter.
    // Comparing both shows whether a wrong result comes from storing the parts or from joining
    // them again.
    QStringList expressions() {
        QStringList out;
        for (const auto& c : source()->Columns())
            out << c->WidthExpression;
        return out;
    }
    WidthsProbe* probe = nullptr;
};

} // namespace

TEST_F(EngineColumnWidths, TextPartsGoToTheColumnsAndReadBackProcessed) {
    columns(3);
    // The blank middle part is stored as "*", so the getter returns the processed text, while
    // inspectorColumnWidths keeps the text exactly as it was given.
    engine().set_iColumnWidths(QStringLiteral("100, ,40%"));
    EXPECT_EQ(expressions(), (QStringList{"100", "*", "40%"}));
    EXPECT_EQ(engine().iColumnWidths(), QStringLiteral("100,*,40%"));
    EXPECT_EQ(engine().inspectorColumnWidths, QStringLiteral("100, ,40%"));

    engine().set_iColumnWidths(QStringLiteral("70"));
    EXPECT_EQ(expressions(), (QStringList{"70", "*", "40%"})) << "one part changes one column";
}

TEST_F(EngineColumnWidths, MorePartsThanColumnsAddColumns) {
    columns(2);
    source()->Column(1)->Heading = QStringLiteral("kept");
    // Four parts meet two columns: the existing two take 10 and 20, and two new ones are appended
    // for 30 and 40. The existing columns are changed in place, which the heading "kept" proves.
    engine().set_iColumnWidths(QStringLiteral("10,20,30,40"));
    ASSERT_EQ(engine().iColumnCount(), 4);
    EXPECT_EQ(expressions(), (QStringList{"10", "20", "30", "40"}));
    const auto added = source()->Column(3);
    EXPECT_EQ(added->Heading, QString());
    EXPECT_EQ(added->MinWidthExpression, QStringLiteral("5")) << "the class-wide default";
    EXPECT_EQ(source()->Column(1)->Heading, QStringLiteral("kept"));
}

TEST_F(EngineColumnWidths, OnlyAnExactZeroHidesAndLowersThePositiveMinimum) {
    columns(3);
    // All three parts are zero as numbers, but just the literal "0" hides its column. The minimum
    // must drop to 0 with it, since the default minimum of 5 would otherwise widen the hidden
    // column to 5.
    engine().set_iColumnWidths(QStringLiteral("0,00,0*"));
    EXPECT_TRUE(source()->Column(0)->Hidden);
    EXPECT_FALSE(source()->Column(1)->Hidden);
    EXPECT_FALSE(source()->Column(2)->Hidden);
    EXPECT_EQ(source()->Column(0)->MinWidthExpression, QStringLiteral("0"));
    EXPECT_EQ(engine().CachedColumnWidths[0], 0);
    // A column of width 0 takes no room, so its right neighbour starts at the same left edge.
    EXPECT_EQ(source()->Column(0)->LeftActual, source()->Column(1)->LeftActual);

    // A width other than "0" shows the column again, but the lowered minimum is not restored; the
    // column may now shrink to nothing.
    engine().set_iColumnWidths(QStringLiteral("50"));
    EXPECT_FALSE(source()->Column(0)->Hidden);
    EXPECT_EQ(source()->Column(0)->MinWidthExpression, QStringLiteral("0"))
        << "a minimum of 0 is never lowered or raised back";
}

TEST_F(EngineColumnWidths, InsertionOrderNamesColumnsByTheirIndex) {
    columns(3); // insertion numbers 0, 1, 2 = C0, C1, C2
    // Display order C2, C0, C1: a rotation, where a mapping that goes the
    // wrong way round gives each part to another column.
    source()->MoveColumn(2, 0);
    engine().iAccessColumnsByInsertionOrder = true;
    // Parts go by insertion number: C0 gets 10, C1 gets 20 and C2 gets 30, so the columns read 30,
    // 10, 20 from left to right. The reverse mapping would give C2 20, C0 30 and C1 10. A mere
    // swap of two columns is its own inverse and could not tell the two apart.
    engine().set_iColumnWidths(QStringLiteral("10,20,30"));
    for (const auto& column : source()->Columns()) {
        const i64 expected = 10 * (column->Index + 1);
        EXPECT_EQ(column->WidthExpression, QString::number(expected))
            << column->Heading.toStdString();
    }
    EXPECT_EQ(engine().iColumnWidths(), QStringLiteral("10,20,30"));

    // A text with another number of parts is ignored but remembered.
    engine().set_iColumnWidths(QStringLiteral("1,2"));
    // In this mode a different number of parts neither adds columns nor changes a few of them,
    // unlike the display-order mode tested above.
    EXPECT_EQ(engine().iColumnWidths(), QStringLiteral("10,20,30"));
    EXPECT_EQ(engine().iColumnCount(), 3);
    EXPECT_EQ(engine().inspectorColumnWidths, QStringLiteral("1,2"));
}

TEST_F(EngineColumnWidths, ColumnCountSetterAlwaysEmptiesTheWidthsAndHeading) {
    columns(2);
    // Fills the width cache, and the next line the heading cache, so that the later checks for
    // emptiness cannot pass on caches that were empty all along.
    engine().Calculate_ColumnWidths();
    engine().RenderedHeading[0] = QImage(2, 2, QImage::Format_ARGB32_Premultiplied);
    // The count is already 2, so this proves that the caches are dropped even when the number of
    // columns does not change.
    engine().set_iColumnCount(2);
    EXPECT_TRUE(engine().CachedColumnWidths.empty());
    EXPECT_TRUE(engine().RenderedHeading.empty());
    engine().set_iColumnCount(0);
    EXPECT_EQ(engine().iColumnCount(), 0);
    EXPECT_EQ(engine().iColumnWidths(), QString());
}

TEST_F(EngineColumnWidths, DefaultsReachTheColumnsOnlyBeforeOpen) {
    columns(2);
    engine().set_iDefaultColumnWidth(QStringLiteral("100"));
    EXPECT_EQ(expressions(), (QStringList{"100", "100"}));
    engine().set_iColumnWidths(QStringLiteral("*"));
    // The new default is stored and can be read back, but the second column keeps 100 although the
    // "*" text named just the first column.
    engine().set_iDefaultColumnWidth(QStringLiteral("60"));
    EXPECT_EQ(expressions(), (QStringList{"*", "100"})) << "a ColumnWidths text came first";
    EXPECT_EQ(engine().iDefaultColumnWidth(), QStringLiteral("60"));
    // The minimum default still reaches the columns here: a ColumnWidths text stops the width
    // default, not the minimum one.
    engine().set_iDefaultMinColumnWidth(QStringLiteral("50"));
    EXPECT_EQ(source()->Column(1)->MinWidthExpression, QStringLiteral("50"));

    show();
    ASSERT_TRUE(probe->isOpen);
    engine().set_iDefaultMinColumnWidth(QStringLiteral("7"));
    EXPECT_EQ(source()->Column(1)->MinWidthExpression, QStringLiteral("50"));
    EXPECT_EQ(engine().iDefaultMinColumnWidth(), QStringLiteral("7"));
    // iColumnDefaults hands out the engine's own object, so writing to it changes the default
    // without any setter.
    engine().iColumnDefaults()->MinWidthExpression = QStringLiteral("8");
    EXPECT_EQ(engine().iDefaultMinColumnWidth(), QStringLiteral("8")) << "the live prototype";

    // Null does not leave the engine without a prototype: the next read yields one with the
    // built-in "*" and "5", and the 60 and 8 set earlier are gone.
    engine().set_iColumnDefaults(nullptr);
    const auto fresh = engine().iColumnDefaults();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->WidthExpression, QStringLiteral("*"));
    EXPECT_EQ(fresh->MinWidthExpression, QStringLiteral("5"));
}

TEST_F(EngineColumnWidths, LayoutPublishesWidthsEdgesFieldsAndTheLayer) {
    columns(3);
    show(); // the canvas keeps a layer size only once it is open
    settle();
    engine().set_iColumnWidths(QStringLiteral("100,*,2*"));
    const auto& widths = engine().Calculate_ColumnWidths();
    EXPECT_EQ(&widths, &engine().CachedColumnWidths) << "the cache itself";
    // 400 wide: 100, then 300 shared 1:2.
    EXPECT_EQ(widths, (std::vector<i64>{100, 100, 200}));
    // colx has one entry more than there are columns: the left edges followed by the right edge of
    // the last column.
    EXPECT_EQ(engine().colx, (std::vector<double>{0, 100, 200, 400}));
    EXPECT_EQ(engine().ScaledColumnWidths, (std::vector<double>{100, 100, 200}));
    EXPECT_EQ(source()->Column(2)->LeftActual, 200);
    EXPECT_EQ(source()->Column(2)->WidthActual, 200);
    EXPECT_EQ(source()->Column(0)->MinWidthActual, 5);
    EXPECT_EQ(engine().ScrollingLayerWidth(), 400);

    // At zoom 2 on a backing scale of 2 the points stay, the pixels quadruple.
    probe->lZoom = 2.0;
    probe->mBackingScale = 2.0;
    // The fields were written directly, so the layout has to be run by hand before the new factors
    // show.
    engine().Calculate_ColumnWidths();
    EXPECT_EQ(engine().CachedColumnWidths, (std::vector<i64>{100, 100, 200}));
    // Zoom 2 times backing scale 2 gives a factor of 4, so the edges 0, 100, 200, 400 become 0,
    // 400, 800, 1600.
    EXPECT_EQ(engine().colx, (std::vector<double>{0, 400, 800, 1600}));
    EXPECT_EQ(source()->Column(1)->WidthScaled, 400);
    EXPECT_EQ(source()->Column(1)->LeftScaled, 400);
}

TEST_F(EngineColumnWidths, ZeroWideNoColumnsAndBordered) {
    engine().Calculate_ColumnWidths();
    EXPECT_TRUE(engine().CachedColumnWidths.empty());
    // Even with no columns the closing edge remains, so colx is never empty after a layout.
    EXPECT_EQ(engine().colx, (std::vector<double>{0}));

    columns(2);
    show();
    settle();
    grid->setGeometry(0, 0, 0, kWindowHeight);
    // "*" lowers the star column's minimum of 5 to 0; 10% of nothing is raised to 5.
    engine().set_iColumnWidths(QStringLiteral("10%,*"));
    EXPECT_EQ(engine().CachedColumnWidths, (std::vector<i64>{5, 0}));
    EXPECT_EQ(engine().colx, (std::vector<double>{0, 5, 5}));
    // The layer follows the sum of the column widths, 5 + 0, and not the control, which is 0 wide
    // here.
    EXPECT_EQ(engine().ScrollingLayerWidth(), 5);

    grid->setGeometry(0, 0, 300, kWindowHeight);
    engine().set_Bordered(true);
    engine().set_iColumnWidths(QStringLiteral("*,*"));
    // The two columns add up to 298, two points less than the control's 300, because the border
    // takes its room before the stars share the rest.
    EXPECT_EQ(engine().CachedColumnWidths, (std::vector<i64>{149, 149}));
}

TEST_F(EngineColumnWidths, ThreeStarsInAHundredAreThirtyFourThirtyThreeThirtyThree) {
    columns(3);
    show();
    settle();
    // The control is narrowed before the text is set, because setting the text lays the columns
    // out for the width found at that moment.
    grid->setGeometry(0, 0, 100, kWindowHeight);
    // Each share rounds to 33; the fitting gives the point left over to the first.
    engine().set_iColumnWidths(QStringLiteral("*,*,*"));
    // Three times 33 is 99, one short of 100; adding the missing point to the first column makes
    // the widths fill the control exactly.
    EXPECT_EQ(engine().CachedColumnWidths, (std::vector<i64>{34, 33, 33}));
}
