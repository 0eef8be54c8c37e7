// The preset list in the preference domain: read, append, replace, and the
// whole numbers of a preset.
#include "app/dialogs/PresetStore.h"

#include "app/shell/Preferences.h"
#include "platform/core/errors.h"
#include "platform/core/numeric.h"
#include "platform/core/parse.h"

namespace PresetStore {

namespace {

// Looks the domain up on each call, so nothing here holds on to it between calls. `where` only
// names the calling function in the exception's text.
imvaro::prefs::PrefDomain& domain(const char* where) {
    if (!Preferences::MyPref)
        throw imvaro::NilObjectException(std::string("Preferences.MyPref in PresetStore::") +
                                         where);
    return *Preferences::MyPref;
}

void write(imvaro::prefs::PrefDomain& prefs, const QVariantList& presets) {
    // The synchronisation's result is not looked at: a failed write leaves
    // the list in memory, and nobody is told (as with every setting).
    if (prefs.SetAppValue(kPresetsKey, presets)) prefs.AppSynchronize();
}

} // namespace

// The type is compared exactly before `toList`, which would turn a stored value of another kind
// into an empty list and so hide the difference between "no list" and "an empty one".
std::optional<QVariantList> readPresets() {
    const std::optional<QVariant> stored = domain("readPresets").CopyAppValue(kPresetsKey);
    if (!stored || stored->typeId() != QMetaType::QVariantList) return std::nullopt;
    return stored->toList();
}

// All presets live under one key, so appending means copying the list out, adding to the copy and
// setting the whole list again.
bool appendPreset(const QVariantMap& preset) {
    imvaro::prefs::PrefDomain& prefs = domain("appendPreset");
    const std::optional<QVariant> stored = prefs.CopyAppValue(kPresetsKey);
    if (!stored || stored->typeId() != QMetaType::QVariantList) return false;
    QVariantList presets = stored->toList();
    presets.append(preset);
    // True means the domain took the new list; the synchronisation's result does not change the
    // answer.
    if (!prefs.SetAppValue(kPresetsKey, presets)) return false;
    prefs.AppSynchronize();
    return true;
}

void replacePresets(const QVariantList& presets) {
    write(domain("replacePresets"), presets);
}

// Without the type check, `toMap` would make an empty preset out of a text or a number.
std::optional<QVariantMap> asPreset(const QVariant& entry) {
    if (entry.typeId() != QMetaType::QVariantMap) return std::nullopt;
    return entry.toMap();
}

// A label stored as a number counts as none: 5 gives empty text, not "5".
QString labelOf(const QVariantMap& preset) {
    const QVariant label = preset.value(kLabelKey);
    return label.typeId() == QMetaType::QString ? label.toString() : QString();
}

std::optional<std::int64_t> wholeNumberOf(const QVariantMap& preset, const QString& key) {
    const auto found = preset.constFind(key);
    // A missing key has to be told apart here, since `value()` would yield an invalid variant that
    // ends in the default case as 0.
    if (found == preset.constEnd()) return std::nullopt;
    const QVariant& value = *found;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        // `toLongLong` would turn values from 2^63 up negative; through double they saturate
        // instead.
        return imvaro::toInt64Saturating(double(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return imvaro::toInt64Saturating(value.toDouble());
    case QMetaType::QString:
        return imvaro::parseWholeNumber(value.toString());
    default:
        return 0;
    }
}

} // namespace PresetStore
