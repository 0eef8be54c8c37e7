// The engine's XML: saving always records hidden rows and columns, and a
// load brings the hierarchy mode in line with the loaded rows.
#include "kit/grid/model/GridXml.h"
#include "tests/kit/grid/engine/EngineFixture.h"

using namespace enginetest;

TEST_F(EngineFixture, XmlSavesHiddenMarksAndLoadsSetTheHierarchy) {
    show();
    fill(3, 2);
    source()->set_RowHidden(1, true);
    std::unique_ptr<pugi::xml_document> doc = grid->toXML({}, true, false, false);
    ASSERT_TRUE(doc);
    const QByteArray text = TamrinDataView::Internal::gridXmlText(*doc);
    EXPECT_TRUE(text.contains("Hidden=\"")) << text.constData();

    grid->iAddFolder({QStringLiteral("folder")});
    ASSERT_TRUE(grid->iHierarchical());
    grid->fromXML(*doc, -1); // with its column section: the document's rows alone
    EXPECT_FALSE(grid->iHierarchical());
    EXPECT_EQ(source()->Count(), 3);
    EXPECT_EQ(source()->CellText(2, 1), cellText(2, 1));

    // Rows without a column section go before the row given.
    std::unique_ptr<pugi::xml_document> rows = grid->toXML({2}, false, false, false);
    grid->fromXML(*rows, 0);
    ASSERT_EQ(source()->Count(), 4);
    EXPECT_EQ(source()->CellText(0, 0), cellText(2, 0));

    // Not a table: the selection goes, nothing else changes.
    grid->set_iSelected(1, true);
    pugi::xml_document other;
    other.append_child("Other");
    grid->fromXML(other, -1);
    EXPECT_EQ(grid->iSelCount(), 0);
    EXPECT_EQ(source()->Count(), 4);
}

// Rows loaded into the middle of a folder's children become its children:
// the folder's block stays whole, at every insertion row. The tree is
// F > f1 > f1a, f2; B; a row "N" and its child "n" are loaded before each
// row in turn.
TEST_F(EngineFixture, XmlLoadedIntoAFoldersChildrenJoinsTheFolder) {
    show();
    grid->set_iChildrenPersist(true);
    // The document: N over n.
    TamrinDataView::Internal::DataSource from;
    from.AddColumn(QStringLiteral("C0"));
    from.AddRow(QStringLiteral("N"));
    from.set_RowExpanded(0, true);
    from.AddChildRow(0, TamrinDataView::Variant(QStringLiteral("n")));
    from.iHierarchical = true;
    const std::unique_ptr<pugi::xml_document> doc = from.toXML({}, false, true, false, false);
    struct Case {
        i64 at;
        const char* order;
        const char* parentOfN; // "" for the top level
    };
    const Case cases[] = {
        {0, "N n F f1 f1a f2 B", ""},   {1, "F N n f1 f1a f2 B", "F"},
        {2, "F f1 N n f1a f2 B", "f1"}, {3, "F f1 f1a N n f2 B", "F"},
        {4, "F f1 f1a f2 N n B", ""},   {5, "F f1 f1a f2 B N n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        grid->iDeleteAllRows();
        if (source()->ColumnCount() == 0) source()->AddColumn(QStringLiteral("C0"));
        grid->iAddFolder({QStringLiteral("F")});
        grid->set_iRowExpanded(0, true);
        grid->iAddChildRow(0, QStringLiteral("f1"));
        grid->set_iRowIsFolder(1, true);
        grid->set_iRowExpanded(1, true);
        grid->iAddChildRow(1, QStringLiteral("f1a"));
        grid->iAddChildRow(0, QStringLiteral("f2"));
        grid->iAddRow(QStringList{QStringLiteral("B")});
        settle();
        grid->fromXML(*doc, c.at);
        settle();
        QStringList order;
        i64 n = -1;
        for (i64 r = 0; r < source()->Count(); ++r) {
            order << source()->CellText(r, 0);
            if (source()->CellText(r, 0) == QStringLiteral("N")) n = r;
        }
        EXPECT_EQ(order.join(u' ').toStdString(), c.order);
        ASSERT_GE(n, 0);
        const i64 parent = source()->RowParent(n);
        EXPECT_EQ(parent < 0 ? std::string() : source()->CellText(parent, 0).toStdString(),
                  c.parentOfN);
        EXPECT_EQ(source()->RowParent(n + 1), n) << "n stays under N";
        // Every row's descendants follow it without a gap.
        for (i64 r = 0; r < source()->Count(); ++r)
            for (i64 d = r + 1; d <= r + source()->DeepChildCount(r); ++d) {
                i64 up = source()->RowParent(d);
                while (up >= 0 && up != r)
                    up = source()->RowParent(up);
                EXPECT_EQ(up, r) << "row " << d << " inside the block of " << r;
            }
    }
}
