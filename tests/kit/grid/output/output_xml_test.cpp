// The engine's XML: saving always records hidden rows and columns, and a
// load brings the hierarchy mode in line with the loaded rows; infinities and
// NaN come back, and a whole table comes back with its hidden flags.
#include "kit/grid/model/GridXml.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <cmath>
#include <limits>

using namespace enginetest;
using TamrinDataView::Variant;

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

// Real numbers without a decimal form, through a rows document, a whole
// table and the text of either: the same kind, the same value, NaN as NaN.
TEST_F(EngineFixture, XmlGivesBackInfinitiesAndNaN) {
    show();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const Variant values[] = {Variant(inf),
                              Variant(-inf),
                              Variant(std::numeric_limits<double>::quiet_NaN()),
                              Variant(std::numeric_limits<float>::infinity()),
                              Variant(-std::numeric_limits<float>::infinity()),
                              Variant(std::numeric_limits<float>::quiet_NaN())};
    const auto same = [](const Variant& back, const Variant& v) {
        if (back.kind() != v.kind()) return false;
        const double a = *back.toDouble();
        const double b = *v.toDouble();
        return std::isnan(b) ? std::isnan(a) : a == b;
    };
    for (const Variant& v : values) {
        SCOPED_TRACE(TamrinDataView::Internal::xmlValueText(v)->toStdString());
        source()->DeleteAllRows();
        source()->set_ColumnCount(0);
        fill(2, 2);
        source()->set_CellValue(1, 1, v);
        source()->set_CellTag(1, 0, v);
        const std::unique_ptr<pugi::xml_document> rows = grid->toXML({1}, false, false, false);
        grid->fromXML(*rows, 0);
        EXPECT_TRUE(same(source()->CellValue(0, 1), v));
        EXPECT_TRUE(same(source()->CellTag(0, 0), v));

        const QByteArray text =
            TamrinDataView::Internal::gridXmlText(*grid->toXML({}, true, true, false));
        pugi::xml_document whole;
        ASSERT_EQ(TamrinDataView::Internal::parseGridXml(text, whole),
                  TamrinDataView::Internal::XmlReadStatus::Read);
        grid->fromXML(whole, -1);
        ASSERT_EQ(source()->Count(), 3);
        EXPECT_TRUE(same(source()->CellValue(0, 1), v));
        EXPECT_TRUE(same(source()->CellValue(2, 1), v));
    }
}

// A whole table read back: every row's hidden flag as written, under an open
// folder, a closed one (children kept) and at the top level; the open folder
// opens again and the closed one stays closed.
TEST_F(EngineFixture, AWholeTableReadsBackItsHiddenFlags) {
    show();
    grid->set_iChildrenPersist(true);
    fill(0, 1);
    grid->iAddFolder({QStringLiteral("F")});
    grid->set_iRowExpanded(0, true);
    grid->iAddChildRow(0, QStringList{QStringLiteral("f1")});
    grid->iAddChildRow(0, QStringList{QStringLiteral("f2")});
    source()->set_RowHidden(2, true); // hidden by code under the open folder
    grid->iAddFolder({QStringLiteral("G")});
    grid->iAddChildRow(3, QStringList{QStringLiteral("g1")}); // closed: hidden
    grid->iAddRow(QStringList{QStringLiteral("H")});
    source()->set_RowHidden(5, true);
    grid->iAddRow(QStringList{QStringLiteral("I")});
    const std::vector<bool> hidden = {false, false, true, false, true, true, false};
    std::vector<i64> parents;
    for (i64 r = 0; r < source()->Count(); ++r) {
        ASSERT_EQ(source()->RowHidden(r, false), hidden[std::size_t(r)]) << r;
        parents.push_back(source()->RowParent(r));
    }

    const std::unique_ptr<pugi::xml_document> doc = grid->toXML({}, true, true, false);
    grid->fromXML(*doc, -1);
    ASSERT_EQ(source()->Count(), i64(hidden.size()));
    for (i64 r = 0; r < source()->Count(); ++r) {
        EXPECT_EQ(source()->RowHidden(r, false), hidden[std::size_t(r)]) << r;
        EXPECT_EQ(source()->RowParent(r), parents[std::size_t(r)]) << r;
    }
    EXPECT_TRUE(source()->RowExpanded(0));
    EXPECT_FALSE(source()->RowExpanded(3));
    // The folder opened again closes as it did before.
    grid->set_iRowExpanded(0, false);
    EXPECT_TRUE(source()->RowHidden(1, false));
}
