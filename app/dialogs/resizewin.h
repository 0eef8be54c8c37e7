// The resize sheet of an editor: scale mode, scale and JPEG quality, with a
// slider, field and arrows for each number and the preset menu. There is no
// confirmation: every change goes into the editor's own copies and into
// App's current settings at once, through one function (apply). The sheet's
// own compound changes (opening, a mode switch, a preset) fill the controls
// with their signals blocked and then apply once, so no handler ever runs
// inside another. It reaches the editor only through EditorServices. The
// preset list is PresetStore's; labels come from GetLabelWin.
//
// Threads: main thread only.
#pragma once

#include "app/dialogs/Anchors.h"

#include <QDialog>
#include <QVariantMap>

class EditorServices;
class PresetMenu;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class UpDownArrows;
class WholeNumberField;

class resizewin : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 606;
    static constexpr int kHeight = 134;

    // The sheet of an editor, built with its controls' design values and
    // opened (Event_Open) at the editor's own values. The sheet is a child of
    // the editor's window and goes with it.
    explicit resizewin(EditorServices* editor);

    // What the editor's "Size Settings" tool does: a new sheet over the
    // editor, shown window-modal; returns once the sheet is hidden (Done),
    // and the sheet is then let go.
    static void ShowForEditor(EditorServices& editor);

    // ---- Properties ---------------------------------------------------------

    // The editor whose settings the sheet edits; set for the sheet's life.
    EditorServices* opener = nullptr;

    // ---- Controls, in creation (and tab) order ------------------------------

    QSlider* ScaleSlider = nullptr;
    QSlider* QualitySlider = nullptr;
    QLabel* modetext = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* modeSelect = nullptr;
    QLabel* StaticText2 = nullptr;
    WholeNumberField* qualiytField = nullptr;
    QLabel* StaticText3 = nullptr;
    WholeNumberField* ScaleField = nullptr;
    QLabel* scaleSuffix = nullptr;
    QPushButton* PushButton1 = nullptr;
    UpDownArrows* UpDownArrowsQuality = nullptr;
    UpDownArrows* UpDownArrowsScale = nullptr;
    QLabel* Label1 = nullptr;
    PresetMenu* PresetsMenu = nullptr;

    // ---- Handlers -----------------------------------------------------------
    // Public so that the editor and tests can drive the sheet as its controls
    // and its preset menu do.

    void ScaleSlider_ValueChanged(int value);
    void QualitySlider_ValueChanged(int value);
    void modeSelect_Change();
    void qualiytField_LostFocus();
    void ScaleField_LostFocus();
    void UpDownArrowsScale_Up();
    void UpDownArrowsScale_Down();
    void UpDownArrowsQuality_Up();
    void UpDownArrowsQuality_Down();
    void PresetsMenu_RefreshNeeded(const QVariantMap& preset);
    void PresetsMenu_NewSelected();
    void PushButton1_Action();
    void Event_Open();
    void Event_Activate();

protected:
    bool event(QEvent* event) override;
    // However the sheet goes (Done, Return, Escape), a field whose text is
    // not its slider's value is taken first, as leaving it does.
    void hideEvent(QHideEvent* event) override;

private:
    // What apply writes; the sheet's three values.
    enum Field { kModeField = 1, kScaleField = 2, kQualityField = 4 };

    void setupWidgets();
    void setupConnections();
    // Shows the values without running any handler: the mode's row, label,
    // unit and scale range (a mode of neither kind keeps them), the scale
    // bounded by that range and the quality by its own, and both fields.
    void fill(int mode, std::int64_t scale, std::int64_t quality);
    // The one way into the editor and App: each field named takes what its
    // control shows. A scale the editor did not have keeps the preview's
    // scroll position and, unless quiet, starts the refresh timer; a new
    // quality, unless quiet, starts the update timer. Without an editor it
    // writes nothing.
    void apply(int fields, bool quiet);
    // A switch to the row's mode. Quiet (no timer, no render, no fit-to-size
    // start value) for a preset and for the mode the editor already has;
    // the percent is recomputed from the shown picture only on a real switch.
    void changeMode(int row, bool preset);

    imvaro::AnchoredLayout mLayout{QSize(kWidth, kHeight)};
};
