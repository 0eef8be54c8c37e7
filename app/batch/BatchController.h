// The run of a batch window on the main thread: it walks the file list in
// order, hands each file to a worker with the settings of that moment, as
// many at once as it has lanes, marks the rows with their outcomes in list
// order as the results come back, and ends in the summary. It reaches the
// list only through BatchList, which the window binds to its grid control.
//
// Call flow of a run:
//   Start        counters to 0; pump
//   pump         while a lane is free: the next row is taken (its settings
//                asked for, its output file named, its memory needs read
//                from its header) and its job goes out, unless it shares a
//                file with an earlier row still at work: then it is held
//                until that row's result is in; and only while the needs of
//                the jobs at work stay within the memory budget (one job
//                always goes, whatever it needs), else the run waits, in
//                list order, for a job to come back
//   (worker)     reads, refuses or writes; posts {row id, outcome}
//   Thread1_Result  records the outcome; the rows at the front of the order
//                whose outcomes are in get their marks, in list order, found
//                by identifier (a removed row gets no mark); pump again
//   ...          after the last row: Redraw, then events.RunDone(good, bad)
//   Cancel       no job goes out any more (held rows included); a decode
//                in hand stops (its file is not written, its row keeps its
//                mark), the files past their decode are finished and
//                marked, then events.RunStopped(); no summary
//
// Outcomes do not depend on the lanes: a row that names the output of an
// earlier row, or reads or writes what an earlier row writes, waits for that
// row's outcome. With overwriting on, a later row whose output is an earlier
// row's output replaces it, so the row last in the list wins, as one at a
// time; a run never replaces a file that another row lists as its source
// ("Could not overwrite file"); a row's own source, its output in a run
// into the sources' folder, is replaced by its converted picture when
// overwriting is on, once. Files are compared by identity
// (platform/files/FileIdentity.h), so a link or a second path to a file is
// that file. So a run on every core and a run one file at a time mark the
// same rows alike and write the same bytes.
//
// Threads: main thread only. Destroying the controller cancels its run
// without waiting: the decodes in hand stop, the files being written are
// finished, their results dropped.
#pragma once

#include "app/batch/BatchWorker.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FolderItem.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <atomic>
#include <cstdint>
#include <deque>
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

    // Files converted and failed in the current or last run, as marked.
    std::int64_t good() const { return mGoodCount; }
    std::int64_t bad() const { return mBadCount; }

    // From Start until the run's end, its stopping after a Cancel included.
    bool Running() const { return mState != State::Idle; }

    // How many files are at work at once: the machine's cores unless set
    // (at least 1); a change applies from the next job handed out.
    int lanes() const { return mLanes; }
    void set_lanes(int lanes);

    // The memory the files at work may hold together, in bytes: a quarter
    // of what the machine has unless set, and never more than it has (at
    // least 1). When the next job would go beyond it, it waits until jobs
    // come back; with none at work it always goes, so a file larger than
    // the budget still converts, alone. A change applies from the next job.
    std::int64_t memoryBudget() const { return mBudget; }
    void set_memoryBudget(std::int64_t bytes);
    // The needs of the jobs at work now.
    std::int64_t memoryAtWork() const { return mNeedsAtWork; }

    // How jobs run and what each holds: the shell's workers
    // (BatchWorker::start) and BatchWorker::needsOf unless replaced, which a
    // test does to run jobs on a fake worker. start gets each job with the
    // function that brings its result back (once, from any thread).
    struct Runner {
        std::function<void(BatchWorker::Job job, BatchWorker::Deliver deliver)> start;
        std::function<std::int64_t(const BatchWorker::Job& job)> needs;
    };
    // An empty member keeps the standard one. Set before a run.
    void set_runner(Runner runner);

    // ---- Operations ------------------------------------------------------------------

    // Starts a run from row 0 with both counters at 0; false, and nothing
    // started, while a run is in progress or when the list is empty (an
    // empty list ends at once, without a summary).
    bool Start();
    // Stops handing out jobs and the decodes in hand; the files being
    // written are still marked, then the run ends without a summary.
    // Nothing while no run is in progress.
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

    // Rows taken ahead of the marks, per lane, while held rows wait.
    static constexpr int kLookAhead = 4;

    // Main thread only: the workers' results are posted here and dropped
    // once the controller is gone.
    struct Link {
        BatchController* owner = nullptr;
    };

    // A row taken in this run and not yet marked, in list order.
    struct Taken {
        enum class Stage { Held, Sent, Done };
        BatchWorker::Job job;
        // Its source and output as they were when it was taken.
        imvaro::FileIdentity sourceIdentity;
        imvaro::FileIdentity outIdentity;
        Stage stage = Stage::Held;
        BatchWorker::Outcome outcome = BatchWorker::Outcome::Missing;
        std::int64_t needs = 0; // memory it holds while at work
    };

    void Thread1_Result(const BatchWorker::Result& result);
    // Sends held and new jobs while lanes are free; ends the run when
    // nothing is left.
    void pump();
    // The next row of the list as a taken one; false when the list is done.
    bool takeNext();
    // True while an earlier row still at work shares a file with the one at
    // that place of the order.
    bool mustWait(std::size_t index) const;
    // True when the job may go now for the memory it needs.
    bool fitsTheBudget(const Taken& taken) const;
    void send(Taken& taken);
    // Marks the rows at the front of the order whose outcomes are in.
    void markDone();
    void mark(const Taken& taken);
    // Index of the first row after the last one taken, found again by its
    // identifier since rows may have been removed or added meanwhile.
    std::int64_t resumeIndex() const;
    void finish(bool completed);
    void fail();
    // No job goes out any more, held rows included: the run is stopping.
    void stopHandingOut();
    // Adds the sources of rows not seen yet (all of them at the start, then
    // rows added during the run) to the run's sources.
    void noteSources();
    // The destination leads to the folder it led to when this run first
    // used it: only then is an output over its own source converting in
    // place. A destination swapped for a link to the sources' folder
    // meanwhile converts nothing in place.
    bool destinationAsFirstSeen(const imvaro::FolderItem& destination);
    // The destination as opened when this run first used it.
    std::shared_ptr<const imvaro::OpenFolder>
    openDestination(const imvaro::FolderItem& destination);

    BatchList& mList;
    SettingsSource mSettings;
    std::shared_ptr<Link> mLink = std::make_shared<Link>();
    // The run's stop, read by its jobs' decodes on the workers' threads.
    std::shared_ptr<std::atomic<bool>> mStop = std::make_shared<std::atomic<bool>>(false);
    QImage mGood;
    QImage mBad;
    State mState = State::Idle;
    int mLanes = 1;
    int mInFlight = 0; // jobs with the workers
    Runner mRunner;
    std::int64_t mBudget = 0;
    std::int64_t mNeedsAtWork = 0; // of the jobs with the workers
    bool mPumping = false;
    std::int64_t mGoodCount = 0;
    std::int64_t mBadCount = 0;
    std::deque<Taken> mOrder;
    // The sources this run converted in place (their new files), and the
    // files its rows list, by identity, with the rows whose sources are noted.
    imvaro::FileIdentitySet mConvertedInPlace;
    imvaro::FileIdentitySet mSources;
    // Each destination of the run by its path, as it was when first used.
    QHash<QByteArray, imvaro::FileIdentity> mDestinations;
    // Each destination of the run by its path, opened when first used; one
    // that could not be opened is tried again by the next row.
    QHash<QByteArray, std::shared_ptr<const imvaro::OpenFolder>> mOpenDestinations;
    std::shared_ptr<const imvaro::FileIdentitySet> mSourcesShared;
    std::unordered_set<std::uint32_t> mSourceRowIDs;
    std::int64_t mSourceRowsSeen = 0;
    // The rows taken in this run, by identifier, and the last one with the
    // index it had when it was taken.
    std::unordered_set<std::uint32_t> mTakenIDs;
    std::uint32_t mLastID = 0;
    std::int64_t mLastIndex = -1;
};
