// The wrapped text height: one line, line breaks of every kind, wrapping at
// words and inside a word too long for a line, and widths of nothing.
#include "kit/grid/engine/TextMeasure.h"

#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>

using TamrinDataView::Internal::wrappedTextHeight;

namespace {

QFont testFont() {
    QFont f;
    f.setPixelSize(15);
    return f;
}

} // namespace

TEST(TextMeasure, LinesAddUpAndTruncate) {
    const QFont f = testFont();
    // One laid-out line is at least the font's height, a point more at most.
    const std::int64_t one = wrappedTextHeight(QStringLiteral("Hello"), 1000, f);
    EXPECT_GE(double(one), std::trunc(QFontMetricsF(f).height()));
    EXPECT_LE(double(one), QFontMetricsF(f).height() + 1.0);
    struct Case {
        const char16_t* text;
        int lines;
    };
    for (const Case& c : {Case{u"Hello", 1}, Case{u"", 1}, Case{u"a\nb", 2}, Case{u"a\r\nb", 2},
                          Case{u"a\rb\nc", 3}, Case{u"a\u2029b", 2}, Case{u"a\u2028b", 2}}) {
        EXPECT_EQ(wrappedTextHeight(QString::fromUtf16(c.text), 1000, f), one * c.lines)
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(TextMeasure, WrapsAtTheWidth) {
    const QFont f = testFont();
    const std::int64_t line = wrappedTextHeight(QStringLiteral("x"), 1000, f);
    const QString words = QStringLiteral("one two three four five six seven eight nine ten");
    const std::int64_t wide = wrappedTextHeight(words, 2000, f);
    const std::int64_t narrow = wrappedTextHeight(words, 60, f);
    EXPECT_EQ(wide, line);
    EXPECT_GE(narrow, 3 * line);
    // A word longer than a line breaks inside; narrower never means fewer lines.
    const QString word(200, u'm');
    std::int64_t previous = 0;
    for (double w : {400.0, 200.0, 100.0, 50.0, 10.0, 0.0, -5.0}) {
        const std::int64_t h = wrappedTextHeight(word, w, f);
        EXPECT_GE(h, previous) << w;
        previous = h;
    }
    EXPECT_GT(wrappedTextHeight(word, 100, f), 2 * line);
}
