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
