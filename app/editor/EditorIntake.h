// The editor's intake away from its widgets: the folder walk that fills the
// queue, the loading of queued files into list entries, the state a window
// shares with its two workers, and the worker thread behind Thread1 and
// Thread2. Nothing here touches a widget or a field of the window; the
// passes themselves (Editor::Thread1_Run, Thread2_Run) hand their results to
// the main thread through MainThread::post.
//
// Threads: the walk and the loading run on any thread; Shared is guarded as
// its members say; WorkerThread is driven from the main thread.
#pragma once

#include "app/shell/PictureStuff.h"
#include "platform/files/FolderItem.h"

#include <QImage>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Editor;

namespace EditorIntake {

using imvaro::FolderItem;
using Entry = std::shared_ptr<PictureStuff::pictureItem>;

// ---- Walking and loading --------------------------------------------------------

// What queuing the item adds, in order: a visible folder whose name does not
// begin with "." is walked in listing order, each subfolder where it stands,
// and is not queued itself; anything else (a file, a hidden folder) is
// queued as one reference. Links to folders met inside a walk are passed
// over, so a link back up the tree cannot make the walk endless. A walk
// stops early once cancel is set.
std::vector<FolderItem> queuedItems(const FolderItem& item, const std::atomic<bool>& cancel);

// Loads one queued reference, handing each entry made to sink as it is made:
// nothing for nil or a name "." or ".."; a folder's items in listing order,
// its subfolders too, visible or not, links to folders inside it passed over;
// a regular file that gives a thumbnail becomes one entry. Nothing else is
// opened, so a FIFO or a device never blocks the loader.
void loadEntries(const FolderItem& item, const std::atomic<bool>& cancel,
                 const std::function<void(Entry)>& sink);

// The entry of a picture file: its name from the file name, its thumbnail
// as list picture and no full picture yet; null when the file gives no
// thumbnail. It is dated by dateEntry.
Entry entryForFile(const FolderItem& file);
// The entry of a picture with no file (dropped or pasted): the picture is its
// full picture, its list picture made from it. It is dated by dateEntry.
Entry entryForPicture(const QImage& picture, const QString& name);
// Dates an entry made by the two above: its file's creation date, or now for
// an entry without a file. Main thread only: local times are made there
// alone, since the C library guards its time-zone state with a lock that
// ThreadSanitizer cannot see, and two threads converting at once would be
// reported.
void dateEntry(PictureStuff::pictureItem& entry);

// ---- State shared with the workers -----------------------------------------

// The files and pictures of one drop, in drag order.
struct Drop {
    std::vector<FolderItem> files;
    std::vector<QImage> pictures;
};

struct Shared {
    std::mutex lock;
    std::deque<FolderItem> loadingfile; // guarded by lock: files waiting for Thread1
    std::deque<Drop> drops;             // guarded by lock: drops waiting for Thread2
    bool loading = false;               // guarded by lock: a Thread1 pass runs
    bool dropping = false;              // guarded by lock: a Thread2 pass runs
    // Set when the window closes: workers end before their next item.
    std::atomic<bool> cancelled{false};
    // The window, until it closes. Main thread only: the work a pass posts
    // reads it there and does nothing once it is null.
    Editor* owner = nullptr;
};

// ---- The worker thread --------------------------------------------------------

// One worker of a window. Run asks the start function (on the main thread)
// for a pass; the start function answers none while a pass is running, since
// the running pass takes what was queued. A new pass waits only for the
// previous one's thread to return, which has then finished its loop.
class WorkerThread {
public:
    using Pass = std::function<void()>;
    using Start = std::function<Pass()>;

    explicit WorkerThread(const char* name)
        : mName(name) {}
    ~WorkerThread() { Wait(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void set_Start(Start start) { mStart = std::move(start); }

    // Main thread only.
    void Run();
    // Waits for the running pass to end; the caller has set the cancel flag,
    // and no pass ever waits for the main thread, so this wait is short.
    void Wait();

private:
    const char* mName;
    Start mStart;
    std::thread mThread;
};

} // namespace EditorIntake
