// The typed preference store: defaults, empty text, pictures as PNG data,
// case-exact keys, the preset list beside the settings, and a stored value of
// the wrong type reading as missing.
#include "app/shell/Preferences.h"
#include "platform/core/errors.h"
#include "platform/prefs/PropertyList.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives each test its own store file in a temporary directory, reached through the global MyPref
// that the Preferences functions use.
class PreferencesTest : public testing::Test {
protected:
    void SetUp() override { Preferences::initprefs("Imvaro", mStore); }
    // Drops the global store so that none of it carries over into the next test. It also holds for
    // a test that has already reset it.
    void TearDown() override { Preferences::MyPref.reset(); }

    // The store as a fresh reader of the file sees it.
    QSettings::SettingsMap onDisk() const {
        // Parses the file by path and does not ask MyPref, so a value held only in memory would
        // not be found.
        QFile file(mStore);
        QSettings::SettingsMap map;
        // The parser runs only if the file opened. A failure is recorded and the map still
        // returned, because ASSERT macros cannot be used in a function that returns a value.
        if (!file.open(QIODevice::ReadOnly) || !imvaro::prefs::readPropertyList(file, map))
            ADD_FAILURE() << "store not readable";
        return map;
    }

    // Goes past the typed setters to plant values of types they do not write. A failed ASSERT
    // leaves only this helper; the calling test carries on.
    void storeRaw(const QString& key, const QVariant& value) {
        ASSERT_TRUE(Preferences::MyPref->SetAppValue(key, value));
        ASSERT_TRUE(Preferences::MyPref->AppSynchronize());
    }

    // Must stay declared before mStore, whose initialiser uses it: members are initialised in
    // declaration order.
    testsupport::TempDir mDir;
    QString mStore = mDir.file("org.imvaro.Imvaro.plist");
};

// Opaque, half-transparent and clear pixels, each of its own colour.
QImage transparentPicture() {
    QImage picture(7, 5, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. The fill makes rows 2 to 4 clear, as the loop sets only
    // rows 0 and 1.
    picture.fill(Qt::transparent);
    for (int x = 0; x < 7; ++x) {
        picture.setPixelColor(x, 0, QColor(200, 30 * x, 10, 255));
        picture.setPixelColor(x, 1, QColor(20, 40, 30 * x, 128));
    }
    return picture;
}

} // namespace

// SetUp passes just "Imvaro", yet both the recorded name and the open store must carry the full
// domain.
TEST_F(PreferencesTest, DomainIsTheApplicationsOwn) {
    EXPECT_EQ(Preferences::appname, "org.imvaro.Imvaro");
    EXPECT_EQ(Preferences::MyPref->identifier(), "org.imvaro.Imvaro");
}

// The two boolean reads use opposite defaults, so a getter with a fixed answer would fail one of
// them.
TEST_F(PreferencesTest, NothingStoredGivesTheDefaults) {
    EXPECT_EQ(Preferences::prefgetstringvalue("scale", ""), "");
    EXPECT_EQ(Preferences::prefgetstringvalue("watermarkhalign", "1"), "1");
    EXPECT_TRUE(Preferences::prefgetbooleanvalue("preservedate", true));
    EXPECT_FALSE(Preferences::prefgetbooleanvalue("watermark", false));
    EXPECT_TRUE(Preferences::prefgetpicturevalue("watermarkimage").isNull());
}

// No test code synchronizes between a write and the disk read, so each setter must have flushed
// the file itself.
TEST_F(PreferencesTest, EachWriteIsOnDiskInItsStoredForm) {
    Preferences::prefaddstringvalue("scale", "100");
    EXPECT_EQ(onDisk().value("scale"), QVariant(QString("100")));
    Preferences::prefaddbooleanvalue("preservedate", false);
    EXPECT_EQ(onDisk().value("preservedate"), QVariant(false));
    Preferences::prefaddpicturevalue("watermarkimage", transparentPicture());
    const QVariant png = onDisk().value("watermarkimage");
    EXPECT_EQ(png.typeId(), QMetaType::QByteArray);
    // These eight bytes are the PNG signature, which shows that the data is an encoded file and
    // not raw pixels.
    EXPECT_TRUE(png.toByteArray().startsWith("\x89PNG\r\n\x1a\n"));

    EXPECT_EQ(Preferences::prefgetstringvalue("scale", ""), "100");
    // The default is the opposite of the stored value, so falling back to it would show.
    EXPECT_FALSE(Preferences::prefgetbooleanvalue("preservedate", true));
}

TEST_F(PreferencesTest, StoredEmptyTextIsNotTheDefault) {
    Preferences::prefaddstringvalue("watermarkhalign", "");
    EXPECT_EQ(Preferences::prefgetstringvalue("watermarkhalign", "1"), "");
}

TEST_F(PreferencesTest, PictureKeepsSizeAndTransparencyAndNullWritesNothing) {
    const QImage picture = transparentPicture();
    Preferences::prefaddpicturevalue("watermarkimage", picture);
    // Writing a null picture must neither remove nor replace the one stored just before.
    Preferences::prefaddpicturevalue("watermarkimage", QImage());

    const QImage back = Preferences::prefgetpicturevalue("watermarkimage");
    // Stops the test on a wrong size, so the loop never asks for pixels outside the picture.
    ASSERT_EQ(back.size(), picture.size());
    EXPECT_TRUE(back.hasAlphaChannel());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            EXPECT_EQ(back.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
}

TEST_F(PreferencesTest, KeysDifferByCase) {
    Preferences::prefaddstringvalue("watermarkblendmode", "5");
    EXPECT_EQ(Preferences::prefgetstringvalue("watermarkBlendMode", "1"), "1");
    EXPECT_EQ(Preferences::prefgetstringvalue("watermarkblendmode", "1"), "5");
}

TEST_F(PreferencesTest, SettingsLeaveThePresetListAsItWas) {
    // The first preset holds whole numbers and the second doubles, to show that rewriting the file
    // for other keys keeps both kinds.
    const QVariantList presets{
        QVariantMap{
            {"Label", "Web"}, {"Mode", qint64(0)}, {"Size", qint64(50)}, {"Quality", qint64(85)}},
        QVariantMap{{"Label", ""}, {"Mode", qint64(1)}, {"Size", 1024.0}, {"Quality", 72.5}},
    };
    storeRaw("Presets", presets);
    Preferences::prefaddstringvalue("scale", "50");
    Preferences::prefaddbooleanvalue("watermark", true);
    Preferences::prefaddpicturevalue("watermarkimage", transparentPicture());

    const QVariant stored = onDisk().value("Presets");
    EXPECT_EQ(stored, QVariant(presets));
    // QVariant compares numbers by value, so 1024.0 equals an integer 1024 and the comparison
    // above would miss a changed type.
    EXPECT_EQ(stored.toList().value(1).toMap().value("Size").typeId(), QMetaType::Double);
    EXPECT_EQ(stored.toList().value(0).toMap().value("Size").typeId(), QMetaType::LongLong);
}

// Most defaults differ from what a conversion would give: the text "false" is read with default
// true, and the number 50 with default "".
TEST_F(PreferencesTest, ValueOfAnotherTypeReadsAsMissing) {
    storeRaw("scale", qint64(50));
    storeRaw("preservedate", QString("false"));
    storeRaw("watermark", QString("True"));
    storeRaw("watermarkhalign", true);
    storeRaw("watermarkimage", QString("not data"));
    // This one has the right type, a byte array, but does not decode as a picture; it must also
    // read as null.
    storeRaw("notapicture", QByteArray("GIF89a but cut short"));
    storeRaw("quality", QVariantList{85});

    EXPECT_EQ(Preferences::prefgetstringvalue("scale", ""), "");
    EXPECT_EQ(Preferences::prefgetstringvalue("watermarkhalign", "1"), "1");
    EXPECT_EQ(Preferences::prefgetstringvalue("quality", "85"), "85");
    EXPECT_TRUE(Preferences::prefgetbooleanvalue("preservedate", true));
    EXPECT_FALSE(Preferences::prefgetbooleanvalue("watermark", false));
    EXPECT_TRUE(Preferences::prefgetpicturevalue("watermarkimage").isNull());
    EXPECT_TRUE(Preferences::prefgetpicturevalue("notapicture").isNull());
}

TEST_F(PreferencesTest, UseBeforeInitprefsIsANilObject) {
    // With no store open, reads must throw too and not quietly return the default they were given.
    Preferences::MyPref.reset();
    EXPECT_THROW(Preferences::prefgetstringvalue("scale", ""), imvaro::NilObjectException);
    EXPECT_THROW(Preferences::prefaddbooleanvalue("watermark", true), imvaro::NilObjectException);
    EXPECT_THROW(Preferences::prefgetpicturevalue("watermarkimage"), imvaro::NilObjectException);
}
