// The grid's data model: rows (identifiers in display order, hierarchy,
// heights, visibility), every cell's value, type and attributes in sparse
// stores keyed by cell key or row identifier, the columns, and the hosts it
// notifies. It needs no widget. Definitions are split by concern:
//   DataSource.cpp            construction, hosts, notifications, identifiers, count, total height
//   DataSource_rows.cpp       adding, inserting, removing, clearing, swapping, =Count
//   DataSource_hierarchy.cpp  parents, children, depths, folders, groups, expanding
//   DataSource_cells.cpp      values, types, texts, attributes, filling from text
//   DataSource_formats.cpp    cell formats and borders
//   DataSource_columns.cpp    columns and ColumnMap
//   DataSource_geometry.cpp   row heights, hidden rows, cell heights, spans
//   DataSource_clone.cpp      cloning rows into another data source
//   DataSource_selection.cpp  selected and unselectable rows and cells, the focused cell
//   DataSource_pickup.cpp     picking rows up, the parent of a drop, putting them down
//   DataSource_sort.cpp       sorting by a column
//   DataSource_xmlwrite.cpp   the cell element, the cell-list and table documents
//   DataSource_xmlread.cpp    reading them back (GridXml.h: parsing, value texts, limits)
// The model belongs to the main thread: even readers write caches, so no
// call may run in parallel with another. Mutators check it in every build.
#pragma once

#include "kit/grid/model/ColumnSpaces.h"
#include "kit/grid/model/DataSourceHost.h"
#include "kit/grid/model/FlatMap.h"
#include "kit/grid/model/GridXml.h"
#include "kit/grid/model/ListColumn.h"
#include "kit/grid/model/ModelTypes.h"
#include "kit/grid/model/OptionList.h"
#include "kit/grid/model/Variant.h"
#include "platform/core/color.h"

#include <QImage>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace TamrinDataView::Internal {

struct DataSourceInspector;

class DataSource {
public:
    // The all-ones identifier and key name no row and no cell; identifier 0
    // is never handed out either, since callers use it for "none" too.
    static constexpr std::uint32_t kNoRowID = 0xFFFFFFFFu;
    static constexpr std::uint64_t kNoCellKey = ~std::uint64_t(0);
    static constexpr std::int64_t kInitialDefaultRowHeight = 20; // points
    static constexpr std::int64_t kZeroDefaultRowHeight = 22;    // what a default of 0 becomes
    // Columns made from outside input (pasted or loaded text, =Column,
    // =ColumnCount) stop here, so one long line cannot make a million columns.
    static constexpr std::int64_t kMaxColumnCount = 4096;

    // The column descriptors in display order and ColumnMap: ColumnMap[k] is
    // the position of the column whose Index is k. Shared with the target of
    // CloneToDataSource.
    struct ColumnSet {
        std::vector<ListColumnRef> Columns;
        std::vector<std::int64_t> ColumnMap;
    };

    DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;
    ~DataSource();

    // Fields the engine reads and writes directly.
    bool AutomaticCheckboxes = false;
    // Collapsing hides children instead of removing them.
    bool ChildrenPersist = false;
    bool iHierarchical = false;
    // Display index of the row that receives rows added by AddRow; -1 top level.
    std::int64_t CurrentParent = -1;
    // Display index of the row added or inserted last.
    std::int64_t LastIndex = 0;

    const std::vector<ListColumnRef>& Columns() const { return mColumns->Columns; }
    const std::vector<std::int64_t>& ColumnMap() const { return mColumns->ColumnMap; }

    // ---- Hosts and notifications ------------------------------------------------
    // A host added twice is notified twice; removeHost drops every entry of it
    // and every dead one.
    void AddHost(DataSourceHost* view);
    void removeHost(DataSourceHost* view);
    void RaiseCellChanged(std::int64_t row, std::int64_t column, bool scroll);
    void RaiseColumnAdded(std::int64_t column);
    void RaiseCountChanged();
    void RaiseDataChanged();
    void RaiseRowChanged(std::int64_t row, bool scroll);

    // ---- Rows, identifiers, count and total height -------------------------------
    // The virtual count when one is set, else the number of stored rows.
    std::int64_t Count() const;
    // Stored: exactly n stored rows (removing from the end, appending new
    // ones); more than can be held leaves the rows as they are, with a
    // warning in the log. Virtual (stored false): answers n rows without
    // keeping them.
    void set_Count(bool stored, std::int64_t n);
    std::int64_t DefaultRowHeight() const { return mDefaultRowHeight; }
    void set_DefaultRowHeight(std::int64_t h);
    // The sum of the heights of the rows that are not hidden.
    std::int64_t TotalRowsHeight() const;
    // The engine writes the total it computed from its own row positions.
    void set_TotalRowsHeight(std::int64_t h);
    // The identifier at a display index; 0 outside the rows.
    std::int64_t RowID(std::int64_t row) const;
    // The display index of a row identifier; -1 when no stored row has it.
    std::int64_t RowByID(std::uint32_t id) const;
    // 0 outside the table.
    std::uint64_t CellKey(std::int64_t row, std::int64_t column) const;

    // ---- Adding and inserting rows ---------------------------------------------
    // Values land in columns 0, 1, ...; nil values and values past the last
    // column are not stored. While CurrentParent names a row, new rows become
    // its children after its last descendant. None of these notifies.
    void AddRow();
    void AddRow(const Variant& value);
    void AddRow(const QString& text);
    void AddRow(const char* text) { AddRow(QString::fromUtf8(text)); }
    void AddRow(const QStringList& texts);
    void AddRow(const VariantArray& values);
    // One row per text; tags (empty for none) go to the rows' tags. Without a
    // current parent, fewer tags than texts is refused before anything changes.
    void AddRows(const QStringList& texts, const VariantArray& tags = {});
    void AddChildRow(std::int64_t parent, const Variant& value);
    void AddChildRow(std::int64_t parent, const QStringList& texts);
    void AddChildRow(std::int64_t parent, const VariantArray& values);
    // The last argument is accepted and ignored (the public grid passes it on).
    void InsertRow(std::int64_t row, const QString& text, std::int64_t unused = 0);
    void InsertRow(std::int64_t row, const QStringList& texts, std::int64_t unused = 0);
    void InsertRow(std::int64_t row, const VariantArray& values, std::int64_t unused = 0);
    // Texts as String values, one per text: InsertRow's conversion. The add
    // forms' conversion is the same except that one empty text, like none,
    // gives a row without values.
    static VariantArray TextValues(const QStringList& texts);
    static VariantArray AddedTextValues(const QStringList& texts);
    // Inserts one row per text (its first cell) and answers their identifiers.
    std::vector<std::uint32_t> InsertRows(std::int64_t row, const QStringList& texts,
                                          const VariantArray& tags = {});

    // ---- Hierarchy, folders and groups --------------------------------------------
    std::int64_t RowParent(std::int64_t row) const;
    // Moves the row under parent; a link that would make a row its own
    // ancestor is refused.
    void set_RowParent(std::int64_t row, std::int64_t parent);
    std::int64_t RowDepth(std::int64_t row) const;
    void set_RowDepth(std::int64_t row, std::int64_t depth);
    std::vector<std::int64_t> RowChildren(std::int64_t row) const;
    std::int64_t ChildCount(std::int64_t row) const;
    std::int64_t DeepChildCount(std::int64_t row) const;
    bool RowExpanded(std::int64_t row) const;
    void set_RowExpanded(std::int64_t row, bool expanded);
    bool isFolder(std::int64_t row) const;
    void set_isFolder(std::int64_t row, bool folder);
    bool isGroup(std::int64_t row) const;
    // A group row is a folder at depth -1 whose heading cell (the column its
    // label is written to) is plain; false removes the group mark only.
    void set_isGroup(std::int64_t row, bool group, SourceColumn heading = SourceColumn(0));
    bool GroupSuppressShowHideText(std::int64_t row) const;
    void set_GroupSuppressShowHideText(std::int64_t row, bool suppress);
    bool hasFolders() const { return !dFolderRows.empty(); }
    // Whether any row records a parent (a child row need not sit in a folder).
    bool hasChildRows() const { return !dRowParents.empty(); }

    // ---- Removing, clearing and swapping rows ---------------------------------------
    // In a hierarchical source the row's subtree goes with it.
    void RemoveRow(std::int64_t row);
    // Several rows (display indexes, any order, repeats and indexes outside
    // the rows ignored) in one removal, each as RemoveRow removes it.
    void RemoveRows(const std::vector<std::int64_t>& rows);
    // The rows RemoveRows would take for rows: display indexes, ascending.
    std::vector<std::int64_t> RowsRemovedWith(const std::vector<std::int64_t>& rows) const;
    void DeleteAllRows();
    void SwapRows(std::int64_t first, std::int64_t second);

    // ---- Cell formats ---------------------------------------------------------------
    // Each one-key setter raises RaiseCellChanged(row, column, false).
    std::int64_t CellAlignment(std::int64_t row, std::int64_t column) const;
    void set_CellAlignment(std::int64_t row, std::int64_t column, std::int64_t value);
    imvaro::ColorValue CellBackgroundColor(std::int64_t row, std::int64_t column) const;
    void set_CellBackgroundColor(std::int64_t row, std::int64_t column, imvaro::ColorValue value);
    bool CellBold(std::int64_t row, std::int64_t column) const;
    void set_CellBold(std::int64_t row, std::int64_t column, bool value);
    QString CellFont(std::int64_t row, std::int64_t column) const;
    void set_CellFont(std::int64_t row, std::int64_t column, const QString& value);
    bool CellItalic(std::int64_t row, std::int64_t column) const;
    void set_CellItalic(std::int64_t row, std::int64_t column, bool value);
    imvaro::ColorValue CellTextColor(std::int64_t row, std::int64_t column) const;
    void set_CellTextColor(std::int64_t row, std::int64_t column, imvaro::ColorValue value);
    std::int64_t CellTextSize(std::int64_t row, std::int64_t column) const;
    void set_CellTextsize(std::int64_t row, std::int64_t column, std::int64_t value);
    std::int64_t CellVerticalAlignment(std::int64_t row, std::int64_t column) const;
    void set_CellVerticalAlignment(std::int64_t row, std::int64_t column, std::int64_t value);
    // The stored dictionary itself (changes to it show at once), null for none.
    FormatDictionaryRef CellFormat(std::int64_t row, std::int64_t column) const;
    void set_CellFormat(std::int64_t row, std::int64_t column, FormatDictionaryRef format);
    bool HasCellFormats() const { return !dCellFormats.empty(); }

    // ---- Cell borders ---------------------------------------------------------------
    // Styles above 0 are stored (1 none, 2 dotted, 4 double width, 5 double,
    // 6 etched, others plain); colours other than all ones are stored.
    std::int64_t CellBorderTop(std::int64_t row, std::int64_t column) const;
    void set_CellBorderTop(std::int64_t row, std::int64_t column, std::int64_t style);
    std::int64_t CellBorderLeft(std::int64_t row, std::int64_t column) const;
    void set_CellBorderLeft(std::int64_t row, std::int64_t column, std::int64_t style);
    std::int64_t CellBorderBottom(std::int64_t row, std::int64_t column) const;
    void set_CellBorderBottom(std::int64_t row, std::int64_t column, std::int64_t style);
    std::int64_t CellBorderRight(std::int64_t row, std::int64_t column) const;
    void set_CellBorderRight(std::int64_t row, std::int64_t column, std::int64_t style);
    imvaro::ColorValue CellBorderColorTop(std::int64_t row, std::int64_t column,
                                          imvaro::ColorValue fallback) const;
    void set_CellBorderColorTop(std::int64_t row, std::int64_t column, imvaro::ColorValue color);
    imvaro::ColorValue CellBorderColorLeft(std::int64_t row, std::int64_t column,
                                           imvaro::ColorValue fallback) const;
    void set_CellBorderColorLeft(std::int64_t row, std::int64_t column, imvaro::ColorValue color);
    imvaro::ColorValue CellBorderColorBottom(std::int64_t row, std::int64_t column,
                                             imvaro::ColorValue fallback) const;
    void set_CellBorderColorBottom(std::int64_t row, std::int64_t column, imvaro::ColorValue color);
    imvaro::ColorValue CellBorderColorRight(std::int64_t row, std::int64_t column,
                                            imvaro::ColorValue fallback) const;
    void set_CellBorderColorRight(std::int64_t row, std::int64_t column, imvaro::ColorValue color);
    void ClearBorders();
    // Whether any edge of any cell has a style (colours do not count).
    bool HasCellBorders() const;

    // ---- Cell values, types and texts ----------------------------------------------------
    Variant CellValue(std::int64_t row, std::int64_t column) const;
    // A row or column of -1 with a String fills the table, a column or a row
    // from tab- and line-separated text.
    void set_CellValue(std::int64_t row, std::int64_t column, const Variant& value);
    // What the grid shows; -1 for the row or column joins whole columns
    // (LF) or whole rows (TAB).
    QString CellText(std::int64_t row, std::int64_t column) const;
    std::int64_t CellType(std::int64_t row, std::int64_t column) const;
    void set_CellType(std::int64_t row, std::int64_t column, std::int64_t type);
    VariantArray ColumnData(std::int64_t column) const;
    void set_ColumnData(std::int64_t column, const VariantArray& values);

    // ---- Cell and row attributes ----------------------------------------------------------
    std::int64_t CellState(std::int64_t row, std::int64_t column) const;
    void set_CellState(std::int64_t row, std::int64_t column, std::int64_t state);
    bool CellCheck(std::int64_t row, std::int64_t column) const;
    void set_CellCheck(std::int64_t row, std::int64_t column, bool checked);
    bool CellCheckEnabled(std::int64_t row, std::int64_t column) const;
    void set_CellCheckEnabled(std::int64_t row, std::int64_t column, bool enabled);
    CellContainerRef CellContainer(std::int64_t row, std::int64_t column) const;
    void set_CellContainer(std::int64_t row, std::int64_t column, CellContainerRef container);
    OptionListRef CellOptionList(std::int64_t row, std::int64_t column) const;
    void set_CellOptionList(std::int64_t row, std::int64_t column, OptionListRef list);
    QImage CellPicture(std::int64_t row, std::int64_t column) const;
    void set_CellPicture(std::int64_t row, std::int64_t column, const QImage& picture);
    Variant CellTag(std::int64_t row, std::int64_t column) const;
    void set_CellTag(std::int64_t row, std::int64_t column, const Variant& tag);
    QString CellHelpTag(std::int64_t row, std::int64_t column) const;
    void set_CellHelpTag(std::int64_t row, std::int64_t column, const QString& text);
    // -1: the column's TextWrapMode applies.
    std::int64_t CellTextWrapMode(std::int64_t row, std::int64_t column) const;
    void set_CellTextWrapMode(std::int64_t row, std::int64_t column, std::int64_t mode);
    QImage RowPicture(std::int64_t row) const;
    void set_RowPicture(std::int64_t row, const QImage& picture);
    Variant RowTag(std::int64_t row) const;
    void set_RowTag(std::int64_t row, const Variant& tag);

    // ---- Columns ---------------------------------------------------------------------
    // Stores a Clone of column under a new identifier; index -1 appends.
    void AddColumn(const ListColumnRef& column, std::int64_t index);
    void AddColumn(std::int64_t index, const QString& heading);
    void AddColumn(const QString& heading);
    ListColumnRef NewListColumn() const;
    // A source without columns takes copies of from's columns in their order
    // and insertion numbers, each under a new identifier of its own, and
    // notifies ColumnAdded. A source that has columns keeps them (another
    // grid may show them); answers whether it adopted.
    bool AdoptColumns(const DataSource& from);
    void MoveColumn(std::int64_t from, std::int64_t to);
    // The column itself; outside the columns, the prototype itself.
    ListColumnRef Column(std::int64_t index) const;
    // Puts column itself at index, with the identifier and Index of the column
    // it replaces; appends empty columns first when index is past the end.
    void set_Column(std::int64_t index, ListColumnRef column);
    std::int64_t ColumnByFieldName(const QString& name) const;
    std::int64_t ColumnByTitle(const QString& heading) const;
    std::int64_t ColumnByID(std::int64_t id) const;
    std::int64_t ColumnCount() const { return std::int64_t(mColumns->Columns.size()); }
    void set_ColumnCount(std::int64_t count);
    void RemoveColumn(std::int64_t column);
    std::int64_t ColumnAlignment(std::int64_t column) const;
    void set_ColumnAlignment(std::int64_t column, std::int64_t value);
    std::int64_t ColumnAlignmentOffset(std::int64_t column) const;
    void set_ColumnAlignmentOffset(std::int64_t column, std::int64_t value);
    QString ColumnFormatString(std::int64_t column) const;
    void set_ColumnFormatString(std::int64_t column, const QString& value);
    QString ColumnHeading(std::int64_t column) const;
    void set_ColumnHeading(std::int64_t column, const QString& value);
    OptionListRef ColumnOptionList(std::int64_t column) const;
    void set_ColumnOptionList(std::int64_t column, const OptionListRef& list);
    Variant ColumnTag(std::int64_t column) const;
    void set_ColumnTag(std::int64_t column, const Variant& tag);
    std::int64_t ColumnType(std::int64_t column) const;
    void set_ColumnType(std::int64_t column, std::int64_t type);

    // ---- Row heights, hidden rows, cell heights and spans -------------------------------
    std::int64_t RowHeight(std::int64_t row) const;
    void set_RowHeight(std::int64_t row, std::int64_t height);
    // With forDrag true, rows hidden only for a drag answer false.
    bool RowHidden(std::int64_t row, bool forDrag) const;
    // Hiding takes the row's subtree with it; showing shows the row alone.
    void set_RowHidden(std::int64_t row, bool hide);
    void UnhideAllRows();
    bool hasRowHeights() const { return !dRowHeights.empty() || !dRowsHidden.empty(); }
    bool hasHiddenRows() const { return !dRowsHidden.empty(); }
    bool hasCellHeights() const { return !dCellHeights.empty() || !dRowSpans.empty(); }
    bool RowHasCellHeight(std::int64_t row) const;
    bool CellHasHeight(std::int64_t row, std::int64_t column) const;
    std::int64_t CellHeight(std::int64_t row, std::int64_t column) const;
    void set_CellHeight(std::int64_t row, std::int64_t column, std::int64_t height);
    std::int64_t RowSpan(std::int64_t row, std::int64_t column) const;
    void set_RowSpan(std::int64_t row, std::int64_t column, std::int64_t span);
    std::int64_t ColumnSpan(std::int64_t row, std::int64_t column) const;
    void set_ColumnSpan(std::int64_t row, std::int64_t column, std::int64_t span);
    std::vector<Pair> CellsWithHeights() const;
    std::vector<Pair> CellsWithColumnSpan() const;

    // ---- Cloning ---------------------------------------------------------------------
    // Copies rows first to last (inclusive) with their geometry, marks and
    // cells into target, which then shares this source's columns.
    void CloneToDataSource(DataSource* target, std::int64_t first, std::int64_t last) const;

    // ---- Selection and focus ------------------------------------------------------------
    // Kept by row identifier and cell key, so they follow their rows through
    // sorts, moves, insertions and removals. Nothing here notifies.
    // The focused cell; Pair{} (-1, -1) is none. With a virtual count it is
    // kept as given, unchecked.
    Pair FocusedCell() const;
    void set_FocusedCell(const Pair& cell);
    // Empties both selections; unselectable marks and the focus stay.
    void ClearSelections();
    // Collapses every selected, expanded folder, the lowest first.
    void CollapseSelectedRows();
    bool Selectable(std::int64_t row) const;
    // A group row can be marked unselectable but never selectable again.
    void set_Selectable(std::int64_t row, bool selectable);
    bool Selectable(std::int64_t row, std::int64_t column) const;
    void set_Selectable(std::int64_t row, std::int64_t column, bool selectable);
    bool Selected(std::int64_t row) const;
    // Refused for an unselectable row; a group row is never selected.
    void set_Selected(std::int64_t row, bool selected);
    bool Selected(std::int64_t row, std::int64_t column) const;
    void set_Selected(std::int64_t row, std::int64_t column, bool selected);
    // One pair per selected cell, in no particular order; a part whose row
    // or column is gone is -1.
    std::vector<Pair> SelectedCells() const;
    // Ascending, without repeats; withDescendants adds every descendant of a
    // selected row, hidden ones included. Entries whose row is gone are
    // listed once as -1 (first), without descendants.
    std::vector<std::int64_t> SelectedRows(bool withDescendants) const;
    // The larger of the two selections' entry counts.
    std::int64_t SelectionCount() const;

    // ---- Picking rows up and putting them down ---------------------------------------------
    // A pick-up hides the rows in place; the drop moves them to an insertion
    // index (before the row now at that index; counted with the picked-up
    // rows at their old places) and shows them; a take-out removes them; a
    // cancel shows them where they were. The rows hidden for the drag and
    // the group mark hold until the next pick-up. Nothing here notifies.
    void pickUpRow(std::int64_t row);
    // The group row and its whole subtree; drops then go to the top level.
    void pickUpGroup(std::int64_t row);
    // The selected rows with all their descendants.
    void pickUpSelectedRows();
    bool PickedUpGroup() const { return mPickedUpGroup; }
    // The row a drop at the insertion index would make the parent; -1 for the top level.
    std::int64_t ParentForDropAtRow(std::int64_t row) const;
    // Answers the new index of the topmost dropped row, -1 when nothing was done.
    std::int64_t InsertPickedUpRowsAt(std::int64_t row, bool reparent);
    // Removes the picked-up rows (and their subtrees) with everything stored
    // under them, as RemoveRow does, except their selection: those entries
    // stay, SelectedRows lists them as -1 and SelectedCells with row -1.
    void RemovePickedUpRows();
    // The argument is accepted and ignored (the engine passes it on).
    void CancelRowPickup(bool unused);

    // ---- Sorting ---------------------------------------------------------------------------
    // Orders Rows by the column's values (a key per row from the column's
    // VarType), equal keys highest identifier first; descending reverses the
    // whole order. A hierarchical source then puts every child back under its
    // parent. Only Rows and LastIndex change; nothing notifies.
    void SortByColumn(std::int64_t column, bool ascending);

    // ---- XML documents ---------------------------------------------------------------------
    // The element name of a value's kind ("Integer", "String", ...); "" for
    // nil and objects, which the writers leave out.
    static QString VarTypeString(const Variant& value);
    // Appends to parent the "Cell" element of one cell and answers it.
    pugi::xml_node CellToXML(pugi::xml_node parent, std::int64_t row, std::int64_t column,
                             bool withPosition) const;
    // Fills a cell from a "Cell" element; a cell outside the table changes nothing.
    void CellFromXML(const pugi::xml_node& cell, std::int64_t row, std::int64_t column);
    // The table document ("TableData") of the listed rows, every row when the
    // list is empty. Indexes outside the rows are skipped.
    std::unique_ptr<pugi::xml_document> toXML(const std::vector<std::int64_t>& rows,
                                              bool withColumns, bool withParents, bool withPictures,
                                              bool withHidden) const;
    // The cell-list document ("cels") of the pairs (row, column).
    std::unique_ptr<pugi::xml_document> toXML(const std::vector<Pair>& cells) const;
    // Reads a table document: rows at the insertion index (appended, or under
    // CurrentParent, when it is negative or past the end), columns too unless
    // mode is RowsOnly. The document is checked first: anything but Read
    // means nothing changed. A read clears the selection, not the focus, and
    // notifies only the columns it adds.
    XmlReadStatus fromXML(const pugi::xml_document& document, std::int64_t row,
                          XmlReadMode mode = XmlReadMode::Table, const XmlLimits& limits = {});
    // Whether a table document's rows hold a group row: read anywhere, such
    // rows go, as a whole, to the top level.
    static bool tableHoldsGroupRow(const pugi::xml_document& document);
    // The same for the document that node belongs to, without clearing the selection.
    XmlReadStatus fromXML(const pugi::xml_node& table, std::int64_t row,
                          XmlReadMode mode = XmlReadMode::Table, const XmlLimits& limits = {});

private:
    friend struct DataSourceInspector;

    // The all-ones key of a column past the end; cells are never stored there.
    std::uint64_t Make_cellKey(std::uint32_t rowID, std::int64_t column) const;
    std::uint32_t GetUniqueRowID();
    bool SetParent(std::int64_t child, std::int64_t parent);
    void RemoveFromParent(std::int64_t child);
    void RemoveRowByID(std::int64_t id);

    static void assertMainThread(const char* where);
    // Display indexes valid for Rows, whatever the mode.
    bool inRows(std::int64_t row) const { return row >= 0 && row < std::int64_t(Rows.size()); }
    // Rows that hold cells: none in virtual mode.
    bool isStoredRow(std::int64_t row) const { return mcount < 0 && inRows(row); }
    bool inColumns(std::int64_t column) const { return column >= 0 && column < ColumnCount(); }
    std::uint64_t keyOf(std::int64_t row, std::int64_t column) const {
        return Make_cellKey(Rows[std::size_t(row)], column);
    }
    std::int64_t ownHeight(std::uint32_t id) const {
        return dRowHeights.valueOr(id, mDefaultRowHeight);
    }
    // Keeps the running total by differences while it is known.
    void addToTotal(std::int64_t delta);
    std::int64_t computeTotalRowsHeight() const;
    // The row order changed from this display index on: the identifier cache
    // is valid only below it.
    void rowOrderChangedFrom(std::int64_t row) const;
    // Appends a row with a new identifier and no values.
    std::uint32_t appendBareRow();
    // Draws an identifier, counts the height and stores the values of a new
    // row that is not yet in Rows.
    std::uint32_t makeRow(const VariantArray& values);
    void insertIntoRows(std::int64_t row, std::uint32_t id);
    // InsertRows; joinBlockThere false leaves the new rows without a parent
    // (the caller gives them one).
    std::vector<std::uint32_t> insertRowBlock(std::int64_t row, const QStringList& texts,
                                              const VariantArray& tags, bool joinBlockThere);
    void inheritCheckState(std::int64_t parent, std::int64_t child);
    // Whether a child added under parent starts hidden: the parent is
    // hidden, or collapsed with persisting children.
    bool newChildHidden(std::int64_t parent) const;
    // Removes the rows and, in a hierarchical source, their subtrees, with
    // everything stored under them; fromRows false keeps the identifiers in
    // Rows (virtual mode).
    // keepSelection leaves their entries in dSelectedRows and dSelectedCells.
    void removeRowsWithSubtrees(const std::vector<std::uint32_t>& roots, bool fromRows,
                                bool keepSelection = false);
    // The identifiers of roots and, with withChildren, their subtrees, roots
    // first, each once (in seen), and the lowest index among them. A removal
    // takes them with withChildren iHierarchical.
    struct TakenRows {
        std::vector<std::uint32_t> ids;
        FlatSet<std::uint32_t> seen;
        std::int64_t firstIndex = 0;
    };
    TakenRows rowsTakenWith(const std::vector<std::uint32_t>& roots, bool withChildren) const;
    // What removal clears of the rows ids (doomed holds the same
    // identifiers): key by key for a few rows, one sweep of each store for
    // many.
    void purgeRows(const std::vector<std::uint32_t>& ids, const FlatSet<std::uint32_t>& doomed,
                   bool fromRows, bool keepSelection);
    // A reused identifier after the counter wrapped must not inherit what a
    // removed row left in the stores that removal does not purge.
    void purgeLeftovers(std::uint32_t id);
    void hideSubtree(std::uint32_t id);
    void rebuildColumnMap();
    void fillFromText(std::int64_t row, std::int64_t column, const QString& text);
    void setCellString(std::int64_t row, std::int64_t column, const QString& text);
    // The stored String that CellText would show as it is, null when the
    // text is made some other way. For a stored row and a column in range.
    const QString* plainCellString(std::int64_t row, std::int64_t column) const;
    void copyCellTo(DataSource& target, std::int64_t row, std::int64_t column) const;
    // Selection, pick-up, sort and XML helpers.
    void rememberIndex(std::int64_t row) const;
    void pickUp(std::vector<std::int64_t> rows, bool group);
    void endPickup();
    void renestAfterSort();
    // Links a child that has no parent yet, with no cycle test: the readers
    // only link rows they have just made to earlier ones.
    void linkNewChild(std::uint32_t child, std::uint32_t parent);
    // Marks a folder; every link to a parent goes through it, so a source
    // holding a tree is always hierarchical.
    void markFolder(std::uint32_t id);
    // Where rows inserted into the order go, so that every row's
    // descendants keep following it without a gap:
    // - the parent a row put before row `at` takes (that row's parent, none
    //   at the end or before a top-level row);
    std::uint32_t parentBefore(std::int64_t at) const;
    // - the index after the last descendant of row;
    std::int64_t blockEnd(std::int64_t row) const;
    // - the index nearest `at` at which a new child of parent goes: inside
    //   its block, before one of its direct children or at the block's end;
    std::int64_t childInsertionIndex(std::int64_t parent, std::int64_t at) const;
    // - the first index from `at` on that is between top-level blocks
    //   (where group rows go).
    std::int64_t topLevelInsertionIndex(std::int64_t at) const;
    bool isDescendantOf(std::uint32_t id, std::uint32_t ancestor) const;
    // Links new rows to the parent of the block they were put in, hidden
    // when its children are.
    void joinBlock(const std::vector<std::uint32_t>& ids, std::uint32_t parent);
    Variant VarFromXml(const pugi::xml_node& element) const;
    void writeRowXML(pugi::xml_node rows, std::int64_t row, std::int64_t parentPosition,
                     bool withPictures, bool withHidden) const;
    XmlReadStatus readTable(const pugi::xml_node& node, std::int64_t row, XmlReadMode mode,
                            const XmlLimits& limits, bool clearSelection);
    void readColumns(const pugi::xpath_node_set& columns, const pugi::xpath_node_set& items);
    void readRows(const pugi::xpath_node_set& rows, std::int64_t insertion, const XmlLimits& limits,
                  bool wholeTable);
    // Format and border helpers (DataSource_formats.cpp).
    const Variant* formatValue(std::int64_t row, std::int64_t column, const QString& key) const;
    void setFormatKey(std::int64_t row, std::int64_t column, const QString& key,
                      const Variant& value, bool store);
    std::int64_t borderStyle(const FlatMap<std::uint64_t, std::int64_t>& store, std::int64_t row,
                             std::int64_t column) const;
    void setBorderStyle(FlatMap<std::uint64_t, std::int64_t>& store, std::int64_t row,
                        std::int64_t column, std::int64_t style);
    imvaro::ColorValue borderColor(const FlatMap<std::uint64_t, imvaro::ColorValue>& store,
                                   std::int64_t row, std::int64_t column,
                                   imvaro::ColorValue fallback) const;
    void setBorderColor(FlatMap<std::uint64_t, imvaro::ColorValue>& store, std::int64_t row,
                        std::int64_t column, imvaro::ColorValue color);
    ListColumn& columnForSetter(std::int64_t column, const char* where) const;

    // Cell-keyed stores (row identifier low, column identifier high).
    FlatMap<std::uint64_t, imvaro::ColorValue> dCellBorderColorsBottom;
    FlatMap<std::uint64_t, imvaro::ColorValue> dCellBorderColorsLeft;
    FlatMap<std::uint64_t, imvaro::ColorValue> dCellBorderColorsRight;
    FlatMap<std::uint64_t, imvaro::ColorValue> dCellBorderColorsTop;
    FlatMap<std::uint64_t, std::int64_t> dCellBordersBottom;
    FlatMap<std::uint64_t, std::int64_t> dCellBordersLeft;
    FlatMap<std::uint64_t, std::int64_t> dCellBordersRight;
    FlatMap<std::uint64_t, std::int64_t> dCellBordersTop;
    FlatSet<std::uint64_t> dCellChecksEnabled; // cells whose check box is disabled
    FlatMap<std::uint64_t, CellContainerRef> dCellContainers;
    FlatMap<std::uint64_t, FormatDictionaryRef> dCellFormats;
    FlatMap<std::uint64_t, std::int64_t> dCellHeights;
    FlatMap<std::uint64_t, QString> dCellHelpTags;
    FlatMap<std::uint64_t, OptionListRef> dCellOptionLists;
    FlatMap<std::uint64_t, QImage> dCellPictures;
    FlatMap<std::uint64_t, std::int64_t> dCellStates;
    FlatMap<std::uint64_t, Variant> dCellTags;
    FlatMap<std::uint64_t, std::int64_t> dCellTextWrapModes;
    FlatMap<std::uint64_t, std::int64_t> dCellTypes;
    FlatMap<std::uint64_t, Variant> dCellVals;
    FlatMap<std::uint64_t, std::int64_t> dColumnSpans;
    FlatMap<std::uint64_t, std::int64_t> dRowSpans;
    FlatMap<std::uint64_t, bool> dSelectableCells;
    FlatSet<std::uint64_t> dSelectedCells;

    // Row-keyed stores.
    FlatSet<std::uint32_t> dFolderRows;
    FlatSet<std::uint32_t> dGroupRows;
    // Identifier to display index, exact for every index below
    // mIDLookupValidBelow and checked against Rows on every hit; written by
    // RowByID, lowered by everything that moves rows.
    mutable FlatMap<std::uint32_t, std::uint32_t> dIDReverseLookup;
    mutable std::size_t mIDLookupValidBelow = 0;
    FlatMap<std::uint32_t, FlatSet<std::uint32_t>> dRowChildren;
    // Depths fit 32 bits; the setter saturates.
    FlatMap<std::uint32_t, std::int32_t> dRowDepths;
    FlatMap<std::uint32_t, std::int64_t> dRowHeights;
    FlatMap<std::uint32_t, std::uint32_t> dRowParents;
    FlatMap<std::uint32_t, QImage> dRowPictures;
    FlatMap<std::uint32_t, bool> dRowsExpanded;
    FlatSet<std::uint32_t> dRowsHidden;
    FlatSet<std::uint32_t> dRowsWithCellHeight;
    FlatMap<std::uint32_t, Variant> dRowTags;
    FlatMap<std::uint32_t, bool> dSelectableRows;
    FlatSet<std::uint32_t> dSelectedRows;
    FlatSet<std::uint32_t> dShowHideRows;

    std::vector<DataSourceHost::WeakRef> HostViews;
    bool IDsRolledOver = false;
    std::uint32_t LastID = 0;
    std::int64_t mcount = -1; // virtual row count; -1 = rows are stored
    std::int64_t mDefaultRowHeight = kInitialDefaultRowHeight;
    std::uint64_t mFocusedCell = kNoCellKey;
    Pair mFocusedCellPair;
    // The running total; when not known (after UnhideAllRows) the next read
    // adds the rows up again.
    mutable std::int64_t mTotalRowsHeight = 0;
    mutable bool mTotalRowsHeightKnown = true;
    std::int64_t NextColumnID = 1;
    std::shared_ptr<ColumnSet> mColumns = std::make_shared<ColumnSet>();
    // The last pick-up was a group's; set by every pick-up.
    bool mPickedUpGroup = false;
    // Identifiers of the picked-up rows, lowest row first, and the same as a set.
    std::vector<std::uint32_t> PickedUpRows;
    FlatSet<std::uint32_t> dPickedUpRows;
    std::vector<std::uint32_t> Rows;
    // The picked-up rows the pick-up itself hid (the others were hidden before).
    FlatSet<std::uint32_t> RowsHiddenForDrag;
};

} // namespace TamrinDataView::Internal
