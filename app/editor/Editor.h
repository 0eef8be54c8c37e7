// STAND-IN for the editor window, holding only what the application shell
// calls (construction, the default window, the load queue and its loader,
// handleFile, the copied scale settings, its menu bar, toolbar and menu
// handlers). The editor window replaces this file whole, under the same
// names, and the shell does not change.
//
// Threads: the window is main-thread only; the loader runs on a thread of
// its own and touches only the load queue and the list of loaded files.
#pragma once

#include "app/shell/LoadQueue.h"
#include "platform/files/FolderItem.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Toolbar1;

class Editor : public QMainWindow {
    Q_OBJECT
public:
    // The window's loader: Run starts it unless it is running already; it
    // takes queued files until the queue is empty, files appended meanwhile
    // included.
    class LoaderThread {
    public:
        struct Shared {
            imvaro::LoadQueue<imvaro::FolderItem> loadingfile;
            mutable std::mutex lock;
            std::vector<imvaro::FolderItem> loaded; // guarded by lock
        };
        void Run();
        std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    };

    // Creates the window, copies the application's scale settings, shows it
    // in front. Deleted when closed.
    Editor();

    // The default window: the first editor still open, else a new one.
    static Editor* defaultWindow();

    std::int64_t mode = 0;
    std::int64_t quality = 0;
    std::int64_t scale() const { return mscale; }
    void set_scale(std::int64_t value) { mscale = value; }

    // Queues a file, or walks a visible folder and queues what it holds.
    void AddTofiles(const imvaro::FolderItem& item);
    // Loads the file (or a folder's files) at once.
    void handleFile(const imvaro::FolderItem& item);

    // What has been loaded so far, in order.
    std::vector<imvaro::FolderItem> loadedFiles() const;

    LoaderThread Thread1;
    Toolbar1* Toolbar11 = nullptr;

private:
    void Layout();
    void AddMenuHandlers();
    void Event_Open();

    std::int64_t mscale = 0;
};
