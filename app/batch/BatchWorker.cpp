// The batch worker: the work of one file, the export adapter, and the
// thread that runs jobs. A thread lives only while it has a job: it takes
// the job, runs it, delivers the result, and ends unless the next job is
// already there, so an idle window holds no thread and quitting waits only
// for files being written.
#include "app/batch/BatchWorker.h"

#include "app/shell/PictureStuff.h"
#include "platform/files/FileReplacement.h"
#include "platform/picture/jpeg_codec.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sys/stat.h>
#include <thread>

Q_LOGGING_CATEGORY(lcBatch, "imvaro.batch")

namespace BatchWorker {

namespace {

// How long quitting waits for a file being written before it goes on.
constexpr std::chrono::milliseconds kQuitWait{5000};

// Anything at the path, a dangling link included: a name that is taken.
bool somethingAt(const FolderItem& item) {
    struct stat st = {};
    return !item.isNull() && ::lstat(item.nativePath().constData(), &st) == 0;
}

// The live worker threads of the process, for the bounded wait at quit.
struct Census {
    std::mutex lock;
    std::condition_variable ended;
    int live = 0; // guarded by lock
};

Census& census() {
    static Census c;
    return c;
}

void waitAtQuit() {
    if (!Thread::waitForAll(kQuitWait))
        qCWarning(lcBatch) << "quitting while a batch file is still being written";
}

} // namespace

Settings currentSettings(const FolderItem& destination, const BatchRules::PresetValues& preset,
                         bool overwrite) {
    const App& app = App::instance();
    Settings settings;
    settings.destination = destination;
    settings.mode = preset.Mode;
    settings.scale = preset.Scale;
    settings.quality = preset.Quality;
    settings.overwrite = overwrite;
    settings.watermark = app.watermarkSnapshot();
    settings.preserveDate = app.preserveDate.load();
    return settings;
}

// ---- The work of one file -----------------------------------------------------------

namespace {

// Encodes the rendered picture and puts it at out by the settings' rule.
Written writeRendered(const QImage& rendered, const FolderItem& out, const Settings& settings,
                      const std::optional<QDateTime>& creationDate) {
    if (out.isNull() || rendered.isNull()) return Written::Failed;
    const QByteArray jpeg = imvaro::picture::encodeJpeg(rendered, settings.quality);
    if (jpeg.isEmpty()) return Written::Failed;
    if (settings.overwrite) {
        if (!imvaro::replaceFileContents(out, jpeg)) return Written::Failed;
    } else {
        switch (imvaro::publishNewFile(out, jpeg)) {
        case imvaro::PublishResult::Published:
            break;
        case imvaro::PublishResult::Exists:
            return Written::Exists;
        case imvaro::PublishResult::Failed:
            return Written::Failed;
        }
    }
    // The date goes on after the publishing: the file that gets it is the new one.
    if (settings.preserveDate && creationDate && creationDate->isValid())
        out.set_creationDate(*creationDate);
    return out.exists() ? Written::Yes : Written::Failed;
}

} // namespace

Written exportForBatch(const QImage& picture, const FolderItem& out, const Settings& settings,
                       const std::optional<QDateTime>& creationDate) {
    if (out.isNull()) return Written::Failed;
    const QSize size = BatchRules::outputSize(picture.size(), settings.mode, settings.scale);
    return writeRendered(PictureStuff::renderScaledImage(picture, size, settings.watermark), out,
                         settings, creationDate);
}

Outcome processJob(const Job& job) {
    try {
        // By the path's bytes alone: a name that is not UTF-8 has no text form
        // that finds the file again.
        const FolderItem& source = job.source;
        if (source.isNull() || !source.exists()) return Outcome::Missing;
        // Only regular files are opened: a FIFO put in a file's place would
        // block the read for ever.
        // No preview of it is shown, so it takes the reduced-scale path.
        const PictureStuff::FileRender render =
            source.isFile()
                ? PictureStuff::renderFromFile(source, job.settings.mode, job.settings.scale,
                                               job.settings.watermark)
                : PictureStuff::FileRender{};
        const FolderItem out = BatchRules::outputFile(job.settings.destination, source.name());
        const bool read = render.read;
        if (const auto refused =
                BatchRules::refusal(read, read && somethingAt(out), job.settings.overwrite))
            return *refused;
        const std::optional<QDateTime> date =
            job.settings.preserveDate ? std::optional(source.creationDateUtc()) : std::nullopt;
        switch (writeRendered(render.rendered, out, job.settings, date)) {
        case Written::Yes:
            return Outcome::Converted;
        case Written::Exists:
            return Outcome::Exists;
        case Written::Failed:
            break;
        }
        return Outcome::WriteFailed;
    } catch (const std::exception& e) {
        qCWarning(lcBatch) << "batch file" << job.source.path() << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcBatch) << "batch file" << job.source.path() << "failed";
    }
    return Outcome::WriteFailed;
}

// ---- The thread -------------------------------------------------------------------------

struct Thread::Core {
    Deliver deliver;
    std::mutex lock;
    std::optional<Job> next; // guarded by lock
    bool running = false;    // guarded by lock: a thread owns the queue
};

Thread::Thread(Deliver deliver)
    : mCore(std::make_shared<Core>()) {
    mCore->deliver = std::move(deliver);
}

void Thread::submit(Job job) {
    static std::once_flag quitHook;
    std::call_once(quitHook, [] { qAddPostRoutine(waitAtQuit); });
    {
        std::lock_guard guard(mCore->lock);
        mCore->next = std::move(job);
        if (mCore->running) return; // the running thread takes it next
        mCore->running = true;
    }
    {
        std::lock_guard guard(census().lock);
        ++census().live;
    }
    std::thread([core = mCore] {
        try {
            runJobs(core);
        } catch (...) {
            // processJob catches its own; this is the deliver function.
            qCWarning(lcBatch) << "batch worker stopped by an exception";
            std::lock_guard guard(core->lock);
            core->running = false;
        }
        Census& c = census();
        {
            std::lock_guard guard(c.lock);
            --c.live;
        }
        c.ended.notify_all();
    }).detach();
}

bool Thread::waitForAll(std::chrono::milliseconds bound) {
    Census& c = census();
    std::unique_lock guard(c.lock);
    return c.ended.wait_for(guard, bound, [&c] { return c.live == 0; });
}

void Thread::runJobs(const std::shared_ptr<Core>& core) {
    for (;;) {
        Job job;
        {
            std::lock_guard guard(core->lock);
            if (!core->next) {
                core->running = false;
                return;
            }
            job = std::move(*core->next);
            core->next.reset();
        }
        const Result result{job.row, processJob(job)};
        if (core->deliver) core->deliver(result);
    }
}

} // namespace BatchWorker
