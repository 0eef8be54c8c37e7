// The batch window's worker path over a folder of large photo-like JPEGs
// (12, 16 and 24 megapixels, made here): one file through the worker
// (read upright, fit to 1600, JPEG 85, publish), a whole run through the
// controller with the longest stall of the main loop meanwhile, and
// vipsthumbnail converting the same files the same way, for the ratio.
//
// Goal: the main loop never stalls for 50 ms or more during a run.
//   IMVARO_BATCH_FILES=100 bench_batch   (default 12 files)
#include "app/batch/BatchController.h"
#include "app/shell/startup.h"
#include "bench/bench_pictures.h"
#include "platform/picture/jpeg_codec.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int kFitTo = 1600;
constexpr int kQuality = 85;
constexpr int kCameraQuality = 90;
constexpr int kDefaultFiles = 12;
// Camera sizes cycled through: 12, 16 and 24 megapixels.
constexpr QSize kCameraSizes[] = {{4000, 3000}, {4608, 3456}, {6000, 4000}};
// The stall probe's period: a gap beyond it is time the loop could not run.
constexpr int kProbeMs = 1;

int fileCount() {
    const int asked = qEnvironmentVariableIntValue("IMVARO_BATCH_FILES");
    return asked > 0 ? asked : kDefaultFiles;
}

// The folder of camera pictures, made once per process.
struct Folder {
    QTemporaryDir dir;
    QStringList files;
    qint64 pixels = 0;

    Folder() {
        const int count = fileCount();
        std::vector<QByteArray> encoded;
        for (const QSize size : kCameraSizes)
            encoded.push_back(imvaro::picture::encodeJpeg(
                benchpictures::photoLike(size.width(), size.height()), kCameraQuality));
        QDir().mkpath(dir.filePath("in"));
        for (int i = 0; i < count; ++i) {
            const std::size_t kind = std::size_t(i) % encoded.size();
            const QString path = dir.filePath(QString("in/IMG_%1.JPG").arg(i, 4, 10, QChar('0')));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(encoded[kind]);
            files << path;
            pixels += qint64(kCameraSizes[kind].width()) * kCameraSizes[kind].height();
        }
    }
    QString output(const QString& name) const { return dir.filePath(name); }
};

const Folder& folder() {
    static const Folder f;
    return f;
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

void BM_BatchWorker_OneFile_FitTo1600(benchmark::State& state) {
    const Folder& f = folder();
    BatchWorker::Job job;
    job.settings = settingsInto(f.output("worker"));
    std::int64_t done = 0;
    for (auto _ : state) {
        job.source = imvaro::FolderItem(f.files[int(done % f.files.size())]);
        if (BatchWorker::processJob(job) != BatchRules::Outcome::Converted)
            state.SkipWithError("a file failed");
        ++done;
    }
    state.SetItemsProcessed(done);
    state.counters["MP_per_s"] = benchmark::Counter(
        double(f.pixels) / f.files.size() * double(done) / 1e6, benchmark::Counter::kIsRate);
}

void BM_BatchRun_WholeFolder(benchmark::State& state) {
    const Folder& f = folder();
    double longestStallMs = 0;
    for (auto _ : state) {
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
        clock.start();
        probe.start();
        controller.Start();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        probe.stop();
        longestStallMs = std::max(longestStallMs, double(longestGapNs) / 1e6 - kProbeMs);
        if (list.failures) state.SkipWithError("a file failed");
    }
    state.SetItemsProcessed(state.iterations() * f.files.size());
    state.counters["files"] = double(f.files.size());
    state.counters["longest_stall_ms"] = longestStallMs;
}

// vipsthumbnail on the same files in one process, as a batch would run it.
void BM_Vipsthumbnail_WholeFolder(benchmark::State& state) {
    const QString vips = QStandardPaths::findExecutable("vipsthumbnail");
    if (vips.isEmpty()) {
        state.SkipWithError("vipsthumbnail is not installed (scripts/install-deps --bench)");
        return;
    }
    const Folder& f = folder();
    const QString out = f.output("vips");
    for (auto _ : state) {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QStringList args = f.files;
        args << "-s" << QString::number(kFitTo) << "-o"
             << out + QString("/%s.jpg[Q=%1]").arg(kQuality);
        if (QProcess::execute(vips, args) != 0) state.SkipWithError("vipsthumbnail failed");
    }
    state.SetItemsProcessed(state.iterations() * f.files.size());
    state.counters["files"] = double(f.files.size());
}

BENCHMARK(BM_BatchWorker_OneFile_FitTo1600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchRun_WholeFolder)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Vipsthumbnail_WholeFolder)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    imvaro::earlyStartup();
    folder(); // made before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
