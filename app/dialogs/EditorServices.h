// What the resize sheet and the settings sheet need of the editor that opened
// them: its own scale settings, the heights of its shown picture, its preview
// scroll bars, its two single-shot timers, a fresh render, and the window a
// sheet is modal on. The editor window implements it; tests use a fake.
//
// Threads: main thread only, like the editor itself.
#pragma once

#include <cstdint>

class QWidget;

// The names differ from the editor's own members (its `mode`, `scale`,
// `quality`, `hscroll`, ...) so that a window can implement this interface
// beside them without one hiding the other.
class EditorServices {
public:
    EditorServices() = default;
    EditorServices(const EditorServices&) = delete;
    EditorServices& operator=(const EditorServices&) = delete;
    virtual ~EditorServices() = default;

    // ---- The editor's own copies of the settings --------------------------
    // Writing any of them has no side effect: nothing renders until
    // PerformUpdate or a timer runs.

    // 0 scale by percent, 1 fit the longer side to a size.
    virtual std::int64_t editorMode() const = 0;
    virtual void set_editorMode(std::int64_t value) = 0;
    // A percent in mode 0, the longer side's pixel length in mode 1; stored
    // unchanged, no clamping.
    virtual std::int64_t editorScale() const = 0;
    virtual void set_editorScale(std::int64_t value) = 0;
    // The JPEG quality of the preview and of exports.
    virtual std::int64_t editorQuality() const = 0;
    virtual void set_editorQuality(std::int64_t value) = 0;

    // ---- The shown picture --------------------------------------------------

    // True while no picture is selected (`original` is nil).
    virtual bool originalIsEmpty() const = 0;
    // Height in pixels of `original`, and of `scaled` as last rendered for
    // the preview; both 0 while no picture is selected.
    virtual int originalHeight() const = 0;
    virtual int scaledHeight() const = 0;

    // ---- The preview's scroll bars ------------------------------------------
    // Setting a value redraws the preview at the new offset, nothing else.

    virtual int hscrollValue() const = 0;
    virtual void set_hscrollValue(int value) = 0;
    virtual int hscrollMaximum() const = 0;
    virtual int vscrollValue() const = 0;
    virtual void set_vscrollValue(int value) = 0;
    virtual int vscrollMaximum() const = 0;

    // ---- Deferred and immediate rendering -----------------------------------

    // Starts RefreshTimer for one firing (100 ms later it runs PerformUpdate);
    // a start while it is pending restarts it.
    virtual void startRefreshTimer() = 0;
    // Starts UpdateTimer for one firing (100 ms later the scaled picture is
    // recompressed at the editor's quality and redrawn).
    virtual void startUpdateTimer() = 0;
    // Renders the preview again, now, from the editor's own scale settings
    // and the application's watermark settings.
    virtual void PerformUpdate() = 0;

    // ---- The window ---------------------------------------------------------

    // The editor's window: sheets are window-modal on it. The services live
    // exactly as long as this widget, so a holder that may outlive the
    // editor keeps a QPointer to it and treats a null one as "no editor".
    virtual QWidget* sheetParent() = 0;
};
