// The application object's settings: the first start's defaults, the fix-ups
// of stored texts on load, the keys and stored forms written at close, the
// watermark kept whole from one run to the next, and the built-in pictures.
#include "app/shell/App.h"
#include "app/shell/BuiltinPictures.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/Preferences.h"
#include "platform/picture/limits.h"
#include "tests/app/app_settings_fixture.h"
#include "tests/platform/picture/picture_fixtures.h"
#include "tests/support/fixtures.h"

#include <QBuffer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AppSettingsTest : public testing::Test {
protected:
    void TearDown() override {
        Preferences::MyPref.reset();
        // The next test finds App as every test starts.
        testapp::resetAppSettings();
    }

    App& app = App::instance();
    testsupport::TempDir mDir;
    QString mStore = mDir.file("org.imvaro.Imvaro.plist");

    // Writes the texts into the store as a previous run would have, then opens.
    void openWith(const std::vector<std::pair<QString, QString>>& texts) {
        Preferences::initprefs("Imvaro", mStore);
        for (const auto& [key, text] : texts)
            Preferences::prefaddstringvalue(key, text);
        app.Event_Open(mStore);
    }
};

QImage pictureOf(QSize size, QColor colour) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

TEST_F(AppSettingsTest, FirstStartGivesTheDefaults) {
    app.Event_Open(mStore);
    EXPECT_EQ(app.mode, 0);
    EXPECT_EQ(app.scale(), 100);
    EXPECT_EQ(app.quality, 85);
    EXPECT_TRUE(app.preserveDate);
    EXPECT_TRUE(app.warnoverwrite);
    const WatermarkSettings w = app.watermarkSnapshot();
    EXPECT_FALSE(w.watermark);
    EXPECT_EQ(w.watermarkhalign, 1);
    EXPECT_EQ(w.watermarkvalign, 1);
    EXPECT_EQ(w.watermarkBlendMode, 1);
    const QImage example = WatermarkExample();
    ASSERT_FALSE(example.isNull());
    EXPECT_EQ(w.watermarkimage.size(), example.size());
    // Compared as the compositor takes it: premultiplied, in which a grey
    // pixel with alpha does not come back bit for bit.
    EXPECT_EQ(w.watermarkimage.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              example.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(AppSettingsTest, StoredTextsAreFixedUpOnLoad) {
    struct Case {
        const char* key;
        const char* stored; // nullptr: not stored at all
        std::int64_t loaded;
    };
    const Case cases[] = {
        // Only 0 (nothing stored, no number) is replaced; any other value,
        // a negative one included, is used unchanged.
        {"scale", "0", 100},
        {"scale", "abc", 100},
        {"scale", "250", 250}, // by percent (no mode stored), past the slider's 100
        {"scale", "-40", -40},
        {"scale", "1", 1},
        {"scale", "12.9", 12},
        {"quality", "0", 85},
        {"quality", "12.9", 12},
        {"quality", "", 85},
        {"quality", "-3.7", -3},
        {"quality", "101", 101},
        {"quality", "2", 2},
        {"scalemode", "1", 1},
        {"scalemode", "x", 0},
        {"scalemode", "7", 7},
        {"watermarkhalign", "x", 0},
        {"watermarkhalign", nullptr, 1},
        {"watermarkhalign", "2", 2},
        {"watermarkvalign", "0", 0},
        {"watermarkBlendMode", "17", 17},
        {"watermarkblendmode", "17", 1}, // keys are case-exact
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        mStore = dir.file("org.imvaro.Imvaro.plist");
        if (c.stored)
            openWith({{QString::fromLatin1(c.key), QString::fromLatin1(c.stored)}});
        else
            openWith({});
        const QString key = QString::fromLatin1(c.key);
        const std::int64_t got = key == "scale"             ? app.scale()
                                 : key == "quality"         ? app.quality.load()
                                 : key == "scalemode"       ? app.mode.load()
                                 : key == "watermarkhalign" ? app.watermarkhalign()
                                 : key == "watermarkvalign" ? app.watermarkvalign()
                                                            : app.watermarkBlendMode();
        EXPECT_EQ(got, c.loaded) << c.key << " = " << (c.stored ? c.stored : "(missing)");
    }
}

// No range of a control applies to what is stored: a scale is used in
// whichever mode it was stored with.
TEST_F(AppSettingsTest, AStoredScaleIsUsedWhateverItsMode) {
    const struct {
        const char* mode;
        const char* scale;
        std::int64_t loadedMode;
        std::int64_t loadedScale;
    } cases[] = {
        {"1", "2500", 1, 2500}, {"1", "2000", 1, 2000}, {"0", "1500", 0, 1500},
        {"3", "1500", 3, 1500}, {"1", "0", 1, 100},     {"0", "-7", 0, -7},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        mStore = dir.file("org.imvaro.Imvaro.plist");
        openWith({{"scalemode", c.mode}, {"scale", c.scale}});
        EXPECT_EQ(app.mode, c.loadedMode) << c.mode << " " << c.scale;
        EXPECT_EQ(app.scale(), c.loadedScale) << c.mode << " " << c.scale;
    }
}

TEST_F(AppSettingsTest, CloseWritesEveryKeyInItsStoredForm) {
    app.Event_Open(mStore);
    app.mode = 1;
    app.set_scale(640);
    app.quality = 70;
    app.preserveDate = false;
    app.set_watermark(true);
    app.set_watermarkhalign(2);
    app.set_watermarkBlendMode(24);
    app.Event_Close();

    // A fresh reader of the same file, as the next start is.
    Preferences::initprefs("Imvaro", mStore);
    const auto stored = [](const char* key) { return Preferences::MyPref->CopyAppValue(key); };
    const std::pair<const char*, const char*> texts[] = {
        {"scalemode", "1"},       {"scale", "640"},         {"quality", "70"},
        {"watermarkhalign", "2"}, {"watermarkvalign", "1"}, {"watermarkBlendMode", "24"},
    };
    for (const auto& [key, text] : texts) {
        ASSERT_TRUE(stored(key).has_value()) << key;
        EXPECT_EQ(stored(key)->typeId(), QMetaType::QString) << key;
        EXPECT_EQ(stored(key)->toString(), QString::fromLatin1(text)) << key;
    }
    const std::pair<const char*, bool> booleans[] = {
        {"preservedate", false}, {"warnoverwrite", true}, {"watermark", true}};
    for (const auto& [key, value] : booleans) {
        ASSERT_TRUE(stored(key).has_value()) << key;
        EXPECT_EQ(stored(key)->typeId(), QMetaType::Bool) << key;
        EXPECT_EQ(stored(key)->toBool(), value) << key;
    }
    ASSERT_TRUE(stored("watermarkimage").has_value());
    EXPECT_EQ(stored("watermarkimage")->typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(stored("watermarkimage")->toByteArray().startsWith("\x89PNG"));
    EXPECT_EQ(Preferences::prefgetpicturevalue("watermarkimage").size(), WatermarkExample().size());
}

// Close stores the values as they are, so a stored value out of a control's
// range comes back unchanged at the next start.
TEST_F(AppSettingsTest, CloseStoresTheValuesAsTheyAre) {
    const struct {
        std::int64_t mode, scale, quality;
        const char *storedMode, *storedScale, *storedQuality;
    } cases[] = {
        {1, -640, 101, "1", "-640", "101"},
        {0, 150, 1, "0", "150", "1"},
        {9, 50, 40, "9", "50", "40"},
        {1, 2500, 100, "1", "2500", "100"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        mStore = dir.file("org.imvaro.Imvaro.plist");
        app.Event_Open(mStore);
        app.mode = c.mode;
        app.set_scale(c.scale);
        app.quality = c.quality;
        app.Event_Close();
        Preferences::initprefs("Imvaro", mStore);
        const auto text = [](const char* key) {
            return Preferences::prefgetstringvalue(QString::fromLatin1(key), "missing");
        };
        const std::string what = std::to_string(c.mode) + " " + std::to_string(c.scale) + " " +
                                 std::to_string(c.quality);
        EXPECT_EQ(text("scalemode"), c.storedMode) << what;
        EXPECT_EQ(text("scale"), c.storedScale) << what;
        EXPECT_EQ(text("quality"), c.storedQuality) << what;
        app.Event_Open(mStore);
        EXPECT_EQ(std::tuple(app.mode.load(), app.scale(), app.quality.load()),
                  std::tuple(c.mode, c.scale, c.quality))
            << what;
    }
}

TEST_F(AppSettingsTest, AnUnchangedRunStoresTheSameValuesAgain) {
    app.Event_Open(mStore);
    app.Event_Close();
    const QByteArray first = testsupport::readAll(mStore);
    app.Event_Open(mStore);
    app.Event_Close();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(testsupport::readAll(mStore), first);
    EXPECT_EQ(Preferences::prefgetstringvalue("scale", {}), "100");
    EXPECT_EQ(Preferences::prefgetstringvalue("quality", {}), "85");
}

TEST_F(AppSettingsTest, ADroppedWatermarkComesBackWholeAfterARestart) {
    const QSize example = WatermarkExample().size();
    ASSERT_FALSE(example.isEmpty());
    // Pictures with transparency are held premultiplied, so a half-transparent
    // colour is compared in that form.
    constexpr auto kHeld = QImage::Format_ARGB32_Premultiplied;
    const QColor mark =
        pictureOf({1, 1}, QColor(200, 40, 90, 128)).convertToFormat(kHeld).pixelColor(0, 0);
    const auto restartWith = [&](const QImage& dropped) {
        app.Event_Open(mStore);
        app.set_watermarkimage(dropped); // what a drop on the settings' well does
        app.Event_Close();
        app.set_watermarkimage(QImage());
        app.Event_Open(mStore);
        return app.watermarkimage().convertToFormat(kHeld);
    };
    // Larger and smaller than the example, and of another shape: each whole,
    // pixel for pixel, its far corner included.
    for (const QSize size : {example + QSize(300, 220), example / 2, QSize(40, 400)}) {
        QImage dropped = pictureOf(size, Qt::blue);
        dropped.setPixelColor(0, 0, mark);
        dropped.setPixelColor(size.width() - 1, size.height() - 1, Qt::red);
        EXPECT_EQ(restartWith(dropped), dropped.convertToFormat(kHeld)) << size.width();
    }
}

// The crc of a PNG chunk (type and data).
quint32 pngCrc(QByteArrayView data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header declares a picture of that size, checksum right.
QByteArray pngDeclaring(int side) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pictureOf({8, 8}, Qt::red).save(&buffer, "PNG");
    const qsizetype ihdr = png.indexOf("IHDR");
    const auto put32 = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put32(ihdr + 4, quint32(side));
    put32(ihdr + 8, quint32(side));
    put32(ihdr + 17, pngCrc(QByteArrayView(png).sliced(ihdr, 17)));
    return png;
}

// A stored watermark is read as every picture file is: one the readers
// refuse (a JPEG of too many scans, a size beyond what a watermark may be,
// bytes that are no picture) is never decoded; the example takes its place
// without a word, and every other setting is kept. (Decoded unchecked,
// 20,000 scans held the start for a minute and 16384 x 16384 took a
// gigabyte.)
TEST_F(AppSettingsTest, AStoredWatermarkTheReadersRefuseIsReplacedByTheExampleSilently) {
    QStringList reports;
    imvaro::ErrorReport::set_reporter([&reports](const QString& m) { reports << m; });
    const QImage small = testsupport::patternImage(24, 16);
    const QByteArray manyScans =
        picturefixtures::jpegWithScans(small, imvaro::picture::kMaxJpegScans + 268);
    ASSERT_FALSE(manyScans.isEmpty());
    const struct {
        const char* what;
        QByteArray stored;
    } refused[] = {
        {"768 scans", manyScans},
        {"declares 16384 x 16384", pngDeclaring(16384)},
        {"declares 8193 x 8193", pngDeclaring(8193)},
        {"no picture", QByteArray("Not a picture at all.")},
    };
    const QImage example = WatermarkExample().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        reports.clear();
        // As the next start finds the store.
        Preferences::initprefs("Imvaro", mStore);
        for (const auto& [key, text] :
             std::vector<std::pair<QString, QString>>{{"scalemode", "1"},
                                                      {"scale", "640"},
                                                      {"quality", "70"},
                                                      {"watermarkhalign", "2"},
                                                      {"watermarkBlendMode", "0"}})
            Preferences::prefaddstringvalue(key, text);
        Preferences::prefaddbooleanvalue("watermark", true);
        ASSERT_TRUE(Preferences::MyPref->SetAppValue("watermarkimage", c.stored));
        ASSERT_TRUE(Preferences::MyPref->AppSynchronize());
        app.Event_Open(mStore);
        const WatermarkSettings w = app.watermarkSnapshot();
        EXPECT_EQ(w.watermarkimage.convertToFormat(QImage::Format_ARGB32_Premultiplied), example);
        EXPECT_TRUE(w.watermark);
        EXPECT_EQ(w.watermarkhalign, 2);
        EXPECT_EQ(w.watermarkBlendMode, 0);
        EXPECT_EQ(app.mode, 1);
        EXPECT_EQ(app.scale(), 640);
        EXPECT_EQ(app.quality, 70);
        // A report is posted to the main thread: let it arrive, if any.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
        // The next Close stores the example in its place.
        app.Event_Close();
        EXPECT_EQ(Preferences::prefgetpicturevalue("watermarkimage").size(), example.size());
    }
    // Within every limit: taken as stored, and nothing said.
    reports.clear();
    const QByteArray fewScans =
        picturefixtures::jpegWithScans(small, imvaro::picture::kMaxJpegScans);
    ASSERT_TRUE(Preferences::MyPref->SetAppValue("watermarkimage", fewScans));
    ASSERT_TRUE(Preferences::MyPref->AppSynchronize());
    app.Event_Open(mStore);
    EXPECT_EQ(app.watermarkimage().size(), small.size());
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.isEmpty());
    imvaro::ErrorReport::set_reporter({});
}

TEST(BuiltinPictures, EachLoadsOnceAndIsShared) {
    QImage (*const accessors[])() = {sunsetpic, Imvaro,    batchIMG,     SettingsIMG,
                                     ScaleIMG,  EfectIMG,  CropIMG,      rotRight,
                                     rotLeft,   ExportIMG, ExportAllIMG, WatermarkExample};
    for (auto accessor : accessors) {
        const QImage first = accessor();
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(accessor().cacheKey(), first.cacheKey());
    }
    EXPECT_TRUE(WatermarkExample().hasAlphaChannel());
    EXPECT_TRUE(imvaro::builtinPicture("no such picture").isNull());
}

} // namespace
