// Plain texts for Qt's markup-reading widgets (see PlainText.h).
#include "kit/grid/interaction/PlainText.h"

#include <QTextDocument>

namespace TamrinDataView::Internal {

QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

} // namespace TamrinDataView::Internal
