// The property-list reader and writer on their own: documents written by hand
// and by other writers, malformed documents, values the format cannot hold.
#include "platform/prefs/PropertyList.h"

#include <QBuffer>
#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

using namespace imvaro::prefs;

namespace {

// QBuffer takes a pointer to an array it may change, hence the copy. The result is the reader's
// own verdict; the map is filled in for the caller.
bool read(const QByteArray& document, QSettings::SettingsMap& map) {
    QByteArray bytes = document;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPropertyList(buffer, map);
}

// Wraps the body in a well-formed outer document, so that in the malformed cases the body alone is
// at fault.
QByteArray inPlist(const QByteArray& dictBody) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + dictBody + "</dict></plist>";
}

} // namespace

TEST(PropertyList, ReadsAnIndentedDocumentOfAnotherWriter) {
    const QByteArray document = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- written by hand -->
<plist version="1.0">
<dict>
	<key>Presets</key>
	<array>
		<dict>
			<key>Label</key>
			<string>Web &amp; mail</string>
			<key>Size</key>
			<real> +500 </real>
			<key>Mode</key>
			<integer>
				1
			</integer>
		</dict>
	</array>
	<key>watermarkimage</key>
	<data>
	AAEC
	/w==
	</data>
	<key>cdata</key>
	<string>a<![CDATA[<b>]]>c</string>
	<key>big</key>
	<integer>+18446744073709551615</integer>
	<key>up</key>
	<real>+infinity</real>
	<key>emptyDict</key>
	<dict>
	</dict>
	<key>off</key>
	<false/>
</dict>
</plist>
)";
    QSettings::SettingsMap map;
    ASSERT_TRUE(read(document, map));
    // value(0) on an empty list, or on something that is no list, gives an invalid QVariant, so a
    // wrong shape fails the checks below instead of crashing.
    const QVariantMap preset = map.value("Presets").toList().value(0).toMap();
    EXPECT_EQ(preset.value("Label"), QVariant(QString("Web & mail")));
    // The element decides the type, not the look of the number: " +500 " in a real is the double
    // 500.0, with the spaces and the plus sign accepted.
    EXPECT_EQ(preset.value("Size"), QVariant(500.0));
    EXPECT_EQ(preset.value("Mode"), QVariant(qint64(1)));
    // The Base64 is split over indented lines: AAEC gives 00 01 02 and /w== gives ff, four bytes
    // once the white space is dropped.
    EXPECT_EQ(map.value("watermarkimage"), QVariant(QByteArray("\x00\x01\x02\xff", 4)));
    EXPECT_EQ(map.value("cdata"), QVariant(QString("a<b>c")));
    // The largest 64-bit unsigned number, 2^64 - 1, does not fit a qint64, so it must come back as
    // a quint64.
    EXPECT_EQ(map.value("big"), QVariant(std::numeric_limits<quint64>::max()));
    EXPECT_EQ(map.value("up"), QVariant(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(map.value("emptyDict"), QVariant(QVariantMap()));
    EXPECT_EQ(map.value("off"), QVariant(false));
}

TEST(PropertyList, MalformedDocumentsAreRefused) {
    // A thousand arrays, each properly closed, so the depth is the only thing wrong with the
    // document.
    QByteArray deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<array>";
    for (int i = 0; i < 1000; ++i)
        deep += "</array>";
    // Each document has a single fault, named by its label. The number limits are tried from both
    // sides: -9223372036854775809 is one below the smallest qint64, and twenty nines exceed the
    // largest quint64.
    const struct {
        const char* what;
        QByteArray document;
    } cases[] = {
        {"empty", ""},
        {"not XML", "scale=50"},
        {"cut short", "<plist><dict><key>scale</key><string>5"},
        {"no plist root", "<dict><key>a</key><true/></dict>"},
        {"top value not a dict", "<plist><array/></plist>"},
        {"two top values", "<plist><dict/><dict/></plist>"},
        {"key without value", inPlist("<key>a</key>")},
        {"value without key", inPlist("<string>a</string>")},
        {"two keys in a row", inPlist("<key>a</key><key>b</key><true/>")},
        {"unknown element", inPlist("<key>a</key><date>2001-01-01T00:00:00Z</date>")},
        {"element inside string", inPlist("<key>a</key><string>x<b/></string>")},
        {"integer with letters", inPlist("<key>a</key><integer>12abc</integer>")},
        {"empty integer", inPlist("<key>a</key><integer/>")},
        {"integer too large", inPlist("<key>a</key><integer>99999999999999999999</integer>")},
        {"negative beyond range", inPlist("<key>a</key><integer>-9223372036854775809</integer>")},
        {"real with two points", inPlist("<key>a</key><real>1.2.3</real>")},
        {"bad Base64", inPlist("<key>a</key><data>@@@@</data>")},
        {"nested too deep", inPlist("<key>a</key>" + deep)},
    };
    for (const auto& c : cases) {
        QSettings::SettingsMap map;
        EXPECT_FALSE(read(c.document, map)) << c.what;
    }
}

TEST(PropertyList, ValuesAreNormalisedOrRefused) {
    // Integers that fit become qint64 whatever their width or sign, so a quint64 5 does too; only
    // larger ones stay unsigned. Floats become doubles, and string lists and hashes become plain
    // lists and maps, at depth as well.
    const struct {
        const char* what;
        QVariant in;
        QVariant out;
    } kept[] = {
        {"int", QVariant(int(-5)), QVariant(qint64(-5))},
        {"unsigned", QVariant(uint(5)), QVariant(qint64(5))},
        {"small quint64", QVariant(quint64(5)), QVariant(qint64(5))},
        {"float", QVariant(1.5f), QVariant(1.5)},
        {"string list", QVariant(QStringList{"a"}), QVariant(QVariantList{QString("a")})},
        {"hash in list", QVariant(QVariantList{QVariantHash{{"k", true}}}),
         QVariant(QVariantList{QVariantMap{{"k", true}}})},
    };
    for (const auto& c : kept) {
        const std::optional<QVariant> out = toPropertyListValue(c.in);
        ASSERT_TRUE(out.has_value()) << c.what;
        // Checked apart from the value because QVariant finds a uint 5 and a qint64 5 equal, which
        // would hide a conversion that never happened.
        EXPECT_EQ(out->typeId(), c.out.typeId()) << c.what;
        EXPECT_EQ(*out, c.out) << c.what;
    }
    EXPECT_EQ(toPropertyListValue(QVariant(QDateTime::currentDateTime())), std::nullopt);
    // One value that cannot be stored makes the whole container refused; it is not dropped from
    // the map.
    EXPECT_EQ(toPropertyListValue(QVariant(QVariantMap{{"ok", QVariant()}})), std::nullopt);

    // The writer refuses the whole map rather than write a partial store.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(writePropertyList(buffer, {{"ok", 1}, {"date", QDateTime::currentDateTime()}}));
}
