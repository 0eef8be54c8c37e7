// Parsing a grid's InitialValue: the content it loads when it opens, rows
// separated by line ends and cells by TAB, the first line holding the
// headings when asked. Pure; the engine's opening applies the result.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace TamrinDataView::Internal {

struct InitialContent {
    QString text; // the value with every line end made LF
    bool hasHeadings = false;
    QStringList headings; // at most the column limit given
    std::vector<QStringList> rows;
};

// CR LF and CR become LF. The text splits at LF into lines (an empty part
// after a trailing line end is a line of its own) and each line at TAB. With
// takeHeadings the first line is the headings, cut to maxColumns texts.
InitialContent parseInitialValue(const QString& value, bool takeHeadings, std::int64_t maxColumns);

} // namespace TamrinDataView::Internal
