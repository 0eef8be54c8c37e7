// The wrapped text height (TextMeasure.h), on Qt's text layout.
#include "kit/grid/engine/TextMeasure.h"

#include "platform/core/numeric.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace TamrinDataView::Internal {

std::int64_t wrappedTextHeight(const QString& text, double width, const QFont& font) {
    QString laid = text;
    // The text layout breaks lines only at the line separator.
    laid.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar& ch : laid)
        if (ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator)
            ch = QChar::LineSeparator;
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double lineWidth = std::max(1.0, width);
    double height = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += line.height();
    }
    layout.endLayout();
    return imvaro::toInt64Saturating(height);
}

} // namespace TamrinDataView::Internal
