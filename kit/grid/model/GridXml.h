// The grid's XML documents below the data source: how they are parsed and
// serialised (flags that keep every text exact, bounded sizes), the read
// status and limits, and the text forms of typed values. What goes into the
// table and cell documents is the data source's (DataSource_xmlwrite.cpp,
// DataSource_xmlread.cpp).
#pragma once

#include "kit/grid/model/Variant.h"
#include "platform/picture/limits.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>

namespace TamrinDataView::Internal {

// What a read made of a document. Anything but Read means nothing changed.
enum class XmlReadStatus {
    Read,
    Malformed, // not well-formed XML (or not parsed at all)
    TooLarge,  // more bytes, rows or columns than the limits allow
    NotATable, // the root is not one "TableData" element
};

// A dropped rows document must never replace the grid's columns: RowsOnly
// skips a "Columns" section (and the row deletion that comes with it).
enum class XmlReadMode { Table, RowsOnly };

// Bounds on what one document may make. Documents arrive from other
// processes (drags) and from files, so every read is bounded.
struct XmlLimits {
    // What a million-row table written by the grid needs, with room.
    std::int64_t maxBytes = 256LL * 1024 * 1024;
    std::int64_t maxRows = 4'000'000;
    std::int64_t maxColumns = 4096;
    // Decoded pixels of all row pictures of one document together.
    std::int64_t maxPicturePixels = imvaro::picture::kMaxPixels;
};

// Row and cell heights from documents, in points; beyond this a height is
// taken as damage, not as a layout.
inline constexpr std::int64_t kMaxXmlHeight = 100'000;

// pugixml's defaults change data: line ends are normalised, whitespace-only
// texts are dropped and attribute whitespace becomes spaces. These flags keep
// every text as written; DTD entities are never expanded (pugixml has no
// such feature), nothing external is loaded.
inline constexpr unsigned kGridXmlParseFlags =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata;

// Parses text (UTF-8, or UTF-16/32 with a byte-order mark) into document.
// Read on success; TooLarge (without parsing) beyond limits.maxBytes;
// Malformed otherwise, with document left empty.
XmlReadStatus parseGridXml(const QByteArray& text, pugi::xml_document& document,
                           const XmlLimits& limits = {});

// The document's text: UTF-8 with the XML declaration, no indentation (so
// every whitespace text node is a value, never layout).
QByteArray gridXmlText(const pugi::xml_document& document);

// ---- Typed value texts ------------------------------------------------------------
// A typed value element is named after the kind of its value ("Integer",
// "Int64", "Single", "Double", "Currency", "Date", "String", "Boolean",
// "Color") and holds the value as text. Every form reads back the same value:
// numbers in their shortest exact form, currency with up to four decimals,
// dates as "yyyy-MM-dd HH:mm:ss" (local wall-clock, like the model) or, when
// not a whole second, as seconds since 1904, colours as "&hAARRGGBB".

// The element name of the value's kind; "" for nil, objects and the rest.
QString xmlTypeName(const Variant& value);
// The text of the value, nothing when it has no element name or cannot be
// written (a date that is not finite). Real numbers that are not finite are
// written "INF", "-INF" and "NaN".
std::optional<QString> xmlValueText(const Variant& value);
// The value an element of that name holds with that text; nil for an
// unknown name and for a text that is not a value of the kind (numbers out
// of range, and dates and amounts that are not finite, included).
Variant xmlValueFromText(const QString& typeName, const QString& text);

// ---- Texts that XML cannot carry --------------------------------------------------
// XML 1.0 has no NUL and UTF-8 no lone surrogate, so such a text is written as
// the Base64 of its UTF-16LE code units with the attribute Base64="True".
void setXmlText(pugi::xml_node element, const QString& text);
// The text of the element's first child when that is text (decoding Base64
// texts); nothing when it has none.
std::optional<QString> xmlText(const pugi::xml_node& element);

// ---- Numbers in attributes --------------------------------------------------------
// The number of a decimal text, truncated toward zero, when the whole text is
// one decimal number (blanks around it allowed) within lo to hi; nothing for
// anything else: other characters, a number beyond a double, out of range.
std::optional<std::int64_t> xmlWholeNumber(QStringView text, std::int64_t lo, std::int64_t hi);

// Whether text may name an element (format keys become element names).
bool isXmlName(const QString& text);

} // namespace TamrinDataView::Internal
