// The application object: settings access, loading and saving the settings.
// Its members that reach the windows (documents from the system, the front
// editor, the application-level menu commands) are in app/start, above the
// windows.
#include "app/shell/App.h"

#include "app/shell/BuiltinPictures.h"
#include "app/shell/MenuRouting.h"
#include "app/shell/Preferences.h"
#include "platform/core/parse.h"

namespace {

// The settings keys, case-exact.
const QString kScaleModeKey = QStringLiteral("scalemode");
const QString kScaleKey = QStringLiteral("scale");
const QString kQualityKey = QStringLiteral("quality");
const QString kPreserveDateKey = QStringLiteral("preservedate");
const QString kWarnOverwriteKey = QStringLiteral("warnoverwrite");
const QString kWatermarkKey = QStringLiteral("watermark");
const QString kWatermarkImageKey = QStringLiteral("watermarkimage");
const QString kWatermarkHAlignKey = QStringLiteral("watermarkhalign");
const QString kWatermarkVAlignKey = QStringLiteral("watermarkvalign");
const QString kWatermarkBlendModeKey = QStringLiteral("watermarkBlendMode");

std::int64_t storedWholeNumber(const QString& key, const QString& defaultText) {
    return imvaro::parseWholeNumber(Preferences::prefgetstringvalue(key, defaultText));
}

void storeWholeNumber(const QString& key, std::int64_t value) {
    Preferences::prefaddstringvalue(key, QString::number(value));
}

} // namespace

// ---- Construction and settings -------------------------------------------------

App& App::instance() {
    static App app;
    return app;
}

App::App()
    : mMenuHandlers(std::make_unique<imvaro::MenuHandlerTable>()) {
    mMenuHandlers->setObjectName(QStringLiteral("App"));
}

App::~App() = default;

#define IMVARO_WATERMARK_FIELD(type, name)                                                         \
    type App::name() const {                                                                       \
        std::lock_guard lock(mWatermarkLock);                                                      \
        return mWatermark.name;                                                                    \
    }                                                                                              \
    void App::set_##name(type value) {                                                             \
        std::lock_guard lock(mWatermarkLock);                                                      \
        mWatermark.name = value;                                                                   \
    }

IMVARO_WATERMARK_FIELD(bool, watermark)
IMVARO_WATERMARK_FIELD(std::int64_t, watermarkhalign)
IMVARO_WATERMARK_FIELD(std::int64_t, watermarkvalign)
IMVARO_WATERMARK_FIELD(std::int64_t, watermarkBlendMode)
#undef IMVARO_WATERMARK_FIELD

QImage App::watermarkimage() const {
    std::lock_guard lock(mWatermarkLock);
    return mWatermark.watermarkimage;
}

void App::set_watermarkimage(const QImage& value) {
    std::lock_guard lock(mWatermarkLock);
    mWatermark.watermarkimage = value;
}

WatermarkSettings App::watermarkSnapshot() const {
    std::lock_guard lock(mWatermarkLock);
    return mWatermark;
}

void App::set_watermarkSnapshot(const WatermarkSettings& value) {
    std::lock_guard lock(mWatermarkLock);
    mWatermark = value;
}

ScaleQuality::Values App::exportSettings() const {
    return ScaleQuality::Values{mode.load(), scale(), quality.load()};
}

imvaro::MenuHandlerTable& App::menuHandlers() {
    return *mMenuHandlers;
}

void App::AddMenuHandler(const QString& name, std::function<bool()> handler) {
    mMenuHandlers->AddMenuHandler(name, std::move(handler));
}

// ---- Open and Close ------------------------------------------------------------

void App::Event_Open(const QString& preferencesFile) {
    Preferences::initprefs(QStringLiteral("Imvaro"), preferencesFile);
    mode = storedWholeNumber(kScaleModeKey, QString());
    set_scale(storedWholeNumber(kScaleKey, QString()));
    quality = storedWholeNumber(kQualityKey, QString());
    preserveDate = Preferences::prefgetbooleanvalue(kPreserveDateKey, true);
    warnoverwrite = Preferences::prefgetbooleanvalue(kWarnOverwriteKey, true);

    WatermarkSettings loaded;
    loaded.watermark = Preferences::prefgetbooleanvalue(kWatermarkKey, false);
    // The stored picture whole, as it was dropped; none stored gives the
    // example. Held premultiplied, the form of every picture with
    // transparency here, so that a run that changes nothing stores the same
    // bytes again.
    // A stored picture the readers refuse (damaged, beyond the caps or
    // kMaxWatermarkPixels, a JPEG of too many scans) is replaced by the
    // example, as a missing one is; the other settings are kept.
    QImage picture = Preferences::prefgetpicturevalue(kWatermarkImageKey, kMaxWatermarkPixels);
    if (picture.isNull()) picture = WatermarkExample();
    loaded.watermarkimage = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    loaded.watermarkvalign = storedWholeNumber(kWatermarkVAlignKey, QStringLiteral("1"));
    loaded.watermarkhalign = storedWholeNumber(kWatermarkHAlignKey, QStringLiteral("1"));
    loaded.watermarkBlendMode = storedWholeNumber(kWatermarkBlendModeKey, QStringLiteral("1"));
    set_watermarkSnapshot(loaded);

    // Nothing stored or no number (0) is read as the default; any other value
    // is used as it was stored.
    const ScaleQuality::Values loadedValues = ScaleQuality::loadedSettings(exportSettings());
    set_scale(loadedValues.scale);
    quality = loadedValues.quality;
    // The Window menu needs no hand-over here: every window's menu bar lists
    // the open windows itself when its Window menu opens.
}

void App::Event_Close() {
    const WatermarkSettings current = watermarkSnapshot();
    storeWholeNumber(kScaleModeKey, mode);
    storeWholeNumber(kScaleKey, scale());
    storeWholeNumber(kQualityKey, quality);
    Preferences::prefaddbooleanvalue(kPreserveDateKey, preserveDate);
    Preferences::prefaddbooleanvalue(kWarnOverwriteKey, warnoverwrite);
    Preferences::prefaddbooleanvalue(kWatermarkKey, current.watermark);
    Preferences::prefaddpicturevalue(kWatermarkImageKey, current.watermarkimage);
    storeWholeNumber(kWatermarkHAlignKey, current.watermarkhalign);
    storeWholeNumber(kWatermarkVAlignKey, current.watermarkvalign);
    storeWholeNumber(kWatermarkBlendModeKey, current.watermarkBlendMode);
}
