// The grid under the smallest cases of careless or unlucky use: editing a
// row added a moment ago in a sorted grid, loading rows into the middle,
// child rows under a row that is no folder, children added under a hidden
// folder.
#include "kit/grid/interaction/CellEdit.h"
#include "tests/kit/grid/api/ApiFixture.h"

namespace {

using namespace apitest;
using TamrinDataView::Pair;

class Hostile : public ApiFixture {
protected:
    QWidget* editor() { return view->EditorControl(); }
};

TEST_F(Hostile, AnEditOpenedWhileTheSortIsPendingFollowsItsRow) {
    addColumns(1);
    view->set_ColumnType(0, TamrinDataView::CellTypeEditable);
    view->AddRow("b");
    view->AddRow("c");
    view->AddRow("a");
    view->set_SortColumn(0);
    view->Sort();
    show();
    ASSERT_TRUE(settle());
    view->AddRow("new item");
    const i64 added = view->LastIndex();
    view->EditCell(added, 0);
    // The pending pass sorted "new item" between "c" and "a"... the editor
    // is on it wherever it went.
    const i64 row = view->editingCell().Left;
    ASSERT_GE(row, 0) << "the edit was lost";
    EXPECT_EQ(view->Cell(row, 0), QStringLiteral("new item"));
    EXPECT_TRUE(view->Edit->isVisible());
    view->Edit->Editor()->set_Text(QString());
    QTest::keyClicks(editor(), QStringLiteral("typed"));
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(settle());
    QStringList texts;
    for (i64 r = 0; r < 4; ++r)
        texts << view->Cell(r, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("typed")))
        << texts.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("new item")));
}

TEST_F(Hostile, RowsLoadedIntoTheMiddleMoveTheRowsBelowThem) {
    addColumns(1);
    for (int r = 0; r < 6; ++r)
        view->AddRow(QStringLiteral("r%1").arg(r));
    view->set_RowHidden(3, true);
    show();
    ASSERT_TRUE(settle());
    const i64 rowHeight = view->RectFromCell(0, 0).Height;
    view->RectFromCell(5, 0); // every top cached
    const std::unique_ptr<pugi::xml_document> document = view->toXML({3}, false, false, false);
    view->fromXML(*document, 1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(view->ListCount(), 7);
    EXPECT_EQ(view->Cell(1, 0), QStringLiteral("r3"));
    EXPECT_TRUE(view->RowHidden(1));
    EXPECT_EQ(view->RectFromCell(2, 0).Top, rowHeight);
    EXPECT_EQ(view->RectFromCell(6, 0).Top, 4 * rowHeight);
    EXPECT_EQ(view->iDataSource()->TotalRowsHeight(), 5 * rowHeight);
}

TEST_F(Hostile, AChildRowUnderARowThatIsNoFolderMakesATree) {
    addColumns(1);
    show();
    const auto texts = [this] {
        QStringList all;
        for (i64 r = 0; r < view->ListCount(); ++r)
            all << view->Cell(r, 0);
        return all.join(QLatin1Char(',')).toStdString();
    };
    // Removing the parent takes its child along.
    view->AddRow("p");
    view->AddRow("x");
    view->AddChildRow(0, "child");
    ASSERT_TRUE(settle());
    ASSERT_EQ(texts(), "p,child,x");
    EXPECT_TRUE(view->iHierarchical());
    view->RemoveRow(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(texts(), "x");
    // A sort keeps the child under its parent.
    view->DeleteAllRows();
    view->AddRow("b");
    view->AddRow("a");
    view->AddChildRow(0, "0 child of b");
    view->set_SortColumn(0);
    view->Sort();
    ASSERT_TRUE(settle());
    EXPECT_EQ(texts(), "a,b,0 child of b");
    // A load of more rows keeps the tree.
    const std::unique_ptr<pugi::xml_document> document = view->toXML({1}, false, false, false);
    view->fromXML(*document, -1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(view->iHierarchical());
}

TEST(HostileModel, AChildAddedUnderAHiddenFolderStaysHidden) {
    // F (collapsed) > G (expanded, hidden with F's children) > the new row.
    TamrinDataView::Internal::DataSource ds;
    ds.ChildrenPersist = true;
    ds.AddColumn(0, QStringLiteral("name"));
    ds.AddRow("F");
    ds.set_isFolder(0, true);
    ds.set_RowExpanded(0, true);
    ds.AddChildRow(0, QStringList{QStringLiteral("G")});
    ds.set_isFolder(1, true);
    ds.set_RowExpanded(1, true);
    ds.set_RowExpanded(0, false);
    ASSERT_TRUE(ds.RowHidden(1, false));
    ds.AddChildRow(1, QStringList{QStringLiteral("new")});
    EXPECT_TRUE(ds.RowHidden(ds.LastIndex, false)) << "shown under a hidden folder";
    // The same through a load of rows under G.
    const std::unique_ptr<pugi::xml_document> document = ds.toXML({2}, false, false, false, true);
    ASSERT_EQ(ds.fromXML(*document, 2), TamrinDataView::Internal::XmlReadStatus::Read);
    ASSERT_EQ(ds.Count(), 4);
    EXPECT_TRUE(ds.RowHidden(2, false));
    // Expanding F shows G and, G being expanded, both of its children.
    ds.set_RowExpanded(0, true);
    for (i64 r = 0; r < 4; ++r)
        EXPECT_FALSE(ds.RowHidden(r, false)) << r;
}

TEST(HostileModel, ExpandingAHiddenFolderKeepsItsChildrenHidden) {
    // F (collapsed) > G (collapsed, hidden with F's children) > g1.
    TamrinDataView::Internal::DataSource ds;
    ds.ChildrenPersist = true;
    ds.AddColumn(0, QStringLiteral("name"));
    ds.AddRow("F");
    ds.set_isFolder(0, true);
    ds.AddChildRow(0, QStringList{QStringLiteral("G")});
    ds.set_isFolder(1, true);
    ds.AddChildRow(1, QStringList{QStringLiteral("g1")});
    ASSERT_TRUE(ds.RowHidden(1, false));
    ASSERT_TRUE(ds.RowHidden(2, false));
    ds.set_RowExpanded(1, true);
    EXPECT_TRUE(ds.RowExpanded(1));
    EXPECT_TRUE(ds.RowHidden(2, false)) << "shown under a collapsed folder";
    // G's expansion holds: its child shows with it.
    ds.set_RowExpanded(0, true);
    EXPECT_FALSE(ds.RowHidden(1, false));
    EXPECT_FALSE(ds.RowHidden(2, false));
}

} // namespace
