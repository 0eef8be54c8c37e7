// The public control's remaining properties and its editing, clipboard and
// output methods: conversions between the public Integer and the engine's
// Double, aliases, the setters that wait for the open control, the group
// labels, the stored PDF record, and XML loads that keep their row.
#include "kit/grid/engine/Easing.h"
#include "kit/grid/output/PDF_Info_TMN.h"
#include "platform/files/FolderItem.h"
#include "tests/kit/grid/api/ApiFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace apitest;

// Runs without show() until halfway, so the first checks cover properties of a control that is not
// open yet; the steps after show() repeat two setters that read back -1 before it.
TEST_F(ApiFixture, PropertiesConvertAliasAndWaitForTheOpenControl) {
    EXPECT_DOUBLE_EQ(view->DragDelay(), 0.8);
    EXPECT_DOUBLE_EQ(view->EditDelay(), 0.0);
    // The delay is given in seconds and the timer's period is in milliseconds: 0.5 becomes 500.
    view->set_EditDelay(0.5);
    EXPECT_EQ(view->HoveringTimer->Period(), 500);

    // Zero is not kept as a height; it reads back as 18.
    view->set_DefaultRowHeight(0);
    EXPECT_EQ(view->DefaultRowHeight(), 18);
    // The fraction is cut off, not rounded: 18.9 reads back as 18, where rounding would give 19.
    view->set_iTextSize(18.9);
    EXPECT_EQ(view->TextSize(), 18);
    view->set_TextSize(13);
    EXPECT_EQ(view->TextSize(), 13);

    view->set_HasHeading(true);
    view->set_HeaderHeight(31);
    EXPECT_EQ(view->HeadingHeight(), 31);

    EXPECT_EQ(view->GroupHideText(), QStringLiteral("Hide"));
    view->set_GroupHideText(QStringLiteral("Fold"));
    EXPECT_EQ(view->GroupHideText(), QStringLiteral("Fold"));
    // A null text brings back the built-in label instead of blanking it.
    view->set_GroupHideText(QString());
    EXPECT_EQ(view->GroupHideText(), QStringLiteral("Hide"));
    EXPECT_EQ(view->GroupShowText(), QStringLiteral("Show"));

    view->set_VerticalAlignment(3);
    EXPECT_EQ(view->VerticalAlignment(), 3);
    view->set_UseFocusRing(true);
    EXPECT_TRUE(view->UseFocusRing());
    EXPECT_FALSE(view->SortDesending()); // no sort column

    // Three columns and five rows put column 2 and row 3 in range, so the -1 read back below comes
    // from the control not being open, not from a bad index.
    addColumns(3);
    for (int i = 0; i < 5; ++i)
        view->AddRow(QStringLiteral("r%1").arg(i));
    view->set_SortedColumn(2);
    EXPECT_EQ(view->SortColumn(), -1);
    view->set_ListIndex(3);
    EXPECT_EQ(view->ListIndex(), -1);
    // Unlike its alias SortedColumn, this setter takes effect before show().
    view->set_SortColumn(2);
    EXPECT_EQ(view->SortedColumn(), 2);

    show();
    view->set_SortedColumn(1);
    EXPECT_EQ(view->SortColumn(), 1);
    int changes = 0;
    view->events.Change = [&] { ++changes; };
    view->set_ListIndex(3);
    EXPECT_EQ(view->ListIndex(), 3);
    EXPECT_EQ(changes, 1);

    // The row-drop gap's length: (0.2 s + 0.6 ms per point) times the factor.
    view->set_AnimationDuration(0.5);
    // For 36 points: 0.2 s + 36 * 0.6 ms = 221.6 ms, times 0.5 is 110.8 ms, or 110800
    // microseconds.
    EXPECT_DOUBLE_EQ(TamrinDataView::Internal::dragGapMicroseconds(36, view->AnimationDuration()),
                     110800.0);
}

TEST_F(ApiFixture, ThePdfRecordIsTheOneGivenAndXmlLoadsKeepTheirRow) {
    show();
    addColumns(1);
    view->AddRow(QStringLiteral("a"));
    view->AddRow(QStringLiteral("b"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->PDF_Info(), nullptr);
    auto mine = std::make_shared<TamrinDataView::PDF_Info_TMN>();
    view->set_PDF_Info(mine);
    EXPECT_EQ(view->PDF_Info(), mine);
    QTemporaryDir dir;
    auto info = std::make_shared<TamrinDataView::PDF_Info_TMN>();
    // Saving replaces the stored record with the one passed in, so mine is no longer returned.
    EXPECT_TRUE(view->SaveAsPDF(imvaro::FolderItem(dir.filePath(QStringLiteral("g.pdf"))), info));
    EXPECT_EQ(view->PDF_Info(), info);

    // Row 1 is "b"; loading it at 0 puts the copy first, giving b, a, b.
    std::unique_ptr<pugi::xml_document> rows = view->toXML({1}, false, false, false);
    view->fromXML(*rows, 0);
    ASSERT_EQ(view->ListCount(), 3);
    EXPECT_EQ(view->Cell(0, 0), QStringLiteral("b"));

    EXPECT_EQ(view->ActivateCell(0, 0, false), nullptr);

    // Row 2 is the original "b", pushed down by the load; cutting it leaves b, a.
    view->set_Selected(2, true);
    view->Cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("b"));
    EXPECT_EQ(view->ListCount(), 2);
    view->set_Selected(0, true);
    view->Paste();
    EXPECT_EQ(view->Cell(0, 0), QStringLiteral("b"));
}
