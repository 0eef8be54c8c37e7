// The batch worker: one job is one listed file with its output file and a
// copy of every setting it needs, all taken on the main thread when the job
// is handed out. The worker reads the picture, refuses or writes the output,
// and hands back the row identifier with the outcome. It never sees the
// list, the window, a timer or App; the controller (BatchController.h) does
// all of that on the main thread.
//
// Threads: processJob runs on any thread and shares no state; start runs it
// on one of the shell's workers (app/shell/Workers.h), which no window waits
// for.
#pragma once

#include "app/batch/BatchRules.h"
#include "app/shell/WatermarkSettings.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FileReplacement.h"
#include "platform/files/FolderItem.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace BatchWorker {

using BatchRules::Outcome;
using imvaro::FolderItem;

// Everything a file is converted with. Taken afresh for every job, so a
// change in the window or the application applies from the next job on.
struct Settings {
    FolderItem destination;
    std::int64_t mode = 0; // 0 scale by percent, 1 fit the longer side
    std::int64_t scale = 0;
    std::int64_t quality = 0;
    bool overwrite = false;
    WatermarkSettings watermark;
    bool preserveDate = false;
};

struct Job {
    std::uint32_t row = 0; // the list row's identifier
    FolderItem source;     // the listed file, reached by its path's bytes
    // The output file (BatchRules::outputFile of the destination); nil when
    // the name would land outside it.
    FolderItem out;
    // out is a file some other row of this run lists as its source, or a
    // source this run already converted in place: it is never replaced. An
    // earlier row's output is replaced or kept as overwriting says.
    bool outIsSource = false;
    // out is this row's own source (a run into the sources' folder): with
    // overwriting on it is replaced by its own converted picture, read
    // first, and by nothing else.
    bool inPlace = false;
    // The run's sources as they were when the job was handed out: the
    // output is never published in place of one of them.
    std::shared_ptr<const imvaro::FileIdentitySet> keep;
    // The destination, opened when the run first used it: out's name is
    // looked for and published in that folder, whatever the destination's
    // path leads to now. Null: by out's path (a destination that could not
    // be opened, which then fails to be written).
    std::shared_ptr<const imvaro::OpenFolder> destination;
    Settings settings;
    // Asked on the worker's thread while the picture decodes: true once the
    // run is cancelled, and the decode stops (Stopped). Empty: never.
    std::function<bool()> stopAsked;
};

struct Result {
    std::uint32_t row = 0;
    Outcome outcome = Outcome::Missing;
};

// Converts one listed file: Missing when it no longer exists, Stopped when
// stopAsked stopped its decode (nothing is written), Unreadable
// when no reader takes it (or it is not a regular file), Exists when the
// output is another row's source or a source converted in place (also
// when that is so only by the time it is published), or is there and
// overwriting is off (also when another writer put it there meanwhile),
// WriteFailed when no output results or anything throws, else Converted.
// Never throws.
Outcome processJob(const Job& job);

// Runs processJob on a shell worker and calls deliver with the result on
// that worker's thread (deliver posts to the main thread). The file in hand
// is always finished, whoever is still there to hear of it.
using Deliver = std::function<void(const Result&)>;
void start(Job job, Deliver deliver);

} // namespace BatchWorker
