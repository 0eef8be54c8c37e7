// The batch run's controller; see BatchController.h for the call flow.
#include "app/batch/BatchController.h"

#include "app/shell/ErrorReport.h"
#include "app/shell/MainThread.h"

#include <algorithm>
#include <thread>

using imvaro::FileIdentity;

namespace {

// The share of the machine's memory the files at work may hold together.
constexpr std::int64_t kBudgetShare = 4;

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
    , mSettings(std::move(settings))
    , mLanes(int(std::max(1U, std::thread::hardware_concurrency())))
    , mBudget(std::max<std::int64_t>(1, BatchWorker::machineMemory() / kBudgetShare)) {
    mLink->owner = this;
    set_runner({});
}

BatchController::~BatchController() {
    mLink->owner = nullptr;
    mStop->store(true);
}

void BatchController::set_lanes(int lanes) {
    mLanes = std::max(1, lanes);
    if (mState == State::Running) pump();
}

void BatchController::set_memoryBudget(std::int64_t bytes) {
    mBudget = std::clamp<std::int64_t>(bytes, 1, BatchWorker::machineMemory());
    if (mState == State::Running) pump();
}

void BatchController::set_runner(Runner runner) {
    if (!runner.start) runner.start = BatchWorker::start;
    if (!runner.needs) runner.needs = BatchWorker::needsOf;
    mRunner = std::move(runner);
}

bool BatchController::Start() {
    if (Running()) return false;
    mGoodCount = 0;
    mBadCount = 0;
    if (mList.ListCount() <= 0) return false;
    mOrder.clear();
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
    mNeedsAtWork = 0;
    // The last run's Cancel set its stop; this run has its own.
    mStop = std::make_shared<std::atomic<bool>>(false);
    mState = State::Running;
    pump();
    return true;
}

void BatchController::Cancel() {
    if (mState != State::Running) return;
    stopHandingOut();
    markDone();
    if (mInFlight == 0) finish(false);
}

void BatchController::Thread1_Result(const BatchWorker::Result& result) {
    --mInFlight;
    if (mState == State::Idle) return;
    try {
        for (Taken& taken : mOrder) {
            if (taken.job.row != result.row || taken.stage != Taken::Stage::Sent) continue;
            taken.stage = Taken::Stage::Done;
            taken.outcome = result.outcome;
            mNeedsAtWork -= taken.needs;
            // The source converted in place is still a source of the run:
            // its new file is replaced by no later row, its own listed again
            // included.
            if (result.outcome == BatchWorker::Outcome::Converted && taken.job.inPlace)
                mConvertedInPlace.insert(FileIdentity(taken.job.out));
            break;
        }
        markDone();
    } catch (...) {
        imvaro::ErrorReport::reportCurrentException("batchProc.Thread1");
    }
    if (mState == State::Stopping) {
        if (mInFlight == 0) finish(false);
        return;
    }
    // A handler above may have ended the run already.
    if (mState == State::Running) pump();
}

void BatchController::pump() {
    // A settings source or a mark may come back here; the outer pass goes on.
    if (mPumping) return;
    mPumping = true;
    bool listEnd = false;
    try {
        while (mState == State::Running && mInFlight < mLanes) {
            // The earliest held row that may go now, else the next row of the list.
            auto held = mOrder.end();
            for (std::size_t i = 0; i < mOrder.size(); ++i)
                if (mOrder[i].stage == Taken::Stage::Held && !mustWait(i)) {
                    held = mOrder.begin() + std::ptrdiff_t(i);
                    break;
                }
            if (held != mOrder.end()) {
                // In list order: a later, smaller job does not pass it.
                if (!fitsTheBudget(*held)) break;
                send(*held);
                continue;
            }
            // Rows wait behind held ones only so far ahead.
            if (mOrder.size() >= std::size_t(kLookAhead * mLanes)) break;
            if (!takeNext()) {
                listEnd = true;
                break;
            }
        }
    } catch (...) {
        imvaro::ErrorReport::reportCurrentException("batchProc.Thread1");
        mPumping = false;
        fail();
        return;
    }
    mPumping = false;
    if (mState == State::Running && listEnd && mOrder.empty() && mInFlight == 0) finish(true);
}

bool BatchController::takeNext() {
    for (std::int64_t next = resumeIndex(); next < mList.ListCount(); ++next) {
        const std::uint32_t id = mList.RowID(next);
        if (id != 0) mTakenIDs.insert(id);
        mLastID = id;
        mLastIndex = next;
        imvaro::FolderItem file = mList.RowTag(next);
        // A row that names no file is passed over, like a missing one.
        if (id == 0 || file.isNull()) continue;
        Taken taken;
        taken.job.row = id;
        taken.job.source = std::move(file);
        if (mSettings) taken.job.settings = mSettings();
        // The settings' source may have cancelled the run.
        if (mState != State::Running) return false;
        // Named by the source name's bytes, which need not be UTF-8.
        taken.job.out =
            BatchRules::outputFile(taken.job.settings.destination, taken.job.source.nativeName());
        taken.job.destination = openDestination(taken.job.settings.destination);
        taken.sourceIdentity = FileIdentity(taken.job.source);
        taken.outIdentity = outputIdentity(taken.job);
        taken.needs = std::max<std::int64_t>(0, mRunner.needs(taken.job));
        mOrder.push_back(std::move(taken));
        // Held or not, it is sent by the pass that called this.
        return true;
    }
    return false;
}

bool BatchController::mustWait(std::size_t index) const {
    const Taken& taken = mOrder[index];
    for (std::size_t i = 0; i < index; ++i) {
        const Taken& earlier = mOrder[i];
        if (earlier.stage == Taken::Stage::Done) continue;
        if (sameFile(taken.outIdentity, earlier.outIdentity) ||
            sameFile(taken.outIdentity, earlier.sourceIdentity) ||
            sameFile(taken.sourceIdentity, earlier.outIdentity))
            return true;
    }
    return false;
}

bool BatchController::fitsTheBudget(const Taken& taken) const {
    return mInFlight == 0 || taken.needs <= mBudget - mNeedsAtWork;
}

void BatchController::send(Taken& taken) {
    // The output as it is now, after every earlier row that shares it is done.
    noteSources();
    // An earlier row's output is replaced as overwriting says, list order
    // deciding; a source is not, but for its own row's first conversion.
    const FileIdentity out = outputIdentity(taken.job);
    const bool asFirstSeen = destinationAsFirstSeen(taken.job.settings.destination);
    const bool there = out.exists();
    const bool converted = there && mConvertedInPlace.contains(out);
    taken.job.inPlace =
        there && asFirstSeen && !converted && sameFile(out, FileIdentity(taken.job.source));
    taken.job.outIsSource = there && !taken.job.inPlace && (converted || mSources.contains(out));
    taken.job.keep = mSourcesShared;
    taken.job.stopAsked = [stop = mStop] { return stop->load(std::memory_order_relaxed); };
    taken.stage = Taken::Stage::Sent;
    ++mInFlight;
    mNeedsAtWork += taken.needs;
    try {
        mRunner.start(taken.job, [link = mLink](const BatchWorker::Result& r) {
            imvaro::MainThread::post([link, r] {
                if (BatchController* owner = link->owner) owner->Thread1_Result(r);
            });
        });
    } catch (...) {
        // No worker could be started: the job never went out.
        --mInFlight;
        mNeedsAtWork -= taken.needs;
        taken.stage = Taken::Stage::Held;
        throw;
    }
}

void BatchController::markDone() {
    while (!mOrder.empty() && mOrder.front().stage == Taken::Stage::Done) {
        const Taken taken = std::move(mOrder.front());
        mOrder.pop_front();
        mark(taken);
    }
}

void BatchController::mark(const Taken& taken) {
    using BatchRules::Outcome;
    // By identifier: the row may have moved, or be gone, meanwhile.
    const std::int64_t row = mList.RowByID(taken.job.row);
    // A file gone, or one whose decode Cancel stopped, keeps the row as it was.
    if (taken.outcome != Outcome::Missing && taken.outcome != Outcome::Stopped) {
        const bool failed = BatchRules::isFailure(taken.outcome);
        ++(failed ? mBadCount : mGoodCount);
        if (row >= 0) {
            mList.set_CellTag(row, 0, BatchRules::messageFor(taken.outcome));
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

void BatchController::fail() {
    // An error on the main thread stops the run as Cancel does.
    if (mState == State::Idle) return;
    stopHandingOut();
    if (mInFlight == 0) finish(false);
}

void BatchController::stopHandingOut() {
    mState = State::Stopping;
    // The decodes in hand stop too; what is past its decode is finished.
    mStop->store(true);
    // The rows not handed out are not reached: they keep their marks.
    std::erase_if(mOrder, [](const Taken& t) { return t.stage == Taken::Stage::Held; });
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
    mOrder.clear();
    // The folders are let go with the run (the jobs at work hold their own).
    mOpenDestinations.clear();
    if (completed) {
        mList.Redraw();
        if (events.RunDone) events.RunDone(mGoodCount, mBadCount);
    } else if (events.RunStopped) {
        events.RunStopped();
    }
}
