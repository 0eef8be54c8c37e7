// TamrinDataView::DataView: the public grid control, the class a window
// places and programs against. It keeps no state of its own: every method
// and property hands its arguments to the engine (DataViewInternals) and its
// result back, and its events table receives the 82 engine events an owner
// sees. The engine's behaviour is in kit/grid/engine, render, interaction
// and output; this folder only names it. Main thread only.
//
// Index of the declaration (the sources: DataView_events.cpp, _rows.cpp,
// _cells.cpp)
//   types
//   construction
//   properties
//   rows: adding, inserting and removing
//   rows: attributes
//   rows: locating and redrawing
//   rows: hierarchy
//   cells: contents, style, borders
//   cells: size, spans, geometry and redraw
//   columns and column attributes
//   selection and sorting
//   appearance
//   properties: the rest (DataView_output.cpp)
//   editing, clipboard and output (DataView_output.cpp)
//   events (the owner's table)
//   overrides of the engine
#pragma once

#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace TamrinDataView {

// What the gathered forms (AddRow("a", "b"), ...) take as one cell's text.
template <typename T>
concept CellText = std::convertible_to<const T&, QString>;

class DataView : public Internal::DataViewInternals {
    Q_OBJECT

public:
    // ===== types
    using i64 = std::int64_t;

    // ===== construction
    // Fills the engine's events table with forwarders to this control's own
    // table; the owner attaches its handlers there at any time.
    explicit DataView(QWidget* parent = nullptr);
    ~DataView() override;

    // ===== properties
    // Design settings a window sets when it builds the grid. Plain settings
    // read and write the engine's field; the others go through the engine's
    // accessor, which repaints or lays out as the setting needs.
    bool AccessColumnsByInsertionOrder() const { return iAccessColumnsByInsertionOrder; }
    void set_AccessColumnsByInsertionOrder(bool v) { iAccessColumnsByInsertionOrder = v; }
    bool AllowColumnReorder() const { return iAllowColumnReorder; }
    void set_AllowColumnReorder(bool v) { iAllowColumnReorder = v; }
    // Factor of the row-drop animation's length; 0 drops at once.
    double AnimationDuration() const { return manimationDuration; }
    void set_AnimationDuration(double v) { manimationDuration = v; }
    bool AutoExpandCellEditor() const { return mAutoExpandCellEditor; }
    void set_AutoExpandCellEditor(bool v) { mAutoExpandCellEditor = v; }
    bool AutomaticCheckBoxes() { return iAutomaticCheckBoxes(); }
    void set_AutomaticCheckBoxes(bool v) { set_iAutomaticCheckBoxes(v); }
    i64 CellPadding() const { return iCellPadding(); }
    void set_CellPadding(i64 v) { set_iCellPadding(v); }
    bool CellSelectionMode() const { return mCellSelectionMode; }
    void set_CellSelectionMode(bool v) { mCellSelectionMode = v; }
    bool ChildrenPersist() { return iChildrenPersist(); }
    void set_ChildrenPersist(bool v) { set_iChildrenPersist(v); }
    i64 ColumnCount() { return iColumnCount(); }
    void set_ColumnCount(i64 v) { set_iColumnCount(v); }
    i64 ColumnResizingMode() const { return mColumnResizingMode; }
    void set_ColumnResizingMode(i64 v) { mColumnResizingMode = v; }
    bool ColumnsResizable() const { return mColumnsResizable; }
    void set_ColumnsResizable(bool v) { mColumnsResizable = v; }
    i64 ColumnUserResizingMode() const { return mColumnUserResizingMode; }
    void set_ColumnUserResizingMode(i64 v) { mColumnUserResizingMode = v; }
    // The width expressions joined by ","; hides the engine's integer widths
    // of the same name, which engine code keeps using.
    QString ColumnWidths() { return iColumnWidths(); }
    void set_ColumnWidths(const QString& v) { set_iColumnWidths(v); }
    bool ControlCellsUseSystemFont() const { return mControlCellsUseSystemFont; }
    void set_ControlCellsUseSystemFont(bool v) { mControlCellsUseSystemFont = v; }
    QString DefaultColumnWidth() { return iDefaultColumnWidth(); }
    void set_DefaultColumnWidth(const QString& v) { set_iDefaultColumnWidth(v); }
    QString DefaultMinColumnWidth() { return iDefaultMinColumnWidth(); }
    void set_DefaultMinColumnWidth(const QString& v) { set_iDefaultMinColumnWidth(v); }
    // Whole points here, a double in the engine.
    i64 DefaultRowHeight() { return imvaro::toInt64Saturating(iDefaultRowHeight()); }
    void set_DefaultRowHeight(i64 v) { set_iDefaultRowHeight(double(v)); }
    bool DrawsCellRect() const { return iDrawsCellRect; }
    void set_DrawsCellRect(bool v) { iDrawsCellRect = v; }
    bool EnableDrag() const { return mEnableDrag; }
    void set_EnableDrag(bool v) { mEnableDrag = v; }
    bool EnableDragReorder() const { return mEnableDragReorder; }
    void set_EnableDragReorder(bool v) { mEnableDragReorder = v; }
    bool GridlinePaintEnabled() const { return mGridlinePaintEnabled; }
    void set_GridlinePaintEnabled(bool v) { mGridlinePaintEnabled = v; }
    bool Hierarchical() { return iHierarchical(); }
    void set_Hierarchical(bool v) { set_iHierarchical(v); }
    // The row added last (read only).
    i64 LastIndex() { return iLastIndex(); }
    bool RequiresSelection() const { return IRequiresSelection; }
    void set_RequiresSelection(bool v) { IRequiresSelection = v; }
    // 0 one row or cell at a time, 1 several.
    i64 SelectionType() const { return mSelectionType; }
    void set_SelectionType(i64 v) { mSelectionType = v; }
    bool StaticHeader() const { return iStaticHeader; }
    void set_StaticHeader(bool v) { iStaticHeader = v; }
    QString TextFont() { return iTextFont(); }
    void set_TextFont(const QString& v) { set_iTextFont(v); }
    i64 TextWrapMode() const { return iTextWrapMode(); }
    void set_TextWrapMode(i64 v) { set_iTextWrapMode(v); }
    bool UsesAlternatingBackgroundColors() const { return iUsesAlternatingRowColors; }
    void set_UsesAlternatingBackgroundColors(bool v) { iUsesAlternatingRowColors = v; }
    bool UsesSystemHeaders() const { return iUsesSystemHeaders(); }
    void set_UsesSystemHeaders(bool v) { set_iUsesSystemHeaders(v); }

    // ===== rows: adding, inserting and removing
    // (DataView_rows.cpp) Display rows; texts and values go to view columns
    // 0, 1, ... of the row. Every method is virtual so that a subclass can
    // take one over; the composed ones (AddGroup, List, Expanded) call the
    // public methods and so honour such overrides.
    virtual void AddRow(const QStringList& texts);
    // AddRow("a", "b", ...): the texts gathered in order, the array form.
    void AddRow(const CellText auto&... texts) { AddRow(QStringList{QString(texts)...}); }
    virtual void AddRow(const VariantArray& values);
    virtual void AddRows(const QStringList& texts, const VariantArray& values);
    virtual void InsertRow(i64 row, const QStringList& texts, i64 depth);
    virtual void InsertRow(i64 row, const QString& text, i64 depth);
    virtual void InsertRow(i64 row, const VariantArray& values, i64 depth);
    virtual void InsertRows(i64 row, const QStringList& texts, const VariantArray& values);
    virtual void RemoveRow(i64 row); // with its descendants; a negative row does nothing
    virtual void DeleteAllRows();
    virtual i64 ListCount();
    virtual void set_ListCount(i64 count);
    // Column 0's text, through the public Cell.
    virtual QString List(i64 row);
    virtual void set_List(i64 row, const QString& text);

    // ===== rows: attributes
    virtual i64 RowHeight(i64 row); // the default height outside the rows
    virtual void set_RowHeight(i64 row, i64 height);
    virtual bool RowHidden(i64 row);
    virtual void set_RowHidden(i64 row, bool hidden);
    virtual void UnhideAllRows();
    virtual QImage RowPicture(i64 row);
    virtual void set_RowPicture(i64 row, const QImage& picture);
    virtual Variant RowTag(i64 row);
    virtual void set_RowTag(i64 row, const Variant& tag);
    virtual i64 RowSpan(i64 row, i64 column);
    virtual void set_RowSpan(i64 row, i64 column, i64 rows);

    // ===== rows: locating and redrawing
    // fromView: (x, y) are the control's coordinates, else the layer's.
    virtual i64 RowFromXY(i64 x, i64 y, bool fromView);
    virtual bool RowIsVisible(i64 row);
    virtual void ScrollRowIntoView(i64 row);
    // Deferred: many calls before the next pass cost one redraw.
    virtual void InvalidateRow(i64 row);

    // ===== rows: hierarchy
    virtual void AddChildRow(i64 parent, const QStringList& texts);
    void AddChildRow(i64 parent, const CellText auto&... texts) {
        AddChildRow(parent, QStringList{QString(texts)...});
    }
    virtual void AddChildRow(i64 parent, const VariantArray& values);
    virtual void AddFolder(const QStringList& texts);
    void AddFolder(const CellText auto&... texts) { AddFolder(QStringList{QString(texts)...}); }
    virtual void InsertFolder(i64 row, const QString& text, i64 depth);
    // A folder marked as a group, then its show/hide text, its tag (a nil
    // tag leaves it unset) and, when expanded, its expansion, each on the
    // row LastIndex names and through the public methods.
    virtual void AddGroup(const QString& text, bool expanded, const Variant& tag,
                          bool suppressText);
    virtual bool RowIsFolder(i64 row);
    virtual void set_RowIsFolder(i64 row, bool folder);
    virtual bool RowIsGroup(i64 row);
    virtual void set_RowIsGroup(i64 row, bool group);
    virtual i64 RowDepth(i64 row); // -1 outside the rows
    virtual void set_RowDepth(i64 row, i64 depth);
    virtual bool RowExpanded(i64 row);
    virtual void set_RowExpanded(i64 row, bool expanded);
    // Another name for RowExpanded, through it.
    virtual bool Expanded(i64 row);
    virtual void set_Expanded(i64 row, bool expanded);
    virtual void CollapseRow(i64 row);
    virtual bool GroupSuppressShowHideText(i64 row);
    virtual void set_GroupSuppressShowHideText(i64 row, bool suppress);

    // ===== cells: contents, style, borders
    // (DataView_cells.cpp) View columns. Style getters answer the effective
    // value (cell, column, grid); setters store the cell's own, and the
    // unset value (0, "", all ones for colours) removes it.
    virtual QString Cell(i64 row, i64 column);
    virtual void set_Cell(i64 row, i64 column, const Variant& value);
    virtual Variant CellValue(i64 row, i64 column);
    virtual Variant CellTag(i64 row, i64 column);
    virtual void set_CellTag(i64 row, i64 column, const Variant& tag);
    virtual QString CellHelpTag(i64 row, i64 column);
    virtual void set_CellHelpTag(i64 row, i64 column, const QString& text);
    virtual i64 CellType(i64 row, i64 column);
    virtual void set_CellType(i64 row, i64 column, i64 type);
    // 0 unchecked, 1 checked, 2 mixed; the setter always propagates (with
    // automatic check boxes, to the descendants and up to the ancestors).
    virtual i64 CellState(i64 row, i64 column);
    virtual void set_CellState(i64 row, i64 column, i64 state);
    virtual bool CellCheck(i64 row, i64 column);
    virtual void set_CellCheck(i64 row, i64 column, bool checked); // this cell only
    virtual bool CellCheckEnabled(i64 row, i64 column);
    virtual void set_CellCheckEnabled(i64 row, i64 column, bool enabled);
    virtual QImage CellPicture(i64 row, i64 column);
    virtual void set_CellPicture(i64 row, i64 column, const QImage& picture);
    virtual OptionListRef CellOptionList(i64 row, i64 column);
    virtual void set_CellOptionList(i64 row, i64 column, const OptionListRef& list);
    // Named after the cell's container control, so the class is
    // TamrinDataView::CellContainer inside this one.
    virtual CellContainerRef CellContainer(i64 row, i64 column);
    // The grid keeps a clone of container for the cell.
    virtual void set_CellContainer(i64 row, i64 column, const CellContainerRef& container);

    virtual i64 CellAlignment(i64 row, i64 column);
    virtual void set_CellAlignment(i64 row, i64 column, i64 value);
    virtual i64 CellVerticalAlignment(i64 row, i64 column);
    virtual void set_CellVerticalAlignment(i64 row, i64 column, i64 value);
    virtual ColorValue CellBackgroundColor(i64 row, i64 column);
    virtual void set_CellBackgroundColor(i64 row, i64 column, ColorValue color);
    virtual ColorValue CellTextColor(i64 row, i64 column);
    virtual void set_CellTextColor(i64 row, i64 column, ColorValue color);
    virtual bool CellBold(i64 row, i64 column);
    virtual void set_CellBold(i64 row, i64 column, bool value);
    virtual bool CellItalic(i64 row, i64 column);
    virtual void set_CellItalic(i64 row, i64 column, bool value);
    virtual QString CellFont(i64 row, i64 column);
    virtual void set_CellFont(i64 row, i64 column, const QString& name);
    virtual i64 CellTextSize(i64 row, i64 column);
    virtual void set_CellTextSize(i64 row, i64 column, i64 size);
    virtual i64 CellTextWrapMode(i64 row, i64 column);
    virtual void set_CellTextWrapMode(i64 row, i64 column, i64 mode);

    virtual i64 CellBorderTop(i64 row, i64 column);
    virtual void set_CellBorderTop(i64 row, i64 column, i64 style);
    virtual i64 CellBorderLeft(i64 row, i64 column);
    virtual void set_CellBorderLeft(i64 row, i64 column, i64 style);
    virtual i64 CellBorderBottom(i64 row, i64 column);
    virtual void set_CellBorderBottom(i64 row, i64 column, i64 style);
    virtual i64 CellBorderRight(i64 row, i64 column);
    virtual void set_CellBorderRight(i64 row, i64 column, i64 style);
    virtual ColorValue CellBorderColorTop(i64 row, i64 column);
    virtual void set_CellBorderColorTop(i64 row, i64 column, ColorValue color);
    virtual ColorValue CellBorderColorLeft(i64 row, i64 column);
    virtual void set_CellBorderColorLeft(i64 row, i64 column, ColorValue color);
    virtual ColorValue CellBorderColorBottom(i64 row, i64 column);
    virtual void set_CellBorderColorBottom(i64 row, i64 column, ColorValue color);
    virtual ColorValue CellBorderColorRight(i64 row, i64 column);
    virtual void set_CellBorderColorRight(i64 row, i64 column, ColorValue color);
    virtual void ClearBorders();

    // ===== cells: size, spans, geometry and redraw
    virtual i64 CellHeight(i64 row, i64 column); // 0 without a height of its own
    virtual void set_CellHeight(i64 row, i64 column, bool animate, i64 height);
    virtual bool HasCellHeights();
    // Wrapped to width, or for a negative width to the column less its padding.
    virtual i64 CellTextHeight(i64 row, i64 column, i64 width);
    virtual i64 ColumnSpan(i64 row, i64 column);
    virtual void set_ColumnSpan(i64 row, i64 column, i64 columns);
    // Layer points; a pending row layout is carried out first.
    virtual IntRect RectFromCell(i64 row, i64 column);
    virtual IntRect ViewRectFromCell(i64 row, i64 column);
    virtual void InvalidateCell(i64 row, i64 column);
    // A picture of the one cell, rendered as a one-cell row segment at zoom
    // 1; flag goes to the segment renderer as its background flag.
    virtual QImage RenderCell(i64 row, i64 column, bool flag);

    // ===== columns and column attributes
    virtual void AddColumn(const ListColumnRef& column, i64 index); // index -1: at the end
    virtual void AddColumn(const QString& heading, const QString& fieldName);
    virtual void AddColumn(const QString& width, const QString& heading, const QString& fieldName);
    virtual void InsertColumn(i64 index, const QString& heading);
    virtual void RemoveColumn(i64 index);
    virtual ListColumnRef Column(i64 index);
    virtual void set_Column(i64 index, const ListColumnRef& column);
    virtual i64 ColumnByFieldName(const QString& name); // -1 for none
    virtual i64 ColumnByTitle(const QString& heading);
    virtual i64 ColumnFromXY(i64 x, i64 y, bool fromView);
    virtual QString Heading(i64 index);
    // Index -1: the text split at tabs, one part per column in order.
    virtual void set_Heading(i64 index, const QString& text);
    virtual void set_HeaderType(i64 index, i64 type); // index -1: every column
    virtual void PressHeader(i64 index);
    virtual void LockColumns(i64 count);
    // What the columns' width expressions give for a total width, without
    // hiding, minimums or reduction.
    virtual std::vector<i64> ColumnWidthsForWidth(const std::vector<i64>& columns, i64 width);

    virtual i64 ColumnAlignment(i64 index);
    virtual void set_ColumnAlignment(i64 index, i64 value);
    virtual i64 ColumnAlignmentOffset(i64 index);
    virtual void set_ColumnAlignmentOffset(i64 index, i64 value);
    virtual bool ColumnCheckAll(i64 index);
    virtual void set_ColumnCheckAll(i64 index, bool value);
    virtual i64 ColumnCheckAllChecked(i64 index);
    virtual VariantArray ColumnData(i64 index);
    virtual void set_ColumnData(i64 index, const VariantArray& values);
    virtual QString ColumnFormatString(i64 index);
    virtual void set_ColumnFormatString(i64 index, const QString& format);
    virtual bool ColumnHidden(i64 index);
    virtual void set_ColumnHidden(i64 index, bool hidden);
    virtual OptionListRef ColumnOptionList(i64 index);
    virtual void set_ColumnOptionList(i64 index, const OptionListRef& list);
    virtual bool ColumnResizable(i64 index);
    virtual void set_ColumnResizable(i64 index, bool resizable); // index -1: every column
    virtual i64 ColumnSortDirection(i64 index);
    virtual void set_ColumnSortDirection(i64 index, i64 direction); // index -1: every column
    virtual Variant ColumnTag(i64 index);
    virtual void set_ColumnTag(i64 index, const Variant& tag);
    virtual i64 ColumnType(i64 index);
    virtual void set_ColumnType(i64 index, i64 type);

    // ===== selection and sorting
    virtual bool Selected(i64 row);
    virtual void set_Selected(i64 row, bool selected);
    virtual bool Selected(i64 row, i64 column);
    virtual void set_Selected(i64 row, i64 column, bool selected);
    virtual bool Selectable(i64 row);
    virtual void set_Selectable(i64 row, bool selectable);
    virtual bool Selectable(i64 row, i64 column);
    virtual void set_Selectable(i64 row, i64 column, bool selectable);
    virtual void SelectAll();
    virtual void ClearSelections();
    virtual i64 SelCount(); // the larger of the selected rows and cells
    virtual std::vector<i64> SelectedRows();
    virtual std::vector<Pair> SelectedCells();
    // Animated over the canvas's default duration.
    virtual void ScrollCellIntoView(i64 row, i64 column);
    virtual void Sort();

    // ===== appearance
    virtual void Redraw();
    // The system's current list colours become the control's own, so that
    // they stay when system colours are turned off.
    virtual void CopySystemColors();
    // The heading as a static strip over a translucent view (on this
    // platform, which has no such view, the static strip alone).
    virtual void EnableVibrantHeader();
    // Translucent background; always false on this platform, which has no
    // visual-effect views (the canvas's answer). The canvas's EnableVibrancy
    // lands here too.
    virtual bool enableVibrancy(bool fullSizeContent, bool behindWindow, i64 appearance,
                                NSVisualEffectMaterials material);
    bool Mojave() const { return isMojave; }

    // ===== properties: the rest
    // (DataView_output.cpp where not inline) As above: plain settings read
    // and write the engine's field, the others its accessor. Delays are in
    // seconds; heights and text sizes are whole points here and doubles in
    // the engine (truncated on the way out).
    bool AllowsOverflow() const { return mAllowsOverflow; }
    void set_AllowsOverflow(bool v) { mAllowsOverflow = v; }
    bool AllowsUnderflow() const { return mAllowsUnderflow; }
    void set_AllowsUnderflow(bool v) { mAllowsUnderflow = v; }
    bool Bold() const { return iTextBold(); }
    void set_Bold(bool v) { set_iTextBold(v); }
    bool ColorIzedHeader() const { return iColorIzedHeader(); }
    void set_ColorIzedHeader(bool v) { set_iColorIzedHeader(v); }
    ListColumnRef ColumnDefaults() { return iColumnDefaults(); }
    void set_ColumnDefaults(ListColumnRef v) { set_iColumnDefaults(std::move(v)); }
    // (No type of that name here: Internal::DataSource is the model's class.)
    std::shared_ptr<Internal::DataSource> DataSource() { return iDataSource(); }
    void set_DataSource(std::shared_ptr<Internal::DataSource> v) { set_iDataSource(std::move(v)); }
    double DragDelay() const { return iDragDelay(); }
    void set_DragDelay(double v) { set_iDragDelay(v); }
    double EditDelay() const { return iEditDelay(); }
    void set_EditDelay(double v) { set_iEditDelay(v); }
    bool FlatHeader() const { return iFlatHeader(); }
    void set_FlatHeader(bool v) { set_iFlatHeader(v); }
    bool FloatGroupRows() const { return iFloatGroupRows; }
    void set_FloatGroupRows(bool v) { iFloatGroupRows = v; }
    Pair FocusedCell() { return iFocusedCell(); }
    void set_FocusedCell(const Pair& v) { set_iFocusedCell(v); }
    double FolderAnimationDuration() const { return mFolderAnimationDuration; }
    void set_FolderAnimationDuration(double v) { mFolderAnimationDuration = v; }
    i64 FolderAnimationStyle() const { return iFolderAnimationStyle; }
    void set_FolderAnimationStyle(i64 v) { iFolderAnimationStyle = v; }
    i64 GridLinesHorizontal() const { return iGridLinesHorizontal(); }
    void set_GridLinesHorizontal(i64 v) { set_iGridLinesHorizontal(v); }
    ColorValue GridLinesHorizontalColor() const { return iGridLinesHorizontalColor(); }
    void set_GridLinesHorizontalColor(ColorValue v) { set_iGridLinesHorizontalColor(v); }
    i64 GridLinesVertical() const { return iGridLinesVertical(); }
    void set_GridLinesVertical(i64 v) { set_iGridLinesVertical(v); }
    ColorValue GridLinesVerticalColor() const { return iGridLinesVerticalColor(); }
    void set_GridLinesVerticalColor(ColorValue v) { set_iGridLinesVerticalColor(v); }
    // The stored text, else the localised kHide ("Hide") or kShow ("Show").
    QString GroupHideText() const;
    void set_GroupHideText(const QString& v) { set_iGroupHideText(v); }
    QString GroupShowText() const;
    void set_GroupShowText(const QString& v) { set_iGroupShowText(v); }
    bool HasHeading() const { return iHasHeading(); }
    void set_HasHeading(bool v) { set_iHasHeading(v); }
    // HeaderHeight and HeadingHeight are one value.
    i64 HeaderHeight() const { return iHeadingHeight(); }
    void set_HeaderHeight(i64 v) { set_iHeadingHeight(v); }
    i64 HeadingHeight() const { return iHeadingHeight(); }
    void set_HeadingHeight(i64 v) { set_iHeadingHeight(v); }
    i64 HeaderOffset() const { return iHeaderOffset(); }
    void set_HeaderOffset(i64 v) { set_iHeaderOffset(v); }
    i64 HeadingBGAlpha() const { return iHeadingBGAlpha; }
    void set_HeadingBGAlpha(i64 v) { iHeadingBGAlpha = v; }
    ColorValue HeadingBGColor() { return iHeadingBGColor(); }
    void set_HeadingBGColor(ColorValue v) { set_iHeadingBGColor(v); }
    ColorValue HeadingDisabledTextColor() { return iHeadingDisabledTextColor(); }
    void set_HeadingDisabledTextColor(ColorValue v) { set_iHeadingDisabledTextColor(v); }
    QString HeadingFont() const { return iHeadingFont(); }
    void set_HeadingFont(const QString& v) { set_iHeadingFont(v); }
    ColorValue HeadingSelectedBGColor() { return iHeadingSelectedBGColor(); }
    void set_HeadingSelectedBGColor(ColorValue v) { set_iHeadingSelectedBGColor(v); }
    ColorValue HeadingSelectedTextColor() { return iHeadingSelectedTextColor(); }
    void set_HeadingSelectedTextColor(ColorValue v) { set_iHeadingSelectedTextColor(v); }
    ColorValue HeadingTextColor() { return iHeadingTextColor(); }
    void set_HeadingTextColor(ColorValue v) { set_iHeadingTextColor(v); }
    i64 HeadingTextSize() const { return iHeadingTextSize(); }
    void set_HeadingTextSize(i64 v) { set_iHeadingTextSize(v); }
    // Read once, when the control opens.
    QString InitialValue() const { return mInitialValue; }
    void set_InitialValue(const QString& v) { mInitialValue = v; }
    bool Italic() const { return iTextItalic(); }
    void set_Italic(bool v) { set_iTextItalic(v); }
    ColorValue ListBackgroundColorA() { return iListBackgroundColorA(); }
    void set_ListBackgroundColorA(ColorValue v) { set_iListBackgroundColorA(v); }
    ColorValue ListBackgroundColorB() { return iListBackgroundColorB(); }
    void set_ListBackgroundColorB(ColorValue v) { set_iListBackgroundColorB(v); }
    ColorValue ListDisabledHighlightColor() { return iListDisabledHighlightColor(); }
    void set_ListDisabledHighlightColor(ColorValue v) { set_iListDisabledHighlightColor(v); }
    ColorValue ListDisabledTextColor() { return iListDisabledTextColor(); }
    void set_ListDisabledTextColor(ColorValue v) { set_iListDisabledTextColor(v); }
    ColorValue ListHighlightColor() { return iListHighlightColor(); }
    void set_ListHighlightColor(ColorValue v) { set_iListHighlightColor(v); }
    ColorValue ListHighlightedTextColor() { return iListHighlightedTextColor(); }
    void set_ListHighlightedTextColor(ColorValue v) { set_iListHighlightedTextColor(v); }
    // Ignored until the control is open, like ScrollPosition and SortedColumn.
    i64 ListIndex() { return iListIndex(); }
    void set_ListIndex(i64 v);
    bool PaintEmptyRows() const { return iPaintEmptyRows(); }
    void set_PaintEmptyRows(bool v) { set_iPaintEmptyRows(v); }
    i64 ScrollPosition() { return iScrollPosition(); }
    void set_ScrollPosition(i64 v);
    bool SnapToRowTops() const { return iSnapToRowTops; }
    void set_SnapToRowTops(bool v) { iSnapToRowTops = v; }
    // SortColumn and SortedColumn are one value; SortedColumn's setter waits
    // for the open control.
    i64 SortColumn() { return iSortColumn(); }
    void set_SortColumn(i64 v) { set_iSortColumn(v); }
    i64 SortedColumn() { return iSortColumn(); }
    void set_SortedColumn(i64 v);
    bool SortDesending() { return mSortDesending(); }
    void set_SortDesending(bool v) { set_mSortDesending(v); }
    bool TabToEditableCellsOnly() const { return iTabToEditableCellsOnly; }
    void set_TabToEditableCellsOnly(bool v) { iTabToEditableCellsOnly = v; }
    ColorValue TextColor() { return iTextColor(); }
    void set_TextColor(ColorValue v) { set_iTextColor(v); }
    i64 TextSize() const { return imvaro::toInt64Saturating(iTextSize()); }
    void set_TextSize(i64 v) { set_iTextSize(double(v)); }
    bool UseFocusRing() const { return Internal::DataViewInternals::UseFocusRing; }
    void set_UseFocusRing(bool v) { Internal::DataViewInternals::UseFocusRing = v; }
    bool UsesSystemColors() const { return iUsesSystemColors(); }
    void set_UsesSystemColors(bool v) { set_iUsesSystemColors(v); }
    bool UsesSystemSortIndicators() const { return iUsesSystemSortIndicators(); }
    void set_UsesSystemSortIndicators(bool v) { set_iUsesSystemSortIndicators(v); }
    bool UseTempDataSourceForColumnResize() const { return mUseTempDataSourceForColumnResize; }
    void set_UseTempDataSourceForColumnResize(bool v) { mUseTempDataSourceForColumnResize = v; }
    i64 VerticalAlignment() const { return iVerticalAlignment(); }
    void set_VerticalAlignment(i64 v) { set_iVerticalAlignment(v); }
    bool ZoomScalesColumnWidths() const { return mZoomScalesColumnWidths; }
    void set_ZoomScalesColumnWidths(bool v) { mZoomScalesColumnWidths = v; }
    // The localised texts of the group rows' show and hide labels (the keys
    // "DataView.kHide" and "DataView.kShow"); the language is not chosen here.
    static QString kHide(const QString& language = {});
    static QString kShow(const QString& language = {});

    // ===== editing, clipboard and output
    // (DataView_output.cpp) Each forwards to the engine's operation with an i
    // in front. PDF_Info is the stored record itself, none until one is given
    // (the engine's own getter makes one when first read).
    std::shared_ptr<PDF_Info_TMN> PDF_Info() const { return mPDF_Info; }
    virtual void EditCell(i64 row, i64 column);
    virtual void FocusCell(i64 row, i64 column);
    virtual void NavigateToNextCell(i64 columnStep, i64 rowStep, bool tabbing, double duration);
    virtual CellContainerRef ActivateCell(i64 row, i64 column, bool keepFocus);
    // The in-place editor's text control: its multi-line area or its
    // single-line field (none before the control opens).
    QWidget* ActiveCell() const { return iActiveCell(); }
    virtual void ShowPopupMenu(i64 row, i64 column);
    virtual void ShowDatePicker(i64 row, i64 column);
    virtual void Copy();
    virtual void Cut();
    virtual void Paste();
    virtual i64 printHeight(bool exposeAllText, const std::vector<i64>& columns, i64 width);
    virtual double PrintPage(QPainter& g, double startRow, const std::vector<i64>& columns,
                             const std::vector<i64>& widths, bool printHeading, bool drawBackground,
                             bool exposeAllText, i64 offsetX, i64 offsetY, i64 width, i64 height,
                             double scale, i64 originX, i64 originY);
    virtual bool SaveAsPDF(const imvaro::FolderItem& file, std::shared_ptr<PDF_Info_TMN> info);
    std::unique_ptr<pugi::xml_document> toXML(const std::vector<i64>& rows, bool withColumns,
                                              bool withParents, bool withPictures) override;
    // Loads before row (-1 appends); the row is passed on as given.
    void fromXML(const pugi::xml_document& document, i64 row) override;

    // ===== events (the owner's table)
    // The engine's events but Activate, BackingScaleChanged, Deactivate,
    // EnableMenuItems and Scrolled, with the engine's arguments. A handler
    // gets exactly what the engine raised, references in/out; an unset one
    // answers false or nothing and leaves them alone; what a handler throws
    // reaches the engine code that raised the event. Engine code raises
    // through its own table (DataViewInternals::events), which this hides.
    using Events = Internal::DataViewInternals::OwnerEvents;
    Events events;

    // ===== overrides of the engine
    // The engine's own full invalidation calls reach this one.
    void InvalidateAllCells() override;
    bool EnableVibrancy(bool titleBar, bool window, i64 appearance,
                        NSVisualEffectMaterials material) override;
};

} // namespace TamrinDataView
