// The preference domain over one QSettings object in the property-list format.
#include "platform/prefs/PrefDomain.h"

#include "platform/prefs/PropertyList.h"

#include <QFile>
#include <QStandardPaths>

namespace imvaro::prefs {

namespace {

const QString kCorruptSuffix = QStringLiteral(".corrupt");

} // namespace

PrefDomain::PrefDomain(const QString& identifier, const QString& filePath)
    : mIdentifier(identifier)
    , mFilePath(filePath.isEmpty() ? defaultFilePath(identifier) : filePath) {
    reopen();
    // QSettings reads the file as it is made. Left alone, an unreadable file
    // would be overwritten by the first write with only the new keys.
    if (mSettings->status() == QSettings::FormatError) {
        const QString aside = mFilePath + kCorruptSuffix;
        QFile::remove(aside);
        QFile::rename(mFilePath, aside);
        reopen();
    }
}

PrefDomain::~PrefDomain() = default;

QString PrefDomain::defaultFilePath(const QString& identifier) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + identifier + QStringLiteral(".plist");
}

std::optional<QVariant> PrefDomain::CopyAppValue(const QString& key) const {
    if (key.isEmpty()) return std::nullopt;
    QVariant value = mSettings->value(key);
    if (!value.isValid()) return std::nullopt;
    return value;
}

bool PrefDomain::SetAppValue(const QString& key, const QVariant& value) {
    if (key.isEmpty() || key.contains(QChar(u'\0'))) return false;
    // Stored in the form a later read gives, so a value reads back the same in
    // this run and after a restart.
    std::optional<QVariant> stored = toPropertyListValue(value);
    if (!stored) return false;
    mSettings->setValue(key, *stored);
    return true;
}

bool PrefDomain::AppSynchronize() {
    // A QSettings object keeps its first error for good. A fresh one on the
    // same file shares Qt's in-process copy of it, pending changes included,
    // so the answer below is about this attempt alone.
    if (mSettings->status() != QSettings::NoError) reopen();
    mSettings->sync();
    return mSettings->status() == QSettings::NoError;
}

void PrefDomain::reopen() {
    // The new object is made before the old one goes, so the shared copy of
    // the file stays in use throughout.
    auto fresh = std::make_unique<QSettings>(mFilePath, propertyListFormat());
    mSettings.swap(fresh);
}

} // namespace imvaro::prefs
