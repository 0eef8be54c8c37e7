// The run of a batch window on the main thread: it walks the file list,
// hands the worker one file at a time with the settings of that moment,
// marks each row with its outcome when the result comes back, pauses
// between files, and ends in the summary. It reaches the list only through
// BatchList, which the window binds to its grid control.
//
// Call flow of a run:
//   Start        counters to 0, the first row's job to the worker
//   (worker)     reads, names, refuses or writes; posts {row id, outcome}
//   Thread1_Result  finds the row by its identifier (a removed row gets no
//                mark), marks it, repaints it, starts the 10 ms pause
//   PauseTimer   the next row after the one just done, with the row count
//                read again, so rows added meanwhile are processed
//   ...          after the last row: Redraw, then events.RunDone(good, bad)
//   Cancel       the file being written is finished and marked, then
//                events.RunStopped(); no summary
//
// Threads: main thread only. Destroying the controller cancels its run
// without waiting: the file being written is finished, its result dropped.
#pragma once

#include "app/batch/BatchWorker.h"
#include "platform/files/FolderItem.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

// What the controller needs of the file list, in the grid's own terms: rows
// by display index from 0, identifiers that stay with a row while rows move
// (0 for none), RowByID answering -1 for a row that is gone.
class BatchList {
public:
    virtual ~BatchList() = default;

    virtual std::int64_t ListCount() const = 0;
    virtual std::uint32_t RowID(std::int64_t row) const = 0;
    virtual std::int64_t RowByID(std::uint32_t id) const = 0;
    // The file the row lists, its path's bytes as the file system gave them;
    // nil when the row's tag is not a file.
    virtual imvaro::FolderItem RowTag(std::int64_t row) const = 0;
    virtual void set_CellTag(std::int64_t row, std::int64_t column, const QString& text) = 0;
    virtual void set_RowPicture(std::int64_t row, const QImage& picture) = 0;
    virtual void InvalidateRow(std::int64_t row) = 0;
    virtual void Redraw() = 0;
};

class BatchController {
public:
    // The settings of the next file, asked for once per file.
    using SettingsSource = std::function<BatchWorker::Settings()>;

    // The pause after each file, which leaves the main loop its turn.
    static constexpr int kPauseMs = 10;

    // The list must outlive the controller.
    BatchController(BatchList& list, SettingsSource settings);
    ~BatchController();
    BatchController(const BatchController&) = delete;
    BatchController& operator=(const BatchController&) = delete;

    // ---- Properties ------------------------------------------------------------------

    // The status marks put into the rows (gok, gbad).
    const QImage& gok() const { return mGood; }
    void set_gok(const QImage& mark) { mGood = mark; }
    const QImage& gbad() const { return mBad; }
    void set_gbad(const QImage& mark) { mBad = mark; }

    // Files converted and failed in the current or last run.
    std::int64_t good() const { return mGoodCount; }
    std::int64_t bad() const { return mBadCount; }

    // From Start until the run's end, its stopping after a Cancel included.
    bool Running() const { return mState != State::Idle; }

    // ---- Operations ------------------------------------------------------------------

    // Starts a run from row 0 with both counters at 0; false, and nothing
    // started, while a run is in progress or when the list is empty (an
    // empty list ends at once, without a summary).
    bool Start();
    // Stops the run after the file being written, which is still marked;
    // no summary follows. Nothing while no run is in progress.
    void Cancel();

    struct Events {
        // The last row is done: the window restores its buttons and shows
        // the summary (BatchRules::summaryText).
        std::function<void(std::int64_t good, std::int64_t bad)> RunDone;
        // A run ended by Cancel (or by an error on the main thread).
        std::function<void()> RunStopped;
    } events;

private:
    enum class State { Idle, Running, Stopping };

    // Main thread only: the worker's results are posted here and dropped
    // once the controller is gone.
    struct Link {
        BatchController* owner = nullptr;
    };

    void PauseTimer_Action();
    void Thread1_Result(const BatchWorker::Result& result);
    // Sends the next row's job, or ends the run after the last row.
    void dispatch();
    // Index of the first row after the last one sent, found again by its
    // identifier since rows may have been removed or added meanwhile.
    std::int64_t resumeIndex() const;
    void finish(bool completed);

    BatchList& mList;
    SettingsSource mSettings;
    std::shared_ptr<Link> mLink = std::make_shared<Link>();
    std::unique_ptr<BatchWorker::Thread> mWorker;
    QTimer mPause;
    QImage mGood;
    QImage mBad;
    State mState = State::Idle;
    bool mInFlight = false; // a job is with the worker
    std::int64_t mGoodCount = 0;
    std::int64_t mBadCount = 0;
    // The rows sent in this run, by identifier, and the last one with the
    // index it had when it was sent.
    std::unordered_set<std::uint32_t> mSent;
    std::uint32_t mLastID = 0;
    std::int64_t mLastIndex = -1;
};
