// What a grid's drag carries as grid data: the table of the dragged rows
// ("rows") or the list of the selected cells ("cels"), in two forms. The
// form on the drag item, which any program of the desktop can read, holds
// no value of a masked cell; the whole document stays in this process for
// a drop on one of its grids. The drag itself starts in
// interaction/DataViewInternals_dragstart.cpp, drops are read in _drop.cpp.
#pragma once

#include "kit/grid/model/ColumnSpaces.h"
#include "kit/grid/model/DataSource.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace TamrinDataView::Internal {

// A cell drawn masked (effectiveCellType 8): its value never leaves the
// grid as text or XML.
bool isMaskedCell(const DataSource& source, std::int64_t row, SourceColumn column);

// The two forms of one drag document. whole: every value and, for rows,
// each row's parent among the carried rows, for this process; shown: the
// same document with the value of every masked cell and the parents left
// out.
struct DragDocument {
    QByteArray whole;
    QByteArray shown;
    // For rows: the insertion number (Index) of the column at each source
    // column, in source column order; the cells of the document follow it.
    std::vector<std::int64_t> columnNumbers;
    // For rows: a group row among them (DataSource::tableHoldsGroupRow).
    bool holdsGroup = false;
};
// The insertion number of every column, in source column order.
std::vector<std::int64_t> columnNumbers(const DataSource& source);
// Puts each "Row"'s cells of a table written under the columns numbered
// from (columnNumbers of the writing grid) in the order of target's
// columns: a cell goes to the target's column with the same insertion
// number, a column the writer had not gets an empty cell, a column the
// target has not is left out. Grids of this process match their columns so
// whatever order either shows them in.
void placeCellsByColumnNumber(const pugi::xml_node& table, const std::vector<std::int64_t>& from,
                              const DataSource& target);
// cellMode: the cell list of the selected cells; otherwise the table of
// rows (no columns or hidden flags; pictures included).
DragDocument dragDocument(const DataSource& source, bool cellMode,
                          const std::vector<std::int64_t>& rows);

// The drag item of a grid's drag: the shown form goes on the item under
// its type, the whole form stays with the object.
class GridDragData final : public QMimeData {
    Q_OBJECT

public:
    void setGridPayload(const QString& type, const DragDocument& document);
    // The document a drop on a grid of this process reads under type: the
    // whole form of a grid's own drag item, else what the item offers.
    static QByteArray gridPayload(const QMimeData& item, const QString& type);
    // The column numbers of a grid's own rows drag item; none for any other item.
    static std::optional<std::vector<std::int64_t>> gridColumnNumbers(const QMimeData& item);
    // Whether the rows of a grid's own drag item hold a group row; nothing
    // for any other item (its document must be read to know).
    static std::optional<bool> gridHoldsGroup(const QMimeData& item, const QString& type);

private:
    QString mType;
    QByteArray mWhole;
    std::vector<std::int64_t> mColumnNumbers;
    bool mHoldsGroup = false;
};

} // namespace TamrinDataView::Internal
