// A grid column's descriptor: identity, heading, value and cell type, width
// expressions and their resolved sizes, text and heading style, colours, a
// cell container and an option list. New columns copy one shared prototype.
// The data source keeps the columns (DataSource_columns.cpp); the engine's
// layout resolves the widths.
#pragma once

#include "kit/grid/model/ModelTypes.h"
#include "platform/core/color.h"

namespace TamrinDataView {

class ListColumn {
public:
    // A copy of the prototype (defaults()).
    ListColumn();
    // A copy of source; with none, the initial values below.
    explicit ListColumn(const ListColumn* source);
    ListColumn(const ListColumn&) = delete;
    ListColumn& operator=(const ListColumn&) = delete;

    // The prototype itself, created with the initial values on first use.
    // Main thread only, like everything of the grid.
    static ListColumnRef defaults();
    // Replaces the prototype; null makes the next read create a fresh one.
    static void set_defaults(ListColumnRef prototype);
    static void resetDefaults();

    // Colours: all ones is unset, the grid's own colour applies. A size,
    // alignment or wrap mode of 0 and an empty font likewise leave the
    // grid's setting in force.
    std::int64_t Alignment = 0;
    std::int64_t AlignmentOffset = 0; // position used for decimal alignment
    bool AutoResizable = true;
    imvaro::ColorValue BGColor = imvaro::kColorUnset;
    CellContainerRef CellContainer;
    std::int64_t CheckAllCheckBoxState = 0;
    QString FieldName;
    QString FormatString;
    bool HasCheckAllCheckBox = false;
    QString Heading;
    std::int64_t HeadingAlignment = 0;
    imvaro::ColorValue HeadingBGColor = imvaro::kColorUnset;
    imvaro::ColorValue HeadingSelectedTextColor = imvaro::kColorUnset;
    bool HeadingTextBold = false;
    imvaro::ColorValue HeadingTextColor = imvaro::kColorUnset;
    QString HeadingTextFont;
    bool HeadingTextItalic = false;
    std::int64_t HeadingTextSize = 0;
    std::int64_t HeadingTextWrapMode = 0;
    std::int64_t HeadingVerticalAlignment = 0;
    bool Hidden = false;
    std::uint32_t ID = 0;   // the high half of the column's cell keys
    std::int64_t Index = 0; // place in insertion order, kept by the data source
    std::int64_t LeftActual = 0;
    std::int64_t LeftScaled = 0;
    std::int64_t MaxWidthActual = -1;
    QString MaxWidthExpression;
    std::int64_t MinWidthActual = 50;
    QString MinWidthExpression = QStringLiteral("5");
    OptionListRef OptionList;
    std::int64_t SortDirection = -1;
    Variant Tag;
    bool TextBold = false;
    imvaro::ColorValue TextColor = imvaro::kColorUnset;
    QString TextFont;
    bool TextItalic = false;
    std::int64_t TextSize = 0;
    std::int64_t TextWrapMode = -1;
    std::int64_t Type = CellTypeDefault;
    bool UserResizable = true;
    std::int64_t VarType = -1; // value type code of the last value stored; -1 none yet
    std::int64_t VerticalAlignment = 0;
    std::int64_t WidthActual = 0;
    QString WidthExpression = QStringLiteral("*");
    std::int64_t WidthScaled = 0;

    // A new column from the prototype, then every field of this one.
    ListColumnRef Clone() const;
    // Copies every field into target, ID and Index included. The container
    // and tag are shared; the option list is given as a clone, and a column
    // without one leaves the target's list as it was.
    void copyDataTo(ListColumn& target) const;
};

} // namespace TamrinDataView
