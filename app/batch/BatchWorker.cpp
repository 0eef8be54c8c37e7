// The batch worker: the work of one file and its start on a shell worker.
#include "app/batch/BatchWorker.h"

#include "app/shell/PictureStuff.h"
#include "app/shell/Workers.h"
#include "platform/files/FileReplacement.h"
#include "platform/picture/decode_stop.h"
#include "platform/picture/jpeg_codec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cerrno>
#include <exception>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(lcBatch, "imvaro.batch")

namespace BatchWorker {

namespace {

// Anything at the output's name, a dangling link included: a name that is
// taken. In the run's opened destination where it has one.
bool somethingAt(const Job& job) {
    if (job.out.isNull()) return false;
    if (job.destination) return job.destination->holds(job.out.nativeName());
    struct stat st = {};
    return ::lstat(job.out.nativePath().constData(), &st) == 0;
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
        // The file read here, which an in-place output may replace.
        const imvaro::FileIdentity own =
            job.inPlace ? imvaro::FileIdentity(source) : imvaro::FileIdentity();
        // Cancel reaches the decode in hand: a large progressive file would
        // otherwise hold the run for as long as its scans take.
        const imvaro::picture::DecodeStop stop(job.stopAsked);
        // Only regular files are opened: a FIFO put in a file's place would
        // block the read for ever.
        // No preview of it is shown, so it takes the reduced-scale path.
        const PictureStuff::FileRender render =
            source.isFile()
                ? PictureStuff::renderFromFile(source, job.settings.mode, job.settings.scale,
                                               job.settings.watermark,
                                               imvaro::picture::FilterThread::Decoder)
                : PictureStuff::FileRender{};
        if (render.stopped) return Outcome::Stopped;
        const bool read = render.read;
        // A file this run reads counts as one that may not be replaced.
        const bool kept = job.outIsSource;
        const bool taken = read && (kept || somethingAt(job));
        if (const auto refused = BatchRules::refusal(read, taken, job.settings.overwrite && !kept))
            return *refused;
        const std::optional<QDateTime> date =
            job.settings.preserveDate ? std::optional(source.creationDateUtc()) : std::nullopt;
        // Replaced (a symbolic link included, never written through) only
        // when overwriting is on, else published only while the name is
        // free; never in place of one of the run's sources but its own,
        // looked at again as the file is published. Its date was read above,
        // before its file may be replaced.
        imvaro::Publishing how{job.settings.overwrite, job.keep, own};
        how.in = job.destination;
        if (job.out.isNull()) return Outcome::WriteFailed;
        switch (PictureStuff::ExportRendered(render.rendered, job.out, planOf(job.settings), date,
                                             how)) {
        case imvaro::PublishResult::Published:
            return Outcome::Converted;
        case imvaro::PublishResult::Exists:
        case imvaro::PublishResult::Kept:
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

namespace {

// A file under the root, by its absolute path on the machine.
QByteArray readUnder(const QString& root, const QString& path) {
    QFile file(QDir::cleanPath(root + QLatin1Char('/') + path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A path field of mountinfo, whose spaces, tabs, newlines and backslashes
// are written as octal escapes (\040).
QString unescapedMountPath(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

// One hierarchy the process is in: the folder it is mounted at, and the
// process's group as a path below that mount's root.
struct GroupFolder {
    QString mountPoint;
    QStringList below; // the group's path components under the mount's root
};

// The mounts of cgroup v2 ("cgroup2") or of v1's memory controller, with
// the process's group in each, from mountinfo and the cgroup lines.
std::vector<GroupFolder> memoryGroups(const QString& root) {
    // The process's groups: "0::/path" for v2, "N:memory,...:/path" for v1.
    std::optional<QByteArray> unified;
    std::optional<QByteArray> memory;
    for (const QByteArray& line :
         readUnder(root, QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0) continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QByteArray path = line.mid(second + 1).trimmed();
        if (line.left(first) == "0" && controllers.isEmpty())
            unified = path;
        else if (controllers.split(',').contains("memory"))
            memory = path;
    }
    std::vector<GroupFolder> out;
    // "id parent major:minor root mount-point options [tags] - type source super-options"
    for (const QByteArray& line :
         readUnder(root, QStringLiteral("/proc/self/mountinfo")).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (dash < 5 || dash + 3 >= fields.size()) continue;
        const QByteArray& type = fields[dash + 1];
        const QList<QByteArray> super = fields[dash + 3].trimmed().split(',');
        const std::optional<QByteArray>& group = type == "cgroup2" ? unified
                                                 : type == "cgroup" && super.contains("memory")
                                                     ? memory
                                                     : std::nullopt;
        if (!group) continue;
        // The mount shows the hierarchy from its root down: the process's
        // group is the part of its path below that root. A group outside
        // what the mount shows has no folder there.
        const QString mountRoot = unescapedMountPath(fields[3]);
        const QString path = QString::fromUtf8(*group);
        const QString rootSlash =
            mountRoot.endsWith(QLatin1Char('/')) ? mountRoot : mountRoot + '/';
        if (path != mountRoot && !path.startsWith(rootSlash)) continue;
        const QStringList below =
            path.mid(mountRoot.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (below.contains(QStringLiteral("..")) || below.contains(QStringLiteral("."))) continue;
        out.push_back({unescapedMountPath(fields[4]), below});
    }
    return out;
}

// A limit file's value: bytes, or nothing for "max", no file or no number.
std::optional<std::int64_t> limitIn(const QString& root, const QString& path) {
    bool ok = false;
    const std::int64_t bytes = readUnder(root, path).trimmed().toLongLong(&ok);
    if (!ok || bytes <= 0) return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::int64_t> controlGroupMemoryLimit(const QString& root) {
    static const QStringList kLimitFiles = {QStringLiteral("memory.max"),
                                            QStringLiteral("memory.high"),
                                            QStringLiteral("memory.limit_in_bytes")};
    std::optional<std::int64_t> least;
    for (const GroupFolder& group : memoryGroups(root)) {
        // The process's group, then each one above it up to the mount's root:
        // a limit on a parent binds every group below it.
        for (qsizetype depth = group.below.size(); depth >= 0; --depth) {
            const QString folder =
                group.mountPoint + QLatin1Char('/') + group.below.mid(0, depth).join('/');
            for (const QString& name : kLimitFiles)
                if (const auto bytes = limitIn(root, folder + QLatin1Char('/') + name))
                    least = least ? std::min(*least, *bytes) : *bytes;
        }
    }
    return least;
}

std::int64_t machineMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    std::int64_t memory = pages > 0 && pageSize > 0 ? std::int64_t(pages) * pageSize : 0;
    if (const auto limit = controlGroupMemoryLimit(QStringLiteral("/")))
        if (memory == 0 || *limit < memory) memory = *limit;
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
