// The tree over the rows: parents and children by identifier, moves between
// parents, refused cycles, depths, folders, groups, and expanding and
// collapsing with and without persisting children.
#include "tests/kit/grid/model/model_fixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace modeltest;
using TamrinDataView::CellTypePlain;
using TamrinDataView::Internal::parseGridXml;
using TamrinDataView::Internal::XmlReadMode;
using TamrinDataView::Internal::XmlReadStatus;

namespace {

// Rows: A, a1, a2, B, b1 (a1 and a2 under A, b1 under B).
void twoFolders(DataSource& ds) {
    ds.AddColumn("name");
    addOutline(ds, {"A", "  a1", "  a2", "B", "  b1"});
}

} // namespace

TEST(DataSourceHierarchy, MovingARowLeavesItsFormerParent) {
    DataSource ds;
    twoFolders(ds);
    ds.set_RowParent(2, 3); // a2 under B
    EXPECT_EQ(ds.ChildCount(0), 1) << "A no longer counts a2";
    EXPECT_EQ(ds.ChildCount(3), 2);
    EXPECT_EQ(ds.RowParent(2), 3);
    // Rows added under A land after A's own subtree, not after a2.
    ds.CurrentParent = 0;
    ds.AddRow("a3");
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"A", "a1", "a3", "a2", "B", "b1"}));
    // Collapsing A without persisting children removes A's children only.
    ds.set_RowExpanded(0, false);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"A", "a2", "B", "b1"}));
}

// With persisting children, collapsing the former parent hides only its own
// children: the moved row shows under its new, expanded parent.
TEST(DataSourceHierarchy, CollapsingAFormerParentLeavesTheMovedRowShown) {
    DataSource ds;
    ds.AddColumn("name");
    ds.ChildrenPersist = true;
    addOutline(ds, {"A +", "  a1", "  a2", "B +", "  b1"});
    ds.set_RowParent(2, 3); // a2 under B
    ds.set_RowExpanded(0, false);
    EXPECT_EQ(hiddenFlags(ds), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(ds.TotalRowsHeight(), 4 * ds.DefaultRowHeight());
}

// Whatever makes a row a folder or a child makes the source a tree, so that
// removing a folder takes its children and sorting keeps them under it,
// also where nobody set the flag (a drop reads its rows straight into the
// data source).
TEST(DataSourceHierarchy, EveryWayToAFolderMakesTheSourceHierarchical) {
    const std::vector<std::pair<const char*, std::function<void(DataSource&)>>> ways{
        {"set_isFolder", [](DataSource& ds) { ds.set_isFolder(0, true); }},
        {"set_isGroup", [](DataSource& ds) { ds.set_isGroup(0, true); }},
        {"set_RowParent", [](DataSource& ds) { ds.set_RowParent(1, 0); }},
        {"AddChildRow", [](DataSource& ds) { ds.AddChildRow(0, Variant("c")); }},
        {"AddRow under CurrentParent",
         [](DataSource& ds) {
             ds.CurrentParent = 0;
             ds.AddRow("c");
             ds.CurrentParent = -1;
         }},
        {"fromXML of a document",
         [](DataSource& ds) {
             pugi::xml_document doc;
             ASSERT_EQ(parseGridXml("<TableData><Rows><Row Folder=\"True\"/>"
                                    "<Row Parent=\"0\"/></Rows></TableData>",
                                    doc),
                       XmlReadStatus::Read);
             ASSERT_EQ(ds.fromXML(doc, -1), XmlReadStatus::Read);
         }},
        {"fromXML of a node",
         [](DataSource& ds) {
             pugi::xml_document doc;
             ASSERT_EQ(
                 parseGridXml("<TableData><Rows><Row Folder=\"True\"/></Rows></TableData>", doc),
                 XmlReadStatus::Read);
             ASSERT_EQ(ds.fromXML(doc.document_element(), 1, XmlReadMode::RowsOnly),
                       XmlReadStatus::Read);
         }},
    };
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        DataSource ds;
        ds.AddColumn("name");
        addOutline(ds, {"A", "B"});
        ASSERT_FALSE(ds.iHierarchical);
        way(ds);
        EXPECT_TRUE(ds.iHierarchical);
    }
}

TEST(DataSourceHierarchy, ALinkThatMakesARowItsOwnAncestorIsRefused) {
    DataSource ds;
    twoFolders(ds);
    ds.AddChildRow(1, Variant("a1x")); // A > a1 > a1x at index 2
    ds.set_RowParent(0, 2);            // A under its grandchild
    ds.set_RowParent(1, 1);            // a1 under itself
    EXPECT_EQ(ds.RowParent(0), -1);
    EXPECT_EQ(ds.RowParent(1), 0);
    EXPECT_FALSE(DataSourceInspector::setParent(ds, idAt(ds, 0), idAt(ds, 2)));
    EXPECT_EQ(ds.DeepChildCount(0), 3);
    ds.iHierarchical = true;
    ds.ChildrenPersist = true;
    ds.set_RowHidden(0, true);
    ds.set_RowExpanded(0, true);
    ds.RemoveRow(0);
    EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"B", "b1"}));
}

TEST(DataSourceHierarchy, AParentOutsideTheRowsRecordsTheChildButIsNoParentEntry) {
    DataSource ds;
    twoFolders(ds);
    const std::uint32_t b1 = idAt(ds, 4);
    ASSERT_TRUE(DataSourceInspector::setParent(ds, b1, 999));
    EXPECT_EQ(ds.RowParent(4), -1);
    EXPECT_EQ(ds.RowDepth(4), 1);
    EXPECT_FALSE(DataSourceInspector::rowHasParentEntry(ds, b1));
    EXPECT_EQ(ds.ChildCount(3), 0) << "b1 left B when it was attached elsewhere";
    // A child that is not in the rows counts once.
    const std::uint32_t a1 = idAt(ds, 1);
    ds.RemoveRow(1);
    ASSERT_TRUE(DataSourceInspector::setParent(ds, a1, idAt(ds, 0)));
    EXPECT_EQ(ds.ChildCount(0), 2);
    EXPECT_EQ(ds.DeepChildCount(0), 2);
}

TEST(DataSourceHierarchy, RemoveFromParentDropsDepthAndLinkButNotTheFolderMark) {
    DataSource ds;
    twoFolders(ds);
    DataSourceInspector::removeFromParent(ds, idAt(ds, 4));
    EXPECT_EQ(ds.RowDepth(4), 0);
    EXPECT_EQ(ds.RowParent(4), -1);
    EXPECT_EQ(ds.ChildCount(3), 0);
    EXPECT_TRUE(ds.isFolder(3));
    DataSourceInspector::removeFromParent(ds, idAt(ds, 0)); // a root: nothing
    EXPECT_EQ(ds.ChildCount(0), 2);
}

TEST(DataSourceHierarchy, UnmarkingAFolderHidesItsCountsButKeepsItsChildren) {
    DataSource ds;
    twoFolders(ds);
    ds.set_isFolder(0, false);
    EXPECT_EQ(ds.ChildCount(0), 0);
    EXPECT_EQ(ds.DeepChildCount(0), 0);
    EXPECT_EQ(ds.RowChildren(0), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(ds.hasFolders());
}

TEST(DataSourceHierarchy, GroupRowsSitAtDepthMinusOneOverDepthZeroChildren) {
    DataSource ds;
    ds.AddColumn("name");
    ds.AddRow("group");
    ds.set_isGroup(0, true);
    ds.AddChildRow(0, Variant("member"));
    EXPECT_EQ(ds.RowDepth(0), -1);
    EXPECT_EQ(ds.RowDepth(1), 0);
    EXPECT_TRUE(ds.isFolder(0));
    EXPECT_EQ(ds.CellType(0, 0), CellTypePlain);
    ds.set_isGroup(0, false);
    EXPECT_FALSE(ds.isGroup(0));
    EXPECT_TRUE(ds.isFolder(0));
    EXPECT_EQ(ds.RowDepth(0), -1);
    ds.set_GroupSuppressShowHideText(1, true);
    EXPECT_TRUE(ds.GroupSuppressShowHideText(1));
    ds.set_RowDepth(1, 0);
    EXPECT_EQ(ds.RowDepth(1), 0);
}

TEST(DataSourceHierarchy, OutOfRangeRowsAnswerNeutralValues) {
    DataSource ds;
    twoFolders(ds);
    for (std::int64_t row : {-1, 5}) {
        EXPECT_EQ(ds.RowParent(row), -1);
        EXPECT_EQ(ds.RowDepth(row), 0);
        EXPECT_EQ(ds.ChildCount(row), 0);
        EXPECT_EQ(ds.DeepChildCount(row), 0);
        EXPECT_FALSE(ds.RowExpanded(row));
        EXPECT_FALSE(ds.isFolder(row));
        EXPECT_FALSE(ds.isGroup(row));
        EXPECT_TRUE(ds.RowChildren(row).empty());
        ds.set_RowParent(row, 0);
        ds.set_RowParent(0, row);
        ds.set_RowExpanded(row, true);
    }
    EXPECT_EQ(ds.RowParent(0), -1);
}

TEST(DataSourceHierarchy, WithoutPersistingChildrenExpandingAndCollapsingRemoveThem) {
    for (const bool expand : {false, true}) {
        DataSource ds;
        twoFolders(ds);
        ds.set_RowExpanded(0, expand);
        EXPECT_EQ(firstColumn(ds), (std::vector<std::string>{"A", "B", "b1"}));
        EXPECT_EQ(ds.RowExpanded(0), expand);
        EXPECT_EQ(ds.TotalRowsHeight(), 60);
    }
}

TEST(DataSourceHierarchy, PersistingChildrenHideAndShowByEachFoldersOwnState) {
    // A > a1 > (x, y), A > a2 > z; a1 stays expanded, a2 collapsed.
    DataSource ds;
    ds.AddColumn("name");
    ds.ChildrenPersist = true;
    addOutline(ds, {"A +", "  a1 +", "    x", "    y", "  a2 +", "    z"});
    ds.set_RowExpanded(4, false);
    ds.set_RowHidden(2, true); // x hidden on its own
    ASSERT_EQ(firstColumn(ds), (std::vector<std::string>{"A", "a1", "x", "y", "a2", "z"}));
    ds.set_RowExpanded(0, false);
    for (std::int64_t r = 1; r < 6; ++r)
        EXPECT_TRUE(ds.RowHidden(r, false)) << r;
    EXPECT_EQ(ds.TotalRowsHeight(), 20);
    ds.set_RowExpanded(0, true);
    std::vector<bool> hidden;
    for (std::int64_t r = 0; r < 6; ++r)
        hidden.push_back(ds.RowHidden(r, false));
    EXPECT_EQ(hidden, (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(ds.TotalRowsHeight(), 100);
}

TEST(DataSourceHierarchy, ExpandingARowWithoutChildrenOnlyStoresTheMark) {
    DataSource ds;
    fillTable(ds, 1, 2);
    ds.set_RowExpanded(1, true);
    EXPECT_TRUE(ds.RowExpanded(1));
    EXPECT_EQ(ds.Count(), 2);
}
