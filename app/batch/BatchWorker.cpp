// The batch worker: the work of one file and its start on a shell worker.
#include "app/batch/BatchWorker.h"

#include "app/shell/PictureStuff.h"
#include "app/shell/Workers.h"
#include "platform/files/FileReplacement.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <cerrno>
#include <exception>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcBatch, "imvaro.batch")

namespace BatchWorker {

namespace {

// Anything at the path, a dangling link included: a name that is taken.
bool somethingAt(const FolderItem& item) {
    struct stat st = {};
    return !item.isNull() && ::lstat(item.nativePath().constData(), &st) == 0;
}

// A run fills every core: its threads run below the window's, so that the
// main loop, and the rest of the desktop, still get a core when they wake.
// Linux keeps the nice value per thread, and a shell worker's thread ends
// with its task, so this touches nothing else.
constexpr int kWorkerNice = 5;

void lowerThisThreadsPriority() {
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)));
    if (errno == 0 && now < kWorkerNice)
        ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), kWorkerNice);
}

// The job's settings as the export takes them.
PictureStuff::ExportPlan planOf(const Settings& settings) {
    PictureStuff::ExportPlan plan;
    plan.mode = settings.mode;
    plan.scale = settings.scale;
    plan.quality = settings.quality;
    plan.watermark = settings.watermark;
    plan.preserveDate = settings.preserveDate;
    return plan;
}

} // namespace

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
                                               job.settings.watermark,
                                               imvaro::picture::FilterThread::Decoder)
                : PictureStuff::FileRender{};
        const bool read = render.read;
        // A file this run wrote, or one it reads, counts as one that may not
        // be replaced.
        const bool kept = job.outWrittenByRun || job.outIsSource;
        const bool taken = read && (kept || somethingAt(job.out));
        if (const auto refused = BatchRules::refusal(read, taken, job.settings.overwrite && !kept))
            return *refused;
        const std::optional<QDateTime> date =
            job.settings.preserveDate ? std::optional(source.creationDateUtc()) : std::nullopt;
        // Replaced (a symbolic link included, never written through) only
        // when overwriting is on, else published only while the name is
        // free; never in place of one of the run's sources, looked at again
        // as the file is published.
        const imvaro::Publishing how{job.settings.overwrite, job.keep};
        if (job.out.isNull()) return Outcome::WriteFailed;
        switch (PictureStuff::ExportRendered(render.rendered, job.out, planOf(job.settings), date,
                                             how)) {
        case imvaro::PublishResult::Published:
            return Outcome::Converted;
        case imvaro::PublishResult::Exists:
        case imvaro::PublishResult::Kept:
        case imvaro::PublishResult::WriteProtected:
            return Outcome::Exists;
        case imvaro::PublishResult::Failed:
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

std::int64_t needsOf(const Job& job) {
    if (job.source.isNull()) return 0;
    return PictureStuff::conversionNeeds(job.source, job.settings.mode, job.settings.scale);
}

std::int64_t machineMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    std::int64_t memory = pages > 0 && pageSize > 0 ? std::int64_t(pages) * pageSize : 0;
    // The limit of this process's control group (cgroup v2: "0::/its/path";
    // "max" when there is none).
    QFile groups(QStringLiteral("/proc/self/cgroup"));
    QByteArray group;
    if (groups.open(QIODevice::ReadOnly))
        for (const QByteArray& line : groups.readAll().split('\n'))
            if (line.startsWith("0::")) group = line.mid(3).trimmed();
    QFile limit(QStringLiteral("/sys/fs/cgroup") + QString::fromUtf8(group) +
                QStringLiteral("/memory.max"));
    if (!group.isEmpty() && limit.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const std::int64_t bytes = limit.readAll().trimmed().toLongLong(&ok);
        if (ok && bytes > 0 && (memory == 0 || bytes < memory)) memory = bytes;
    }
    // Nothing known: a machine of modest size.
    constexpr std::int64_t kUnknown = std::int64_t(4) << 30;
    return memory > 0 ? memory : kUnknown;
}

void start(Job job, Deliver deliver) {
    imvaro::Workers::start("batchProc.Thread1",
                           [job = std::move(job), deliver = std::move(deliver)] {
                               lowerThisThreadsPriority();
                               const Result result{job.row, processJob(job)};
                               if (deliver) deliver(result);
                           });
}

} // namespace BatchWorker
