// The two forms of a grid's drag document and the drag item that keeps the
// whole one in this process.
#include "kit/grid/output/DragPayload.h"

#include "kit/grid/model/GridXml.h"

namespace TamrinDataView::Internal {

bool isMaskedCell(const DataSource& source, std::int64_t row, SourceColumn column) {
    return effectiveCellType(source, row, column) == CellTypeEditableMasked;
}

namespace {

// A masked cell's element keeps its type, state, tag and format; only its
// value goes. True when there was one.
bool leaveOutValue(pugi::xml_node cell) {
    bool removed = false;
    while (pugi::xml_node value = cell.child("Value"))
        removed = cell.remove_child(value) || removed;
    return removed;
}

// The cell list: each "Cell" names its own place. True when a value went.
bool leaveOutMaskedCells(const DataSource& source, const pugi::xml_node& cels) {
    bool removed = false;
    for (pugi::xml_node cell : cels.children("Cell"))
        if (isMaskedCell(source, cell.attribute("row").as_llong(-1),
                         SourceColumn(cell.attribute("column").as_llong(-1))))
            removed = leaveOutValue(cell) || removed;
    return removed;
}

// One "Row" of the table, written for row r: one "Cell" per column from the first.
bool leaveOutMaskedRowCells(const DataSource& source, pugi::xml_node row, std::int64_t r) {
    bool removed = false;
    std::int64_t column = 0;
    for (pugi::xml_node cell : row.children("Cell"))
        if (isMaskedCell(source, r, SourceColumn(column++)))
            removed = leaveOutValue(cell) || removed;
    return removed;
}

// The table: its "Row" elements follow the listed rows that are in the
// table; with no rows listed the writer wrote every row, in order.
bool leaveOutMaskedCells(const DataSource& source, const pugi::xml_node& table,
                         const std::vector<std::int64_t>& rows) {
    bool removed = false;
    pugi::xml_node row = table.child("Rows").child("Row");
    if (rows.empty()) {
        for (std::int64_t r = 0; row; ++r, row = row.next_sibling("Row"))
            removed = leaveOutMaskedRowCells(source, row, r) || removed;
        return removed;
    }
    const std::int64_t count = source.Count();
    for (const std::int64_t r : rows) {
        if (r < 0 || r >= count) continue;
        if (!row) break;
        removed = leaveOutMaskedRowCells(source, row, r) || removed;
        row = row.next_sibling("Row");
    }
    return removed;
}

// The tree travels only inside this process: what other programs read of
// a rows drag names no parents, as it always has.
bool leaveOutParents(const pugi::xml_node& table) {
    bool removed = false;
    for (pugi::xml_node row : table.child("Rows").children("Row"))
        removed = row.remove_attribute("Parent") || removed;
    return removed;
}

} // namespace

DragDocument dragDocument(const DataSource& source, bool cellMode,
                          const std::vector<std::int64_t>& rows) {
    // A selected cell that is gone is not carried: its element would be
    // read from a whole column.
    const std::unique_ptr<pugi::xml_document> document =
        cellMode ? source.toXML(cellsThatAreThere(source.SelectedCells()))
                 : source.toXML(rows, false, true, true, false);
    DragDocument out;
    if (!cellMode) {
        out.columnNumbers = columnNumbers(source);
        out.holdsGroup = DataSource::tableHoldsGroupRow(*document);
    }
    out.whole = gridXmlText(*document);
    const pugi::xml_node root = document->document_element();
    bool removed = false;
    if (cellMode) {
        removed = leaveOutMaskedCells(source, root);
    } else {
        removed = leaveOutMaskedCells(source, root, rows);
        removed = leaveOutParents(root) || removed;
    }
    // Without a masked value or a parent the two forms are one (shared, written once).
    out.shown = removed ? gridXmlText(*document) : out.whole;
    return out;
}

std::vector<std::int64_t> columnNumbers(const DataSource& source) {
    std::vector<std::int64_t> numbers;
    numbers.reserve(std::size_t(source.ColumnCount()));
    for (std::int64_t c = 0; c < source.ColumnCount(); ++c) {
        const ListColumnRef column = source.Column(c);
        numbers.push_back(column ? column->Index : c);
    }
    return numbers;
}

void placeCellsByColumnNumber(const pugi::xml_node& table, const std::vector<std::int64_t>& from,
                              const DataSource& target) {
    const std::vector<std::int64_t> to = columnNumbers(target);
    if (from == to) return;
    // The writer's source column of each target column, -1 for none.
    std::vector<std::int64_t> writer(to.size(), -1);
    for (std::size_t p = 0; p < to.size(); ++p)
        for (std::size_t q = 0; q < from.size(); ++q)
            if (from[q] == to[p]) {
                writer[p] = std::int64_t(q);
                break;
            }
    for (pugi::xml_node row : table.child("Rows").children("Row")) {
        std::vector<pugi::xml_node> cells;
        for (pugi::xml_node cell : row.children("Cell"))
            cells.push_back(cell);
        for (const std::int64_t q : writer) {
            if (q >= 0 && std::size_t(q) < cells.size())
                row.append_copy(cells[std::size_t(q)]);
            else
                row.append_child("Cell");
        }
        for (const pugi::xml_node& cell : cells)
            row.remove_child(cell);
    }
}

void GridDragData::setGridPayload(const QString& type, const DragDocument& document) {
    mType = type;
    mWhole = document.whole;
    mColumnNumbers = document.columnNumbers;
    mHoldsGroup = document.holdsGroup;
    setData(type, document.shown);
}

std::optional<bool> GridDragData::gridHoldsGroup(const QMimeData& item, const QString& type) {
    if (const auto* own = qobject_cast<const GridDragData*>(&item))
        if (own->mType == type && own->hasFormat(type)) return own->mHoldsGroup;
    return std::nullopt;
}

std::optional<std::vector<std::int64_t>> GridDragData::gridColumnNumbers(const QMimeData& item) {
    if (const auto* own = qobject_cast<const GridDragData*>(&item))
        if (!own->mColumnNumbers.empty()) return own->mColumnNumbers;
    return std::nullopt;
}

QByteArray GridDragData::gridPayload(const QMimeData& item, const QString& type) {
    if (const auto* own = qobject_cast<const GridDragData*>(&item))
        if (own->mType == type && own->hasFormat(type)) return own->mWhole;
    return item.data(type);
}

} // namespace TamrinDataView::Internal
