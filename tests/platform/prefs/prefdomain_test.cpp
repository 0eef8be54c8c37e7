// The preference domain: every value type surviving a restart (checked in a
// second process, since QSettings caches each file within one), refused keys
// and values, a corrupt store, failed and atomic writes.
#include "platform/prefs/PrefDomain.h"
#include "platform/prefs/PropertyList.h"
#include "tests/support/fixtures.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using imvaro::prefs::PrefDomain;

namespace {

const QString kIdentifier = QStringLiteral("org.imvaro.Test");
// Names the environment variable that carries the store's path from the parent test to its child.
// Where it is unset or empty, the child's test skips itself.
constexpr const char* kFreshProcessFile = "IMVARO_PREFS_FRESH_PROCESS_FILE";
constexpr int kChildTimeoutMs = 60000;

// The two values differ where the store changes a type on the way in: an int 7 is read back as a
// qint64 7, a float 0.5 as a double, a QStringList as a QVariantList of strings.
struct Sample {
    QString key;
    QVariant written;
    QVariant expected; // what any later read gives: type and value
};

// The mode is a qint64, not an int, so that a preset can serve as its own expected value under the
// strict type check in same(). Size and quality are left as QVariant so that one preset can hold
// whole numbers and another reals.
QVariantMap preset(const QString& label, qint64 mode, const QVariant& size,
                   const QVariant& quality) {
    return {{"Label", label}, {"Mode", mode}, {"Size", size}, {"Quality", quality}};
}

// Built anew on each call. The parent writes from this list and the child compares against it, so
// the child's expectations come from the code and not from the file under test.
std::vector<Sample> samples() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The length is given because the data holds null bytes: 00 01 ff 00 P N G 00 makes 8. Without
    // it the array would end at the first null and be empty.
    const QByteArray binary("\x00\x01\xff\x00PNG\x00", 8);
    // The first preset has integers and the second reals under the same keys, so the two kinds of
    // number must stay distinct inside a list of dictionaries too.
    const QVariantList presets{preset("Web", 0, qint64(50), qint64(85)),
                               preset("", 1, 1024.5, 72.25)};
    // Inside a value, an empty key and a key with a slash are both kept as they are. An empty key
    // is refused only as the name of a preference, which RefusesWhatAPropertyListCannotHold
    // checks.
    const QVariantMap nested{{"a/b", QVariantList{QVariantMap{}, QVariantList{}, true}},
                             {"", QString("empty key")}};
    return {
        {"text", QString("Hello"), QString("Hello")},
        {"empty", QString(""), QString("")},
        {"looksLikeNumber", QString("1"), QString("1")},
        {"looksLikeBoolean", QString("True"), QString("True")},
        {"looksLikeReal", QString("12.90"), QString("12.90")},
        {"unicode", QString("Grüße — 東京 🌅"), QString("Grüße — 東京 🌅")},
        {"whitespace", QString("  two\tcells\r\nnext line  "),
         QString("  two\tcells\r\nnext line  ")},
        {"onlySpaces", QString("   "), QString("   ")},
        {"markup", QString("<b>&amp;</b> ]]> \"'"), QString("<b>&amp;</b> ]]> \"'")},
        {"control", QString("bell\a esc\x1b"), QString("bell\a esc\x1b")},
        {"yes", true, true},
        {"no", false, false},
        {"int", 7, qint64(7)},
        {"negative", qint64(-42), qint64(-42)},
        {"int64Max", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"int64Min", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
        {"uint64Max", std::numeric_limits<quint64>::max(), std::numeric_limits<quint64>::max()},
        {"tenth", 0.1, 0.1},
        {"third", 1.0 / 3.0, 1.0 / 3.0},
        {"float", 0.5f, 0.5},
        {"wholeReal", 100.0, 100.0},
        {"negativeZero", -0.0, -0.0},
        {"denormal", std::numeric_limits<double>::denorm_min(),
         std::numeric_limits<double>::denorm_min()},
        {"largest", std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
        {"infinity", -inf, -inf},
        {"nan", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()},
        {"binary", binary, binary},
        {"emptyData", QByteArray(), QByteArray()},
        {"Presets", presets, presets},
        {"emptyArray", QVariantList(), QVariantList()},
        {"stringList", QStringList{"a", "b"}, QVariantList{QString("a"), QString("b")}},
        {"hash", QVariantHash{{"k", 1}}, QVariantMap{{"k", qint64(1)}}},
        {"nested", nested, nested},
        {"group/key", QString("slash kept"), QString("slash kept")},
    };
}

// Same type and same value; reals to the bit, so NaN and -0 count too.
testing::AssertionResult same(const QVariant& got, const QVariant& want) {
    // Types are compared first because QVariant's own comparison converts between number types: an
    // int 7 equals a qint64 7, and a store that lost the type would go unnoticed.
    if (got.typeId() != want.typeId())
        return testing::AssertionFailure()
               << "type " << got.typeName() << ", expected " << want.typeName();
    switch (want.typeId()) {
    case QMetaType::Double: {
        const double a = got.toDouble(), b = want.toDouble();
        // With == a NaN would differ from itself and -0.0 would equal 0.0; comparing the bytes
        // settles both.
        if (std::memcmp(&a, &b, sizeof a) != 0)
            return testing::AssertionFailure() << a << ", expected " << b;
        return testing::AssertionSuccess();
    }
    case QMetaType::QVariantList: {
        const QVariantList a = got.toList(), b = want.toList();
        // Equal sizes are needed before the loop below, which indexes both lists with the same i.
        if (a.size() != b.size())
            return testing::AssertionFailure() << a.size() << " items, expected " << b.size();
        // Each level adds its place to the message on the way out, so the path reads from the
        // inside: a wrong size in the second preset ends in "under Size at item 1".
        for (qsizetype i = 0; i < a.size(); ++i)
            if (auto r = same(a[i], b[i]); !r) return r << " at item " << i;
        return testing::AssertionSuccess();
    }
    case QMetaType::QVariantMap: {
        const QVariantMap a = got.toMap(), b = want.toMap();
        // QMap gives its keys in sorted order, so equal lists mean equal key sets, and the lookups
        // below cannot fall back to a default for a missing key.
        if (a.keys() != b.keys()) return testing::AssertionFailure() << "keys differ";
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            if (auto r = same(a.value(it.key()), it.value()); !r)
                return r << " under " << it.key().toStdString();
        return testing::AssertionSuccess();
    }
    default:
        if (got != want)
            return testing::AssertionFailure() << got.toString().toStdString() << ", expected "
                                               << want.toString().toStdString();
        return testing::AssertionSuccess();
    }
}

// A missing key ends this function but not the test that called it, since ASSERT only returns from
// here. A wrong value is reported and the loop goes on to the next sample.
void expectSamples(const PrefDomain& domain) {
    for (const Sample& s : samples()) {
        const std::optional<QVariant> value = domain.CopyAppValue(s.key);
        ASSERT_TRUE(value.has_value()) << s.key.toStdString();
        EXPECT_TRUE(same(*value, s.expected)) << s.key.toStdString();
    }
}

// The file as a fresh reader sees it, past QSettings' in-process cache.
QSettings::SettingsMap onDisk(const QString& path) {
    // A failure is recorded without stopping the test, and the map is returned as it stands, so
    // the caller's own comparisons still run.
    QFile file(path);
    QSettings::SettingsMap map;
    if (!file.open(QIODevice::ReadOnly) || !imvaro::prefs::readPropertyList(file, map))
        ADD_FAILURE() << "unreadable: " << path.toStdString();
    return map;
}

// Hidden and system entries are listed too, so a leftover temporary file with a dot name would
// show. Sorting by name lets the result be compared with a fixed list.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(PrefDomain, EveryTypeSurvivesAFreshProcess) {
    testsupport::TempDir dir;
    const QString path = dir.file("org.imvaro.Test.plist");
    {
        // The block ends the domain's life before the child starts, so the child has only what
        // reached the file.
        PrefDomain domain(kIdentifier, path);
        for (const Sample& s : samples())
            ASSERT_TRUE(domain.SetAppValue(s.key, s.written)) << s.key.toStdString();
        ASSERT_TRUE(domain.AppSynchronize());
        expectSamples(domain); // this run reads the same types as the next one
    }

    QProcess child;
    // setProcessEnvironment replaces the child's whole environment, so start from this process's
    // own and add the one variable; otherwise the child would lose settings such as the Qt
    // platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kFreshProcessFile, path);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test program again, limited to the one test that reads the file.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PrefDomainFreshProcess.ReadsEverySample"});
    // False if the child could not start or is still running after 60 seconds; nothing below would
    // mean anything then.
    ASSERT_TRUE(child.waitForFinished(kChildTimeoutMs));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: a run whose only test was skipped also ends with 0. Only
    // a test that really ran and passed prints this count.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// The second half of the test above, run only in the child process it starts.
TEST(PrefDomainFreshProcess, ReadsEverySample) {
    const QString path = qEnvironmentVariable(kFreshProcessFile);
    if (path.isEmpty()) GTEST_SKIP() << "started by PrefDomain.EveryTypeSurvivesAFreshProcess";
    const PrefDomain domain(kIdentifier, path);
    expectSamples(domain);
}

TEST(PrefDomain, RefusesWhatAPropertyListCannotHold) {
    testsupport::TempDir dir;
    const QString path = dir.file("prefs.plist");
    PrefDomain domain(kIdentifier, path);
    ASSERT_TRUE(domain.SetAppValue("kept", QString("before")));

    // In order: no value at all, a date, a string with a null character, a colour inside a list,
    // and a null character in a nested key. The lengths 8 and 7 count the null, at which fromUtf8
    // would otherwise stop.
    const QVariant refused[] = {
        QVariant(),
        QVariant(QDateTime::currentDateTime()),
        QVariant(QString::fromUtf8("cut\0here", 8)),
        QVariant(QVariantList{1, QVariant(QColor(Qt::red))}),
        QVariant(QVariantMap{{QString::fromUtf8("nul\0key", 7), 1}}),
    };
    // Each refused value is aimed at a key that already has one, so the checks below also show
    // that a refusal neither erases nor replaces the old value.
    for (const QVariant& value : refused)
        EXPECT_FALSE(domain.SetAppValue("kept", value)) << value.typeName();
    EXPECT_FALSE(domain.SetAppValue("", QString("no key")));
    EXPECT_FALSE(domain.SetAppValue(QString::fromUtf8("nul\0key", 7), QString("x")));

    EXPECT_EQ(domain.CopyAppValue("kept"), QVariant(QString("before")));
    EXPECT_EQ(domain.CopyAppValue("missing"), std::nullopt);
    EXPECT_EQ(domain.CopyAppValue(""), std::nullopt);
    ASSERT_TRUE(domain.AppSynchronize());
    EXPECT_EQ(onDisk(path).keys(), QStringList{"kept"});
}

TEST(PrefDomain, CorruptStoreIsKeptAsideAndStartsEmpty) {
    testsupport::TempDir dir;
    // Cut off inside the closing tag, after the key and its text. The entry looks readable, yet
    // nothing of it may be salvaged: the domain starts without "scale".
    const QByteArray garbage = "<plist><dict><key>scale</key><string>50</str";
    const QString path = dir.write("prefs.plist", garbage);

    PrefDomain domain(kIdentifier, path);
    EXPECT_EQ(domain.CopyAppValue("scale"), std::nullopt);
    EXPECT_EQ(testsupport::readAll(path + ".corrupt"), garbage);

    // Saving afterwards must write a new store at the original path with the new key alone, and
    // leave the bytes set aside untouched.
    ASSERT_TRUE(domain.SetAppValue("quality", QString("85")));
    EXPECT_TRUE(domain.AppSynchronize());
    const QSettings::SettingsMap stored = onDisk(path);
    EXPECT_EQ(stored.keys(), QStringList{"quality"});
    EXPECT_EQ(testsupport::readAll(path + ".corrupt"), garbage);
}

TEST(PrefDomain, FailedWriteIsReportedAndTheNextOneRecovers) {
    testsupport::TempDir dir;
    // A regular file where the store's folder should be stops even root.
    const QString blocker = dir.write("blocker", "not a folder");
    const QString path = blocker + "/prefs.plist";
    PrefDomain domain(kIdentifier, path);
    ASSERT_TRUE(domain.SetAppValue("scale", QString("50")));
    EXPECT_FALSE(domain.AppSynchronize());
    EXPECT_EQ(domain.CopyAppValue("scale"), QVariant(QString("50"))); // kept in memory

    ASSERT_TRUE(QFile::remove(blocker));
    // Nothing is set again before this call, so the failed write must have left the value marked
    // as unsaved. The folder is gone along with the blocker and has to be created on the way.
    EXPECT_TRUE(domain.AppSynchronize());
    EXPECT_EQ(onDisk(path).value("scale"), QVariant(QString("50")));
}

TEST(PrefDomain, WriteReplacesTheFileWholeAndLeavesNothingBehind) {
    testsupport::TempDir dir;
    const QString path = dir.file("prefs.plist");
    PrefDomain domain(kIdentifier, path);
    ASSERT_TRUE(domain.SetAppValue("scale", QString("50")));
    ASSERT_TRUE(domain.AppSynchronize());

    // A hard link to the old file keeps the old contents only if the new ones
    // went to a new file that was renamed into place.
    const QString oldLink = dir.file("old-link");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(oldLink).constData()),
              0);
    ASSERT_TRUE(domain.SetAppValue("scale", QString("75")));
    ASSERT_TRUE(domain.AppSynchronize());

    struct stat now = {}, before = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &now), 0);
    ASSERT_EQ(::stat(QFile::encodeName(oldLink).constData(), &before), 0);
    // The link keeps the old inode in use, so its number cannot be given to the new file;
    // differing numbers therefore prove a replacement and not a rewrite in place.
    EXPECT_NE(now.st_ino, before.st_ino);
    EXPECT_EQ(onDisk(oldLink).value("scale"), QVariant(QString("50")));
    EXPECT_EQ(onDisk(path).value("scale"), QVariant(QString("75")));
    // The exact list rules out a temporary or lock file left next to the store after two saves.
    EXPECT_EQ(entries(dir.path()), (QStringList{"old-link", "prefs.plist"}));
}
