// The XML property-list format registered with QSettings: reads and writes a
// <plist><dict>…</dict></plist> document so that every value keeps its type.
// The domain object that uses it is in PrefDomain.h.
//
// Value kinds and the QVariant each is held as, in memory and after a read:
//   <string>        QString          <true/> <false/>  bool
//   <integer>       qint64 (quint64 above the signed range)
//   <real>          double           <data>  QByteArray (Base64 in the file)
//   <array>         QVariantList     <dict>  QVariantMap (nested, never a group)
// The top-level keys are QSettings' keys as they are, "/" included.
#pragma once

#include <QIODevice>
#include <QSettings>
#include <QVariant>
#include <optional>

namespace imvaro::prefs {

// The value as the property list holds it: integers of every width become
// qint64 (or quint64), float becomes double, QStringList an array, QVariantHash
// a dictionary, recursively. nullopt for anything a property list cannot hold
// (an invalid variant, dates, colours, strings with a NUL character, …), so a
// caller can refuse it before it reaches the file.
std::optional<QVariant> toPropertyListValue(const QVariant& value);

// QSettings' read and write functions. The reader answers false for anything
// that is not a well-formed property list with a dictionary at the top; the
// writer answers false when a value cannot be written or the device fails.
bool readPropertyList(QIODevice& device, QSettings::SettingsMap& map);
bool writePropertyList(QIODevice& device, const QSettings::SettingsMap& map);

// The registered format (extension "plist", case-sensitive keys), registered
// once on first use; safe to call from any thread.
QSettings::Format propertyListFormat();

} // namespace imvaro::prefs
