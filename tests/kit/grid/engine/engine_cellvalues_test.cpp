// Cell values through the engine: rows past the last, pop-up and date cells,
// the re-sort a write to the sort column asks for, writes made for the
// rendering or by a container, pictures by identity and option lists.
#include "EngineFixture.h"
#include "kit/grid/model/OptionList.h"
#include "platform/core/errors.h"

#include <QDateTime>

namespace enginetest {
namespace {

using TamrinDataView::Variant;
using TamrinDataView::VariantArray;

using TamrinDataView::OptionList;

class EngineCellValues : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        fill(3, 2);
        ASSERT_TRUE(settle());
        grid->events.CellTextChange = [this](i64 row, i64 column) {
            textChanges.push_back({row, column});
        };
    }

    bool nothingPending() const {
        return grid->InvalidRows.empty() && grid->AddRowCompleteTimer->Mode() == TimerTMN::kModeOff;
    }

    std::vector<std::pair<i64, i64>> textChanges;
};

TEST_F(EngineCellValues, ARowPastTheLastReadsNeutralAndIsNotWritten) {
    EXPECT_TRUE(grid->iCell(3, 0).isEmpty());
    const Variant value = grid->iCellValue(3, 0);
    ASSERT_TRUE(value.isString()); // "" rather than nil
    EXPECT_TRUE(value.toString().isEmpty());
    EXPECT_TRUE(grid->iCellTag(3, 0).isNil());
    EXPECT_TRUE(grid->iCellPicture(3, 0).isNull());
    EXPECT_EQ(grid->iCellOptionList(3, 0), nullptr);

    grid->mSortColumn = 0;
    grid->inDepopulate = true;
    grid->set_iCell(3, 0, Variant(QStringLiteral("x")));
    grid->set_iCellTag(3, 0, Variant(1));
    grid->set_iCellOptionList(3, 0, nullptr); // the row is out before the list is looked at
    EXPECT_EQ(source()->Count(), 3);
    EXPECT_TRUE(nothingPending());
    EXPECT_TRUE(textChanges.empty());
    // Row -1 is the data source's: the whole column's texts.
    EXPECT_EQ(grid->iCell(-1, 1),
              cellText(0, 1) + QChar('\n') + cellText(1, 1) + QChar('\n') + cellText(2, 1));
}

TEST_F(EngineCellValues, APopupCellStoresTheIndexOfItsOption) {
    auto ds = source();
    ds->set_ColumnOptionList(1, std::make_shared<OptionList>(-1, QStringList{"one", "two"}));
    ASSERT_EQ(ds->CellType(0, 1), TamrinDataView::CellTypePopup);
    struct Step {
        Variant value;
        std::int64_t stored;
    };
    // A text naming no option and a value of another kind store the index
    // the cell has; a number is taken as it is, options or not.
    for (const Step& s :
         {Step{Variant(QStringLiteral("two")), 1}, Step{Variant(QStringLiteral("three")), 1},
          Step{Variant(7), 7}, Step{Variant(true), 7}, Step{Variant(0.0), 0}}) {
        grid->set_iCell(0, 1, s.value);
        EXPECT_EQ(ds->CellValue(0, 1), Variant(s.stored));
        EXPECT_EQ(ds->CellValue(0, 1).kind(), Variant::Kind::Int64);
    }
    // Without a list anywhere nothing is stored, but the row is still marked.
    ds->set_CellType(2, 0, TamrinDataView::CellTypePopup);
    ASSERT_TRUE(settle());
    grid->set_iCell(2, 0, Variant(QStringLiteral("two")));
    EXPECT_EQ(ds->CellValue(2, 0), Variant(cellText(2, 0))); // as filled
    EXPECT_TRUE(grid->InvalidRows.count(2));
}

TEST_F(EngineCellValues, ADateCellStoresSecondsAndOnlyFromADate) {
    auto ds = source();
    ds->set_CellType(1, 0, TamrinDataView::CellTypeDatePopup);
    const double day = 3600.0 * 24 * 365 * 100; // somewhere in 2004
    grid->set_iCell(1, 0, Variant::fromDate(day));
    EXPECT_EQ(ds->CellValue(1, 0), Variant(day));

    ASSERT_TRUE(settle());
    grid->set_iCell(1, 0, Variant(day + 86400.0)); // a number is no date
    EXPECT_EQ(ds->CellValue(1, 0), Variant(day));
    EXPECT_TRUE(grid->InvalidRows.count(1));

    const double before = TamrinDataView::secondsSince1904(QDateTime::currentDateTime());
    grid->set_iCell(1, 0, Variant()); // nil: now
    const double stored = ds->CellValue(1, 0).toDouble().value_or(0.0);
    EXPECT_GE(stored, before - 1.0);
    EXPECT_LE(stored, TamrinDataView::secondsSince1904(QDateTime::currentDateTime()) + 1.0);
}

TEST_F(EngineCellValues, AWriteToTheSortColumnStartsTheCompletionOnce) {
    grid->mSortColumn = 1;
    grid->set_iCell(0, 0, Variant(QStringLiteral("plain")));
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_TRUE(grid->InvalidRows.count(0));

    int runs = 0;
    auto pass = grid->AddRowCompleteTimer->events.Action;
    grid->AddRowCompleteTimer->events.Action = [&, pass](TimerTMN& t) {
        ++runs;
        pass(t);
    };
    grid->set_iCell(0, 1, Variant(QStringLiteral("z")));
    grid->set_iCell(2, 1, Variant(QStringLiteral("a")));
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeSingle);
    ASSERT_TRUE(settle());
    EXPECT_EQ(runs, 1);

    grid->mSortColumn = -1;
    grid->set_iCell(-1, 0, Variant(QStringLiteral("x\ny\nz"))); // a whole column
    EXPECT_EQ(grid->AddRowCompleteTimer->Mode(), TimerTMN::kModeSingle);
    EXPECT_EQ(grid->iCell(2, 0), QStringLiteral("z"));
}

TEST_F(EngineCellValues, WritesForTheRenderingAreSilentAndAContainersAreReported) {
    grid->mSortColumn = 0;
    grid->PopulatingContainer = true;
    grid->set_iCell(1, 0, Variant(QStringLiteral("quiet")));
    grid->PopulatingContainer = false;
    EXPECT_EQ(grid->iCell(1, 0), QStringLiteral("quiet"));
    EXPECT_TRUE(nothingPending());

    // By insertion order the event carries the view column as given.
    auto ds = source();
    ds->AddColumn(QStringLiteral("C2"));
    ds->MoveColumn(2, 0);
    ASSERT_TRUE(settle());
    grid->iAccessColumnsByInsertionOrder = true;
    grid->inDepopulate = true;
    grid->set_iCell(1, 2, Variant(QStringLiteral("back")));
    grid->inDepopulate = false;
    EXPECT_EQ(ds->CellText(1, 0), QStringLiteral("back"));
    ASSERT_EQ(textChanges.size(), 1u);
    EXPECT_EQ(textChanges[0], (std::pair<i64, i64>{1, 2}));
}

TEST_F(EngineCellValues, APictureIsStoredUnlessItIsTheVerySameOne) {
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    grid->set_iCellPicture(0, 1, picture);
    EXPECT_TRUE(grid->InvalidRows.count(0));
    ASSERT_TRUE(settle());

    grid->set_iCellPicture(0, 1, grid->iCellPicture(0, 1));
    EXPECT_TRUE(grid->InvalidRows.empty());

    QImage twin = picture.copy(); // equal pixels, another picture
    grid->set_iCellPicture(0, 1, twin);
    EXPECT_TRUE(grid->InvalidRows.count(0));
    EXPECT_EQ(grid->iCellPicture(0, 1).cacheKey(), twin.cacheKey());
}

TEST_F(EngineCellValues, OptionListsComeFromTheColumnOrItsTag) {
    auto ds = source();
    ds->set_ColumnOptionList(0, std::make_shared<OptionList>(-1, QStringList{"a", "b"}));
    // A copy of the column's list each time, at the cell's value.
    ds->set_CellValue(0, 0, Variant(std::int64_t(1)));
    const auto first = grid->iCellOptionList(0, 0);
    const auto second = grid->iCellOptionList(0, 0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Index, 1);
    first->Index = 0;
    EXPECT_EQ(grid->iCellOptionList(0, 0)->Index, 1); // until written back
    grid->set_iCellOptionList(0, 0, first);
    EXPECT_EQ(grid->iCellOptionList(0, 0)->Index, 0);
    EXPECT_THROW(grid->set_iCellOptionList(0, 0, nullptr), imvaro::NilObjectException);

    // A column whose tag holds a list: the copy becomes the cell's own.
    ds->set_ColumnTag(1, Variant::fromObject(std::make_shared<OptionList>(0, QStringList{"x"})));
    const auto own = grid->iCellOptionList(2, 1);
    ASSERT_TRUE(own);
    EXPECT_EQ(grid->iCellOptionList(2, 1), own);
    EXPECT_EQ(own->StringValue(), QStringLiteral("x"));
}

} // namespace
} // namespace enginetest
