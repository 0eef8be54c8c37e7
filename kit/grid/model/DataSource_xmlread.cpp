// Reading the grid's XML back: a typed value, a "Cell" element, and the
// table document with its columns, column map and rows. A table document is
// checked before anything changes (root, sizes), and every number is
// range-checked for its use; a part that does not make sense is left out
// and the read goes on. Writing is DataSource_xmlwrite.cpp.
#include "kit/grid/model/DataSource.h"
#include "kit/grid/model/Saturating.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <limits>

namespace TamrinDataView::Internal {

namespace {

// The highest cell type code a document may set (a date shown as text).
constexpr std::int64_t kMaxCellType = CellTypeDateText;

pugi::xml_node firstElement(const pugi::xml_node& node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return child;
    return {};
}

// The child element of that name when there is exactly one, else none.
pugi::xml_node onlyChild(const pugi::xml_node& node, const char* name) {
    pugi::xml_node found = node.child(name);
    if (!found || found.next_sibling(name)) return {};
    return found;
}

// An attribute counts when its text is not empty.
bool present(const pugi::xml_node& node, const char* name) {
    return *node.attribute(name).value() != '\0';
}

bool holdsGroupRow(const pugi::xpath_node_set& rows) {
    for (const pugi::xpath_node& row : rows)
        if (present(row.node(), "Group")) return true;
    return false;
}

std::optional<std::int64_t> numberAttribute(const pugi::xml_node& node, const char* name,
                                            std::int64_t lo, std::int64_t hi) {
    const char* text = node.attribute(name).value();
    if (*text == '\0') return std::nullopt;
    return xmlWholeNumber(QString::fromUtf8(text), lo, hi);
}

bool isTrue(const char* text) {
    return QString::fromUtf8(text).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// A row picture: PNG only, never through another decoder, within the
// per-picture caps and what is left of the document's pixel budget.
QImage decodeRowPicture(const pugi::xml_node& picture, std::int64_t& pixelBudget) {
    const pugi::xml_node text = picture.first_child();
    if (text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata) return QImage();
    QByteArray encoded(text.value());
    encoded.replace('\n', QByteArray()).replace('\r', QByteArray());
    encoded.replace(' ', QByteArray()).replace('\t', QByteArray());
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return QImage();
    QByteArray bytes = decoded.decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || !imvaro::picture::sizeAllowed(size.width(), size.height()))
        return QImage();
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    if (pixels > pixelBudget) return QImage();
    QImage image;
    if (!reader.read(&image) || image.size() != size) return QImage();
    pixelBudget -= pixels;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

} // namespace

Variant DataSource::VarFromXml(const pugi::xml_node& element) const {
    if (element.type() != pugi::node_element) return Variant();
    const std::optional<QString> text = xmlText(element);
    if (!text) return Variant();
    return xmlValueFromText(QString::fromUtf8(element.name()), *text);
}

void DataSource::CellFromXML(const pugi::xml_node& cell, std::int64_t row, std::int64_t column) {
    assertMainThread("DataSource::CellFromXML");
    // The value setters read -1 as "whole row" or "whole table"; a cell
    // element names one cell, so anything outside the table changes nothing.
    if (!isStoredRow(row) || !inColumns(column)) return;
    if (const pugi::xml_node value = onlyChild(cell, "Value"))
        set_CellValue(row, column, VarFromXml(firstElement(value)));
    if (const pugi::xml_node tag = onlyChild(cell, "Tag"))
        set_CellTag(row, column, VarFromXml(firstElement(tag)));
    if (const auto height = numberAttribute(cell, "Height", 0, kMaxXmlHeight))
        set_CellHeight(row, column, *height);
    if (const auto type = numberAttribute(cell, "Type", 0, kMaxCellType))
        set_CellType(row, column, *type);
    if (present(cell, "Checked"))
        set_CellCheck(row, column, isTrue(cell.attribute("Checked").value()));
    if (const pugi::xml_node formats = onlyChild(cell, "Format")) {
        auto format = std::make_shared<FormatDictionary>();
        for (pugi::xml_node entry = formats.first_child(); entry; entry = entry.next_sibling())
            if (entry.type() == pugi::node_element)
                format->set_Value(QString::fromUtf8(entry.name()), VarFromXml(firstElement(entry)));
        set_CellFormat(row, column, std::move(format));
    }
}

XmlReadStatus DataSource::fromXML(const pugi::xml_document& document, std::int64_t row,
                                  XmlReadMode mode, const XmlLimits& limits) {
    return readTable(document, row, mode, limits, true);
}

XmlReadStatus DataSource::fromXML(const pugi::xml_node& table, std::int64_t row, XmlReadMode mode,
                                  const XmlLimits& limits) {
    return readTable(table, row, mode, limits, false);
}

XmlReadStatus DataSource::readTable(const pugi::xml_node& node, std::int64_t row, XmlReadMode mode,
                                    const XmlLimits& limits, bool clearSelection) {
    assertMainThread("DataSource::fromXML");
    // Everything that could stop a read is checked before anything changes.
    const pugi::xml_node root = node.root();
    auto clearSelectionStores = [this] {
        dSelectedRows.clear();
        dSelectedCells.clear();
        dSelectableRows.clear();
        dSelectableCells.clear();
    };
    // A document that is no table still clears the selection, and nothing else.
    if (root.select_nodes("/TableData").size() != 1) {
        if (clearSelection) clearSelectionStores();
        return XmlReadStatus::NotATable;
    }
    const bool withColumns =
        mode == XmlReadMode::Table && !root.select_nodes("/TableData/Columns").empty();
    pugi::xpath_node_set columns, items;
    if (withColumns) {
        columns = root.select_nodes("/TableData/Columns/Column");
        items = root.select_nodes("/TableData/Columns/ColumnMap/Item");
    }
    pugi::xpath_node_set rows = root.select_nodes("/TableData/Rows/Row");
    const std::int64_t maxColumns = std::min(limits.maxColumns, kMaxColumnCount);
    if (std::int64_t(columns.size()) > maxColumns || std::int64_t(rows.size()) > limits.maxRows)
        return XmlReadStatus::TooLarge;
    columns.sort();
    items.sort();
    rows.sort();

    if (clearSelection) clearSelectionStores();
    if (withColumns) {
        DeleteAllRows();
        readColumns(columns, items);
    }
    // Without stored rows (a virtual count) there is nowhere to put them.
    if (mcount < 0) readRows(rows, row, limits, withColumns);
    return XmlReadStatus::Read;
}

void DataSource::readColumns(const pugi::xpath_node_set& columns,
                             const pugi::xpath_node_set& items) {
    const std::int64_t n = std::int64_t(columns.size());
    if (n > 0) {
        set_ColumnCount(0);
        std::vector<std::int64_t> indexes(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i) {
            const pugi::xml_node element = columns[std::size_t(i)].node();
            AddColumn(QString());
            ListColumn& column = *mColumns->Columns[std::size_t(i)];
            if (const auto type = numberAttribute(element, "Type", 0, kMaxCellType))
                column.Type = *type;
            if (present(element, "Hidden")) column.Hidden = true;
            if (present(element, "WidthExpression"))
                column.WidthExpression =
                    QString::fromUtf8(element.attribute("WidthExpression").value());
            indexes[std::size_t(i)] = numberAttribute(element, "Index", 0, n - 1).value_or(i);
            column.Heading = xmlText(element.child("Label")).value_or(QString());
            if (const pugi::xml_node tag = onlyChild(element, "Tag"))
                set_ColumnTag(i, VarFromXml(firstElement(tag)));
        }
        // Insertion numbers must be a permutation of the positions, or
        // ColumnMap would point nowhere: otherwise they start afresh.
        std::vector<bool> seen(static_cast<std::size_t>(n), false);
        bool permutation = true;
        for (const std::int64_t index : indexes) {
            permutation = permutation && !seen[std::size_t(index)];
            seen[std::size_t(index)] = true;
        }
        for (std::int64_t i = 0; i < n; ++i)
            mColumns->Columns[std::size_t(i)]->Index = permutation ? indexes[std::size_t(i)] : i;
    }
    rebuildColumnMap();
    if (items.empty()) return;
    // The document's map is taken only when it is a permutation of the columns.
    const std::int64_t count = ColumnCount();
    std::vector<std::int64_t> map;
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (const pugi::xpath_node& item : items) {
        if (!present(item.node(), "Index")) continue;
        const auto entry = numberAttribute(item.node(), "Index", 0, count - 1);
        if (!entry || seen[std::size_t(*entry)] || std::int64_t(map.size()) == count) return;
        seen[std::size_t(*entry)] = true;
        map.push_back(*entry);
    }
    if (std::int64_t(map.size()) == count) mColumns->ColumnMap = std::move(map);
}

bool DataSource::tableHoldsGroupRow(const pugi::xml_document& document) {
    return holdsGroupRow(document.select_nodes("/TableData/Rows/Row"));
}

void DataSource::readRows(const pugi::xpath_node_set& rows, std::int64_t insertion,
                          const XmlLimits& limits, bool wholeTable) {
    const std::size_t k = rows.size();
    if (k == 0) return;
    const std::int64_t count = std::int64_t(Rows.size());
    const bool placed = insertion >= 0 && insertion <= count;
    // Group rows stay at the top level: a document holding one goes, as a
    // whole, after the block of descendants it would have landed in.
    const bool withGroup = holdsGroupRow(rows);
    // Where the block of new rows goes, and the parent each new row takes
    // unless the document gives one, so that every row's descendants keep
    // following it: under CurrentParent (a drop's parent, or a folder being
    // filled) at the insertion point when it is inside that parent's block,
    // else at its end; an insertion inside a folder's block otherwise joins
    // the block, as the parent of the row it goes before.
    std::int64_t at = count;
    std::uint32_t implicitParent = kNoRowID;
    bool inheritCheck = false;
    if (withGroup) {
        at = topLevelInsertionIndex(placed ? insertion : count);
    } else if (inRows(CurrentParent)) {
        implicitParent = Rows[std::size_t(CurrentParent)];
        at = childInsertionIndex(CurrentParent, placed ? insertion : count);
        // Rows put at a place (a drop) carry their own check states.
        inheritCheck = !placed;
    } else if (placed) {
        at = insertion;
        implicitParent = parentBefore(at);
    }
    const std::int64_t parentRow = implicitParent == kNoRowID ? -1 : RowByID(implicitParent);
    // A row joining a collapsed folder's persisting children, or a hidden
    // folder's, is hidden with them; so is one a folder's expansion adds
    // under a collapsed ancestor.
    const bool hideNew = parentRow >= 0 && newChildHidden(parentRow);

    // One block insertion, however many rows.
    std::vector<std::uint32_t> ids(k);
    for (std::uint32_t& id : ids)
        id = GetUniqueRowID();
    Rows.insert(Rows.begin() + std::ptrdiff_t(at), ids.begin(), ids.end());
    rowOrderChangedFrom(at);
    addToTotal(saturatingMul(std::int64_t(k), mDefaultRowHeight));
    if (implicitParent != kNoRowID)
        for (const std::uint32_t id : ids)
            linkNewChild(id, implicitParent);
    LastIndex = at + std::int64_t(k) - 1;

    std::int64_t pixelBudget = limits.maxPicturePixels;
    // Document positions of the previous row and its ancestors in the
    // document: a "Parent" must name one of them, which keeps every row
    // inside its parent's block and can never make a loop.
    std::vector<std::size_t> chain;
    const std::int64_t columnCount = ColumnCount();
    for (std::size_t j = 0; j < k; ++j) {
        const pugi::xml_node element = rows[j].node();
        const std::int64_t r = at + std::int64_t(j);
        const std::uint32_t id = ids[j];
        const bool group = present(element, "Group");
        if (inheritCheck) inheritCheckState(CurrentParent, r);
        if (hideNew) set_RowHidden(r, true);
        if (present(element, "Folder")) set_isFolder(r, true);
        if (group) set_isGroup(r, true);
        if (present(element, "Hidden")) set_RowHidden(r, true);
        if (const auto height = numberAttribute(element, "Height", 0, kMaxXmlHeight))
            set_RowHeight(r, *height);
        // A group row has no parent.
        const auto parent = j > 0 && !group
                                ? numberAttribute(element, "Parent", 0, std::int64_t(j) - 1)
                                : std::optional<std::int64_t>();
        if (parent)
            while (!chain.empty() && chain.back() != std::size_t(*parent))
                chain.pop_back();
        if (parent && !chain.empty()) {
            RemoveFromParent(id);
            linkNewChild(id, ids[std::size_t(*parent)]);
            if (!wholeTable) {
                // The one rule for a new child: the read gives its parent no
                // expansion, so a copy of an open folder arrives closed, with
                // its children hidden as the closed folder's would be.
                if (newChildHidden(at + *parent)) set_RowHidden(r, true);
            } else if (!RowHidden(r, false)) {
                // A whole table carries every row's hidden flag: a child it
                // shows was under an open folder, which opens again.
                dRowsExpanded.set(ids[std::size_t(*parent)], true);
            }
        } else {
            chain.clear();
        }
        chain.push_back(j);
        if (const pugi::xml_node tag = onlyChild(element, "Tag"))
            set_RowTag(r, VarFromXml(firstElement(tag)));
        if (const pugi::xml_node picture = onlyChild(element, "Picture"))
            set_RowPicture(r, decodeRowPicture(picture, pixelBudget));
        // Cells by position; elements past the last column change nothing.
        std::int64_t c = 0;
        for (pugi::xml_node cell = element.child("Cell"); cell && c < columnCount;
             cell = cell.next_sibling("Cell"), ++c)
            CellFromXML(cell, r, c);
    }
}

} // namespace TamrinDataView::Internal
