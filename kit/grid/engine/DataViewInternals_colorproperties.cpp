// The grid-wide colours that may follow the system: five heading colours
// (while UsesSystemHeaders is on they answer from the colour scheme), six
// list colours and the text colour (while UsesSystemColors is on), and
// copying the system's list colours into the grid's own. Setters always
// store; a colour set while its switch is on shows once the switch is off.
// The scheme itself is render/_colorscheme.cpp, the switches
// _systemswitches.cpp.
#include "kit/grid/engine/DataViewInternals.h"

namespace TamrinDataView::Internal {

using ColorValue = DataViewInternals::ColorValue;

namespace {

// Reads up to the terminating zero, so it must be given a terminated literal such as u"TextColor".
QString key(const char16_t* name) {
    return QString::fromUtf16(name);
}

} // namespace

// ===== colour properties

ColorValue DataViewInternals::iHeadingBGColor() {
    // Passes kColorUnset where the other heading getters pass black, so the answer here may be the
    // unset marker instead of a paintable colour.
    return mUsesSystemHeaders ? SystemColor(key(u"HeadingBGColor"), imvaro::kColorUnset)
                              : miHeadingBGColor;
}

// Writes the grid's own field whatever the switch says; while mUsesSystemHeaders is on,
// iHeadingBGColor goes on answering from the scheme, though iRerender still runs.
void DataViewInternals::set_iHeadingBGColor(ColorValue color) {
    assertMainThread("DataViewInternals::set_iHeadingBGColor");
    miHeadingBGColor = color;
    iRerender();
}

ColorValue DataViewInternals::iHeadingDisabledTextColor() {
    // The normal heading text's key: the scheme has none of its own.
    return mUsesSystemHeaders ? SystemColor(key(u"HeadingTextColor"), 0x000000u)
                              : miHeadingDisabledTextColor;
}

// Stores only: unlike the setters of the heading background and the normal heading text, it does
// not call iRerender.
void DataViewInternals::set_iHeadingDisabledTextColor(ColorValue color) {
    miHeadingDisabledTextColor = color;
}

ColorValue DataViewInternals::iHeadingSelectedBGColor() {
    return mUsesSystemHeaders ? SystemColor(key(u"HeadingSelectedBGColor"), 0x000000u)
                              : miHeadingSelectedBGColor;
}

void DataViewInternals::set_iHeadingSelectedBGColor(ColorValue color) {
    miHeadingSelectedBGColor = color;
}

ColorValue DataViewInternals::iHeadingSelectedTextColor() {
    return mUsesSystemHeaders ? SystemColor(key(u"HeadingSelectedTextColor"), 0x000000u)
                              : miHeadingSelectedTextColor;
}

void DataViewInternals::set_iHeadingSelectedTextColor(ColorValue color) {
    miHeadingSelectedTextColor = color;
}

ColorValue DataViewInternals::iHeadingTextColor() {
    return mUsesSystemHeaders ? SystemColor(key(u"HeadingTextColor"), 0x000000u)
                              : miHeadingTextColor;
}

void DataViewInternals::set_iHeadingTextColor(ColorValue color) {
    assertMainThread("DataViewInternals::set_iHeadingTextColor");
    miHeadingTextColor = color;
    iRerender();
}

ColorValue DataViewInternals::iListBackgroundColorA() {
    // The two list backgrounds answer from stored system values (the ASYS and BSYS fields) instead
    // of asking SystemColor on each call, so they are as current as the last write to those
    // fields.
    return mUsesSystemColors ? miListBackgroundColorASYS : miListBackgroundColorA;
}

void DataViewInternals::set_iListBackgroundColorA(ColorValue color) {
    miListBackgroundColorA = color;
}

ColorValue DataViewInternals::iListBackgroundColorB() {
    return mUsesSystemColors ? miListBackgroundColorBSYS : miListBackgroundColorB;
}

void DataViewInternals::set_iListBackgroundColorB(ColorValue color) {
    miListBackgroundColorB = color;
}

ColorValue DataViewInternals::iListDisabledHighlightColor() {
    // Looked up again on each call, as are the other list colours below; nothing is kept here
    // between calls.
    return mUsesSystemColors ? SystemColor(key(u"ListDisabledHighlightColor"), 0x999999u)
                             : miListDisabledHighlightColor;
}

void DataViewInternals::set_iListDisabledHighlightColor(ColorValue color) {
    miListDisabledHighlightColor = color;
}

ColorValue DataViewInternals::iListDisabledTextColor() {
    return mUsesSystemColors ? SystemColor(key(u"ListDisabledTextColor"), 0x333333u)
                             : miListDisabledTextColor;
}

void DataViewInternals::set_iListDisabledTextColor(ColorValue color) {
    miListDisabledTextColor = color;
}

ColorValue DataViewInternals::iListHighlightColor() {
    return mUsesSystemColors ? SystemColor(key(u"ListHighlightColor"), 0x0000FFu)
                             : miListHighlightColor;
}

void DataViewInternals::set_iListHighlightColor(ColorValue color) {
    miListHighlightColor = color;
}

ColorValue DataViewInternals::iListHighlightedTextColor() {
    return mUsesSystemColors ? SystemColor(key(u"ListHighlightedTextColor"), 0xFFFFFFu)
                             : miListHighlightedTextColor;
}

void DataViewInternals::set_iListHighlightedTextColor(ColorValue color) {
    miListHighlightedTextColor = color;
}

ColorValue DataViewInternals::iTextColor() {
    // The grid's own colour leaves before paperTextColor, so only the system colour is subject to
    // the paper adjustment.
    if (!mUsesSystemColors) return miTextColor;
    return paperTextColor(SystemColor(key(u"TextColor"), 0x000000u), mPrintingOnPaper);
}

void DataViewInternals::set_iTextColor(ColorValue color) {
    assertMainThread("DataViewInternals::set_iTextColor");
    miTextColor = color;
    // The text colour concerns the cells, so they are invalidated here, where the heading setters
    // call iRerender.
    InvalidateAllCells();
}

// Copying the system's colours.

ColorValue DataViewInternals::liveListColor(ListColorRole role) {
    const QPalette& p = palette();
    const auto valid = [](const QColor& c) { return c.isValid(); };
    // A default QColor is invalid, and it stays so for a role without a case below; a new role
    // needs its own case.
    QColor live;
    switch (role) {
    case ListColorRole::BackgroundA:
        // The emptiness test must come before the index. With one valid entry in the list,
        // BackgroundA takes that entry while BackgroundB, which needs two, falls back to the
        // palette's AlternateBase.
        live = !mojaveAlternatingContentColor.empty() && valid(mojaveAlternatingContentColor[0])
                   ? mojaveAlternatingContentColor[0]
                   : p.color(QPalette::Active, QPalette::Base);
        break;
    case ListColorRole::BackgroundB:
        live = mojaveAlternatingContentColor.size() > 1 && valid(mojaveAlternatingContentColor[1])
                   ? mojaveAlternatingContentColor[1]
                   : p.color(QPalette::Active, QPalette::AlternateBase);
        break;
    case ListColorRole::Highlight:
        live = valid(MojaveSelectedRowColor) ? MojaveSelectedRowColor
                                             : p.color(QPalette::Active, QPalette::Highlight);
        break;
    case ListColorRole::DisabledHighlight:
        // The fallback is the Inactive group, Qt's colours for a window without focus, not the
        // Disabled group that DisabledText uses.
        live = valid(MojaveSelectedRowColorDisabled)
                   ? MojaveSelectedRowColorDisabled
                   : p.color(QPalette::Inactive, QPalette::Highlight);
        break;
    case ListColorRole::DisabledText:
        live = p.color(QPalette::Disabled, QPalette::Text);
        break;
    case ListColorRole::HighlightedText:
        // Already a ColorValue, so it returns here and skips the QColor conversion at the end.
        return HighlightedTextColor();
    case ListColorRole::Text:
        live = p.color(QPalette::Active, QPalette::Text);
        break;
    }
    return imvaro::fromQColor(live);
}

// Works through the public getters and setters: with the switch on, the getters answer the
// system's colours, while the setters write the grid's own fields regardless of it. The heading
// colours are not copied, and the switch ends up off even if it was on before the call.
void DataViewInternals::iCopySystemColors() {
    assertMainThread("DataViewInternals::iCopySystemColors");
    // A closed engine keeps both its switch and its colours as they were.
    if (EngineClosed()) return;
    // Must come before the copies: with the switch off each getter would answer the grid's own
    // colour, and every copy would write a field back to itself.
    set_iUsesSystemColors(true);
    // The scheme's unset stands for a live colour, which the grid's own
    // colour cannot: with it the selection would paint nothing.
    const auto copied = [this](ColorValue value, ListColorRole role) {
        // For example, a highlight of 0x0000FF is copied as it is, while kColorUnset becomes
        // MojaveSelectedRowColor or, if that is invalid, the palette's Highlight.
        return value == imvaro::kColorUnset ? liveListColor(role) : value;
    };
    set_iListBackgroundColorA(copied(iListBackgroundColorA(), ListColorRole::BackgroundA));
    set_iListBackgroundColorB(copied(iListBackgroundColorB(), ListColorRole::BackgroundB));
    set_iListDisabledHighlightColor(
        copied(iListDisabledHighlightColor(), ListColorRole::DisabledHighlight));
    set_iListDisabledTextColor(copied(iListDisabledTextColor(), ListColorRole::DisabledText));
    set_iListHighlightColor(copied(iListHighlightColor(), ListColorRole::Highlight));
    set_iListHighlightedTextColor(
        copied(iListHighlightedTextColor(), ListColorRole::HighlightedText));
    // The one setter in this run that invalidates the cells itself; the six before it only store.
    set_iTextColor(copied(iTextColor(), ListColorRole::Text));
    // Comes last, since any getter called after it would no longer answer the system's colour;
    // from here on the getters answer the copies.
    set_iUsesSystemColors(false);
}

} // namespace TamrinDataView::Internal
