// The batch run's controller; see BatchController.h for the call flow.
#include "app/batch/BatchController.h"

#include "app/shell/ErrorReport.h"
#include "app/shell/MainThread.h"

#include <algorithm>

using imvaro::FileIdentity;

namespace {

// The job's output as it is in the destination opened for the run, whatever
// the destination's path leads to now; by its path where none was opened.
FileIdentity outputIdentity(const BatchWorker::Job& job) {
    if (job.destination && !job.out.isNull())
        return FileIdentity::inFolder(job.destination->descriptor(), job.out.nativeName());
    return FileIdentity(job.out);
}

} // namespace

BatchController::BatchController(BatchList& list, SettingsSource settings)
    : mList(list)
    , mSettings(std::move(settings)) {
    mLink->owner = this;
    set_runner({});
}

BatchController::~BatchController() {
    mLink->owner = nullptr;
    mStop->store(true);
}

void BatchController::set_runner(Runner runner) {
    if (!runner.start) runner.start = BatchWorker::start;
    mRunner = std::move(runner);
}

bool BatchController::Start() {
    if (Running()) return false;
    mGoodCount = 0;
    mBadCount = 0;
    if (mList.ListCount() <= 0) return false;
    mConvertedInPlace.clear();
    mSources.clear();
    mDestinations.clear();
    mOpenDestinations.clear();
    mSourceRowIDs.clear();
    mSourceRowsSeen = 0;
    noteSources();
    mTakenIDs.clear();
    mLastID = 0;
    mLastIndex = -1;
    // The last run's Cancel set its stop; this run has its own.
    mStop = std::make_shared<std::atomic<bool>>(false);
    mState = State::Running;
    pump();
    return true;
}

void BatchController::Cancel() {
    if (mState == State::Running) stop();
}

void BatchController::Thread1_Result(const BatchWorker::Result& result) {
    if (mState == State::Idle || !mAtWork || result.row != mAtWorkRow) return;
    mAtWork = false;
    try {
        // The source converted in place is still a source of the run: its
        // new file is replaced by no later row, its own listed again
        // included.
        if (result.outcome == BatchWorker::Outcome::Converted && !mAtWorkInPlace.isNull())
            mConvertedInPlace.insert(FileIdentity(mAtWorkInPlace));
        mark(result.row, result.outcome);
    } catch (...) {
        imvaro::ErrorReport::reportCurrentException("batchProc.Thread1");
    }
    // A handler of the mark may have cancelled the run, or ended it.
    if (mState == State::Stopping)
        finish(false);
    else
        pump();
}

void BatchController::pump() {
    if (mState != State::Running || mAtWork) return;
    try {
        // The settings' source may have cancelled the run meanwhile.
        if (!sendNext() && mState == State::Running) finish(true);
    } catch (...) {
        imvaro::ErrorReport::reportCurrentException("batchProc.Thread1");
        stop();
    }
}

bool BatchController::sendNext() {
    for (std::int64_t next = resumeIndex(); next < mList.ListCount(); ++next) {
        const std::uint32_t id = mList.RowID(next);
        if (id != 0) mTakenIDs.insert(id);
        mLastID = id;
        mLastIndex = next;
        imvaro::FolderItem file = mList.RowTag(next);
        // A row that names no file is passed over, like a missing one.
        if (id == 0 || file.isNull()) continue;
        BatchWorker::Job job;
        job.row = id;
        job.source = std::move(file);
        if (mSettings) job.settings = mSettings();
        if (mState != State::Running) return false;
        // Named by the source name's bytes, which need not be UTF-8.
        job.out = BatchRules::outputFile(job.settings.destination, job.source.nativeName());
        job.destination = openDestination(job.settings.destination);
        noteSources();
        // An earlier row's output is replaced as overwriting says; a source
        // is not, but for its own row's first conversion.
        const FileIdentity out = outputIdentity(job);
        const bool asFirstSeen = destinationAsFirstSeen(job.settings.destination);
        const bool there = out.exists();
        const bool converted = there && mConvertedInPlace.contains(out);
        job.inPlace = there && asFirstSeen && !converted && sameFile(out, FileIdentity(job.source));
        job.outIsSource = there && !job.inPlace && (converted || mSources.contains(out));
        job.keep = mSourcesShared;
        job.stopAsked = [stop = mStop] { return stop->load(std::memory_order_relaxed); };
        mAtWork = true;
        mAtWorkRow = id;
        mAtWorkInPlace = job.inPlace ? job.out : imvaro::FolderItem();
        try {
            mRunner.start(std::move(job), [link = mLink](const BatchWorker::Result& r) {
                imvaro::MainThread::post([link, r] {
                    if (BatchController* owner = link->owner) owner->Thread1_Result(r);
                });
            });
        } catch (...) {
            // No worker could be started: the job never went out.
            mAtWork = false;
            throw;
        }
        return true;
    }
    return false;
}

void BatchController::mark(std::uint32_t id, BatchWorker::Outcome outcome) {
    using BatchRules::Outcome;
    // By identifier: the row may have moved, or be gone, meanwhile.
    const std::int64_t row = mList.RowByID(id);
    // A file gone, or one whose decode Cancel stopped, keeps the row as it was.
    if (outcome != Outcome::Missing && outcome != Outcome::Stopped) {
        const bool failed = BatchRules::isFailure(outcome);
        ++(failed ? mBadCount : mGoodCount);
        if (row >= 0) {
            mList.set_CellTag(row, 0, BatchRules::messageFor(outcome));
            mList.set_RowPicture(row, failed ? mBad : mGood);
        }
    }
    if (row >= 0) mList.InvalidateRow(row);
}

std::int64_t BatchController::resumeIndex() const {
    if (mLastIndex < 0) return 0;
    const std::int64_t row = mList.RowByID(mLastID);
    std::int64_t next = row >= 0 ? row + 1 : std::min(mLastIndex, mList.ListCount());
    // Rows are only appended during a run, so the rows taken form the start
    // of the list; when the last one taken is gone, the rows that slid into
    // its place and not yet taken are the next ones.
    while (next > 0 && !mTakenIDs.contains(mList.RowID(next - 1)))
        --next;
    return next;
}

void BatchController::stop() {
    if (mState == State::Idle) return;
    mState = State::Stopping;
    // The decode in hand stops too; a file past its decode is finished.
    mStop->store(true);
    if (!mAtWork) finish(false);
}

bool BatchController::destinationAsFirstSeen(const imvaro::FolderItem& destination) {
    const FileIdentity now(destination);
    const auto first = mDestinations.constFind(destination.nativePath());
    if (first == mDestinations.constEnd()) {
        mDestinations.insert(destination.nativePath(), now);
        return true;
    }
    return sameFile(*first, now);
}

std::shared_ptr<const imvaro::OpenFolder>
BatchController::openDestination(const imvaro::FolderItem& destination) {
    if (destination.isNull()) return nullptr;
    std::shared_ptr<const imvaro::OpenFolder>& opened = mOpenDestinations[destination.nativePath()];
    if (!opened) opened = imvaro::OpenFolder::open(destination);
    return opened;
}

void BatchController::noteSources() {
    const std::int64_t count = mList.ListCount();
    // Rows are appended at the end: a new last row, or a new count, shows them.
    if (count == mSourceRowsSeen && (count == 0 || mSourceRowIDs.contains(mList.RowID(count - 1))))
        return;
    for (std::int64_t row = 0; row < count; ++row)
        if (const std::uint32_t id = mList.RowID(row); id != 0 && mSourceRowIDs.insert(id).second)
            mSources.insert(FileIdentity(mList.RowTag(row)));
    mSourceRowsSeen = count;
    // The workers' copy: one that no thread changes.
    mSourcesShared = std::make_shared<const imvaro::FileIdentitySet>(mSources);
}

void BatchController::finish(bool completed) {
    mState = State::Idle;
    // The folders are let go with the run (the job at work holds its own).
    mOpenDestinations.clear();
    if (completed) {
        mList.Redraw();
        if (events.RunDone) events.RunDone(mGoodCount, mBadCount);
    } else if (events.RunStopped) {
        events.RunStopped();
    }
}
