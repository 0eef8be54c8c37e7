// Writing the grid's XML: the typed value element, the "Cell" element, the
// cell-list document (root "cels") and the table document (root "TableData")
// with columns, column map, rows, parents, pictures and tags. Reading them
// back is DataSource_xmlread.cpp; value texts and serialisation GridXml.h.
#include "kit/grid/model/DataSource.h"

#include <QBuffer>

namespace TamrinDataView::Internal {

namespace {

constexpr qsizetype kBase64LineLength = 76;
const char* const kTrue = "True";

struct TypedForm {
    QByteArray name;
    QString text;
};

// A value without an element name (nil, an object such as a file reference)
// or without a text (a date that is not finite) is left out.
std::optional<TypedForm> typedForm(const Variant& value) {
    const QString name = xmlTypeName(value);
    if (name.isEmpty()) return std::nullopt;
    std::optional<QString> text = xmlValueText(value);
    if (!text) return std::nullopt;
    return TypedForm{name.toLatin1(), std::move(*text)};
}

void appendTypedValue(pugi::xml_node parent, const TypedForm& form) {
    setXmlText(parent.append_child(form.name.constData()), form.text);
}

// parent > wrapper > typed value element, or nothing when the value has no form.
void appendWrapped(pugi::xml_node parent, const char* wrapper, const Variant& value) {
    if (const std::optional<TypedForm> form = typedForm(value))
        appendTypedValue(parent.append_child(wrapper), *form);
}

// PNG in Base64, broken into lines of 76 characters.
QByteArray pictureText(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return QByteArray();
    const QByteArray base64 = png.toBase64();
    QByteArray text;
    text.reserve(base64.size() + base64.size() / kBase64LineLength + 1);
    for (qsizetype at = 0; at < base64.size(); at += kBase64LineLength) {
        if (at > 0) text.append('\n');
        text.append(base64.mid(at, kBase64LineLength));
    }
    return text;
}

} // namespace

QString DataSource::VarTypeString(const Variant& value) {
    return xmlTypeName(value);
}

pugi::xml_node DataSource::CellToXML(pugi::xml_node parent, std::int64_t row, std::int64_t column,
                                     bool withPosition) const {
    pugi::xml_node cell = parent.append_child("Cell");
    // A cell outside the table is written empty: the accessors would answer
    // for whole rows or columns at -1.
    const bool inTable = isStoredRow(row) && inColumns(column);
    if (inTable && CellCheck(row, column)) cell.append_attribute("Checked").set_value(kTrue);
    if (withPosition) {
        cell.append_attribute("row").set_value(static_cast<long long>(row));
        cell.append_attribute("column").set_value(static_cast<long long>(column));
    }
    if (!inTable) return cell;
    if (const std::int64_t type = CellType(row, column); type != CellTypeDefault)
        cell.append_attribute("Type").set_value(static_cast<long long>(type));
    if (const std::int64_t height = CellHeight(row, column); height != RowHeight(row))
        cell.append_attribute("Height").set_value(static_cast<long long>(height));
    Variant value = CellValue(row, column);
    if (value.isNil())
        if (QString text = CellText(row, column); !text.isEmpty()) value = Variant(std::move(text));
    if (!value.isNil()) appendWrapped(cell, "Value", value);
    if (const Variant tag = CellTag(row, column); !tag.isNil()) appendWrapped(cell, "Tag", tag);
    if (const FormatDictionaryRef format = CellFormat(row, column)) {
        pugi::xml_node formats = cell.append_child("Format");
        for (const FormatDictionary::Entry& entry : *format) {
            // The key becomes an element name, so it must be able to be one.
            if (!isXmlName(entry.first)) continue;
            if (const std::optional<TypedForm> form = typedForm(entry.second))
                appendTypedValue(formats.append_child(entry.first.toUtf8().constData()), *form);
        }
    }
    return cell;
}

std::unique_ptr<pugi::xml_document> DataSource::toXML(const std::vector<Pair>& cells) const {
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("cels");
    for (const Pair& cell : cells)
        CellToXML(root, cell.Left, cell.Right, true);
    return document;
}

void DataSource::writeRowXML(pugi::xml_node rows, std::int64_t r, std::int64_t parentPosition,
                             bool withPictures, bool withHidden) const {
    pugi::xml_node row = rows.append_child("Row");
    if (const std::int64_t height = RowHeight(r); height != mDefaultRowHeight)
        row.append_attribute("Height").set_value(static_cast<long long>(height));
    if (withPictures)
        if (const QImage picture = RowPicture(r); !picture.isNull())
            if (const QByteArray text = pictureText(picture); !text.isEmpty())
                row.append_child("Picture")
                    .append_child(pugi::node_pcdata)
                    .set_value(text.constData());
    if (const Variant tag = RowTag(r); !tag.isNil()) appendWrapped(row, "Tag", tag);
    for (std::int64_t c = 0; c < ColumnCount(); ++c)
        CellToXML(row, r, c, false);
    if (parentPosition >= 0)
        row.append_attribute("Parent").set_value(static_cast<long long>(parentPosition));
    if (isFolder(r)) row.append_attribute("Folder").set_value(kTrue);
    if (isGroup(r)) row.append_attribute("Group").set_value(kTrue);
    if (withHidden && RowHidden(r, false)) row.append_attribute("Hidden").set_value(kTrue);
}

std::unique_ptr<pugi::xml_document> DataSource::toXML(const std::vector<std::int64_t>& rows,
                                                      bool withColumns, bool withParents,
                                                      bool withPictures, bool withHidden) const {
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("TableData");
    if (withColumns) {
        pugi::xml_node columns = root.append_child("Columns");
        pugi::xml_node map = columns.append_child("ColumnMap");
        const std::vector<std::int64_t>& columnMap = ColumnMap();
        for (std::int64_t i = 0; i < ColumnCount(); ++i) {
            const ListColumn& c = *mColumns->Columns[std::size_t(i)];
            const std::int64_t entry =
                std::size_t(i) < columnMap.size() ? columnMap[std::size_t(i)] : i;
            map.append_child("Item").append_attribute("Index").set_value(
                static_cast<long long>(entry));
            pugi::xml_node column = columns.append_child("Column");
            column.append_attribute("Type").set_value(static_cast<long long>(c.Type));
            column.append_attribute("WidthExpression")
                .set_value(c.WidthExpression.toUtf8().constData());
            column.append_attribute("Index").set_value(static_cast<long long>(c.Index));
            if (c.Hidden) column.append_attribute("Hidden").set_value(kTrue);
            setXmlText(column.append_child("Label"), c.Heading);
            if (!c.Tag.isNil()) appendWrapped(column, "Tag", c.Tag);
            if (const OptionListRef& list = c.OptionList) {
                pugi::xml_node optionList = column.append_child("OptionList");
                column.append_child("DefaultIndex")
                    .append_child(pugi::node_pcdata)
                    .set_value(QByteArray::number(qlonglong(list->Index)).constData());
                pugi::xml_node options = optionList.append_child("Options");
                if (list->Options)
                    for (const Variant& option : *list->Options)
                        if (const std::optional<TypedForm> form = typedForm(option))
                            appendTypedValue(options, *form);
            }
        }
    }
    pugi::xml_node rowsNode = root.append_child("Rows");
    const std::int64_t count = std::int64_t(Rows.size());
    // A parent is written as its position in this document, and only when
    // the document holds it: a list of selected rows may leave it out, and
    // then the reader must not take the number for a row of its own grid.
    if (rows.empty()) {
        for (std::int64_t r = 0; r < count; ++r) {
            const std::int64_t parent =
                withParents && dRowParents.contains(Rows[std::size_t(r)]) ? RowParent(r) : -1;
            writeRowXML(rowsNode, r, parent, withPictures, withHidden);
        }
        return document;
    }
    FlatMap<std::uint32_t, std::uint32_t> positions;
    if (withParents) {
        std::uint32_t position = 0;
        for (const std::int64_t r : rows) {
            // A row listed twice is the parent at its first place; a row
            // outside the table takes a place but is no one's parent.
            if (inRows(r))
                if (const auto [slot, added] = positions.tryEmplace(Rows[std::size_t(r)]); added)
                    *slot = position;
            ++position;
        }
    }
    for (const std::int64_t r : rows) {
        // An index outside the table is written from the accessors' defaults.
        std::int64_t parent = -1;
        if (withParents && inRows(r))
            if (const std::uint32_t* parentID = dRowParents.find(Rows[std::size_t(r)]))
                if (const std::uint32_t* at = positions.find(*parentID)) parent = *at;
        writeRowXML(rowsNode, r, parent, withPictures, withHidden);
    }
    return document;
}

} // namespace TamrinDataView::Internal
