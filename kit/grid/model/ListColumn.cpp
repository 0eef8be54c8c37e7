// The column descriptor: its shared prototype and field-by-field copying.
#include "kit/grid/model/ListColumn.h"

#include "kit/grid/model/OptionList.h"

namespace TamrinDataView {

namespace {

// The process-wide prototype; the grid runs on the main thread only.
ListColumnRef& prototype() {
    // Starts out as a null reference, which defaults() reads as "not created yet". Returning the
    // slot by reference lets the functions below replace what it holds.
    static ListColumnRef instance;
    return instance;
}

} // namespace

ListColumn::ListColumn() {
    defaults()->copyDataTo(*this);
}

ListColumn::ListColumn(const ListColumn* source) {
    if (source) source->copyDataTo(*this);
}

ListColumnRef ListColumn::defaults() {
    ListColumnRef& p = prototype();
    // The null argument picks the constructor that does not consult the prototype. The default
    // constructor would call defaults() again while p is still null and recurse without end. As p
    // refers to the static slot, the assignment is what later calls find.
    if (!p) p = std::make_shared<ListColumn>(nullptr);
    return p;
}

// The given object itself becomes the prototype, not a copy, so changes the caller makes to it
// afterwards show up in columns created from then on.
void ListColumn::set_defaults(ListColumnRef column) {
    prototype() = std::move(column);
}

void ListColumn::resetDefaults() {
    // Puts a new object in the slot instead of resetting the old one's fields. A reference
    // obtained earlier from defaults() keeps the old object alive, but new columns no longer read
    // it.
    prototype() = std::make_shared<ListColumn>(nullptr);
}

ListColumnRef ListColumn::Clone() const {
    auto copy = std::make_shared<ListColumn>();
    copyDataTo(*copy);
    return copy;
}

// Both constructors and Clone() rely on this list, so a field added to the class has to be added
// here too, or new columns and clones silently keep its initial value.
void ListColumn::copyDataTo(ListColumn& target) const {
    target.Alignment = Alignment;
    target.AlignmentOffset = AlignmentOffset;
    target.AutoResizable = AutoResizable;
    target.BGColor = BGColor;
    target.CellContainer = CellContainer;
    target.CheckAllCheckBoxState = CheckAllCheckBoxState;
    target.FieldName = FieldName;
    target.FormatString = FormatString;
    target.HasCheckAllCheckBox = HasCheckAllCheckBox;
    target.Heading = Heading;
    target.HeadingAlignment = HeadingAlignment;
    target.HeadingBGColor = HeadingBGColor;
    target.HeadingSelectedTextColor = HeadingSelectedTextColor;
    target.HeadingTextBold = HeadingTextBold;
    target.HeadingTextColor = HeadingTextColor;
    target.HeadingTextFont = HeadingTextFont;
    target.HeadingTextItalic = HeadingTextItalic;
    target.HeadingTextSize = HeadingTextSize;
    target.HeadingTextWrapMode = HeadingTextWrapMode;
    target.HeadingVerticalAlignment = HeadingVerticalAlignment;
    target.Hidden = Hidden;
    target.ID = ID;
    target.Index = Index;
    target.LeftActual = LeftActual;
    target.LeftScaled = LeftScaled;
    target.MaxWidthActual = MaxWidthActual;
    target.MaxWidthExpression = MaxWidthExpression;
    target.MinWidthActual = MinWidthActual;
    target.MinWidthExpression = MinWidthExpression;
    // The cloned list has its own chosen index but still shares the option and tag arrays, so a
    // choice appended through one column's list appears in the other's. The check avoids calling
    // through a null list.
    if (OptionList) target.OptionList = OptionList->Clone();
    target.SortDirection = SortDirection;
    target.Tag = Tag;
    target.TextBold = TextBold;
    target.TextColor = TextColor;
    target.TextFont = TextFont;
    target.TextItalic = TextItalic;
    target.TextSize = TextSize;
    target.TextWrapMode = TextWrapMode;
    target.Type = Type;
    target.UserResizable = UserResizable;
    target.VarType = VarType;
    target.VerticalAlignment = VerticalAlignment;
    target.WidthActual = WidthActual;
    target.WidthExpression = WidthExpression;
    target.WidthScaled = WidthScaled;
}

} // namespace TamrinDataView
