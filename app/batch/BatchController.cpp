// The batch run's controller; see BatchController.h for the call flow.
#include "app/batch/BatchController.h"

#include "app/shell/ErrorReport.h"
#include "app/shell/MainThread.h"

#include <algorithm>

BatchController::BatchController(BatchList& list, SettingsSource settings)
    : mList(list)
    , mSettings(std::move(settings)) {
    mLink->owner = this;
    mPause.setSingleShot(true);
    mPause.setInterval(kPauseMs);
    QObject::connect(&mPause, &QTimer::timeout, &mPause, [this] {
        imvaro::ErrorReport::guarded("batchProc.PauseTimer", [this] { PauseTimer_Action(); });
    });
    mWorker = std::make_unique<BatchWorker::Thread>([link = mLink](const BatchWorker::Result& r) {
        imvaro::MainThread::post([link, r] {
            if (BatchController* owner = link->owner) owner->Thread1_Result(r);
        });
    });
}

BatchController::~BatchController() {
    mLink->owner = nullptr;
}

bool BatchController::Start() {
    if (Running()) return false;
    mGoodCount = 0;
    mBadCount = 0;
    if (mList.ListCount() <= 0) return false;
    mSent.clear();
    mLastID = 0;
    mLastIndex = -1;
    mState = State::Running;
    dispatch();
    return true;
}

void BatchController::Cancel() {
    if (mState != State::Running) return;
    if (mInFlight) {
        // The result still comes back and is marked; then the run ends.
        mState = State::Stopping;
        return;
    }
    mPause.stop();
    finish(false);
}

void BatchController::PauseTimer_Action() {
    if (mState == State::Running && !mInFlight) dispatch();
}

void BatchController::Thread1_Result(const BatchWorker::Result& result) {
    mInFlight = false;
    if (mState == State::Idle) return;
    try {
        using BatchRules::Outcome;
        // By identifier: the row may have moved, or be gone, meanwhile.
        const std::int64_t row = mList.RowByID(result.row);
        if (result.outcome != Outcome::Missing) {
            const bool failed = BatchRules::isFailure(result.outcome);
            ++(failed ? mBadCount : mGoodCount);
            if (row >= 0) {
                mList.set_CellTag(row, 0, BatchRules::messageFor(result.outcome));
                mList.set_RowPicture(row, failed ? mBad : mGood);
            }
        }
        if (row >= 0) mList.InvalidateRow(row);
    } catch (...) {
        imvaro::ErrorReport::reportCurrentException("batchProc.Thread1");
    }
    if (mState == State::Stopping) {
        finish(false);
        return;
    }
    // A handler above may have ended the run already.
    if (mState == State::Running) mPause.start();
}

void BatchController::dispatch() {
    try {
        std::int64_t next = resumeIndex();
        for (;;) {
            if (next >= mList.ListCount()) {
                finish(true);
                return;
            }
            const std::uint32_t id = mList.RowID(next);
            if (id != 0) mSent.insert(id);
            mLastID = id;
            mLastIndex = next;
            ++next;
            imvaro::FolderItem file = mList.RowTag(mLastIndex);
            // A row that names no file is passed over, like a missing one.
            if (id == 0 || file.isNull()) continue;
            BatchWorker::Job job;
            job.row = id;
            job.source = std::move(file);
            if (mSettings) job.settings = mSettings();
            // The settings' source may have cancelled the run.
            if (mState != State::Running) return;
            mInFlight = true;
            mWorker->submit(std::move(job));
            return;
        }
    } catch (...) {
        imvaro::ErrorReport::reportCurrentException("batchProc.Thread1");
        mInFlight = false;
        finish(false);
    }
}

std::int64_t BatchController::resumeIndex() const {
    if (mLastIndex < 0) return 0;
    const std::int64_t row = mList.RowByID(mLastID);
    std::int64_t next = row >= 0 ? row + 1 : std::min(mLastIndex, mList.ListCount());
    // Rows are only appended during a run, so the rows sent form the start
    // of the list; when the last one sent is gone, the rows that slid into
    // its place and not yet sent are the next ones.
    while (next > 0 && !mSent.contains(mList.RowID(next - 1)))
        --next;
    return next;
}

void BatchController::finish(bool completed) {
    mState = State::Idle;
    if (completed) {
        mList.Redraw();
        if (events.RunDone) events.RunDone(mGoodCount, mBadCount);
    } else if (events.RunStopped) {
        events.RunStopped();
    }
}
