// Help tags are plain text: a tool tip that Qt would read as markup shows
// the owner's text as written, and an ordinary text is left as it is.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/PlainText.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using namespace TamrinDataView::Internal;

// What a tool tip label shows for a tip: rich text rendered, plain as it is.
QString shown(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

TEST(PlainText, ToolTipsShowTheTextAsWritten) {
    const QString texts[] = {
        QStringLiteral("photo.jpg"),
        QStringLiteral("<b>bold</b> & <i>more</i>"),
        QStringLiteral("<img src=\"file:///etc/passwd\">"),
        QStringLiteral("<qt>two\nlines</qt>"),
        QStringLiteral("a  <br>  b"),
    };
    for (const QString& t : texts)
        EXPECT_EQ(shown(plainToolTip(t)), t) << t.toStdString();
    EXPECT_EQ(plainToolTip(QStringLiteral("photo.jpg")), QStringLiteral("photo.jpg"));
    EXPECT_TRUE(plainToolTip(QString()).isEmpty());
}

TEST(PlainText, TheGridsHelpTag) {
    DataViewInternals grid;
    grid.SetHelpTag(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(shown(grid.toolTip()), QStringLiteral("<b>x</b>"));
    grid.SetHelpTag(QString());
    EXPECT_TRUE(grid.toolTip().isEmpty());
}

} // namespace
