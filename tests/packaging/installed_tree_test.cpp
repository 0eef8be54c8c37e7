// The installed tree: this build installed under /usr into a temporary
// DESTDIR, as the Debian package lays it out, and each installed file
// checked: the file list, the icons, the desktop entry and AppStream metadata
// against their validators and each other, and the installed executable's
// start-up and quit, by itself and on SIGTERM or SIGINT. The package itself is built by `make
// package`.
#include "platform/picture/magick_module.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/types.h>

// Failures show texts as text, not as arrays of code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kAppId = QStringLiteral("org.imvaro.Imvaro");
constexpr int kProcessTimeoutMs = 180000;

struct Finished {
    bool ok = false; // ran, exited normally with status 0
    int status = -1; // the exit status of a normal exit
    QString output;  // stdout and stderr
};

Finished run(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
             const QString& workingDirectory = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    Finished result;
    if (!process.waitForFinished(kProcessTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit) result.status = process.exitCode();
    result.ok = result.status == 0;
    return result;
}

// The validators come from scripts/install-deps; a missing one is a failure.
QString tool(const QString& name) {
    const QString path = QStandardPaths::findExecutable(name);
    EXPECT_FALSE(path.isEmpty()) << name.toStdString() << " is missing (scripts/install-deps)";
    return path;
}

QStringList iconSizes() {
    return QStringLiteral(IMVARO_ICON_SIZES).split(',', Qt::SkipEmptyParts);
}

// The keys of a desktop file's [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    bool inEntry = false;
    for (const QString& line : QString::fromUtf8(testsupport::readAll(path)).split('\n')) {
        if (line.startsWith('[')) inEntry = line == QLatin1String("[Desktop Entry]");
        const qsizetype equals = line.indexOf('=');
        if (inEntry && !line.startsWith('#') && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// What the metadata says of the component, element by element.
struct Metainfo {
    QString id, launchable, binary, releaseVersion;
    QStringList mediaTypes;
    QString error;
};

Metainfo metainfo(const QString& path) {
    Metainfo info;
    QXmlStreamReader xml(testsupport::readAll(path));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView name = xml.name();
        if (name == u"release" && info.releaseVersion.isEmpty())
            info.releaseVersion = xml.attributes().value("version").toString();
        else if (name == u"id")
            info.id = xml.readElementText();
        else if (name == u"launchable")
            info.launchable = xml.readElementText();
        else if (name == u"binary")
            info.binary = xml.readElementText();
        else if (name == u"mediatype")
            info.mediaTypes << xml.readElementText();
    }
    if (xml.hasError()) info.error = xml.errorString();
    return info;
}

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DESTDIR", mDestDir.path());
        const Finished install =
            run(QStringLiteral(IMVARO_CMAKE_COMMAND),
                {"--install", IMVARO_BUILD_DIR, "--prefix", "/usr"}, environment);
        ASSERT_TRUE(install.ok) << install.output.toStdString();
    }

    // Offscreen, with the probe plugin loaded and HOME and the settings kept
    // in the run's own folder.
    static QProcessEnvironment probedEnvironment(const testsupport::TempDir& home) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_PLUGIN_PATH", IMVARO_PROBE_PLUGIN_DIR);
        environment.insert("QT_QPA_GENERIC_PLUGINS", "imvarostartupprobe");
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.file("config"));
        return environment;
    }

    QString installed(const QString& path) const { return mDestDir.file("usr/" + path); }
    QString entryPath() const { return installed("share/applications/" + kAppId + ".desktop"); }
    QString metainfoPath() const { return installed("share/metainfo/" + kAppId + ".metainfo.xml"); }

    testsupport::TempDir mDestDir;
};

TEST_F(InstalledTree, HoldsExactlyTheFilesDesktopsLookFor) {
    QStringList expected = {"usr/bin/imvaro",
                            "usr/" IMVARO_MODULE_DIR "/libimvaro_magick.so",
                            "usr/share/applications/" + kAppId + ".desktop",
                            "usr/share/metainfo/" + kAppId + ".metainfo.xml",
                            "usr/share/man/man1/imvaro.1.gz",
                            "usr/share/doc/imvaro/copyright"};
    for (const QString& size : iconSizes())
        expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size, kAppId);
    QStringList found;
    const QDir root(mDestDir.path());
    QDirIterator files(mDestDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << root.relativeFilePath(files.next());
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected);

    EXPECT_TRUE(QFileInfo(installed("bin/imvaro")).isExecutable());
    EXPECT_TRUE(
        testsupport::readAll(installed("share/doc/imvaro/copyright")).startsWith("MIT License"));
    ASSERT_EQ(iconSizes(), QStringList({"48", "64", "128", "256"}));
    for (const QString& size : iconSizes()) {
        SCOPED_TRACE(size.toStdString());
        QImageReader reader(
            installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size, kAppId)));
        EXPECT_EQ(reader.format(), "png");
        const QImage icon = reader.read();
        ASSERT_FALSE(icon.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(icon.size(), QSize(size.toInt(), size.toInt()));
        // The rounded corners stay transparent, the middle is drawn.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255);
    }
}

// The GraphicsMagick module lies where the installed executable looks for
// it, and loads from there.
TEST_F(InstalledTree, MagickModuleLoadsFromBesideTheExecutable) {
    const QString module = QDir::cleanPath(installed("bin/" IMVARO_MODULE_FROM_BIN "/") +
                                           imvaro::picture::kMagickModuleName);
    ASSERT_TRUE(QFileInfo::exists(module)) << module.toStdString();
    EXPECT_NE(imvaro::picture::loadMagickModule(module.toStdString()), nullptr);
}

TEST_F(InstalledTree, EntryAndMetadataPassTheirValidators) {
    const Finished entry = run(tool("desktop-file-validate"), {entryPath()});
    EXPECT_TRUE(entry.ok) << entry.output.toStdString();
    EXPECT_EQ(entry.output.trimmed(), QString()); // not even a hint
    // --strict: also warnings and hints fail; pedantic notes do not.
    const Finished meta =
        run(tool("appstreamcli"), {"validate", "--no-net", "--strict", metainfoPath()});
    EXPECT_TRUE(meta.ok) << meta.output.toStdString();
}

TEST_F(InstalledTree, EntryAndMetadataNameTheSameThings) {
    const QMap<QString, QString> entry = desktopEntry(entryPath());
    const Metainfo meta = metainfo(metainfoPath());
    ASSERT_EQ(meta.error, QString());
    EXPECT_EQ(entry.value("Icon"), kAppId);
    EXPECT_EQ(entry.value("Exec"), "imvaro %F");
    EXPECT_EQ(meta.id, kAppId);
    EXPECT_EQ(meta.launchable, kAppId + ".desktop");
    EXPECT_EQ(meta.binary, "imvaro");
    EXPECT_EQ(meta.mediaTypes, entry.value("MimeType").split(';', Qt::SkipEmptyParts));
    EXPECT_EQ(meta.releaseVersion, IMVARO_PROJECT_VERSION);
}

// The probe plugin reports once the first window shows and quits the loop, so
// the whole start sequence and the quit (settings written back) run.
TEST_F(InstalledTree, ExecutableStartsAndQuitsFromTheInstall) {
    const testsupport::TempDir home;
    const QProcessEnvironment environment = probedEnvironment(home);
    const Finished started = run(installed("bin/imvaro"), {}, environment, home.path());
    ASSERT_TRUE(started.ok) << started.output.toStdString();

    QMap<QString, QStringList> reported;
    for (const QString& line : started.output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) reported[line.left(equals)] << line.mid(equals + 1);
    }
    const QMap<QString, QString> entry = desktopEntry(entryPath());
    EXPECT_EQ(reported["applicationVersion"], QStringList({"v" IMVARO_PROJECT_VERSION}));
    EXPECT_EQ(reported["desktopFileName"], QStringList({kAppId}));
    // Qt's X11 window class is the application name.
    EXPECT_EQ(reported["applicationName"], QStringList({entry.value("StartupWMClass")}));
    EXPECT_EQ(reported["window"], QStringList({"Editor"})) << started.output.toStdString();
    const QByteArray settings = testsupport::readAll(home.file("config/" + kAppId + ".plist"));
    EXPECT_TRUE(settings.contains("<key>quality</key>")) << settings.toStdString();
}

// SIGTERM and SIGINT quit as Quit does: the settings are written back. A
// stored quality of 12.9 is read as 12, so the stored 12 is this run's.
TEST_F(InstalledTree, TerminationSignalsQuitStoringTheSettings) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const testsupport::TempDir home;
        QProcessEnvironment environment = probedEnvironment(home);
        // A first run stores every setting; its quality is then made 12.9.
        ASSERT_TRUE(run(installed("bin/imvaro"), {}, environment, home.path()).ok);
        const QString settingsFile = home.file("config/" + kAppId + ".plist");
        const QRegularExpression quality("<key>quality</key>\\s*<string>([^<]*)</string>");
        QString settings = QString::fromUtf8(testsupport::readAll(settingsFile));
        ASSERT_TRUE(quality.match(settings).hasMatch()) << settings.toStdString();
        settings.replace(quality, "<key>quality</key><string>12.9</string>");
        {
            QFile file(settingsFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_GT(file.write(settings.toUtf8()), 0);
        }

        environment.insert("IMVARO_PROBE_STAYS", "1");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(home.path());
        process.start(installed("bin/imvaro"), {});
        QByteArray output;
        while (!output.contains("running\n") && process.waitForReadyRead(kProcessTimeoutMs))
            output += process.readAll();
        ASSERT_TRUE(output.contains("running\n")) << output.toStdString();
        ASSERT_EQ(::kill(pid_t(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(kProcessTimeoutMs));
        output += process.readAll();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        const QRegularExpressionMatch stored =
            quality.match(QString::fromUtf8(testsupport::readAll(settingsFile)));
        ASSERT_TRUE(stored.hasMatch());
        EXPECT_EQ(stored.captured(1), "12");
    }
}

// --help and --version print and end before any window system is reached:
// here the X11 platform is asked for with no display to connect to.
TEST_F(InstalledTree, HelpAndVersionNeedNoDisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    const Finished version = run(installed("bin/imvaro"), {"--version"}, environment);
    ASSERT_TRUE(version.ok) << version.output.toStdString();
    EXPECT_EQ(version.output, "Imvaro v" IMVARO_PROJECT_VERSION "\n");
    const Finished help = run(installed("bin/imvaro"), {"--help"}, environment);
    ASSERT_TRUE(help.ok) << help.output.toStdString();
    EXPECT_TRUE(help.output.startsWith("Usage: ")) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains("[pictures or folders...]"));
    // An unknown option is refused likewise, before the display is reached:
    // taken for a file name, it made Qt abort for want of one.
    const Finished bogus = run(installed("bin/imvaro"), {"--bogus"}, environment);
    EXPECT_EQ(bogus.status, 2) << bogus.output.toStdString();
    EXPECT_TRUE(bogus.output.startsWith("Unknown option '--bogus'.\nUsage: "))
        << bogus.output.toStdString();
}

} // namespace
