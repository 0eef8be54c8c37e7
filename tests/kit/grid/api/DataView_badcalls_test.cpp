// Every public member that takes a row or a column, called with rows and
// columns outside the table (negative, one and two past the last, and the
// extreme 64-bit values), in both column numberings, on an open grid with a
// folder, a check-box, a pop-up and an editable column. Each call must
// answer as an ordinary getter does outside the table: no exception, no
// editor, the member's neutral answer, and the grid's contents unchanged.
// Under the sanitizer build an undefined operation ends the binary, which
// fails the test.
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/interaction/CellEdit.h"
#include "kit/grid/model/ListColumn.h"
#include "kit/grid/model/OptionList.h"
#include "tests/kit/grid/api/ApiFixture.h"

#include <exception>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace apitest {
namespace {

using TamrinDataView::ListColumnRef;
using TamrinDataView::OptionList;
using TamrinDataView::OptionListRef;
using TamrinDataView::Pair;
using TamrinDataView::VariantArray;
using ColorValue = DataView::ColorValue;
using IntRect = DataView::IntRect;

constexpr i64 kRows = 3;
constexpr i64 kColumns = 4;
constexpr i64 kMax = std::numeric_limits<i64>::max();
constexpr i64 kMin = std::numeric_limits<i64>::min();
constexpr i64 kFar = i64(1) << 40;

// The bad rows and columns: besides the usual ones, 2^40, whose low 32 bits
// are those of 0, and 2^32 + 1, whose low 32 bits are those of 1.
std::vector<i64> badValues(i64 count) {
    return {-1, -kFar, count, count + 1, kMax, kMin, kFar, (i64(1) << 32) + 1};
}

// Answers as comparable text.
std::string describe(bool b) {
    return b ? "true" : "false";
}
std::string describe(i64 n) {
    return std::to_string(n);
}
std::string describe(double d) {
    return std::to_string(d);
}
std::string describe(std::uint32_t color) {
    std::ostringstream out;
    out << "#" << std::hex << color;
    return out.str();
}
std::string describe(const QString& s) {
    // Appended, not concatenated: at -O3 GCC 12 warns (restrict) on a literal + a string.
    std::string out(1, '"');
    out.append(s.toStdString()).push_back('"');
    return out;
}
std::string describe(const Variant& v) {
    if (v.isNil()) return "nil";
    std::string out = "(";
    out.append(std::to_string(int(v.kind()))).append(")").append(v.toString().toStdString());
    return out;
}
std::string describe(const QImage& image) {
    if (image.isNull()) return "no picture";
    std::string out = "picture ";
    out.append(std::to_string(image.width())).append("x").append(std::to_string(image.height()));
    return out;
}
std::string describe(const OptionListRef& list) {
    if (!list) return "no list";
    return "list " + std::to_string(list->Index) + " of " + std::to_string(list->Options->size());
}
std::string describe(const TamrinDataView::CellContainerRef& container) {
    return container ? "container" : "no container";
}
std::string describe(const ListColumnRef& column) {
    return column ? "column " + column->Heading.toStdString() : "no column";
}
std::string describe(const IntRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Width) +
           "," + std::to_string(r.Height);
}
std::string describe(const VariantArray& values) {
    std::string out = "[";
    for (const Variant& v : values)
        out += describe(v) + ";";
    return out + "]";
}
std::string describe(const std::vector<i64>& values) {
    std::string out = "[";
    for (i64 v : values)
        out += std::to_string(v) + ";";
    return out + "]";
}

// Where two snapshots part, with a little of each around it.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t from = at > 60 ? at - 60 : 0;
    return "before ..." + a.substr(from, 160) + "\n after ..." + b.substr(from, 160);
}

// What a member does with its row or column.
enum class Kind {
    Getter, // answers `outside` there
    Setter, // changes nothing there
    Action, // changes nothing there (a redraw, a scroll, an edit, a menu)
    Adds    // puts new rows or columns at the end there, as documented
};

enum Takes { Row = 1, Column = 2 };

struct Member {
    const char* name;
    int takes;
    Kind kind;
    std::function<std::string(DataView&, i64 row, i64 column)> call;
    std::string outside = {}; // alternatives parted by "|"; empty: not compared
    // -1 is a documented form here (a whole row, column or table, every
    // column, the end): not a bad value.
    bool minusOneIsAForm = false;
};

using V = DataView&;

#define GET(name, takes, outside, expr)                                                            \
    Member {                                                                                       \
        name, takes, Kind::Getter,                                                                 \
            [](V v, [[maybe_unused]] i64 r, [[maybe_unused]] i64 c) { return describe(expr); },    \
            outside                                                                                \
    }
#define RUN(kind, name, takes, ...)                                                                \
    Member {                                                                                       \
        name, takes, kind, [](V v, [[maybe_unused]] i64 r, [[maybe_unused]] i64 c) {               \
            __VA_ARGS__;                                                                           \
            return std::string();                                                                  \
        }                                                                                          \
    }
#define SET(name, takes, ...) RUN(Kind::Setter, name, takes, __VA_ARGS__)
#define ACT(name, takes, ...) RUN(Kind::Action, name, takes, __VA_ARGS__)
#define ADD(name, takes, ...) RUN(Kind::Adds, name, takes, __VA_ARGS__)

Member form(Member m) {
    m.minusOneIsAForm = true;
    return m;
}

const QImage& aPicture() {
    static const QImage picture = [] {
        QImage p(4, 4, QImage::Format_ARGB32_Premultiplied);
        p.fill(Qt::red);
        return p;
    }();
    return picture;
}

OptionListRef aList() {
    return std::make_shared<OptionList>(0, QStringList{QStringLiteral("x"), QStringLiteral("y")});
}

// A page printed from row on with the one column: the row it ends before.
double printedPage(DataView& v, i64 row, i64 column) {
    QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&page);
    return v.PrintPage(g, double(row), {column}, {100}, true, false, false, 0, 0, 200, 200, 1.0, 0,
                       0);
}

std::vector<Member> members() {
    const int R = Row;
    const int C = Column;
    const int RC = Row | Column;
    return {
        // rows: adding, inserting and removing
        ADD("InsertRow(texts)", R, v.InsertRow(r, QStringList{QStringLiteral("n")}, 0)),
        ADD("InsertRow(text)", R, v.InsertRow(r, QStringLiteral("n"), 0)),
        ADD("InsertRow(values)", R, v.InsertRow(r, VariantArray{Variant(QStringLiteral("n"))}, 0)),
        ADD("InsertRows", R, v.InsertRows(r, QStringList{QStringLiteral("n")}, VariantArray{})),
        SET("RemoveRow", R, v.RemoveRow(r)),
        form(GET("List", R, "\"\"", v.List(r))),
        form(SET("List=", R, v.set_List(r, QStringLiteral("x")))),
        // rows: attributes
        GET("RowHeight", R, "20", v.RowHeight(r)),
        SET("RowHeight=", R, v.set_RowHeight(r, 55)),
        GET("RowHidden", R, "false", v.RowHidden(r)),
        SET("RowHidden=", R, v.set_RowHidden(r, true)),
        GET("RowPicture", R, "no picture", v.RowPicture(r)),
        SET("RowPicture=", R, v.set_RowPicture(r, aPicture())),
        GET("RowTag", R, "nil", v.RowTag(r)),
        SET("RowTag=", R, v.set_RowTag(r, Variant(QStringLiteral("tag")))),
        GET("RowSpan", RC, "1", v.RowSpan(r, c)),
        SET("RowSpan=", RC, v.set_RowSpan(r, c, 2)),
        // Rows past the last go on at the default height, rows above the
        // first lie at the top (DataView_methods_test).
        GET("RowIsVisible", R, "", v.RowIsVisible(r)),
        ACT("ScrollRowIntoView", R, v.ScrollRowIntoView(r)),
        ACT("InvalidateRow", R, v.InvalidateRow(r)),
        // rows: hierarchy
        ADD("AddChildRow(texts)", R, v.AddChildRow(r, QStringList{QStringLiteral("n")})),
        ADD("AddChildRow(values)", R, v.AddChildRow(r, VariantArray{Variant(QStringLiteral("n"))})),
        ADD("InsertFolder", R, v.InsertFolder(r, QStringLiteral("n"), 0)),
        GET("RowIsFolder", R, "false", v.RowIsFolder(r)),
        SET("RowIsFolder=", R, v.set_RowIsFolder(r, true)),
        GET("RowIsGroup", R, "false", v.RowIsGroup(r)),
        SET("RowIsGroup=", R, v.set_RowIsGroup(r, true)),
        GET("RowDepth", R, "-1", v.RowDepth(r)),
        SET("RowDepth=", R, v.set_RowDepth(r, 3)),
        GET("RowExpanded", R, "false", v.RowExpanded(r)),
        SET("RowExpanded=", R, v.set_RowExpanded(r, true)),
        GET("Expanded", R, "false", v.Expanded(r)),
        SET("Expanded=", R, v.set_Expanded(r, true)),
        ACT("CollapseRow", R, v.CollapseRow(r)),
        GET("GroupSuppressShowHideText", R, "false", v.GroupSuppressShowHideText(r)),
        SET("GroupSuppressShowHideText=", R, v.set_GroupSuppressShowHideText(r, true)),
        // cells: contents
        form(GET("Cell", RC, "\"\"", v.Cell(r, c))),
        form(SET("Cell=", RC, v.set_Cell(r, c, Variant(QStringLiteral("x\ty"))))),
        SET("Cell= (a number)", RC, v.set_Cell(r, c, Variant(i64(7)))),
        GET("CellValue", RC, "nil|(8)", v.CellValue(r, c)),
        GET("CellTag", RC, "nil", v.CellTag(r, c)),
        SET("CellTag=", RC, v.set_CellTag(r, c, Variant(QStringLiteral("tag")))),
        GET("CellHelpTag", RC, "\"\"", v.CellHelpTag(r, c)),
        SET("CellHelpTag=", RC, v.set_CellHelpTag(r, c, QStringLiteral("help"))),
        GET("CellType", RC, "0", v.CellType(r, c)),
        SET("CellType=", RC, v.set_CellType(r, c, TamrinDataView::CellTypeEditable)),
        GET("CellState", RC, "0", v.CellState(r, c)),
        SET("CellState=", RC, v.set_CellState(r, c, 1)),
        GET("CellCheck", RC, "false", v.CellCheck(r, c)),
        SET("CellCheck=", RC, v.set_CellCheck(r, c, true)),
        GET("CellCheckEnabled", RC, "false", v.CellCheckEnabled(r, c)),
        SET("CellCheckEnabled=", RC, v.set_CellCheckEnabled(r, c, false)),
        GET("CellPicture", RC, "no picture", v.CellPicture(r, c)),
        SET("CellPicture=", RC, v.set_CellPicture(r, c, aPicture())),
        GET("CellOptionList", RC, "no list", v.CellOptionList(r, c)),
        SET("CellOptionList=", RC, v.set_CellOptionList(r, c, aList())),
        GET("CellContainer", RC, "no container", v.CellContainer(r, c)),
        SET("CellContainer=", RC,
            v.set_CellContainer(r, c, std::make_shared<TamrinDataView::CellContainer>())),
        // cells: style and borders
        GET("CellAlignment", RC, "1", v.CellAlignment(r, c)),
        SET("CellAlignment=", RC, v.set_CellAlignment(r, c, 3)),
        GET("CellVerticalAlignment", RC, "2", v.CellVerticalAlignment(r, c)),
        SET("CellVerticalAlignment=", RC, v.set_CellVerticalAlignment(r, c, 1)),
        GET("CellBackgroundColor", RC, "", v.CellBackgroundColor(r, c)),
        SET("CellBackgroundColor=", RC, v.set_CellBackgroundColor(r, c, 0x11223344u)),
        GET("CellTextColor", RC, "", v.CellTextColor(r, c)),
        SET("CellTextColor=", RC, v.set_CellTextColor(r, c, 0x11223344u)),
        GET("CellBold", RC, "false", v.CellBold(r, c)),
        SET("CellBold=", RC, v.set_CellBold(r, c, true)),
        GET("CellItalic", RC, "false", v.CellItalic(r, c)),
        SET("CellItalic=", RC, v.set_CellItalic(r, c, true)),
        GET("CellFont", RC, "", v.CellFont(r, c)),
        SET("CellFont=", RC, v.set_CellFont(r, c, QStringLiteral("Courier"))),
        GET("CellTextSize", RC, "", v.CellTextSize(r, c)),
        SET("CellTextSize=", RC, v.set_CellTextSize(r, c, 30)),
        GET("CellTextWrapMode", RC, "", v.CellTextWrapMode(r, c)),
        SET("CellTextWrapMode=", RC, v.set_CellTextWrapMode(r, c, 2)),
        GET("CellBorderTop", RC, "0", v.CellBorderTop(r, c)),
        SET("CellBorderTop=", RC, v.set_CellBorderTop(r, c, 3)),
        GET("CellBorderLeft", RC, "0", v.CellBorderLeft(r, c)),
        SET("CellBorderLeft=", RC, v.set_CellBorderLeft(r, c, 3)),
        GET("CellBorderBottom", RC, "0", v.CellBorderBottom(r, c)),
        SET("CellBorderBottom=", RC, v.set_CellBorderBottom(r, c, 3)),
        GET("CellBorderRight", RC, "0", v.CellBorderRight(r, c)),
        SET("CellBorderRight=", RC, v.set_CellBorderRight(r, c, 3)),
        GET("CellBorderColorTop", RC, "#0", v.CellBorderColorTop(r, c)),
        SET("CellBorderColorTop=", RC, v.set_CellBorderColorTop(r, c, 0x11223344u)),
        GET("CellBorderColorLeft", RC, "#0", v.CellBorderColorLeft(r, c)),
        SET("CellBorderColorLeft=", RC, v.set_CellBorderColorLeft(r, c, 0x11223344u)),
        GET("CellBorderColorBottom", RC, "#0", v.CellBorderColorBottom(r, c)),
        SET("CellBorderColorBottom=", RC, v.set_CellBorderColorBottom(r, c, 0x11223344u)),
        GET("CellBorderColorRight", RC, "#0", v.CellBorderColorRight(r, c)),
        SET("CellBorderColorRight=", RC, v.set_CellBorderColorRight(r, c, 0x11223344u)),
        // cells: size, spans, geometry and redraw
        GET("CellHeight", RC, "20", v.CellHeight(r, c)),
        SET("CellHeight=", RC, v.set_CellHeight(r, c, false, 80)),
        GET("CellTextHeight", RC, "-1", v.CellTextHeight(r, c, 100)),
        GET("ColumnSpan", RC, "1", v.ColumnSpan(r, c)),
        SET("ColumnSpan=", RC, v.set_ColumnSpan(r, c, 2)),
        // Any row and column has a rectangle (DataView_methods_test).
        form(GET("RectFromCell", RC, "", v.RectFromCell(r, c))),
        form(GET("ViewRectFromCell", RC, "", v.ViewRectFromCell(r, c))),
        ACT("InvalidateCell", RC, v.InvalidateCell(r, c)),
        // A row outside the table is drawn as any row: the column's width.
        GET("RenderCell", RC, "", v.RenderCell(r, c, false)),
        // columns and column attributes
        form(ADD("AddColumn", C, v.AddColumn(std::make_shared<TamrinDataView::ListColumn>(), c))),
        ADD("InsertColumn", C, v.InsertColumn(c, QStringLiteral("n"))),
        SET("RemoveColumn", C, v.RemoveColumn(c)),
        GET("Column", C, "no column", v.Column(c)),
        SET("Column=", C, v.set_Column(c, std::make_shared<TamrinDataView::ListColumn>())),
        GET("Heading", C, "\"\"", v.Heading(c)),
        form(SET("Heading=", C, v.set_Heading(c, QStringLiteral("h")))),
        form(SET("HeaderType=", C, v.set_HeaderType(c, 1))),
        ACT("PressHeader", C, v.PressHeader(c)),
        GET("ColumnAlignment", C, "0", v.ColumnAlignment(c)),
        SET("ColumnAlignment=", C, v.set_ColumnAlignment(c, 3)),
        GET("ColumnAlignmentOffset", C, "0", v.ColumnAlignmentOffset(c)),
        SET("ColumnAlignmentOffset=", C, v.set_ColumnAlignmentOffset(c, 3)),
        GET("ColumnCheckAll", C, "false", v.ColumnCheckAll(c)),
        SET("ColumnCheckAll=", C, v.set_ColumnCheckAll(c, true)),
        GET("ColumnCheckAllChecked", C, "0", v.ColumnCheckAllChecked(c)),
        GET("ColumnData", C, "[]", v.ColumnData(c)),
        SET("ColumnData=", C, v.set_ColumnData(c, VariantArray{Variant(i64(1))})),
        GET("ColumnFormatString", C, "\"\"", v.ColumnFormatString(c)),
        SET("ColumnFormatString=", C, v.set_ColumnFormatString(c, QStringLiteral("#.00"))),
        GET("ColumnHidden", C, "false", v.ColumnHidden(c)),
        form(SET("ColumnHidden=", C, v.set_ColumnHidden(c, true))),
        GET("ColumnOptionList", C, "no list", v.ColumnOptionList(c)),
        SET("ColumnOptionList=", C, v.set_ColumnOptionList(c, aList())),
        GET("ColumnResizable", C, "false", v.ColumnResizable(c)),
        form(SET("ColumnResizable=", C, v.set_ColumnResizable(c, false))),
        GET("ColumnSortDirection", C, "0", v.ColumnSortDirection(c)),
        form(SET("ColumnSortDirection=", C, v.set_ColumnSortDirection(c, -1))),
        GET("ColumnTag", C, "nil", v.ColumnTag(c)),
        SET("ColumnTag=", C, v.set_ColumnTag(c, Variant(QStringLiteral("tag")))),
        GET("ColumnType", C, "0", v.ColumnType(c)),
        SET("ColumnType=", C, v.set_ColumnType(c, TamrinDataView::CellTypeEditable)),
        GET("ColumnWidthsForWidth", C, "", v.ColumnWidthsForWidth({c}, 200)),
        // selection and sorting
        GET("Selected(row)", R, "false", v.Selected(r)),
        SET("Selected(row)=", R, v.set_Selected(r, true)),
        GET("Selected(row, column)", RC, "false", v.Selected(r, c)),
        SET("Selected(row, column)=", RC, v.set_Selected(r, c, true)),
        GET("Selectable(row)", R, "true", v.Selectable(r)),
        SET("Selectable(row)=", R, v.set_Selectable(r, false)),
        // A column past the last is the data source's answer: selectable.
        GET("Selectable(row, column)", RC, "false|true", v.Selectable(r, c)),
        SET("Selectable(row, column)=", RC, v.set_Selectable(r, c, false)),
        ACT("ScrollCellIntoView", RC, v.ScrollCellIntoView(r, c)),
        SET("ListIndex=", R, v.set_ListIndex(r)),
        // A setting the owner may make before its columns exist: stored as given.
        ACT("SortColumn=", C, (v.set_SortColumn(c), v.Sort(), v.set_SortColumn(-1))),
        ACT("SortedColumn=", C, (v.set_SortedColumn(c), v.Sort(), v.set_SortedColumn(-1))),
        SET("FocusedCell=", RC, v.set_FocusedCell(Pair{r, c})),
        // editing, clipboard and output
        ACT("EditCell", RC, v.EditCell(r, c)),
        ACT("FocusCell", RC, v.FocusCell(r, c)),
        GET("ActivateCell", RC, "no container", v.ActivateCell(r, c, false)),
        ACT("ShowPopupMenu", RC, v.ShowPopupMenu(r, c)),
        ACT("ShowDatePicker", RC, v.ShowDatePicker(r, c)),
        GET("printHeight", C, "", v.printHeight(false, {c}, 200)),
        GET("PrintPage", RC, "", printedPage(v, r, c)),
        GET("toXML", R, "", (v.toXML({r}, true, true, false) != nullptr)),
        ADD("fromXML", R, v.fromXML(*v.toXML({0}, false, false, false), r)),
    };
}

// One grid of the sweep: three rows (a plain row, then an expanded folder
// with its child) in four columns: text, check box, pop-up, editable.
// With columns by insertion order the last column is shown first, so the
// two numberings differ.
class BadCalls : public ApiFixture {
protected:
    void build(bool insertionOrder) {
        TearDown();
        SetUp();
        show();
        addColumns(kColumns);
        view->set_ColumnType(1, TamrinDataView::CellTypeCheckBox);
        view->set_ColumnOptionList(2, aList());
        view->set_ColumnType(3, TamrinDataView::CellTypeEditable);
        view->AddRow("a", "", "", "edit me");
        view->AddFolder("f", "", "", "");
        view->set_RowExpanded(1, true);
        view->AddChildRow(1, "f1", "", "", "");
        view->set_CellState(0, 1, 1);
        // The check-all box agrees with its boxes, as the sums a removal
        // past the end runs again leave it.
        view->calculate_columnCheckAllState(1);
        view->set_Cell(2, 2, Variant(QStringLiteral("y")));
        view->set_CellBold(0, 0, true);
        view->set_ColumnSpan(2, 0, 2);
        if (insertionOrder) {
            view->DataSource()->MoveColumn(3, 0);
            view->set_AccessColumnsByInsertionOrder(true);
        }
        ASSERT_TRUE(settle());
        ASSERT_EQ(view->ListCount(), kRows);
        ASSERT_EQ(view->ColumnCount(), kColumns);
    }

    // What the grid holds and shows: every getter of the table on every
    // cell, row and column there is, the counts, the selection, the focus,
    // the sort, the rows' XML and the prototype new columns copy.
    std::string contents(const std::vector<Member>& table) {
        std::string all = describe(view->ListCount()) + "/" + describe(view->ColumnCount());
        for (const Member& m : table) {
            if (m.kind != Kind::Getter || std::string(m.name) == "RenderCell" ||
                std::string(m.name) == "ActivateCell")
                continue;
            for (i64 r = 0; r < (m.takes & Row ? kRows : 1); ++r)
                for (i64 c = 0; c < (m.takes & Column ? kColumns : 1); ++c)
                    all += std::string("|") + m.name + "=" + m.call(*view, r, c);
        }
        all += "|sel=" + describe(view->SelectedRows()) + describe(view->SelCount());
        all += "|focus=" + describe(view->FocusedCell().Left) + "," +
               describe(view->FocusedCell().Right);
        all += "|widths=" + describe(view->ColumnWidths());
        all += "|index=" + describe(view->ListIndex());
        std::vector<i64> rows;
        for (i64 r = 0; r < view->ListCount(); ++r)
            rows.push_back(r);
        if (const auto xml = view->toXML(rows, true, true, false)) {
            std::ostringstream text;
            xml->save(text);
            all += "|xml=" + text.str();
        }
        const ListColumnRef prototype = TamrinDataView::ListColumn::defaults();
        all += "|prototype=" + describe(prototype->Alignment) + describe(prototype->Hidden) +
               describe(prototype->UserResizable) + describe(prototype->SortDirection) +
               describe(prototype->Type) + describe(prototype->Heading) +
               describe(prototype->FormatString) + describe(prototype->Tag) +
               describe(prototype->OptionList) + describe(prototype->HasCheckAllCheckBox) +
               describe(prototype->AlignmentOffset) + describe(prototype->BGColor) +
               describe(prototype->TextWrapMode) + describe(prototype->WidthExpression) +
               describe(prototype->VerticalAlignment) + describe(prototype->TextBold);
        return all;
    }

    // The member's answer, after the events it leaves and a paint; a throw
    // fails the test.
    std::string calmAnswer(const Member& m, i64 row, i64 column) {
        std::string answer;
        try {
            answer = m.call(*view, row, column);
            EXPECT_TRUE(settle());
            paintLayer();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw " << e.what();
        } catch (...) {
            ADD_FAILURE() << "threw";
        }
        return answer;
    }

    bool editorShown() const {
        return view->editingCell().Left >= 0 || (view->Edit && view->Edit->isVisible());
    }
};

TEST_F(BadCalls, EveryMemberTakingARowOrAColumnAnswersCalmlyOutsideTheTable) {
    const std::vector<Member> table = members();
    for (const bool insertionOrder : {false, true}) {
        build(insertionOrder);
        const std::string before = contents(table);
        for (const Member& m : table) {
            for (const int takes : {int(Row), int(Column)}) {
                if (!(m.takes & takes)) continue;
                for (const i64 bad : badValues(takes == Row ? kRows : kColumns)) {
                    if (bad == -1 && m.minusOneIsAForm) continue;
                    const i64 row = takes == Row ? bad : 0;
                    const i64 column = takes == Column ? bad : 0;
                    SCOPED_TRACE(std::string(m.name) + (takes == Row ? " row " : " column ") +
                                 std::to_string(bad) +
                                 (insertionOrder ? ", by insertion order" : ", by view order"));
                    const std::string answer = calmAnswer(m, row, column);
                    EXPECT_FALSE(editorShown());
                    if (m.kind == Kind::Getter && !m.outside.empty()) {
                        EXPECT_TRUE(QString::fromStdString(m.outside)
                                        .split(QLatin1Char('|'))
                                        .contains(QString::fromStdString(answer)))
                            << answer << " is none of " << m.outside;
                    }
                    if (m.kind == Kind::Adds) {
                        // Documented to add at the end: rebuild for the next call.
                        build(insertionOrder);
                        continue;
                    }
                    const std::string after = contents(table);
                    if (after != before) {
                        ADD_FAILURE() << "the grid changed: " << firstDifference(before, after);
                        build(insertionOrder);
                    }
                }
            }
        }
    }
}

// With no data source bound, every member reaches the data model through the
// source getter, which binds a fresh, empty source: each member of the table
// above and those that take no row or column, called once on row 0 and
// column 0, answers as an empty grid does and leaves the unbound source as it
// was.
TEST_F(BadCalls, WithNoDataSourceEveryMemberBindsAFreshEmptyOne) {
    std::vector<Member> table = members();
    const int none = 0;
    const std::vector<Member> whole = {
        ADD("AddRow()", none, v.AddRow()),
        ADD("AddRow(texts)", none, v.AddRow(QStringList{QStringLiteral("n")})),
        ADD("AddRow(values)", none, v.AddRow(VariantArray{Variant(QStringLiteral("n"))})),
        ADD("AddRows", none, v.AddRows(QStringList{QStringLiteral("n")}, VariantArray{})),
        ADD("AddFolder", none, v.AddFolder(QStringLiteral("n"))),
        ADD("ListCount=", none, v.set_ListCount(2)),
        SET("UnhideAllRows", none, v.UnhideAllRows()),
        SET("DeleteAllRows", none, v.DeleteAllRows()),
        GET("ListCount", none, "0", v.ListCount()),
        GET("LastIndex", none, "", v.LastIndex()),
        GET("ListIndex", none, "-1", v.ListIndex()),
        GET("DefaultRowHeight", none, "20", v.DefaultRowHeight()),
        ACT("DefaultRowHeight=", none, v.set_DefaultRowHeight(30)),
        GET("SelCount", none, "0", v.SelCount()),
        GET("SelectedRows", none, "[]", v.SelectedRows()),
        ACT("SelectAll", none, v.SelectAll()),
        ACT("ClearSelections", none, v.ClearSelections()),
        ACT("Sort", none, v.Sort()),
        ACT("Redraw", none, v.Redraw()),
        GET("ColumnWidths", none, "\"\"", v.ColumnWidths()),
        GET("Hierarchical", none, "false", v.Hierarchical()),
        GET("HasCellHeights", none, "false", v.HasCellHeights()),
        GET("ChildrenPersist", none, "", v.ChildrenPersist()),
        ACT("ChildrenPersist=", none, v.set_ChildrenPersist(true)),
        ACT("ClearBorders", none, v.ClearBorders()),
        GET("RowFromXY", none, "", v.RowFromXY(5, 30, false)),
        GET("ColumnFromXY", none, "", v.ColumnFromXY(5, 30, false)),
        ADD("AddColumn", none, v.AddColumn(QStringLiteral("h"), QStringLiteral("f"))),
    };
    table.insert(table.end(), whole.begin(), whole.end());
    for (const Member& m : table) {
        SCOPED_TRACE(m.name);
        build(false);
        const std::shared_ptr<TamrinDataView::Internal::DataSource> unbound = view->DataSource();
        view->set_DataSource(nullptr);
        const std::string answer = calmAnswer(m, 0, 0);
        const std::shared_ptr<TamrinDataView::Internal::DataSource> fresh = view->DataSource();
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, unbound);
        EXPECT_EQ(unbound->Count(), kRows);
        EXPECT_EQ(unbound->ColumnCount(), kColumns);
        if (m.kind == Kind::Getter && !m.outside.empty() && m.takes == none) {
            EXPECT_EQ(answer, m.outside);
        }
    }
}

// Extreme but legal values, one call each on the same grid, then a paint of
// the scrolling layer and a printed page (also with every text shown): no
// exception, and under the sanitizer build no undefined operation.
TEST_F(BadCalls, ExtremeValuesPaintAndPrintCalmly) {
    constexpr i64 k2to31 = i64(1) << 31;
    const auto disclosure = [](i64 x, i64 y, i64 w, i64 h) {
        return [=](V v) {
            v.events.DisclosureWidgetPaint = [=](QPainter&, i64, i64& ex, i64& ey, i64& ew,
                                                 i64& eh) {
                ex = x;
                ey = y;
                ew = w;
                eh = h;
                return false;
            };
        };
    };
    // A shown heading of that height, with that offset, drawn and printed in
    // the custom look here, then in the system's look as every case is.
    const auto heading = [](i64 height, i64 offset) {
        return [=](V v) {
            v.set_HasHeading(true);
            v.set_HeadingHeight(height);
            v.set_HeaderOffset(offset);
            v.set_UsesSystemHeaders(false);
            v.grab();
            QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
            QPainter g(&page);
            v.PrintPage(g, 0.0, {}, {}, true, true, false, 0, 0, 0, 0, 1.0, 0, 0);
            v.set_UsesSystemHeaders(true);
            v.grab();
        };
    };
    // Prints a page of the four columns at these widths into a page of this
    // size, with every text shown or not.
    const auto print = [](std::vector<i64> widths, i64 width, i64 height, bool all) {
        return [=](V v) {
            QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
            QPainter g(&page);
            v.PrintPage(g, 0.0, {0, 1, 2, 3}, widths, true, true, all, 0, 0, width, height, 1.0, 0,
                        0);
            v.printHeight(all, {0, 1, 2, 3}, width);
        };
    };
    const struct {
        const char* name;
        std::function<void(V)> call;
    } cases[] = {
        {"RowHeight= max", [](V v) { v.set_RowHeight(0, kMax); }},
        {"RowHeight= min", [](V v) { v.set_RowHeight(0, kMin); }},
        {"RowHeight= 2^31", [](V v) { v.set_RowHeight(0, k2to31); }},
        {"RowHeight= 2^31 on every row",
         [](V v) {
             for (i64 r = 0; r < kRows; ++r)
                 v.set_RowHeight(r, k2to31);
         }},
        {"CellHeight= max", [](V v) { v.set_CellHeight(0, 0, false, kMax); }},
        {"CellHeight= 2^31", [](V v) { v.set_CellHeight(0, 0, false, k2to31); }},
        {"RowSpan= max", [](V v) { v.set_RowSpan(0, 0, kMax); }},
        {"ColumnSpan= max", [](V v) { v.set_ColumnSpan(0, 0, kMax); }},
        {"ColumnSpan= max on the second column", [](V v) { v.set_ColumnSpan(0, 1, kMax); }},
        {"HeadingHeight= max", heading(kMax, 0)},
        {"HeadingHeight= min", heading(kMin, 0)},
        {"HeadingHeight= 2^31", heading(k2to31, 0)},
        {"HeadingHeight= -2^31", heading(-k2to31, 0)},
        {"HeaderOffset= max", heading(20, kMax)},
        {"HeaderOffset= min", heading(20, kMin)},
        {"HeadingHeight= max and HeaderOffset= max", heading(kMax, kMax)},
        {"HeadingHeight= min and HeaderOffset= min", heading(kMin, kMin)},
        {"DefaultRowHeight= max", [](V v) { v.set_DefaultRowHeight(kMax); }},
        {"DefaultRowHeight= 2^31", [](V v) { v.set_DefaultRowHeight(k2to31); }},
        {"CellPadding= max", [](V v) { v.set_CellPadding(kMax); }},
        {"CellPadding= min", [](V v) { v.set_CellPadding(kMin); }},
        {"LockColumns max", [](V v) { v.LockColumns(kMax); }},
        {"LockColumns min", [](V v) { v.LockColumns(kMin); }},
        {"DisclosureWidgetPaint max", disclosure(kMax, kMax, kMax, kMax)},
        {"DisclosureWidgetPaint min", disclosure(kMin, kMin, kMin, kMin)},
        {"DisclosureWidgetPaint mixed", disclosure(kMin, kMax, kMax, kMin)},
        {"PrintPage widths max", print({kMax, kMax, kMax, kMax}, 200, 200, true)},
        {"PrintPage widths min", print({kMin, 1, 1, 1}, 200, 200, true)},
        {"PrintPage Width max", print({50, 50, 50, 50}, kMax, 200, false)},
        {"PrintPage Height max", print({50, 50, 50, 50}, 200, kMax, true)},
        {"PrintPage Width and Height max", print({}, kMax, kMax, false)},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        build(false);
        // The owner's painting hooks take the cell's rectangle too.
        view->events.CellTextPaint = [](QPainter&, i64, i64, i64, i64, i64) { return false; };
        view->events.CellBackgroundPaint = [](QPainter&, i64, i64) { return false; };
        try {
            t.call(*view);
            ASSERT_TRUE(settle());
            paintLayer();
            printedPage(*view, 0, 0);
            for (const bool all : {false, true}) {
                QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
                QPainter g(&page);
                view->PrintPage(g, 0.0, {}, {}, true, true, all, 0, 0, 0, 0, 1.0, 0, 0);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "threw " << e.what();
        } catch (...) {
            ADD_FAILURE() << "threw";
        }
    }
}

// The members that add rows add them to the source they bind: an empty one.
TEST_F(BadCalls, RowsAddedWithNoDataSourceGoIntoTheFreshOne) {
    build(false);
    view->set_DataSource(nullptr);
    view->AddRow(QStringLiteral("a"));
    EXPECT_EQ(view->ListCount(), 1);
    view->AddFolder(QStringLiteral("f"));
    EXPECT_TRUE(view->RowIsFolder(1));
    view->set_DataSource(nullptr);
    view->set_ListCount(4);
    EXPECT_EQ(view->ListCount(), 4);
    EXPECT_EQ(view->RowHeight(0), 20);
    view->set_DataSource(nullptr);
    EXPECT_EQ(view->RowHeight(0), 20);
    EXPECT_EQ(view->List(0), QString());
}

} // namespace
} // namespace apitest
