// The clipboard's pure rules: line ends, fields, the paste anchor and the
// field conversions (ClipboardRules.h).
#include "kit/grid/output/ClipboardRules.h"

#include "kit/grid/model/Variant.h"
#include "platform/core/numeric.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

QString normalizeLineEnds(const QString& text) {
    QString out = text;
    // Pairs must go before the lone CR: replaced singly, CR CR would become two line ends, and CR
    // LF would as well.
    out.replace(QStringLiteral("\r\r"), QStringLiteral("\n"));
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

std::vector<QStringList> clipboardLines(const QString& text) {
    std::vector<QStringList> lines;
    // Splitting an empty text would still give one line with one empty field, and a paste would
    // then write that field into a cell.
    if (text.isEmpty()) return lines;
    const QString normal = normalizeLineEnds(text);
    QStringList raw = normal.split(QLatin1Char('\n'));
    // A copy that ends with a line end would otherwise blank the row below.
    if (raw.size() > 1 && raw.back().isEmpty()) raw.removeLast();
    lines.reserve(std::size_t(raw.size()));
    for (const QString& line : raw)
        lines.push_back(line.split(QLatin1Char('\t')));
    return lines;
}

PasteAnchor pasteAnchor(bool cellMode, const std::vector<Pair>& cells,
                        const std::vector<std::int64_t>& rows, std::int64_t count,
                        std::int64_t columnCount) {
    if (cellMode) {
        // A single selected cell is only a starting point: the block may run beyond it, unlike
        // with several cells.
        if (cells.size() == 1) return {cells.front().Left, cells.front().Right, false};
        // Starts at the last row and column and takes the minimum of each separately. Cells (2, 5)
        // and (4, 1) give the anchor (2, 1), which need not be selected itself; pasteText() skips
        // such cells because the paste is confined.
        PasteAnchor a{count - 1, columnCount - 1, true};
        for (const Pair& p : cells) {
            a.row = std::min(a.row, p.Left);
            a.column = std::min(a.column, p.Right);
        }
        return a;
    }
    // With no row selected the anchor is one past the last row, so pasteText() appends rows.
    if (rows.empty()) return {count, 0, false};
    if (rows.size() == 1) return {rows.front(), 0, false};
    return {*std::min_element(rows.begin(), rows.end()), 0, true};
}

namespace {
// A leading decimal number ("2.9x" reads 2.9); 0 when there is none.
double leadingNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+'))) ++end;
    const qsizetype digitsFrom = end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    if (end < t.size() && t[end] == QLatin1Char('.')) {
        ++end;
        while (end < t.size() && t[end].isDigit())
            ++end;
    }
    if (end == digitsFrom) return 0.0;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0.0;
}
} // namespace

CheckBoxField checkBoxField(const QString& field) {
    const QStringList pieces = field.split(QLatin1Char(':'));
    CheckBoxField out{pieces.front(), std::nullopt};
    // Exactly one colon carries a state: "Yes:1" gives "Yes" and 1, "Yes:" gives state 0, and
    // "a:b:c" gives "a" with no state, so pasteField() leaves the cell's state alone.
    if (pieces.size() == 2) {
        // Passed on as read: a value other than 0, 1 and 2 draws as mixed.
        out.state = imvaro::toInt64Saturating(std::trunc(leadingNumber(pieces[1])));
    }
    return out;
}

double pasteNumber(const QString& field, const QLocale& locale) {
    QString t = field;
    // The signs are removed without scaling: "50%" reads 50, not 0.5.
    t.remove(QLatin1Char('$'));
    t.remove(QLatin1Char('%'));
    t = t.trimmed();
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (ok && std::isfinite(v)) return v;
    v = QLocale::c().toDouble(t, &ok);
    if (ok && std::isfinite(v)) return v;
    // The last resort accepts trailing text, so "12 pcs" gives 12. It comes last because it would
    // cut "1,234" to 1.
    return leadingNumber(t);
}

bool pasteBoolean(const QString& field) {
    // The whole field must match, with no trimming; anything else, an empty field included, is
    // false.
    return field.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           field.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
           field == QLatin1String("1");
}

std::optional<double> sqlDateSeconds(const QString& field) {
    const QString t = field.trimmed();
    if (t.size() < 10) return std::nullopt;
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    // Impossible dates such as "2024-02-30" stop here; pasteField() then hands the field on as
    // text.
    if (!date.isValid()) return std::nullopt;
    QTime time(0, 0);
    if (t.size() > 10) {
        // Only a space may separate date and time, so a "T" in its place gives nothing.
        // "1904-01-02 00:00:10" gives 86410.
        if (t[10] != QLatin1Char(' ')) return std::nullopt;
        time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
        if (!time.isValid()) return std::nullopt;
    }
    return secondsSince1904(QDateTime(date, time));
}

QString sqlDateText(double secondsSince1904) {
    const std::optional<QDateTime> when = dateTimeFrom1904Seconds(secondsSince1904);
    if (!when) return {};
    // The time of day is dropped, so 86410 gives "1904-01-02" and reading that back gives 86400.
    return when->date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace TamrinDataView::Internal
