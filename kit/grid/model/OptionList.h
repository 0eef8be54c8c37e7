// The choices of a pop-up cell or column: options, a tag per option and the
// chosen index. Lists share their option and tag arrays with their clones, so
// a clone per cell costs no copy of the choices while keeping its own index.
#pragma once

#include "kit/grid/model/ModelTypes.h"

#include <QStringList>

namespace TamrinDataView {

class OptionList {
public:
    using Array = std::shared_ptr<VariantArray>;

    // No choices, nothing chosen.
    OptionList() = default;
    // The choices true and false, with the one matching b chosen.
    explicit OptionList(bool b);
    // Appends every text as a choice; index is stored as given.
    OptionList(std::int64_t index, const QStringList& options);
    // Takes the caller's arrays themselves, not copies; a null options array
    // is refused (NilObjectException), a null tags array means no tags.
    OptionList(std::int64_t index, Array options, Array tags = nullptr);

    // The chosen position; -1 or any position outside Options chooses nothing.
    std::int64_t Index = -1;
    Array Options = std::make_shared<VariantArray>();
    // May be shorter than Options: a missing tag is nil.
    Array Tags = std::make_shared<VariantArray>();

    // The chosen option as text, "" when nothing is chosen. The setter chooses
    // the first option whose text matches without regard to case.
    QString StringValue() const;
    void set_StringValue(const QString& text);
    // The chosen option's tag, nil without one. The setter chooses the first
    // option whose tag equals value.
    Variant Tag() const;
    void set_Tag(const Variant& value);
    // The chosen option; a String "" (not nil) when nothing is chosen.
    Variant Value() const;
    void set_Value(const Variant& value);

    // Adds a choice; a nil tag leaves Tags as it is.
    void AppendOption(const Variant& option, const Variant& tag = Variant());
    // A new list with this one's index, sharing both arrays.
    OptionListRef Clone() const;
    explicit operator QString() const { return StringValue(); }
};

} // namespace TamrinDataView
