// The engine's selection text, copy, cut and paste on an open grid: the
// exchange format in both selection modes, what cut empties and removes,
// where a paste lands, how fields convert, and owners that change the grid
// while a paste runs.
#include "kit/grid/model/GridXml.h"
#include "kit/grid/model/OptionList.h"
#include "kit/grid/model/Variant.h"
#include "kit/grid/output/DragPayload.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QMimeData>
#include <pugixml.hpp>

using namespace enginetest;
using TamrinDataView::Pair;
using TamrinDataView::Variant;
using TamrinDataView::Internal::DragDocument;
using TamrinDataView::Internal::parseGridXml;
using TamrinDataView::Internal::XmlReadStatus;

namespace {

class Clipboard : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        QGuiApplication::clipboard()->clear();
    }
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }
    static void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    // The texts of a row, column by column.
    QStringList rowTexts(i64 row) {
        QStringList out;
        for (i64 c = 0; c < source()->ColumnCount(); ++c)
            out << source()->CellText(row, c);
        return out;
    }
    // Every row's texts, row by row.
    std::vector<QStringList> allRowTexts() {
        std::vector<QStringList> out;
        for (i64 r = 0; r < source()->Count(); ++r)
            out.push_back(rowTexts(r));
        return out;
    }
    std::vector<std::pair<i64, i64>> changes;
    void recordChanges() {
        grid->events.CellTextChange = [this](i64 r, i64 c) { changes.emplace_back(r, c); };
    }
};

double seconds(int y, int m, int d) {
    return TamrinDataView::secondsSince1904(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

} // namespace

TEST_F(Clipboard, RowModeGivesEveryColumnOfTheSelectedRowsInOrder) {
    fill(5, 3);
    grid->set_iSelected(4, true);
    grid->set_iSelected(1, true);
    EXPECT_EQ(grid->SelectionAsText(),
              QStringLiteral("r1c0\tr1c1\tr1c2\r\nr4c0\tr4c1\tr4c2")); // no final line end
    grid->iClearSelections();
    EXPECT_EQ(grid->SelectionAsText(), QString());
}

TEST_F(Clipboard, CellModeFillsTheBoundingBoxWithEmptyFields) {
    fill(5, 3);
    grid->mCellSelectionMode = true;
    source()->set_CellValue(1, 2, Variant("X"));
    source()->set_CellValue(3, 0, Variant("Y"));
    grid->set_iSelected(1, 2, true);
    grid->set_iSelected(3, 0, true);
    EXPECT_EQ(grid->SelectionAsText(), QStringLiteral("\t\tX\r\n\t\t\r\nY\t\t"));
    grid->iClearSelections();
    grid->set_iSelected(2, 1, true);
    EXPECT_EQ(grid->SelectionAsText(), QStringLiteral("r2c1"));
}

TEST_F(Clipboard, FieldsByCellTypeAndMaskedCellsStayOut) {
    fill(2, 4);
    std::shared_ptr<DataSource> ds = source();
    ds->set_CellType(0, 0, TamrinDataView::CellTypeDatePopup);
    ds->set_CellValue(0, 0, Variant(seconds(2019, 5, 1)));
    ds->set_CellType(1, 0, TamrinDataView::CellTypeDatePopup);
    ds->set_CellValue(1, 0, Variant());
    ds->set_CellType(0, 1, TamrinDataView::CellTypeCheckBox);
    ds->set_CellValue(0, 1, Variant(QString()));
    ds->set_CellState(0, 1, TamrinDataView::CheckStateMixed);
    ds->set_CellType(0, 2, TamrinDataView::CellTypeEditableMasked);
    ds->set_CellValue(0, 2, Variant("secret"));
    ds->set_CellValue(0, 3, Variant(2.5));
    ds->set_CellValue(1, 3, Variant(true));
    for (const bool cellMode : {false, true}) {
        grid->mCellSelectionMode = cellMode;
        grid->iClearSelections();
        if (cellMode) {
            for (i64 r = 0; r < 2; ++r)
                for (i64 c = 0; c < 4; ++c)
                    grid->set_iSelected(r, c, true);
        } else {
            grid->set_iSelected(0, true);
            grid->set_iSelected(1, true);
        }
        const QStringList lines = grid->SelectionAsText().split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 2) << cellMode;
        const QStringList first = lines[0].split(QLatin1Char('\t'));
        const QStringList second = lines[1].split(QLatin1Char('\t'));
        EXPECT_EQ(first[0], QStringLiteral("2019-05-01")) << cellMode;
        EXPECT_EQ(second[0], QStringLiteral("1904-01-01")) << cellMode;
        EXPECT_EQ(first[1], QStringLiteral(":2")) << cellMode;
        EXPECT_EQ(first[2], QString()) << cellMode; // never the masked text
        // Row mode: the value's own text; cell mode: the display text.
        EXPECT_EQ(first[3], cellMode ? ds->CellText(0, 3) : Variant(2.5).toString()) << cellMode;
    }
}

TEST_F(Clipboard, CopyOffersPlainAndTabSeparatedText) {
    fill(3, 2);
    grid->set_iSelected(1, true);
    grid->iCopy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("r1c0\tr1c1"));
    EXPECT_EQ(QString::fromUtf8(data->data(QStringLiteral("text/tab-separated-values"))),
              QStringLiteral("r1c0\tr1c1"));
}

TEST_F(Clipboard, CutEmptiesSelectedCellsAndRemovesWholeRows) {
    fill(4, 3);
    grid->mCellSelectionMode = true;
    for (i64 c = 0; c < 3; ++c)
        grid->set_iSelected(2, c, true);
    grid->set_iSelected(0, 1, true);
    const QString text = grid->SelectionAsText();
    grid->iCut();
    EXPECT_EQ(clipboardText(), text);
    ASSERT_EQ(source()->Count(), 3);
    EXPECT_EQ(rowTexts(2), (QStringList{"r3c0", "r3c1", "r3c2"})); // row 2 is gone
    EXPECT_EQ(source()->CellText(0, 1), QString());
    EXPECT_EQ(source()->CellText(0, 0), QStringLiteral("r0c0"));
    EXPECT_EQ(grid->iColumn(1)->VarType, Variant::kTypeString);
}

// Masked values never reach the clipboard, so a cut leaves them where they
// are: a cut then a paste loses nothing.
TEST_F(Clipboard, CutLeavesMaskedValuesWhereTheyAre) {
    fill(3, 3);
    std::shared_ptr<DataSource> ds = source();
    ds->set_CellType(1, 1, TamrinDataView::CellTypeEditableMasked);
    ds->set_CellValue(1, 1, Variant("secret"));
    ds->set_ColumnType(2,
                       TamrinDataView::CellTypeEditableMasked); // a masked column, empty in row 2
    ds->set_CellValue(2, 2, Variant(QString()));
    grid->mCellSelectionMode = true;

    // One masked cell: nothing to carry, nothing changes.
    setClipboard(QStringLiteral("kept"));
    grid->set_iSelected(1, 1, true);
    grid->iCut();
    EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
    EXPECT_EQ(ds->CellText(1, 1), QStringLiteral("secret"));

    // Rows 1 and 2 whole: row 1 holds masked values and stays with them,
    // the rest of it emptied; row 2's masked cell is empty, so it goes.
    for (i64 r = 1; r < 3; ++r)
        for (i64 c = 0; c < 3; ++c)
            grid->set_iSelected(r, c, true);
    grid->iCut();
    EXPECT_EQ(clipboardText(), QStringLiteral("r1c0\t\t\r\nr2c0\tr2c1\t"));
    ASSERT_EQ(ds->Count(), 2);
    EXPECT_EQ(rowTexts(1), (QStringList{QString(), QStringLiteral("secret"), "r1c2"}));

    // The paste puts back what the cut took; the empty fields of the masked
    // cells leave their values as they are.
    grid->iClearSelections();
    grid->set_iSelected(1, 0, true);
    grid->iPaste();
    ASSERT_EQ(ds->Count(), 3);
    EXPECT_EQ(rowTexts(1), (QStringList{"r1c0", "secret", "r1c2"}));
    EXPECT_EQ(rowTexts(2), (QStringList{"r2c0", "r2c1", QString()}));

    // Row mode: a row that holds a masked value stays whole, off the
    // clipboard; the others go.
    grid->mCellSelectionMode = false;
    grid->iClearSelections();
    grid->set_iSelected(1, true);
    grid->set_iSelected(2, true);
    grid->iCut();
    EXPECT_EQ(clipboardText(), QStringLiteral("r2c0\tr2c1\t"));
    ASSERT_EQ(ds->Count(), 2);
    EXPECT_EQ(rowTexts(1), (QStringList{"r1c0", "secret", "r1c2"}));
}

TEST_F(Clipboard, CutInRowModeTakesDescendantsAndNothingSelectedChangesNothing) {
    std::shared_ptr<DataSource> ds = source();
    ds->AddColumn(QStringLiteral("A"));
    grid->iAddFolder({QStringLiteral("folder")});
    grid->iAddRow(QStringLiteral("after"));
    grid->iAddChildRow(0, QStringLiteral("child"));
    ASSERT_EQ(ds->Count(), 3);
    setClipboard(QStringLiteral("kept"));
    grid->iCut();
    EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
    EXPECT_EQ(ds->Count(), 3);

    grid->set_iSelected(0, true);
    grid->iCut();
    ASSERT_EQ(ds->Count(), 1);
    EXPECT_EQ(ds->CellText(0, 0), QStringLiteral("after"));
}

// One selected row whose only cell is empty: its text is empty, and a cut
// of an empty text is no cut, in either selection mode.
TEST_F(Clipboard, CutOfAnEmptyTextKeepsTheClipboardAndTheRow) {
    for (const bool cellMode : {false, true}) {
        SCOPED_TRACE(cellMode ? "cell mode" : "row mode");
        std::shared_ptr<DataSource> ds = source();
        grid->iDeleteAllRows();
        if (ds->ColumnCount() == 0) ds->AddColumn(QStringLiteral("A"));
        grid->mCellSelectionMode = cellMode;
        grid->iAddRow(QStringList{QString()});
        grid->iAddRow(QStringLiteral("other"));
        if (cellMode)
            ds->set_Selected(0, 0, true);
        else
            grid->set_iSelected(0, true);
        ASSERT_EQ(grid->SelectionAsText(), QString());
        setClipboard(QStringLiteral("kept"));
        grid->iCut();
        EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
        ASSERT_EQ(ds->Count(), 2);
        EXPECT_EQ(ds->CellText(1, 0), QStringLiteral("other"));
    }
}

// A cut removes exactly the rows whose text it puts on the clipboard: a
// folder goes with its descendants, their lines included, and never while
// it or a descendant holds a masked value (that value is not on the
// clipboard, so a paste could not bring it back).
TEST_F(Clipboard, CutOfAFolderTakesOnlyWhatTheClipboardHolds) {
    std::shared_ptr<DataSource> ds = source();
    ds->AddColumn(QStringLiteral("A"));
    ds->AddColumn(QStringLiteral("P"));
    ds->set_ColumnType(1, TamrinDataView::CellTypeEditableMasked);
    grid->iAddFolder({QStringLiteral("folder")});
    grid->iAddChildRow(0, QStringList{QStringLiteral("child"), QStringLiteral("SECRET")});
    grid->iAddChildRow(0, QStringLiteral("plain child"));
    grid->iAddFolder({QStringLiteral("open")});
    grid->iAddChildRow(3, QStringLiteral("open child"));
    grid->iAddRow(QStringLiteral("after"));
    ASSERT_EQ(ds->Count(), 6);
    ASSERT_EQ(ds->CellText(1, 1), QStringLiteral("SECRET"));

    // The folder over the masked value: nothing goes, the clipboard keeps
    // what it had.
    setClipboard(QStringLiteral("kept"));
    grid->set_iSelected(0, true);
    grid->iCut();
    EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
    ASSERT_EQ(ds->Count(), 6);
    EXPECT_EQ(ds->CellText(1, 1), QStringLiteral("SECRET"));
    EXPECT_EQ(ds->CellText(2, 0), QStringLiteral("plain child"));

    // Both folders selected: only the plain one goes, with its child, and
    // both their lines are on the clipboard.
    grid->set_iSelected(3, true);
    grid->iCut();
    EXPECT_EQ(clipboardText(), QStringLiteral("open\t\r\nopen child\t"));
    ASSERT_EQ(ds->Count(), 4);
    EXPECT_EQ(rowTexts(3), (QStringList{"after", QString()}));
    EXPECT_EQ(ds->CellText(1, 1), QStringLiteral("SECRET"));

    // Cell mode: a whole folder row is emptied but not removed while its
    // child's cells are not on the clipboard.
    grid->iClearSelections();
    grid->mCellSelectionMode = true;
    grid->set_iSelected(0, 0, true);
    grid->set_iSelected(0, 1, true);
    grid->iCut();
    EXPECT_EQ(clipboardText(), QStringLiteral("folder\t"));
    ASSERT_EQ(ds->Count(), 4);
    EXPECT_EQ(ds->CellText(0, 0), QString());
    EXPECT_EQ(ds->CellText(1, 1), QStringLiteral("SECRET"));
}

// The selection text lists fields in the order the columns are shown, and
// a paste writes them back in that order whatever numbering the owner
// uses: a cut and a paste leave every value in its column, an empty masked
// field blanks no other column and no visible text lands in the masked one.
TEST_F(Clipboard, CutAndPasteKeepValuesInTheirColumnsWhenColumnsGoByInsertionOrder) {
    std::shared_ptr<DataSource> ds = source();
    for (const char* heading : {"A", "B", "C", "P"})
        ds->AddColumn(QString::fromLatin1(heading));
    ds->set_ColumnType(3, TamrinDataView::CellTypeEditableMasked);
    ds->MoveColumn(2, 0); // shown: C, A, B, P
    ds->MoveColumn(3, 1); // shown: C, P, A, B
    grid->iAccessColumnsByInsertionOrder = true;
    const auto viewTexts = [&](i64 row) {
        QStringList out;
        for (i64 c = 0; c < 4; ++c)
            out << grid->iCell(row, c);
        return out;
    };
    grid->iAddRow(QStringList{"a", "b", "c"});
    grid->iAddRow(QStringList{"x", "y", "z", "SECRET"});
    ASSERT_EQ(viewTexts(1), (QStringList{"x", "y", "z", "SECRET"}));

    grid->set_iSelected(0, true);
    grid->iCut();
    EXPECT_EQ(clipboardText(), QStringLiteral("c\t\ta\tb"));
    ASSERT_EQ(ds->Count(), 1);
    grid->iClearSelections();
    grid->iPaste(); // nothing selected: appended
    ASSERT_EQ(ds->Count(), 2);
    EXPECT_EQ(viewTexts(1), (QStringList{"a", "b", "c", QString()}));

    // Onto the row with the masked value: the masked field is empty, so the
    // value stays, and every other column gets its own field.
    grid->iClearSelections();
    grid->set_iSelected(0, true);
    grid->iPaste();
    EXPECT_EQ(viewTexts(0), (QStringList{"a", "b", "c", "SECRET"}));
}

TEST_F(Clipboard, FreePasteWritesTheBlockRaisesInOrderAndSelectsIt) {
    struct Case {
        const char* name;
        i64 row, column;
        std::vector<std::pair<i64, i64>> cells; // written, in order
        i64 count;                              // rows afterwards
    };
    const Case cases[] = {
        {"inside", 2, 1, {{2, 1}, {2, 2}, {3, 1}, {3, 2}}, 5},
        {"last row", 4, 1, {{4, 1}, {4, 2}, {5, 1}, {5, 2}}, 6},
        {"last column", 2, 3, {{2, 3}, {3, 3}}, 5},
    };
    for (const Case& c : cases) {
        source()->DeleteAllRows();
        fill(5, 4);
        grid->mCellSelectionMode = true;
        grid->iClearSelections();
        grid->set_iSelected(c.row, c.column, true);
        changes.clear();
        recordChanges();
        setClipboard(QStringLiteral("a\tb\r\nc\td"));
        grid->iPaste();
        EXPECT_EQ(changes, c.cells) << c.name;
        EXPECT_EQ(source()->Count(), c.count) << c.name;
        EXPECT_EQ(source()->ColumnCount(), 4) << c.name;
        std::vector<std::pair<i64, i64>> selected;
        for (const Pair& p : grid->iSelectedCells())
            selected.emplace_back(p.Left, p.Right);
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, c.cells) << c.name;
        const QString a = source()->CellText(c.row, c.column);
        EXPECT_EQ(a, QStringLiteral("a")) << c.name;
        EXPECT_EQ(source()->CellText(c.row + 1, c.column), QStringLiteral("c")) << c.name;
    }
}

TEST_F(Clipboard, ConfinedPasteWritesOnlySelectedTargets) {
    fill(4, 4);
    grid->mCellSelectionMode = true;
    grid->set_iSelected(0, 3, true);
    grid->set_iSelected(2, 1, true);
    recordChanges();
    setClipboard(QStringLiteral("a\tb\tc\r\nd\te\tf\r\ng\th\ti"));
    grid->iPaste();
    EXPECT_EQ(changes, (std::vector<std::pair<i64, i64>>{{0, 3}, {2, 1}}));
    EXPECT_EQ(source()->CellText(0, 3), QStringLiteral("c"));
    EXPECT_EQ(source()->CellText(2, 1), QStringLiteral("g"));
    EXPECT_EQ(source()->CellText(0, 1), QStringLiteral("r0c1"));
    EXPECT_EQ(grid->iSelCount(), 2);

    // Row mode: rows 1 and 3 selected, three lines: only rows 1 and 3 are
    // written and no row is added past the end.
    grid->mCellSelectionMode = false;
    grid->iClearSelections();
    grid->set_iSelected(1, true);
    grid->set_iSelected(3, true);
    setClipboard(QStringLiteral("x\r\ny\r\nz\r\nw"));
    grid->iPaste();
    EXPECT_EQ(source()->CellText(1, 0), QStringLiteral("x"));
    EXPECT_EQ(source()->CellText(2, 0), QStringLiteral("r2c0"));
    EXPECT_EQ(source()->CellText(3, 0), QStringLiteral("z"));
    EXPECT_EQ(source()->Count(), 4);

    // Cell mode with nothing selected writes nothing.
    grid->mCellSelectionMode = true;
    grid->iClearSelections();
    changes.clear();
    grid->iPaste();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(source()->Count(), 4);
}

TEST_F(Clipboard, RowModeWithoutSelectionAppendsAndEmptyTextWritesNothing) {
    fill(2, 2);
    recordChanges();
    setClipboard(QString());
    grid->iPaste();
    EXPECT_EQ(source()->Count(), 2);
    EXPECT_TRUE(changes.empty());

    // The copied text's final line end does not blank the row below the block.
    setClipboard(QStringLiteral("p\tq\r\nr\ts\r\n"));
    grid->iPaste();
    ASSERT_EQ(source()->Count(), 4);
    EXPECT_EQ(rowTexts(2), (QStringList{"p", "q"}));
    EXPECT_EQ(rowTexts(3), (QStringList{"r", "s"}));
    EXPECT_EQ(grid->iSelectedRows(), (std::vector<i64>{2, 3}));
}

TEST_F(Clipboard, FieldsConvertByCellTypeAndColumnValueType) {
    fill(1, 5);
    std::shared_ptr<DataSource> ds = source();
    ds->set_CellValue(0, 0, Variant(std::int32_t(1))); // an Integer column
    ds->set_CellType(0, 1, TamrinDataView::CellTypeCheckBox);
    ds->set_CellState(0, 1, TamrinDataView::CheckStateChecked);
    ds->set_CellType(0, 2, TamrinDataView::CellTypeDatePopup);
    ds->set_CellValue(0, 2, Variant(seconds(2000, 1, 2)));
    ds->set_CellValue(0, 3, Variant(true));                          // a Boolean column
    ds->set_CellValue(0, 4, Variant::fromDate(seconds(2000, 1, 2))); // a Date column
    grid->mCellSelectionMode = true;
    recordChanges();

    struct Case {
        i64 column;
        const char* field;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {0, "$12.5", [&] { EXPECT_DOUBLE_EQ(*ds->CellValue(0, 0).toDouble(), 12.5); }},
        {0, "50%", [&] { EXPECT_DOUBLE_EQ(*ds->CellValue(0, 0).toDouble(), 50.0); }},
        {1, "12:30:1",
         [&] {
             EXPECT_EQ(ds->CellText(0, 1), QStringLiteral("12"));
             EXPECT_EQ(ds->CellState(0, 1), 1);
         }},
        {1, "x:2.9", [&] { EXPECT_EQ(ds->CellState(0, 1), 2); }},
        {1, "x:7", [&] { EXPECT_EQ(ds->CellState(0, 1), 7); }},
        {1, "Done:0",
         [&] {
             EXPECT_EQ(ds->CellText(0, 1), QStringLiteral("Done"));
             EXPECT_EQ(ds->CellState(0, 1), 0);
         }},
        {2, "2019-05-01",
         [&] { EXPECT_DOUBLE_EQ(*ds->CellValue(0, 2).toDouble(), seconds(2019, 5, 1)); }},
        {2, "tomorrow",
         [&] { EXPECT_DOUBLE_EQ(*ds->CellValue(0, 2).toDouble(), seconds(2019, 5, 1)); }},
        {3, "no", [&] { EXPECT_FALSE(ds->CellValue(0, 3).toBool()); }},
        {3, "YES", [&] { EXPECT_TRUE(ds->CellValue(0, 3).toBool()); }},
        {4, "May 1", [&] { EXPECT_EQ(ds->CellText(0, 4), QStringLiteral("May 1")); }},
    };
    for (const Case& c : cases) {
        grid->iClearSelections();
        grid->set_iSelected(0, c.column, true);
        changes.clear();
        setClipboard(QString::fromUtf8(c.field));
        grid->iPaste();
        SCOPED_TRACE(c.field);
        c.check();
        // Raised and selected, also where the cell kept its value.
        EXPECT_EQ(changes, (std::vector<std::pair<i64, i64>>{{0, c.column}}));
        EXPECT_TRUE(grid->iSelected(0, c.column));
    }
}

TEST_F(Clipboard, NumbersFollowTheUserLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    fill(1, 1);
    source()->set_CellValue(0, 0, Variant(1.0));
    grid->mCellSelectionMode = true;
    grid->set_iSelected(0, 0, true);
    setClipboard(QStringLiteral("1,5"));
    grid->iPaste();
    QLocale::setDefault(before);
    EXPECT_DOUBLE_EQ(*source()->CellValue(0, 0).toDouble(), 1.5);
}

TEST_F(Clipboard, EventsGetViewColumnsWhenColumnsGoByInsertionOrder) {
    fill(2, 3);
    source()->MoveColumn(0, 2); // shown: C1, C2, C0
    grid->iAccessColumnsByInsertionOrder = true;
    grid->mCellSelectionMode = true;
    grid->set_iSelected(0, 1, true); // C1 by insertion order, shown first
    recordChanges();
    setClipboard(QStringLiteral("x\ty")); // fields in the order shown
    grid->iPaste();
    EXPECT_EQ(changes, (std::vector<std::pair<i64, i64>>{{0, 1}, {0, 2}}));
    EXPECT_EQ(grid->iCell(0, 1), QStringLiteral("x"));
    EXPECT_EQ(grid->iCell(0, 2), QStringLiteral("y"));
}

TEST_F(Clipboard, AHandlerThatRemovesRowsDuringAPasteIsSurvived) {
    fill(4, 2);
    grid->set_iSelected(0, true);
    grid->events.CellTextChange = [this](i64 row, i64) {
        if (row == 0) grid->iDeleteAllRows();
    };
    setClipboard(QStringLiteral("a\tb\r\nc\td\r\ne\tf"));
    grid->iPaste(); // rows vanish under the paste: nothing is written past them
    EXPECT_EQ(source()->Count(), 0);
    EXPECT_EQ(grid->iSelCount(), 0);
    EXPECT_TRUE(settle());
}

TEST_F(Clipboard, ASelectedRowThatIsGoneIsListedButNeitherCopiedNorPastedIntoNorCut) {
    // Rows 1 and 2 were selected and moved to another grid; their entries
    // stay and are listed as -1. With or without a row selected there.
    struct Case {
        const char* what;
        bool liveRow; // r3, at index 1 once r1 and r2 are gone
        std::vector<i64> listed;
        i64 listIndex;
        QString text;
        std::vector<QStringList> afterPaste;
        std::vector<QStringList> afterCut;
    } cases[] = {
        {"only gone rows",
         false,
         {-1},
         -1,
         QString(),
         {{"r0c0", "r0c1"}, {"r3c0", "r3c1"}, {"r4c0", "r4c1"}, {"p", "q"}, {"r", "s"}},
         {{"r0c0", "r0c1"}, {"r3c0", "r3c1"}, {"r4c0", "r4c1"}}},
        {"a gone row and r3",
         true,
         {-1, 1},
         1,
         QStringLiteral("r3c0\tr3c1"),
         {{"r0c0", "r0c1"}, {"p", "q"}, {"r", "s"}},
         {{"r0c0", "r0c1"}, {"r4c0", "r4c1"}}},
    };
    fill(0, 2);
    const auto setUpRows = [&](const Case& c) {
        source()->DeleteAllRows();
        for (i64 r = 0; r < 5; ++r)
            source()->AddRow(gridtest::rowTexts(r, 2));
        source()->set_Selected(1, true);
        source()->set_Selected(2, true);
        source()->pickUpSelectedRows();
        source()->RemovePickedUpRows();
        if (c.liveRow) grid->set_iSelected(1, true);
        grid->reset_rowtops(0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUpRows(c);
        EXPECT_EQ(grid->iSelectedRows(), c.listed);
        EXPECT_EQ(grid->iSelCount(), c.liveRow ? 3 : 2) << "the gone entries count";
        EXPECT_EQ(grid->iListIndex(), c.listIndex);
        EXPECT_EQ(grid->SelectionAsText(), c.text) << "no line for a gone row";

        setClipboard(QStringLiteral("p\tq\r\nr\ts"));
        grid->iPaste();
        EXPECT_EQ(allRowTexts(), c.afterPaste) << "pasted as if the gone rows were not selected";

        setUpRows(c);
        QGuiApplication::clipboard()->clear();
        grid->iCut();
        EXPECT_EQ(clipboardText(), c.text);
        EXPECT_EQ(allRowTexts(), c.afterCut);

        setUpRows(c);
        grid->iClearSelections();
        EXPECT_TRUE(grid->iSelectedRows().empty());
        EXPECT_EQ(grid->iSelCount(), 0);
    }
}

TEST_F(Clipboard,
       ASelectedCellOfARowThatIsGoneIsListedButNeitherCopiedNorPastedIntoNorCutNorDragged) {
    // Rows 1 and 2 had selected cells and were moved to another grid; the
    // cells' entries stay and are listed with row -1. Alone, or beside the
    // selected cell r3c1, at (1, 1) once r1 and r2 are gone.
    using Rows = std::vector<QStringList>;
    const Rows untouched{{"r0c0", "r0c1"}, {"r3c0", "r3c1"}, {"r4c0", "r4c1"}};
    struct Case {
        const char* what;
        std::vector<Pair> goneCells; // before the rows go
        bool liveCell;
        QString text;
        Rows afterPaste;
        Rows afterCut;
    } cases[] = {
        {"one gone cell", {{1, 1}}, false, QString(), untouched, untouched},
        {"gone cells, one row of them whole",
         {{1, 0}, {1, 1}, {2, 1}},
         false,
         QString(),
         untouched,
         untouched},
        {"gone cells and r3c1",
         {{1, 0}, {1, 1}, {2, 1}},
         true,
         QStringLiteral("r3c1"),
         {{"r0c0", "r0c1"}, {"r3c0", "p"}, {"r4c0", "r"}},
         {{"r0c0", "r0c1"}, {"r3c0", ""}, {"r4c0", "r4c1"}}},
    };
    grid->mCellSelectionMode = true;
    fill(0, 2);
    const auto setUp = [&](const Case& c) {
        source()->DeleteAllRows();
        for (i64 r = 0; r < 5; ++r)
            source()->AddRow(gridtest::rowTexts(r, 2));
        for (const Pair& cell : c.goneCells)
            source()->set_Selected(cell.Left, cell.Right, true);
        source()->set_Selected(1, true);
        source()->set_Selected(2, true);
        source()->pickUpSelectedRows();
        source()->RemovePickedUpRows();
        if (c.liveCell) grid->set_iSelected(1, 1, true);
        grid->reset_rowtops(0);
        ASSERT_TRUE(settle());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUp(c);
        const std::vector<Pair> listed = grid->iSelectedCells();
        EXPECT_EQ(
            std::count_if(listed.begin(), listed.end(), [](const Pair& p) { return p.Left < 0; }),
            std::ptrdiff_t(c.goneCells.size()));
        EXPECT_EQ(grid->iSelCount(), std::max<i64>(i64(listed.size()), 2))
            << "the gone entries count";
        EXPECT_EQ(grid->SelectionAsText(), c.text) << "no line and no field for a gone cell";

        // The drag: its cell document and its picture hold the cells there are.
        const DragDocument drag = dragDocument(*source(), true, {});
        pugi::xml_document d;
        ASSERT_EQ(parseGridXml(drag.whole, d), XmlReadStatus::Read);
        std::vector<Pair> carried;
        for (const pugi::xml_node cell : d.document_element().children("Cell"))
            carried.push_back(
                Pair{cell.attribute("row").as_llong(-9), cell.attribute("column").as_llong(-9)});
        const std::vector<Pair> there =
            c.liveCell ? std::vector<Pair>{{1, 1}} : std::vector<Pair>{};
        EXPECT_EQ(carried, there);
        grid->Render_DraggingRows(false);
        if (c.liveCell) {
            EXPECT_EQ(grid->DraggingRowsImage.width(), source()->Column(1)->WidthActual)
                << "the one cell's picture";
            EXPECT_EQ(grid->DraggingRowsImage.height(), source()->RowHeight(1) + 5 + 10);
        } else {
            EXPECT_TRUE(grid->DraggingRowsImage.isNull()) << "no cell, no picture";
        }

        setClipboard(QStringLiteral("p\tq\r\nr\ts"));
        grid->iPaste();
        EXPECT_EQ(allRowTexts(), c.afterPaste) << "pasted as if the gone cells were not selected";

        setUp(c);
        setClipboard(QStringLiteral("kept"));
        grid->iCut();
        EXPECT_EQ(clipboardText(), c.liveCell ? c.text : QStringLiteral("kept"));
        EXPECT_EQ(allRowTexts(), c.afterCut);

        setUp(c);
        grid->iClearSelections();
        EXPECT_TRUE(grid->iSelectedCells().empty());
        EXPECT_EQ(grid->iSelCount(), 0);
    }
}
