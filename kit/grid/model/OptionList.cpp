// The option list of pop-up cells: choosing by text, tag or value, appending
// choices with tags, and cloning with shared arrays.
#include "kit/grid/model/OptionList.h"

#include "platform/core/errors.h"

namespace TamrinDataView {

namespace {

// Tests the signed index before callers convert it to an unsigned position, where -1 would become
// a huge number. Options and Tags are checked separately because their lengths can differ.
bool within(std::int64_t index, const VariantArray& array) {
    return index >= 0 && index < std::int64_t(array.size());
}

} // namespace

OptionList::OptionList(bool b) {
    Options->push_back(Variant(true));
    Options->push_back(Variant(false));
    // Must match the order of the two choices above: true at 0, false at 1.
    Index = b ? 0 : 1;
}

OptionList::OptionList(std::int64_t index, const QStringList& options)
    : Index(index) {
    Options->reserve(std::size_t(options.size()));
    for (const QString& text : options)
        Options->push_back(Variant(text));
}

OptionList::OptionList(std::int64_t index, Array options, Array tags)
    : Index(index)
    , Options(std::move(options)) {
    // Checks the member, as the parameter has been moved from. The other methods dereference
    // Options without a test, so a null array must not get past here; null tags leave the empty
    // default array in place for the same reason.
    if (!Options) throw imvaro::NilObjectException("OptionList: options array");
    if (tags) Tags = std::move(tags);
}

QString OptionList::StringValue() const {
    return within(Index, *Options) ? (*Options)[std::size_t(Index)].toString() : QString();
}

// Without a match the index stays as it was, and the same holds for set_Tag() and set_Value().
void OptionList::set_StringValue(const QString& text) {
    for (std::size_t i = 0; i < Options->size(); ++i) {
        if ((*Options)[i].toString().compare(text, Qt::CaseInsensitive) == 0) {
            Index = std::int64_t(i);
            return;
        }
    }
}

Variant OptionList::Tag() const {
    return within(Index, *Tags) ? (*Tags)[std::size_t(Index)] : Variant();
}

void OptionList::set_Tag(const Variant& value) {
    for (std::size_t i = 0; i < Tags->size(); ++i) {
        if ((*Tags)[i] == value) {
            Index = std::int64_t(i);
            return;
        }
    }
}

Variant OptionList::Value() const {
    return within(Index, *Options) ? (*Options)[std::size_t(Index)] : Variant(QString());
}

void OptionList::set_Value(const Variant& value) {
    for (std::size_t i = 0; i < Options->size(); ++i) {
        if ((*Options)[i] == value) {
            Index = std::int64_t(i);
            return;
        }
    }
}

void OptionList::AppendOption(const Variant& option, const Variant& tag) {
    // Clones share this array, so they gain the choice too.
    Options->push_back(option);
    if (tag.isNil()) return;
    // Fills the gap left by earlier choices without tags, so the new tag lands at its option's
    // position. With three untagged options, tagging a fourth grows Tags from 0 to 4 entries, nil
    // in the first three.
    while (Tags->size() < Options->size())
        Tags->push_back(Variant());
    Tags->back() = tag;
}

OptionListRef OptionList::Clone() const {
    return std::make_shared<OptionList>(Index, Options, Tags);
}

} // namespace TamrinDataView
