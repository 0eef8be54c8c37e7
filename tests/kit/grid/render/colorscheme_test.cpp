// The grid's colour scheme from a light and a dark palette: every key
// against the palette role it stands for, the alternating rows, the live
// colours, the unset entries with appearances; and the engine's rebuild
// (canvas background, grid lines, scroll bars, the owner's ThemeChanged) on
// a palette change, and its empty scheme outside a window.
#include "kit/grid/render/ColorScheme.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <QPalette>

using namespace enginetest;
using namespace TamrinDataView::Internal::ColorScheme;
using imvaro::fromQColor;

namespace {

// A palette whose every role has a colour of its own, so a key read from the
// wrong role shows. dark: the window and base are dark.
QPalette distinctPalette(bool dark) {
    QPalette p;
    // Grows by 7 for each role, so the red of the active colours alone tells up to 36 roles apart
    // before it wraps at 256. The first role gets (7, 21, 35) when active and (14, 7, 200) when
    // inactive, so a wrong group shows as well as a wrong role.
    int shade = 0;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role == QPalette::NoRole) continue;
        const auto r = QPalette::ColorRole(role);
        shade += 7;
        p.setColor(QPalette::Active, r, QColor(shade % 256, (shade * 3) % 256, (shade * 5) % 256));
        p.setColor(QPalette::Inactive, r, QColor((shade * 2) % 256, shade % 256, 200));
        // One colour for the whole disabled group: a scheme that read from it would show (1, 2, 3)
        // everywhere.
        p.setColor(QPalette::Disabled, r, QColor(1, 2, 3));
    }
    // Set after the loop, which would otherwise overwrite these three roles. They are the only
    // ones that differ between the light and the dark palette.
    const QColor window = dark ? QColor(30, 30, 32) : QColor(236, 236, 236);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::Base, dark ? QColor(20, 20, 20) : QColor(255, 255, 255));
        p.setColor(group, QPalette::AlternateBase,
                   dark ? QColor(44, 44, 46) : QColor(244, 245, 245));
    }
    return p;
}

imvaro::ColorValue role(const QPalette& p, QPalette::ColorRole r,
                        QPalette::ColorGroup g = QPalette::Active) {
    return fromQColor(p.color(g, r));
}

// Returns the value of the first entry with this key. A missing key is a non-fatal failure, since
// gtest's fatal ones need a void function; the 0 only lets the caller go on.
imvaro::ColorValue entry(const Scheme& s, const char* key) {
    for (const auto& [k, v] : s.entries)
        if (k == QLatin1String(key)) return v;
    ADD_FAILURE() << "no entry " << key;
    return 0;
}

Scheme build(const QPalette& p, bool appearances, bool dark) {
    // The same conversion as in role(), so entries and expected values can be compared directly.
    return buildScheme(p, appearances, dark, [](const QColor& c) { return fromQColor(c); });
}

} // namespace

TEST(ColorScheme, EntriesComeFromTheirPaletteRoles) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette p = distinctPalette(dark);
        const Scheme s = build(p, true, dark);
        using R = QPalette::ColorRole;
        // Listed in the scheme's own order, which the loop below checks along with the values. The
        // last two are unset because the scheme is built with appearances.
        const std::pair<const char*, imvaro::ColorValue> expected[] = {
            {"HeadingTextColor", role(p, R::ButtonText)},
            {"FocusColor", role(p, R::Highlight)},
            {"TextColor", role(p, R::Text)},
            {"ListHighlightedTextColor", role(p, R::HighlightedText)},
            {"ListDisabledHighlightColor", role(p, R::Highlight, QPalette::Inactive)},
            {"HeadingSelectedBGColor", role(p, R::Highlight)},
            {"HeadingSelectedTextColor", role(p, R::ButtonText)},
            {"popupMenuColor", role(p, R::Text)},
            {"ScrollerBorder", role(p, R::Light)},
            {"ScrollerFill", role(p, R::Shadow)},
            {"LightBezel", role(p, R::Light)},
            {"DarkBezel", role(p, R::Dark)},
            {"BackColor", role(p, R::Base)},
            {"GridColor", role(p, R::Mid)},
            {"ListHighlightColor", imvaro::kColorUnset},
            {"HeadingBGColor", imvaro::kColorUnset},
        };
        // Fatal, because the loop runs over the scheme's entries and would read past the end of
        // expected if there were more of them.
        ASSERT_EQ(s.entries.size(), std::size(expected));
        for (std::size_t i = 0; i < s.entries.size(); ++i) {
            EXPECT_EQ(s.entries[i].first, QLatin1String(expected[i].first)) << "order " << i;
            EXPECT_EQ(s.entries[i].second, expected[i].second) << expected[i].first;
        }
        // These fields hold QColor, not converted values, so they are compared with the palette
        // directly.
        EXPECT_EQ(s.selectedRow, p.color(QPalette::Active, R::Highlight));
        EXPECT_EQ(s.selectedRowInactive, p.color(QPalette::Inactive, R::Highlight));
        EXPECT_EQ(s.controlBackground, p.color(QPalette::Active, R::Base));
        // color() without a group reads the palette's current group, which is Active for a new
        // palette.
        EXPECT_EQ(s.liveAlternatingRows,
                  (std::vector<QColor>{p.color(R::Base), p.color(R::AlternateBase)}));
    }
}

TEST(ColorScheme, AlternatingRowsAndTheSystemWithoutAppearances) {
    const QPalette light = distinctPalette(false);
    const Scheme l = build(light, true, false);
    EXPECT_EQ(l.alternatingRows,
              (std::vector<imvaro::ColorValue>{role(light, QPalette::Base),
                                               role(light, QPalette::AlternateBase)}));
    EXPECT_EQ(l.listBackgroundA, role(light, QPalette::Base));
    EXPECT_EQ(l.listBackgroundB, role(light, QPalette::AlternateBase));

    // Dark: red, green and blue kept, alpha 240, so the window shows through.
    const QPalette dark = distinctPalette(true);
    const Scheme d = build(dark, true, true);
    ASSERT_EQ(d.alternatingRows.size(), 2u);
    // Base (20, 20, 20) is 0x141414 and alpha 240 is 0xF0; the alternate (44, 44, 46) gives
    // 0x2C2C2E in the same way.
    EXPECT_EQ(d.alternatingRows[0], 0xF0141414u);
    EXPECT_EQ(d.alternatingRows[1], 0xF02C2C2Eu);

    // Without appearances the two unset entries are real colours, nothing is
    // live, and dark changes no alpha.
    const Scheme old = build(dark, false, true);
    EXPECT_EQ(entry(old, "ListHighlightColor"), role(dark, QPalette::Highlight));
    EXPECT_EQ(entry(old, "HeadingBGColor"), role(dark, QPalette::Button));
    EXPECT_TRUE(old.liveAlternatingRows.empty());
    EXPECT_FALSE(old.selectedRow.isValid());
    // The same palette and dark flag gave 0xF0141414 with appearances; here the base colour comes
    // through as converted.
    EXPECT_EQ(old.alternatingRows[0], role(dark, QPalette::Base));
}

TEST_F(EngineFixture, ColourSchemeFollowsThePaletteOfTheControl) {
    int themeEvents = 0;
    grid->events.ThemeChanged = [&] { ++themeEvents; };
    grid->setPalette(distinctPalette(false));
    show();
    settle();
    // The values below are those of a scheme with appearances, such as the unset highlight and the
    // live selected row, so there is no point in going on without it.
    ASSERT_TRUE(grid->isMojave);
    const QPalette light = distinctPalette(false);
    EXPECT_FALSE(grid->isDarkMode);
    // The second argument is what comes back for a key the scheme doesn't hold, as
    // ListDisabledTextColor shows below.
    EXPECT_EQ(grid->SystemColor("GridColor", 0), role(light, QPalette::Mid));
    EXPECT_EQ(grid->SystemColor("HeadingTextColor", 0), role(light, QPalette::ButtonText));
    EXPECT_EQ(grid->SystemColor("ListHighlightColor", 0), imvaro::kColorUnset);
    EXPECT_EQ(grid->SystemColor("ListDisabledTextColor", 0x123456), 0x123456u)
        << "never stored: the reader's own";
    EXPECT_EQ(grid->MojaveSelectedRowColor, light.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(grid->iGridLinesVerticalColor(), role(light, QPalette::Mid));
    EXPECT_EQ(grid->iGridLinesHorizontalColor(), role(light, QPalette::Mid));
    EXPECT_EQ(grid->BackgroundColor(), imvaro::kColorUnset) << "the window shows through";
    EXPECT_EQ(grid->ScrollbarColor(), role(light, QPalette::Shadow));
    EXPECT_EQ(grid->miListBackgroundColorASYS, role(light, QPalette::Base));
    // Only red, green and blue are compared: the getter's value has a zero top byte.
    EXPECT_EQ(grid->HighlightedTextColor(), role(light, QPalette::HighlightedText) & 0xFFFFFFu);

    // The owner's grid-line colour lasts until the next rebuild.
    grid->set_iGridLinesVerticalColor(0x00FF0000u);
    // Set by hand so that the palette change can be seen to clear it.
    grid->CHeckBoxImageValid = true;
    // Showing the grid may already have raised the event, so the test looks for an increase and
    // not for an exact count.
    const int before = themeEvents;
    const QPalette dark = distinctPalette(true);
    // Nothing settles between this call and the checks: the rebuild and the owner's event have to
    // happen within setPalette itself.
    grid->setPalette(dark);
    EXPECT_TRUE(grid->isDarkMode);
    EXPECT_GT(themeEvents, before);
    EXPECT_FALSE(grid->CHeckBoxImageValid);
    EXPECT_EQ(grid->iGridLinesVerticalColor(), role(dark, QPalette::Mid));
    EXPECT_EQ(grid->SystemColor("TextColor", 0), role(dark, QPalette::Text));
    EXPECT_EQ(grid->miListBackgroundColorASYS, 0xF0141414u);
    EXPECT_TRUE(grid->CachedColumnWidths.empty()) << "the redraw after the owner's event";
}

TEST_F(EngineFixture, ColourSchemeStaysEmptyOutsideAWindow) {
    // Put in first so that an empty dictionary proves the update clears old entries even when it
    // has no new ones to store.
    grid->SystemColorsDict.insert(QStringLiteral("stale"), 1);
    grid->UpdateSystemColors(); // the window has no native window before it is shown
    EXPECT_TRUE(grid->SystemColorsDict.isEmpty());
    // A built scheme always holds FocusColor, so getting the caller's own value back shows that
    // nothing was stored.
    EXPECT_EQ(grid->SystemColor("FocusColor", 0x00ABCDEFu), 0x00ABCDEFu);
}
