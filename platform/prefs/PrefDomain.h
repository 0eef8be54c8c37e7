// One per-user preference domain: typed property-list values under text keys,
// kept in one XML property-list file through QSettings. The typed store of the
// application (text, Boolean, picture) sits on top of it in app/shell.
//
// Where the file is: for the identifier "org.imvaro.Imvaro",
//   QStandardPaths::GenericConfigLocation/org.imvaro.Imvaro.plist
// (~/.config/org.imvaro.Imvaro.plist), unless a file path is given.
//
// Durability: AppSynchronize writes through QSettings, which in Qt 6 writes a
// custom format through QSaveFile (a temporary file in the same folder, flushed
// and renamed over the store) under a "<file>.lock" lock file, so a crash in
// the middle of a write leaves the previous file whole.
//
// Threads: an object belongs to the thread that uses it; QSettings is
// reentrant, not thread-safe.
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace imvaro::prefs {

class PrefDomain {
public:
    // The domain of an application identifier, in the standard place or in the
    // given file. A file that cannot be read as a property list is moved aside
    // to "<file>.corrupt" (kept for inspection) and the domain starts empty.
    explicit PrefDomain(const QString& identifier, const QString& filePath = {});
    ~PrefDomain();
    PrefDomain(const PrefDomain&) = delete;
    PrefDomain& operator=(const PrefDomain&) = delete;

    static QString defaultFilePath(const QString& identifier);

    const QString& identifier() const { return mIdentifier; }
    const QString& filePath() const { return mFilePath; }

    // The value under the key (normalised as in PropertyList.h), or nullopt
    // when the key holds nothing or is empty.
    std::optional<QVariant> CopyAppValue(const QString& key) const;
    // Stores the value under the key, replacing what was there, in memory until
    // the next AppSynchronize. False, and nothing stored, for an empty key or a
    // value that a property list cannot hold.
    bool SetAppValue(const QString& key, const QVariant& value);
    // Writes pending changes to the file; true when this attempt went without
    // error.
    bool AppSynchronize();

private:
    void reopen();

    QString mIdentifier;
    QString mFilePath;
    std::unique_ptr<QSettings> mSettings;
};

} // namespace imvaro::prefs
