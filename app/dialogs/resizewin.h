// The resize sheet of an editor: scale mode, scale and JPEG quality, with a
// slider, field and arrows for each number and the preset menu. There is no
// confirmation: every change goes into the editor's own copies and into
// App's current settings at once. It reaches the editor only through
// EditorServices. The preset list is PresetStore's; labels come from
// GetLabelWin.
//
// Threads: main thread only.
#pragma once

#include <QDialog>
#include <QVariantMap>

class EditorServices;
class PresetMenu;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class UpDownArrows;

class resizewin : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 606;
    static constexpr int kHeight = 134;

    // The sheet of an editor, built with its controls' design values, its
    // controls' open handlers run, then its own (Event_Open). The sheet is a
    // child of the editor's window and goes with it.
    explicit resizewin(EditorServices* editor);

    // What the editor's "Size Settings" tool does: a new sheet over the
    // editor, its quality and then its scale slider set to the editor's own
    // values, shown window-modal; returns once the sheet is hidden (Done),
    // and the sheet is then let go.
    static void ShowForEditor(EditorServices& editor);

    // ---- Properties ---------------------------------------------------------

    // The editor whose settings the sheet edits; set for the sheet's life.
    EditorServices* opener = nullptr;
    // While set, changes still reach the editor and App, but no editor timer
    // starts, no PerformUpdate runs and fit to size gets no start value.
    bool SuspendUpdates = false;
    // The sliders' re-entry guard: while set, a slider change only updates
    // its own text field.
    bool Updating = false;

    // ---- Controls, in creation (and tab) order ------------------------------

    QSlider* ScaleSlider = nullptr;
    QSlider* QualitySlider = nullptr;
    QLabel* modetext = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* modeSelect = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* qualiytField = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* ScaleField = nullptr;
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
    void modeSelect_Open();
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupWidgets();
    void setupConnections();
};
