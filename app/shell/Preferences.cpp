// The typed preference store over the shared preference domain.
#include "app/shell/Preferences.h"

#include "platform/core/errors.h"
#include "platform/core/mainthread.h"
#include "platform/picture/readers.h"

#include <QBuffer>
#include <optional>

namespace Preferences {

QString appname;
std::shared_ptr<imvaro::prefs::PrefDomain> MyPref;

namespace {

imvaro::prefs::PrefDomain& domain(const char* where) {
    imvaro::requireMainThread(where, "the preference store is used on the main thread only");
    if (!MyPref) throw imvaro::NilObjectException(std::string("Preferences.MyPref in ") + where);
    return *MyPref;
}

void store(const char* where, const QString& key, const QVariant& value) {
    imvaro::prefs::PrefDomain& prefs = domain(where);
    if (prefs.SetAppValue(key, value))
        prefs.AppSynchronize(); // a failure leaves the value in memory; nobody is told
}

// The value under the key when it holds the type asked for.
std::optional<QVariant> typedValue(const char* where, const QString& key, QMetaType::Type type) {
    std::optional<QVariant> value = domain(where).CopyAppValue(key);
    if (!value || value->typeId() != type) return std::nullopt;
    return value;
}

} // namespace

void initprefs(const QString& name, const QString& filePath) {
    imvaro::requireMainThread("initprefs", "the preference store is used on the main thread only");
    appname = QLatin1String(kDomainPrefix) + name;
    MyPref = std::make_shared<imvaro::prefs::PrefDomain>(appname, filePath);
}

void prefaddstringvalue(const QString& key, const QString& value) {
    store("prefaddstringvalue", key, value);
}

void prefaddbooleanvalue(const QString& key, bool value) {
    store("prefaddbooleanvalue", key, value);
}

void prefaddpicturevalue(const QString& key, const QImage& value) {
    if (value.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !value.save(&buffer, "PNG")) return;
    store("prefaddpicturevalue", key, png);
}

QString prefgetstringvalue(const QString& key, const QString& defaultValue) {
    const std::optional<QVariant> value = typedValue("prefgetstringvalue", key, QMetaType::QString);
    return value ? value->toString() : defaultValue;
}

bool prefgetbooleanvalue(const QString& key, bool defaultValue) {
    const std::optional<QVariant> value = typedValue("prefgetbooleanvalue", key, QMetaType::Bool);
    return value ? value->toBool() : defaultValue;
}

QImage prefgetpicturevalue(const QString& key, std::int64_t maxPixels) {
    const std::optional<QVariant> value =
        typedValue("prefgetpicturevalue", key, QMetaType::QByteArray);
    if (!value) return {};
    // Decoded unchecked, a stored JPEG of 20,000 scans held the start for a
    // minute, and a small PNG declaring 16384 x 16384 took a gigabyte.
    const QImage picture = imvaro::picture::readPictureBytes(value->toByteArray(), maxPixels);
    if (picture.isNull()) return {};
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

} // namespace Preferences
