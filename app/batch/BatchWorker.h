// The batch worker: one job is one listed file with a copy of every setting
// it needs, taken on the main thread when the job is handed over. The worker
// reads the picture, names the output, refuses or writes it, and hands back
// the row identifier with the outcome. It never sees the list, the window, a
// timer or App; the controller (BatchController.h) does all of that on the
// main thread.
//
// Threads: processJob and exportForBatch run on any thread and share no
// state. BatchWorker is driven from the main thread; its thread only runs
// jobs and calls the deliver function it was given.
#pragma once

#include "app/batch/BatchRules.h"
#include "app/shell/App.h"
#include "platform/files/FolderItem.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace BatchWorker {

using BatchRules::Outcome;
using imvaro::FolderItem;

// Everything a file is converted with. Taken afresh for every job, so a
// change in the window or the application applies from the next file on.
struct Settings {
    FolderItem destination;
    std::int64_t mode = 0; // 0 scale by percent, 1 fit the longer side
    std::int64_t scale = 0;
    std::int64_t quality = 0;
    bool overwrite = false;
    WatermarkSettings watermark;
    bool preserveDate = false;
};

// The window's values with the application's watermark and preserve-date
// settings as they are now. Main thread only.
Settings currentSettings(const FolderItem& destination, const BatchRules::PresetValues& preset,
                         bool overwrite);

struct Job {
    std::uint32_t row = 0; // the list row's identifier
    FolderItem source;     // the listed file, reached by its path's bytes
    Settings settings;
};

struct Result {
    std::uint32_t row = 0;
    Outcome outcome = Outcome::Missing;
};

// ---- The work of one file ---------------------------------------------------------

// Converts one listed file: Missing when it no longer exists, Unreadable
// when no reader takes it (or it is not a regular file), Exists when the
// output is there and overwriting is off (also when another writer put it
// there meanwhile), WriteFailed when no output results or anything throws,
// else Converted. Never throws.
Outcome processJob(const Job& job);

enum class Written { Yes, Exists, Failed };

// The one place where the batch meets the pipeline's export: renders the
// picture at the settings' size (BatchRules::outputSize) with their
// watermark, encodes it at their quality and puts it at out, replacing what
// is there (a symbolic link included, never written through) only when
// overwrite is on, else publishing it only while the name is free. The
// creation date goes onto the new file when the settings preserve dates.
Written exportForBatch(const QImage& picture, const FolderItem& out, const Settings& settings,
                       const std::optional<QDateTime>& creationDate);

// ---- The thread -------------------------------------------------------------------

// One worker thread that runs the jobs handed to it, one after the other,
// and calls deliver with each result on its own thread (deliver posts to
// the main thread). Destroying the worker never waits: the thread finishes
// the job it is on, delivers it, and ends.
class Thread {
public:
    using Deliver = std::function<void(const Result&)>;

    explicit Thread(Deliver deliver);
    // A job already handed over still runs and is delivered; the deliver
    // function decides whether anyone is still there to hear of it.
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Main thread only. Hands over the next job; the controller sends one
    // at a time, so a job submitted while one runs waits for it.
    void submit(Job job);

    // Waits, at most for the bound, until every worker thread of the process
    // has ended; true when none is left. Run once at quit, never elsewhere
    // on the main thread.
    static bool waitForAll(std::chrono::milliseconds bound);

private:
    struct Core;
    // The thread's body: jobs until none is waiting.
    static void runJobs(const std::shared_ptr<Core>& core);

    std::shared_ptr<Core> mCore;
};

} // namespace BatchWorker
