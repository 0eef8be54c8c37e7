// The cell format dictionary: a handful of named keys per cell, kept in a
// small vector because a cell rarely has more than two or three.
#include "kit/grid/model/ModelTypes.h"

namespace TamrinDataView {

const Variant* FormatDictionary::find(const QString& key) const {
    for (const Entry& entry : mEntries)
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) return &entry.second;
    return nullptr;
}

Variant FormatDictionary::Value(const QString& key) const {
    const Variant* found = find(key);
    return found ? *found : Variant();
}

void FormatDictionary::set_Value(const QString& key, const Variant& value) {
    for (Entry& entry : mEntries) {
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    mEntries.emplace_back(key, value);
}

bool FormatDictionary::Remove(const QString& key) {
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->first.compare(key, Qt::CaseInsensitive) == 0) {
            mEntries.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace TamrinDataView
