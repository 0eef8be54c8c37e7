// The application object: the current settings every window and worker
// shares, their loading at open and saving at close, documents opened from
// the system, and the menu commands that work with no window open.
//
// App is a plain object beside the QApplication (ImvaroApplication, in
// startup.cpp), so tests can use it with their own QApplication; it is
// reached as App::instance() and lives until the process ends. Its members
// that open or find windows are defined in app/start, above the windows, so
// that nothing in app/shell includes one.
//
// Threads: settings change only on the main thread, but the batch worker and
// the editor's loaders read them while they run. Scalars are atomics; the
// watermark fields sit behind one lock so a render takes them as one snapshot.
// Everything else here is main-thread only.
#pragma once

#include "app/shell/ScaleQuality.h"
#include "app/shell/WatermarkSettings.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class Editor;
class MenuItem;

namespace imvaro {
class FolderItem;
class MenuHandlerTable;
} // namespace imvaro

class App {
public:
    // Version data.
    static constexpr int MajorVersion = 1;
    static constexpr int MinorVersion = 9;
    static constexpr int BugVersion = 0;
    static constexpr int StageCode = 3; // final release
    static constexpr int NonReleaseVersion = 17;
    static constexpr const char* ShortVersion = "v1.9.0";
    static constexpr const char* PackageInfo = "";
    static constexpr const char* LongVersion = "Imvaro v1.9.0, pictures prepared for the web";

    static App& instance();

    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- Settings ------------------------------------------------------------

    // Scale mode: 0 scale by percent, 1 fit the longer side to a size.
    std::atomic<std::int64_t> mode{0};
    std::atomic<std::int64_t> mscale{0};
    std::atomic<bool> preserveDate{false};
    std::atomic<std::int64_t> quality{0};
    std::atomic<bool> warnoverwrite{false};

    std::int64_t scale() const { return mscale.load(); }
    void set_scale(std::int64_t value) { mscale.store(value); }
    ScaleQuality::Values exportSettings() const;

    bool watermark() const;
    void set_watermark(bool value);
    QImage watermarkimage() const;
    void set_watermarkimage(const QImage& value);
    std::int64_t watermarkhalign() const;
    void set_watermarkhalign(std::int64_t value);
    std::int64_t watermarkvalign() const;
    void set_watermarkvalign(std::int64_t value);
    std::int64_t watermarkBlendMode() const;
    void set_watermarkBlendMode(std::int64_t value);

    WatermarkSettings watermarkSnapshot() const;
    void set_watermarkSnapshot(const WatermarkSettings& value);

    // ---- Menus -----------------------------------------------------------------

    // The menu model every window's menu bar is built from; nullptr until the
    // start sequence sets it.
    MenuItem* MenuBar() const { return mMenuBar; }
    void set_MenuBar(MenuItem* value) { mMenuBar = value; }

    // The application's level of the menu-handler chain.
    imvaro::MenuHandlerTable& menuHandlers();
    void AddMenuHandler(const QString& name, std::function<bool()> handler);

    // ---- Events and commands ---------------------------------------------------

    void Constructor() {}

    // Loads the settings from the preference store for "Imvaro" and fixes up
    // missing values. The store is its standard file, or preferencesFile
    // when one is given (tests keep theirs in a temporary folder).
    void Event_Open(const QString& preferencesFile = {});
    // Writes the ten settings back, each write going through to the file.
    void Event_Close();
    // ---- Reaching the windows (app/start/AppWindows.cpp, above them) -----------

    // Queues the file or folder on the front-most editor (a new one when
    // none is open) and starts its loader.
    void Event_OpenDocument(const imvaro::FolderItem& item);

    // The front-most editor window, or nullptr; other windows are passed over.
    Editor* getfront() const;

    // Application-level menu handlers; each returns true (handled).
    bool FileAbout();
    bool FileNewBatchWIndow();
    bool FileNewEditor();
    bool FileOpen();

    struct Events {
        // Asks for the file to open; an empty path is a cancel. Unset, the
        // platform's open-file dialog asks (modal, any file, one at a time).
        std::function<QString()> ChooseFileToOpen;
    } events;

private:
    mutable std::mutex mWatermarkLock;
    WatermarkSettings mWatermark; // guarded by mWatermarkLock
    MenuItem* mMenuBar = nullptr;
    std::unique_ptr<imvaro::MenuHandlerTable> mMenuHandlers;
};
