// The list of named presets in the application's preference domain under
// "Presets": reading it, appending one preset, replacing the whole list, and
// making a preset's numbers whole. The menu that shows the list is
// PresetMenu; the window that edits it is EditPresets.
//
// Threads: main thread only, like the preference store beneath it.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace PresetStore {

// The key texts, case-exact.
inline const QString kPresetsKey = QStringLiteral("Presets");
inline const QString kLabelKey = QStringLiteral("Label");
inline const QString kModeKey = QStringLiteral("Mode");
inline const QString kSizeKey = QStringLiteral("Size");
inline const QString kQualityKey = QStringLiteral("Quality");

// The stored list, or nullopt when nothing is stored or the value is not an
// array. Entries are as stored: dictionaries (QVariantMap) with text as
// QString and numbers as qint64 or double; an entry of another kind is kept
// here for the caller to pass over.
std::optional<QVariantList> readPresets();

// Appends the preset at the end of the stored list and synchronises; false,
// and nothing stored, when no array is stored yet (the menus offer this only
// once they have found one) or the preset cannot be stored.
bool appendPreset(const QVariantMap& preset);

// Replaces the stored value by the list (an empty list writes an empty
// array) and synchronises.
void replacePresets(const QVariantList& presets);

// All three throw imvaro::NilObjectException before Preferences::initprefs.

// ---- Reading the values of one preset ----------------------------------------

// The entry as a dictionary, or nullopt when it is none.
std::optional<QVariantMap> asPreset(const QVariant& entry);
// The preset's label: its "Label" text, or empty text when it has none.
QString labelOf(const QVariantMap& preset);
// A number of a preset made whole: integers as they are, reals and texts
// truncated toward zero through the one number parser (saturating, NaN 0),
// anything else 0. nullopt when the key is missing.
std::optional<std::int64_t> wholeNumberOf(const QVariantMap& preset, const QString& key);

} // namespace PresetStore
