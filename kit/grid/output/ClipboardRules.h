// The grid's clipboard rules as pure functions: reading pasted text into
// lines and fields, the anchor and mode a paste takes from the selection,
// and the conversions of one field by cell or value type. The engine's
// copy, cut and paste (DataViewInternals_selectiontext.cpp, _paste.cpp) use
// them; nothing here touches a widget or a data source.
#pragma once

#include "kit/grid/model/ModelTypes.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace TamrinDataView::Internal {

// CR CR, then CR LF, then a lone CR each become one LF, in that order.
QString normalizeLineEnds(const QString& text);

// The text's lines, each cut into fields at TAB. An empty text gives no
// line; one final empty line (the line end after the last line) is dropped,
// inner empty lines count as lines of one empty field.
std::vector<QStringList> clipboardLines(const QString& text);

// Where a paste starts and whether it is confined to the selection.
struct PasteAnchor {
    std::int64_t row = 0;
    std::int64_t column = 0;
    bool confined = false;
    bool operator==(const PasteAnchor&) const = default;
};
// cells: (row, column) pairs of the selected cells; rows: the selected rows.
PasteAnchor pasteAnchor(bool cellMode, const std::vector<Pair>& cells,
                        const std::vector<std::int64_t>& rows, std::int64_t count,
                        std::int64_t columnCount);

// A check-box field: the text before the first colon, and the state after a
// single colon (its leading number, truncated; none reads as 0).
struct CheckBoxField {
    QString text;
    std::optional<std::int64_t> state;
};
CheckBoxField checkBoxField(const QString& field);

// A number column's field: "$" and "%" removed, then read with the locale's
// separators (the C locale's as a fallback); 0 when no number is there.
double pasteNumber(const QString& field, const QLocale& locale = QLocale());

// "true", "yes" and "1" in any letter case.
bool pasteBoolean(const QString& field);

// A date in SQL form (yyyy-MM-dd, optionally followed by a time
// "hh:mm:ss"), as seconds since 1904 in local wall-clock time; nothing for
// any other text.
std::optional<double> sqlDateSeconds(const QString& field);
// The SQL form of a date given as seconds since 1904; "" for seconds no
// date has.
QString sqlDateText(double secondsSince1904);

} // namespace TamrinDataView::Internal
