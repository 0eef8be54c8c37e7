// The editor's intake away from its widgets: the folder walk that fills the
// queue, the loading of queued files into list entries, the state a window
// shares with its workers, and the worker thread behind Thread1 and Thread2.
// Nothing here touches a widget or a field of the window; the passes
// themselves (Editor::Thread1_Run, Thread2_Run) hand their results to the
// main thread through Shared::post.
//
// Threads: the walk and the loading run on any thread; Shared is guarded as
// its members say; WorkerThread is driven from the main thread.
#pragma once

#include "app/editor/EditorLogic.h"
#include "app/shell/LoadQueue.h"
#include "app/shell/MainThread.h"
#include "app/shell/PictureStuff.h"
#include "platform/files/FolderItem.h"

#include <QImage>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Editor;

namespace EditorIntake {

using imvaro::FolderItem;
using Entry = std::shared_ptr<PictureStuff::pictureItem>;
// How a queued file becomes an entry (entryForFile), or null when it gives none.
using EntryMaker = std::function<Entry(const FolderItem&)>;

// ---- Walking and loading --------------------------------------------------------

// What queuing the item adds, in order: a visible folder whose name does not
// begin with "." is walked in listing order, each subfolder where it stands,
// and is not queued itself; anything else (a file, a hidden folder) is
// queued as one reference. Links to folders met inside a walk are passed
// over, so a link back up the tree cannot make the walk endless. A walk
// stops early once cancel is set.
std::vector<FolderItem> queuedItems(const FolderItem& item, const std::atomic<bool>& cancel);

// Loads one queued reference, handing each entry made to sink as it is made:
// nothing for nil, a name "." or "..", or the name of a hidden temporary
// that an export left (imvaro::isHiddenTemporaryName); a folder's items in listing order,
// its subfolders too, visible or not, links to folders inside it passed over;
// a regular file that gives an entry by makeEntry becomes one entry. Nothing
// else is opened, so a FIFO or a device never blocks the loader. Stops
// before the next file once cancel is set. A regular file that gives no
// entry (not a picture, unreadable) is passed over without a word.
void loadEntries(const FolderItem& item, const std::atomic<bool>& cancel,
                 const EntryMaker& makeEntry, const std::function<void(Entry)>& sink);

// List pictures show what an export writes: transparency on white, as the
// preview and the export put it. They are made at the list's pixel ratio,
// so that at a scale factor of 2 they have the pixels to be sharp.
//
// The entry of a picture file: its name from the file name, its thumbnail
// as list picture and no full picture yet; null when the file gives no
// thumbnail. It is dated by dateEntry. The first at a pixel ratio of 1.
Entry entryForFile(const FolderItem& file);
Entry entryForFileAt(const FolderItem& file, double pixelRatio);
// The entry of a picture with no file (dropped or pasted): the picture is its
// full picture, its list picture made from it. It is dated by dateEntry.
Entry entryForPicture(const QImage& picture, const QString& name, double pixelRatio = 1);
// The picture with what is transparent in it put on white; an opaque one,
// or one too large to copy, as it is.
QImage onWhite(const QImage& picture);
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

// What a window shares with its workers. The window owns it with them; a
// worker that outlives its window holds it alone until it returns.
struct Shared {
    imvaro::LoadQueue<FolderItem> loadingfile; // files waiting for Thread1
    imvaro::LoadQueue<Drop> drops;             // drops waiting for Thread2
    // Set when the window closes: workers post nothing more and end before
    // their next item.
    std::atomic<bool> cancelled{false};
    // The window, until it closes. Main thread only: the work a pass posts
    // reads it there and does nothing once it is null.
    Editor* owner = nullptr;
    // The pixel ratio of the window's list, which the workers make list
    // pictures at; the window keeps it up to date.
    std::atomic<double> listPixelRatio{1};
    // What the workers use, set before the first pass and then only read:
    // tests watch every hand-over and slow a file down here.
    EntryMaker makeEntry = [this](const FolderItem& file) {
        return entryForFileAt(file, listPixelRatio.load());
    };
    Shared() = default;
    Shared(const Shared&) = delete; // makeEntry reads this one's ratio
    Shared& operator=(const Shared&) = delete;
    std::function<bool(std::function<void()>)> post = imvaro::MainThread::post;
};

// ---- The worker thread --------------------------------------------------------

// One worker of a window. Run asks the start function (on the main thread)
// for a pass; the start function answers none while a pass is running (its
// queue's claim), since the running pass takes what was queued. The pass
// runs on a thread of its own that nobody waits for (imvaro::Workers).
class WorkerThread {
public:
    using Pass = std::function<void()>;
    using Start = std::function<Pass()>;

    explicit WorkerThread(const char* name)
        : mName(name) {}

    void set_Start(Start start) { mStart = std::move(start); }

    // Main thread only.
    void Run();

private:
    const char* mName;
    Start mStart;
};

} // namespace EditorIntake
