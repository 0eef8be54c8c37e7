// The batch window's worker path over a folder of large photo-like JPEGs
// (12, 16 and 24 megapixels, made here): one file through the worker
// (read upright, fit to 1600, JPEG 85, publish), a whole run through the
// controller, one file at a time, with the longest stall of the main loop
// meanwhile and the peak resident memory above the process's before the
// run (VmHWM, reset first), and vipsthumbnail converting the same files the
// same way in one process (its threads on every core). Each whole-folder
// case reports files/s and the CPU seconds it used (all threads, child
// processes included) beside its wall time; the end prints the ratio of the
// two and the machine's load.
//
// Goal: the main loop never stalls for 50 ms or more during a run. The
// ratio to vipsthumbnail is reported beside it, as a figure.
//
// Publishing one output (300 KB, replacing) into a folder of 0, 1,000 and
// 10,000 files, and 1,000 and 20,000 new files of 30 KB one after another
// into one fresh folder, show what the look for abandoned hidden
// temporaries costs: it is made once per folder, so the time per file does
// not grow with the folder (goal: at 20,000 files the last tenth's CPU time
// per file within 1.2 x the whole run's; the wall time is mostly fsync,
// which a loaded machine stretches).
//   IMVARO_BATCH_FILES=24 bench_batch   (default 96 files)
#include "app/batch/BatchController.h"
#include "app/shell/startup.h"
#include "bench/bench_pictures.h"
#include "platform/files/FileReplacement.h"
#include "platform/picture/jpeg_codec.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <vector>

namespace {

constexpr int kFitTo = 1600;
constexpr int kQuality = 85;
constexpr int kCameraQuality = 90;
constexpr int kDefaultFiles = 96;
// Camera sizes cycled through: 12, 16 and 24 megapixels.
constexpr QSize kCameraSizes[] = {{4000, 3000}, {4608, 3456}, {6000, 4000}};
// The stall probe's period: a gap beyond it is time the loop could not run.
constexpr int kProbeMs = 1;

int fileCount() {
    const int asked = qEnvironmentVariableIntValue("IMVARO_BATCH_FILES");
    return asked > 0 ? asked : kDefaultFiles;
}

// The folder of camera pictures, made once per process: the JPEGs that
// IMVARO_BATCH_SOURCES names (paths separated by ":", bench/compare_batch.sh
// gives real photos) or else photo-like ones made here, cycled through.
struct Folder {
    QTemporaryDir dir;
    QStringList files;
    qint64 pixels = 0;

    Folder() {
        const int count = fileCount();
        std::vector<QByteArray> encoded;
        std::vector<QSize> sizes;
        for (const QString& path :
             qEnvironmentVariable("IMVARO_BATCH_SOURCES").split(':', Qt::SkipEmptyParts)) {
            QFile source(path);
            if (!source.open(QIODevice::ReadOnly)) continue;
            encoded.push_back(source.readAll());
            sizes.push_back(QImageReader(path).size());
        }
        if (encoded.empty())
            for (const QSize size : kCameraSizes) {
                encoded.push_back(imvaro::picture::encodeJpeg(
                    benchpictures::photoLike(size.width(), size.height()), kCameraQuality));
                sizes.push_back(size);
            }
        QDir().mkpath(dir.filePath("in"));
        for (int i = 0; i < count; ++i) {
            const std::size_t kind = std::size_t(i) % encoded.size();
            const QString path = dir.filePath(QString("in/IMG_%1.JPG").arg(i, 4, 10, QChar('0')));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(encoded[kind]);
            files << path;
            pixels += qint64(sizes[kind].width()) * sizes[kind].height();
        }
    }
    QString output(const QString& name) const { return dir.filePath(name); }
};

const Folder& folder() {
    static const Folder f;
    return f;
}

// Every output is there, fitted to 1600 on its long side: empty, else what
// is wrong. Its total size goes to the counter out_MB.
QString checkOutputs(benchmark::State& state, const QString& out) {
    qint64 bytes = 0;
    for (const QString& source : folder().files) {
        const QString name = QFileInfo(source).completeBaseName() + ".jpg";
        const QString path = QDir(out).filePath(name);
        const QSize size = QImageReader(path).size();
        if (!size.isValid()) return "no output " + name;
        if (std::max(size.width(), size.height()) != kFitTo)
            return QString("%1 is %2 x %3").arg(name).arg(size.width()).arg(size.height());
        bytes += QFileInfo(path).size();
    }
    state.counters["out_MB"] = double(bytes) / 1e6;
    return {};
}

BatchWorker::Settings settingsInto(const QString& destination) {
    QDir(destination).removeRecursively();
    QDir().mkpath(destination);
    BatchWorker::Settings settings;
    settings.destination = imvaro::FolderItem(destination);
    settings.mode = 1;
    settings.scale = kFitTo;
    settings.quality = kQuality;
    settings.overwrite = true;
    return settings;
}

// The list the controller walks: paths only, marks ignored.
class PathList : public BatchList {
public:
    explicit PathList(const QStringList& paths)
        : mPaths(paths) {}
    std::int64_t ListCount() const override { return mPaths.size(); }
    std::uint32_t RowID(std::int64_t row) const override {
        return row >= 0 && row < mPaths.size() ? std::uint32_t(row + 1) : 0;
    }
    std::int64_t RowByID(std::uint32_t id) const override {
        return id >= 1 && id <= std::uint32_t(mPaths.size()) ? std::int64_t(id) - 1 : -1;
    }
    imvaro::FolderItem RowTag(std::int64_t row) const override {
        return row >= 0 && row < mPaths.size() ? imvaro::FolderItem(mPaths[row])
                                               : imvaro::FolderItem();
    }
    void set_CellTag(std::int64_t, std::int64_t, const QString& text) override {
        failures += !text.isEmpty();
    }
    void set_RowPicture(std::int64_t, const QImage&) override {}
    void InvalidateRow(std::int64_t) override {}
    void Redraw() override {}
    int failures = 0;

private:
    QStringList mPaths;
};

// CPU seconds of this process's threads, or of its ended children.
double cpuSeconds(int who) {
    rusage usage = {};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The files/s of each whole-folder case, for the ratios at the end.
std::map<std::string, double>& rates() {
    static std::map<std::string, double> r;
    return r;
}

// Wall and CPU time around the timed part of a whole-folder case.
class Meter {
public:
    explicit Meter(int who)
        : mWho(who) {}
    void start() {
        mCpu0 = cpuSeconds(mWho);
        mWall.start();
    }
    void stop() {
        mWallS += double(mWall.nsecsElapsed()) / 1e9;
        mCpuS += cpuSeconds(mWho) - mCpu0;
    }
    void report(benchmark::State& state, const std::string& name, int files) const {
        const double done = double(state.iterations()) * files;
        const double perSecond = mWallS > 0 ? done / mWallS : 0;
        state.counters["files"] = double(files);
        state.counters["files_per_s"] = perSecond;
        state.counters["cpu_s_per_file"] = done > 0 ? mCpuS / done : 0;
        state.counters["cores_used"] = mWallS > 0 ? mCpuS / mWallS : 0;
        rates()[name] = perSecond;
    }

private:
    int mWho;
    QElapsedTimer mWall;
    double mCpu0 = 0;
    double mWallS = 0;
    double mCpuS = 0;
};

void BM_BatchWorker_OneFile_FitTo1600(benchmark::State& state) {
    const Folder& f = folder();
    BatchWorker::Job job;
    job.settings = settingsInto(f.output("worker"));
    std::int64_t done = 0;
    for (auto _ : state) {
        job.source = imvaro::FolderItem(f.files[int(done % f.files.size())]);
        job.out = BatchRules::outputFile(job.settings.destination, job.source.nativeName());
        if (BatchWorker::processJob(job) != BatchRules::Outcome::Converted)
            state.SkipWithError("a file failed");
        ++done;
    }
    state.SetItemsProcessed(done);
    state.counters["MP_per_s"] = benchmark::Counter(
        double(f.pixels) / f.files.size() * double(done) / 1e6, benchmark::Counter::kIsRate);
}

// The process's resident memory now and at its peak since the last reset.
std::int64_t statusBytes(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                       .trimmed()
                       .split(' ')
                       .value(0)
                       .toLongLong() *
                   1024;
    return 0;
}

void resetPeakMemory() {
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// A whole run through the controller, one file at a time.
void BM_BatchRun_WholeFolder(benchmark::State& state) {
    const Folder& f = folder();
    double longestStallMs = 0;
    std::int64_t peakAbove = 0;
    Meter meter(RUSAGE_SELF);
    for (auto _ : state) {
        state.PauseTiming();
        PathList list(f.files);
        const BatchWorker::Settings settings = settingsInto(f.output("run"));
        BatchController controller(list, [&settings] { return settings; });
        bool done = false;
        controller.events.RunDone = [&done](std::int64_t, std::int64_t) { done = true; };
        // A 1 ms probe on the main loop: the longest gap between two of its
        // firings, less its period, is the longest stall of the loop.
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longestGapNs = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(kProbeMs);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGapNs = std::max(longestGapNs, now - last);
            last = now;
        });
        const std::int64_t before = statusBytes("VmRSS:");
        resetPeakMemory();
        state.ResumeTiming();
        meter.start();
        clock.start();
        probe.start();
        controller.Start();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        probe.stop();
        meter.stop();
        longestStallMs = std::max(longestStallMs, double(longestGapNs) / 1e6 - kProbeMs);
        peakAbove = std::max(peakAbove, statusBytes("VmHWM:") - before);
        if (list.failures) state.SkipWithError("a file failed");
    }
    if (const QString wrong = checkOutputs(state, f.output("run")); !wrong.isEmpty())
        state.SkipWithError(wrong.toStdString().c_str());
    meter.report(state, "imvaro", int(f.files.size()));
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["peak_rss_MB"] = double(peakAbove) / 1e6;
}

QString vipsthumbnail() {
    return QStandardPaths::findExecutable("vipsthumbnail");
}

QStringList vipsArguments(const QStringList& files, const QString& out) {
    QStringList args = files;
    args << "-s" << QString::number(kFitTo) << "-o" << out + QString("/%s.jpg[Q=%1]").arg(kQuality);
    return args;
}

// vipsthumbnail on the same files in one process, as a batch would run it.
void BM_Vipsthumbnail_WholeFolder(benchmark::State& state) {
    const QString vips = vipsthumbnail();
    if (vips.isEmpty()) {
        state.SkipWithError("vipsthumbnail is not installed (scripts/install-deps --bench)");
        return;
    }
    const Folder& f = folder();
    const QString out = f.output("vips");
    Meter meter(RUSAGE_CHILDREN);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QProcess process;
        state.ResumeTiming();
        meter.start();
        process.start(vips, vipsArguments(f.files, out));
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            state.SkipWithError("vipsthumbnail failed");
        meter.stop();
    }
    if (const QString wrong = checkOutputs(state, out); !wrong.isEmpty())
        state.SkipWithError(wrong.toStdString().c_str());
    meter.report(state, "vips", int(f.files.size()));
}

// range(0) other files in the folder published into.
void BM_PublishIntoAFolderOf(benchmark::State& state) {
    QTemporaryDir dir;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        QFile file(dir.filePath(QString("photo_%1.jpg").arg(i, 5, 10, QChar('0'))));
        if (!file.open(QIODevice::WriteOnly)) state.SkipWithError("no fixture");
    }
    const QByteArray bytes(300 * 1024, 'J');
    const imvaro::FolderItem target(dir.filePath("out.jpg"));
    for (auto _ : state)
        if (!imvaro::replaceFileContents(target, bytes)) state.SkipWithError("not written");
}

// range(0) new files of 30 KB published one after another into one fresh
// folder, as a batch of that many photos into a new folder writes them: the
// time per file over the whole run and over its last tenth, when the folder
// holds nine tenths of them already.
void BM_PublishFilesIntoOneFolder(benchmark::State& state) {
    const std::int64_t files = state.range(0);
    const std::int64_t lastTenth = std::max<std::int64_t>(1, files / 10);
    const QByteArray bytes(30 * 1024, 'J');
    double wholeS = 0;
    double lastS = 0;
    double wholeCpuS = 0;
    double lastCpuS = 0;
    // This thread's CPU time: what the publishing itself costs, apart from
    // the waits for the disk that fsync makes, which a loaded machine stretches.
    const auto cpuSeconds = [] {
        timespec t = {};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    std::optional<QTemporaryDir> dir;
    for (auto _ : state) {
        state.PauseTiming();
        dir.reset();
        dir.emplace();
        state.ResumeTiming();
        QElapsedTimer whole;
        whole.start();
        const double cpuStart = cpuSeconds();
        double cpuLast = cpuStart;
        QElapsedTimer last;
        for (std::int64_t i = 0; i < files; ++i) {
            if (i == files - lastTenth) {
                last.start();
                cpuLast = cpuSeconds();
            }
            const imvaro::FolderItem target(
                dir->filePath(QString("photo_%1.jpg").arg(i, 6, 10, QChar('0'))));
            if (imvaro::publishNewFile(target, bytes) != imvaro::PublishResult::Published) {
                state.SkipWithError("not written");
                break;
            }
        }
        lastS = double(last.nsecsElapsed()) / 1e9;
        wholeS = double(whole.nsecsElapsed()) / 1e9;
        lastCpuS = cpuSeconds() - cpuLast;
        wholeCpuS = cpuSeconds() - cpuStart;
    }
    state.counters["us_per_file"] = wholeS * 1e6 / double(files);
    state.counters["last_tenth_us_per_file"] = lastS * 1e6 / double(lastTenth);
    state.counters["cpu_us_per_file"] = wholeCpuS * 1e6 / double(files);
    state.counters["last_tenth_cpu_us_per_file"] = lastCpuS * 1e6 / double(lastTenth);
}

BENCHMARK(BM_BatchWorker_OneFile_FitTo1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublishFilesIntoOneFolder)
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_PublishIntoAFolderOf)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchRun_WholeFolder)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Vipsthumbnail_WholeFolder)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The ratio of this run, and how busy the machine was.
void printSummary() {
    const auto rate = [](const char* name) {
        const auto it = rates().find(name);
        return it == rates().end() ? 0.0 : it->second;
    };
    const double ours = rate("imvaro");
    const double vips = rate("vips");
    std::printf("batch: one file at a time %.2f files/s, vips one process %.2f files/s, "
                "ratio %.2f\n",
                ours, vips, vips > 0 ? ours / vips : 0.0);
}

std::string loadAverage() {
    QFile file("/proc/loadavg");
    if (!file.open(QIODevice::ReadOnly)) return "?";
    return file.readAll().trimmed().toStdString();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    imvaro::earlyStartup();
    // The folder is made by the first case that uses it, before its timing.
    const QString vipsThreads = qEnvironmentVariable("VIPS_CONCURRENCY");
    std::printf("batch: %lld files, %u cores, vips threads %s, load before %s\n",
                qlonglong(fileCount()), std::thread::hardware_concurrency(),
                vipsThreads.isEmpty() ? "its default (one per core)" : qPrintable(vipsThreads),
                loadAverage().c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    std::printf("batch: load after %s\n", loadAverage().c_str());
    return 0;
}
