// The unfocused selection colour: the palette's own when it has one, a
// neutral grey where the style gives the inactive group the active highlight.
#include "platform/ui/SystemColors.h"

#include <QPalette>
#include <gtest/gtest.h>

using imvaro::ui::SystemColor;
using imvaro::ui::systemColor;

namespace {

// Sets the Active and Inactive groups alone. Passing one colour for both highlights imitates a
// style that has no unfocused selection of its own.
QPalette paletteWith(QColor base, QColor text, QColor active, QColor inactive) {
    QPalette p;
    for (auto g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::Text, text);
    }
    p.setColor(QPalette::Active, QPalette::Highlight, active);
    p.setColor(QPalette::Inactive, QPalette::Highlight, inactive);
    return p;
}

} // namespace

TEST(SystemColors, UnfocusedSelectionIsNeutralWhenTheStyleGivesNone) {
    // Each expected grey lies 15% of the way from base to text: 255 - 38.25 rounds to 217 (0xd9),
    // and 42 + 31.95 rounds to 74 (0x4a).
    const QColor blue(0x30, 0x8c, 0xc6);
    struct Case {
        QColor base, text, expected;
    } cases[] = {
        {Qt::white, Qt::black, QColor(0xd9, 0xd9, 0xd9)},                // light palette
        {QColor(0x2a, 0x2a, 0x2a), Qt::white, QColor(0x4a, 0x4a, 0x4a)}, // dark palette
    };
    for (const Case& c : cases) {
        const QPalette p = paletteWith(c.base, c.text, blue, blue);
        EXPECT_EQ(systemColor(p, SystemColor::unemphasizedSelectedTextBackgroundColor), c.expected);
        EXPECT_EQ(systemColor(p, SystemColor::secondarySelectedControlColor), c.expected);
        // The grey replaces the unfocused colours alone; the focused selection stays blue.
        EXPECT_EQ(systemColor(p, SystemColor::selectedContentBackgroundColor), blue);
    }
}

TEST(SystemColors, APalettesOwnUnfocusedSelectionIsKept) {
    // Differs both from the active blue and from the 0xd9 grey that white and black would give, so
    // neither can pass for it.
    const QColor own(0x88, 0x88, 0x88);
    const QPalette p = paletteWith(Qt::white, Qt::black, QColor(0x30, 0x8c, 0xc6), own);
    EXPECT_EQ(systemColor(p, SystemColor::unemphasizedSelectedTextBackgroundColor), own);
}
