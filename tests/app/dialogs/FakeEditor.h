// A counting stand-in for the editor behind EditorServices: it keeps the
// three settings, a picture's heights, two scroll bars and two timers, and
// counts what the sheets ask of it. PerformUpdate "renders": it notes the
// scale it rendered with and makes the scaled height follow the settings,
// so tests can tell whether the preview still matches the settings.
#pragma once

#include "app/dialogs/EditorServices.h"

#include <QSize>
#include <algorithm>
#include <cmath>

class FakeEditor : public EditorServices {
public:
    // Settings.
    std::int64_t mode = 0;
    std::int64_t scale = 100;
    std::int64_t quality = 85;
    // The shown picture: empty for none.
    QSize original;
    int scaled = 0;
    std::int64_t renderedScale = -1;
    std::int64_t renderedMode = -1;
    // Scroll bars.
    int hscroll = 0, vscroll = 0, hmaximum = 0, vmaximum = 0;
    int scrollChanges = 0;
    // What was asked.
    int refreshStarts = 0;
    int updateStarts = 0;
    int performUpdates = 0;
    bool refreshPending = false;
    QWidget* window = nullptr;

    // A picture of the size shown as last rendered at the present settings.
    void showPicture(QSize size) {
        original = size;
        render();
    }
    // The editor's single-shot refresh timer firing.
    void fireRefreshTimer() {
        if (!refreshPending) return;
        refreshPending = false;
        PerformUpdate();
    }

    std::int64_t editorMode() const override { return mode; }
    void set_editorMode(std::int64_t v) override { mode = v; }
    std::int64_t editorScale() const override { return scale; }
    void set_editorScale(std::int64_t v) override { scale = v; }
    std::int64_t editorQuality() const override { return quality; }
    void set_editorQuality(std::int64_t v) override { quality = v; }
    bool originalIsEmpty() const override { return original.isEmpty(); }
    int originalHeight() const override { return original.height(); }
    int scaledHeight() const override { return scaled; }
    int hscrollValue() const override { return hscroll; }
    void set_hscrollValue(int v) override { hscroll = v, ++scrollChanges; }
    int hscrollMaximum() const override { return hmaximum; }
    int vscrollValue() const override { return vscroll; }
    void set_vscrollValue(int v) override { vscroll = v, ++scrollChanges; }
    int vscrollMaximum() const override { return vmaximum; }
    void startRefreshTimer() override { ++refreshStarts, refreshPending = true; }
    void startUpdateTimer() override { ++updateStarts; }
    void PerformUpdate() override {
        ++performUpdates;
        render();
    }
    QWidget* sheetParent() override { return window; }

private:
    // The scale factor of the editor: scale / 100 in percent mode; in fit to
    // size the smaller of the scale and the longer side, over the longer side.
    void render() {
        renderedScale = scale;
        renderedMode = mode;
        if (original.isEmpty()) return void(scaled = 0);
        const double longer = std::max(original.width(), original.height());
        const double factor = mode == 0 ? scale / 100.0 : std::min<double>(scale, longer) / longer;
        scaled = int(std::floor(original.height() * factor));
    }
};
