// The application's typed, write-through preference store: text, Boolean and
// picture (PNG data) values under case-exact keys in the application's own
// domain. The settings keys are read and written by App; the preset list lives
// in the same domain under "Presets" and is handled by the preset code through
// MyPref. The domain and its file format are in platform/prefs.
//
// Threads: main thread only (App's open and close, the preset windows); there
// is no lock.
#pragma once

#include "platform/picture/limits.h"
#include "platform/prefs/PrefDomain.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

namespace Preferences {

// The maker's reverse-domain prefix; the domain is this followed by the
// application name ("org.imvaro.Imvaro").
inline constexpr const char* kDomainPrefix = "org.imvaro.";

// Both empty until initprefs.
extern QString appname;
extern std::shared_ptr<imvaro::prefs::PrefDomain> MyPref;

// Sets appname to the prefix and the name and MyPref to a new domain for it,
// replacing both. The domain's file is its standard place, or filePath when
// one is given (tests keep their store in a temporary folder).
void initprefs(const QString& name, const QString& filePath = {});

// Each add stores the value and synchronises the domain before it returns.
// A null picture writes nothing and leaves the stored value as it was.
void prefaddstringvalue(const QString& key, const QString& value);
void prefaddbooleanvalue(const QString& key, bool value);
void prefaddpicturevalue(const QString& key, const QImage& value);

// The stored value, or the default when the key holds nothing. A value of
// another type than the one asked for counts as nothing, so it gives the
// default too (a null picture for pictures, as does data that is no picture).
// An empty stored text is returned as it is.
QString prefgetstringvalue(const QString& key, const QString& defaultValue);
bool prefgetbooleanvalue(const QString& key, bool defaultValue);
// A picture is read with a picture file's guards (header, size caps, the
// JPEG scan limit) and at most maxPixels; one refused reads as none.
QImage prefgetpicturevalue(const QString& key,
                           std::int64_t maxPixels = imvaro::picture::kMaxPixels);

// All of the above throw imvaro::NilObjectException before initprefs.

} // namespace Preferences
