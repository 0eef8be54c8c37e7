// Cell and column addressing: the engine's cell key, and the view column to
// data-source column translation in both column orders, also after the
// user has moved columns.
#include "EngineFixture.h"
#include "kit/grid/engine/CellKey.h"

namespace enginetest {
namespace {

using TamrinDataView::Internal::cellKeyColumn;
using TamrinDataView::Internal::cellKeyRow;

TEST(EngineCellKey, PacksTheLowHalvesOfRowAndColumn) {
    struct Case {
        i64 row, column, key;
    };
    const i64 twoTo32 = i64(1) << 32;
    for (const Case c : {Case{0, 0, 0}, Case{3, 2, 2 * twoTo32 + 3}, Case{-1, -1, -1},
                         Case{5, -1, 5 - twoTo32}, Case{twoTo32 + 7, 1, twoTo32 + 7}}) {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.column);
        EXPECT_EQ(TamrinDataView::Internal::engineCellKey(c.row, c.column), c.key);
    }
    // The halves come back signed, so "none" survives the round trip.
    const i64 key = TamrinDataView::Internal::engineCellKey(-1, 7);
    EXPECT_EQ(cellKeyRow(key), -1);
    EXPECT_EQ(cellKeyColumn(key), 7);
}

class EngineAddressing : public EngineFixture {
protected:
    // Four columns A B C D, then D moved to the front: positions D A B C,
    // insertion numbers 3 0 1 2.
    void fourColumnsWithOneMoved() {
        auto ds = source();
        for (const char* h : {"A", "B", "C", "D"})
            ds->AddColumn(QString::fromLatin1(h));
        ds->AddRow(QStringList{"a", "b", "c", "d"});
        ds->MoveColumn(3, 0);
        ASSERT_EQ(ds->ColumnHeading(0), QStringLiteral("D"));
    }
    i64 mapped(i64 column) {
        grid->mapColumn(column);
        return column;
    }
    i64 reported(i64 column) {
        grid->mapColumnGet(column);
        return column;
    }
};

TEST_F(EngineAddressing, ByPositionEveryColumnIsItself) {
    fourColumnsWithOneMoved();
    for (i64 c = -3; c <= 5; ++c) {
        EXPECT_EQ(mapped(c), c);
        EXPECT_EQ(reported(c), c);
        EXPECT_EQ(grid->Make_cellKey(2, c, true), grid->Make_cellKey(2, c, false));
    }
    EXPECT_EQ(grid->iCell(0, 0), QStringLiteral("d"));
}

TEST_F(EngineAddressing, ByInsertionOrderAViewColumnNamesTheSameColumnAfterAMove) {
    fourColumnsWithOneMoved();
    grid->iAccessColumnsByInsertionOrder = true;
    // View columns are insertion numbers: 0 is still A, 3 still D.
    const char* expected[] = {"a", "b", "c", "d"};
    for (i64 view = 0; view < 4; ++view) {
        EXPECT_EQ(grid->iCell(0, view), QString::fromLatin1(expected[view])) << view;
        // Mapping there and back gives the view column again, and the report
        // of a position names the column found there.
        EXPECT_EQ(reported(mapped(view)), view);
        EXPECT_EQ(source()->Column(mapped(view))->Heading, QString(QChar(char16_t(u'A' + view))));
    }
    EXPECT_EQ(mapped(3), 0);   // D stands first
    EXPECT_EQ(reported(0), 3); // and is reported by its insertion number
    EXPECT_EQ(grid->Make_cellKey(1, 3, true), grid->Make_cellKey(1, 0, false));
    // Negative columns and columns past the last are left alone.
    for (const i64 c : {i64(-1), i64(-7), i64(4), i64(100)}) {
        EXPECT_EQ(mapped(c), c);
        EXPECT_EQ(reported(c), c);
    }
}

TEST_F(EngineAddressing, ByInsertionOrderWithoutMovesEveryColumnIsItself) {
    auto ds = source();
    ds->AddColumn(QStringLiteral("A"));
    ds->AddColumn(QStringLiteral("C"));
    ds->AddColumn(1, QStringLiteral("B")); // inserted, not moved
    ds->AddColumn(QStringLiteral("D"));
    ds->RemoveColumn(3);
    grid->iAccessColumnsByInsertionOrder = true;
    for (i64 c = 0; c < 3; ++c) {
        EXPECT_EQ(mapped(c), c);
        EXPECT_EQ(reported(c), c);
    }
}

TEST_F(EngineAddressing, ColumnWidthIsTheStoredWidthAndZeroForNone) {
    auto ds = source();
    ds->AddColumn(QStringLiteral("A"));
    ds->Column(0)->WidthActual = 37;
    EXPECT_EQ(grid->mColumnWidth(0), 37);
    EXPECT_EQ(grid->mColumnWidth(-1), 0);
}

} // namespace
} // namespace enginetest
