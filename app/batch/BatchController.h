// The run of a batch window on the main thread: it walks the file list in
// order and converts one file at a time: each row is taken (its settings
// asked for at that moment, its output file named) only once the row
// before it has its outcome, so a change in the window applies from the
// next file. It reaches the list only through BatchList, which the window
// binds to its grid control.
//
// Call flow of a run:
//   Start        counters to 0; pump
//   pump         with no job at work: the next row is taken and its job
//                goes out; after the last row: Redraw, then
//                events.RunDone(good, bad)
//   (worker)     reads, refuses or writes; posts {row id, outcome}
//   Thread1_Result  marks the row, found by identifier (a removed row gets
//                no mark); pump again
//   Cancel       no further row is taken; the decode in hand stops (its
//                file is not written, its row keeps its mark), a file past
//                its decode is finished and marked, then events.RunStopped();
//                no summary
//
// A run never replaces a file that another row lists as its source ("Could
// not overwrite file"); a row's own source, its output in a run into the
// sources' folder, is replaced by its converted picture when overwriting is
// on, once. Files are compared by identity (platform/files/FileIdentity.h),
// so a link or a second path to a file is that file.
//
// Threads: main thread only. Destroying the controller cancels its run
// without waiting: the decode in hand stops, a file being written is
// finished, its result dropped.
#pragma once

#include "app/batch/BatchWorker.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FolderItem.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <atomic>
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

    // How jobs run: on the shell's workers (BatchWorker::start) unless
    // replaced, which a test does to run jobs on a fake worker. start gets
    // each job with the function that brings its result back (once, from
    // any thread).
    struct Runner {
        std::function<void(BatchWorker::Job job, BatchWorker::Deliver deliver)> start;
    };
    // An empty member keeps the standard one. Set before a run.
    void set_runner(Runner runner);

    // ---- Operations ------------------------------------------------------------------

    // Starts a run from row 0 with both counters at 0; false, and nothing
    // started, while a run is in progress or when the list is empty (an
    // empty list ends at once, without a summary).
    bool Start();
    // Takes no further row and stops the decode in hand; a file being
    // written is still marked, then the run ends without a summary.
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

    // Main thread only: the worker's results are posted here and dropped
    // once the controller is gone.
    struct Link {
        BatchController* owner = nullptr;
    };

    void Thread1_Result(const BatchWorker::Result& result);
    // With no job at work, sends the next row's; ends the run when the list
    // is done.
    void pump();
    // Takes the next row of the list and sends its job; false when the
    // list is done.
    bool sendNext();
    void mark(std::uint32_t row, BatchWorker::Outcome outcome);
    // Index of the first row after the last one taken, found again by its
    // identifier since rows may have been removed or added meanwhile.
    std::int64_t resumeIndex() const;
    void finish(bool completed);
    // Cancel, or an error on the main thread: no further row is taken and
    // the decode in hand stops.
    void stop();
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
    Runner mRunner;
    // The job with the worker, if any: its row and, when it converts its own
    // source in place, its output.
    bool mAtWork = false;
    std::uint32_t mAtWorkRow = 0;
    imvaro::FolderItem mAtWorkInPlace;
    std::int64_t mGoodCount = 0;
    std::int64_t mBadCount = 0;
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
