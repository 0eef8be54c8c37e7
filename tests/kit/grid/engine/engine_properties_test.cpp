// The grid's computed properties: the twelve colours by switch and scheme
// (one table), copying the system colours (the selection still paints), a
// ThemeChanged or Change handler that sets its property again, the heading
// and text setters' side effects, the focused cell, the selected row, the
// sort direction, the delays, the group texts, the PDF settings and the row
// caches of each focus state.
#include "kit/grid/output/PDF_Info_TMN.h"
#include "platform/ui/TextLine.h"
#include "tests/kit/grid/engine/EngineFixture.h"

#include <QTranslator>

using namespace enginetest;
using TamrinDataView::Pair;
using ColorValue = DataViewInternals::ColorValue;

namespace {

// Every test here starts from a shown grid whose deferred passes have run, so a picture a test
// plants is dropped by the setter under test and not by a pass left over from opening. A fatal
// failure in SetUp keeps googletest from running the test body.
class EngineProperties : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        ASSERT_TRUE(settle());
    }
    // The pixels are left uninitialised; the tests ask only whether the entry is still in its
    // cache, so never read them.
    QImage anyPicture() { return QImage(2, 2, QImage::Format_ARGB32_Premultiplied); }
};

} // namespace

TEST_F(EngineProperties, ColoursBySwitchAndScheme) {
    // Member pointers in a table trip the sanitizer's type check here; lambdas do not.
    using Get = std::function<ColorValue()>;
    using Set = std::function<void(ColorValue)>;
    // The key is kept apart from the name because two properties can share one:
    // HeadingDisabledTextColor is looked up under HeadingTextColor.
    struct Row {
        const char* name;
        Get get;
        Set set;
        bool heading;    // UsesSystemHeaders, else UsesSystemColors
        const char* key; // nullptr: the system's alternating colour
        ColorValue fallback;
    };
    // A local copy of the pointer, since a lambda cannot capture a data member by name.
    auto* g = grid;
// Expands to two initialisers, the getter and the setter, and so fills two fields of a Row:
// COLOUR(TextColor) calls iTextColor() and set_iTextColor(c).
#define COLOUR(Name) [g] { return g->i##Name(); }, [g](ColorValue c) { g->set_i##Name(c); }
    const Row rows[] = {
        {"HeadingBGColor", COLOUR(HeadingBGColor), true, "HeadingBGColor", 0xFFFFFFFFu},
        {"HeadingDisabledTextColor", COLOUR(HeadingDisabledTextColor), true, "HeadingTextColor",
         0x000000u},
        {"HeadingSelectedBGColor", COLOUR(HeadingSelectedBGColor), true, "HeadingSelectedBGColor",
         0x000000u},
        {"HeadingSelectedTextColor", COLOUR(HeadingSelectedTextColor), true,
         "HeadingSelectedTextColor", 0x000000u},
        {"HeadingTextColor", COLOUR(HeadingTextColor), true, "HeadingTextColor", 0x000000u},
        {"ListBackgroundColorA", COLOUR(ListBackgroundColorA), false, nullptr, 0},
        {"ListBackgroundColorB", COLOUR(ListBackgroundColorB), false, nullptr, 0},
        {"ListDisabledHighlightColor", COLOUR(ListDisabledHighlightColor), false,
         "ListDisabledHighlightColor", 0x999999u},
        {"ListDisabledTextColor", COLOUR(ListDisabledTextColor), false, "ListDisabledTextColor",
         0x333333u},
        {"ListHighlightColor", COLOUR(ListHighlightColor), false, "ListHighlightColor", 0x0000FFu},
        {"ListHighlightedTextColor", COLOUR(ListHighlightedTextColor), false,
         "ListHighlightedTextColor", 0xFFFFFFu},
        {"TextColor", COLOUR(TextColor), false, "TextColor", 0x000000u},
    };
#undef COLOUR
    // Both differ from each other, from the fallbacks and from the two alternating colours below,
    // so a match shows which source the getter read.
    constexpr ColorValue kOwn = 0x00123456u;
    constexpr ColorValue kScheme = 0x00ABCDEFu;
    grid->miListBackgroundColorASYS = 0x00010203u;
    grid->miListBackgroundColorBSYS = 0x00040506u;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // From the second row of a group on, the switch is still on from the row before, so this
        // also shows that the setter stores the grid's own colour while the system colours are in
        // use.
        r.set(kOwn);
        // A reference to the field itself: flipping it goes past the property setter and the theme
        // reaction that comes with it.
        bool& on = r.heading ? grid->mUsesSystemHeaders : grid->mUsesSystemColors;
        on = false;
        EXPECT_EQ(r.get(), kOwn) << "switch off: the grid's own";
        on = true;
        // Needed for each row because of the shared key: HeadingDisabledTextColor inserts
        // HeadingTextColor, and the later HeadingTextColor row would then find kScheme where it
        // expects its fallback.
        grid->SystemColorsDict.clear();
        // Used only by the two rows without a key, which are told apart by the last letter of
        // their name; for the others the value is computed but ignored.
        const ColorValue sys = QString(r.name).endsWith('A') ? 0x00010203u : 0x00040506u;
        EXPECT_EQ(r.get(), r.key ? r.fallback : sys) << "switch on, scheme without it";
        if (r.key) grid->SystemColorsDict.insert(QString::fromUtf8(r.key), kScheme);
        EXPECT_EQ(r.get(), r.key ? kScheme : sys) << "switch on, scheme with it";
    }
}

TEST_F(EngineProperties, ColourSettersRedrawWhatTheyMust) {
    grid->RenderedHeading[0] = anyPicture();
    grid->set_iHeadingTextColor(0x00FF00u);
    EXPECT_TRUE(grid->RenderedHeading.empty());
    fill(2, 1);
    // All three caches get a picture because RenderedRows() returns the one of the current focus
    // state, and the test does not fix which state the window is in.
    grid->mRenderedRowsInactive[0][0] = anyPicture();
    grid->mRenderedRowsUnfocus[0][0] = anyPicture();
    grid->mRenderedRows[0][0] = anyPicture();
    grid->set_iListHighlightColor(0x00FF0000u);
    EXPECT_FALSE(grid->RenderedRows().empty()) << "no redraw";
    grid->set_iTextColor(0x00FF0000u);
    EXPECT_TRUE(grid->RenderedRows().empty()) << "every row picture dropped";
}

TEST_F(EngineProperties, CopiedSystemColoursStillPaintTheSelection) {
    int themeChanges = 0;
    grid->events.ThemeChanged = [&] { ++themeChanges; };
    fill(3, 2);
    grid->set_iUsesSystemColors(true);
    ASSERT_EQ(grid->SystemColor(QStringLiteral("ListHighlightColor"), 0), 0xFFFFFFFFu)
        << "the scheme says: the live colour";
    // Switching the system colours on above may already have raised the event; only those of the
    // copy are to be counted.
    themeChanges = 0;
    grid->iCopySystemColors();
    EXPECT_EQ(themeChanges, 2);
    EXPECT_FALSE(grid->iUsesSystemColors());
    // The copy has turned the switch off, so the getters now return the grid's own colours, which
    // are the values the copy stored.
    const ColorValue highlight = grid->iListHighlightColor();
    const ColorValue inactive = grid->iListDisabledHighlightColor();
    EXPECT_NE(highlight, 0xFFFFFFFFu);
    // The scheme's 0xFFFFFFFF stands for the live colour and is not a colour to store: copied as
    // it is, its top byte would be 255 instead of 0.
    EXPECT_EQ(highlight >> 24, 0u) << "opaque";
    EXPECT_EQ(highlight, imvaro::fromQColor(grid->MojaveSelectedRowColor));

    grid->set_iSelected(1, true);
    const QImage row = grid->Render_Row(1, 0);
    ASSERT_FALSE(row.isNull());
    // Two pixels left of the boundary between the first two columns and one below the row's top,
    // to hit the background and not the cell's text.
    const QRgb pixel = row.pixel(int(grid->colx[1]) - 2, 1);
    const QColor painted(pixel);
    // Either colour is right, since the row is painted by the grid's focus state, which this test
    // leaves open.
    EXPECT_TRUE(painted == imvaro::toQColor(highlight) || painted == imvaro::toQColor(inactive))
        << std::hex << pixel;
}

TEST_F(EngineProperties, HandlersThatSwitchAgainReturn) {
    int calls = 0;
    // The handler calls the very setters that raise the event, so without a guard it would recurse
    // without end. The checks below bound the number of calls instead of fixing it, and want the
    // guard flag down again once the outer call has returned.
    grid->events.ThemeChanged = [&] {
        ++calls;
        grid->set_iUsesSystemColors(true);
        grid->set_iUsesSystemHeaders(true);
        grid->iCopySystemColors();
    };
    grid->set_iUsesSystemColors(true);
    EXPECT_GT(calls, 0);
    EXPECT_LT(calls, 20);
    EXPECT_FALSE(grid->mInThemeReaction);

    // The same for a Change handler that selects a row.
    fill(10, 2);
    int changes = 0;
    // Setting 0 raises the first Change, which selects row 1; that raises the second, which
    // selects row 2 and raises no more. Hence two changes and a final index of 2.
    grid->events.Change = [&] {
        ++changes;
        grid->set_iListIndex(changes);
    };
    grid->set_iListIndex(0);
    EXPECT_EQ(changes, 2) << "one more Change for the nested setting, no recursion";
    EXPECT_EQ(grid->iListIndex(), 2);
}

TEST_F(EngineProperties, SystemHeadersTakeTheStylesHeading) {
    // Without a heading iHeadingHeight() is 0, whatever height is stored, and the height checks
    // below would fail.
    grid->miHasHeading = true;
    int themeChanges = 0;
    grid->events.ThemeChanged = [&] { ++themeChanges; };
    // A size and font of the owner's own, so that the style's values are seen to replace them when
    // the switch goes on.
    grid->set_iHeadingTextSize(20);
    grid->set_iHeadingFont(QStringLiteral("Serif"));
    grid->set_iUsesSystemHeaders(false);
    EXPECT_EQ(themeChanges, 0);
    EXPECT_EQ(grid->iHeadingFont(), QStringLiteral("Serif")) << "switching off restores nothing";
    grid->set_iUsesSystemHeaders(true);
    EXPECT_EQ(themeChanges, 1);
    EXPECT_EQ(grid->iHeadingFont(), QStringLiteral("System"));
    EXPECT_EQ(grid->iHeadingTextSize(), std::lround(imvaro::ui::smallSystemFontSize()));
    EXPECT_GT(grid->iHeadingHeight(), 10);
    EXPECT_EQ(grid->iHeadingHeight(), grid->nativeHeadingHeight());

    grid->RenderedHeading[0] = anyPicture();
    // Unlike the heading's height and visibility, which ignore an unchanged value, this setter
    // drops the heading pictures in any case.
    grid->set_iUsesSystemSortIndicators(grid->iUsesSystemSortIndicators());
    EXPECT_TRUE(grid->RenderedHeading.empty()) << "even the same value redraws";
}

TEST_F(EngineProperties, HeadingAndTextSetters) {
    // Unchanged heading values do nothing at all.
    grid->set_iHasHeading(true);
    grid->set_iHeadingHeight(24);
    grid->RenderedHeading[0] = anyPicture();
    grid->set_iHasHeading(true);
    grid->set_iHeadingHeight(24);
    EXPECT_FALSE(grid->RenderedHeading.empty());
    // Only -1 asks for the default height, 20 here; another negative such as -5 is stored and
    // returned as given.
    grid->set_iHeadingHeight(-1);
    EXPECT_TRUE(grid->RenderedHeading.empty());
    EXPECT_EQ(grid->iHeadingHeight(), 20);
    EXPECT_EQ(grid->ScrollerBounds->Top, 20) << "the scroll bars below the new heading";
    grid->set_iHeadingHeight(-5);
    EXPECT_EQ(grid->iHeadingHeight(), -5);
    grid->set_iHasHeading(false);
    EXPECT_EQ(grid->iHeadingHeight(), 0);

    grid->set_iHeaderOffset(7);
    EXPECT_EQ(grid->ScrollingLayerHeight(), kWindowHeight) << "no heading: the offset adds nothing";
    // An empty font name and a size of 0 both mean the system's, and the getters return the
    // resolved values instead of the empty ones.
    grid->set_iTextFont(QString());
    EXPECT_EQ(grid->iTextFont(), QStringLiteral("System"));
    grid->set_iTextSize(0);
    EXPECT_EQ(grid->iTextSize(), double(grid->SystemFontSize()));
    EXPECT_GT(grid->SystemFontSize(), 0);

    // Grid lines only repaint; text attributes drop the row pictures.
    fill(1, 1);
    grid->RenderedRows()[0][0] = anyPicture();
    grid->set_iGridLinesHorizontal(3);
    grid->set_iGridLinesVerticalColor(0x00FF0000u);
    grid->set_iPaintEmptyRows(true);
    EXPECT_FALSE(grid->RenderedRows().empty());
    grid->set_iTextBold(true);
    EXPECT_TRUE(grid->RenderedRows().empty());
}

TEST_F(EngineProperties, FocusSelectionAndSort) {
    fill(10, 4);
    EXPECT_EQ(grid->iFocusedCell(), Pair{});
    // With no focused cell yet, the focus goes to column 0 of the selected row. Once a column has
    // the focus, a new list index keeps it: from (5, 2), index 7 gives (7, 2).
    grid->set_iListIndex(3);
    EXPECT_EQ(grid->iFocusedCell(), (Pair{3, 0}));
    grid->set_iFocusedCell(Pair{5, 2});
    grid->LastClickedCell = Pair{5, 2};
    grid->set_iListIndex(7);
    EXPECT_EQ(grid->iFocusedCell(), (Pair{7, 2}));
    EXPECT_EQ(grid->LastClickedCell, (Pair{7, 2}));
    EXPECT_EQ(grid->iListIndex(), 7);
    // Set on the data source, so row 7 stays selected beside row 4 and the list index has two rows
    // to choose from.
    source()->set_Selected(4, true);
    EXPECT_EQ(grid->iListIndex(), 4) << "the lowest of several";
    int changes = 0;
    // Attached only now, so that the count covers just the clearing: two selected rows are dropped
    // with a single Change.
    grid->events.Change = [&] { ++changes; };
    grid->set_iListIndex(-1);
    EXPECT_EQ(grid->iListIndex(), -1);
    EXPECT_EQ(grid->iFocusedCell(), Pair{});
    EXPECT_EQ(changes, 1);

    // Columns by insertion order: the focused cell keeps its public column.
    source()->MoveColumn(3, 0);
    grid->iAccessColumnsByInsertionOrder = true;
    grid->set_iFocusedCell(Pair{2, 3});
    EXPECT_EQ(grid->FocusedCell(), (Pair{2, 0}));
    EXPECT_EQ(grid->iFocusedCell(), (Pair{2, 3}));
    grid->set_iSortColumn(3);
    EXPECT_EQ(grid->mSortColumn, 0);
    EXPECT_EQ(grid->iSortColumn(), 3);
    grid->iAccessColumnsByInsertionOrder = false;

    // The sort direction, and none outside the columns.
    grid->mSortColumn = 1;
    // -1 is descending, 1 ascending and 0 unsorted; the setter changes the sign of a sorting
    // column but never makes an unsorted one sort.
    source()->Column(1)->SortDirection = -1;
    EXPECT_TRUE(grid->mSortDesending());
    grid->set_mSortDesending(false);
    EXPECT_EQ(source()->Column(1)->SortDirection, 1);
    source()->Column(2)->SortDirection = 0;
    grid->mSortColumn = 2;
    grid->set_mSortDesending(true);
    EXPECT_EQ(source()->Column(2)->SortDirection, 0) << "a column that does not sort";
    // Index 9 lies past the four columns. The prototype is compared before and after because a
    // write for a missing column could land there and change the default of later columns.
    const i64 prototype = TamrinDataView::ListColumn::defaults()->SortDirection;
    grid->mSortColumn = 9;
    grid->set_mSortDesending(true);
    EXPECT_FALSE(grid->mSortDesending());
    EXPECT_EQ(TamrinDataView::ListColumn::defaults()->SortDirection, prototype)
        << "the prototype of every new column is left alone";
    grid->mSortColumn = -1;
    EXPECT_FALSE(grid->mSortDesending());

    grid->set_iScrollPosition(-1);
    grid->set_iScrollPosition(10);
    EXPECT_EQ(grid->iScrollPosition(), 0);
}

TEST_F(EngineProperties, DelaysTextsSettingsAndCaches) {
    // The property is in seconds and the timer's period in milliseconds: 1.5 becomes 1500.
    grid->set_iDragDelay(1.5);
    EXPECT_DOUBLE_EQ(grid->HoldingTimer->Period(), 1500);
    EXPECT_DOUBLE_EQ(grid->iEditDelay(), 0.0);
    grid->set_iEditDelay(std::nan(""));
    EXPECT_DOUBLE_EQ(grid->HoveringTimer->Period(), 0) << "nonsense saturates";

    EXPECT_EQ(grid->iGroupHideText(), QStringLiteral("Hide"));
    grid->set_iGroupHideText(QStringLiteral("Fold"));
    EXPECT_EQ(grid->iGroupHideText(), QStringLiteral("Fold"));
    // An empty text brings back the default. The reset must come before the translator is
    // installed, as a text of the owner's own would hide the translation.
    grid->set_iGroupHideText(QString());
    EXPECT_EQ(grid->iGroupHideText(), QStringLiteral("Hide"));
    EXPECT_EQ(grid->iGroupShowText(), QStringLiteral("Show"));
    {
        // The public control's translation of its kHide and kShow serves the
        // engine's rows too.
        class Texts : public QTranslator {
        public:
            QString translate(const char* context, const char* source, const char* comment,
                              int) const override {
                // A null string tells Qt that this translator has no entry, so other texts fall
                // through to their source.
                if (QLatin1String(context) != QLatin1String("DataView")) return {};
                if (QLatin1String(comment) == QLatin1String("DataView.kHide"))
                    return QStringLiteral("Zu");
                if (QLatin1String(comment) == QLatin1String("DataView.kShow"))
                    return QStringLiteral("Auf");
                Q_UNUSED(source);
                return {};
            }
            // A QTranslator with no data loaded reports itself empty; the override makes Qt treat
            // this one as a real translation.
            bool isEmpty() const override { return false; }
        } texts;
        QCoreApplication::installTranslator(&texts);
        EXPECT_EQ(grid->iGroupHideText(), QStringLiteral("Zu"));
        EXPECT_EQ(grid->iGroupShowText(), QStringLiteral("Auf"));
        // Translators are application-wide, so this one must go before the object leaves its scope
        // and before other tests read the default texts.
        QCoreApplication::removeTranslator(&texts);
    }

    // The record itself, never a copy; the first read makes one with its
    // defaults, and a record given replaces it.
    const std::shared_ptr<TamrinDataView::PDF_Info_TMN> made = grid->PDF_Info();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->SinglePage);
    EXPECT_EQ(made->Width, 0);
    EXPECT_EQ(grid->PDF_Info(), made);
    const auto info = std::make_shared<TamrinDataView::PDF_Info_TMN>();
    grid->set_PDF_Info(info);
    EXPECT_EQ(grid->PDF_Info(), info);
    // Null does not leave the grid without settings: the next read makes a new record.
    grid->set_PDF_Info(nullptr);
    EXPECT_NE(grid->PDF_Info(), nullptr);

    grid->DraggingColumnImages.push_back(anyPicture());
    grid->set_IsLiveResizing(false);
    EXPECT_TRUE(grid->DraggingColumnImages.empty());

    // Each focus state has its own caches.
    using State = DataViewInternals::FocusState;
    const State state = grid->focusState();
    grid->RenderedRows()[5][0] = anyPicture();
    // Picks the cache that the current focus state should use, so the check holds whether or not
    // the test window got the focus. The sum below skips that same cache and counts row 5 in the
    // other two only.
    const auto& mine = state == State::Focused     ? grid->mRenderedRows
                       : state == State::Unfocused ? grid->mRenderedRowsUnfocus
                                                   : grid->mRenderedRowsInactive;
    EXPECT_EQ(mine.count(5), 1u);
    const std::size_t inOthers =
        (state != State::Focused ? grid->mRenderedRows.count(5) : 0) +
        (state != State::Unfocused ? grid->mRenderedRowsUnfocus.count(5) : 0) +
        (state != State::Inactive ? grid->mRenderedRowsInactive.count(5) : 0);
    EXPECT_EQ(inOthers, 0u);
    // One entry, for row 1, with nothing rendered in it; reading it back shows that setter and
    // getter choose the same state's cache.
    grid->set_RenderedLockedColumnRows({{1, {}}});
    EXPECT_EQ(grid->RenderedLockedColumnRows().count(1), 1u);
}
