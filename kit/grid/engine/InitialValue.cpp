// InitialValue parsing (see InitialValue.h).
#include "kit/grid/engine/InitialValue.h"

namespace TamrinDataView::Internal {

InitialContent parseInitialValue(const QString& value, bool takeHeadings, std::int64_t maxColumns) {
    InitialContent content;
    content.text = value;
    content.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    content.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (content.text.isEmpty()) return content;

    QStringList lines = content.text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    qsizetype first = 0;
    if (takeHeadings && !lines.isEmpty()) {
        content.hasHeadings = true;
        content.headings = lines.front().split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        // A heading line is outside input like pasted text: it makes no more
        // columns than the data source allows.
        if (maxColumns >= 0 && content.headings.size() > maxColumns)
            content.headings.resize(qsizetype(maxColumns));
        first = 1;
    }
    content.rows.reserve(std::size_t(lines.size() - first));
    for (qsizetype i = first; i < lines.size(); ++i)
        content.rows.push_back(lines[i].split(QLatin1Char('\t'), Qt::KeepEmptyParts));
    return content;
}

} // namespace TamrinDataView::Internal
