// imvaro_editor_memory FOLDER OUTFOLDER
// The editor's memory while it goes through many large pictures: loads every
// picture of FOLDER into a hidden editor, shows each in turn (the Down key),
// then runs Export All into OUTFOLDER. For each phase it prints the peak
// resident memory above what the process held when the phase began, in MB
// and in units of one full picture of the largest size (width × height × 4
// bytes, from the files' headers), which compare.sh holds against its goals.
#include "app/editor/Editor.h"
#include "app/editor/EditorLogic.h"
#include "app/shell/App.h"
#include "app/shell/Preferences.h"
#include "app/shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

// Starts a phase: the peak is set back to what is resident now.
long startPhase() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKb("VmRSS");
}

void report(const char* phase, long startKb, double pictureMB, qint64 ms) {
    const double peakMB = double(statusKb("VmHWM") - startKb) / 1024.0;
    std::printf("%-12s peak above start %8.1f MB = %5.2f full pictures; process peak %8.1f MB "
                "(%lld ms)\n",
                phase, peakMB, peakMB / pictureMB, double(statusKb("VmHWM")) / 1024.0,
                static_cast<long long>(ms));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER OUTFOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    imvaro::earlyStartup();
    QTemporaryDir prefs;
    Preferences::initprefs(QStringLiteral("Imvaro"), prefs.filePath(QStringLiteral("p.plist")));
    App::instance().warnoverwrite = false;

    auto* editor = new Editor;
    editor->hide();
    editor->mode = 1;
    editor->set_scale(1600);
    editor->quality = 85;
    editor->events.ChooseFolder = [&] { return QString::fromLocal8Bit(argv[2]); };
    editor->events.ShowMessage = [](const QString& m) {
        std::fprintf(stderr, "%s\n", qPrintable(m));
    };
    editor->handleFile(imvaro::FolderItem(QString::fromLocal8Bit(argv[1])));
    const std::size_t count = editor->images.size();
    if (count == 0) {
        std::fprintf(stderr, "%s: no pictures\n", argv[1]);
        return 1;
    }
    // The largest picture, from the files' headers: decoding every entry
    // here would leave all their pictures in the list before the first
    // phase begins.
    double pictureMB = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const QSize size = QImageReader(editor->images[i]->file.path()).size();
        pictureMB =
            std::max(pictureMB, double(size.width()) * size.height() * 4 / (1024.0 * 1024.0));
    }
    editor->selected = 0;
    editor->original = editor->images[0]->image();
    editor->PerformUpdate();
    std::printf("%zu pictures, one full picture %.1f MB\n", count, pictureMB);

    QElapsedTimer clock;
    long start = startPhase();
    clock.start();
    for (std::size_t i = 1; i < count; ++i)
        editor->Event_KeyDown(EditorLogic::kDownArrowKey);
    report("browsing", start, pictureMB, clock.elapsed());

    start = startPhase();
    clock.restart();
    editor->saveall();
    while (editor->exporting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    report("export all", start, pictureMB, clock.elapsed());
    delete editor;
    return 0;
}
