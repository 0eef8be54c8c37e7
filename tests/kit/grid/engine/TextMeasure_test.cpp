// The wrapped text height: one line, line breaks of every kind, wrapping at
// words and inside a word too long for a line, and widths of nothing; the
// one-line shortcut against the full layout.
#include "kit/grid/engine/TextMeasure.h"

#include <QFontMetricsF>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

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

// The one-line shortcut answers what the layout answers, near the width
// where a text stops fitting too, and steps aside for whatever it cannot
// vouch for (other scripts, tabs, line breaks, texts too wide).
TEST(TextMeasure, TheOneLineShortcutMatchesTheLayout) {
    using TamrinDataView::Internal::OneLineTextHeights;
    std::vector<QFont> fonts;
    for (int pixels : {9, 15, 22}) {
        for (const char* family : {"", "Serif", "Monospace"}) {
            QFont f;
            if (*family) f.setFamily(QString::fromLatin1(family));
            f.setPixelSize(pixels);
            fonts.push_back(f);
            f.setBold(true);
            fonts.push_back(f);
            f.setItalic(true);
            fonts.push_back(f);
        }
    }
    const QStringList texts = {QString(),
                               QStringLiteral("cell 123.4"),
                               QStringLiteral("   "),
                               QStringLiteral("trailing  "),
                               QStringLiteral("a b c d e f g h"),
                               QStringLiteral("WWWWWWWWWWWWWWWW"),
                               QStringLiteral("tab\there"),
                               QStringLiteral("two\nlines"),
                               QString::fromUtf16(u"na\u00efve"),
                               QString::fromUtf16(u"\u65e5\u672c\u8a9e"),
                               QString::fromUtf16(u"emoji \U0001F600"),
                               QStringLiteral("AV To kerning pairs")};
    OneLineTextHeights heights;
    int shortcuts = 0;
    for (const QFont& font : fonts) {
        for (const QString& text : texts) {
            const double natural = QFontMetricsF(font).horizontalAdvance(text);
            for (double w :
                 {-5.0, 0.0, 1.0, 20.0, natural - 1.0, natural - 0.25, natural, natural + 0.25,
                  natural + 0.99, natural + 1.0, natural + 1.5, natural + 3.0, 1000.0}) {
                const std::int64_t expected = wrappedTextHeight(text, w, font);
                EXPECT_EQ(heights.height(text, w, font), expected)
                    << text.toStdString() << " at " << w << " in " << font.toString().toStdString();
                if (heights.oneLine(text, w, font)) ++shortcuts;
            }
        }
        EXPECT_FALSE(heights.oneLine(QStringLiteral("two\nlines"), 1000, font));
        EXPECT_FALSE(heights.oneLine(QString::fromUtf16(u"\u65e5\u672c"), 1000, font));
    }
    EXPECT_GT(shortcuts, 0) << "plain texts that fit take the shortcut";
    EXPECT_LE(heights.fontCount(), OneLineTextHeights::kMaxFonts);
    heights.clear();
    EXPECT_EQ(heights.fontCount(), 0);
}
