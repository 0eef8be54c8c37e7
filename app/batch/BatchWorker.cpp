// The batch worker: the work of one file and its start on a shell worker.
#include "app/batch/BatchWorker.h"

#include "app/shell/PictureStuff.h"
#include "app/shell/Workers.h"
#include "platform/files/FileReplacement.h"
#include "platform/picture/decode_stop.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <exception>
#include <optional>
#include <sys/stat.h>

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
                                               job.settings.watermark)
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

void start(Job job, Deliver deliver) {
    imvaro::Workers::start("batchProc.Thread1",
                           [job = std::move(job), deliver = std::move(deliver)] {
                               const Result result{job.row, processJob(job)};
                               if (deliver) deliver(result);
                           });
}

} // namespace BatchWorker
